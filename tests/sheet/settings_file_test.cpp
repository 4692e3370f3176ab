/*
 * Checks how settings are written to and read from "ozn.ini", a text file in which a value is
 * found by its line number alone. The usual path turns a Model into lines with settingsLines,
 * replaces or drops some, stores them, runs readSettings on another Model and compares the
 * results. Trouble comes back as a string of tags such as "-e-p-k", so a read can fail in one part
 * and still apply the others. The fixture gives each test its own folders through the shared
 * context ctx. Tests also watch the side files: "ozn.bak" follows an untagged normal read,
 * "inierr.log" a tagged one.
 */
#include "sheet/settings_file.h"

#include "common/textfile.h"
#include "platform/fonts.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "support/scoped_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Records what the reader asked the window to show, in order.
class RecordingView : public SettingsView {
public:
    QStringList calls;
    // Makes showMizuhiki report failure after it has recorded the call. The other methods succeed
    // regardless, so this is the only failure a test can provoke through the view.
    bool mizuhikiFails = false;
    bool showPaper(int row) override { calls << QStringLiteral("paper %1").arg(row); return true; }
    bool showInscription(int row) override { calls << QStringLiteral("inscription %1").arg(row); return true; }
    bool showKindThumbnails() override { calls << "thumbnails"; return true; }
    bool showMizuhiki(MizuhikiKind k) override
    {
        calls << QStringLiteral("mizuhiki %1").arg(k);
        return !mizuhikiFails;
    }
    // A bool goes through arg() as a number, so the expected strings in the tests are "list 0" and
    // "list 1", not "list false" and "list true".
    bool setListWindowPickers(bool on) override { calls << QStringLiteral("list %1").arg(on); return true; }
    bool setSizeScrollBar(bool on) override { calls << QStringLiteral("scroll %1").arg(on); return true; }
};

// A model that differs from the defaults wherever the file can hold a value.
Model changedModel()
{
    // Used both as the source of a file and as the state a read must overwrite. A field left at
    // its default here could not show whether its line was really read, so a new setting needs a
    // differing value in this function too.
    Model m = defaultModel();
    m.omotegakiTable[5] = {u8("御見舞"), "2"};
    m.omotegakiTable[12].mizuhikiKind = "7";
    m.omotegakiTable[17] = {u8("祝御入学"), "abc"}; // a kind held as typed
    m.paperTable[13] = {u8("はがき"), "148", "100", "33", {}};
    m.paperTable[2].printerProfile = u8("2024/03/05 09:07:30          02)000100501000000000-2.50    >Canon 印刷機");
    // Sizes are held as typed text, so something that is no number must survive the round trip as
    // well.
    m.paperTable[23].heightMm = "x";
    // Later expectations depend on these choices: row 29 brings the mourning ink, row 13 has the
    // base size 33 set above, and kind 8 must win over the kind of the chosen inscription.
    m.sheet.omotegakiIndex = 29;
    m.sheet.paperIndex = 13;
    m.sheet.mizuhikiKind = 8;
    m.print.horizontalMm = "-2.5";
    m.print.verticalMm = "3";
    m.print.tagCount = "12";
    m.print.centreFeed = true;
    m.print.mizuhikiOnAtStart = true;
    m.print.preview180 = true;
    m.print.printMizuhiki = true;
    m.print.copiesByRepeat = true;
    m.print.colourMode = true;
    m.print.monochrome = true;
    m.basic.baseIntervalIndex = 11;
    m.basic.omotegakiSizeFactorIndex = 3;
    m.basic.bold = true;
    m.basic.autoSizeOff = true;
    m.basic.autoFullWidthOff = true;
    // This flag is on by default, so differing means switching it off; the flags around it are
    // switched on.
    m.basic.listWindowPickers = false;
    m.basic.sizeScrollBar = true;
    m.inks[0].colour = 0x112233;
    m.inks[1].colour = 0x808080;
    m.inks[2].colour = 0xFFFFFF;
    m.endTexts[0] = {true, fallbackGothicFace(), "9", u8("株式会社　見本"), 255, false};
    m.endTexts[1] = {false, m.basic.baseFace, "14.5", u8("担当 山田"), 0x00FF00, true};
    m.ratios[0] = {0, 19, 0, 10, 13};
    m.ratios[23] = {13, 0, 19, 0, 0};
    return m;
}

class SettingsFile : public ::testing::Test {
protected:
    // A new fixture object is made for each test, so the folder and everything in it are gone
    // before the next one starts. A backup or log found by a test was therefore made by that test.
    QTemporaryDir dir;
    SettingsContext ctx;
    void SetUp() override
    {
        ctx.settingsFolder = dir.filePath("settings");
        ctx.desktopFolder = dir.filePath("desktop");
        // The folders have to exist before anything is written: with a missing folder
        // writeSettings returns false instead of creating it.
        QDir().mkpath(ctx.settingsFolder);
        QDir().mkpath(ctx.desktopFolder);
    }
    QString ini() const { return ctx.settingsFolder + "/ozn.ini"; }
    QString bak() const { return ctx.settingsFolder + "/ozn.bak"; }
    QString log() const { return ctx.settingsFolder + "/inierr.log"; }
    // Stores lines directly and not through writeSettings, so a test can supply files that the
    // writer would not produce. A failed ASSERT leaves only this helper; the calling test is
    // marked as failed but carries on.
    void writeIni(const QStringList &lines) const { ASSERT_TRUE(writeTextLines(ini(), lines).written); }
    QStringList iniLines() const { return readTextLines(ini()).lines; }
    // The default file with some lines (numbered from 1) replaced.
    QStringList defaultsWith(std::initializer_list<std::pair<int, QString>> changes) const
    {
        QStringList l = settingsLines(defaultModel());
        // Line numbers count from 1 and list positions from 0, so {257, "21"} replaces l[256]. The
        // number must lie within the default file.
        for (const auto &[n, v] : changes) l[n - 1] = v;
        return l;
    }
    static QByteArray bytes(const QString &path)
    {
        // A file that cannot be opened looks the same as an empty one here, which is why a test
        // that relies on the content first asserts that it is not empty.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(SettingsFile, DefaultsWrittenHaveTheExactLayout)
{
    ASSERT_TRUE(writeSettings(defaultModel(), SettingsMode::Normal, ctx));
    const QByteArray raw = bytes(ini());
    // Code page 932 and CR LF: "[表書き]" is 5B 95 5C 8F 91 82 AB 5D.
    EXPECT_TRUE(raw.startsWith(QByteArray("[\x95\x5c\x8f\x91\x82\xab]\r\n")));
    // The last line of the layout is empty but still gets its own line end, hence two in a row at
    // the end of the file.
    EXPECT_TRUE(raw.endsWith("\r\n\r\n"));
    EXPECT_EQ(raw.count("\r\n"), kSettingsLineCount);
    // Equal counts of CR LF and of LF alone mean that no line feed stands without its carriage
    // return.
    EXPECT_EQ(raw.count('\n'), kSettingsLineCount);

    const QStringList l = iniLines();
    ASSERT_EQ(l.size(), kSettingsLineCount);
    const struct { int line; const char *text; } expect[] = {
        {1, "[表書き]"}, {2, "御祝"}, {3, "0"}, {4, ""}, {38, "特賞"}, {39, ""}, {110, ""},
        {111, "[熨斗紙サイズ]"}, {112, "豆判"}, {113, "105"}, {116, ""}, {122, "A4"}, {123, "210"},
        {124, "297"}, {125, "49"}, {177, "No.14"}, {178, ""}, {232, ""},
        {233, "[終了時設定]"}, {234, "30"}, {235, ""}, {236, "0"}, {237, "2"}, {238, "0"}, {243, ""},
        {244, "[印刷設定]"}, {245, ""}, {246, "0"}, {247, "0"}, {248, "0"}, {250, "5"}, {252, "0"}, {253, "0000"}, {254, "0"},
        {255, "[基本設定]"}, {257, "3"}, {258, "0"}, {259, "10526880"}, {260, "255"}, {261, "0"},
        {263, "12"}, {264, ""}, {265, "0"}, {266, "0"}, {271, "1"}, {272, "1"}, {273, "0"}, {280, ""},
        {281, "20"}, {282, " 5 "}, {283, " 4 "}, {284, " 15 "}, {285, " 4 "}, {286, " 5 "}, {401, " 5 "},
        {402, "1"}, {403, "0"}, {404, "******"}, {405, "0"}, {406, "8"}, {407, "0"}, {412, ""},
    };
    for (const auto &e : expect) EXPECT_EQ(l[e.line - 1], u8(e.text)) << "line " << e.line;
    EXPECT_EQ(l[255], defaultBaseFace());
    EXPECT_EQ(l[261], defaultBaseFace());
}

TEST_F(SettingsFile, LineNumbersOfOtherReaders)
{
    // Worked out by hand from the block starts: 2 + 3 x 35 = 107, 116 + 5 x 23 = 231 and 282 + 5 x
    // 23 + 4 = 401. Literal numbers are needed here, since other programs find values by them.
    EXPECT_EQ(settings_line::inscriptionText(35), 107);
    EXPECT_EQ(settings_line::paperProfile(23), 231);
    EXPECT_EQ(settings_line::ratio(23, 4), 401);
    const QStringList l = settingsLines(changedModel());
    EXPECT_EQ(l[settings_line::paperName(13) - 1], u8("はがき"));
    EXPECT_EQ(l[settings_line::paperIndex - 1], "13");
    EXPECT_EQ(l[settings_line::ratio(0, 1) - 1], " 19 ");
}

TEST_F(SettingsFile, DefaultsReadBackGiveTheSameStateAndABackup)
{
    const Model written = defaultModel();
    writeSettings(written, SettingsMode::Normal, ctx);
    // Starts from a state unlike the file, so a line the reader passed over would leave a changed
    // value behind and the comparison of the lines below would fail.
    Model read = changedModel();
    const SettingsReadResult r = readSettings(read, SettingsMode::Normal, ctx);
    EXPECT_FALSE(r.errorsReported);
    EXPECT_EQ(r.tags, "");
    EXPECT_TRUE(r.extensionPresent);
    EXPECT_EQ(settingsLines(read), settingsLines(written));
    // The sheet after the apply step: A4 sizes, 御祝 with the celebration ink, kind 0.
    EXPECT_EQ(read.sheet.paperIndex, 2);
    EXPECT_EQ(read.sheet.frame(FrameSlot::Omotegaki).text, u8("御祝"));
    // The base size of A4 is 49 and goes unchanged to the name. The others are scaled and rounded:
    // 49 x 1.2 = 58.8 gives 59, 49 x 0.7 = 34.3 gives 34, and 49 x 0.5 = 24.5 goes to the even 24,
    // not up to 25.
    EXPECT_EQ(read.sheet.frame(FrameSlot::Name).sizePt, 49);
    EXPECT_EQ(read.sheet.frame(FrameSlot::Omotegaki).sizePt, 59);
    EXPECT_EQ(read.sheet.frame(FrameSlot::CentreSmall).sizePt, 24);
    EXPECT_EQ(read.sheet.frame(FrameSlot::UpperRight).sizePt, 34);
    // The base settings reach every frame, not only the inscription. Before the read the model
    // held interval 11, so a 3 here comes from the file.
    for (const TextFrame &f : read.sheet.frames) {
        EXPECT_EQ(f.colour, 0u);
        EXPECT_EQ(f.faceName, written.basic.baseFace);
        EXPECT_EQ(f.intervalIndex, 3);
    }
    // Read without errors in normal mode: "ozn.bak" becomes a byte copy.
    EXPECT_EQ(bytes(bak()), bytes(ini()));
    EXPECT_FALSE(QFile::exists(log()));
}

TEST_F(SettingsFile, ChangedStateReadsBackUnchanged)
{
    const Model written = changedModel();
    writeSettings(written, SettingsMode::Normal, ctx);
    Model read = defaultModel();
    RecordingView view;
    // The context holds only a pointer, so the view has to outlive the call to readSettings.
    ctx.view = &view;
    const SettingsReadResult r = readSettings(read, SettingsMode::Normal, ctx);
    EXPECT_EQ(r.tags, "");
    EXPECT_EQ(settingsLines(read), settingsLines(written));
    // The profile line feeds two places: the paper table and the profiles remembered from program
    // start.
    EXPECT_EQ(read.startupProfiles[2], written.paperTable[2].printerProfile);
    // Row 13 (B 33, factor 1.7), row 29 御霊前 gives the mourning ink; the saved kind 8 comes last.
    EXPECT_EQ(read.sheet.frame(FrameSlot::Name).sizePt, 33);
    EXPECT_EQ(read.sheet.frame(FrameSlot::Omotegaki).sizePt, 56); // 33 x 1.7 = 56.1
    EXPECT_EQ(read.sheet.frame(FrameSlot::Omotegaki).text, u8("御霊前"));
    EXPECT_EQ(read.sheet.frame(FrameSlot::LowerLeft).colour, 0x808080u);
    EXPECT_EQ(read.sheet.frame(FrameSlot::Name).intervalIndex, 11);
    EXPECT_TRUE(read.sheet.frame(FrameSlot::Name).bold);
    EXPECT_EQ(read.sheet.mizuhikiKind, 8);
    // The order matters as much as the calls: choosing the paper and the inscription comes first,
    // and the saved kind 8 is shown after them, otherwise the kind that belongs to row 29 would
    // replace it. The window switches follow at the end.
    EXPECT_EQ(view.calls, QStringList({"paper 13", "inscription 29", "thumbnails", "mizuhiki 8", "list 0", "scroll 1"}));
}

TEST_F(SettingsFile, TextsOutsideCp932ReadBackWhole)
{
    // 𠮷 has no code page 932 form; "?" in its place would be read back as the user's text.
    Model written = defaultModel();
    // One text is taken from the end texts and one from the inscription table, so both blocks have
    // to keep the character.
    written.endTexts[0].text = u8("𠮷野商店");
    written.omotegakiTable[3].text = u8("御𠮷");
    ASSERT_TRUE(writeSettings(written, SettingsMode::Normal, ctx));
    Model read = defaultModel();
    const SettingsReadResult r = readSettings(read, SettingsMode::Normal, ctx);
    EXPECT_EQ(r.tags, "");
    EXPECT_EQ(read.endTexts[0].text, u8("𠮷野商店"));
    EXPECT_EQ(read.omotegakiTable[3].text, u8("御𠮷"));
    EXPECT_EQ(settingsLines(read), settingsLines(written));
}

TEST_F(SettingsFile, FileCutShort)
{
    const struct { int keep; const char *tags; } cases[] = {
        {0, "-o-s-e-p-k"},   {60, "-o-s-e-p-k"}, {110, "-s-e-p-k"}, {200, "-s-e-p-k"}, {240, "-e-p-k"},
        {245, "-p-k"},       {253, "-k"},        {254, "-k"},       {280, "-k"},       {281, "-k20"},
        {402, "-k20"},       {407, ""},          {408, ""},
    };
    Model source = defaultModel();
    source.omotegakiTable[1].text = u8("御中元御礼");
    const QStringList full = settingsLines(source);
    for (const auto &c : cases) {
        writeIni(full.mid(0, c.keep));
        // The cases share one folder, so a backup or log from the case before would make the
        // existence checks below meaningless.
        QFile::remove(bak());
        QFile::remove(log());
        Model m = defaultModel();
        // Values that are not the defaults, so that a reset to the defaults can be told from
        // ratios simply left alone.
        m.ratios[4] = {1, 1, 1, 1, 1};
        const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
        EXPECT_EQ(r.tags, QString(c.tags)) << c.keep;
        EXPECT_EQ(r.errorsReported, *c.tags != 0) << c.keep;
        EXPECT_EQ(QFile::exists(bak()), *c.tags == 0) << c.keep;
        const TextReadResult logFile = readTextLines(log());
        if (*c.tags) {
            ASSERT_EQ(logFile.lines.size(), 1) << c.keep;
            // The log line ends with exactly the tags that the result carries; what stands before
            // " Err" is left open here.
            EXPECT_TRUE(logFile.lines[0].endsWith(" Err" + QString(c.tags))) << c.keep;
        } else {
            EXPECT_FALSE(logFile.opened) << c.keep;
        }
        // What came before the end is applied.
        if (c.keep >= 5) {
            EXPECT_EQ(m.omotegakiTable[1].text, u8("御中元御礼")) << c.keep;
        }
        // Without the marker line the ratios go back to their defaults.
        if (c.keep < 281) {
            EXPECT_EQ(m.ratios[4], (std::array<int, 5>{5, 4, 15, 4, 5})) << c.keep;
        }
    }
}

TEST_F(SettingsFile, MissingFileFailsEveryPart)
{
    Model m = defaultModel();
    const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
    // A missing file gives the same tags as a file of no lines: each of the five parts fails.
    EXPECT_EQ(r.tags, "-o-s-e-p-k");
    EXPECT_TRUE(r.errorsReported);
    EXPECT_FALSE(QFile::exists(bak()));
}

TEST_F(SettingsFile, EmptyLine261MeansNoEndTextBlock)
{
    Model source = changedModel();
    // The two vertical flags are turned round from changedModel so that their lines read "0" and
    // "1"; the model read into starts with text 0 set to true, so the change is visible.
    source.endTexts[0].vertical = false;
    source.endTexts[1].vertical = true;
    QStringList full = settingsLines(source);
    // An earlier version's file: an empty line where the end-text block begins.
    QStringList old = full.mid(0, 260);
    old << QString();
    old << full.mid(270);
    ASSERT_EQ(old.size(), kSettingsLineCount - 9);
    ASSERT_EQ(old[261], "0"); // now end text 0's vertical
    writeIni(old);

    Model m = defaultModel();
    // With no block in the file, these five values must stay as they are; only the vertical flag,
    // whose line still exists, is taken over.
    m.endTexts[0] = {true, fallbackGothicFace(), "20", u8("前の値"), 0x0000FF, true};
    const EndText keptText1 = m.endTexts[1];
    const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
    EXPECT_EQ(r.tags, "");
    EXPECT_TRUE(r.extensionPresent);
    EXPECT_TRUE(m.endTexts[0].enabled);
    EXPECT_EQ(m.endTexts[0].text, u8("前の値"));
    EXPECT_EQ(m.endTexts[0].sizePt, "20");
    EXPECT_EQ(m.endTexts[1].text, keptText1.text);
    EXPECT_FALSE(m.endTexts[0].vertical);
    EXPECT_TRUE(m.endTexts[1].vertical);
    EXPECT_TRUE(m.basic.bold);
    EXPECT_EQ(m.ratios[0], source.ratios[0]);
    EXPECT_EQ(m.ratios[23], source.ratios[23]);
    EXPECT_TRUE(m.basic.sizeScrollBar);
    EXPECT_EQ(m.basic.omotegakiSizeFactorIndex, 3);
}

TEST_F(SettingsFile, Line281NotTwentyDropsTheExtension)
{
    const Model source = changedModel();
    // The marker is compared as exact text. A space before or after the 20 is enough to lose the
    // extension, although spaces around other numbers are accepted.
    for (const QString &marker : {QString(), QStringLiteral("21"), QStringLiteral(" 20"), QStringLiteral("20 ")}) {
        QStringList l = settingsLines(source);
        l[280] = marker;
        writeIni(l);
        Model m = defaultModel();
        m.ratios[7] = {0, 0, 0, 0, 0};
        // Both the file and the model have the scroll bar on, so finding it off afterwards proves
        // that a missing marker switches it off and does not just skip the line.
        m.basic.sizeScrollBar = true;
        m.print.colourMode = false;
        m.basic.omotegakiSizeFactorIndex = 10;
        RecordingView view;
        ctx.view = &view;
        const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
        // A foreign marker counts as a file without the extension, not as an error, so no tag is
        // set.
        EXPECT_EQ(r.tags, "") << marker.toStdString();
        EXPECT_FALSE(r.extensionPresent);
        for (const auto &row : m.ratios) EXPECT_EQ(row, (std::array<int, 5>{5, 4, 15, 4, 5}));
        EXPECT_FALSE(m.basic.listWindowPickers);
        EXPECT_FALSE(m.basic.sizeScrollBar);
        EXPECT_TRUE(view.calls.contains("list 0"));
        EXPECT_TRUE(view.calls.contains("scroll 0"));
        // Lines 405-407 leave their settings alone.
        EXPECT_FALSE(m.print.colourMode);
        EXPECT_EQ(m.basic.omotegakiSizeFactorIndex, 10);
        EXPECT_FALSE(m.print.monochrome);
    }
}

TEST_F(SettingsFile, BadValuesAreSkippedAndTagged)
{
    // colour: what a colour line holds after reading, when the case is about a colour.
    const struct { int line; const char *value; const char *tags; long long colour = -1; } cases[] = {
        {236, "70000", "-e"},            // no 16-bit integer
        {238, "99999999999", "-e"},
        {236, "36", "-x"},               // no such inscription row
        {237, "24", "-x"},               // no such paper row
        {238, "10", "-y"},               // no such kind
        {252, "abc", "-p"},              // not an integer
        {252, "", "-p"},
        {252, "2", "-p"},
        {253, "x1y0", ""},               // taking line 253 apart is not counted
        {254, "abc", ""},                // line 254 is not counted
        {257, "21", "-k"},               // interval index out of range
        {257, "-1", "-k"},
        {258, "-1", "", 0xFFFFFF},       // a colour is any 32-bit integer, taken by its low 24 bits
        {259, "16777216", "", 0},
        {259, "305419896", "", 0x345678},
        {265, "2147483647", "", 0xFFFFFF},
        {270, "-2147483648", "", 0},
        {260, "4294967295", "-k", 255},  // no 32-bit integer: the colour stays
        {265, "2147483648", "-k", 0},
        {270, "-2147483649", "-k", 0},
        {261, "2", "-k"},                // check box out of range
        {271, "5", "-k"},
        {273, "-1", "-k"},
        {282, " 14 ", "-k20"},           // entry 0 has 14 choices
        {283, " 20 ", "-k20"},           // entry 1 has 20
        {285, "-1 ", "-k20"},
        {402, "2", "-zA"},
        {403, "-1", "-zB"},
        {403, "70000", "-k20"},
        {405, "3", "-k20"},
        {406, "16", "-k20"},
        {407, "", ""},                   // an empty line leaves the setting
        {237, "-1", ""},                 // negative rows choose the defaults
        {236, "-5", ""},
        {238, "-3", ""},
    };
    const Model source = changedModel();
    for (const auto &c : cases) {
        QStringList l = settingsLines(source);
        l[c.line - 1] = c.value;
        writeIni(l);
        Model m = defaultModel();
        const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
        EXPECT_EQ(r.tags, QString(c.tags)) << c.line << " " << c.value;
        // Every other line is still read and applied.
        if (c.line != 406) {
            EXPECT_EQ(m.basic.omotegakiSizeFactorIndex, 3) << c.line;
        }
        if (c.line != 403) {
            EXPECT_TRUE(m.basic.sizeScrollBar) << c.line;
        }
        if (c.line != 260) {
            EXPECT_EQ(m.inks[2].colour, 0xFFFFFFu) << c.line;
        }
        EXPECT_EQ(m.paperTable[13].name, u8("はがき")) << c.line;
        if (c.colour >= 0) {
            const Colour colours[] = {m.inks[0].colour, m.inks[1].colour, m.inks[2].colour, 0, 0, 0, 0,
                                      m.endTexts[0].colour, 0, 0, 0, 0, m.endTexts[1].colour};
            EXPECT_EQ(colours[c.line - 258], Colour(c.colour)) << c.line << " " << c.value;
        }
        // The mourning ink (row 29 御霊前) is what the frames are drawn in.
        if (c.line == 259 && !*c.tags) {
            EXPECT_EQ(m.sheet.frame(FrameSlot::Name).colour, Colour(c.colour)) << c.value;
        }
    }
}

TEST_F(SettingsFile, FailedValuesKeepTheCurrentOnes)
{
    writeIni(defaultsWith({{257, "21"}, {258, "4294967296"}, {282, " 99 "}, {402, "7"}}));
    Model m = changedModel();
    const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
    EXPECT_EQ(r.tags, "-k-k20-zA");
    EXPECT_EQ(m.basic.baseIntervalIndex, 11);
    EXPECT_EQ(m.inks[0].colour, 0x112233u);
    // The kept 0 is the value of changedModel; the default, also in the file's other rows, would
    // be 5.
    EXPECT_EQ(m.ratios[0][0], 0);
    EXPECT_EQ(m.ratios[0][1], 4); // the next line is read again
    EXPECT_FALSE(m.basic.listWindowPickers);
}

TEST_F(SettingsFile, RowsOutOfRangeLeaveThePickersWithoutAChoice)
{
    // Two bad rows share the single tag "-x". The result and the view, not the tag, tell which
    // picker is left without a choice.
    writeIni(defaultsWith({{236, "40"}, {237, "30"}}));
    RecordingView view;
    ctx.view = &view;
    Model m = defaultModel();
    const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
    EXPECT_EQ(r.tags, "-x");
    EXPECT_FALSE(r.paperChosen);
    EXPECT_FALSE(r.inscriptionChosen);
    EXPECT_EQ(m.sheet.paperIndex, 2); // still a valid row of the model
    EXPECT_TRUE(view.calls.contains("paper -1"));
    EXPECT_TRUE(view.calls.contains("inscription -1"));
}

TEST_F(SettingsFile, FaceNotInstalled)
{
    const QString missing = u8("存在しない書体");
    for (int line : {256, 262, 267}) {
        writeIni(defaultsWith({{line, missing}}));
        Model m = changedModel();
        // The file's other face lines name the default base face, so the model needs a different
        // one for a kept face to be told from one that was read.
        m.basic.baseFace = fallbackGothicFace();
        ASSERT_NE(m.basic.baseFace, defaultBaseFace());
        const Model before = m;
        const SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
        EXPECT_EQ(r.tags, "-k") << line;
        // Only the field whose line names the missing face keeps its old value; the other two are
        // still taken from the file.
        EXPECT_EQ(m.basic.baseFace, line == 256 ? before.basic.baseFace : defaultBaseFace());
        EXPECT_EQ(m.endTexts[0].faceName, line == 262 ? before.endTexts[0].faceName : defaultBaseFace());
        EXPECT_EQ(m.endTexts[1].faceName, line == 267 ? before.endTexts[1].faceName : defaultBaseFace());
    }
    // A face of horizontal form only is fine for an end text, not as the base face.
    for (const FaceInfo &f : installedFaces()) {
        if (f.vertical) continue;
        writeIni(defaultsWith({{262, f.name}}));
        Model m = defaultModel();
        EXPECT_EQ(readSettings(m, SettingsMode::Normal, ctx).tags, "");
        EXPECT_EQ(m.endTexts[0].faceName, f.name);
        writeIni(defaultsWith({{256, f.name}}));
        EXPECT_EQ(readSettings(m, SettingsMode::Normal, ctx).tags, "-k");
        // One face without a vertical form is enough to show the difference, so the search stops
        // at the first.
        break;
    }
}

TEST_F(SettingsFile, PrinterChosenOnlyWhenInstalled)
{
    FixedPrinterService printers;
    // Replaces the list of installed printers for this test, so the outcome does not depend on the
    // machine. The scoped object is declared after the list it points to and so is destroyed
    // before it.
    printers.printers = {{"Office", {}}};
    const test::ScopedService<PrinterService, setPrinterService> service(printers);
    for (const char *name : {"Office", "Gone"}) {
        writeIni(defaultsWith({{245, name}}));
        Model m = defaultModel();
        // An unknown printer is no error: no tag is set and the printer already chosen stays.
        m.print.printerName = "Before";
        EXPECT_EQ(readSettings(m, SettingsMode::Normal, ctx).tags, "");
        EXPECT_EQ(m.print.printerName, QString(name) == "Office" ? "Office" : "Before");
    }
}

TEST_F(SettingsFile, StartOptionsLine253)
{
    // Each digit is a flag, read from the left. The first two also set the matching check box for
    // the current session, so "1000" turns on printMizuhiki and "0100" turns on multiTag. In "01"
    // digits three and four are absent and their flags keep what the model had, here false.
    const struct { const char *digits; bool mizuhikiAtStart, multiAtStart, rot, reset, printMizuhiki, multiTag; } cases[] = {
        {"0000", false, false, false, false, false, false},
        {"1000", true, false, false, false, true, false},
        {"0100", false, true, false, false, false, true},
        {"0011", false, false, true, true, false, false},
        {"01", false, true, false, false, false, true}, // short line: the rest stays
    };
    for (const auto &c : cases) {
        writeIni(defaultsWith({{253, c.digits}}));
        Model m = defaultModel();
        EXPECT_EQ(readSettings(m, SettingsMode::Normal, ctx).tags, "") << c.digits;
        EXPECT_EQ(m.print.mizuhikiOnAtStart, c.mizuhikiAtStart) << c.digits;
        EXPECT_EQ(m.print.multiTagOnAtStart, c.multiAtStart) << c.digits;
        EXPECT_EQ(m.print.preview180, c.rot) << c.digits;
        EXPECT_EQ(m.print.resetCopiesAfterPrint, c.reset) << c.digits;
        EXPECT_EQ(m.print.printMizuhiki, c.printMizuhiki) << c.digits;
        EXPECT_EQ(m.print.multiTag, c.multiTag) << c.digits;
    }
}

TEST_F(SettingsFile, KindAndSizeTextsLoseSurroundingSpaces)
{
    // Kinds and sizes are trimmed when read, names and inscriptions are not, because a space there
    // may belong to what the user typed. An empty kind stays empty in the table and counts as kind
    // 0.
    writeIni(defaultsWith({{settings_line::inscriptionKind(4), " 3 "},
                           {settings_line::inscriptionKind(6), ""},
                           {settings_line::paperHeight(0), "  105 "},
                           {settings_line::paperName(0), u8(" 豆判 ")},
                           {settings_line::inscriptionText(0), u8(" 御祝 ")}}));
    Model m = defaultModel();
    readSettings(m, SettingsMode::Normal, ctx);
    EXPECT_EQ(m.omotegakiTable[4].mizuhikiKind, "3");
    EXPECT_EQ(m.omotegakiTable[6].mizuhikiKind, "");
    EXPECT_EQ(omotegakiKindOf(m.omotegakiTable[6]), 0);
    EXPECT_EQ(m.paperTable[0].heightMm, "105");
    EXPECT_EQ(m.paperTable[0].name, u8(" 豆判 "));   // texts as is
    EXPECT_EQ(m.omotegakiTable[0].text, u8(" 御祝 "));
}

TEST_F(SettingsFile, ErrorsUnderACommandLineAreNeitherLoggedNorBackedUp)
{
    writeIni(defaultsWith({}));
    {
        Model m = defaultModel();
        // A first read without tags creates the backup that the failing reads below must not
        // touch.
        ASSERT_EQ(readSettings(m, SettingsMode::Normal, ctx).tags, "");
    }
    const QByteArray goodBackup = bytes(bak());
    ASSERT_FALSE(goodBackup.isEmpty());

    writeIni(defaultsWith({{257, "99"}}));
    // With this flag set the tags are still returned, but nothing is reported or logged. The
    // backup stays as it was for a different reason: a read with tags does not replace it in
    // either case.
    ctx.startedWithCommandLine = true;
    Model m = defaultModel();
    SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
    EXPECT_FALSE(r.errorsReported);
    EXPECT_EQ(r.tags, "-k");
    EXPECT_FALSE(QFile::exists(log()));
    EXPECT_EQ(bytes(bak()), goodBackup);

    // Without a command line the same file is logged, twice for two reads.
    ctx.startedWithCommandLine = false;
    EXPECT_TRUE(readSettings(m, SettingsMode::Normal, ctx).errorsReported);
    EXPECT_TRUE(readSettings(m, SettingsMode::Normal, ctx).errorsReported);
    const QStringList logLines = readTextLines(log()).lines;
    // The log is added to, not rewritten, so two failing reads leave two lines.
    ASSERT_EQ(logLines.size(), 2);
    EXPECT_TRUE(logLines[1].endsWith(" Err-k"));
    EXPECT_EQ(bytes(bak()), goodBackup);
    EXPECT_TRUE(bytes(log()).endsWith("Err-k\r\n"));
}

TEST_F(SettingsFile, BackupModeReadsTheBackupAndCopiesNothing)
{
    Model source = defaultModel();
    source.sheet.paperIndex = 5;
    // Only "ozn.bak" is put in place, so an empty tag string already proves that it was the file
    // read. Row 5 differs from the default row 2 and confirms it.
    ASSERT_TRUE(writeTextLines(bak(), settingsLines(source)).written);
    Model m = defaultModel();
    EXPECT_EQ(readSettings(m, SettingsMode::Backup, ctx).tags, "");
    EXPECT_EQ(m.sheet.paperIndex, 5);
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(SettingsFile, MizuhikiPictureFailureIsTagged)
{
    writeIni(defaultsWith({}));
    RecordingView view;
    view.mizuhikiFails = true;
    ctx.view = &view;
    Model m = defaultModel();
    EXPECT_EQ(readSettings(m, SettingsMode::Normal, ctx).tags, "-y");
}

TEST_F(SettingsFile, LineBreaksInValuesCannotShiftTheLayout)
{
    Model m = defaultModel();
    m.endTexts[0].text = "a\r\nb";
    m.omotegakiTable[3].text = "x\ny";
    const QStringList l = settingsLines(m);
    EXPECT_EQ(l.size(), kSettingsLineCount);
    writeSettings(m, SettingsMode::Normal, ctx);
    EXPECT_EQ(iniLines().size(), kSettingsLineCount);
    EXPECT_EQ(iniLines()[263], "ab");
}

TEST_F(SettingsFile, SpacedNumbers)
{
    EXPECT_EQ(spacedNumber(5), " 5 ");
    EXPECT_EQ(spacedNumber(15), " 15 ");
    EXPECT_EQ(spacedNumber(0), " 0 ");
    // A minus sign takes the place of the leading space, while the trailing space stays. The ratio
    // lines are written in this form.
    EXPECT_EQ(spacedNumber(-5), "-5 ");
}

TEST_F(SettingsFile, ErrorLogLine)
{
    const QString line = settingsErrorLogLine("-o-k");
    EXPECT_TRUE(line.endsWith(" Err-o-k"));
    EXPECT_FALSE(line.startsWith(' '));
    EXPECT_FALSE(line.contains('\n'));
    // Something must stand before the first space, so the line opens with a stamp that is not
    // empty; its content is not fixed by this test.
    EXPECT_GT(line.indexOf(' '), 0);
}

TEST_F(SettingsFile, ExportTellsTheUserThenWritesOntoTheDesktop)
{
    // Has to exist before the export: it answers the message and records it, where a real prompt
    // would wait for a user.
    ScopedScriptedPrompts script;
    exportSettings(changedModel(), ctx);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].kind, PromptKind::Message);
    EXPECT_EQ(script.shown()[0].text, u8("設定ファイルをデスクトップに出力します"));
    EXPECT_EQ(script.shown()[0].caption, "Orizen30");
    EXPECT_EQ(script.shown()[0].icon, PromptIcon::None);
    const TextReadResult f = readTextLines(ctx.desktopFolder + "/ozn.ini");
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(f.lines, settingsLines(changedModel()));
    // The export goes to the desktop folder only and must not create or replace the settings file
    // in use.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(SettingsFile, WriteFailureIsQuiet)
{
    // Nothing creates this folder, so the file cannot be opened for writing. The failure shows
    // only in the return value.
    ctx.settingsFolder = dir.filePath("missing/folder");
    EXPECT_FALSE(writeSettings(defaultModel(), SettingsMode::Normal, ctx));
}
