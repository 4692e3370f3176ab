#pragma once
// The batch record: one comma-separated line per sheet, written by MEIBO and read by ozn
// (the batch file of a hand-off, the single record of "Orizenへ", any dropped CSV file).
// The line form and its reading rules live here and nowhere else; both programs call them.
#include "common/textfile.h"
#include "sheet/model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace ozn {

inline constexpr int kRecordFieldCount = 13;

enum class RecordField {
    Paper = 0,   // paper row, 1-based ("01" .. "24")
    Reserved,    // written empty
    Copies,      // 1 .. 999
    UpperRight,  // fields 3 .. 9: the seven frame texts in frame-slot order
    Omotegaki,   // may begin with an inscription number, "NN:" or "NN"
    UpperLeft,
    CentreSmall,
    LowerRight,
    Name,
    LowerLeft,
    EndTextRight, // end text 0
    EndTextLeft,  // end text 1
    Ink,          // "1", "2" or "3": an ink slot; anything else: no choice
};

// One record with every field as it stands in the line (escapes not yet undone).
struct BatchRecord {
    QString paper;
    QString reserved;
    QString copies;
    std::array<QString, kFrameCount> frames; // by FrameSlot
    std::array<QString, 2> endTexts;         // 0 lower right, 1 lower left
    QString ink;

    bool operator==(const BatchRecord &) const = default;
};

enum class FieldKind { Number, Reserved, FrameText, EndText, Ink };

// One field of the line: the one table the reader and the writer both follow.
struct RecordFieldRow {
    RecordField field;
    QString label; // MEIBO's caption of the field (empty for the ink field)
    FieldKind kind;
    QString &(*at)(BatchRecord &);
};
const std::array<RecordFieldRow, kRecordFieldCount> &recordFields();
const RecordFieldRow &recordField(RecordField f);

// What a line holds that cannot be used as it stands.
enum class RecordIssueKind {
    PaperOutOfRange,       // field 0 is no paper row 1 .. 24
    InscriptionOutOfRange, // field 4 begins with a number beyond the registry's 36 rows
};
struct RecordIssue {
    RecordIssueKind kind;
    RecordField field;
    QString text; // the field as read
};

struct RecordRead {
    BatchRecord record;
    QList<RecordIssue> issues;
    bool has(RecordIssueKind k) const;
};

// Reads a line: twelve "," are added before it is split, so fields 0 .. 12 always exist
// (empty when the line is short); fields after the thirteenth are ignored.
RecordRead readRecord(const QString &line);
// The line as MEIBO writes it: the thirteen fields joined by ",", then "," and one space.
// A field never carries "," or "，" (each becomes ".") nor a line break (written as the
// two characters backslash and n), so the line always reads back as the same fields.
QString writeRecord(const BatchRecord &record);

// ---- Reading the fields as ozn does ----

// The numeric value of field 0 minus 1 (the paper row); -1 .. when it is no number.
int recordPaperRow(const BatchRecord &r);
bool paperRowInRange(int row);
// The numeric value of field 2, rounded.
int recordCopies(const BatchRecord &r);

// A frame field: every backslash-n pair becomes CR LF, then every LF LF pair one LF.
QString frameTextFromField(const QString &field);
// The reverse for a writer: each line break (CR LF, CR or LF) becomes backslash-n.
QString fieldFromFrameText(const QString &text);

// Field 4 read for its inscription number.
struct InscriptionField {
    bool numbered = false; // the field began with two digits and was longer than two characters
    int number = 0;        // NN, 1-based; 0 means "no registry row"
    QString text;          // the frame text (escapes undone), the number removed when ":" followed it
    int row() const { return numbered && number > 0 && number <= kOmotegakiRows ? number - 1 : -1; }
    bool inRange() const { return !numbered || number <= kOmotegakiRows; }
};
InscriptionField readInscriptionField(const QString &field);

// Field 12: the ink slot 0 .. 2 for exactly "1", "2" or "3"; -1 for anything else.
int recordInkSlot(const BatchRecord &r);

// ---- Files of records ----

inline const QString kBatchFolderName = QStringLiteral("MEIBO");     // in the data folder
inline const QString kBatchFileName = QStringLiteral("meibo.csv");   // the records of one hand-off
inline const QString kHandOffFileName = QStringLiteral("TOOZN.csv"); // one record, in the settings folder
// Records of a batch that did not print, handed back beside the batch file for MEIBO to
// put into its list again.
inline const QString kUnprintedFileName = QStringLiteral("unprinted.csv");

// The batch file: "meibo.csv" in the folder "MEIBO" of the data folder. Names are matched
// without regard to case, since MEIBO writes "MEIBO" and older copies of ozn asked for
// "meibo"; an exact match wins. Nothing is created: without a match the path MEIBO would
// write is returned.
QString findBatchFile(const QString &dataFolder);

struct RecordLine {
    int lineNumber = 0; // 1-based line of the file
    RecordRead read;
    QString text;       // the line as it stood
};

struct RecordFileRead {
    bool opened = false;
    TextEncoding encoding = TextEncoding::Cp932;
    int undecodable = 0;
    QList<RecordLine> records; // blank lines are no records and are left out
    // Lines holding a character that could not be decoded (U+FFFD), 1-based, with their text.
    QList<std::pair<int, QString>> undecodableLines;
};

// Items one to a line, at most 20, then how many more ("ほか 5 件" for the unit "件").
QString shortenedList(const QStringList &items, const QString &unit);
// The warning that names the lines holding a character that could not be decoded, each as
// "N行目: text", shortened as above. ending follows the list.
QString undecodableLinesMessage(const QList<std::pair<int, QString>> &lines, const QString &ending);

// Reads a record file: code page 932, or UTF-8 when the whole file is (a spreadsheet's
// export); never a mix of both. firstOnly stops after the first record.
RecordFileRead readRecordFile(const QString &path, bool firstOnly = false);
// Writes record lines with CR LF, whole or not at all: code page 932, or UTF-8 with a
// byte-order mark when a character does not fit it.
TextWriteResult writeRecordFile(const QString &path, const QList<BatchRecord> &records);

// Adds record lines to the hand-back file in a folder (after the lines it holds already),
// whole or not at all.
TextWriteResult handBackRecords(const QString &folder, const QStringList &lines);
// Takes the hand-back file's records out of a folder: its non-empty lines in order; the
// file is removed once read. Nothing (and nothing removed) when there is no file.
QStringList takeHandedBackRecords(const QString &folder);

} // namespace ozn
