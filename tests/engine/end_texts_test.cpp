/*
 * Checks the texts at the two ends of a sheet, from their settings in the model to boxes in the
 * preview and ink on a printed page. Each layout test builds a Model and a Preview and passes them
 * to layoutEndTexts, which fills the preview's boxes and also draws on a PageRaster when one is
 * given. Preview lengths are millimetres times the factor f, while inkBox turns page pixels back
 * into millimetres. Index 0 is the right text and index 1 the left one.
 */
#include "engine/end_texts.h"

#include "engine/surface.h"

#include <gtest/gtest.h>

using namespace ozn;

namespace {

const QString kFace = QStringLiteral("IPA明朝");

// Both texts are switched on, in the same size but with red ink on the right and black on the
// left. The size is a string, as the model stores it.
Model modelWithEndTexts(const QString &right, const QString &left, const QString &size = "12")
{
    Model m = defaultModel();
    m.endTexts[0].enabled = true;
    m.endTexts[0].text = right;
    m.endTexts[0].faceName = kFace;
    m.endTexts[0].sizePt = size;
    m.endTexts[0].colour = 0x000000FF; // red
    m.endTexts[1].enabled = true;
    m.endTexts[1].text = left;
    m.endTexts[1].faceName = kFace;
    m.endTexts[1].sizePt = size;
    m.endTexts[1].colour = 0;
    return m;
}

Preview a4Preview()
{
    Preview pv;
    pv.W = 297;
    pv.H = 210;
    // The sheet's 297 mm become 386 units, about 1.3 per millimetre; the same factor turns 210 mm
    // into the 273 units of the paper's height.
    pv.f = 386.0f / 297.0f;
    pv.paper = {7, 13.5, 386, 273};
    return pv;
}

// Bounding box (mm) of the pixels that are not white.
QRectF inkBox(const QImage &img, double pxPerUnit = kPixelsPerMm)
{
    // The box starts inside out, so x1 is still -1 after the loops if no pixel had ink, and a null
    // rectangle is returned.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // The 1 counts the last pixel too: ink in a single column has x0 equal to x1 and is one pixel
    // wide.
    return QRectF(x0 / pxPerUnit, y0 / pxPerUnit, (x1 - x0 + 1) / pxPerUnit, (y1 - y0 + 1) / pxPerUnit);
}

TEST(TurnedForPreview, QuarterTurnClockwise)
{
    // 4 x 2 pixels at f = 1: no stretch, just the turn.
    QImage raster(4, 2, QImage::Format_RGB32);
    raster.fill(0xFFFFFFFF);
    raster.setPixel(0, 0, 0xFF000000); // run start, first line
    raster.setPixel(3, 1, 0xFFFF0000);
    // Dividing by kPixelsPerMm gives the size in millimetres that matches 4 x 2 pixels exactly, so
    // nothing is resampled and single pixels can be compared.
    const QImage out = turnedForPreview(raster, 4 / kPixelsPerMm, 2 / kPixelsPerMm, 1);
    ASSERT_EQ(out.size(), QSize(2, 4));
    EXPECT_EQ(out.pixel(1, 0), 0xFF000000u); // (x, y) -> (h - 1 - y, x): top right
    // By the same rule (3, 1) goes to (2 - 1 - 1, 3), the bottom left.
    EXPECT_EQ(out.pixel(0, 3), 0xFFFF0000u);
    // Stretched by f first.
    EXPECT_EQ(turnedForPreview(raster, 4 / kPixelsPerMm, 2 / kPixelsPerMm, 2).size(), QSize(4, 8));
}

TEST(EndTexts, LongTextShrinksToFortyPercentOfTheHeight)
{
    const QString longText = QString(30, QChar(0x3042)); // 30 x 12.7 mm at 36 pt, far above 84 mm
    Model m = modelWithEndTexts(longText, "寿", "36");
    Preview pv = a4Preview();
    layoutEndTexts(m, pv);
    ASSERT_TRUE(pv.endTexts[0].visible);
    // 40 percent of 210 mm is 84 mm; dividing by f brings the preview height back to millimetres.
    EXPECT_NEAR(pv.endTexts[0].height / pv.f, 84, 0.01);
    // The short one keeps its size: one character of 36 pt is 12.7 mm long.
    EXPECT_NEAR(pv.endTexts[1].height / pv.f, 12.7, 0.3);
}

TEST(EndTexts, PlacedInTheLowerHalfFivePercentFromTheEdges)
{
    Model m = modelWithEndTexts("御中", "山田");
    Preview pv = a4Preview();
    layoutEndTexts(m, pv);
    for (int i = 0; i < 2; ++i) {
        const EndTextBox &b = pv.endTexts[i];
        ASSERT_TRUE(b.visible) << i;
        // Centred in the lower half, which starts at 136.5: a box 36.5 high leaves 100 free, half
        // of it above, and so starts at 186.5. The offset of the paper in the window is not
        // included.
        EXPECT_NEAR(b.top, 273 * 0.5 + (273 * 0.5 - b.height) / 2, 1e-9) << i;
        EXPECT_EQ(b.image.isNull(), false);
        // The box image is the turned text at the preview's density.
        EXPECT_NEAR(b.image.width(), b.width * kPixelsPerMm, 1.5) << i;
        EXPECT_NEAR(b.image.height(), b.height * kPixelsPerMm, 1.5) << i;
        EXPECT_GT(b.image.height(), b.image.width()) << i; // runs down the sheet
    }
    // 19.3 is five percent of the paper's 386 units.
    EXPECT_NEAR(pv.endTexts[0].left, 386 - pv.endTexts[0].width - 19.3, 1e-9);
    EXPECT_NEAR(pv.endTexts[1].left, 19.3, 1e-9);
    // Red ink on the right one.
    const QImage &img = pv.endTexts[0].image;
    bool red = false;
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80) {
                red = true;
                break;
            }
    EXPECT_TRUE(red);
}

TEST(EndTexts, HiddenWhenDisabledOnATanzakuOrBeforeTheWindowIsShown)
{
    Model m = modelWithEndTexts("御中", "山田");
    m.endTexts[1].enabled = false;
    Preview pv = a4Preview();
    // Set beforehand, so the layout has to clear the flag and not merely leave it alone.
    pv.endTexts[1].visible = true;
    layoutEndTexts(m, pv);
    EXPECT_TRUE(pv.endTexts[0].visible);
    EXPECT_FALSE(pv.endTexts[1].visible);

    Model both = modelWithEndTexts("御中", "山田");
    Preview tanzaku;
    tanzaku.W = 55;
    tanzaku.H = 210;
    tanzaku.f = 1;
    tanzaku.paper = {0, 0, 55, 210};
    tanzaku.endTexts[0].visible = tanzaku.endTexts[1].visible = true;
    PageRaster page;
    // The page lies turned against the sheet: 55 x 210 mm becomes 210 wide and 55 high.
    page.resize(210, 55);
    page.Clear();
    layoutEndTexts(both, tanzaku, &page, 0, 0);
    // Both texts are enabled in this model, so only the narrow sheet can be what hides them.
    EXPECT_FALSE(tanzaku.endTexts[0].visible);
    EXPECT_FALSE(tanzaku.endTexts[1].visible);
    EXPECT_TRUE(inkBox(page.image()).isNull());

    Preview early = a4Preview();
    early.windowShown = false;
    layoutEndTexts(both, early);
    EXPECT_FALSE(early.endTexts[0].visible);
}

TEST(EndTexts, PrintedTenMillimetresFromTheSheetEdgesOnTheTurnedPage)
{
    Model m = modelWithEndTexts("御中", "");
    // With one text switched off, the ink box measures the other one alone.
    m.endTexts[1].enabled = false;
    Preview pv = a4Preview();
    PageRaster page;
    page.resize(210, 297);
    page.Clear();
    layoutEndTexts(m, pv, &page, 0, 0);
    const TextSize ext = TextExtent("@" + kFace, 12, false, false, "御中");
    const QRectF ink = inkBox(page.image());
    ASSERT_FALSE(ink.isNull());
    // Along page x: centred in the sheet's lower half (105 .. 210 mm).
    const double startX = 105 + (105 - ext.width) / 2;
    // The bounds come from the measured text, so ink may be smaller than its extent but not stick
    // out by more than half a millimetre.
    EXPECT_GE(ink.left(), startX - 0.5);
    EXPECT_LE(ink.right(), startX + ext.width + 0.5);
    // Across: from 10 mm (the sheet's right edge is page y 0).
    EXPECT_GE(ink.top(), 10 - 0.3);
    EXPECT_LE(ink.bottom(), 10 + ext.height + 0.3);

    Model left = modelWithEndTexts("", "山田");
    left.endTexts[0].enabled = false;
    PageRaster page2;
    page2.resize(210, 297);
    page2.Clear();
    layoutEndTexts(left, pv, &page2, 0, -20); // an origin moved 20 mm back along page y
    const TextSize ext2 = TextExtent("@" + kFace, 12, false, false, "山田");
    const QRectF ink2 = inkBox(page2.image());
    ASSERT_FALSE(ink2.isNull());
    // The sheet's left edge is at page y 297, moved to 277 by the origin. Ten millimetres in from
    // there, the text ends at 267 and begins its own height before that.
    EXPECT_GE(ink2.top(), -20 + 297 - ext2.height - 10 - 0.3);
    EXPECT_LE(ink2.bottom(), -20 + 297 - 10 + 0.3);
}

} // namespace
