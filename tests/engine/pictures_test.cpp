#include "engine/pictures.h"

#include "engine/surface.h"
#include "support/resource_folders.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

constexpr QRgb kRed = 0xFFC80000, kDarkRed = 0xFF640000, kGreen = 0xFF00C800, kBlue = 0xFF0000C8,
               kDarkBlue = 0xFF000064, kYellow = 0xFFC8C800;

// A picture whose row colours come from a function of the row.
QImage rows(int w, int h, const std::function<QRgb(int)> &colourOfRow)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, colourOfRow(y));
    return img;
}

QImage columns(int w, int h, const std::function<QRgb(int)> &colourOfColumn)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, colourOfColumn(x));
    return img;
}

QImage plain(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Colours are compared loosely: stretching smooths the edges.
bool near(QRgb a, QRgb b, int tol = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QRgb at(const PageRaster &r, double xMm, double yMm)
{
    return r.image().pixel(static_cast<int>(xMm * kPixelsPerMm), static_cast<int>(yMm * kPixelsPerMm));
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        res = test::resourcesIn(dir.path());
        m = defaultModel();
    }
    // Pictures are written as PNG under their real names; the reader goes by content.
    void put(const QString &path, const QImage &img) { ASSERT_TRUE(img.save(path, "PNG")) << path.toStdString(); }
    void putProgram(const QString &name, const QImage &img) { put(res.programFolder + "/" + name, img); }
    void putWrapping(const QString &name, const QImage &img) { put(res.dataFolder + "/簡易包装紙画像/" + name, img); }

    Preview preview(int W, int H, double PW, double PH)
    {
        Preview pv;
        pv.W = W;
        pv.H = H;
        pv.f = static_cast<float>(PW / W);
        pv.paper = {0, 0, PW, PH};
        return pv;
    }

    QTemporaryDir dir;
    EngineResources res;
    Model m;
};

TEST_F(PicturesTest, FileNames)
{
    EXPECT_EQ(pictureNumber(3, false), 3);
    EXPECT_EQ(pictureNumber(3, true), 13);
    EXPECT_TRUE(previewMizuhikiPath(res, 3, true).endsWith("/prog/v13.gif"));
    EXPECT_TRUE(previewBackgroundPath(res, 7).endsWith("/prog/vo7.gif"));
    EXPECT_TRUE(pageMizuhikiPath(res, 2, false).endsWith("/prog/2.gif"));
    EXPECT_TRUE(pageMizuhikiPath(res, 2, true).endsWith("/prog/12.gif"));
    EXPECT_TRUE(sampleMizuhikiPath(res, 9).endsWith("/prog/vm9.gif"));
    struct Case {
        int kind;
        bool preview;
        const char *name;
    };
    for (const Case c : {Case{0, true, "Hm00"}, Case{3, true, "Hm01"}, Case{4, false, "H01"}, Case{8, true, "Hm01"},
                         Case{5, false, "H00"}, Case{9, true, "Hm00"}})
        EXPECT_TRUE(wrappingPicturePath(res, c.kind, c.preview).endsWith(QStringLiteral("/data/簡易包装紙画像/") + c.name))
            << c.kind;
}

TEST_F(PicturesTest, PreviewOfAnOrdinarySheet)
{
    putProgram("v5.gif", plain(40, 40, kGreen));
    putProgram("vo5.gif", plain(40, 20, kYellow));
    Preview pv = preview(297, 210, 386, 273);
    showPictures(m, pv, res, 5);
    EXPECT_TRUE(pv.background.visible);
    EXPECT_EQ(pv.background.left, 0);
    EXPECT_EQ(pv.background.width, 391);
    EXPECT_EQ(pv.background.height, 273);
    EXPECT_EQ(pv.background.image.pixel(0, 0), kYellow);
    EXPECT_TRUE(pv.mizuhiki.visible);
    EXPECT_FALSE(pv.mizuhiki.border);
    EXPECT_EQ(pv.mizuhiki.width, 273); // a square as high as the paper
    EXPECT_EQ(pv.mizuhiki.height, 273);
    EXPECT_EQ(pv.mizuhiki.left, 56.5);
    EXPECT_EQ(pv.mizuhiki.top, 0);
    EXPECT_EQ(pv.mizuhiki.image.pixel(0, 0), kGreen);

    // Tall enough (H / 1.7 > W): 1.7 times the paper's width, reaching past both edges.
    Preview tall = preview(100, 180, 100, 180);
    showPictures(m, tall, res, 5);
    EXPECT_DOUBLE_EQ(tall.mizuhiki.width, 170);
    EXPECT_DOUBLE_EQ(tall.mizuhiki.left, -35);
    EXPECT_EQ(tall.mizuhiki.height, 180);
}

TEST_F(PicturesTest, PreviewOfTheSimpleWrappingMode)
{
    putProgram("v3.gif", plain(40, 40, kGreen));
    putWrapping("Hm00", plain(400, 200, kYellow));
    putWrapping("Hm01", plain(400, 200, kBlue));
    Preview pv = preview(297, 210, 386, 273);
    pv.simpleWrapping = true;
    showPictures(m, pv, res, 3);
    // Mourning kind: Hm01, covering the paper at its own proportions (2:1 on a 386 x 273 paper).
    EXPECT_EQ(pv.background.image.pixel(0, 0), kBlue);
    EXPECT_NEAR(pv.background.height, 273, 1e-9);
    EXPECT_NEAR(pv.background.width, 546, 1e-9);
    EXPECT_NEAR(pv.background.left, -80, 1e-9);
    EXPECT_NEAR(pv.background.top, 0, 1e-9);
    EXPECT_TRUE(pv.mizuhiki.border);
    EXPECT_EQ(pv.mizuhiki.width, 136.5);
    EXPECT_EQ(pv.mizuhiki.height, 136.5);
    EXPECT_EQ(pv.mizuhiki.left, (386 - 136.5) / 2);
    EXPECT_EQ(pv.mizuhiki.top, (273 - 136.5) / 2);

    showPictures(m, pv, res, 0);
    EXPECT_EQ(pv.background.image.pixel(0, 0), kYellow);

    // A wrapping picture taller than the paper's shape is fitted by its width.
    putWrapping("Hm00", plain(100, 400, kYellow));
    showPictures(m, pv, res, 0);
    EXPECT_NEAR(pv.background.width, 386, 1e-9);
    EXPECT_NEAR(pv.background.height, 1544, 1e-9);
    EXPECT_NEAR(pv.background.top, (273 - 1544) / 2.0, 1e-9);
}

TEST_F(PicturesTest, PreviewOfATanzaku)
{
    putProgram("v13.gif", plain(20, 60, kRed));
    Preview pv = preview(55, 210, 76, 290);
    pv.background.visible = true;
    showPictures(m, pv, res, 3);
    EXPECT_FALSE(pv.background.visible);
    EXPECT_EQ(pv.mizuhiki.image.pixel(0, 0), kRed);
    EXPECT_NEAR(pv.mizuhiki.width, 290.0 / 3, 1e-9); // H / 4 = 52.5 < 55
    EXPECT_NEAR(pv.mizuhiki.left, (76 - 290.0 / 3) / 2, 1e-9);
    EXPECT_EQ(pv.mizuhiki.height, 290);

    Preview narrow = preview(50, 210, 69, 290);
    showPictures(m, narrow, res, 3);
    EXPECT_EQ(narrow.mizuhiki.width, 69); // H / 4 = 52.5 > 50: the paper's width
    EXPECT_EQ(narrow.mizuhiki.left, 0);
}

TEST_F(PicturesTest, MissingPicturesLeaveTheirBoxesEmpty)
{
    Preview pv = preview(297, 210, 386, 273);
    showPictures(m, pv, res, 1);
    EXPECT_TRUE(pv.mizuhiki.image.isNull());
    EXPECT_TRUE(pv.background.image.isNull());

    PageRaster page;
    page.resize(210, 297);
    page.Clear();
    drawMizuhiki(page, pv, res, 1, 0, 0);
    drawWrappingPaper(page, res, 1);
    EXPECT_EQ(at(page, 100, 20), 0xFFFFFFFF);
}

TEST_F(PicturesTest, ChangedPictureFileIsReadAgain)
{
    putProgram("v0.gif", plain(10, 10, kRed));
    EXPECT_EQ(res.picture(previewMizuhikiPath(res, 0, false)).pixel(0, 0), kRed);
    putProgram("v0.gif", plain(12, 10, kBlue));
    EXPECT_EQ(res.picture(previewMizuhikiPath(res, 0, false)).pixel(0, 0), kBlue);
    QFile::remove(previewMizuhikiPath(res, 0, false));
    EXPECT_TRUE(res.picture(previewMizuhikiPath(res, 0, false)).isNull());
}

TEST_F(PicturesTest, MizuhikiOnAnA4PageIsASquareWithStretchedStrips)
{
    // 100 mm square picture: the top 4 mm strip red (lighter first 2 mm), the bottom strip
    // blue; the knot green.
    const int px = 378;
    putProgram("0.gif", rows(px, px, [&](int r) {
                   if (r < 8) return kRed;
                   if (r < 20) return kDarkRed;
                   if (r >= px - 8) return kBlue;
                   if (r >= px - 20) return kDarkBlue;
                   return kGreen;
               }));
    Preview pv = preview(297, 210, 386, 273);
    PageRaster page;
    page.resize(210, 297);
    page.Clear();
    drawMizuhiki(page, pv, res, 0, 0, 0);
    // 0 .. 43.5 mm: the top strip's first rows stretched; from 43.5 the square (its own top
    // rows for a few millimetres, then the knot) up to 253.5; then the bottom strip.
    EXPECT_TRUE(near(at(page, 105, 20), kRed));
    EXPECT_TRUE(near(at(page, 105, 42.5), kRed));
    EXPECT_TRUE(near(at(page, 105, 51), kDarkRed));
    EXPECT_TRUE(near(at(page, 105, 148.5), kGreen));
    EXPECT_TRUE(near(at(page, 5, 148.5), kGreen));   // the square spans the sheet's height
    EXPECT_TRUE(near(at(page, 205, 148.5), kGreen));
    EXPECT_TRUE(near(at(page, 105, 246), kDarkBlue));
    EXPECT_TRUE(near(at(page, 105, 255), kBlue));
    EXPECT_TRUE(near(at(page, 105, 296), kBlue));

    // A second tag origin moves it all.
    PageRaster moved;
    moved.resize(210, 297);
    moved.Clear();
    drawMizuhiki(moved, pv, res, 0, 0, 10);
    EXPECT_EQ(at(moved, 105, 5), 0xFFFFFFFF);
    EXPECT_TRUE(near(at(moved, 105, 30), kRed));
}

TEST_F(PicturesTest, SimpleWrappingMizuhikiIsAHalfSizeSquareWithAnOutline)
{
    putProgram("0.gif", plain(378, 378, kGreen));
    Preview pv = preview(297, 210, 386, 273);
    pv.simpleWrapping = true;
    PageRaster page;
    page.resize(210, 297);
    page.Clear();
    drawMizuhiki(page, pv, res, 0, 0, 0);
    // square from (52.5, 96) with sides 105
    EXPECT_TRUE(near(at(page, 105, 148), kGreen));
    EXPECT_EQ(at(page, 105, 90), 0xFFFFFFFF);
    EXPECT_EQ(at(page, 40, 148), 0xFFFFFFFF);
    // The outline along the square's top edge (96 mm), within a pixel or two.
    int darkest = 255;
    for (int y = 360; y <= 366; ++y) darkest = std::min(darkest, qGreen(page.image().pixel(200, y)));
    EXPECT_LT(darkest, 100);
}

TEST_F(PicturesTest, TallSheetsPrintTheMiddleBandOrTheWholePicture)
{
    // 300 rows each: the ordinary picture's top and bottom 13.3 % differ from the middle,
    // the tanzaku picture's 10 %, in colours of its own.
    putProgram("0.gif", rows(300, 300, [](int r) { return r < 40 ? kRed : r >= 260 ? kBlue : kGreen; }));
    putProgram("10.gif", rows(300, 300, [](int r) { return r < 30 ? kDarkRed : r >= 270 ? kDarkBlue : kYellow; }));
    struct Case {
        const char *what;
        int W, H;
        double PW, PH;
        double x, topY, bottomY; // mm on the page, which runs H across and W down
        QRgb top, bottom;
    };
    const Case cases[] = {
        // H = 3.8 W: the band of 3 W / H = 78.6 % of the height
        {"tanzaku 55 x 210", 55, 210, 76, 290, 100, 1, 53.5, kYellow, kYellow},
        // H = 4.2 W: the whole picture
        {"tanzaku 50 x 210", 50, 210, 69, 290, 100, 1, 49, kDarkRed, kDarkBlue},
        // 1.8 W: the band H / 1.7 = 58.8 % of the height; its top row is 61.8
        {"sheet 100 x 180", 100, 180, 100, 180, 90, 1, 99, kGreen, kGreen},
        // 1.5 W: the band W / H = 66.7 % of the height
        {"sheet 100 x 150", 100, 150, 100, 150, 75, 1, 99, kGreen, kGreen},
    };
    for (const Case &c : cases) {
        const Preview pv = preview(c.W, c.H, c.PW, c.PH);
        PageRaster page;
        page.resize(c.H, c.W);
        page.Clear();
        drawMizuhiki(page, pv, res, 0, 0, 0);
        EXPECT_TRUE(near(at(page, c.x, c.topY), c.top)) << c.what;
        EXPECT_TRUE(near(at(page, c.x, c.bottomY), c.bottom)) << c.what;
    }
}

TEST_F(PicturesTest, WrappingPaperCoversThePageAndLeavesTheWhiteSquare)
{
    // 800 x 400 px: only the middle 35 % of its width fits a 210 x 297 page's shape.
    putWrapping("H00", columns(800, 400, [](int c) { return c < 200 ? kRed : c >= 600 ? kBlue : kGreen; }));
    putWrapping("H01", plain(800, 400, kYellow));
    PageRaster page;
    page.resize(210, 297);
    page.Clear();
    drawWrappingPaper(page, res, 0);
    EXPECT_TRUE(near(at(page, 1, 1), kGreen));
    EXPECT_TRUE(near(at(page, 208, 295), kGreen));
    EXPECT_TRUE(near(at(page, 105, 94), kGreen));
    // The white square: from (52.5, 96) with sides 105.
    EXPECT_EQ(at(page, 105, 148), 0xFFFFFFFF);
    EXPECT_EQ(at(page, 53, 97), 0xFFFFFFFF);
    EXPECT_EQ(at(page, 157, 200), 0xFFFFFFFF);
    EXPECT_TRUE(near(at(page, 105, 202), kGreen));

    PageRaster mourning;
    mourning.resize(210, 297);
    mourning.Clear();
    drawWrappingPaper(mourning, res, 3);
    EXPECT_TRUE(near(at(mourning, 1, 1), kYellow));
}

} // namespace
