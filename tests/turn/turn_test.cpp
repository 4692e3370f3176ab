/*
 * Checks the turning functions directly, in memory, without starting the program or touching
 * files. The groups follow the way of a request: command line to mode and path, extension check,
 * result path, pixel mapping, and the test that BMP bytes are complete before they are decoded.
 * Sample BMP data comes from makeBmp and makeRle8 and is then cut short or patched at fixed header
 * offsets, so those offsets depend on the 40-byte info header both write.
 */
#include "turn/turn.h"

#include "turn/bmp_bytes.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace ozn::turn;
using ozn::test::makeBmp;
using ozn::test::makeRle8;

namespace {

// When run is false, mode and path are mere fillers and are not compared.
struct CommandCase {
    const char *line;
    bool run;
    TurnMode mode;
    const char *path;
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, GivesModeAndPath)
{
    const CommandCase &c = GetParam();
    const TurnRequest r = parseCommandLine(QString::fromUtf8(c.line));
    EXPECT_EQ(r.run, c.run);
    if (!c.run) return;
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.path, QString::fromUtf8(c.path));
}

// A prefix is the digit together with its comma at the very start: "1" alone is a path, and a
// leading blank makes " 1,/d/a.bmp" a path as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandCase{"", false, TurnMode::Clockwise, ""},
        CommandCase{"/d/a.bmp", true, TurnMode::Clockwise, "/d/a.bmp"},
        CommandCase{"0,/d/a.bmp", true, TurnMode::Clockwise, "/d/a.bmp"},
        CommandCase{"1,/d/a.bmp", true, TurnMode::CounterClockwise, "/d/a.bmp"},
        // Blanks after the prefix and at the end are trimmed, the full-width space too.
        CommandCase{"1,  /d/a.bmp \t", true, TurnMode::CounterClockwise, "/d/a.bmp"},
        CommandCase{"0,\u3000/d/a.bmp", true, TurnMode::Clockwise, "/d/a.bmp"},
        // Quotes go wherever they stand.
        CommandCase{"1,\"/d e/写真.bmp\"", true, TurnMode::CounterClockwise, "/d e/写真.bmp"},
        CommandCase{"\"/d e/a.bmp\"", true, TurnMode::Clockwise, "/d e/a.bmp"},
        // Any other beginning is mode 0 with the whole line as the path, untrimmed.
        CommandCase{"2,/d/a.bmp", true, TurnMode::Clockwise, "2,/d/a.bmp"},
        CommandCase{" 1,/d/a.bmp", true, TurnMode::Clockwise, " 1,/d/a.bmp"},
        CommandCase{"1", true, TurnMode::Clockwise, "1"}));

// The full-width full stop is folded like the letters. Case and trailing blanks still count, and
// "bmp" without a dot is no extension.
TEST(Extension, ComparedExactlyAfterFullWidthBecomesHalfWidth)
{
    EXPECT_TRUE(hasBmpExtension("/d/a.bmp"));
    EXPECT_TRUE(hasBmpExtension(QString::fromUtf8("/d/a．ｂｍｐ")));
    EXPECT_TRUE(hasBmpExtension(QString::fromUtf8("/d/絵.bmp")));
    EXPECT_FALSE(hasBmpExtension("/d/a.BMP"));
    EXPECT_FALSE(hasBmpExtension("/d/a.bmp "));
    EXPECT_FALSE(hasBmpExtension("/d/a.png"));
    EXPECT_FALSE(hasBmpExtension("bmp"));
    EXPECT_FALSE(hasBmpExtension(""));
}

// A bare file name gives a bare result name, and a file in the root keeps its slash.
TEST(ResultPath, LiesInTheInputsFolder)
{
    EXPECT_EQ(resultPathFor("/a/b c/x.bmp"), "/a/b c/vuvazuv.bmp");
    EXPECT_EQ(resultPathFor("/x.bmp"), "/vuvazuv.bmp");
    EXPECT_EQ(resultPathFor("x.bmp"), "vuvazuv.bmp");
}

QRgb uniqueColour(int x, int y) { return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)); }

// RGB32 has no alpha, so pixel() returns opaque colours that compare equal to qRgb values.
QImage uniquePicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, uniqueColour(x, y));
    return img;
}

// Unequal sides expose swapped coordinates. Source pixel (6, 2) goes to (0, 6) clockwise and to
// (2, 0) counter-clockwise.
TEST(TurnImage, MapsEveryPixelByTheMode)
{
    const int w = 7, h = 3;
    const QImage src = uniquePicture(w, h);
    const QImage cw = turnImage(src, TurnMode::Clockwise);
    const QImage ccw = turnImage(src, TurnMode::CounterClockwise);
    ASSERT_EQ(cw.size(), QSize(h, w));
    ASSERT_EQ(ccw.size(), QSize(h, w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(cw.pixel(h - 1 - y, x), src.pixel(x, y)) << x << "," << y;
            EXPECT_EQ(ccw.pixel(y, w - 1 - x), src.pixel(x, y)) << x << "," << y;
        }
}

TEST(TurnImage, KeepsTheColourChannelsOfAPictureWithAlpha)
{
    QImage src(2, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(200, 100, 50, 0));
    src.setPixel(1, 0, qRgba(1, 2, 3, 128));
    const QImage out = turnImage(src, TurnMode::Clockwise);
    EXPECT_EQ(out.pixel(0, 0), qRgb(200, 100, 50));
    EXPECT_EQ(out.pixel(0, 1), qRgb(1, 2, 3));
}

TEST(CompleteBmp, PlainRowsMustAllBeThere)
{
    // 54 header bytes and four rows of 16 make 118 bytes.
    const QByteArray whole = makeBmp(5, 4, 24, false, {}, [](int x, int y) { return uniqueColour(x, y); });
    EXPECT_TRUE(isCompleteBmp(whole));
    // 5 pixels of 24 bits: 15 bytes and one byte of padding per row.
    EXPECT_TRUE(isCompleteBmp(whole.left(whole.size() - 1)));
    // Two bytes less reach past the padding into the last pixel's colour.
    EXPECT_FALSE(isCompleteBmp(whole.left(whole.size() - 2)));
    EXPECT_FALSE(isCompleteBmp(whole.left(54)));
    // A top-down picture stores its height as -1, so the size check must use the magnitude.
    const QByteArray oneRow = makeBmp(5, 1, 24, true, {}, [](int x, int y) { return uniqueColour(x, y); });
    EXPECT_TRUE(isCompleteBmp(oneRow));
    EXPECT_FALSE(isCompleteBmp(oneRow.left(oneRow.size() - 2)));
    EXPECT_FALSE(isCompleteBmp(whole.left(20)));
    EXPECT_FALSE(isCompleteBmp(QByteArray()));
    EXPECT_FALSE(isCompleteBmp(QByteArray("not a picture at all, just some text")));

    QByteArray huge = whole; // declares 100000 x 100000 with the data of 5 x 4
    huge[18] = char(0xA0); huge[19] = char(0x86); huge[20] = 1; huge[21] = 0;
    huge[22] = char(0xA0); huge[23] = char(0x86); huge[24] = 1; huge[25] = 0;
    // Rows of 300000 bytes times 100000 rows is 30 billion, more than 32 bits can hold, so the
    // needed size must not wrap round to a small one.
    EXPECT_FALSE(isCompleteBmp(huge));

    QByteArray negativeWidth = whole;
    // The width's highest byte; the field becomes 0xFF000005, negative when read as signed.
    negativeWidth[21] = char(0xFF);
    EXPECT_FALSE(isCompleteBmp(negativeWidth));
}

TEST(CompleteBmp, PaletteMustBeThereBeforeThePixels)
{
    const QByteArray whole = makeBmp(8, 2, 8, false, {qRgb(0, 0, 0), qRgb(255, 0, 0)},
                                     [](int x, int) { return quint32(x & 1); });
    EXPECT_TRUE(isCompleteBmp(whole));
    QByteArray manyColours = whole; // 200 colours declared, 2 present
    // Byte 46 is the low byte of the palette's colour count. 200 entries of 4 bytes would end at
    // 854, far beyond the 78 bytes present.
    manyColours[46] = char(200);
    EXPECT_FALSE(isCompleteBmp(manyColours));
}

TEST(CompleteBmp, RunLengthDataMustReachItsEnd)
{
    const QList<QRgb> pal{qRgb(0, 0, 0), qRgb(10, 20, 30)};
    // Two rows of four: a run, end of row, literal pixels, end of picture.
    const QByteArray data("\x04\x01\x00\x00\x00\x04\x00\x01\x00\x01\x00\x01", 12);
    EXPECT_TRUE(isCompleteBmp(makeRle8(4, 2, pal, data)));
    // The literal announces four pixels, but one is left.
    EXPECT_FALSE(isCompleteBmp(makeRle8(4, 2, pal, data.left(7)))); // inside the literal
    EXPECT_FALSE(isCompleteBmp(makeRle8(4, 2, pal, data.left(4))));  // one row of two
    // 00 02 must be followed by two bytes, the steps right and up; here the second is absent.
    const QByteArray delta("\x00\x02\x01", 3);                       // move cut short
    EXPECT_FALSE(isCompleteBmp(makeRle8(4, 2, pal, delta)));
}

} // namespace
