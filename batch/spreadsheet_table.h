#pragma once
// A customer's list as it comes: an .xlsx, .ods or Excel XML spreadsheet, or a CSV file
// with quoted fields, read into a table of the cell texts as the sheet shows them, one
// table per sheet. No widgets; the column mapping works on these tables.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ozn {

// What a hostile file may make the reader hold. A list of gifts is far below each.
struct TableLimits {
    qint64 maxFileBytes = 50LL << 20;      // the file as it lies on disk
    qint64 maxEntryBytes = 64LL << 20;     // one part of a spreadsheet's zip, unpacked
    qint64 maxUnpackedBytes = 160LL << 20; // all parts together, unpacked
    int maxRows = 50000;                   // per sheet
    int maxColumns = 256;
    int maxCellChars = 2000;
};

struct SheetTable {
    QString name;
    QList<QStringList> rows; // row r, column c; short rows end at their last filled cell
    int columnCount() const;
    QString cell(int row, int column) const;
};

struct TableRead {
    bool ok = false;
    QString error; // for the user, in Japanese, when !ok
    QList<SheetTable> sheets;
};

enum class TableFormat { None, Xlsx, Ods, XlsXml, Csv };
// By the file's extension (case and width ignored): .xlsx, .ods, .xml, .csv.
TableFormat tableFormatOf(const QString &path);

TableRead readTableFile(const QString &path, const TableLimits &limits = {});
// The same from bytes already read (tests and the fuzz harness).
TableRead readTableBytes(const QByteArray &bytes, TableFormat format, const TableLimits &limits = {});

// A CSV file as a spreadsheet writes it: "," between fields, a field in double quotes keeps
// its commas and line breaks, "" inside quotes is one quote. UTF-8 (with or without its
// byte-order mark) when the whole file is, else code page 932. One sheet, which
// readTableFile names after the file.
TableRead readCsvTable(const QByteArray &bytes, const TableLimits &limits = {});

// A number as a cell with this number format shows it: dates as "2026/12/16", grouped
// thousands, fixed decimals and percentages as the format asks, anything else in its
// shortest form ("3", "2.5"). formatId is the sheet's number format id (Excel's built-in
// ids, 14 a date), code its format text when it has one.
QString shownNumber(double value, int formatId, const QString &code, int originYear = 1899,
                    int originMonth = 12, int originDay = 30);

} // namespace ozn
