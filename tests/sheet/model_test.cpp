#include "sheet/model.h"

#include <gtest/gtest.h>

using namespace ozn;

TEST(Model, ChoiceLists)
{
    struct { int index; int percent; const char *label; } intervals[] = {
        {0, 0, "0%"}, {3, 30, "30%"}, {10, 100, "100%"}, {11, -100, "-100%"}, {20, -10, "-10%"},
    };
    for (const auto &c : intervals) {
        EXPECT_EQ(intervalPercent(c.index), c.percent);
        EXPECT_EQ(intervalLabel(c.index), QString(c.label));
    }
    EXPECT_EQ(factorLabel(0), "2.0");
    EXPECT_EQ(factorLabel(8), "1.2");
    EXPECT_EQ(factorLabel(kFactorCount - 1), "0.5");
    EXPECT_EQ(frameSizeList().size(), 16);
    EXPECT_EQ(endTextSizeList()[4], 12);
    // Defaults 5, 4, 15, 4, 5 stand for 10, 14, 25, 4 and 10 per cent.
    const int defaults[] = {5, 4, 15, 4, 5};
    const int percents[] = {10, 14, 25, 4, 10};
    const int counts[] = {14, 20, 20, 11, 14};
    for (int e = 0; e < kRatioEntries; ++e) {
        EXPECT_EQ(ratioPercent(RatioEntry(e), defaults[e]), percents[e]);
        EXPECT_EQ(ratioChoiceCount(RatioEntry(e)), counts[e]);
    }
    EXPECT_EQ(ratioLabel(RatioEntry::CentreSmallLength, 19), "29%");
}

TEST(Model, Registries)
{
    const auto papers = defaultPaperTable();
    EXPECT_EQ(papers[2].name, "A4");
    EXPECT_EQ(papers[9].name, QString::fromUtf8("熨斗袋（最小）"));
    EXPECT_EQ(papers[10].name, QString::fromUtf8("熨斗袋(小)"));
    EXPECT_EQ(papers[12].heightMm, "210");
    EXPECT_EQ(papers[13].name, "No.14");
    EXPECT_EQ(papers[23].name, "No.24");
    EXPECT_TRUE(papers[23].heightMm.isEmpty());
    const auto inscriptions = defaultOmotegakiTable();
    EXPECT_EQ(inscriptions[0].text, QString::fromUtf8("御祝"));
    EXPECT_EQ(inscriptions[18].text, inscriptions[19].text);
    EXPECT_EQ(omotegakiKindOf(inscriptions[18]), 1);
    EXPECT_EQ(omotegakiKindOf(inscriptions[19]), 2);
    EXPECT_TRUE(inscriptions[12].mizuhikiKind.isEmpty());
    EXPECT_EQ(omotegakiKindOf(inscriptions[12]), 0);
    EXPECT_EQ(omotegakiKindOf({"x", " 3 "}), 3);
    EXPECT_EQ(omotegakiKindOf({"x", "abc"}), 0);
    EXPECT_EQ(omotegakiKindOf(inscriptions[35]), 8);
    EXPECT_EQ(inkSlotLabel(InkSlot::Celebration), QString::fromUtf8("（１)慶事"));
    EXPECT_EQ(defaultInkColours()[1].colour, 0xA0A0A0u);
}

TEST(Model, MizuhikiCycleAndInk)
{
    const int next[] = {1, 2, 5, 4, 8, 6, 7, 3, 9, 0};
    for (int k = 0; k < kMizuhikiKindCount; ++k) {
        EXPECT_EQ(nextMizuhikiKind(k), next[k]) << k;
        int j = k;
        for (int step = 0; step < 10; ++step) j = nextMizuhikiKind(j);
        EXPECT_EQ(j, k);
        EXPECT_EQ(inkForKind(k), (k == 3 || k == 4 || k == 8) ? InkSlot::Mourning : InkSlot::Celebration);
        EXPECT_EQ(mizuhikiKindAtMenuPosition(mizuhikiMenuPosition(k)), k);
    }
    // The cycle follows the menu from position 1 to the last, then position 0.
    int k = mizuhikiKindAtMenuPosition(1);
    for (int pos = 2; pos <= 10; ++pos) {
        k = nextMizuhikiKind(k);
        EXPECT_EQ(mizuhikiMenuPosition(k), pos % 10);
    }
}

TEST(Model, PaperRules)
{
    const auto papers = defaultPaperTable();
    EXPECT_TRUE(isTanzaku(papers[12]));
    EXPECT_FALSE(isTanzaku(papers[9]));
    const Dimensions empty = effectiveDimensions(papers[20]);
    EXPECT_EQ(empty.heightMm, 210);
    EXPECT_EQ(empty.widthMm, 297);
    EXPECT_EQ(baseFontOf(papers[20]), 49);
    EXPECT_EQ(effectiveDimensions({"x", " 9", "12.5", "", ""}).heightMm, 210);
    EXPECT_EQ(effectiveDimensions({"x", "100", "12.5", "", ""}).widthMm, 12);

    struct { const char *height; int base; } heights[] = {
        {"210", 49}, {"105", 23}, {"148", 34}, {"297", 71}, {"317", 76}, {"120", 27},
        {"", 8}, {"20", 8}, {"500", 99}, {"9999", 99}, {"abc", 8},
    };
    for (const auto &c : heights) EXPECT_EQ(baseFontForHeight(c.height), c.base) << c.height;
    // Every default row follows the rule.
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(baseFontForHeight(papers[i].heightMm), papers[i].baseFontPt.toInt()) << i;
}

TEST(Model, FrameSizesFollowThePaper)
{
    Model m = defaultModel();
    const int a4[] = {34, 59, 34, 24, 34, 49, 34};
    for (int s = 0; s < kFrameCount; ++s) EXPECT_EQ(m.sheet.frames[s].sizePt, a4[s]) << s;
    frameSizesForPaper(m, 0, 8); // 豆判, base 23
    EXPECT_EQ(m.sheet.frame(FrameSlot::CentreSmall).sizePt, 12);
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).sizePt, 28); // 27.6
    m.paperTable[5].baseFontPt = "4";                           // below 8 counts as 49
    frameSizesForPaper(m, 5, 0);
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).sizePt, 98);
}

TEST(Model, DefaultFrameKeepsSizesAndTags)
{
    Model m = defaultModel();
    TextFrame &f = m.sheet.frame(FrameSlot::Name);
    f.text = "x";
    f.sizePt = 40;
    f.tagText = "t";
    f.reserved = 0;
    f.leftMm = 3;
    f.topMm = 4;
    m.basic.baseFace = "Other";
    m.basic.bold = true;
    m.basic.baseIntervalIndex = 11;
    m.inks[0].colour = 0x123456;
    defaultFrame(m, FrameSlot::Name);
    EXPECT_TRUE(f.text.isEmpty());
    EXPECT_EQ(f.sizePt, 40);
    EXPECT_EQ(f.tagText, "t");
    EXPECT_EQ(f.faceName, "Other");
    EXPECT_TRUE(f.bold);
    EXPECT_EQ(intervalPercent(f.intervalIndex), -100);
    EXPECT_EQ(f.colour, 0x123456u);
    EXPECT_FALSE(f.isMoved());
    const int kinds[] = {0, 3, 2, 3, 0, 3, 2};
    for (int s = 0; s < kFrameCount; ++s) EXPECT_EQ(m.sheet.frames[s].layoutKind, kinds[s]);
}

TEST(Model, MovedNeedsBothCoordinates)
{
    TextFrame f;
    f.leftMm = 0;
    f.topMm = 50;
    EXPECT_FALSE(f.isMoved());
    f.leftMm = 1;
    EXPECT_TRUE(f.isMoved());
    Sheet s;
    s.frames[2] = f;
    clearFramePositions(s);
    EXPECT_FALSE(s.frames[2].isMoved());
}

TEST(Model, DefaultFaceIsTheBrushFace)
{
    // With the project's fonts installed the first vertical 行書 face is the brush face.
    EXPECT_EQ(defaultBaseFace(), QString::fromUtf8("衡山毛筆フォント行書"));
    EXPECT_EQ(defaultModel().sheet.frame(FrameSlot::Omotegaki).text, QString::fromUtf8("御祝"));
}
