// The drawing surfaces: units, text placement, pictures with outside source rectangles and the
// AND-combining shrink.
#include "engine/surface.h"
#include "engine/text_shaping.h"
#include "platform/fonts.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QFont>
#include <QRawFont>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ozn {
namespace {

const QString kFace = QStringLiteral("IPA明朝");
constexpr Colour kPaleYellow = 0x00C0FFFF;

// Bounding box of the pixels that differ from the background colour.
QRect inkBox(const QImage &img, QRgb background)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    return box;
}

int countColour(const QImage &img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

TEST(Surface, ConversionsAndColourOrder)
{
    EXPECT_DOUBLE_EQ(kPixelsPerMm, 3.77953);
    EXPECT_DOUBLE_EQ(kTwipsPerMm, 56.6928714);
    EXPECT_EQ(qRgbFromColour(0x000000FF) & 0xFFFFFF, 0xFF0000u); // red in the low byte
    EXPECT_EQ(colourFromQRgb(qRgb(0x11, 0x22, 0x33)), 0x00332211u);
    FrameRaster r;
    r.resize(100, 50);
    EXPECT_EQ(r.pixelWidth(), 378);
    EXPECT_EQ(r.pixelHeight(), 189);
    EXPECT_NEAR(r.ScaleWidth(), 100, 0.2);
    CellRaster c;
    c.resize(100, 100);
    EXPECT_EQ(c.pixelWidth(), 100);
    EXPECT_FLOAT_EQ(c.ScaleWidth(), 100);
}

TEST(Surface, ContinuingTextAdvancesExactly)
{
    FrameRaster r;
    r.resize(200, 30);
    r.FontName = "@" + kFace;
    r.FontSize = 36;
    const TextSize one = TextExtent("@" + kFace, 36, false, false, "御祝");
    r.CurrentX = 5;
    r.CurrentY = 2;
    r.PrintText("御祝", true);
    EXPECT_NEAR(r.CurrentX, 5 + one.width, 1e-4);
    EXPECT_FLOAT_EQ(r.CurrentY, 2);
    const float before = r.CurrentX;
    r.PrintText("", true);
    EXPECT_FLOAT_EQ(r.CurrentX, before);
    r.PrintText("", false);
    EXPECT_FLOAT_EQ(r.CurrentX, 0);
    EXPECT_NEAR(r.CurrentY, 2 + one.height, 1e-4);
}

TEST(Surface, TextExtentCountsLinesAndWidestLine)
{
    const TextSize a = TextExtent("@" + kFace, 20, false, false, "寿");
    const TextSize b = TextExtent("@" + kFace, 20, false, false, "寿\r\n御祝御祝\r\n");
    EXPECT_NEAR(a.width, 20 * 25.4 / 72, 0.01); // a full-width ideograph advances one em
    EXPECT_NEAR(b.width, 4 * a.width, 1e-6);
    EXPECT_NEAR(b.height, 3 * a.height, 1e-6);
    // Linear in the size: half the points, half the extent.
    const TextSize half = TextExtent("@" + kFace, 10, false, false, "寿\r\n御祝御祝\r\n");
    EXPECT_NEAR(half.width * 2, b.width, 1e-6);
    EXPECT_NEAR(half.height * 2, b.height, 1e-6);
}

TEST(Surface, PrintTextLeavesTheBackgroundBetweenGlyphs)
{
    FrameRaster r;
    r.BackColor = kPaleYellow;
    r.resize(60, 20);
    r.Clear();
    r.FontName = "@" + kFace;
    r.FontSize = 30;
    r.ForeColor = 0;
    r.PrintText("一　一", true);
    const QImage &img = r.image();
    EXPECT_GT(img.width() * img.height() - countColour(img, qRgbFromColour(kPaleYellow)), 100);
    // The ideographic space between the strokes stays pale yellow.
    const double em = pointsToMm(30) * kPixelsPerMm;
    const int midX = static_cast<int>(em * 1.5);
    for (int y = 0; y < img.height(); ++y)
        EXPECT_EQ(img.pixel(midX, y) & 0xFFFFFF, qRgbFromColour(kPaleYellow) & 0xFFFFFF) << y;
}

TEST(Surface, VerticalFormTurnsFullWidthAndKeepsHalfWidthUpright)
{
    auto drawInk = [](const QString &face, const QString &text) {
        CellRaster c;
        c.resize(200, 200);
        c.Clear();
        c.FontName = face;
        c.FontSize = 100;
        c.CurrentX = 20;
        c.CurrentY = 20;
        c.PrintText(text, true);
        return inkBox(c.image(), qRgb(255, 255, 255));
    };
    // 一 is a horizontal stroke upright; in the vertical form it lies turned across the run.
    const QRect upright = drawInk(kFace, "一");
    const QRect turned = drawInk("@" + kFace, "一");
    EXPECT_GT(upright.width(), 4 * upright.height());
    EXPECT_GT(turned.height(), 4 * turned.width());
    // A half-width letter stays upright in the vertical form: the same ink as plain.
    const QRect plainI = drawInk(kFace, "l");
    const QRect verticalI = drawInk("@" + kFace, "l");
    EXPECT_EQ(plainI, verticalI);
    EXPECT_GT(verticalI.height(), 2 * verticalI.width());
}

TEST(Surface, BracketsAndLongVowelTakeTheirVerticalForms)
{
    text::Font &font = text::fontFor(kFace, false, false);
    ASSERT_TRUE(font.isValid());
    for (const QString s : {QString("「"), QString("」"), QString("ー"), QString("、"), QString("ぁ")}) {
        const auto &h = font.shape(s, false);
        const auto &v = font.shape(s, true);
        ASSERT_EQ(h.glyphs.size(), 1u);
        ASSERT_EQ(v.glyphs.size(), 1u);
        EXPECT_NE(h.glyphs[0].glyph, v.glyphs[0].glyph) << s.toStdString();
        EXPECT_TRUE(v.glyphs[0].turned);
    }
}

TEST(Surface, PaintPictureSourceOutsideThePictureShrinksIt)
{
    QImage pic(40, 40, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 255));
    CellRaster c;
    c.BackColor = kPaleYellow;
    c.resize(120, 120);
    c.Clear();
    const double h = pic.height();
    c.PaintPicture(pic, 0, 0, 120, 120, 0, -0.1 * h, pic.width(), 1.2 * h);
    const QRect blue = inkBox(c.image(), qRgbFromColour(kPaleYellow));
    // 1/1.2 of the height (100 px), centred: 10 px margins above and below, full width.
    EXPECT_EQ(blue, QRect(0, 10, 120, 100));
    EXPECT_EQ(c.image().pixel(60, 5) & 0xFFFFFF, qRgbFromColour(kPaleYellow) & 0xFFFFFF);
}

TEST(Surface, PaintPictureInMillimetresUsesTheNaturalSize)
{
    QImage pic(378, 189, QImage::Format_RGB32); // 100 x 50 mm
    pic.fill(qRgb(0, 0, 0));
    PageRaster page;
    page.resize(200, 100);
    page.Clear();
    page.PaintPicture(pic, 10, 20); // natural size
    const QRect ink = inkBox(page.image(), qRgb(255, 255, 255));
    EXPECT_NEAR(ink.left(), 10 * kPixelsPerMm, 1.5);
    EXPECT_NEAR(ink.top(), 20 * kPixelsPerMm, 1.5);
    EXPECT_NEAR(ink.width(), 378, 1.5);
    EXPECT_NEAR(ink.height(), 189, 1.5);
}

TEST(Surface, TextOnThePageNeverPaintsBoxesOverPictures)
{
    PageRaster page;
    page.resize(50, 50);
    page.Clear();
    QImage pic(100, 100, QImage::Format_RGB32);
    pic.fill(qRgb(0, 200, 0));
    page.PaintPicture(pic, 0, 0, 50, 50);
    page.FontName = "@" + kFace;
    page.FontSize = 40;
    page.ForeColor = 0x000000FF;
    page.CurrentX = 2;
    page.CurrentY = 2;
    page.PrintText("一", true);
    // Only green and red-ish (antialiased) pixels: nothing white was laid down.
    EXPECT_EQ(countColour(page.image(), qRgb(255, 255, 255)), 0);
    EXPECT_GT(countColour(page.image(), qRgb(255, 0, 0)), 10);
}

TEST(Surface, ShrinkCombinesByAnd)
{
    QImage src(4, 2, QImage::Format_RGB32);
    src.fill(qRgb(255, 255, 255));
    src.setPixel(1, 0, qRgb(0x0F, 0xF0, 0xFF)); // a thin dark-ish pixel
    src.setPixel(2, 1, qRgb(0xF0, 0xFF, 0x0F));
    const QImage half = andStretch(src, 2, 1);
    EXPECT_EQ(half.pixel(0, 0) & 0xFFFFFF, qRgb(0x0F, 0xF0, 0xFF) & 0xFFFFFF);
    EXPECT_EQ(half.pixel(1, 0) & 0xFFFFFF, qRgb(0xF0, 0xFF, 0x0F) & 0xFFFFFF);
    // A one-pixel black line survives a shrink to a quarter.
    QImage lined(40, 40, QImage::Format_RGB32);
    lined.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 40; ++y) lined.setPixel(17, y, qRgb(0, 0, 0));
    const QImage q = andStretch(lined, 10, 10);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(q.pixel(4, y) & 0xFFFFFF, 0u);
    // Enlarging repeats pixels.
    const QImage big = andStretch(half, 4, 2);
    EXPECT_EQ(big.pixel(1, 1), half.pixel(0, 0));
}

TEST(Surface, PaintPictureShrinkingOnARasterKeepsAOnePixelStroke)
{
    // 200 x 200 pixels, white, one black column and one black row.
    QImage pic(200, 200, QImage::Format_RGB32);
    pic.fill(qRgb(255, 255, 255));
    for (int i = 0; i < 200; ++i) {
        pic.setPixel(101, i, qRgb(0, 0, 0));
        pic.setPixel(i, 37, qRgb(0, 0, 0));
    }
    FrameRaster frame;
    PageRaster page;
    CellRaster cell;
    struct Case {
        const char *name;
        RasterSurface *surface;
        double side; // the destination square, in the surface's units (a fifth of the picture)
    };
    for (const Case &c : {Case{"frame raster", &frame, 40 / kPixelsPerMm},
                          Case{"page raster", &page, 40 / kPixelsPerMm}, Case{"cell raster", &cell, 40}}) {
        SCOPED_TRACE(c.name);
        RasterSurface &s = *c.surface;
        s.BackColor = kPaleYellow;
        s.resize(c.side * 3, c.side * 3);
        s.Clear();
        // Whole picture, and below it the same mirrored by a negative destination width.
        s.PaintPicture(pic, c.side, c.side, c.side, c.side);
        s.PaintPicture(pic, 2 * c.side, 2 * c.side, -c.side, c.side);
        const QImage &img = s.image();
        // The column and the row still run through the whole shrunk picture in pure black.
        const int col = 40 + 101 / 5, row = 40 + 37 / 5;
        for (int i = 40; i < 80; ++i) {
            EXPECT_EQ(img.pixel(col, i) & 0xFFFFFF, 0u) << "column, row " << i;
            EXPECT_EQ(img.pixel(i, row) & 0xFFFFFF, 0u) << "row, column " << i;
        }
        // Mirrored (the square below), the column lies at the other side.
        for (int i = 80; i < 120; ++i) EXPECT_EQ(img.pixel(40 + (199 - 101) / 5, i) & 0xFFFFFF, 0u) << i;
        EXPECT_EQ(img.pixel(col, 100) & 0xFFFFFF, 0xFFFFFFu);
        // Nothing beyond the destination.
        EXPECT_EQ(img.pixel(39, 60) & 0xFFFFFF, qRgbFromColour(kPaleYellow) & 0xFFFFFF);
        EXPECT_EQ(img.pixel(80, 60) & 0xFFFFFF, qRgbFromColour(kPaleYellow) & 0xFFFFFF);
    }
    // Shaded pictures may ask for smooth interpolation instead: the stroke then pales.
    page.Shrink = PictureShrink::Smooth;
    page.resize(3 * 40 / kPixelsPerMm, 3 * 40 / kPixelsPerMm);
    page.Clear();
    page.PaintPicture(pic, 40 / kPixelsPerMm, 40 / kPixelsPerMm, 40 / kPixelsPerMm, 40 / kPixelsPerMm);
    EXPECT_GT(qGray(page.image().pixel(40 + 101 / 5, 50)), 60);
}

TEST(Surface, RasterTransfers)
{
    FrameRaster a;
    a.resize(10, 10);
    a.Clear();
    a.setPixel(3, 4, 0x00123456);
    EXPECT_EQ(a.pixel(3, 4), 0x00123456u);
    FrameRaster b;
    b.resize(5, 5);
    b.stretchFrom(a);
    EXPECT_EQ(b.pixelWidth(), 19);
    const QString path = QDir::tempPath() + "/ozn_surface_test.bmp";
    ASSERT_TRUE(a.saveBmp(path));
    const QImage back = loadPicture(path);
    EXPECT_EQ(colourFromQRgb(back.pixel(3, 4)), 0x00123456u);
    QFile::remove(path);
}

TEST(Surface, LineModes)
{
    PageRaster page;
    page.resize(20, 20);
    page.Clear();
    page.Line(2, 2, 10, 10, 0x00FF0000, LineMode::FilledBox);
    const QRect filled = inkBox(page.image(), qRgb(255, 255, 255));
    EXPECT_NEAR(filled.left(), 2 * kPixelsPerMm, 1);
    EXPECT_NEAR(filled.width(), 8 * kPixelsPerMm, 1.5);
    EXPECT_EQ(page.image().pixel(20, 20) & 0xFFFFFF, 0x0000FFu); // blue in Qt's order
    page.Clear();
    page.Line(2, 2, 10, 10, 0, LineMode::Box);
    // Outline only: the inside stays white.
    EXPECT_EQ(page.image().pixel(22, 22) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(page.image().pixel(static_cast<int>(2 * kPixelsPerMm), 22) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
} // namespace ozn

namespace ozn {
namespace {

// The same text drawn on a page raster and through the printer into a PDF lands at the same
// millimetres, in the same vertical form.
TEST(Surface, PdfPageMatchesThePageRaster)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftoppm").isEmpty()) << "pdftoppm is missing (poppler-utils, scripts/install-deps.sh)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    auto draw = [](Surface &s) {
        s.FontName = "@" + kFace;
        s.FontSize = 60;
        s.ForeColor = 0;
        s.CurrentX = 20;
        s.CurrentY = 30;
        s.PrintText("「一」ー", true);
    };
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        PrinterPage page(printer);
        EXPECT_EQ(page.paperCode(), 11);
        EXPECT_NEAR(page.ScaleWidth(), 148, 0.5);
        draw(page);
        page.endDocument();
    }
    QProcess p;
    p.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage fromPdf(dir.filePath("page.png"));
    ASSERT_FALSE(fromPdf.isNull());
    PageRaster raster;
    raster.resize(148, 210);
    raster.Clear();
    draw(raster);
    const double k = 96 / 25.4 / kPixelsPerMm; // pdftoppm pixels per raster pixel (1.0)
    const QRect a = inkBox(fromPdf.convertToFormat(QImage::Format_RGB32), qRgb(255, 255, 255));
    const QRect b = inkBox(raster.image(), qRgb(255, 255, 255));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NEAR(a.left(), b.left() * k, 2);
    EXPECT_NEAR(a.top(), b.top() * k, 2);
    EXPECT_NEAR(a.right(), b.right() * k, 2);
    EXPECT_NEAR(a.bottom(), b.bottom() * k, 2);
}

} // namespace
} // namespace ozn

namespace ozn {
namespace {

TEST(Surface, CharactersTheFaceLacksComeFromAJapaneseFallback)
{
    const QString brush = QStringLiteral("衡山毛筆フォント行書");
    text::Font &font = text::fontFor(brush, false, false);
    ASSERT_TRUE(font.isValid());
    const QRawFont raw = QRawFont::fromFont(QFont(qtFamilyFor(brush)));
    // 𠮷 (the 吉 of some family names) lies beyond the brush face's repertoire.
    ASSERT_FALSE(raw.supportsCharacter(0x20BB7)) << "the brush face has 𠮷 here: the fallback goes untried";
    const auto &line = font.shape("山𠮷山", true);
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_EQ(line.glyphs[0].font, nullptr);
    ASSERT_NE(line.glyphs[1].font, nullptr);
    EXPECT_NE(line.glyphs[1].glyph, 0u);
    EXPECT_TRUE(line.glyphs[1].turned);
    // It is drawn, in the middle third of the run.
    CellRaster c;
    c.resize(400, 140);
    c.Clear();
    c.FontName = "@" + brush;
    c.FontSize = 72;
    c.PrintText("山𠮷山", true);
    const QImage mid = c.image().copy(140, 0, 110, 140);
    EXPECT_GT(mid.width() * mid.height() - countColour(mid, qRgb(255, 255, 255)), 100);
}

} // namespace
} // namespace ozn

namespace ozn {
namespace {

TEST(Surface, EmptyGlyphsAreTakenFromTheFallbackToo)
{
    // The brush face maps 〜 to a glyph without an outline.
    const QString brush = QStringLiteral("衡山毛筆フォント行書");
    CellRaster c;
    c.resize(120, 120);
    c.Clear();
    c.FontName = "@" + brush;
    c.FontSize = 60;
    c.PrintText("〜", true);
    EXPECT_GT(c.image().width() * c.image().height() - countColour(c.image(), qRgb(255, 255, 255)), 50);
}

// Pixel rows and columns of ink, as a comparable picture.
QImage inkOnly(const QImage &img)
{
    const QRect r = inkBox(img, qRgb(255, 255, 255));
    return r.isEmpty() ? QImage() : img.copy(r);
}

TEST(Surface, OpeningBracketIsDrawnInItsVerticalForm)
{
    // In this face the vertical form of 「 is the glyph of ﹁ (the vertical presentation form).
    const QString face = QStringLiteral("Noto Sans CJK JP");
    ASSERT_TRUE(isFaceInstalled(face)) << "Noto Sans CJK JP is missing (fonts-noto-cjk, scripts/install-deps.sh)";
    auto draw = [&](const QString &name, const QString &text) {
        CellRaster c;
        c.resize(200, 200);
        c.Clear();
        c.FontName = name;
        c.FontSize = 100;
        c.CurrentX = 30;
        c.CurrentY = 30;
        c.PrintText(text, true);
        return c.image();
    };
    const QImage vertical = draw("@" + face, "「");
    EXPECT_EQ(inkOnly(vertical), inkOnly(draw("@" + face, "﹁")));
    // Not merely the horizontal bracket turned.
    const QImage turnedHorizontal = draw(face, "「").transformed(QTransform().rotate(-90));
    EXPECT_NE(inkOnly(vertical).size(), QSize());
    EXPECT_NE(inkOnly(vertical), inkOnly(turnedHorizontal));
}

} // namespace
} // namespace ozn

TEST(PageRasterSize, LargePagesAreDrawnAtALowerResolutionWithinABound)
{
    const struct {
        double w, h;
        bool full; // at the ordinary 3.77953 pixels per mm
    } cases[] = {
        {210, 297, true},   {297, 420, true},  {55, 285, true},     {1000, 1000, true},
        {9999, 9999, false}, {210, 54955, false}, {9999, 1, false}, {1, 1, true},
    };
    for (const auto &c : cases) {
        const double ppm = ozn::PageRaster::pixelsPerMmFor(c.w, c.h);
        EXPECT_EQ(ppm == ozn::kPixelsPerMm, c.full) << c.w << " x " << c.h;
        EXPECT_LE(c.w * c.h * ppm * ppm, ozn::PageRaster::kMaxPagePixels * 1.0001) << c.w << " x " << c.h;
        EXPECT_LE(std::max(c.w, c.h) * ppm, ozn::PageRaster::kMaxPageSide * 1.0001) << c.w << " x " << c.h;
    }
    // The page keeps its size in millimetres; only its pixels are fewer.
    ozn::PageRaster page;
    page.resizePage(9999, 9999);
    EXPECT_NEAR(page.ScaleWidth(), 9999, 1);
    EXPECT_NEAR(page.ScaleHeight(), 9999, 1);
    EXPECT_LE(page.image().sizeInBytes(), qint64(ozn::PageRaster::kMaxPagePixels * 4 * 1.01));
    page.resizePage(210, 297);
    EXPECT_EQ(page.pixelWidth(), 794);
}
