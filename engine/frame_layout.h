#pragma once
// Frame text layout: one frame's text as vertical Japanese writing, laid out as horizontal
// runs in the face's vertical-writing form. The preview composes the frame on a FrameRaster
// and turns it into the frame's FrameBox; the printer and the page raster receive the lines
// directly at the frame's place on the turned page.
#include "engine/code_glyph.h"
#include "engine/preview.h"
#include "engine/surface.h"
#include "sheet/model.h"

#include <QString>
#include <QStringList>

namespace ozn {

// The program-wide things a layout reads besides the model and the preview.
struct LayoutEnv {
    int tagPrintSizePt = 288; // the frame-edit dialog's tag print size (72..504)
    GlyphToolEnv glyphTool;
};

// Preview backgrounds of the frame rasters.
inline constexpr Colour kCentreFrameBackground = 0x0080FFFF; // Omotegaki, CentreSmall, Name
inline constexpr Colour kSideFrameBackground = 0x00C0FFFF;   // the other four
Colour previewBackgroundOf(FrameSlot slot);

// Step 1 of text preparation on the stored text: "（株）" -> "㈱", "（有）" -> "㈲".
void abbreviateCompanies(QString &text);
// Steps 2 to 4: the text as it will be laid out (full width, the balancing empty line after
// a leading half-size marker in the centre frames, " " for an empty text).
QString preparedText(const QString &stored, FrameSlot slot, bool autoFullWidthOff);

// The size of a frame before its lines are placed.
struct FrameMetrics {
    QStringList lines;
    double E = 0;  // widest line (mm)
    double Hb = 0; // block height (mm)
    double L = 0;  // length along the column
    double g = 0;  // gap between slots, whole mm
    double T = 0;  // thickness across the columns
    int S = 1;     // 2 in the simple wrapping mode
};
// Length L in sheet mm of one frame whose widest line measures E mm, by the normal rule.
// Sets or clears the overlong flag of Omotegaki and Name. The halving of the simple
// wrapping mode is left to layoutFrame, which halves thickness and gap with it.
double frameLength(Preview &pv, const Sheet &sheet, FrameSlot slot, double E);

// Line gap of an interval index: v x 10 % of one line's height, whole millimetres.
double lineGap(double blockHeight, int lineCount, int intervalIndex);

// Lays out one frame. On a FrameRaster target the frame is composed for the preview and its
// FrameBox receives the turned, scaled image (x0, y0 are then 0). On the printer and the page
// raster the origin is moved to the frame's place on the turned page first.
void layoutFrame(Surface &target, Model &model, Preview &pv, FrameSlot slot, double x0, double y0,
                 const LayoutEnv &env);
// The height of the smallest character a frame prints, in millimetres: the font size of its
// smallest line once shrunk to fit (half-size lines included); 0 for an empty frame.
double smallestCharacterMm(const Model &model, const Preview &pv, FrameSlot slot);
// Characters smaller than this print illegibly; the print dialog and the batch warn.
inline constexpr double kSmallestLegibleMm = 3.0;
// The frames whose smallest characters print below kSmallestLegibleMm, as the user reads
// them ("お名前 約1.7mm", joined by "、"); empty when there is none.
QString framesPrintedSmall(const Model &model, const Preview &pv);
// The preview's layout of one frame on a scratch FrameRaster.
void layoutFramePreview(Model &model, Preview &pv, FrameSlot slot, const LayoutEnv &env);
// All seven frames for the preview, in slot order.
void layoutAllFramesPreview(Model &model, Preview &pv, const LayoutEnv &env);

// The preview finish: the frame raster's image stretched to the box's scale and turned a
// quarter turn clockwise (the first line becomes the rightmost column).
QImage finishFrameImage(const QImage &frameImage, double L, double T, PreviewScale f);

} // namespace ozn
