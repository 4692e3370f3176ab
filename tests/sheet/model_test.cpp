/*
 * Pins the built-in tables, choice lists and small rules of the sheet model, so that a changed
 * default or a shifted index fails here. Settings hold indexes into choice lists, and the label
 * and percent functions turn an index into what is shown or calculated; reordering a list
 * therefore changes the meaning of an index already held. Paper rows supply a base font, from
 * which the frame sizes follow, and inscription rows supply a mizuhiki kind, which in turn selects
 * an ink. The early tests probe edges and rules on models of their own, and the last one compares
 * the tables entry by entry.
 */
#include "sheet/model.h"

#include <gtest/gtest.h>

using namespace ozn;

TEST(Model, ChoiceLists)
{
    // The list climbs from 0 to 100 per cent and then jumps to -100 and climbs to -10. Index 10 is
    // therefore 100, index 11 is -100, and index 20 is (20 - 21) * 10 = -10.
    struct { int index; int percent; const char *label; } intervals[] = {
        {0, 0, "0%"}, {3, 30, "30%"}, {10, 100, "100%"}, {11, -100, "-100%"}, {20, -10, "-10%"},
    };
    for (const auto &c : intervals) {
        EXPECT_EQ(intervalPercent(c.index), c.percent);
        EXPECT_EQ(intervalLabel(c.index), QString(c.label));
    }
    // Factors fall by 0.1 from 2.0, so index 8 is 2.0 - 0.8 = 1.2.
    EXPECT_EQ(factorLabel(0), "2.0");
    EXPECT_EQ(factorLabel(8), "1.2");
    EXPECT_EQ(factorLabel(kFactorCount - 1), "0.5");
    EXPECT_EQ(frameSizeList().size(), 16);
    EXPECT_EQ(endTextSizeList()[4], 12);
    // Defaults 5, 4, 15, 4, 5 stand for 10, 14, 25, 4 and 10 per cent.
    const int defaults[] = {5, 4, 15, 4, 5};
    // A ratio is the entry's lowest percentage plus the index. The third entry starts at 10, so
    // its default 15 gives 25; the fourth starts at 0, so its default 4 gives 4.
    const int percents[] = {10, 14, 25, 4, 10};
    const int counts[] = {14, 20, 20, 11, 14};
    for (int e = 0; e < kRatioEntries; ++e) {
        EXPECT_EQ(ratioPercent(RatioEntry(e), defaults[e]), percents[e]);
        EXPECT_EQ(ratioChoiceCount(RatioEntry(e)), counts[e]);
    }
    // 19 is the last of this entry's 20 choices: 10 + 19 = 29.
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
    // Rows from No.14 on have a name but no size. Code that reads them must cope with empty text.
    EXPECT_TRUE(papers[23].heightMm.isEmpty());
    const auto inscriptions = defaultOmotegakiTable();
    EXPECT_EQ(inscriptions[0].text, QString::fromUtf8("御祝"));
    // Two rows share one text and differ only in their mizuhiki kind, so a row has to be
    // identified by its index, not by its inscription.
    EXPECT_EQ(inscriptions[18].text, inscriptions[19].text);
    EXPECT_EQ(omotegakiKindOf(inscriptions[18]), 1);
    EXPECT_EQ(omotegakiKindOf(inscriptions[19]), 2);
    // The kind is stored as text. Empty or non-numeric text counts as kind 0, and spaces around a
    // number are ignored.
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
    // Read as a chain this is 0, 1, 2, 5, 6, 7, 3, 4, 8, 9 and back to 0: the order of the menu,
    // not of the kind numbers.
    const int next[] = {1, 2, 5, 4, 8, 6, 7, 3, 9, 0};
    for (int k = 0; k < kMizuhikiKindCount; ++k) {
        EXPECT_EQ(nextMizuhikiKind(k), next[k]) << k;
        int j = k;
        // Ten steps must lead back to the start, as there are ten kinds. A shorter loop of two or
        // five would pass this too; the walk along the menu below rules that out.
        for (int step = 0; step < 10; ++step) j = nextMizuhikiKind(j);
        EXPECT_EQ(j, k);
        EXPECT_EQ(inkForKind(k), (k == 3 || k == 4 || k == 8) ? InkSlot::Mourning : InkSlot::Celebration);
        // The two menu functions must undo each other, or a click in the menu would select a
        // different kind from the one shown there.
        EXPECT_EQ(mizuhikiKindAtMenuPosition(mizuhikiMenuPosition(k)), k);
    }
    // The cycle follows the menu from position 1 to the last, then position 0.
    int k = mizuhikiKindAtMenuPosition(1);
    // Position 10 does not exist: the modulo turns the last step into position 0, which belongs to
    // kind 9.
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
    // A row without sizes is drawn as A4 lying with 210 as its height and 297 as its width, and an
    // empty base font counts as A4's 49.
    const Dimensions empty = effectiveDimensions(papers[20]);
    EXPECT_EQ(empty.heightMm, 210);
    EXPECT_EQ(empty.widthMm, 297);
    EXPECT_EQ(baseFontOf(papers[20]), 49);
    EXPECT_EQ(effectiveDimensions({"x", " 9", "12.5", "", ""}).heightMm, 210);
    EXPECT_EQ(effectiveDimensions({"x", "100", "12.5", "", ""}).widthMm, 12);
    // Sizes the geometry cannot use draw as A4, also those that would wrap into a small size.
    struct { const char *height, *width; int h, w; } sizes[] = {
        {"9999", "10", 9999, 10},       {"10000", "10000", 210, 297},
        {"4294967396", "4294967306", 210, 297}, {"99999999999", "-4294967196", 210, 297},
        {"1" "0000000000000000000000", "9.4", 210, 297},
    };
    for (const auto &c : sizes) {
        const Dimensions d = effectiveDimensions({"x", c.height, c.width, "", ""});
        EXPECT_EQ(d.heightMm, c.h) << c.height;
        EXPECT_EQ(d.widthMm, c.w) << c.width;
    }

    // The result is held between 8 and 99: a height of 20 gives 8 and one of 500 gives 99. Empty
    // or non-numeric heights give 8 here, unlike an empty base font in a paper row, which counts
    // as 49.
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
    // All follow from A4's base font of 49. The name frame takes it unchanged, and the inscription
    // takes it times the default factor 1.2, which is 58.8 and rounds to 59.
    const int a4[] = {34, 59, 34, 24, 34, 49, 34};
    for (int s = 0; s < kFrameCount; ++s) EXPECT_EQ(m.sheet.frames[s].sizePt, a4[s]) << s;
    // The arguments after the model are the paper row and the factor index, here 8 for 1.2.
    frameSizesForPaper(m, 0, 8); // 豆判, base 23
    // Half of 23 is 11.5 and gives 12, while half of A4's 49 is 24.5 and gives 24 above. This fits
    // rounding halves to the even neighbour; rounding them all up or all down would break one of
    // the two.
    EXPECT_EQ(m.sheet.frame(FrameSlot::CentreSmall).sizePt, 12);
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).sizePt, 28); // 27.6
    m.paperTable[5].baseFontPt = "4";                           // below 8 counts as 49
    frameSizesForPaper(m, 5, 0);
    // Factor index 0 is 2.0, so 2.0 * 49 = 98. Had the 4 been used, the size would be 8.
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).sizePt, 98);
}

TEST(Model, DefaultFrameKeepsSizesAndTags)
{
    Model m = defaultModel();
    // A reference into the model, so the checks below see what defaultFrame writes.
    TextFrame &f = m.sheet.frame(FrameSlot::Name);
    f.text = "x";
    f.sizePt = 40;
    f.tagText = "t";
    f.reserved = 0;
    f.leftMm = 3;
    f.topMm = 4;
    // These settings are changed before the reset to show that it reads the model's current face,
    // weight, interval and ink, not the built-in defaults.
    m.basic.baseFace = "Other";
    m.basic.bold = true;
    m.basic.baseIntervalIndex = 11;
    m.inks[0].colour = 0x123456;
    defaultFrame(m, FrameSlot::Name);
    EXPECT_TRUE(f.text.isEmpty());
    // Size and tag text survive the reset. The text, position and style do not.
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
    // A zero coordinate counts as not placed, so a frame at left 0 and top 50 still follows the
    // automatic layout until left becomes 1 as well.
    f.leftMm = 0;
    f.topMm = 50;
    EXPECT_FALSE(f.isMoved());
    f.leftMm = 1;
    EXPECT_TRUE(f.isMoved());
    Sheet s;
    // The sheet gets a copy, so the clearing is checked on the sheet's own frame, not on f.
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

// The built-in registries, captions and choice lists, written out once in full.
TEST(Model, DefaultTablesAsWritten)
{
    const auto u8 = [](const char *s) { return QString::fromUtf8(s); };

    // Columns are name, height, width and base font, in row order. Saved indexes such as the
    // sheet's paperIndex point into this order, so a new row in the middle would shift what they
    // mean.
    const char *const papers[kPaperRows][4] = {
        {"豆判", "105", "150", "23"},
        {"A5", "148", "210", "34"},
        {"A4", "210", "297", "49"},
        {"A3", "297", "420", "71"},
        {"B5", "182", "257", "42"},
        {"B4", "257", "364", "61"},
        {"半紙判", "227", "317", "53"},
        {"美濃判", "273", "390", "65"},
        {"中杉判", "317", "454", "76"},
        {"熨斗袋（最小）", "120", "70", "27"},
        {"熨斗袋(小)", "175", "90", "40"},
        {"熨斗袋(中)", "180", "100", "42"},
        {"短冊", "210", "55", "49"},
        {"No.14", "", "", ""},
        {"No.15", "", "", ""},
        {"No.16", "", "", ""},
        {"No.17", "", "", ""},
        {"No.18", "", "", ""},
        {"No.19", "", "", ""},
        {"No.20", "", "", ""},
        {"No.21", "", "", ""},
        {"No.22", "", "", ""},
        {"No.23", "", "", ""},
        {"No.24", "", "", ""},
    };
    const auto paperTable = defaultPaperTable();
    for (int i = 0; i < kPaperRows; ++i) {
        EXPECT_EQ(paperTable[i].name, u8(papers[i][0])) << "paper " << i;
        EXPECT_EQ(paperTable[i].heightMm, papers[i][1]) << "paper " << i;
        EXPECT_EQ(paperTable[i].widthMm, papers[i][2]) << "paper " << i;
        EXPECT_EQ(paperTable[i].baseFontPt, papers[i][3]) << "paper " << i;
        EXPECT_EQ(paperTable[i].printerProfile, "") << "paper " << i;
    }

    // Each pair is the inscription and its mizuhiki kind as text. An empty kind and "0" both
    // resolve to kind 0 but are stored differently, and this table keeps them apart.
    const char *const inscriptions[kOmotegakiRows][2] = {
        {"御祝", "0"},     {"御中元", "0"},   {"御歳暮", "0"},     {"御年賀", "0"},     {"御礼", "0"},
        {"暑中見舞", "0"}, {"残暑見舞", "0"}, {"寒中見舞", "0"},   {"御餞別", "0"},     {"寸志", "0"},
        {"記念品", "0"},   {"御膳料", "0"},   {"特賞", ""},        {"粗品", ""},        {"寿", "5"},
        {"御結婚御祝", "5"}, {"御出産御祝", "0"}, {"", "0"},       {"快気祝", "1"},     {"快気祝", "2"},
        {"内祝", "2"},     {"快気内祝", "2"}, {"御見舞", "2"},     {"", "7"},           {"", "5"},
        {"", "6"},         {"", "9"},         {"御供", "3"},       {"粗供養", "4"},     {"御霊前", "3"},
        {"御佛前", "3"},   {"御香典", "3"},   {"志", "3"},         {"満中陰志", "4"},   {"", "3"},
        {"", "8"},
    };
    const auto omotegakiTable = defaultOmotegakiTable();
    for (int i = 0; i < kOmotegakiRows; ++i) {
        EXPECT_EQ(omotegakiTable[i].text, u8(inscriptions[i][0])) << "inscription " << i;
        EXPECT_EQ(omotegakiTable[i].mizuhikiKind, inscriptions[i][1]) << "inscription " << i;
    }

    // Indexed by kind, not by menu position. Kind 9 comes last here but stands first in the menu,
    // at position 0.
    const struct { const char *caption; int menuPosition; } kinds[kMizuhikiKindCount] = {
        {"紅白　７本　蝶結び　熨斗つき", 1},
        {"紅白　５本　結び切り　熨斗つき", 2},
        {"紅白　５本　結び切り　熨斗なし", 3},
        {"黒白　５本", 7},
        {"黄白　５本", 8},
        {"紅白　10本　結び切り　熨斗つき", 4},
        {"紅金　10本　結び切り　熨斗つき", 5},
        {"赤　　１本　熨斗つき", 6},
        {"黒白　５本　蓮", 9},
        {"紅金　７本　蝶結び　熨斗つき", 0},
    };
    for (int k = 0; k < kMizuhikiKindCount; ++k) {
        EXPECT_EQ(mizuhikiCaption(k), u8(kinds[k].caption)) << "kind " << k;
        EXPECT_EQ(mizuhikiMenuPosition(k), kinds[k].menuPosition) << "kind " << k;
    }

    // Colours are written in decimal here: 10526880 is the 0xA0A0A0 checked in the registries
    // test.
    const struct { InkSlot slot; const char *label; Colour colour; } inks[] = {
        {InkSlot::Celebration, "（１)慶事", 0},
        {InkSlot::Mourning, "（２）仏事", 10526880},
        {InkSlot::Free, "（３）自由", 255},
    };
    for (const auto &ink : inks) {
        EXPECT_EQ(inkSlotLabel(ink.slot), u8(ink.label));
        EXPECT_EQ(defaultInkColours()[static_cast<int>(ink.slot)].colour, ink.colour) << ink.label;
        EXPECT_EQ(defaultInkColours()[static_cast<int>(ink.slot)].printCorrection, "") << ink.label;
    }

    const char *const slotLabels[kFrameCount] = {"上段右側", "表書き", "上段左側", "中央小枠", "下段右側", "お名前", "下段左側"};
    for (int s = 0; s < kFrameCount; ++s) EXPECT_EQ(frameSlotLabel(FrameSlot(s)), u8(slotLabels[s])) << "slot " << s;

    // Each layout ratio: its name, every choice it offers, and its default index.
    const struct { RatioEntry entry; const char *name; QStringList choices; int defaultIndex; } ratios[] = {
        {RatioEntry::CentreMarginTopBottom, "中央枠 上下余白",
         {"5%", "6%", "7%", "8%", "9%", "10%", "11%", "12%", "13%", "14%", "15%", "16%", "17%", "18%"}, 5},
        {RatioEntry::CentreSmallLength, "中央(小)文字枠",
         {"10%", "11%", "12%", "13%", "14%", "15%", "16%", "17%", "18%", "19%",
          "20%", "21%", "22%", "23%", "24%", "25%", "26%", "27%", "28%", "29%"}, 4},
        {RatioEntry::NameLength, "お名前文字枠",
         {"10%", "11%", "12%", "13%", "14%", "15%", "16%", "17%", "18%", "19%",
          "20%", "21%", "22%", "23%", "24%", "25%", "26%", "27%", "28%", "29%"}, 15},
        {RatioEntry::FrameGap, "枠間", {"0%", "1%", "2%", "3%", "4%", "5%", "6%", "7%", "8%", "9%", "10%"}, 4},
        {RatioEntry::CentreMarginMiddle, "中央枠 中央余白",
         {"5%", "6%", "7%", "8%", "9%", "10%", "11%", "12%", "13%", "14%", "15%", "16%", "17%", "18%"}, 5},
    };
    const Model m = defaultModel();
    for (const auto &r : ratios) {
        const int e = static_cast<int>(r.entry);
        EXPECT_EQ(ratioName(r.entry), u8(r.name));
        QStringList offered;
        for (int i = 0; i < ratioChoiceCount(r.entry); ++i) {
            offered << ratioLabel(r.entry, i);
            // Cuts the per cent sign off the label, so the number used for the layout is checked
            // against the very text that is offered.
            EXPECT_EQ(ratioPercent(r.entry, i), r.choices[i].chopped(1).toInt()) << r.name << " " << i;
        }
        EXPECT_EQ(offered, r.choices) << r.name;
        // Every paper row has its own set of ratios, and all rows start from the same defaults.
        for (int row = 0; row < kPaperRows; ++row) EXPECT_EQ(m.ratios[row][e], r.defaultIndex) << r.name << " " << row;
    }

    QStringList intervals;
    for (int i = 0; i < kIntervalCount; ++i) intervals << intervalLabel(i);
    EXPECT_EQ(intervals, QStringList({"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%",
                                      "-100%", "-90%", "-80%", "-70%", "-60%", "-50%", "-40%", "-30%", "-20%",
                                      "-10%"}));
    QStringList factors;
    for (int i = 0; i < kFactorCount; ++i) factors << factorLabel(i);
    EXPECT_EQ(factors, QStringList({"2.0", "1.9", "1.8", "1.7", "1.6", "1.5", "1.4", "1.3", "1.2", "1.1", "1.0",
                                    "0.9", "0.8", "0.7", "0.6", "0.5"}));
    EXPECT_EQ(frameSizeList(), QList<int>({8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
    // The frame sizes without the two largest, 48 and 72.
    EXPECT_EQ(endTextSizeList(), QList<int>({8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36}));

    // The defaults of the other settings and of a new sheet.
    EXPECT_EQ(m.basic.baseIntervalIndex, 3);
    EXPECT_EQ(m.basic.omotegakiSizeFactorIndex, 8);
    EXPECT_FALSE(m.basic.bold);
    EXPECT_FALSE(m.basic.autoSizeOff);
    EXPECT_FALSE(m.basic.autoFullWidthOff);
    EXPECT_TRUE(m.basic.listWindowPickers);
    EXPECT_FALSE(m.basic.sizeScrollBar);
    for (const EndText &e : m.endTexts) {
        EXPECT_FALSE(e.enabled);
        EXPECT_EQ(e.faceName, m.basic.baseFace);
        // The size is held as text, and 12 is entry 4 of the end text sizes.
        EXPECT_EQ(e.sizePt, "12");
        EXPECT_EQ(e.text, "");
        EXPECT_EQ(e.colour, 0u);
        EXPECT_TRUE(e.vertical);
    }
    // Row 2 is A4, which is why the default frame sizes above are those for base font 49.
    EXPECT_EQ(m.sheet.paperIndex, 2);
    EXPECT_EQ(m.sheet.omotegakiIndex, 0);
    EXPECT_EQ(m.sheet.mizuhikiKind, 0);
    EXPECT_EQ(m.sheet.image.scaleTenths, 0);
}
