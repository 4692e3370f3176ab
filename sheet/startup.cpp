/*
 * Takes the program from bare folders and arguments to a filled model and a prepared window.
 * runStartup drives the sequence: it sets the model to its defaults, settles which settings file
 * applies, reads it, lays the marker files' options over the result and finally acts on the
 * command line. The steps share the model, the view and the growing StartupResult, so a later step
 * can override an earlier one and their order matters. A failed file copy does not stop the run,
 * which goes on with whatever file is in place.
 */
#include "sheet/startup.h"

#include "common/folders.h"
#include "common/textfile.h"
#include "common/widths.h"
#include "platform/fonts.h"
#include "platform/known_folders.h"
#include "platform/printers.h"
#include "platform/processes.h"
#include "platform/prompts.h"
#include "sheet/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ozn {
namespace {

// False for a folder of that name, whereas QFileInfo::exists, also used below, accepts either.
bool isFile(const QString &path) { return QFileInfo(path).isFile(); }

// Copies src over dst; the old dst is only removed once the copy is complete.
bool replaceFile(const QString &src, const QString &dst)
{
    const QString tmp = dst + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a ".new" left by an interrupted run would make the copy
    // below fail.
    QFile::remove(tmp);
    if (!QFile::copy(src, tmp)) return false;
    // QFile::rename refuses an existing target, so dst has to go first. A copy that failed above
    // has left dst untouched.
    QFile::remove(dst);
    if (QFile::rename(tmp, dst)) return true;
    QFile::remove(tmp);
    return false;
}

// With replace off, a picture already in the folder is kept, so changed ones survive a normal
// start. With it on, the program's copies take over, but a name with no source file keeps its
// present picture.
void copyWrappingPictures(const AppPaths &p, bool replace)
{
    const QString folder = wrappingPictureFolder(p);
    for (const QString &name : kWrappingPictureNames) {
        const QString src = joinPath(p.programFolder, name);
        const QString dst = joinPath(folder, name);
        if (replace) {
            if (isFile(src)) replaceFile(src, dst);
        } else if (!QFileInfo::exists(dst)) {
            QFile::copy(src, dst);
        }
    }
}

void clearProfiles(Model &m)
{
    for (PaperSize &p : m.paperTable) p.printerProfile.clear();
    for (QString &s : m.startupProfiles) s.clear();
}

} // namespace

QString wrappingPictureFolder(const AppPaths &paths) { return joinPath(paths.dataFolder, kWrappingFolderName); }

std::array<QString, kFrameCount> frameBoxTooltips()
{
    const QString tip = QStringLiteral(
        "黄色い文字枠をクリックすると編集できます（右ボタンドラッグ＆ドラッグで文字枠の移動できます）");
    std::array<QString, kFrameCount> tips;
    tips.fill(tip);
    // Has to follow the fill, which writes every slot. The added note says that text typed into
    // this frame gets laid out.
    tips[slotIndex(FrameSlot::CentreSmall)] =
        tip + QStringLiteral(" ※この文字枠に関しては、文字を入力するとレイアウトされます");
    return tips;
}

StartupOptions readOptionFiles(const QString &programFolder, Model &m)
{
    StartupOptions o;
    const auto has = [&](const char *name) { return isFile(joinPath(programFolder, QString::fromUtf8(name))); };
    o.hideSupportButton = has("Op_noozlink.txt");
    o.alwaysOnTop = has("Op_topmost.txt");
    o.hideResetGroup = has("Op_noCommandReset.txt");
    o.printerFixed = has("Op_prtfix.txt");
    o.guideLines = has("Op_CenterLine.txt");
    o.sizeScrollBarForced = has("Op_FontSizeScrollBar.txt");
    o.hideVersion = has("Op_noVer.txt");

    const TextReadResult colour = readTextLines(joinPath(programFolder, QStringLiteral("Op_#Color.txt")));
    if (colour.opened) {
        o.inkCorrections = true;
        // Three values, separated by commas or line breaks; a missing one leaves its ink alone.
        const QStringList values = colour.lines.join(u',').split(u',');
        // Line breaks have become commas, so the lines "5,3" and "2" give 5, 3 and 2. A trailing
        // comma counts too: "5," and "2" give 5, an empty text and 2, and the second ink's
        // correction becomes empty.
        for (int i = 0; i < 3 && i < values.size(); ++i) {
            const QString v = values[i].trimmed();
            m.inks[i].printCorrection = v;
            o.inkButtonTooltips[i] = v;
        }
    }
    // The marker can only switch the scroll bar on; without it the model keeps the value it
    // already had.
    if (o.sizeScrollBarForced) m.basic.sizeScrollBar = true;
    return o;
}

// Leaves view and hooks empty, so the caller sets them before runStartup. The ozn:: prefix is
// needed because the members of the same names hide the folder functions here.
StartupInputs StartupInputs::fromEnvironment(const QStringList &arguments)
{
    StartupInputs in;
    in.programFolder = programFolderOfExecutable();
    in.driveRoot = ozn::driveRoot();
    in.appDataFolder = ozn::appDataFolder();
    in.desktopFolder = ozn::desktopFolder();
    in.arguments = arguments;
    return in;
}

CommandLineDecision decideCommandLine(const QString &commandLine)
{
    CommandLineDecision d;
    // Tested first and with exact case, so "MEIBO x.csv" is a batch hand-off, not a CSV import.
    if (commandLine.startsWith(QStringLiteral("MEIBO"))) {
        d.action = CommandLineAction::BatchHandOff;
        d.argument = commandLine;
        return d;
    }
    // The whole line is taken as one path, so D:\my data\a.csv gives the same result with or
    // without quotes. Two file names on the line would also become a single path.
    QString path = commandLine;
    path.remove(u'"');
    if (path.size() >= 4 && toHalfWidth(path.right(4)) == QStringLiteral(".csv")) {
        d.action = CommandLineAction::CsvImport;
        d.argument = path;
    }
    return d;
}

StartupResult runStartup(Model &m, const StartupInputs &in)
{
    StartupResult res;
    StartupView fallbackView;
    // The plain view stands in when none is given, so the steps below call view without a null
    // test.
    StartupView &view = in.view ? *in.view : fallbackView;
    AppPaths &paths = res.paths;
    paths.programFolder = in.programFolder;
    res.commandLine = wholeCommandLine(in.arguments);

    // 1-2. Title; the four menus only pop up.
    const QString title = mainWindowTitle();
    if (QCoreApplication::instance()) QCoreApplication::setApplicationName(title);
    view.setTitle(title);
    view.hidePopupMenus();

    // 3. The program's printer: the default unless it is a fax or a file printer.
    res.programPrinter = chooseStartupPrinter(printerService().defaultPrinter(), printerService().installedPrinters());
    setProgramPrinter(res.programPrinter);

    // 4-5. Desktop; the program folder becomes the current folder.
    paths.desktopFolder = in.desktopFolder;
    QDir::setCurrent(paths.programFolder);

    // 6. The data folder.
    paths.dataFolder = resolveDataFolder(paths.programFolder, in.driveRoot, true);
    view.setDocumentFolder(paths.dataFolder);

    // 7. The wrapping pictures.
    QDir().mkdir(wrappingPictureFolder(paths));
    copyWrappingPictures(paths, false);

    // 8. Frame tooltips.
    view.setFrameTooltips(frameBoxTooltips());

    // 9. The settings folder.
    paths.settingsFolder = resolveSettingsFolder(in.appDataFolder, paths.programFolder, paths.dataFolder);
    view.setPaths(paths);

    // 10. Version label.
    view.setVersionLabel(versionLabelText());

    // 11-13. Faces, choice lists, layout ratios: every registry and setting at its default.
    m = defaultModel();
    QStringList vertical, all;
    for (const FaceInfo &f : installedFaces()) {
        if (f.vertical) vertical << f.name;
        all << f.name;
    }
    vertical.sort();
    all.sort();
    view.setFaceLists(vertical, all, m.basic.baseFace);
    for (int row = 0; row < kPaperRows; ++row) defaultRatios(m.ratios, row);
    view.fillChoiceLists(m);

    const QString ini = joinPath(paths.settingsFolder, kSettingsFileName);
    const QString bak = joinPath(paths.settingsFolder, kSettingsBackupName);
    const QString rst = joinPath(paths.settingsFolder, kResetMarkerName);

    // 14. Migration of a settings file left in the program folder.
    const QString oldIni = joinPath(paths.programFolder, kSettingsFileName);
    // The old file is removed only after a successful copy. If the settings folder is the program
    // folder, both paths are the same and the exists test prevents the move.
    if (isFile(oldIni) && !QFileInfo::exists(ini)) {
        if (QFile::copy(oldIni, ini)) {
            QFile::remove(oldIni);
            res.migratedFromProgramFolder = true;
        }
    }

    // 15. Import of an exported settings file from the desktop.
    const QString desktopIni = joinPath(paths.desktopFolder, kSettingsFileName);
    // Replaces even a file migrated just above. Removing the desktop copy keeps the next start
    // from importing it again over newer settings.
    if (isFile(desktopIni) && replaceFile(desktopIni, ini)) {
        QFile::remove(desktopIni);
        res.importedFromDesktop = true;
    }

    // 16. Settings.
    SettingsContext ctx;
    ctx.settingsFolder = paths.settingsFolder;
    ctx.desktopFolder = paths.desktopFolder;
    ctx.startedWithCommandLine = !res.commandLine.isEmpty();
    ctx.view = &view;
    // Checked after migration and import, so a file that has just arrived is set aside too. The
    // old backup is removed first because rename cannot overwrite it; the model still holds its
    // defaults, to which paper row 2 and inscription row 0 are applied.
    if (isFile(ini) && QFileInfo::exists(rst)) {
        QFile::remove(bak);
        QFile::rename(ini, bak);
        copyWrappingPictures(paths, true);
        QFile::remove(rst);
        applyPaperAndInscription(m, 2, 0, &view);
        res.settingsSource = SettingsSource::Reset;
    } else if (isFile(ini)) {
        res.settingsSource = SettingsSource::File;
        SettingsReadResult r = readSettings(m, SettingsMode::Normal, ctx);
        res.settingsTags = r.tags;
        // errorsReported stays false when there is a command line, so such a start neither turns
        // to the backup nor stops at the message box.
        if (r.errorsReported && isFile(bak)) {
            res.settingsSource = SettingsSource::Backup;
            r = readSettings(m, SettingsMode::Backup, ctx);
            res.settingsTags = r.tags;
            if (r.errorsReported) {
                prompts().message(title, QStringLiteral("設定ファイルに問題があります"), PromptIcon::Error);
                res.settingsProblemShown = true;
            }
        }
    } else {
        const QString current = QStringLiteral("ozn") + QString::number(kMajorVersion);
        bool found = false;
        // Goes from the oldest to the newest, each hit replacing the one before, so the newest
        // wins. With a major version of 30 it would try ozn27, ozn28 and ozn29.
        for (int back = 3; back >= 1; --back) {
            QString folder = paths.settingsFolder;
            folder.replace(current, QStringLiteral("ozn") + QString::number(kMajorVersion - back));
            const QString older = joinPath(folder, kSettingsFileName);
            if (folder != paths.settingsFolder && isFile(older) && replaceFile(older, ini)) found = true;
        }
        if (found) {
            res.settingsSource = SettingsSource::PreviousVersion;
            res.settingsTags = readSettings(m, SettingsMode::Normal, ctx).tags;
        } else {
            applyPaperAndInscription(m, 2, 0, &view);
            clearProfiles(m);
        }
    }

    // 17-18. Parts of the window this platform does not offer.
    if (res.options.hideSimpleWrapping) view.hideSimpleWrapping();
    if (res.options.hidePrivateCharacterEditor) view.hidePrivateCharacterMenu();

    // 19. Option marker files.
    const StartupOptions platformPart = res.options;
    res.options = readOptionFiles(paths.programFolder, m);
    res.options.hideSimpleWrapping = platformPart.hideSimpleWrapping;
    res.options.hidePrivateCharacterEditor = platformPart.hidePrivateCharacterEditor;
    // Comes after the settings read, so the marker has the last word over the value from the file.
    if (res.options.sizeScrollBarForced) view.setSizeScrollBar(true);
    if (res.options.hideVersion) view.setVersionLabel(QString());
    view.applyOptions(res.options);

    // 20. The start-up document.
    const QString doc = joinPath(paths.dataFolder, kStartupDocumentName);
    if (isFile(doc) && in.hooks.loadStartupDocument) res.startupDocumentLoaded = in.hooks.loadStartupDocument(doc);

    // 21. One-touch adjustment.
    if (in.hooks.oneTouchAdjust) in.hooks.oneTouchAdjust();

    // 22. The command line.
    res.command = decideCommandLine(res.commandLine);
    switch (res.command.action) {
    case CommandLineAction::BatchHandOff:
        if (in.hooks.runBatchHandOff) in.hooks.runBatchHandOff(res.command.argument);
        // Set even when no batch hook is given. The caller has to test it and end without writing
        // the settings.
        res.endProgram = true;
        break;
    case CommandLineAction::CsvImport:
        if (in.hooks.importCsv) in.hooks.importCsv(res.command.argument);
        break;
    case CommandLineAction::None: break;
    }
    return res;
}

// Needs the paths that runStartup resolved, so that the next start finds the file in the same
// folder. The outcome of the write is dropped.
void writeSettingsOnClose(const Model &m, const AppPaths &paths)
{
    SettingsContext ctx;
    ctx.settingsFolder = paths.settingsFolder;
    ctx.desktopFolder = paths.desktopFolder;
    writeSettings(m, SettingsMode::Normal, ctx);
}

} // namespace ozn
