#pragma once
// The settings file "ozn.ini": 412 positional lines in code page 932 with CR LF, read once
// at start-up and written once when the main window closes. MEIBO reads it too.
#include "sheet/model.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace ozn {

inline const QString kSettingsFileName = QStringLiteral("ozn.ini");
inline const QString kSettingsBackupName = QStringLiteral("ozn.bak");
inline const QString kResetMarkerName = QStringLiteral("ozn.rst");
inline const QString kSettingsErrorLogName = QStringLiteral("inierr.log");
inline constexpr int kSettingsLineCount = 412;
inline const QString kExtensionMarker = QStringLiteral("20");

// Line numbers (counted from 1). The layout table below is built from them, and other
// programs look values up by them.
namespace settings_line {
inline constexpr int inscriptionsHeader = 1;
inline constexpr int inscriptionText(int row) { return 2 + 3 * row; }
inline constexpr int inscriptionKind(int row) { return 3 + 3 * row; }
inline constexpr int inscriptionsEnd = 110;
inline constexpr int papersHeader = 111;
inline constexpr int paperName(int row) { return 112 + 5 * row; }
inline constexpr int paperHeight(int row) { return 113 + 5 * row; }
inline constexpr int paperWidth(int row) { return 114 + 5 * row; }
inline constexpr int paperBaseFont(int row) { return 115 + 5 * row; }
inline constexpr int paperProfile(int row) { return 116 + 5 * row; }
inline constexpr int papersEnd = 232;
inline constexpr int exitStateHeader = 233;
inline constexpr int version = 234;
inline constexpr int omotegakiIndex = 236;
inline constexpr int paperIndex = 237;
inline constexpr int mizuhikiKind = 238;
inline constexpr int exitStateEnd = 243;
inline constexpr int printHeader = 244;
inline constexpr int printerName = 245;
inline constexpr int horizontalMm = 246;
inline constexpr int verticalMm = 247;
inline constexpr int printMizuhiki = 248;
inline constexpr int multiTag = 249;
inline constexpr int tagCount = 250;
inline constexpr int orientationChanged = 251;
inline constexpr int centreFeed = 252;
inline constexpr int startOptions = 253;
inline constexpr int copiesByRepeat = 254;
inline constexpr int basicHeader = 255;
inline constexpr int baseFace = 256;
inline constexpr int baseInterval = 257;
inline constexpr int inkColour(int slot) { return 258 + slot; }
inline constexpr int endTextEnabled(int t) { return 261 + 5 * t; }
inline constexpr int endTextFace(int t) { return 262 + 5 * t; }
inline constexpr int endTextSize(int t) { return 263 + 5 * t; }
inline constexpr int endTextText(int t) { return 264 + 5 * t; }
inline constexpr int endTextColour(int t) { return 265 + 5 * t; }
inline constexpr int endTextVertical(int t) { return 271 + t; }
inline constexpr int bold = 273;
inline constexpr int autoSizeOff = 274;
inline constexpr int autoFullWidthOff = 275;
inline constexpr int extensionMarker = 281;
inline constexpr int ratio(int paperRow, int entry) { return 282 + 5 * paperRow + entry; }
inline constexpr int listWindowPickers = 402;
inline constexpr int sizeScrollBar = 403;
inline constexpr int extensionSeparator = 404;
inline constexpr int colourMode = 405;
inline constexpr int factorIndex = 406;
inline constexpr int monochrome = 407;
} // namespace settings_line

// ---- The layout: one row per line, which both the reader and the writer follow ----

// Values the file holds that are checked and applied only after the whole file is read:
// the rows chosen at exit, the kind, and the two operation settings (raw, so that a bad
// value can be told apart from off).
struct SettingsDeferred {
    int omotegakiIndex = 0;
    int paperIndex = 2;
    int mizuhikiKind = 0;
    int listWindowPickers = 1;
    int sizeScrollBar = 0;
    static SettingsDeferred of(const Model &m);
};

// What a row's field lives in: the live model, or the deferred values.
struct SettingsTarget {
    Model &model;
    SettingsDeferred &deferred;
};

// How a line is written and read back.
enum class LineConversion {
    Fixed,        // a header or marker written as fixedText; skipped when read
    Empty,        // written empty; skipped when read
    Unread,       // written empty; never read (the file's last lines)
    Marker,       // written as fixedText; the extension is read only when the line is exactly that
    Text,         // text as is; a line break in the value is dropped when written
    Trimmed,      // text, read with surrounding spaces removed
    NumberText,   // a number held as text: written as its number, read as text
    Printer,      // text; taken only when such a printer is installed
    VerticalFace, // text; taken only when such a vertical face is installed, else an error
    Face,         // text; taken only when such a face is installed, else an error
    Raw16,        // a number that fits 16 bits; its range is checked when applied
    Index,        // a list index in 0..count-1
    SpacedIndex,  // the same, written in the spaced form " 5 "
    IndexOrEmpty, // an index, unless the line is empty
    Flag,         // 0/1, read as the number the line begins with
    FlagOrEmpty,  // 0/1, unless the line is empty
    StrictFlag,   // 0/1; the whole line must be an integer
    IgnoredFlag,  // 0/1 written; not read
    Colour,       // any 32-bit integer, kept by its low 24 bits
    EndTextsFlag, // 0/1; empty in files that have no end-text block
    StartOptions, // four 0/1 digits, one per start-up option
};

// Rows that are read only when the file has them.
enum class LineGroup {
    Always,
    EndTexts,  // after an empty end-text line, these rows are not in the file
    Extension, // read only behind the extension marker
};

template <class T> using SettingsField = T &(*)(SettingsTarget &, int index);
using SettingsFieldRef = std::variant<std::monostate, SettingsField<QString>, SettingsField<int>,
                                      SettingsField<bool>, SettingsField<Colour>, SettingsField<PrintOptions>>;

struct SettingsLine {
    int line = 0;                 // counted from 1
    LineConversion conversion = LineConversion::Empty;
    SettingsFieldRef field;       // none for fixed and empty lines
    int index = 0;                // the registry row (or ratio cell) handed to the field
    QString fixedText;            // Fixed and Marker
    int count = 0;                // the number of choices of an index
    LineGroup group = LineGroup::Always;
    // The reading part that ends with this line: its error tag ("-o" ...), or "" when the
    // error state is only cleared here; null when no part ends here.
    const char *partEnd = nullptr;
};

// The 412 rows in file order.
const std::vector<SettingsLine> &settingsLayout();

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
// "ozn.bak" as the rules say. Never stops on a bad line. Without a view it runs headless.
SettingsReadResult readSettings(Model &m, SettingsMode mode, const SettingsContext &ctx);

// The reading alone: the file's lines into the model's registries and settings, with
// nothing applied, logged or copied. For programs that only need the registries.
struct SettingsParseResult {
    bool opened = false;
    int lineCount = 0;           // lines in the file; rows past the end were not read
    QString tags;                // the error tags of the reading parts
    bool extensionPresent = false;
    SettingsDeferred deferred;   // as read (or as the model held them)
};
SettingsParseResult parseSettings(Model &m, const QString &path);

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
