#pragma once
// Comparing the ink of two renderings of a page at different resolutions.
#include <QImage>
#include <QRectF>
#include <vector>

namespace ozn::test {

// Ink of one colour on a page: the area it covers in mm (partly covered pixels counted by
// their coverage, so pages of different resolutions compare) and the box around its
// solid pixels.
struct Ink {
    double areaMm2 = 0;
    QRectF boxMm;
};

// Sorts the ink of a white page by the palette colour each pixel is a blend of (with white);
// pixels that blend none of them (grey cut marks, black end texts) count for none.
std::vector<Ink> inkByColour(const QImage &img, double pxPerMm, const std::vector<QRgb> &palette);

} // namespace ozn::test
