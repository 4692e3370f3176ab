// A CSV file with a header row, as spreadsheet programs write it, through orcus's CSV
// parser: quoted fields keep their commas and line breaks.
#include "batch/spreadsheet_table.h"

#include "common/textfile.h"

#include <orcus/csv_parser.hpp>

#include <stdexcept>

namespace ozn {

namespace {

// Carries a refusal out of the parser's callbacks. It derives from std::exception, so its catch
// must stand before the general one.
struct CsvRefusal : std::runtime_error {
    explicit CsvRefusal(const QString &m) : std::runtime_error("refused"), message(m) {}
    QString message;
};

// Fills the table from the parser's callbacks. cell() and end_row() work on the last row, so
// begin_row() has to come first.
class CsvTableHandler {
public:
    CsvTableHandler(const TableLimits &l, SheetTable &t) : limits_(l), table_(t) {}
    void begin_parse() {}
    void end_parse() {}
    void begin_row()
    {
        if (table_.rows.size() >= limits_.maxRows)
            throw CsvRefusal(QStringLiteral("行が多すぎるため読み込みません（読み込めるのは %1 行までです）。").arg(limits_.maxRows));
        table_.rows.append(QStringList());
    }
    void end_row()
    {
        // Trailing empty cells go: "a,,b,," keeps three cells, a row of commas none. They still
        // count towards the column limit in cell().
        QStringList &r = table_.rows.last();
        while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    }
    void cell(const char *p, size_t n, bool)
    {
        QStringList &r = table_.rows.last();
        if (r.size() >= limits_.maxColumns)
            throw CsvRefusal(QStringLiteral("列が多すぎるため読み込みません（読み込めるのは %1 列までです）。").arg(limits_.maxColumns));
        // A cell with over four times the limit in bytes is too long in any case, so it is refused
        // before a string is built.
        if (n > static_cast<size_t>(limits_.maxCellChars) * 4) throw CsvRefusal(tooLong());
        QString text = QString::fromUtf8(p, static_cast<qsizetype>(n));
        if (text.size() > limits_.maxCellChars) throw CsvRefusal(tooLong());
        r << text;
    }

private:
    QString tooLong() const
    {
        return QStringLiteral("長すぎる文字のセルがあるため読み込みません（1 つのセルは %1 文字までです）。").arg(limits_.maxCellChars);
    }
    const TableLimits &limits_;
    SheetTable &table_;
};

} // namespace

TableRead readCsvTable(const QByteArray &bytes, const TableLimits &limits)
{
    TableRead r;
    if (bytes.size() > limits.maxFileBytes) {
        r.error = QStringLiteral("ファイルが大きすぎるため読み込みません（%1 MB までです）。").arg(limits.maxFileBytes >> 20);
        return r;
    }
    // A line break inside a quoted field is one LF in the cell, whichever the file used.
    QString text = decodeUtf8OrCp932(bytes);
    // The pair goes first; replacing single CRs first would make two line breaks of each CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // The parser reads this buffer, so it must live until parse() returns; cell() copies each text
    // out.
    const QByteArray utf8 = text.toUtf8();

    SheetTable table;
    CsvTableHandler handler(limits, table);
    orcus::csv::parser_config config;
    config.delimiters.push_back(',');
    config.text_qualifier = '"';
    config.trim_cell_value = false;
    try {
        orcus::csv_parser<CsvTableHandler> parser(utf8.constData(), static_cast<size_t>(utf8.size()), handler, config);
        parser.parse();
    } catch (const CsvRefusal &e) {
        r.error = e.message;
        return r;
    } catch (const std::exception &) {
        r.error = QStringLiteral("CSV ファイルとして読み込めません。引用符（\"）の閉じていない欄があります。");
        return r;
    }
    while (!table.rows.isEmpty() && table.rows.last().isEmpty()) table.rows.removeLast();
    // Only empty rows at the end were dropped, so the others keep their positions. An empty file
    // gives one sheet without rows.
    r.sheets << table;
    r.ok = true;
    return r;
}

} // namespace ozn
