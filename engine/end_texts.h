#pragma once
// The two small end texts in the lower half of a sheet (右下段 / 左下段-端テキスト).
#include "engine/preview.h"
#include "sheet/model.h"

#include <QImage>

namespace ozn {

class Surface;

// Lays both end texts out as EndTextBoxes on the preview and, when a page target (the
// printer or the page raster) is given, prints them onto it at the origin (x0, y0) of the
// turned page. Nothing is shown or printed on a tanzaku, nor for a disabled end text.
void layoutEndTexts(const Model &m, Preview &pv, Surface *page = nullptr, double x0 = 0, double y0 = 0);

// The preview finish of a frame or end text: a raster of L x T millimetres (run along x)
// stretched by f at the same pixel density and turned a quarter turn clockwise.
QImage turnedForPreview(const QImage &raster, double lengthMm, double thicknessMm, double f);

} // namespace ozn
