// The settings file against a literal file written by hand, line by line, with a different
// value on every line that can hold one: a writer and a reader that both moved or swapped
// the same lines would still agree with each other, but not with this file.
#include "sheet/settings_file.h"

#include "common/textfile.h"
#include "platform/printers.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <type_traits>
#include <variant>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Points into the source tree through a path set by the build, so the tests read the checked-in
// file itself. Nothing here may write to it; reads that go through readSettings use a copy or
// rewritten lines in a temporary folder.
const QString kFixture = QStringLiteral(OZN_SOURCE_DIR "/tests/fixtures/sheet/ozn.ini");

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A missing fixture would give empty bytes, which is why the byte comparison first asserts the
    // number of line ends.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The model the fixture holds, value by value. Kinds are held as typed: a letter after the
// digit keeps every kind line distinct while it still reads as that digit.
Model fixtureModel()
{
    // This function and the fixture file describe the same state separately, so a change to one
    // has to be made by hand in the other. Deriving either from the other would undo the purpose
    // of the test.
    Model m = defaultModel();
    // There are 36 rows but only ten digits, so the letter moves on every ten rows: row 9 is "9A"
    // and row 10 is "0B".
    static const char *const inscriptions[kOmotegakiRows][2] = {
        {"御入学御祝", "0A"}, {"御卒業御祝", "1A"}, {"御就職御祝", "2A"}, {"御昇進御祝", "3A"},
        {"御栄転御祝", "4A"}, {"御退職御祝", "5A"}, {"御新築御祝", "6A"}, {"御開店御祝", "7A"},
        {"御開業御祝", "8A"}, {"御誕生日御祝", "9A"}, {"御長寿御祝", "0B"}, {"還暦御祝", "1B"},
        {"古希御祝", "2B"},   {"喜寿御祝", "3B"},   {"傘寿御祝", "4B"},   {"米寿御祝", "5B"},
        {"卒寿御祝", "6B"},   {"白寿御祝", "7B"},   {"御車料", "8B"},     {"御布施", "9B"},
        {"御経料", "0C"},     {"御花料", "1C"},     {"御玉串料", "2C"},   {"御榊料", "3C"},
        {"御神前", "4C"},     {"御酒肴料", "5C"},   {"御年始", "6C"},     {"御祝儀", "7C"},
        {"御挨拶", "8C"},     {"御見舞御礼", "9C"}, {"陣中御見舞", "0D"}, {"楽屋御見舞", "1D"},
        {"上棟記念", "2D"},   {"竣工記念", "3D"},   {"創立記念", "4D"},   {"感謝状", "5D"},
    };
    for (int i = 0; i < kOmotegakiRows; ++i) m.omotegakiTable[i] = {u8(inscriptions[i][0]), inscriptions[i][1]};

    // The number columns count up with the row in ranges that do not overlap: heights 110 to 133,
    // widths 250 to 273, base sizes 50 to 73. A value therefore gives away its column and row; 69
    // can only be the base size of row 19. The profiles differ in their time and in the row number
    // before the bracket.
    static const char *const papers[kPaperRows][5] = {
        {"はがき", "110", "250", "50", "2026/11/01 10:00:05          00)000000500000001000    0    >見本プリンタ"},
        {"封筒長3", "111", "251", "51", "2026/11/02 10:01:10          01)00010120000000000-1   0    >見本プリンタ"},
        {"封筒角2", "112", "252", "52", "2026/11/03 10:02:15          02)000000501000001020    0    >PDF"},
        {"色紙", "113", "253", "53", "2026/11/04 10:03:20          03)000000500010001001.5  0    >見本プリンタ"},
        {"短冊大", "114", "254", "54", "2026/11/05 10:04:25          04)000100500000100000    0    >PDF"},
        {"熨斗袋大", "115", "255", "55", "2026/11/06 10:05:30          05)000000500000001030    0    >見本プリンタ"},
        {"A6", "116", "256", "56", "2026/11/07 10:06:35          06)00000050000000100-2   0    >PDF"},
        {"B6", "117", "257", "57", "2026/11/08 10:07:40          07)000100301000001000    0    >見本プリンタ"},
        {"B3", "118", "258", "58", "2026/11/09 10:08:45          08)000000500000000030    0    >PDF"},
        {"四つ切", "119", "259", "59", "2026/11/10 10:09:50          09)000000500010001010.5  0    >見本プリンタ"},
        {"八つ切", "120", "260", "60", "2026/11/11 10:10:55          10)000000500000001000    0    >Office-A3"},
        {"半紙", "121", "261", "61", "2026/11/12 10:11:00          11)00000050000000104-1   0    >見本プリンタ"},
        {"奉書", "122", "262", "62", "2026/11/13 10:12:05          12)000101000000001000    0    >Office-A3"},
        {"杉原", "123", "263", "63", "2026/11/14 10:13:10          13)000000500000001002    0    >見本プリンタ"},
        {"大判", "124", "264", "64", "2026/11/15 10:14:15          14)000000501010001000    0    >PDF"},
        {"小判", "125", "265", "65", "2026/11/16 10:15:20          15)000000500000001050    0    >見本プリンタ"},
        {"角判", "126", "266", "66", "2026/11/17 10:16:25          16)00000050000000100-0.5 0    >Office-A3"},
        {"細判", "127", "267", "67", "2026/11/18 10:17:30          17)000100400000001000    0    >見本プリンタ"},
        {"長判", "128", "268", "68", "2026/11/19 10:18:35          18)000000500000000003    0    >PDF"},
        {"寸判", "129", "269", "69", "2026/11/20 10:19:40          19)000000500000001060    0    >見本プリンタ"},
        {"ワイド", "130", "270", "70", "2026/11/21 10:20:45          20)000000501000001000    -1   >Office-A3"},
        {"ミニ", "131", "271", "71", "2026/11/22 10:21:50          21)000000500010001001    0    >見本プリンタ"},
        {"特大", "132", "272", "72", "2026/11/23 10:22:55          22)000100600000001070    0    >PDF"},
        {"見本", "133", "273", "73", "2026/11/24 10:23:00          23)000000500000001000    2    >見本プリンタ"},
    };
    for (int i = 0; i < kPaperRows; ++i) {
        m.paperTable[i] = {u8(papers[i][0]), papers[i][1], papers[i][2], papers[i][3], u8(papers[i][4])};
        // Reading fills both places from the one profile line, so the expected model has to hold
        // the text twice.
        m.startupProfiles[i] = m.paperTable[i].printerProfile;
    }

    // Row 23 has kind 3 in the table above, while the saved kind is 8. The two must differ for the
    // test to show which one is applied last.
    m.sheet.omotegakiIndex = 23;
    m.sheet.paperIndex = 19;
    m.sheet.mizuhikiKind = 8;

    PrintOptions &p = m.print;
    p.printerName = u8("見本プリンタ");
    p.horizontalMm = "-1.5";
    p.verticalMm = "2.25";
    p.printMizuhiki = true;
    p.multiTag = false;
    p.tagCount = "11";
    p.orientationChanged = false;
    p.centreFeed = true;
    p.mizuhikiOnAtStart = true;
    p.multiTagOnAtStart = false;
    p.preview180 = false;
    p.resetCopiesAfterPrint = true;
    p.copiesByRepeat = true;
    p.colourMode = true;
    p.monochrome = false;

    // This face and those of the two end texts must count as installed where the tests run. A face
    // that is not found is tagged "-k" and the old one kept, which would fail the reader test.
    m.basic.baseFace = u8("衡山毛筆フォント草書");
    m.basic.baseIntervalIndex = 16;
    m.inks[0].colour = 1193046;  // 0x123456
    m.inks[1].colour = 6636321;  // 0x654321
    m.inks[2].colour = 11259375; // 0xABCDEF
    // The colours are written in decimal in the file: 3355443 is 0x333333 and 16711935 is
    // 0xFF00FF, so neither equals an ink colour above.
    m.endTexts[0] = {true, u8("IPAexゴシック"), "10.5", u8("株式会社　見本商店"), 3355443, false};
    m.endTexts[1] = {false, u8("IPA明朝"), "26", u8("担当　山田太郎"), 16711935, true};
    m.basic.bold = true;
    m.basic.autoSizeOff = false;
    m.basic.autoFullWidthOff = true;

    // Values repeat here because there are fewer choices than rows, so two weaker rules apply: the
    // five entries of a row differ from each other, and each differs from the entry below it. The
    // first column shows how this is kept: it counts up to 13, the last of its 14 choices, and
    // starts again at 0.
    static const int ratios[kPaperRows][kRatioEntries] = {
        {2, 1, 18, 3, 7},   {3, 4, 15, 8, 2},   {4, 7, 12, 2, 11}, {5, 10, 9, 7, 6},  {6, 12, 7, 1, 2},
        {7, 16, 3, 6, 10},  {8, 19, 0, 2, 5},   {9, 2, 17, 5, 0},  {10, 5, 14, 1, 9}, {11, 9, 10, 4, 3},
        {12, 11, 8, 9, 13}, {13, 14, 5, 3, 8},  {0, 17, 2, 8, 3},  {1, 0, 19, 2, 12}, {2, 3, 16, 7, 9},
        {3, 6, 13, 1, 2},   {4, 9, 10, 6, 11},  {5, 12, 7, 0, 6},  {6, 15, 4, 5, 1},  {7, 18, 1, 10, 12},
        {8, 1, 18, 4, 5},   {9, 4, 15, 6, 0},   {10, 7, 12, 3, 9}, {11, 10, 9, 8, 4},
    };
    for (int r = 0; r < kPaperRows; ++r)
        for (int k = 0; k < kRatioEntries; ++k) m.ratios[r][k] = ratios[r][k];
    m.basic.listWindowPickers = false;
    m.basic.sizeScrollBar = true;
    m.basic.omotegakiSizeFactorIndex = 6;
    return m;
}

// Every value the file holds, compared one by one and named by its line.
void expectSameSettings(const Model &got, const Model &want, const std::string &context)
{
    // Labels a mismatch with the line it belongs to. The numbers are calculated here from the
    // block starts and not taken from the settings_line constants, so a wrong constant cannot hide
    // behind its own label. All checks are EXPECT, so a single run lists every field that differs.
    const auto at = [&](int line) { return context + ", line " + std::to_string(line); };
    for (int i = 0; i < kOmotegakiRows; ++i) {
        // Three lines per row with the third one empty: row 35 has its text on 2 + 3 x 35 = 107
        // and its kind on 108.
        EXPECT_EQ(got.omotegakiTable[i].text, want.omotegakiTable[i].text) << at(2 + 3 * i);
        EXPECT_EQ(got.omotegakiTable[i].mizuhikiKind, want.omotegakiTable[i].mizuhikiKind) << at(3 + 3 * i);
    }
    for (int i = 0; i < kPaperRows; ++i) {
        const PaperSize &g = got.paperTable[i], &w = want.paperTable[i];
        EXPECT_EQ(g.name, w.name) << at(112 + 5 * i);
        EXPECT_EQ(g.heightMm, w.heightMm) << at(113 + 5 * i);
        EXPECT_EQ(g.widthMm, w.widthMm) << at(114 + 5 * i);
        EXPECT_EQ(g.baseFontPt, w.baseFontPt) << at(115 + 5 * i);
        EXPECT_EQ(g.printerProfile, w.printerProfile) << at(116 + 5 * i);
        // Carries the same line number as the check above, since one profile line fills both.
        EXPECT_EQ(got.startupProfiles[i], want.startupProfiles[i]) << at(116 + 5 * i);
    }
    EXPECT_EQ(got.sheet.omotegakiIndex, want.sheet.omotegakiIndex) << at(236);
    EXPECT_EQ(got.sheet.paperIndex, want.sheet.paperIndex) << at(237);
    EXPECT_EQ(got.sheet.mizuhikiKind, want.sheet.mizuhikiKind) << at(238);
    const PrintOptions &gp = got.print, &wp = want.print;
    EXPECT_EQ(gp.printerName, wp.printerName) << at(245);
    EXPECT_EQ(gp.horizontalMm, wp.horizontalMm) << at(246);
    EXPECT_EQ(gp.verticalMm, wp.verticalMm) << at(247);
    EXPECT_EQ(gp.printMizuhiki, wp.printMizuhiki) << at(248);
    EXPECT_EQ(gp.multiTag, wp.multiTag) << at(249);
    EXPECT_EQ(gp.tagCount, wp.tagCount) << at(250);
    EXPECT_EQ(gp.orientationChanged, wp.orientationChanged) << at(251);
    EXPECT_EQ(gp.centreFeed, wp.centreFeed) << at(252);
    EXPECT_EQ(gp.mizuhikiOnAtStart, wp.mizuhikiOnAtStart) << at(253) << " digit 1";
    EXPECT_EQ(gp.multiTagOnAtStart, wp.multiTagOnAtStart) << at(253) << " digit 2";
    EXPECT_EQ(gp.preview180, wp.preview180) << at(253) << " digit 3";
    EXPECT_EQ(gp.resetCopiesAfterPrint, wp.resetCopiesAfterPrint) << at(253) << " digit 4";
    EXPECT_EQ(gp.copiesByRepeat, wp.copiesByRepeat) << at(254);
    EXPECT_EQ(got.basic.baseFace, want.basic.baseFace) << at(256);
    EXPECT_EQ(got.basic.baseIntervalIndex, want.basic.baseIntervalIndex) << at(257);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(got.inks[s].colour, want.inks[s].colour) << at(258 + s);
    for (int t = 0; t < 2; ++t) {
        const EndText &g = got.endTexts[t], &w = want.endTexts[t];
        // Each end text has a block of five lines, starting at 261 and 266. The vertical flags
        // stand apart from the blocks, on 271 and 272, hence the different sum in the last check.
        const int first = 261 + 5 * t;
        EXPECT_EQ(g.enabled, w.enabled) << at(first);
        EXPECT_EQ(g.faceName, w.faceName) << at(first + 1);
        EXPECT_EQ(g.sizePt, w.sizePt) << at(first + 2);
        EXPECT_EQ(g.text, w.text) << at(first + 3);
        EXPECT_EQ(g.colour, w.colour) << at(first + 4);
        EXPECT_EQ(g.vertical, w.vertical) << at(271 + t);
    }
    EXPECT_EQ(got.basic.bold, want.basic.bold) << at(273);
    EXPECT_EQ(got.basic.autoSizeOff, want.basic.autoSizeOff) << at(274);
    EXPECT_EQ(got.basic.autoFullWidthOff, want.basic.autoFullWidthOff) << at(275);
    for (int r = 0; r < kPaperRows; ++r)
        for (int k = 0; k < kRatioEntries; ++k) EXPECT_EQ(got.ratios[r][k], want.ratios[r][k]) << at(282 + 5 * r + k);
    EXPECT_EQ(got.basic.listWindowPickers, want.basic.listWindowPickers) << at(402);
    EXPECT_EQ(got.basic.sizeScrollBar, want.basic.sizeScrollBar) << at(403);
    EXPECT_EQ(gp.colourMode, wp.colourMode) << at(405);
    EXPECT_EQ(got.basic.omotegakiSizeFactorIndex, want.basic.omotegakiSizeFactorIndex) << at(406);
    EXPECT_EQ(gp.monochrome, wp.monochrome) << at(407);
}

// Line numbers (from 1) where two line lists differ.
QList<int> differingLines(const QStringList &a, const QStringList &b)
{
    QList<int> out;
    // Runs to the end of the longer list, so surplus lines on either side count as differences.
    // The size checks have to come before the comparison, as they keep the index within both
    // lists. Callers compare the result with an empty list, so a failure prints the line numbers.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) out << int(i + 1);
    return out;
}

class SettingsFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsContext ctx;
    FixedPrinterService printers;
    // The service that was active before SetUp. It has to be put back, because the replacement is
    // a member of this fixture and is destroyed with it.
    PrinterService *previousPrinters = nullptr;
    QStringList fixtureLines;

    void SetUp() override
    {
        ctx.settingsFolder = dir.filePath("settings");
        ctx.desktopFolder = dir.filePath("desktop");
        QDir().mkpath(ctx.settingsFolder);
        printers.printers = {{u8("見本プリンタ"), {}}, {"PDF", {}}};
        previousPrinters = setPrinterService(&printers);
        const TextReadResult f = readTextLines(kFixture);
        // A failure at this point skips the test body, so no test indexes an empty list of lines.
        // TearDown still runs and restores the printers.
        ASSERT_TRUE(f.opened) << kFixture.toStdString();
        // A fixture saved in a wrong encoding would show up here and not as puzzling differences
        // in single lines.
        ASSERT_EQ(f.undecodable, 0);
        fixtureLines = f.lines;
    }
    // Runs before the members are destroyed, so no service pointer is left behind to a list that
    // no longer exists.
    void TearDown() override { setPrinterService(previousPrinters); }

    QString ini() const { return ctx.settingsFolder + "/ozn.ini"; }
    // Reads the lines as "ozn.ini" into a model holding the built-in defaults.
    Model readLines(const QStringList &lines, QString *tags)
    {
        // EXPECT is needed here: ASSERT returns without a value and does not compile in a function
        // that returns a Model.
        EXPECT_TRUE(writeTextLines(ini(), lines).written);
        // A fresh model for each call keeps one case from affecting the next. Settings that the
        // reader passes over therefore show their defaults.
        Model m = defaultModel();
        *tags = readSettings(m, SettingsMode::Normal, ctx).tags;
        return m;
    }
};

} // namespace

TEST_F(SettingsFixture, WriterProducesTheFixtureByteForByte)
{
    const QByteArray fixture = fileBytes(kFixture);
    // Guards the comparison below: without it a missing fixture and a failed write would both be
    // empty and count as equal.
    ASSERT_EQ(fixture.count("\r\n"), 412);
    ASSERT_TRUE(writeSettings(fixtureModel(), SettingsMode::Normal, ctx));
    const QByteArray written = fileBytes(ini());
    // Comes before the byte comparison because it names the lines that differ. The bytes then
    // catch what decoded lines cannot show, such as a different line end or encoding.
    EXPECT_EQ(differingLines(readTextLines(ini()).lines, fixtureLines), QList<int>());
    EXPECT_TRUE(written == fixture) << "the written file differs from the fixture in its bytes";
}

TEST_F(SettingsFixture, ReaderTakesEveryLineIntoItsField)
{
    // QFile::copy does not replace an existing file, so this relies on the settings folder being
    // new for each test.
    ASSERT_TRUE(QFile::copy(kFixture, ini()));
    Model m = defaultModel();
    const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx); // no window: the null view
    EXPECT_EQ(r.tags, "");
    EXPECT_TRUE(r.extensionPresent);
    EXPECT_TRUE(r.paperChosen);
    EXPECT_TRUE(r.inscriptionChosen);
    // Starting from the defaults, each value that differs from them can only have come from the
    // file.
    expectSameSettings(m, fixtureModel(), "fixture");

    // Applied: row 23 御榊料 brings kind 3 and so the mourning ink; paper row 19 has base 69
    // and factor 6 is 1.4; the saved kind 8 comes last.
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).text, u8("御榊料"));
    EXPECT_EQ(m.sheet.frame(FrameSlot::Name).sizePt, 69);
    EXPECT_EQ(m.sheet.frame(FrameSlot::UpperRight).sizePt, 48);  // 48.3
    EXPECT_EQ(m.sheet.frame(FrameSlot::CentreSmall).sizePt, 34); // 34.5 to the even 34
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).sizePt, 97);   // 96.6
    for (const TextFrame &f : m.sheet.frames) {
        // The second ink, 0x654321. That it is used although kind 8 was saved shows that the ink
        // follows the kind of the chosen inscription.
        EXPECT_EQ(f.colour, 6636321u);
        EXPECT_EQ(f.faceName, u8("衡山毛筆フォント草書"));
        EXPECT_EQ(f.intervalIndex, 16);
        EXPECT_TRUE(f.bold);
    }
    // And what was read writes the same file again.
    EXPECT_EQ(differingLines(settingsLines(m), fixtureLines), QList<int>());
}

// Every line that holds a free value differs from every other line, so swapping any two of
// them changes the file. Check boxes and ratio indices cannot all differ; the next test
// changes each of them alone instead.
TEST_F(SettingsFixture, FixtureHoldsADistinctValueOnEveryLine)
{
    ASSERT_EQ(fixtureLines.size(), 412);
    // Lines the layout leaves empty. The loop below adds the third line of each inscription row,
    // the last being 4 + 3 x 35 = 109, which makes 18 + 36 = 54 in all.
    QSet<int> empty = {110, 232, 235, 239, 240, 241, 242, 243, 276, 277, 278, 279, 280, 408, 409, 410, 411, 412};
    for (int i = 0; i < kOmotegakiRows; ++i) empty << 4 + 3 * i;
    const QSet<int> fixed = {1, 111, 233, 234, 244, 255, 281, 404};
    const QSet<int> checkBoxes = {248, 249, 251, 252, 254, 261, 266, 271, 272, 273, 274, 275, 402, 403, 405, 407};
    QHash<QString, int> seen;
    for (int line = 1; line <= 412; ++line) {
        const QString &v = fixtureLines[line - 1];
        if (empty.contains(line)) {
            EXPECT_TRUE(v.isEmpty()) << "line " << line;
            continue;
        }
        EXPECT_FALSE(v.isEmpty()) << "line " << line;
        if (checkBoxes.contains(line)) {
            EXPECT_TRUE(v == "0" || v == "1") << "line " << line;
            continue;
        }
        // The ratio lines have weaker rules of their own, checked after this loop.
        if (line >= 282 && line <= 401) continue;
        // The hash maps a value to the line that first held it, so the message can name both lines
        // of a clash.
        EXPECT_FALSE(seen.contains(v)) << "line " << line << " repeats line " << seen.value(v);
        seen.insert(v, line);
    }
    // Checks that no line slipped through the groups: 412 - 54 empty - 16 check boxes - 120 ratios
    // leaves 222 distinct values.
    EXPECT_EQ(seen.size(), 412 - empty.size() - checkBoxes.size() - 120);
    EXPECT_EQ(fixed.size(), 8);
    for (int line : fixed) EXPECT_TRUE(seen.contains(fixtureLines[line - 1])) << line;
    // Within a paper row the five ratio indices differ, and each differs from the next row's.
    for (int p = 0; p < kPaperRows; ++p) {
        QSet<QString> row;
        for (int k = 0; k < kRatioEntries; ++k) {
            // The position is one less than the line number, so 281 here matches the 282 in the
            // messages.
            const QString &v = fixtureLines[281 + 5 * p + k];
            EXPECT_TRUE(v.startsWith(u' ') && v.endsWith(u' ')) << "line " << 282 + 5 * p + k;
            row << v;
            // The last paper row has no row below it to compare with.
            if (p + 1 < kPaperRows) {
                EXPECT_NE(v, fixtureLines[281 + 5 * (p + 1) + k]) << "line " << 282 + 5 * p + k;
            }
        }
        EXPECT_EQ(row.size(), kRatioEntries) << "paper row " << p;
    }
}

// The lines whose values repeat: changing one field alone changes exactly its line when
// written, and reading exactly that line changes exactly that field.
TEST_F(SettingsFixture, EachCheckBoxAndRatioLineBelongsToItsOwnField)
{
    // One changed line tested in both directions. Writing and reading need separate edits because
    // some lines are written but ignored on reading, and others change more than one field when
    // read.
    struct Case {
        int line;
        QString text;                      // the line's new text
        std::function<void(Model &)> edit; // the same change in the model
        std::function<void(Model &)> read; // what reading the line changes; default: edit
    };
    // For lines that reading passes over: the expected model stays the base model.
    const auto none = [](Model &) {};
    std::vector<Case> cases = {
        {248, "0", [](Model &m) { m.print.printMizuhiki = false; }, none}, // ignored when read
        {249, "1", [](Model &m) { m.print.multiTag = true; }, none},
        {251, "1", [](Model &m) { m.print.orientationChanged = true; }, none},
        {252, "0", [](Model &m) { m.print.centreFeed = false; }, {}},
        // The first two start-up digits carry their check boxes along.
        {253, "0001", [](Model &m) { m.print.mizuhikiOnAtStart = false; },
         [](Model &m) { m.print.mizuhikiOnAtStart = false; m.print.printMizuhiki = false; }},
        {253, "1101", [](Model &m) { m.print.multiTagOnAtStart = true; },
         [](Model &m) { m.print.multiTagOnAtStart = true; m.print.multiTag = true; }},
        {253, "1011", [](Model &m) { m.print.preview180 = true; }, {}},
        {253, "1000", [](Model &m) { m.print.resetCopiesAfterPrint = false; }, {}},
        {254, "0", [](Model &m) { m.print.copiesByRepeat = false; }, {}},
        {261, "0", [](Model &m) { m.endTexts[0].enabled = false; }, {}},
        {266, "1", [](Model &m) { m.endTexts[1].enabled = true; }, {}},
        {271, "1", [](Model &m) { m.endTexts[0].vertical = true; }, {}},
        {272, "0", [](Model &m) { m.endTexts[1].vertical = false; }, {}},
        {273, "0", [](Model &m) { m.basic.bold = false; }, {}},
        {274, "1", [](Model &m) { m.basic.autoSizeOff = true; }, {}},
        {275, "0", [](Model &m) { m.basic.autoFullWidthOff = false; }, {}},
        {402, "1", [](Model &m) { m.basic.listWindowPickers = true; }, {}},
        {403, "0", [](Model &m) { m.basic.sizeScrollBar = false; }, {}},
        {405, "0", [](Model &m) { m.print.colourMode = false; }, {}},
        {407, "1", [](Model &m) { m.print.monochrome = true; }, {}},
    };
    const Model base = fixtureModel();
    for (int p = 0; p < kPaperRows; ++p) {
        for (int k = 0; k < kRatioEntries; ++k) {
            const int count = ratioChoiceCount(static_cast<RatioEntry>(k));
            // The next choice, returning to 0 after the last. It always differs from the base and
            // stays in range: the 13 in the first entry of row 11 becomes 14 % 14 = 0, where a
            // plain + 1 would be rejected with a tag.
            const int v = (base.ratios[p][k] + 1) % count;
            // The values are captured by copy, as the edits run only after both loops have ended.
            cases.push_back({282 + 5 * p + k, spacedNumber(v), [=](Model &m) { m.ratios[p][k] = v; }, {}});
        }
    }

    for (const Case &c : cases) {
        const std::string name = "line " + std::to_string(c.line) + " \"" + c.text.toStdString() + "\"";
        QStringList lines = fixtureLines;
        lines[c.line - 1] = c.text;

        Model written = base;
        c.edit(written);
        // Compares with the fixture as changed on one line, so it fails both when that line is
        // wrong and when any other line moved along with it.
        EXPECT_EQ(differingLines(settingsLines(written), lines), QList<int>()) << name;

        QString tags;
        const Model read = readLines(lines, &tags);
        EXPECT_EQ(tags, "") << name;
        // An empty function counts as false, which selects the writer's edit where no separate one
        // is given.
        Model want = base;
        (c.read ? c.read : c.edit)(want);
        expectSameSettings(read, want, name);
    }
}

// The one layout table: a row per line in file order, and the line constants other
// programs use land on the fields they name.
TEST(SettingsLayout, RowsFollowTheLineConstants)
{
    namespace L = settings_line;
    const std::vector<SettingsLine> &layout = settingsLayout();
    ASSERT_EQ(layout.size(), std::size_t(kSettingsLineCount));
    // Row i describes line i + 1. Code that looks up a line as layout[line - 1], as below, depends
    // on there being no gap and no other order.
    for (std::size_t i = 0; i < layout.size(); ++i) EXPECT_EQ(layout[i].line, int(i + 1));

    Model m = defaultModel();
    // Holds the values that are read first and applied later, such as the chosen rows and the
    // window switches. Their lines must point here and not into the model, which is why parsing
    // alone leaves the sheet's choices unchanged.
    SettingsDeferred d = SettingsDeferred::of(m);
    SettingsTarget t{m, d};
    // Gives the address of the field a line is bound to, or null for a line without one. Comparing
    // addresses and not values finds a swap even between two fields that hold the same content.
    const auto fieldAt = [&](int line) -> const void * {
        const SettingsLine &row = layout[line - 1];
        // The index tells an accessor which row of a table is meant, so the same accessor can
        // serve the lines of several rows.
        return std::visit(
            [&](auto f) -> const void * {
                // The choice has to be made at compile time: monostate cannot be called, so an
                // ordinary if would not compile.
                if constexpr (std::is_same_v<decltype(f), std::monostate>) return nullptr;
                else return &f(t, row.index);
            },
            row.field);
    };
    const struct { int line; const void *field; } cases[] = {
        {L::inscriptionText(35), &m.omotegakiTable[35].text},
        {L::inscriptionKind(0), &m.omotegakiTable[0].mizuhikiKind},
        {L::paperName(13), &m.paperTable[13].name},
        {L::paperBaseFont(7), &m.paperTable[7].baseFontPt},
        {L::paperProfile(23), &m.paperTable[23].printerProfile},
        {L::omotegakiIndex, &d.omotegakiIndex},
        {L::paperIndex, &d.paperIndex},
        {L::mizuhikiKind, &d.mizuhikiKind},
        {L::printerName, &m.print.printerName},
        {L::horizontalMm, &m.print.horizontalMm},
        {L::startOptions, &m.print},
        {L::baseFace, &m.basic.baseFace},
        {L::inkColour(2), &m.inks[2].colour},
        {L::endTextEnabled(1), &m.endTexts[1].enabled},
        {L::endTextColour(1), &m.endTexts[1].colour},
        {L::endTextVertical(0), &m.endTexts[0].vertical},
        {L::autoFullWidthOff, &m.basic.autoFullWidthOff},
        {L::ratio(0, 0), &m.ratios[0][0]},
        {L::ratio(23, 4), &m.ratios[23][4]},
        {L::listWindowPickers, &d.listWindowPickers},
        {L::sizeScrollBar, &d.sizeScrollBar},
        {L::factorIndex, &m.basic.omotegakiSizeFactorIndex},
        {L::monochrome, &m.print.monochrome},
        {L::version, nullptr},
        {L::extensionMarker, nullptr},
        {L::papersEnd, nullptr},
        {412, nullptr},
    };
    for (const auto &c : cases) EXPECT_EQ(fieldAt(c.line), c.field) << "line " << c.line;
    EXPECT_EQ(layout[L::extensionMarker - 1].conversion, LineConversion::Marker);
    EXPECT_EQ(layout[L::extensionMarker - 1].fixedText, "20");
}

// Reading alone, for a program that only wants the registries: nothing is applied, logged
// or backed up, and a short file tells how far it went.
TEST_F(SettingsFixture, ParsingAloneTouchesNothingElse)
{
    // paperName(5) is 112 + 5 x 5 = 137, so the file stops in the middle of a paper row: its name
    // is there, its sizes are not.
    QStringList shortFile = fixtureLines.mid(0, settings_line::paperName(5));
    ASSERT_TRUE(writeTextLines(ini(), shortFile).written);
    Model m = defaultModel();
    const Model before = m;
    const SettingsParseResult r = parseSettings(m, ini());
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.lineCount, settings_line::paperName(5));
    // The inscriptions are complete and get no tag; the paper block in which the file ends and the
    // three parts after it do.
    EXPECT_EQ(r.tags, "-s-e-p-k");
    EXPECT_EQ(m.omotegakiTable[35].text, u8("感謝状"));
    EXPECT_EQ(m.paperTable[5].name, u8("熨斗袋大"));
    // Row 5 was taken as far as the file went, while row 6, which has no line, keeps what the
    // model held before.
    EXPECT_EQ(m.paperTable[6].name, before.paperTable[6].name);
    // The inscription table has changed by now but the frame has not: carrying the values over to
    // the sheet is the work of readSettings.
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).text, before.sheet.frame(FrameSlot::Omotegaki).text);
    EXPECT_EQ(m.sheet.omotegakiIndex, before.sheet.omotegakiIndex);
    EXPECT_FALSE(QFile::exists(ctx.settingsFolder + "/ozn.bak"));
    // readSettings would log the tags of such a short file when no command line is in use; parsing
    // only returns them.
    EXPECT_FALSE(QFile::exists(ctx.settingsFolder + "/inierr.log"));

    const SettingsParseResult missing = parseSettings(m, ctx.settingsFolder + "/none.ini");
    EXPECT_FALSE(missing.opened);
    // The tags alone would be the same for an empty file, so opened is what tells a caller that
    // there was no file.
    EXPECT_EQ(missing.lineCount, 0);
    EXPECT_EQ(missing.tags, "-o-s-e-p-k");
}
