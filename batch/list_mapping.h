#pragma once
// Which column of a customer's table fills which field of a MEIBO record, the records
// the rows become, the rows that cannot become one, and the mapping remembered per
// header row. No widgets.
#include "batch/spreadsheet_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace ozn {

// The fields a column can fill, in record order. The name frame has two lines: a
// company's name on the first and the person on the second, or the person alone.
enum class MapTarget {
    Paper, Copies, UpperRight, Inscription, UpperLeft, CentreSmall, LowerRight,
    NameLine1, NameLine2, LowerLeft, EndTextRight, EndTextLeft, Ink,
};
inline constexpr int kMapTargetCount = 13;

// MEIBO's caption of a target ("用紙", "お名前（1 行目）" ...).
QString mapTargetLabel(MapTarget t);

// Where one field comes from: a column, and for the name lines a second column joined
// after a full-width space (姓 and 名 kept apart). -1 is none.
struct FieldSource {
    int column = -1;
    int joined = -1;
    bool operator==(const FieldSource &) const = default;
};

struct ColumnMapping {
    bool headerRow = true;
    std::array<FieldSource, kMapTargetCount> fields{};
    FieldSource &operator[](MapTarget t) { return fields[static_cast<size_t>(t)]; }
    const FieldSource &operator[](MapTarget t) const { return fields[static_cast<size_t>(t)]; }
    bool operator==(const ColumnMapping &) const = default;
};

// The mapping the headers suggest on their own: 氏名 / 名前 / お名前 / 宛名 for the person,
// 姓 and 名 joined, 会社名 on the first name line and the person then on the second,
// 表書き, 部数 / 枚数, 用紙, and MEIBO's own captions (so its CSV export reads back).
ColumnMapping recogniseHeaders(const QStringList &header);

// One row that cannot become a record: its row number in the sheet (1-based) and why.
struct RefusedRow {
    int rowNumber = 0;
    QString reason;
    QString text; // the row's cells joined by " / ", for the user to find it
};

struct MappedRecords {
    QStringList lines;        // MEIBO list entries, in sheet order
    QList<int> rowNumbers;    // the sheet row of each line
    QList<RefusedRow> refused;
};

// The rows after the header (every row without one) as MEIBO record lines. Blank rows are
// skipped; a row with no name, copies that are no whole number 1 .. 999, or a paper not in
// paperEntries ("03:A4") is refused. A row without a paper takes defaultPaper (a position
// in paperEntries). rowLimit > 0 stops after that many rows of data (the preview).
MappedRecords mapRows(const SheetTable &table, const ColumnMapping &mapping, const QStringList &paperEntries,
                      int defaultPaper, int rowLimit = 0);

// A file that goes through the column mapping: a spreadsheet (.xlsx, .ods, .xml), or a
// .csv file whose first line is a header naming the recipient (MEIBO's own list files
// begin with a record, never with 氏名 or お名前).
bool opensWithColumnMapping(const QString &path);

// ---- The mapping remembered per header row, in the work folder ----

inline const QString kMappingFileName = QStringLiteral("mapping.txt");

// The key of a header row: its cells as written, so next year's list with the same
// columns finds this year's choice.
QString headerKey(const QStringList &header);
// The remembered mapping of a header row; false when there is none.
bool rememberedMapping(const QString &workFolder, const QStringList &header, ColumnMapping *mapping);
// Keeps the mapping for the header row (the newest first, a bounded number of them).
bool rememberMapping(const QString &workFolder, const QStringList &header, const ColumnMapping &mapping);

// The mapping as one line of text and back (the remembered file's form).
QString mappingText(const ColumnMapping &mapping);
bool mappingFromText(const QString &text, ColumnMapping *mapping);

} // namespace ozn
