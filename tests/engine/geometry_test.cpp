/*
 * Checks how a sheet in millimetres becomes a preview in screen units. The paper is fitted into an
 * area, which yields the scale f in units per millimetre; frame lengths follow from the sheet
 * height and the row's ratios, and frames, guides and a pasted image are then placed on the paper.
 * Preview carries the state between the steps: frameLength sets the overlong flags that
 * placeFrames later reads, so lengths come before places. The last group of tests runs the whole
 * chain through applyPaper. Expected values are worked out by hand from round paper and box sizes.
 */
#include "engine/geometry.h"
#include "engine/frame_layout.h"

#include <gtest/gtest.h>

using namespace ozn;

namespace {

// aw and ah are the free area in units, W and H the sheet in millimetres; f, pw and ph are the
// expected scale and paper size.
struct FitCase {
    const char *what;
    double aw, ah;
    int W, H;
    double f;
    double pw, ph;
};

class FitPreviewTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPreviewTest, PaperAndScale)
{
    const FitCase &c = GetParam();
    const PreviewFit fit = computePreviewFit(c.aw, c.ah, c.W, c.H);
    // The tolerance admits the four-digit literal 1.2997 for 386 / 297 = 1.29966. The paper sizes
    // below are compared exactly because the fit rounds them to whole units.
    EXPECT_NEAR(fit.f, c.f, 5e-5) << c.what;
    EXPECT_EQ(fit.paper.width, c.pw) << c.what;
    EXPECT_EQ(fit.paper.height, c.ph) << c.what;
    // The paper is centred without rounding, so half units are valid: 273 high in an area of 300
    // gives a top of 13.5.
    EXPECT_DOUBLE_EQ(fit.paper.left, (c.aw - c.pw) / 2) << c.what;
    EXPECT_DOUBLE_EQ(fit.paper.top, (c.ah - c.ph) / 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitPreviewTest,
    ::testing::Values(
        // c = 386, f = 386 / 297, e = 273 <= 300
        FitCase{"A4 in 400 x 300", 400, 300, 297, 210, 1.2997, 386, 273},
        // e = 683 > 200: height branch, c' = 193, f = 193 / 210, width (297 f) rounded = 273
        FitCase{"A4 in a wide flat area", 1000, 200, 297, 210, 193.0 / 210, 273, 193},
        // e compared with the whole height: 0.966 x 600 = 580 wide, 410 high fits 410
        FitCase{"A4 filling its height", 600, 410, 297, 210, 580.0 / 297, 580, 410},
        // tanzaku fits by its height first: c = 290, e = 76
        FitCase{"tanzaku", 400, 300, 55, 210, 290.0 / 210, 76, 290},
        // e = 76 > 50: width branch, c' = 48, height (210 f) rounded = 183
        FitCase{"tanzaku in a narrow area", 50, 300, 55, 210, 48.0 / 55, 48, 183}));

TEST(FitPreview, StoresOnThePreview)
{
    Preview pv;
    pv.W = 297;
    pv.H = 210;
    fitPreview(pv, 400, 300);
    // f comes from the already rounded width 386, not from 0.966 x 400 = 386.4.
    EXPECT_FLOAT_EQ(pv.f, 386.0f / 297.0f);
    EXPECT_EQ(pv.paper.width, 386);
    EXPECT_EQ(pv.paper.height, 273);
    EXPECT_EQ(pv.paper.left, 7);
    EXPECT_EQ(pv.paper.top, 13.5);
    EXPECT_EQ(pv.areaWidth, 400);
}

// The text decides which layout applies: with an empty small centre frame the name uses the whole
// lower half, with text it starts lower and has a fixed length.
Sheet sheetWith(const QString &centreSmallText)
{
    Sheet s;
    s.frame(FrameSlot::CentreSmall).text = centreSmallText;
    return s;
}

TEST(FrameLength, SideFramesAreFortyPercent)
{
    Preview pv;
    pv.H = 210;
    const Sheet s;
    // 84 is 0.4 x 210. The text length of 500 passed in has no influence on the side frames.
    for (FrameSlot slot : {FrameSlot::UpperRight, FrameSlot::UpperLeft, FrameSlot::LowerRight, FrameSlot::LowerLeft})
        EXPECT_DOUBLE_EQ(frameLength(pv, s, slot, 500), 84);
}

struct LengthCase {
    double E;
    double L;
    bool overlong;
};

TEST(FrameLength, CentreFramesGrowWithTheirTextUpToFortyPercent)
{
    // A4, default ratios: S = 210 x (0.5 - 0.1 - 0.1) = 63
    const LengthCase cases[] = {{50, 63, false}, {63, 63, false}, {70, 70, true}, {84, 84, true}, {100, 84, true}};
    // S is the standard length and 0.4 x H the cap. A length equal to S is not overlong; above S
    // the frame takes the text's length and the flag goes up, and at 100 the length stops at 84
    // with the flag still set.
    for (const LengthCase &c : cases) {
        Preview pv;
        pv.H = 210;
        const Sheet s = sheetWith("");
        // Starting from the opposite value proves that the call writes the flag in both directions
        // instead of leaving an old one standing.
        pv.omotegakiOverlong = !c.overlong;
        EXPECT_DOUBLE_EQ(frameLength(pv, s, FrameSlot::Omotegaki, c.E), c.L) << c.E;
        EXPECT_EQ(pv.omotegakiOverlong, c.overlong) << c.E;
        pv.nameOverlong = !c.overlong;
        EXPECT_DOUBLE_EQ(frameLength(pv, s, FrameSlot::Name, c.E), c.L) << c.E;
        EXPECT_EQ(pv.nameOverlong, c.overlong) << c.E;
    }
}

TEST(FrameLength, UsesTheCurrentRatios)
{
    Preview pv;
    pv.H = 200;
    pv.ratios.rTB = 0.05;
    pv.ratios.rMid = 0.15;
    const Sheet s = sheetWith("");
    // 200 x (0.5 - 0.05 - 0.15) = 60: the two ratios are read from the preview, not from the
    // defaults.
    EXPECT_NEAR(frameLength(pv, s, FrameSlot::Omotegaki, 10), 60, 1e-9);
}

TEST(FrameLength, CentreSmallDecidesTheNameLength)
{
    Preview pv;
    pv.H = 210;
    const Sheet empty = sheetWith("");
    const Sheet filled = sheetWith("壱");
    // An empty small frame still gets a length, 5 % of the height; with text it gets rSmall, 14 %.
    EXPECT_DOUBLE_EQ(frameLength(pv, empty, FrameSlot::CentreSmall, 5), 10.5);
    EXPECT_DOUBLE_EQ(frameLength(pv, filled, FrameSlot::CentreSmall, 5), 210 * 0.14);
    // With text in the small frame the name is H x rName and its flag is left alone.
    pv.nameOverlong = true;
    EXPECT_DOUBLE_EQ(frameLength(pv, filled, FrameSlot::Name, 10), 52.5);
    EXPECT_TRUE(pv.nameOverlong);
    pv.nameOverlong = false;
    EXPECT_DOUBLE_EQ(frameLength(pv, filled, FrameSlot::Name, 200), 52.5);
    EXPECT_FALSE(pv.nameOverlong);
}

TEST(Ratios, ReadAsFractionsOfTheRow)
{
    // Zeroed first, so the fractions read back can only come from defaultRatios. Both calls must
    // name the same row.
    LayoutRatios lr{};
    defaultRatios(lr, 3);
    const CurrentRatios r = ratiosOfRow(lr, 3);
    EXPECT_DOUBLE_EQ(r.rTB, 0.10);
    EXPECT_DOUBLE_EQ(r.rSmall, 0.14);
    EXPECT_DOUBLE_EQ(r.rName, 0.25);
    EXPECT_DOUBLE_EQ(r.rGap, 0.04);
    EXPECT_DOUBLE_EQ(r.rMid, 0.10);
}

// A 400 x 200 unit paper at f = 2 (a 200 x 100 mm sheet) with known box sizes.
Preview placedPreview(bool simple)
{
    Preview pv;
    pv.W = 200;
    pv.H = 100;
    pv.f = 2;
    pv.paper = {0, 0, 400, 200};
    pv.simpleWrapping = simple;
    // Width and height in units by slot index: 0 and 2 are the upper right and left frames, 1 the
    // inscription, 3 the small centre frame, 4 and 6 the lower right and left, 5 the name.
    const double sizes[kFrameCount][2] = {{20, 80}, {40, 60}, {20, 80}, {10, 10}, {20, 80}, {30, 60}, {20, 80}};
    for (int i = 0; i < kFrameCount; ++i) {
        pv.frames[i].width = sizes[i][0];
        pv.frames[i].height = sizes[i][1];
    }
    return pv;
}

struct Place {
    double x, y;
};

// Besides the places this requires placeFrames to make all seven boxes visible, including the
// small centre frame when it has no text.
void expectPlaces(const Preview &pv, const std::array<Place, kFrameCount> &want, const char *what)
{
    for (int i = 0; i < kFrameCount; ++i) {
        EXPECT_NEAR(pv.frames[i].left, want[i].x, 1e-9) << what << " slot " << i;
        EXPECT_NEAR(pv.frames[i].top, want[i].y, 1e-9) << what << " slot " << i;
        EXPECT_TRUE(pv.frames[i].visible) << what << " slot " << i;
    }
}

TEST(PlaceFrames, NormalArrangement)
{
    // Centre frames are centred on the 400 unit width: (400 - 40) / 2 = 180. Side frames stand 4 %
    // of the width, 16 units, away: 180 + 40 + 16 = 236 on the right and 180 - 16 - 20 = 144 on
    // the left.
    Preview pv = placedPreview(false);
    placeFrames(pv, sheetWith(""));
    // Name (30 wide) is the wider centre frame, so the lower side frames hang on it.
    expectPlaces(pv, {{{236, 10}, {180, 20}, {144, 10}, {195, 100}, {231, 110}, {185, 120}, {149, 110}}}, "empty small");

    Preview pv2 = placedPreview(false);
    pv2.frames[3].width = 50;
    // The end of the small frame is taken from rSmall, not from its box height of 10: 0.55 + 0.14
    // + 0.01 = 0.70 of 200 puts the name at 140.
    placeFrames(pv2, sheetWith("壱"));
    // The small frame starts at 55 %, the name 1 % below its end; the wider small frame
    // now carries the lower side frames.
    expectPlaces(pv2, {{{236, 10}, {180, 20}, {144, 10}, {175, 110}, {241, 110}, {185, 140}, {139, 110}}}, "small text");
}

TEST(PlaceFrames, OverlongCentreFramesAreCentredInTheirHalf)
{
    Preview pv = placedPreview(false);
    pv.omotegakiOverlong = true;
    pv.nameOverlong = true;
    pv.frames[1].height = 75; // (100 - 75) = 25, half truncated: 12
    pv.frames[5].height = 73; // 27 -> 13
    // The halves are 100 units high. The name's offset of 13 counts from the middle of the paper,
    // hence 113.
    placeFrames(pv, sheetWith(""));
    EXPECT_EQ(pv.frames[1].top, 12);
    EXPECT_EQ(pv.frames[5].top, 113);

    // Rounded to a whole unit before halving: 100 - 74.6 = 25.4 -> 25 -> 12.
    Preview pv2 = placedPreview(false);
    pv2.omotegakiOverlong = true;
    pv2.frames[1].height = 74.6;
    placeFrames(pv2, sheetWith(""));
    EXPECT_EQ(pv2.frames[1].top, 12);

    // A name below an overlong small frame text does not use its flag.
    Preview pv3 = placedPreview(false);
    pv3.nameOverlong = true;
    placeFrames(pv3, sheetWith("壱"));
    EXPECT_NEAR(pv3.frames[5].top, 140, 1e-9);
}

TEST(PlaceFrames, SimpleWrappingCompressesTowardsTheMiddle)
{
    Preview pv = placedPreview(true);
    // Vertical distances from the middle at 100 are halved, so 10 becomes 55 and 120 becomes 110.
    // The side gap shrinks from 16 to 8 units, while the box sizes stay.
    placeFrames(pv, sheetWith(""));
    expectPlaces(pv, {{{228, 55}, {180, 60}, {152, 55}, {195, 100}, {223, 105}, {185, 110}, {157, 105}}}, "simple");

    Preview pv2 = placedPreview(true);
    placeFrames(pv2, sheetWith("壱"));
    EXPECT_NEAR(pv2.frames[3].top, 105, 1e-9);
    // Start and length of the small frame are halved (0.525 and 0.07), but the 1 % gap is not,
    // which gives 121 rather than the 120 that halving 140 would give.
    EXPECT_NEAR(pv2.frames[5].top, 200 * (0.535 + 0.07), 1e-9);

    Preview pv3 = placedPreview(true);
    // Overlong frames are centred in a band of 50 units on their side of the middle: 50 to 100 for
    // the inscription, 100 to 150 for the name.
    pv3.omotegakiOverlong = true;
    pv3.nameOverlong = true;
    pv3.frames[1].height = 36; // 50 + (14 / 2)
    pv3.frames[5].height = 41; // 100 + trunc(9 / 2)
    placeFrames(pv3, sheetWith(""));
    EXPECT_EQ(pv3.frames[1].top, 57);
    EXPECT_EQ(pv3.frames[5].top, 104);
}

TEST(PlaceFrames, MovedFramesKeepTheirPlaceBeyondOneMillimetre)
{
    // Stored places are millimetres and are compared with the computed place divided by f. At f =
    // 2 the computed 236 units of slot 0 are 118 mm.
    Sheet s = sheetWith("");
    s.frames[0].leftMm = 100; // far from 118 mm: moves to 200 units
    s.frames[0].topMm = 50;
    s.frames[1].leftMm = 91;  // computed 90 mm, 10 mm: exactly 1 mm off stays computed
    s.frames[1].topMm = 10;
    s.frames[2].leftMm = 74;  // computed 72 mm: 2 mm off moves
    s.frames[2].topMm = 5;
    s.frames[4].leftMm = 0;   // a zero on either axis means not moved
    s.frames[4].topMm = 50;
    s.frames[6].leftMm = 30;
    s.frames[6].topMm = 0;
    Preview pv = placedPreview(false);
    placeFrames(pv, s);
    EXPECT_DOUBLE_EQ(pv.frames[0].left, 200);
    EXPECT_DOUBLE_EQ(pv.frames[0].top, 100);
    EXPECT_DOUBLE_EQ(pv.frames[1].left, 180);
    EXPECT_DOUBLE_EQ(pv.frames[1].top, 20);
    EXPECT_DOUBLE_EQ(pv.frames[2].left, 148);
    EXPECT_DOUBLE_EQ(pv.frames[2].top, 10);
    // Slots 4 and 6 each have one zero coordinate, so the other one is ignored too and both
    // computed coordinates stand.
    EXPECT_DOUBLE_EQ(pv.frames[4].left, 231);
    EXPECT_DOUBLE_EQ(pv.frames[4].top, 110);
    EXPECT_DOUBLE_EQ(pv.frames[6].left, 149);
    EXPECT_DOUBLE_EQ(pv.frames[6].top, 110);

    // A place 0.8 mm from the computed one stays computed.
    Preview pv2 = placedPreview(false);
    pv2.frames[2].width = 20.6; // x2 = 143.4 units = 71.7 mm; stored 72 is 0.3 off
    Sheet s2 = sheetWith("");
    s2.frames[2].leftMm = 72;
    s2.frames[2].topMm = 6;     // 1 mm off
    placeFrames(pv2, s2);
    EXPECT_NEAR(pv2.frames[2].left, 143.4, 1e-9);
    EXPECT_DOUBLE_EQ(pv2.frames[2].top, 10);

    // The simple wrapping mode never applies stored places.
    Preview pv3 = placedPreview(true);
    placeFrames(pv3, s);
    EXPECT_DOUBLE_EQ(pv3.frames[0].left, 228);
    EXPECT_DOUBLE_EQ(pv3.frames[0].top, 55);
}

TEST(Guides, CentreLineAndQuarterLines)
{
    Preview pv;
    // The paper's own offset of 5 must not show up in the guides: their coordinates count from the
    // paper's corner. The quarter lines lie at 273 / 4 = 68.25 and three times that, unrounded.
    pv.paper = {5, 5, 386, 273};
    layGuides(pv, true);
    EXPECT_TRUE(pv.guidesVisible);
    EXPECT_EQ(pv.guides[0].x1, 193);
    EXPECT_EQ(pv.guides[0].x2, 193);
    EXPECT_EQ(pv.guides[0].y1, 0);
    EXPECT_EQ(pv.guides[0].y2, 273);
    EXPECT_EQ(pv.guides[1].y1, 68.25);
    EXPECT_EQ(pv.guides[1].x2, 386);
    EXPECT_EQ(pv.guides[2].y1, 204.75);
    EXPECT_EQ(pv.guides[2].y2, 204.75);
    layGuides(pv, false);
    EXPECT_FALSE(pv.guidesVisible);
}

TEST(FitPastedImage, SizeFromNaturalSizeScaleAndF)
{
    Preview pv;
    pv.f = 0.5;
    pv.paper = {0, 0, 400, 200};
    Sheet s;
    s.image.picture = QImage(200, 100, QImage::Format_RGB32);
    s.image.scaleTenths = 5;
    s.image.imageLeft = 10;
    s.image.imageTop = 20;
    fitPastedImage(pv, s);
    EXPECT_TRUE(pv.pasted.visible);
    // 200 px / 3.77953 px per mm = 52.92 mm, times 0.5 for five tenths, times f = 0.5, gives
    // 13.23. The stored position, in contrast, is taken over without f.
    EXPECT_NEAR(pv.pasted.width, 13.23, 0.01);
    EXPECT_NEAR(pv.pasted.height, 6.61, 0.01);
    EXPECT_EQ(pv.pasted.left, 10);
    EXPECT_EQ(pv.pasted.top, 20);

    // A scale of zero has to hide the box that the first call made visible.
    s.image.scaleTenths = 0;
    fitPastedImage(pv, s);
    EXPECT_FALSE(pv.pasted.visible);
}

TEST(FitPastedImage, KeptOnThePaper)
{
    struct Case {
        float left, top;
        double wantLeft, wantTop;
    };
    // box 52.9 x 26.5 units (200 x 100 px at scale 10, f 1)
    const double w = 200 / 3.77953, h = 100 / 3.77953;
    // Only an image wholly outside is brought back. At -50 a strip of 2.9 units still shows, so it
    // stays; at -60 nothing does, so it goes to 0. At 401 it moves in until its right edge meets
    // the paper's, at 347.1.
    const Case cases[] = {
        {-60, 10, 0, 10},           // entirely off the left edge
        {-50, -20, -50, -20},       // partly off: left as it is
        {401, 201, 400 - w, 200 - h}, // beyond the right and bottom edges
        {400, 200, 400, 200},       // exactly at the edge stays
        {10, -27, 10, 0},           // entirely above the top
    };
    for (const Case &c : cases) {
        Preview pv;
        pv.f = 1;
        pv.paper = {0, 0, 400, 200};
        Sheet s;
        s.image.picture = QImage(200, 100, QImage::Format_RGB32);
        s.image.scaleTenths = 10;
        s.image.imageLeft = c.left;
        s.image.imageTop = c.top;
        fitPastedImage(pv, s);
        EXPECT_NEAR(pv.pasted.left, c.wantLeft, 1e-4) << c.left;
        EXPECT_NEAR(pv.pasted.top, c.wantTop, 1e-4) << c.top;
        // The corrected position is also written back to the sheet, so a fresh Sheet is needed for
        // each case.
        EXPECT_NEAR(s.image.imageLeft, c.wantLeft, 1e-4) << c.left;
    }
}

TEST(MappingBack, BoxToSheetMillimetres)
{
    Preview pv;
    pv.f = 2;
    // Position and size are both divided by f, the reverse of the scaling used when placing.
    const QRectF r = sheetRectOf(pv, 20, 40, 10, 60);
    EXPECT_EQ(r, QRectF(10, 20, 5, 30));
}

} // namespace

#include "engine/frame_layout.h"
#include "engine/pictures.h"

namespace {

class ApplyPaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m = defaultModel();
        pv.areaWidth = 400;
        pv.areaHeight = 300;
        m.sheet.frame(FrameSlot::Name).text = "山田";
    }
    Model m;
    Preview pv;
    EngineResources res; // no pictures: their boxes stay empty
    LayoutEnv env;
};

TEST_F(ApplyPaperTest, FitsLaysOutAndPlaces)
{
    // After the paper row come three switches: reset the text sizes to the paper's, keep the
    // existing boxes, and show the guides.
    applyPaper(m, pv, res, env, 2, true, false, true);
    EXPECT_EQ(pv.W, 297);
    EXPECT_EQ(pv.H, 210);
    EXPECT_EQ(pv.paper.width, 386);
    EXPECT_EQ(pv.paper.height, 273);
    // Frame boxes got sizes from the layout and places from the arrangement.
    const FrameBox &name = pv.box(FrameSlot::Name);
    EXPECT_GT(name.width, 0);
    EXPECT_NEAR(name.height, 63 * pv.f, 1e-3); // S = 210 x 0.3, the name being short
    EXPECT_NEAR(name.left, (386 - name.width) / 2, 1e-9);
    EXPECT_NEAR(name.top, 273 * 0.6, 1e-9);
    EXPECT_TRUE(pv.mizuhiki.visible);
    EXPECT_TRUE(pv.guidesVisible);
    EXPECT_EQ(pv.guides[0].x1, 193);
}

TEST_F(ApplyPaperTest, SizesFollowThePaperOnlyWhenReset)
{
    applyPaper(m, pv, res, env, 1, true); // A5, base 34
    EXPECT_EQ(m.sheet.frame(FrameSlot::Name).sizePt, 34);
    EXPECT_EQ(m.sheet.frame(FrameSlot::UpperRight).sizePt, 24);
    m.sheet.frame(FrameSlot::Name).sizePt = 40;
    // Without the reset a size set by hand survives the new layout, even for the same paper row.
    applyPaper(m, pv, res, env, 1, false);
    EXPECT_EQ(m.sheet.frame(FrameSlot::Name).sizePt, 40);
}

TEST_F(ApplyPaperTest, SamePaperKeepsMovedFramesAnotherPaperClearsThem)
{
    applyPaper(m, pv, res, env, 2, true);
    m.sheet.frames[0].leftMm = 100;
    m.sheet.frames[0].topMm = 50;
    applyPaper(m, pv, res, env, 2, false);
    // 100 mm is well over 1 mm from the computed place, so the stored place wins, scaled by f.
    EXPECT_NEAR(pv.frames[0].left, 100 * pv.f, 1e-4);
    EXPECT_NEAR(pv.frames[0].top, 50 * pv.f, 1e-4);

    applyPaper(m, pv, res, env, 1, true);
    EXPECT_EQ(m.sheet.paperIndex, 1);
    EXPECT_EQ(m.sheet.frames[0].leftMm, 0);
    EXPECT_EQ(m.sheet.frames[0].topMm, 0);
    // The cleared zeros count as not moved, so the frame returns to its computed top at 5 % of the
    // paper height.
    EXPECT_NEAR(pv.frames[0].top, 0.05 * pv.paper.height, 1e-9);
}

TEST_F(ApplyPaperTest, TallPaperEndsTheSimpleWrappingMode)
{
    pv.simpleWrapping = true;
    // A sheet wider than tall leaves the mode on; the switch to a sheet taller than wide turns it
    // off.
    applyPaper(m, pv, res, env, 2, true);
    EXPECT_TRUE(pv.simpleWrapping);
    applyPaper(m, pv, res, env, 12, true); // 短冊 55 x 210
    EXPECT_FALSE(pv.simpleWrapping);
    EXPECT_EQ(pv.W, 55);
    EXPECT_EQ(pv.H, 210);
    EXPECT_EQ(pv.paper.height, 290); // fitted by its height
}

TEST_F(ApplyPaperTest, CtrlPickKeepsTheBoxesAndNoSelectionDoesNothing)
{
    applyPaper(m, pv, res, env, 2, true);
    // 11 and 22 are marker values that a fresh arrangement would overwrite.
    pv.frames[3].left = 11;
    pv.frames[3].top = 22;
    applyPaper(m, pv, res, env, 2, false, true);
    EXPECT_EQ(pv.frames[3].left, 11);
    EXPECT_EQ(pv.frames[3].top, 22);
    const float f = pv.f;
    // The wider area makes a refit visible: it would change f from 386 / 297 = 1.30 to 290 / 210 =
    // 1.38. An index of -1 must therefore leave without fitting, and keep the stored row.
    pv.areaWidth = 800;
    applyPaper(m, pv, res, env, -1, true);
    EXPECT_EQ(pv.f, f);
    EXPECT_EQ(m.sheet.paperIndex, 2);
}

TEST_F(ApplyPaperTest, EmptyRowIsA4InLandscapePosition)
{
    applyPaper(m, pv, res, env, 20, true);
    EXPECT_EQ(pv.W, 297);
    EXPECT_EQ(pv.H, 210);
    EXPECT_EQ(m.sheet.frame(FrameSlot::Name).sizePt, 49);
}

} // namespace
