/*
 * Checks how an inscription decides the mizuhiki kind and the ink of the sheet, by calling
 * pickInscription, cycleInk and oneTouchAdjust straight on a Model without a window. The tests
 * change a default model, run a rule and read the sheet back. Googletest builds a new fixture for
 * each test, so nothing carries over between them, but the loops inside a test share one model and
 * have to reset what the next case depends on.
 */
#include "editor/inscription_rules.h"

#include <gtest/gtest.h>

namespace ozn {
namespace {

constexpr Colour kBlack = 0, kGrey = 0xA0A0A0, kRed = 255;

class InscriptionRules : public ::testing::Test {
protected:
    Model m = defaultModel();
    void setAllColours(Colour c) { for (TextFrame &f : m.sheet.frames) f.colour = c; }
    void expectAllColours(Colour c)
    {
        for (int s = 0; s < kFrameCount; ++s) EXPECT_EQ(m.sheet.frames[s].colour, c) << "slot " << s;
    }
    QString &text(FrameSlot s) { return m.sheet.frame(s).text; }
};

TEST_F(InscriptionRules, PickSetsKindTextIndexAndInkByKind)
{
    struct Case { int row; MizuhikiKind kind; Colour ink; QString text; };
    // Kinds 3, 4 and 8 go with grey, 0, 5 and 7 with black. Rows 23 and 35 have no text, and
    // picking them must also clear the text left by the case before.
    const Case cases[] = {
        {28, 4, kGrey, QStringLiteral("粗供養")},
        {23, 7, kBlack, QString()},
        {29, 3, kGrey, QStringLiteral("御霊前")},
        {15, 5, kBlack, QStringLiteral("御結婚御祝")},
        {12, 0, kBlack, QStringLiteral("特賞")},
        {35, 8, kGrey, QString()},
    };
    for (const Case &c : cases) {
        // Red and kind 9 occur in no expected result, so a pick that wrote nothing would fail.
        setAllColours(kRed);
        m.sheet.mizuhikiKind = 9;
        ASSERT_TRUE(pickInscription(m, c.row));
        EXPECT_EQ(m.sheet.omotegakiIndex, c.row);
        EXPECT_EQ(m.sheet.mizuhikiKind, c.kind) << c.row;
        EXPECT_EQ(text(FrameSlot::Omotegaki), c.text);
        expectAllColours(c.ink);
    }
}

TEST_F(InscriptionRules, PickWithoutRowChangesNothing)
{
    text(FrameSlot::Omotegaki) = QStringLiteral("自由");
    m.sheet.mizuhikiKind = 6;
    // The nearest indices outside the table, whose rows run from 0 to 35.
    for (int row : {-1, 36}) {
        EXPECT_FALSE(pickInscription(m, row));
        EXPECT_EQ(text(FrameSlot::Omotegaki), QStringLiteral("自由"));
        EXPECT_EQ(m.sheet.mizuhikiKind, 6);
        EXPECT_EQ(m.sheet.omotegakiIndex, 0);
    }
}

TEST_F(InscriptionRules, CycleInkStepsThroughTheSlots)
{
    struct Case { Colour from; Colour to; };
    const Case cases[] = {{kBlack, kGrey}, {kGrey, kRed}, {kRed, kBlack}, {0x123456, kBlack}};
    for (const Case &c : cases) {
        setAllColours(c.from);
        cycleInk(m);
        expectAllColours(c.to);
    }
}

TEST_F(InscriptionRules, CycleInkLooksOnlyAtTheInscriptionFrame)
{
    setAllColours(kRed);
    // Were another frame's red looked at, the step would lead to black instead of grey.
    m.sheet.frame(FrameSlot::Omotegaki).colour = kBlack;
    cycleInk(m);
    expectAllColours(kGrey);
}

TEST_F(InscriptionRules, CycleInkLaterEqualSlotDecides)
{
    m.inks[1].colour = kBlack; // Celebration and Mourning both black
    setAllColours(kBlack);
    // Matching slot 0 would step to slot 1 and stay black; matching slot 1 steps to slot 2, red.
    cycleInk(m);
    expectAllColours(kRed); // next after Mourning
}

TEST_F(InscriptionRules, OneTouchKeywordsAndRegistry)
{
    struct Case { QString upperRight; QString inscription; int picked; MizuhikiKind startKind;
                  MizuhikiKind kind; Colour ink; };
    const Case cases[] = {
        {QString(), QStringLiteral("御霊前様"), 0, 0, 3, kGrey},   // no row, 霊
        {QString(), QStringLiteral("御霊前"), 0, 0, 3, kGrey},     // row 29
        {QString(), QStringLiteral("快気御祝"), 0, 0, 2, kBlack},  // sickness outranks 祝
        {QStringLiteral("寿"), QStringLiteral("贈呈"), 0, 4, 5, kBlack},
        {QStringLiteral("御見舞"), QStringLiteral("御仏前へ"), 0, 0, 3, kGrey}, // mourning first
        {QString(), QStringLiteral("御　結　婚"), 0, 3, 5, kBlack}, // spaces removed
        {QString(), QStringLiteral("贈呈"), 0, 4, 4, kGrey},       // nothing decides: kind stays
        {QString(), QStringLiteral("贈呈"), 0, 6, 6, kBlack},
        {QString(), QStringLiteral("快気祝"), 18, 0, 1, kBlack},   // the picked row first
        {QString(), QStringLiteral("快気祝"), 0, 0, 2, kBlack},    // last matching row wins
        {QString(), QStringLiteral("御 礼"), 4, 7, 0, kBlack},     // row 4 after spaces go
        {QString(), QString(), 17, 7, 7, kBlack},                  // empty rows never match
    };
    for (const Case &c : cases) {
        // A fresh model per case, because the adjustment writes the kind; the ink starts as red,
        // which no case expects.
        m = defaultModel();
        text(FrameSlot::UpperRight) = c.upperRight;
        text(FrameSlot::Omotegaki) = c.inscription;
        m.sheet.omotegakiIndex = c.picked;
        m.sheet.mizuhikiKind = c.startKind;
        setAllColours(kRed);
        oneTouchAdjust(m);
        EXPECT_EQ(m.sheet.mizuhikiKind, c.kind) << c.inscription.toStdString();
        expectAllColours(c.ink);
    }
}

TEST_F(InscriptionRules, OneTouchRegisteredTextWithSpaceNeverMatches)
{
    // Spaces are taken out of the frame text before the comparison, so 御 中元 becomes 御中元 and cannot
    // equal row 5; a match there would give kind 9.
    m.omotegakiTable[5] = {QStringLiteral("御 中元"), QStringLiteral("9")};
    m.omotegakiTable[6] = {QStringLiteral("御中元"), QStringLiteral("6")};
    m.omotegakiTable[1].text = QStringLiteral("別物");
    text(FrameSlot::Omotegaki) = QStringLiteral("御 中元");
    m.sheet.omotegakiIndex = 5;
    oneTouchAdjust(m);
    EXPECT_EQ(m.sheet.mizuhikiKind, 6); // the spaceless row 6, not the picked row 5

    m.omotegakiTable[6].text = QStringLiteral("別物");
    // The text compared is 御見舞祝, so row 7 and its kind 9 drop out; the sickness words then win
    // over 祝 and replace the 6 left from above.
    m.omotegakiTable[7] = {QStringLiteral("御見舞 祝"), QStringLiteral("9")};
    text(FrameSlot::Omotegaki) = QStringLiteral("御見舞 祝");
    m.sheet.omotegakiIndex = 7;
    oneTouchAdjust(m);
    EXPECT_EQ(m.sheet.mizuhikiKind, 2); // keywords decide
}

TEST_F(InscriptionRules, OneTouchClearsEveryPosition)
{
    for (TextFrame &f : m.sheet.frames) { f.leftMm = 12; f.topMm = 30; }
    // No keyword or row decides the kind for this text, yet the positions are still reset.
    text(FrameSlot::Omotegaki) = QStringLiteral("贈呈");
    oneTouchAdjust(m);
    for (const TextFrame &f : m.sheet.frames) {
        EXPECT_EQ(f.leftMm, 0);
        EXPECT_EQ(f.topMm, 0);
    }
}

} // namespace
} // namespace ozn
