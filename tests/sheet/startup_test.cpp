/*
 * Runs the program's start-up against a throw-away folder tree and checks what it leaves behind:
 * the chosen paths, the loaded model, the files moved or copied, and the ordered calls into the
 * window and the hooks. The fixture builds the folders, plugs in a printer list, a prompt recorder
 * and a recording view, and fills the start-up inputs. A test then plants files, arguments or
 * printers, calls run(), and compares the result with the model, the disk and the logs. The
 * current directory, the printer service and the program printer outlive a test, so they are reset
 * after it.
 */
#include "sheet/startup.h"

#include "common/textfile.h"
#include "platform/fonts.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "sheet/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

// Decodes the literal as UTF-8, so the Japanese folder names and texts compare equal to those the
// start-up code builds.
QString u8(const char *s) { return QString::fromUtf8(s); }

// Stands in for the main window. The overrides append a short word to one shared list, so a test
// can compare the order of steps across methods, while larger payloads are kept in fields that
// hold only the latest call's value. The methods with a bool result report success.
class RecordingView : public StartupView {
public:
    QStringList calls;
    QString versionLabel;
    QStringList vertical, endText;
    QString defaultFace;
    StartupOptions options;
    std::array<QString, kFrameCount> tips;

    void setTitle(const QString &t) override { calls << "title " + t; }
    void hidePopupMenus() override { calls << "menus"; }
    // Logs the step only; the folder passed in is dropped, so a test cannot check it through this
    // view.
    void setDocumentFolder(const QString &) override { calls << "documents"; }
    void setPaths(const AppPaths &p) override
    {
        paths = p;
        calls << "paths";
    }
    AppPaths paths;
    void setFrameTooltips(const std::array<QString, kFrameCount> &t) override
    {
        tips = t;
        calls << "tooltips";
    }
    void setVersionLabel(const QString &t) override
    {
        versionLabel = t;
        calls << "version";
    }
    void setFaceLists(const QStringList &v, const QStringList &e, const QString &d) override
    {
        vertical = v;
        endText = e;
        defaultFace = d;
        calls << "faces";
    }
    void fillChoiceLists(const Model &) override { calls << "lists"; }
    void hideSimpleWrapping() override { calls << "wrapping"; }
    void hidePrivateCharacterMenu() override { calls << "gaiji"; }
    void applyOptions(const StartupOptions &o) override
    {
        options = o;
        calls << "options";
    }
    bool showPaper(int row) override { calls << QStringLiteral("paper %1").arg(row); return true; }
    bool showInscription(int row) override { calls << QStringLiteral("inscription %1").arg(row); return true; }
    bool showKindThumbnails() override { calls << "thumbnails"; return true; }
    bool showMizuhiki(MizuhikiKind k) override { calls << QStringLiteral("mizuhiki %1").arg(k); return true; }
    // A bool formats as a number here, so switching on is logged as "list 1" and switching off as
    // "list 0"; the scroll bar call below works alike.
    bool setListWindowPickers(bool on) override { calls << QStringLiteral("list %1").arg(on); return true; }
    bool setSizeScrollBar(bool on) override { calls << QStringLiteral("scroll %1").arg(on); return true; }
};

class Startup : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder tree is deleted only after TearDown and
    // after the other members are gone.
    QTemporaryDir root;
    // Taken while the fixture is constructed, before start-up makes the program folder the current
    // one.
    QString savedCwd = QDir::currentPath();
    FixedPrinterService printers;
    PrinterService *previousPrinters = nullptr;
    ScopedScriptedPrompts script;
    RecordingView view;
    // Kept apart from the view's log, so the order of a hook relative to a window step is not
    // recorded, only the order among hooks.
    QStringList hookCalls;
    StartupInputs in;
    Model m;

    QString home() const { return root.filePath("home"); }
    QString program() const { return root.filePath("opt/ozn30"); }
    QString config() const { return home() + "/.config"; }
    QString desktop() const { return home() + "/Desktop"; }
    // The place start-up picks when nothing redirects it: directly under the drive root, which
    // SetUp points at home().
    QString data() const { return home() + u8("/熨斗紙_Data"); }
    QString settings() const { return config() + "/ozn30"; }
    QString wrapping() const { return data() + u8("/簡易包装紙画像"); }

    void SetUp() override
    {
        // The data and settings folders are left out on purpose, because creating them is part of
        // what start-up is tested for.
        for (const QString &d : {home(), program(), config(), desktop()}) QDir().mkpath(d);
        // The content names the picture, so a copied file can be told from one the user already
        // had, and from a copy of the wrong picture.
        for (const QString &n : kWrappingPictureNames) put(program() + "/" + n, "fresh " + n.toUtf8());
        printers.printers = {{"Office", {}}};
        printers.defaultName = "Office";
        // The setter hands back the service it replaces; TearDown needs it, since this fixture's
        // printer list dies with the fixture.
        previousPrinters = setPrinterService(&printers);
        in.programFolder = program();
        in.driveRoot = home();
        in.appDataFolder = config();
        in.desktopFolder = desktop();
        in.view = &view;
        // Reports the document as loaded. The lambdas capture this, which holds as long as the
        // inputs are used only within the fixture's life.
        in.hooks.loadStartupDocument = [this](const QString &p) {
            hookCalls << "load " + p;
            return true;
        };
        in.hooks.oneTouchAdjust = [this] { hookCalls << "adjust"; };
        in.hooks.runBatchHandOff = [this](const QString &c) { hookCalls << "batch " + c; };
        in.hooks.importCsv = [this](const QString &p) { hookCalls << "csv " + p; };
    }
    void TearDown() override
    {
        // Must happen before the temporary tree is deleted, or the process would be left standing
        // in a folder that no longer exists.
        QDir::setCurrent(savedCwd);
        setPrinterService(previousPrinters);
        clearProgramPrinter();
    }

    // Creates missing parent folders first. A failed assertion returns from this helper only; the
    // calling test is marked failed but goes on.
    static void put(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so comparing with non-empty content also proves
    // that the file exists.
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A settings file whose paper row is the given one (a mark to see which file was read).
    static void putSettings(const QString &path, int paperRow, std::initializer_list<std::pair<int, QString>> changes = {})
    {
        Model s = defaultModel();
        s.sheet.paperIndex = paperRow;
        QStringList l = settingsLines(s);
        for (const auto &[n, v] : changes) l[n - 1] = v;
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(writeTextLines(path, l).written);
    }
    // Uses the fixture's model, view and hook log without clearing them, so a second run in the
    // same test starts from what the first left and adds to the same logs.
    StartupResult run() { return runStartup(m, in); }
};

} // namespace

TEST_F(Startup, FreshStartPreparesFoldersAndDefaults)
{
    put(wrapping() + "/H01", "the user's own picture");
    const StartupResult r = run();
    EXPECT_EQ(r.paths.programFolder, program());
    EXPECT_EQ(r.paths.desktopFolder, desktop());
    EXPECT_EQ(r.paths.dataFolder, data());
    EXPECT_EQ(r.paths.settingsFolder, settings());
    EXPECT_EQ(view.paths.settingsFolder, settings());
    EXPECT_EQ(view.paths.dataFolder, data());
    EXPECT_EQ(view.paths.programFolder, program());
    EXPECT_TRUE(QFileInfo(data()).isDir());
    EXPECT_TRUE(QFileInfo(settings()).isDir());
    // The current directory is reported with symbolic links resolved, and the temporary folder may
    // be reached through one, so the expected path is resolved too.
    EXPECT_EQ(QDir::currentPath(), QDir(program()).canonicalPath());
    // Missing pictures are copied, one already there is kept.
    EXPECT_EQ(bytes(wrapping() + "/H00"), "fresh H00");
    EXPECT_EQ(bytes(wrapping() + "/Hm01"), "fresh Hm01");
    EXPECT_EQ(bytes(wrapping() + "/H01"), "the user's own picture");

    EXPECT_EQ(r.settingsSource, SettingsSource::Defaults);
    EXPECT_FALSE(QFile::exists(settings() + "/ozn.ini")); // written only on close
    EXPECT_EQ(m.sheet.paperIndex, 2);
    EXPECT_EQ(m.sheet.omotegakiIndex, 0);
    EXPECT_EQ(m.sheet.frame(FrameSlot::Omotegaki).text, u8("御祝"));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(r.programPrinter, "Office");
    EXPECT_EQ(programPrinter(), "Office");
    EXPECT_FALSE(r.endProgram);
}

TEST_F(Startup, WindowStepsComeInOrder)
{
    // The mere presence of this file in the data folder is what makes start-up call the load hook.
    put(data() + u8("/起動時読込"), "document");
    in.arguments = {"/tmp/list.csv"};
    run();
    // The whole list is compared, so an extra, missing or repeated step fails too. Rows 2 and 0
    // are the default paper and inscription; the steps for mizuhiki, list pickers, scroll bar and
    // simple wrapping do not occur with the defaults.
    const QStringList expected = {
        "title Orizen30", "menus", "documents", "tooltips", "paths", "version", "faces", "lists",
        "paper 2", "inscription 0", "thumbnails", "gaiji", "options",
    };
    EXPECT_EQ(view.calls, expected);
    EXPECT_EQ(hookCalls, QStringList({"load " + data() + u8("/起動時読込"), "adjust", "csv /tmp/list.csv"}));
    EXPECT_EQ(view.versionLabel, "Ver. 30.01   ");
    EXPECT_EQ(view.tips[0], u8("黄色い文字枠をクリックすると編集できます（右ボタンドラッグ＆ドラッグで文字枠の移動できます）"));
    // This slot gets the common tip plus an extra sentence, whereas the Name slot checked below
    // keeps the common tip unchanged.
    EXPECT_EQ(view.tips[slotIndex(FrameSlot::CentreSmall)],
              view.tips[0] + u8(" ※この文字枠に関しては、文字を入力するとレイアウトされます"));
    EXPECT_EQ(view.tips[slotIndex(FrameSlot::Name)], view.tips[0]);
}

TEST_F(Startup, FaceListsAreSortedWithTheDefaultFace)
{
    run();
    ASSERT_FALSE(view.vertical.isEmpty());
    QStringList sorted = view.vertical;
    sorted.sort();
    EXPECT_EQ(view.vertical, sorted);
    sorted = view.endText;
    sorted.sort();
    EXPECT_EQ(view.endText, sorted);
    // The vertical faces must be a subset of the end text faces, and the size check that follows
    // makes it a strict one.
    for (const QString &f : view.vertical) EXPECT_TRUE(view.endText.contains(f)) << f.toStdString();
    EXPECT_GT(view.endText.size(), view.vertical.size());
    EXPECT_EQ(view.defaultFace, defaultBaseFace());
    EXPECT_TRUE(view.vertical.contains(view.defaultFace));
}

TEST_F(Startup, NoStartupDocumentNoLoad)
{
    run();
    // The adjustment runs even when there is no document to load.
    EXPECT_EQ(hookCalls, QStringList({"adjust"}));
}

TEST_F(Startup, DataFolderRules)
{
    // ozpath.txt moves the data folder ...
    QDir().mkpath(root.filePath("share"));
    // The line ends with a slash, and the expected path has just one before the data folder's
    // name.
    writeTextLines(home() + "/ozpath.txt", {root.filePath("share") + "/"});
    EXPECT_EQ(run().paths.dataFolder, root.filePath("share") + u8("/熨斗紙_Data"));
    EXPECT_TRUE(QFileInfo(root.filePath("share") + u8("/熨斗紙_Data/簡易包装紙画像/H00")).isFile());
    // ... but the program folder's own data folder wins over it and over the drive root's.
    QDir().mkpath(data());
    // Three candidates now exist at once: this folder, the one under the drive root, and the one
    // ozpath.txt still points to.
    QDir().mkpath(program() + u8("/熨斗紙_Data"));
    EXPECT_EQ(run().paths.dataFolder, program() + u8("/熨斗紙_Data"));
}

TEST_F(Startup, DataFolderThatCannotBeCreated)
{
    // Several levels of this path are missing. Start-up does not build them, yet it still reports
    // the folder it would have used.
    writeTextLines(home() + "/ozpath.txt", {root.filePath("no/such/parent/")});
    putSettings(settings() + "/ozn.ini", 4);
    const StartupResult r = run();
    EXPECT_EQ(r.paths.dataFolder, root.filePath("no/such/parent/") + u8("熨斗紙_Data"));
    EXPECT_FALSE(QFileInfo::exists(r.paths.dataFolder));
    // Start-up carries on with everything else.
    EXPECT_EQ(r.settingsSource, SettingsSource::File);
    EXPECT_EQ(m.sheet.paperIndex, 4);
    EXPECT_EQ(hookCalls, QStringList({"adjust"}));
}

TEST_F(Startup, AllUsersFolderHoldsTheSettings)
{
    // The folder's existence alone redirects the settings. Both places get a file, with rows 7 and
    // 5, so the row read shows which one was used.
    QDir().mkpath(data() + "/oznAllUsers");
    putSettings(data() + "/oznAllUsers/ozn.ini", 7);
    putSettings(settings() + "/ozn.ini", 5);
    const StartupResult r = run();
    EXPECT_EQ(r.paths.settingsFolder, data() + "/oznAllUsers");
    EXPECT_EQ(m.sheet.paperIndex, 7);
}

TEST_F(Startup, MigrationFromTheProgramFolder)
{
    // Row 6 is found only in the program folder. The file must be gone from there afterwards and
    // present in the settings folder, so it is moved and not copied.
    putSettings(program() + "/ozn.ini", 6);
    StartupResult r = run();
    EXPECT_TRUE(r.migratedFromProgramFolder);
    EXPECT_FALSE(QFile::exists(program() + "/ozn.ini"));
    EXPECT_TRUE(QFile::exists(settings() + "/ozn.ini"));
    EXPECT_EQ(m.sheet.paperIndex, 6);

    // With a settings file already in place the program folder's one is left alone.
    putSettings(program() + "/ozn.ini", 9);
    r = run();
    EXPECT_FALSE(r.migratedFromProgramFolder);
    EXPECT_TRUE(QFile::exists(program() + "/ozn.ini"));
    EXPECT_EQ(m.sheet.paperIndex, 6);
}

TEST_F(Startup, ImportFromTheDesktop)
{
    // Unlike a file in the program folder, one on the desktop replaces settings already in place:
    // 11 must win over 3, and the desktop file must disappear.
    putSettings(settings() + "/ozn.ini", 3);
    putSettings(desktop() + "/ozn.ini", 11);
    const StartupResult r = run();
    EXPECT_TRUE(r.importedFromDesktop);
    EXPECT_FALSE(QFile::exists(desktop() + "/ozn.ini"));
    EXPECT_EQ(m.sheet.paperIndex, 11);
    EXPECT_EQ(r.settingsSource, SettingsSource::File);
}

TEST_F(Startup, ResetMarkerStartsFromTheDefaults)
{
    // Both the paper row and an inscription text differ from the defaults, so the checks at the
    // end can see that neither survived.
    putSettings(settings() + "/ozn.ini", 5, {{settings_line::inscriptionText(0), u8("変更済み")}});
    // Read before the run, because the reset removes the file; the backup is compared with these
    // bytes to show that it took the old settings over and replaced the earlier backup.
    const QByteArray iniBytes = bytes(settings() + "/ozn.ini");
    put(settings() + "/ozn.bak", "old backup");
    ASSERT_TRUE(writeTextLines(settings() + "/ozn.rst", {versionLabelText()}).written);
    // On an ordinary start a picture already there is kept; a reset must overwrite it with the
    // program's copy.
    put(wrapping() + "/H00", "dropped by the user");
    put(wrapping() + "/Hm00", "dropped by the user");
    const StartupResult r = run();
    EXPECT_EQ(r.settingsSource, SettingsSource::Reset);
    EXPECT_FALSE(QFile::exists(settings() + "/ozn.ini"));
    EXPECT_FALSE(QFile::exists(settings() + "/ozn.rst"));
    EXPECT_EQ(bytes(settings() + "/ozn.bak"), iniBytes);
    for (const QString &n : kWrappingPictureNames) EXPECT_EQ(bytes(wrapping() + "/" + n), "fresh " + n.toUtf8());
    EXPECT_EQ(m.sheet.paperIndex, 2);
    EXPECT_EQ(m.omotegakiTable[0].text, u8("御祝"));
    EXPECT_TRUE(view.calls.contains("paper 2"));
}

TEST_F(Startup, ResetMarkerWithoutSettingsFileStays)
{
    // With no settings file to set aside, the marker is neither acted on nor removed, and the
    // source reads Defaults instead of Reset.
    QDir().mkpath(settings());
    ASSERT_TRUE(writeTextLines(settings() + "/ozn.rst", {"x"}).written);
    EXPECT_EQ(run().settingsSource, SettingsSource::Defaults);
    EXPECT_TRUE(QFile::exists(settings() + "/ozn.rst"));
}

TEST_F(Startup, FaultySettingsFallBackToTheBackup)
{
    putSettings(settings() + "/ozn.ini", 5, {{257, "99"}});
    putSettings(settings() + "/ozn.bak", 8);
    const StartupResult r = run();
    EXPECT_EQ(r.settingsSource, SettingsSource::Backup);
    EXPECT_EQ(r.settingsTags, "");
    EXPECT_EQ(m.sheet.paperIndex, 8);
    EXPECT_TRUE(script.shown().isEmpty());
    // One line for the settings file; the backup read without fault and adds none.
    EXPECT_EQ(readTextLines(settings() + "/inierr.log").lines.size(), 1);
}

TEST_F(Startup, FaultySettingsAndBackupShowTheMessageOnce)
{
    putSettings(settings() + "/ozn.ini", 5, {{257, "99"}});
    // This value is 2 to the power of 32, one more than an unsigned 32-bit number can hold; cut to
    // 32 bits it would turn into 0 and pass unnoticed.
    putSettings(settings() + "/ozn.bak", 8, {{258, "4294967296"}});
    const StartupResult r = run();
    EXPECT_EQ(r.settingsSource, SettingsSource::Backup);
    EXPECT_TRUE(r.settingsProblemShown);
    // Two faulty files give two log lines but a single message. The assertion stops the test here
    // if the list is empty, since the next lines index into it.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, u8("設定ファイルに問題があります"));
    EXPECT_EQ(script.shown()[0].caption, "Orizen30");
    EXPECT_EQ(script.shown()[0].icon, PromptIcon::Error);
    EXPECT_EQ(script.shown()[0].kind, PromptKind::Message);
    const QStringList log = readTextLines(settings() + "/inierr.log").lines;
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].endsWith(" Err-k"));
    EXPECT_TRUE(log[1].endsWith(" Err-k"));
    // What was read stays in effect: the backup's paper row.
    EXPECT_EQ(m.sheet.paperIndex, 8);
}

TEST_F(Startup, FaultySettingsWithoutBackupAreKept)
{
    // With no backup to turn to, the faulty file stays in effect: row 5 is used and the tag is
    // kept in the result, but the user sees no message.
    putSettings(settings() + "/ozn.ini", 5, {{257, "99"}});
    const StartupResult r = run();
    EXPECT_EQ(r.settingsSource, SettingsSource::File);
    EXPECT_EQ(r.settingsTags, "-k");
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(m.sheet.paperIndex, 5);
}

TEST_F(Startup, FaultySettingsUnderACommandLine)
{
    putSettings(settings() + "/ozn.ini", 5, {{257, "99"}});
    putSettings(settings() + "/ozn.bak", 8);
    const QByteArray backup = bytes(settings() + "/ozn.bak");
    // A command line switches the fallback off: the backup with row 8 is ignored and left
    // unchanged, nothing is logged, and the faulty file's row 5 is used.
    in.arguments = {"MEIBO,2,1,0"};
    const StartupResult r = run();
    EXPECT_EQ(r.settingsSource, SettingsSource::File);
    EXPECT_EQ(m.sheet.paperIndex, 5);
    EXPECT_FALSE(QFile::exists(settings() + "/inierr.log"));
    EXPECT_EQ(bytes(settings() + "/ozn.bak"), backup);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(Startup, SettingsOfPreviousVersions)
{
    // The row of a version not listed is 0 and is never written. In the second case 28 holds row 5
    // and 27 holds row 7, so the expected 5 shows that the version number decides and not the size
    // of the row.
    const struct { std::initializer_list<int> versions; int paperOf27, paperOf28, paperOf29; int expected; } cases[] = {
        {{28}, 0, 6, 0, 6},          // only the version before the previous one
        {{27, 28}, 7, 5, 0, 5},      // the newest of them remains
        {{27, 28, 29}, 7, 5, 10, 10},
        {{27}, 7, 0, 0, 7},
    };
    for (const auto &c : cases) {
        // The run before has put a settings file into the current version's folder; if it stayed,
        // the next case would read that file and never look at the older versions.
        QDir(config()).removeRecursively();
        QDir().mkpath(config());
        for (int v : c.versions) {
            const int paper = v == 27 ? c.paperOf27 : v == 28 ? c.paperOf28 : c.paperOf29;
            putSettings(config() + QStringLiteral("/ozn%1/ozn.ini").arg(v), paper);
        }
        putSettings(config() + "/ozn26/ozn.ini", 20); // too old
        const StartupResult r = run();
        EXPECT_EQ(r.settingsSource, SettingsSource::PreviousVersion);
        EXPECT_EQ(m.sheet.paperIndex, c.expected);
        EXPECT_TRUE(QFile::exists(settings() + "/ozn.ini"));
        // The older versions' files are copied, not moved, so those versions can still start with
        // their own settings.
        for (int v : c.versions) EXPECT_TRUE(QFile::exists(config() + QStringLiteral("/ozn%1/ozn.ini").arg(v)));
    }
    // Only a too old one: the defaults.
    QDir(config()).removeRecursively();
    putSettings(config() + "/ozn26/ozn.ini", 20);
    EXPECT_EQ(run().settingsSource, SettingsSource::Defaults);
    EXPECT_EQ(m.sheet.paperIndex, 2);
}

TEST_F(Startup, DefaultsClearThePrinterProfiles)
{
    // Dirties the model before start-up, so the check proves that loading the defaults clears the
    // profiles instead of relying on a fresh model.
    m.paperTable[2].printerProfile = "left over from before";
    run();
    for (const PaperSize &p : m.paperTable) EXPECT_TRUE(p.printerProfile.isEmpty());
    for (const QString &s : m.startupProfiles) EXPECT_TRUE(s.isEmpty());
}

TEST_F(Startup, StartupProfilesAreTheFileProfiles)
{
    // A profile read from the file must land both in the paper table and, at the same index, in
    // the separate list of start-up profiles.
    putSettings(settings() + "/ozn.ini", 2, {{settings_line::paperProfile(4), "PROFILE-LINE"}});
    run();
    EXPECT_EQ(m.paperTable[4].printerProfile, "PROFILE-LINE");
    EXPECT_EQ(m.startupProfiles[4], "PROFILE-LINE");
}

TEST_F(Startup, OptionMarkerFiles)
{
    // Pairs a file name with a pointer to the option it sets, so one loop can check the marker's
    // own option and all the others.
    const struct { const char *file; bool StartupOptions::*flag; } markers[] = {
        {"Op_noozlink.txt", &StartupOptions::hideSupportButton},
        {"Op_topmost.txt", &StartupOptions::alwaysOnTop},
        {"Op_noCommandReset.txt", &StartupOptions::hideResetGroup},
        {"Op_prtfix.txt", &StartupOptions::printerFixed},
        {"Op_CenterLine.txt", &StartupOptions::guideLines},
        {"Op_FontSizeScrollBar.txt", &StartupOptions::sizeScrollBarForced},
        {"Op_noVer.txt", &StartupOptions::hideVersion},
    };
    for (const auto &mk : markers) {
        // Leaves the current marker as the only one, since files from the previous turn are still
        // in the program folder.
        for (const auto &other : markers) QFile::remove(program() + "/" + other.file);
        put(program() + "/" + mk.file, "content is ignored");
        view.calls.clear();
        const StartupResult r = run();
        // Comparing the member pointers gives true only for the marker's own option, so this
        // expects that one set and the other six unset.
        for (const auto &other : markers)
            EXPECT_EQ(r.options.*other.flag, other.flag == mk.flag) << mk.file << " / " << other.file;
        EXPECT_EQ(view.options.*mk.flag, true) << mk.file;
        EXPECT_TRUE(r.options.hidePrivateCharacterEditor);
        EXPECT_FALSE(r.options.hideSimpleWrapping);
    }
}

TEST_F(Startup, SizeScrollBarMarkerOverridesTheSettingsFile)
{
    // The file says off and the marker says on; the model must end up on.
    putSettings(settings() + "/ozn.ini", 2, {{settings_line::sizeScrollBar, "0"}});
    put(program() + "/Op_FontSizeScrollBar.txt", "");
    run();
    EXPECT_TRUE(m.basic.sizeScrollBar);
    // The scroll bar is switched on in the step directly before the options are applied.
    EXPECT_EQ(view.calls.lastIndexOf("scroll 1"), view.calls.indexOf("options") - 1);
}

TEST_F(Startup, NoVersionMarkerEmptiesTheLabel)
{
    put(program() + "/Op_noVer.txt", "");
    run();
    EXPECT_EQ(view.versionLabel, "");
}

TEST_F(Startup, InkCorrections)
{
    // Commas and line breaks both separate values: "10,-5" followed by "3" gives the same three
    // corrections as one line or three lines. A missing value becomes an empty text, as with the
    // single "7".
    const struct { QStringList lines; QStringList expected; } cases[] = {
        {{"10,-5,3"}, {"10", "-5", "3"}},
        {{"10", "-5", "3"}, {"10", "-5", "3"}},
        {{"10,-5", "3"}, {"10", "-5", "3"}},
        {{"7"}, {"7", "", ""}},
    };
    for (const auto &c : cases) {
        writeTextLines(program() + "/Op_#Color.txt", c.lines);
        run();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.inks[i].printCorrection, c.expected[i]) << c.lines.join('|').toStdString();
            EXPECT_EQ(view.options.inkButtonTooltips[i], c.expected[i]);
        }
        EXPECT_TRUE(view.options.inkCorrections);
    }
    // The model still holds "7" from the last case, so an empty correction afterwards shows that
    // start-up clears it when the file is absent.
    QFile::remove(program() + "/Op_#Color.txt");
    run();
    EXPECT_FALSE(view.options.inkCorrections);
    EXPECT_TRUE(m.inks[0].printCorrection.isEmpty());
}

TEST_F(Startup, DefaultPrinterRule)
{
    // The system default is a PDF printer, so start-up looks further, passes over "FAX" and
    // settles on the third entry.
    printers.printers = {{"Microsoft Print to PDF", {}}, {"FAX", {}}, {"Canon LBP", {}}};
    printers.defaultName = "Microsoft Print to PDF";
    EXPECT_EQ(run().programPrinter, "Canon LBP");
    EXPECT_EQ(programPrinter(), "Canon LBP");
    EXPECT_EQ(printers.defaultPrinter(), "Microsoft Print to PDF"); // the system's default is untouched
    // This name is not in the printer list, and it is kept as it is in spite of the lower-case
    // "fax" in it.
    printers.defaultName = "office fax";
    EXPECT_EQ(run().programPrinter, "office fax");
}

TEST_F(Startup, CommandLineDecisions)
{
    // The batch word must match in upper case. A CSV path must end in ".csv", in lower case or in
    // full-width letters; enclosing quotes are removed from the argument, and "csv" without a dot
    // does not count.
    const struct { const char *line; CommandLineAction action; const char *argument; } cases[] = {
        {"MEIBO,2,1,0", CommandLineAction::BatchHandOff, "MEIBO,2,1,0"},
        {"MEIBO", CommandLineAction::BatchHandOff, "MEIBO"},
        {"\"/home/u/a b.csv\"", CommandLineAction::CsvImport, "/home/u/a b.csv"},
        {"/home/u/list.csv", CommandLineAction::CsvImport, "/home/u/list.csv"},
        {"/home/u/list.CSV", CommandLineAction::None, ""},
        {"/home/u/list．ｃｓｖ", CommandLineAction::CsvImport, "/home/u/list．ｃｓｖ"},
        {"/home/u/list.csv.txt", CommandLineAction::None, ""},
        {"meibo,2,1,0", CommandLineAction::None, ""},
        {"csv", CommandLineAction::None, ""},
        {"", CommandLineAction::None, ""},
    };
    for (const auto &c : cases) {
        const CommandLineDecision d = decideCommandLine(u8(c.line));
        EXPECT_EQ(d.action, c.action) << c.line;
        EXPECT_EQ(d.argument, u8(c.argument)) << c.line;
    }
}

TEST_F(Startup, BatchHandOffEndsTheProgram)
{
    // The batch hook runs after the adjustment and gets the whole line, and the result then asks
    // the caller to end the program.
    in.arguments = {"MEIBO,2,1,0"};
    const StartupResult r = run();
    EXPECT_TRUE(r.endProgram);
    EXPECT_EQ(hookCalls, QStringList({"adjust", "batch MEIBO,2,1,0"}));
}

TEST_F(Startup, CsvPathSplitIntoArgumentsIsJoinedAgain)
{
    // The path was cut at its space. Joined with one space, the parts form a quoted path again,
    // and the quotes are removed before the import.
    in.arguments = {"\"/home/u/my", "list.csv\""};
    const StartupResult r = run();
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(hookCalls.last(), "csv /home/u/my list.csv");
}

TEST_F(Startup, UpperCaseCsvIsIgnored)
{
    in.arguments = {"/home/u/list.CSV"};
    run();
    EXPECT_EQ(hookCalls, QStringList({"adjust"}));
}

TEST_F(Startup, ClosingWritesTheSettingsFile)
{
    const StartupResult r = run();
    // Start-up itself wrote no file, so the 12 can reach the disk only through the write on close.
    m.sheet.paperIndex = 12;
    writeSettingsOnClose(m, r.paths);
    const QStringList l = readTextLines(settings() + "/ozn.ini").lines;
    // Must hold before the list is indexed. Line constants count from 1, hence the minus one in
    // the next check.
    ASSERT_EQ(l.size(), kSettingsLineCount);
    EXPECT_EQ(l[settings_line::paperIndex - 1], "12");
    // And the next start reads it back.
    run();
    // Without a readable file this run would have put the default row 2 back into the model, so 12
    // shows that the saved file was used.
    EXPECT_EQ(m.sheet.paperIndex, 12);
}
