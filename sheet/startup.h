#pragma once
// What ozn does between being started and showing its main window ready for work: the
// folders, the data folder, the settings file (with migration, import and reset), the
// option marker files, the start-up document and the command line.
#include "sheet/model.h"
#include "sheet/settings_file.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace ozn {

// The folders resolved once at start-up and fixed for the run.
struct AppPaths {
    QString programFolder;
    QString desktopFolder;
    QString dataFolder;
    QString settingsFolder;
};

inline const QString kWrappingFolderName = QStringLiteral("簡易包装紙画像");
inline const QString kStartupDocumentName = QStringLiteral("起動時読込");
// The default wrapping pictures, file names without extension.
inline const QStringList kWrappingPictureNames = {QStringLiteral("H00"), QStringLiteral("Hm00"),
                                                  QStringLiteral("H01"), QStringLiteral("Hm01")};
// "簡易包装紙画像" inside the data folder.
QString wrappingPictureFolder(const AppPaths &paths);

// The main window's pop-up tooltip of every frame box, and the centre frame's longer one.
std::array<QString, kFrameCount> frameBoxTooltips();

// The effects of the option marker files ("Op_...") and of the platform on the window.
struct StartupOptions {
    bool hideSupportButton = false;    // Op_noozlink.txt
    bool alwaysOnTop = false;          // Op_topmost.txt
    bool hideResetGroup = false;       // Op_noCommandReset.txt: basic settings' reset group
    bool inkCorrections = false;       // Op_#Color.txt was read
    std::array<QString, 3> inkButtonTooltips; // the corrections, as tooltips of the ink buttons
    bool printerFixed = false;         // Op_prtfix.txt (the print dialog acts on it)
    bool guideLines = false;           // Op_CenterLine.txt
    bool sizeScrollBarForced = false;  // Op_FontSizeScrollBar.txt
    bool hideVersion = false;          // Op_noVer.txt
    bool hideSimpleWrapping = false;   // the old consumer Windows family only: never here
    bool hidePrivateCharacterEditor = true; // there is no "eudcedit.exe" here
};

// Reads the marker files of the program folder; the ink corrections and the forced size
// scroll bar go into the model.
StartupOptions readOptionFiles(const QString &programFolder, Model &m);

// The window's side of start-up. Each call comes at its place in the sequence; the plain
// object does nothing, so start-up also runs without a window.
class StartupView : public SettingsView {
public:
    // Title of the main window and of the application ("Orizen30").
    virtual void setTitle(const QString &title) { Q_UNUSED(title); }
    // The settings, image, frame and mizuhiki menus serve only as pop-up menus.
    virtual void hidePopupMenus() {}
    // All four folders, once the settings folder is known (the window reads its pictures
    // from the program folder and the data folder).
    virtual void setPaths(const AppPaths &paths) { Q_UNUSED(paths); }
    // The document file window's folder.
    virtual void setDocumentFolder(const QString &dataFolder) { Q_UNUSED(dataFolder); }
    virtual void setFrameTooltips(const std::array<QString, kFrameCount> &tips) { Q_UNUSED(tips); }
    virtual void setVersionLabel(const QString &text) { Q_UNUSED(text); }
    // The face lists: vertical faces for the frame edit dialog and the basic face, every
    // face for the two end-text lists; both sorted. defaultFace is chosen in all four.
    virtual void setFaceLists(const QStringList &verticalFaces, const QStringList &endTextFaces,
                              const QString &defaultFace)
    {
        Q_UNUSED(verticalFaces); Q_UNUSED(endTextFaces); Q_UNUSED(defaultFace);
    }
    // Size, interval, factor and ratio lists, set to the model's (default) values.
    virtual void fillChoiceLists(const Model &m) { Q_UNUSED(m); }
    virtual void hideSimpleWrapping() {}
    // The "外字" entry of the settings menu and the separator before it.
    virtual void hidePrivateCharacterMenu() {}
    virtual void applyOptions(const StartupOptions &options) { Q_UNUSED(options); }
};

// Operations of later subsystems that start-up runs; an empty one is skipped.
struct StartupHooks {
    std::function<bool(const QString &path)> loadStartupDocument; // load and show a document
    std::function<void()> oneTouchAdjust;                          // and redraw the sheet
    std::function<void(const QString &commandLine)> runBatchHandOff; // prints, then the program ends
    std::function<void(const QString &csvPath)> importCsv;         // one record from a CSV file
};

struct StartupInputs {
    QString programFolder;
    QString driveRoot;
    QString appDataFolder;
    QString desktopFolder;
    QStringList arguments; // the program's arguments, without the program itself
    StartupView *view = nullptr;
    StartupHooks hooks;

    // The known folders of this desktop (each redirectable through the environment).
    static StartupInputs fromEnvironment(const QStringList &arguments);
};

enum class CommandLineAction { None, BatchHandOff, CsvImport };
struct CommandLineDecision {
    CommandLineAction action = CommandLineAction::None;
    QString argument; // the whole command line (batch) or the CSV path without quotes
};
// The last step's reading of the whole command line.
CommandLineDecision decideCommandLine(const QString &commandLine);

enum class SettingsSource {
    Defaults,        // no settings file anywhere
    Reset,           // "ozn.rst" asked for the built-in defaults
    File,            // "ozn.ini" read
    Backup,          // "ozn.ini" had errors; "ozn.bak" read over it
    PreviousVersion, // taken over from an earlier major version's folder
};

struct StartupResult {
    AppPaths paths;
    StartupOptions options;
    QString programPrinter;
    QString commandLine;              // the program's arguments joined by spaces
    SettingsSource settingsSource = SettingsSource::Defaults;
    QString settingsTags;             // error tags of the last settings read
    bool settingsProblemShown = false;
    bool migratedFromProgramFolder = false;
    bool importedFromDesktop = false;
    bool startupDocumentLoaded = false;
    CommandLineDecision command;
    bool endProgram = false;          // a batch hand-off ran: the program ends without writing settings
};

// The whole start-up, in order. The model starts from the built-in defaults.
StartupResult runStartup(Model &m, const StartupInputs &in);

// Closing the main window: the settings file is written into the settings folder.
void writeSettingsOnClose(const Model &m, const AppPaths &paths);

} // namespace ozn
