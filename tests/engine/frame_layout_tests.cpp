// Frame text layout: preparation, frame size, line spacing, shrink-to-fit, the half-size
// marker, the four layout kinds and the preview finish, on recorded calls and real rasters.
#include "engine/frame_layout.h"
#include "engine/geometry.h"
#include "engine/surface.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace ozn {
namespace {

// Turns frame text into drawing calls and preview boxes and checks both against font metrics and
// hand-worked millimetres. The fixture puts the frames where the page origin is zero; a test fills
// a frame, runs layoutFrame on a recording surface and reads back positions and sizes, or runs
// layoutFramePreview and reads the box. Page X runs down the text column and page Y runs leftwards
// from the sheet's right edge, so later lines have a larger y. The preview pass rewrites the box
// width, which the page origin depends on, so checks of absolute page positions come before it.
const QString kFace = QStringLiteral("衡山毛筆フォント行書");

// A page raster that records every text and picture call.
class RecordingPage : public RasterSurface {
public:
    // The surface's state at the moment of the call: x and y are the pen position in millimetres
    // before the text is drawn, and size is the font size in points.
    struct TextCall {
        QString text;
        float x, y, size;
        bool continuing;
    };
    // Target rectangle of a picture in millimetres. A width or height the caller left out is
    // stored as -1, so it cannot be mistaken for a real size.
    struct PictureCall {
        double x1, y1, w1, h1;
    };
    // The raster is tiny because these tests read the recorded calls and not the pixels; text
    // placed beyond it is still recorded.
    RecordingPage() : RasterSurface(kPixelsPerMm) { resize(4, 4); }
    // Answers as a page, so code that asks for the kind sees a printed page and not a preview.
    SurfaceKind kind() const override { return SurfaceKind::PageRaster; }
    void PrintText(const QString &text, bool continuing) override
    {
        // Recorded before the base class draws, because drawing moves CurrentX on and the start
        // position would be lost.
        texts.push_back({text, CurrentX, CurrentY, FontSize, continuing});
        Surface::PrintText(text, continuing);
    }
    void PaintPicture(const QImage &picture, double x1, double y1, std::optional<double> w1,
                      std::optional<double> h1, std::optional<double> x2, std::optional<double> y2,
                      std::optional<double> w2, std::optional<double> h2) override
    {
        pictures.push_back({x1, y1, w1.value_or(-1), h1.value_or(-1)});
        // The real drawing still runs, so the surface behaves towards the layout as an ordinary
        // raster does.
        Surface::PaintPicture(picture, x1, y1, w1, h1, x2, y2, w2, h2);
    }
    // The calls that draw something (not the line-ending "" of a justified line).
    std::vector<TextCall> drawn() const
    {
        std::vector<TextCall> out;
        // A line that consists of a single space passes this filter; the balancing line of a
        // centre frame shows up that way.
        for (const auto &c : texts)
            if (!c.text.isEmpty()) out.push_back(c);
        return out;
    }
    std::vector<TextCall> texts;
    std::vector<PictureCall> pictures;
};

// Millimetres taken from the installed face itself, in its vertical "@" form, so expectations
// follow the font's metrics. The value is not rounded, while the page layout steps its lines by
// the rounded height.
double lineHeightAt(double pt) { return TextExtent("@" + kFace, pt, false, false, "寿").height; }
double advanceAt(double pt) { return TextExtent("@" + kFace, pt, false, false, "寿").width; }

// Each test gets a fresh default model with all texts emptied and one known face, on a sheet 297
// mm wide and 210 mm high at scale 1.
class FrameLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = defaultModel();
        for (TextFrame &f : model.sheet.frames) {
            f.faceName = kFace;
            f.text.clear();
            f.tagText.clear();
        }
        pv.W = 297;
        pv.H = 210;
        // The ratios give a frame its length as a share of the sheet height. For UpperRight it is
        // 0.4, so with H = 210 the text has 84 mm, the length the tests below rely on.
        pv.ratios = ratiosOfRow(model.ratios, model.sheet.paperIndex);
        pv.f = 1;
        // Every box at the sheet's top right edge, so the page origin of a frame is (0, 0).
        for (FrameBox &b : pv.frames) {
            b.top = 0;
            b.width = 10;
            // The page y origin is W - (left + width) / f. With left = 297 - 10 = 287 it is 297 -
            // 297 = 0, and top = 0 makes the x origin 0 as well.
            b.left = pv.W - b.width;
        }
    }
    TextFrame &frame(FrameSlot s) { return model.sheet.frame(s); }
    // Lays out one frame with no page offset and returns the surface with its recordings. The
    // model is passed on by reference, and the layout may rewrite the frame's stored text.
    RecordingPage layOnPage(FrameSlot s)
    {
        RecordingPage page;
        layoutFrame(page, model, pv, s, 0, 0, env);
        return page;
    }

    Model model;
    Preview pv;
    LayoutEnv env;
};

TEST(FrameLayoutRules, LineGapIsTenPercentStepsOfOneLine)
{
    // hb is the height of the whole block, so one line is hb / lines. Entries 1 to 10 are 10 % to
    // 100 % and entries 11 to 20 run from -100 % up to -10 %. Halves round to even.
    struct Case {
        double hb;
        int lines, index;
        double gap;
    } cases[] = {
        {30, 3, 3, 3},    // 30 %: g 3, so T 36
        {20, 2, 15, -6},  // entry 15 is -60 %
        {20, 2, 11, -10}, // entry 11 is -100 %
        {20, 2, 20, -1},  // entry 20 is -10 %
        {20, 1, 10, 0},   // one line: no gap whatever the interval
        {25, 2, 1, 1},    // 1.25 rounds to 1
        {25, 1, 3, 0},
        {50, 2, 1, 2},    // 2.5 goes to the even 2
        {70, 2, 1, 4},    // 3.5 goes to the even 4
    };
    for (const Case &c : cases) EXPECT_EQ(lineGap(c.hb, c.lines, c.index), c.gap) << c.hb << " " << c.index;
}

TEST(FrameLayoutRules, TextPreparation)
{
    QString stored = "（株）山田（有）";
    abbreviateCompanies(stored);
    EXPECT_EQ(stored, "㈱山田㈲");
    // With the last argument false, Latin letters, digits and the space become full width; with
    // true they stay as typed.
    EXPECT_EQ(preparedText("AB C1", FrameSlot::UpperRight, false), "ＡＢ\u3000Ｃ１");
    EXPECT_EQ(preparedText("AB C1", FrameSlot::UpperRight, true), "AB C1");
    // A leading half-size marker in a centre frame gets a balancing empty last line.
    EXPECT_EQ(preparedText("\\会社\r\n名前", FrameSlot::Name, false), "￥会社\r\n名前\r\n");
    // The full-width yen sign counts as the marker too, and the balancing line is added even with
    // conversion off.
    EXPECT_EQ(preparedText("￥会社", FrameSlot::Omotegaki, true), "￥会社\r\n");
    // UpperLeft is not a centre frame, so its marker line gets no balancing line.
    EXPECT_EQ(preparedText("\\会社", FrameSlot::UpperLeft, true), "\\会社");
    // An empty text becomes one space, so there is still a line to measure and lay out.
    EXPECT_EQ(preparedText("", FrameSlot::Name, false), " ");
}

TEST_F(FrameLayoutTest, StoredTextKeepsTheCompanyAbbreviation)
{
    frame(FrameSlot::UpperRight).text = "（株）山田";
    layOnPage(FrameSlot::UpperRight);
    // The abbreviation is written back into the model, unlike the full-width conversion, which
    // affects just what is drawn.
    EXPECT_EQ(frame(FrameSlot::UpperRight).text, "㈱山田");
}

TEST_F(FrameLayoutTest, ThreeLinesAtThirtyPercentSpacing)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 28; // one line about 10 mm high
    // Guards the literals below: lines step by the rounded line height plus the gap, 10 + 3 = 13,
    // so a face with other metrics stops the test here.
    ASSERT_EQ(std::lround(lineHeightAt(28)), 10);
    f.text = "一\r\n二\r\n三";
    f.intervalIndex = 3;
    f.layoutKind = static_cast<int>(LayoutKind::AlignTop);
    const RecordingPage page = layOnPage(FrameSlot::UpperRight);
    const auto calls = page.drawn();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FLOAT_EQ(calls[0].y, 0);
    EXPECT_FLOAT_EQ(calls[1].y, 13);
    EXPECT_FLOAT_EQ(calls[2].y, 26);
    // The thickness: the block plus two gaps of 3 mm (36 mm for a block of 30).
    layoutFramePreview(model, pv, FrameSlot::UpperRight, env);
    // The box thickness uses the unrounded line height, although the page steps its lines by the
    // rounded one.
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).width, 3 * lineHeightAt(28) + 6, 1e-6);
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).height, 0.4 * 210, 1e-6);
}

TEST_F(FrameLayoutTest, NegativeIntervalOverlapsTheLines)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 28;
    f.text = "一\r\n二";
    f.intervalIndex = 15; // -60 %
    f.layoutKind = static_cast<int>(LayoutKind::AlignTop);
    const auto calls = layOnPage(FrameSlot::UpperRight).drawn();
    ASSERT_EQ(calls.size(), 2u);
    // The second line starts 4 mm down, inside the first line's 10 mm: a negative interval pulls
    // lines together without changing their size.
    EXPECT_FLOAT_EQ(calls[1].y, 10 - 6);
    layoutFramePreview(model, pv, FrameSlot::UpperRight, env);
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).width, 2 * lineHeightAt(28) - 6, 1e-6);
}

TEST_F(FrameLayoutTest, SingleLineHasNoGap)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 28;
    f.text = "一二";
    // Entry 10 is 100 %, so a gap applied by mistake would double the thickness and be noticed.
    f.intervalIndex = 10;
    layoutFramePreview(model, pv, FrameSlot::UpperRight, env);
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).width, lineHeightAt(28), 1e-6);
}

TEST_F(FrameLayoutTest, LongLineShrinksToHalfSizeAndMovesDown)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 48;
    f.layoutKind = static_cast<int>(LayoutKind::AlignCentre);
    // Twelve ideographs at 48 pt are about 203 mm; a frame of 102 mm takes them at half size.
    f.text = QString("一").repeated(12);
    const double wt = 12 * advanceAt(48);
    // Picks a sheet height whose 0.4 share is half the text length: 203 / 2 / 0.4 is about 254,
    // giving a frame of 101.6 mm. H is a whole number, so the size comes out near 24 and not
    // exactly 24.
    pv.H = static_cast<int>(std::lround(wt / 2 / 0.4));
    const double L = 0.4 * pv.H;
    const auto calls = layOnPage(FrameSlot::UpperRight).drawn();
    ASSERT_EQ(calls.size(), 1u);
    const double z = L / wt * 48;
    EXPECT_NEAR(calls[0].size, z, 1e-4);
    EXPECT_NEAR(calls[0].size, 24, 0.2);
    // Moved down by half the height it lost, in whole millimetres, truncated.
    const double h = std::lround(lineHeightAt(48));
    // Rounding happens twice: the lost height goes to a whole millimetre, then half of it is
    // truncated. A loss of 8.4 gives 8 and a shift of 4; a loss of 9.4 gives 9, then 4.5, and
    // again 4.
    const double shift = std::trunc(std::nearbyint(h - lineHeightAt(z)) / 2);
    EXPECT_GT(shift, 0);
    EXPECT_FLOAT_EQ(calls[0].y, static_cast<float>(shift));
    // It fills the length exactly.
    EXPECT_NEAR(calls[0].x, 0, 1e-3);
}

TEST_F(FrameLayoutTest, JustifiedLoneCharacterIsCentred)
{
    pv.H = 250; // frames of 100 mm
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 57; // one ideograph about 20 mm
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    f.text = "寿";
    const auto calls = layOnPage(FrameSlot::UpperRight).drawn();
    ASSERT_EQ(calls.size(), 1u);
    // At 57 pt an ideograph is 57 * 25.4 / 72 = 20.1 mm long. Half the remaining length is 39.95
    // mm, and justified spacing is rounded to whole millimetres, hence exactly 40.
    EXPECT_FLOAT_EQ(calls[0].x, 40);
}

TEST_F(FrameLayoutTest, JustifiedPairSpansTheFrame)
{
    pv.H = 250;
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 57;
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    f.text = "御祝";
    const auto calls = layOnPage(FrameSlot::UpperRight).drawn();
    // Justified text is drawn character by character, one call each; the other layout kinds draw a
    // line in a single call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[0].x, 0);
    EXPECT_NEAR(calls[1].x, 80, 0.2); // 20 mm of the first and 60 of spacing
    EXPECT_NEAR(calls[1].x + advanceAt(57), 100, 0.3);
}

TEST_F(FrameLayoutTest, AutoSizeOffKeepsJustifiedSizeButStillShrinksOthers)
{
    model.basic.autoSizeOff = true;
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 48;
    f.text = QString("一").repeated(12); // longer than 84 mm
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    auto calls = layOnPage(FrameSlot::UpperRight).drawn();
    // The text needs about 203 mm and has 84. With the size fixed, the spacing turns negative,
    // about (84 - 203) / 11 = -11 mm, and the characters overlap.
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_FLOAT_EQ(calls[0].size, 48);
    const double step = calls[1].x - calls[0].x;
    EXPECT_LT(step, advanceAt(48)); // the characters overlap evenly
    EXPECT_NEAR(calls[11].x - calls[0].x, 11 * step, 1e-3);
    f.layoutKind = static_cast<int>(LayoutKind::AlignTop);
    calls = layOnPage(FrameSlot::UpperRight).drawn();
    ASSERT_EQ(calls.size(), 1u);
    // The switch covers justified text alone; an aligned line that is too long is still made
    // smaller.
    EXPECT_LT(calls[0].size, 48);
}

TEST_F(FrameLayoutTest, AlignmentAlongTheColumn)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 36;
    f.text = "御祝";
    // Aligned lines start at unrounded positions, unlike justified spacing. At 36 pt two
    // ideographs take about 25.4 mm, so x is 0, 29.3 or 58.6.
    const double L = 84, wt = 2 * advanceAt(36);
    const struct {
        LayoutKind kind;
        double x;
    } cases[] = {{LayoutKind::AlignTop, 0}, {LayoutKind::AlignCentre, (L - wt) / 2}, {LayoutKind::AlignBottom, L - wt}};
    for (const auto &c : cases) {
        f.layoutKind = static_cast<int>(c.kind);
        const auto calls = layOnPage(FrameSlot::UpperRight).drawn();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NEAR(calls[0].x, c.x, 1e-4);
        EXPECT_EQ(calls[0].text, "御祝");
    }
}

TEST_F(FrameLayoutTest, BackslashLineIsHalfSizeInTheRightmostSlot)
{
    TextFrame &f = frame(FrameSlot::Name);
    f.sizePt = 28;
    // No interval, so the line slots are exactly h apart and the recorded y is enough to sort the
    // calls into lines.
    f.intervalIndex = 0;
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    f.text = "\\山田商店\r\n山田太郎";
    const auto page = layOnPage(FrameSlot::Name);
    std::vector<RecordingPage::TextCall> line0, line1, line2;
    const double h = std::lround(lineHeightAt(28));
    for (const auto &c : page.drawn()) {
        if (c.y < h) line0.push_back(c);
        else if (c.y < 2 * h) line1.push_back(c);
        else line2.push_back(c);
    }
    ASSERT_EQ(line0.size(), 4u); // 山田商店 without the marker
    EXPECT_EQ(line0[0].text, "山");
    EXPECT_FLOAT_EQ(line0[0].size, 14);
    // The half-size line is centred in a full-height slot: about 10 mm minus 5 leaves 5, half of
    // it on either side.
    EXPECT_NEAR(line0[0].y, lineHeightAt(14) / 2, 1e-4);
    ASSERT_EQ(line1.size(), 4u);
    EXPECT_FLOAT_EQ(line1[0].size, 28);
    EXPECT_FLOAT_EQ(line1[0].y, static_cast<float>(h));
    ASSERT_EQ(line2.size(), 1u); // the balancing empty line
    EXPECT_EQ(line2[0].text, " ");
    // Three columns: the person's name is the middle one.
    layoutFramePreview(model, pv, FrameSlot::Name, env);
    // The marker line and the balancing line each count as a full-size line in the thickness,
    // which keeps the name in the middle.
    EXPECT_NEAR(pv.box(FrameSlot::Name).width, 3 * lineHeightAt(28), 1e-6);
}

TEST_F(FrameLayoutTest, FullWidthConversionOfDrawnCharacters)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 20;
    f.text = "AB C1";
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    auto calls = layOnPage(FrameSlot::UpperRight).drawn();
    QStringList drawn;
    for (const auto &c : calls) drawn << c.text;
    EXPECT_EQ(drawn, QStringList({"Ａ", "Ｂ", "\u3000", "Ｃ", "１"}));
    model.basic.autoFullWidthOff = true;
    f.layoutKind = static_cast<int>(LayoutKind::AlignTop);
    calls = layOnPage(FrameSlot::UpperRight).drawn();
    ASSERT_EQ(calls.size(), 1u);
    // f.text was not set again, so this also shows that the earlier full-width pass left the
    // stored text alone.
    EXPECT_EQ(calls[0].text, "AB C1");
}

TEST_F(FrameLayoutTest, MarksAreTagsOnlyWhenJustified)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 20;
    f.text = "御#祝";
    f.tagText = "寿";
    f.layoutKind = static_cast<int>(LayoutKind::AlignCentre);
    auto page = layOnPage(FrameSlot::UpperRight);
    EXPECT_TRUE(page.pictures.empty());
    ASSERT_EQ(page.drawn().size(), 1u);
    // When the line is aligned, the mark is ordinary text and goes through the full-width
    // conversion; the tag text is ignored.
    EXPECT_EQ(page.drawn()[0].text, "御＃祝");
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    page = layOnPage(FrameSlot::UpperRight);
    ASSERT_EQ(page.pictures.size(), 1u);
    // The cell spans the line height along the run and the slot across it.
    EXPECT_NEAR(page.pictures[0].w1, lineHeightAt(20), 1e-4);
    EXPECT_NEAR(page.pictures[0].h1, std::lround(lineHeightAt(20)), 1e-6);
}

TEST_F(FrameLayoutTest, ThreeMarksTwoEntriesAndAnEmptyCode)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 20;
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    f.text = "#一#二#";
    // The line with a lone # separates the two entries. With three marks and two entries, the last
    // entry is used again for the third mark.
    f.tagText = "上下\r\n#\r\n%100寿";
    auto page = layOnPage(FrameSlot::UpperRight);
    ASSERT_EQ(page.pictures.size(), 3u);
    // The size entry fills the second and third marks: square cells, one line height long.
    for (const auto &p : page.pictures) EXPECT_NEAR(p.w1, lineHeightAt(20), 1e-4);
    f.tagText = "()";
    page = layOnPage(FrameSlot::UpperRight);
    EXPECT_TRUE(page.pictures.empty());
    // Empty codes neither draw nor advance: 一 and 二 keep the spacing of a five-character line.
    const auto calls = page.drawn();
    ASSERT_EQ(calls.size(), 2u);
    // The marks still count when the spacing is worked out. At 20 pt an ideograph is 7.06 mm, so
    // (84 - 35.3) / 4 = 12.2, rounded to 12.
    const double d = std::nearbyint((84 - 5 * advanceAt(20)) / 4);
    EXPECT_NEAR(calls[0].x, d, 1e-3);
    // The first mark adds no length but its spacing remains, so 一 starts at 12. Then come 7.06 for
    // 一 and the spacing on both sides of the empty mark: 12 + 7.06 + 12 + 12 = 43.06.
    EXPECT_NEAR(calls[1].x, d + advanceAt(20) + d + d, 1e-3);
}

TEST_F(FrameLayoutTest, SimpleWrappingHalvesEverything)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 28;
    f.text = "一\r\n二";
    f.intervalIndex = 3; // g 3 normally, 2 (1.5 to even) when halved
    f.layoutKind = static_cast<int>(LayoutKind::AlignTop);
    layoutFramePreview(model, pv, FrameSlot::UpperRight, env);
    const double normalT = pv.box(FrameSlot::UpperRight).width;
    pv.simpleWrapping = true;
    const auto calls = layOnPage(FrameSlot::UpperRight).drawn();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[0].size, 14);
    // Compares a difference because the preview pass above has changed the box width and with it
    // the page origin. The step is about 5 + 2 = 7 mm.
    EXPECT_FLOAT_EQ(calls[1].y - calls[0].y, static_cast<float>(std::lround(lineHeightAt(14)) + 2));
    layoutFramePreview(model, pv, FrameSlot::UpperRight, env);
    // The box is half the normal thickness and is not built up from the halved gap: about (20 + 3)
    // / 2 = 11.5 mm, where 5 + 5 + 2 would give 12.
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).width, normalT / 2, 1e-6);
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).height, 0.4 * 210 / 2, 1e-6);
}

TEST_F(FrameLayoutTest, PageOriginFollowsTheBox)
{
    pv.f = 2;
    FrameBox &b = pv.box(FrameSlot::UpperRight);
    b.left = 300;
    b.top = 40;
    b.width = 30;
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 20;
    f.text = "一";
    f.layoutKind = static_cast<int>(LayoutKind::AlignTop);
    RecordingPage page;
    layoutFrame(page, model, pv, FrameSlot::UpperRight, 5, 7, env);
    ASSERT_EQ(page.drawn().size(), 1u);
    // Box positions are in scaled preview millimetres and are divided by f; the page offset is
    // not. Here x is 5 + 20 = 25 and y is 7 + 297 - 165 = 139.
    EXPECT_FLOAT_EQ(page.drawn()[0].x, 5 + 40 / 2.0);
    EXPECT_FLOAT_EQ(page.drawn()[0].y, 7 + 297 - (300 + 30) / 2.0);
    EXPECT_EQ(page.FontName, "@" + kFace);
}

// ---- On real rasters ----

QRectF inkRect(const QImage &img, QRgb background)
{
    // Starts empty and grows by each ink pixel, so an image without ink returns an empty
    // rectangle, which callers check before comparing edges.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The alpha byte is dropped so that the comparison depends on colour alone. The
            // threshold is relative to the background because frames have their own tints.
            const QRgb p = img.pixel(x, y) & 0xFFFFFF;
            // Clearly darker than the background: the ink, not its antialiased rim.
            if (qGray(p) < qGray(background) - 96) box |= QRect(x, y, 1, 1);
        }
    return QRectF(box);
}

TEST_F(FrameLayoutTest, PreviewFinishTurnsTheFirstLineToTheRight)
{
    const QImage src = [] {
        QImage i(4, 2, QImage::Format_RGB32);
        // Each pixel's colour encodes its own coordinates, so a wrong turn or a mirror image
        // cannot pass.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) i.setPixel(x, y, qRgb(x * 10, y * 10, 0));
        return i;
    }();
    // The size asked for equals the source's 4 by 2 pixels at scale 1, so no scaling blurs the
    // colours and pixels can be compared exactly.
    const QImage out = finishFrameImage(src, 4 / kPixelsPerMm, 2 / kPixelsPerMm, 1);
    ASSERT_EQ(out.size(), QSize(2, 4));
    // Column x, row y goes to column (h - 1 - y), row x.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(out.pixel(1 - y, x), src.pixel(x, y));
}

TEST_F(FrameLayoutTest, PreviewBoxShowsUprightColumns)
{
    TextFrame &f = frame(FrameSlot::UpperRight);
    f.sizePt = 40;
    f.text = "一";
    f.layoutKind = static_cast<int>(LayoutKind::AlignTop);
    // A scale that is not a whole number makes the pixel sizes round, hence the tolerance of one
    // pixel below.
    pv.f = 1.3f;
    layoutFramePreview(model, pv, FrameSlot::UpperRight, env);
    const FrameBox &b = pv.box(FrameSlot::UpperRight);
    EXPECT_NEAR(b.image.width(), b.width * kPixelsPerMm, 1);
    EXPECT_NEAR(b.image.height(), b.height * kPixelsPerMm, 1);
    // The bottom left corner lies far from text aligned to the top, so it must show the plain
    // frame background.
    EXPECT_EQ(b.image.pixel(0, b.image.height() - 1) & 0xFFFFFF, qRgbFromColour(kSideFrameBackground) & 0xFFFFFF);
    // 一 reads as a horizontal stroke at the top of the column.
    const QRectF ink = inkRect(b.image, qRgbFromColour(kSideFrameBackground));
    ASSERT_FALSE(ink.isEmpty());
    // A missing quarter turn would leave the stroke standing upright and fail here.
    EXPECT_GT(ink.width(), 2.5 * ink.height());
    EXPECT_LT(ink.bottom(), b.image.height() / 4.0);
}

// Sheet millimetres of a frame's ink: from the preview box and from the turned page.
TEST_F(FrameLayoutTest, PreviewAndPagePutInkAtTheSameSheetMillimetres)
{
    // Uses a model of its own, since the fixture has replaced the default faces.
    Model m = defaultModel();
    m.sheet.frame(FrameSlot::Name).text = "山田太郎";
    m.sheet.frame(FrameSlot::UpperLeft).text = "株式会社\r\n山田商店";
    m.sheet.frame(FrameSlot::Omotegaki).text = "御#祝";
    m.sheet.frame(FrameSlot::Omotegaki).tagText = "%120寿";
    Preview p;
    p.W = 297;
    p.H = 210;
    p.ratios = ratiosOfRow(m.ratios, m.sheet.paperIndex);
    fitPreview(p, 400, 300);
    layoutAllFramesPreview(m, p, env);
    // Frames are positioned after their layout has given them a size. Both the preview coordinates
    // and the page origin below are read from these positions.
    placeFrames(p, m.sheet);
    for (FrameSlot s : {FrameSlot::Name, FrameSlot::UpperLeft, FrameSlot::Omotegaki}) {
        const FrameBox &b = p.box(s);
        const QRectF boxInk = inkRect(b.image, qRgbFromColour(previewBackgroundOf(s)));
        ASSERT_FALSE(boxInk.isEmpty());
        // Takes image pixels back to sheet millimetres by undoing the pixel density and the
        // preview scale together.
        const double k = 1.0 / (kPixelsPerMm * p.f);
        const QRectF fromPreview((b.left * kPixelsPerMm + boxInk.left()) * k, (b.top * kPixelsPerMm + boxInk.top()) * k,
                                 boxInk.width() * k, boxInk.height() * k);

        PageRaster page;
        // The page is the sheet turned by a quarter, so its width is the sheet's height.
        page.resize(p.H, p.W);
        page.Clear();
        layoutFrame(page, m, p, s, 0, 0, env);
        const QRectF pageInk = inkRect(page.image(), qRgb(255, 255, 255));
        ASSERT_FALSE(pageInk.isEmpty());
        // Page (X, Y) is sheet (W - Y, X).
        const double u = 1.0 / kPixelsPerMm;
        const QRectF fromPage(p.W - pageInk.bottom() * u - u, pageInk.left() * u, pageInk.height() * u,
                              pageInk.width() * u);
        // Comparing all four edges catches a difference in size as well as a shift; half a
        // millimetre leaves room for pixel rounding at the smaller preview scale.
        EXPECT_NEAR(fromPreview.left(), fromPage.left(), 0.5) << slotIndex(s);
        EXPECT_NEAR(fromPreview.top(), fromPage.top(), 0.5) << slotIndex(s);
        EXPECT_NEAR(fromPreview.right(), fromPage.right(), 0.5) << slotIndex(s);
        EXPECT_NEAR(fromPreview.bottom(), fromPage.bottom(), 0.5) << slotIndex(s);
    }
}

} // namespace
} // namespace ozn
