/*
 * Fits each enabled end text to 40 % of the sheet's height and centres it along the lower half,
 * the first at the right edge and the second at the left. layoutEndTexts measures the text once
 * fitted and uses that extent twice. For the preview it composes a raster that turnedForPreview
 * scales and turns; for a page target it prints directly, as page x already runs down the sheet.
 */
#include "engine/end_texts.h"

#include "common/numbers.h"
#include "engine/surface.h"

#include <QTransform>
#include <cmath>

namespace ozn {

QImage turnedForPreview(const QImage &raster, double lengthMm, double thicknessMm, double f)
{
    const int w = std::max(1, static_cast<int>(std::lround(lengthMm * f * kPixelsPerMm)));
    const int h = std::max(1, static_cast<int>(std::lround(thicknessMm * f * kPixelsPerMm)));
    const QImage stretched = (raster.width() == w && raster.height() == h) ? raster : andStretch(raster, w, h);
    // Clockwise: pixel (x, y) goes to (h - 1 - y, x); the run's start becomes the top.
    return stretched.transformed(QTransform().rotate(90));
}

void layoutEndTexts(const Model &m, Preview &pv, Surface *page, double x0, double y0)
{
    // This comes before the page branch too, so with the window not shown nothing is printed
    // either.
    if (!pv.windowShown) return;
    const bool tanzaku = pv.isTanzaku();
    const double W = pv.W, H = pv.H;
    const double limit = 0.4 * H;
    const double PW = pv.paper.width, PH = pv.paper.height;
    FrameRaster raster;
    raster.BackColor = kWhite;
    for (int i = 0; i < 2; ++i) {
        const EndText &et = m.endTexts[i];
        EndTextBox &box = pv.endTexts[i];
        const double sizePt = leadingNumber(et.sizePt);
        if (!et.enabled || tanzaku || sizePt <= 0) {
            box.visible = false;
            continue;
        }
        const QString face = et.vertical ? QStringLiteral("@") + et.faceName : et.faceName;
        double size = sizePt;
        TextSize ext = TextExtent(face, size, false, false, et.text);
        if (ext.width > limit) {
            // With H = 300 the limit is 120, so a 150 mm text at 20 pt drops to 16 pt. It is
            // measured again because the box and the page position both need the new extent.
            size = sizePt * (limit / ext.width);
            ext = TextExtent(face, size, false, false, et.text);
        }

        // Preview: composed on a white raster, stretched and turned into the box.
        if (ext.width > 0 && ext.height > 0) {
            raster.resize(ext.width, ext.height);
            raster.FontName = face;
            raster.FontSize = static_cast<float>(size);
            raster.FontBold = false;
            raster.FontItalic = false;
            raster.ForeColor = et.colour;
            raster.Clear();
            raster.PrintText(et.text);
            box.image = turnedForPreview(raster.image(), ext.width, ext.height, pv.f);
        } else {
            box.image = QImage();
        }
        // The quarter turn swaps the sides, so the text's height becomes the box's width.
        box.width = ext.height * pv.f;
        box.height = ext.width * pv.f;
        // With PH = 400 and a box 100 high, the top is 200 + (200 - 100) / 2 = 250.
        box.top = PH * 0.5 + (PH * 0.5 - box.height) / 2;
        box.left = i == 0 ? PW - box.width - 0.05 * PW : 0.05 * PW;
        box.visible = true;

        if (page) {
            page->ForeColor = et.colour;
            page->FontName = face;
            page->FontSize = static_cast<float>(size);
            page->FontBold = false;
            page->FontItalic = false;
            page->CurrentX = static_cast<float>(x0 + 0.5 * H + (0.5 * H - ext.width) / 2);
            // Page y starts at the sheet's right edge, so the first text lies 10 mm in from there.
            page->CurrentY = static_cast<float>(i == 0 ? y0 + 10 : y0 + W - ext.height - 10);
            page->PrintText(et.text);
        }
    }
}

} // namespace ozn
