#pragma once
// The settings file "ozn.ini": 412 positional lines in code page 932 with CR LF, read once
// at start-up and written once when the main window closes. MEIBO reads it too.
#include "sheet/model.h"

#include <QString>
#include <QStringList>

namespace ozn {

inline const QString kSettingsFileName = QStringLiteral("ozn.ini");
inline const QString kSettingsBackupName = QStringLiteral("ozn.bak");
inline const QString kResetMarkerName = QStringLiteral("ozn.rst");
inline const QString kSettingsErrorLogName = QStringLiteral("inierr.log");
inline constexpr int kSettingsLineCount = 412;
inline const QString kExtensionMarker = QStringLiteral("20");

// Line numbers (counted from 1) of the values other programs look up.
namespace settings_line {
inline constexpr int inscriptionText(int row) { return 2 + 3 * row; }
inline constexpr int inscriptionKind(int row) { return 3 + 3 * row; }
inline constexpr int paperName(int row) { return 112 + 5 * row; }
inline constexpr int paperHeight(int row) { return 113 + 5 * row; }
inline constexpr int paperWidth(int row) { return 114 + 5 * row; }
inline constexpr int paperBaseFont(int row) { return 115 + 5 * row; }
inline constexpr int paperProfile(int row) { return 116 + 5 * row; }
inline constexpr int omotegakiIndex = 236;
inline constexpr int paperIndex = 237;
inline constexpr int mizuhikiKind = 238;
inline constexpr int printerName = 245;
inline constexpr int baseFace = 256;
inline constexpr int inkColour0 = 258;
inline constexpr int endTextEnabled0 = 261;
inline constexpr int extensionMarker = 281;
inline constexpr int ratio(int paperRow, int entry) { return 282 + 5 * paperRow + entry; }
inline constexpr int listWindowPickers = 402;
inline constexpr int sizeScrollBar = 403;
inline constexpr int colourMode = 405;
inline constexpr int factorIndex = 406;
inline constexpr int monochrome = 407;
} // namespace settings_line

enum class SettingsMode {
    Normal, // "ozn.ini" in the settings folder
    Backup, // "ozn.bak" in the settings folder (reading only)
    Export, // "ozn.ini" on the desktop (writing only)
};

// What a settings read needs from the window: filling and choosing in the pickers, the
// kind thumbnails, the mizuhiki picture and the two operation settings. Each call comes
// after the model already holds the new value; false means the step failed. The plain
// object does nothing and succeeds, so the reader runs headless.
class SettingsView {
public:
    virtual ~SettingsView() = default;
    // The paper picker was filled; row is the chosen row, or -1 for none.
    virtual bool showPaper(int row) { Q_UNUSED(row); return true; }
    // The inscription picker was filled; row is the chosen row, or -1 for none.
    virtual bool showInscription(int row) { Q_UNUSED(row); return true; }
    virtual bool showKindThumbnails() { return true; }
    // Draws the sheet's mizuhiki picture for the kind.
    virtual bool showMizuhiki(MizuhikiKind kind) { Q_UNUSED(kind); return true; }
    virtual bool setListWindowPickers(bool on) { Q_UNUSED(on); return true; }
    virtual bool setSizeScrollBar(bool on) { Q_UNUSED(on); return true; }
};

struct SettingsContext {
    QString settingsFolder;
    QString desktopFolder;          // for the export
    bool startedWithCommandLine = false;
    SettingsView *view = nullptr;   // none: headless
};

struct SettingsReadResult {
    bool errorsReported = false; // readSettings' answer: errors found, started without a command line
    QString tags;                // "-o-k" etc., in the order found; empty without errors
    bool extensionPresent = false;
    bool paperChosen = false;
    bool inscriptionChosen = false;
};

// Reads the file of the mode into the live model, applies it (default frames, paper,
// inscription, kind, operation settings), logs errors to "inierr.log" and refreshes
// "ozn.bak" as the rules say. Never stops on a bad line.
SettingsReadResult readSettings(Model &m, SettingsMode mode, const SettingsContext &ctx);

// The 412 lines of the file for the model.
QStringList settingsLines(const Model &m);
// Writes "ozn.ini" into the settings folder (Normal) or onto the desktop (Export). A
// failure is not reported to the user; the result is only for the caller's own use.
bool writeSettings(const Model &m, SettingsMode mode, const SettingsContext &ctx);

// The export command: tells the user, then writes the file onto the desktop.
void exportSettings(const Model &m, const SettingsContext &ctx);

// The line appended to "inierr.log" for the tags found: date, space, time, " Err", tags.
QString settingsErrorLogLine(const QString &tags);

// The choices a settings read ends with, also used for the built-in defaults at start-up:
// default frames, the paper row (negative: row 2), the inscription row (negative: row 0)
// with its kind, text and ink, and the kind thumbnails. False when a row is out of range
// or the window could not show a step; that picker is then left without a choice.
bool applyPaperAndInscription(Model &m, int paperRow, int inscriptionRow, SettingsView *view,
                              bool *paperChosen = nullptr, bool *inscriptionChosen = nullptr);

// The spaced number form of the layout-ratio lines: " 5 ", "-5 ".
QString spacedNumber(int v);

} // namespace ozn
