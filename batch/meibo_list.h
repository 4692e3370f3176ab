#pragma once
// The batch list's rules without a window: the entry panel as data, the record line it
// registers, the two import formats, and what a click on an entry puts back.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

namespace ozn {

// The entry panel, one member per record field.
struct EntryPanel {
    static constexpr int kFirstText = 3;  // fields 3 .. 12 are texts
    static constexpr int kTextCount = 10;
    static constexpr int kInscription = 4;
    static constexpr int kName = 8;
    static constexpr int kInk = 12;

    int paperPosition = 2;      // in the paper list (03:A4, as at start); -1 none
    QString reserved;           // "予約", never edited
    QString copies = QStringLiteral("1");
    std::array<QString, kTextCount> texts; // fields 3 .. 12; field 4 is the inscription list's text

    QString &text(int field) { return texts[static_cast<size_t>(field - kFirstText)]; }
    const QString &text(int field) const { return texts[static_cast<size_t>(field - kFirstText)]; }
    bool operator==(const EntryPanel &) const = default;
};

// The panel after clearing: paper position 2 (03:A4, where the window starts), copies "1",
// every text empty.
inline EntryPanel clearedPanel() { return {}; }

// The record line the panel registers: paper position + 1 as two digits, the reserved
// field unchanged, the copies' numeric value, the texts with "," and "，" made ".",
// joined by "," and ended by "," and one space.
QString registerLine(const EntryPanel &panel);

// A click on an entry: the paper position from field 0, the other fields as they stand.
EntryPanel panelFromEntry(const QString &entry);

// The first line of a file decides: an empty second field means the full format.
enum class ImportFormat { Full, Short };
ImportFormat importFormatOf(const QString &firstLine);

// One line into a cleared panel; false when the line cannot be imported.
bool parseFullLine(const QString &line, int paperCount, EntryPanel *panel);
bool parseShortLine(const QString &line, const QStringList &paperEntries, EntryPanel *panel);

struct ImportOutcome {
    QStringList registered; // record lines, in file order
    QStringList failed;     // the lines as read
};
// The lines of a file (empty ones skipped) in the format its first line decides. Lines
// whose indexes are in undecodable hold characters that could not be read: they fail.
ImportOutcome importLines(const QStringList &lines, const QStringList &paperEntries,
                          const QList<int> &undecodable = {});

struct ListFileImport {
    bool opened = false;
    ImportOutcome outcome;
    QList<std::pair<int, QString>> undecodableLines; // 1-based, with their text; failed
};
// Reads a file of records: UTF-8 (with or without its byte-order mark) when the evidence
// says so (a stray byte does not turn it), else code page 932.
ListFileImport importListFile(const QString &path, const QStringList &paperEntries);

// The text appended to the failure box: a rule, the stamp and "インポート失敗", the lines.
QString failureReport(const QStringList &failed, const QDateTime &when);

// A dropped or named file: double quotes removed, then its last four characters (made
// half-width) must be exactly ".csv".
QString unquotedPath(const QString &commandLine);
bool hasCsvExtension(const QString &path);

// Paper number of an entry: its first field read as every paper number is.
int entryPaperNumber(const QString &entry);
// Copies of an entry: the numeric value of field 2.
double entryCopies(const QString &entry);

} // namespace ozn
