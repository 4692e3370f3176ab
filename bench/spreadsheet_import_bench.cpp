// MEIBO's spreadsheet import: a customer's .xlsx of ten thousand rows (company, 姓 and 名
// apart, copies, inscription, a date) read into its table and mapped onto records, as the
// column mapping window does on "取り込む". Goal: well under a second.
#include "batch/list_mapping.h"
#include "batch/spreadsheet_table.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace ozn;

namespace {

// Measures reading a workbook and mapping its rows onto records. makeXlsx writes one header row
// and kRows data rows before the timed loop; each pass then reads the file afresh, recognises the
// headers and maps the rows. A failed read or a record count other than kRows ends the benchmark
// with an error, so a fast but incomplete import is not reported as a result.
constexpr int kRows = 10000;

QStringList papers()
{
    QStringList p;
    // Only the third entry, "03:A4", carries the paper name that the rows use; the others are all
    // named "P".
    for (int i = 0; i < 24; ++i) p << QStringLiteral("%1:%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(i == 2 ? "A4" : "P");
    return p;
}

QString makeXlsx(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("customers.xlsx");
    const QByteArray p = path.toUtf8();
    lxw_workbook *wb = workbook_new(p.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "名簿");
    lxw_format *date = workbook_add_format(wb);
    // A workbook stores a date as a plain number; the number format is what marks the cell as a
    // date.
    format_set_num_format(date, "yyyy/mm/dd");
    const char *header[] = {"会社名", "役職", "姓", "名", "部数", "表書き", "用紙", "発送日"};
    for (int c = 0; c < 8; ++c) worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), header[c], nullptr);
    for (int r = 1; r <= kRows; ++r) {
        // Company names repeat after 700 rows while family names stay unique: row 701 has company
        // 1 and family name 山田701.
        const QByteArray company = QStringLiteral("株式会社山田商事%1").arg(r % 700).toUtf8();
        const QByteArray family = QStringLiteral("山田%1").arg(r).toUtf8();
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), 0, company.constData(), nullptr);
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), 1, "代表取締役", nullptr);
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), 2, family.constData(), nullptr);
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), 3, "太郎", nullptr);
        worksheet_write_number(ws, static_cast<lxw_row_t>(r), 4, r % 5 + 1, nullptr);
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), 5, "御歳暮", nullptr);
        worksheet_write_string(ws, static_cast<lxw_row_t>(r), 6, "A4", nullptr);
        // The day stays within 1 to 28: row 27 gives the 28th, row 28 the 1st.
        lxw_datetime d = {2026, 12, 1 + r % 28, 0, 0, 0};
        worksheet_write_datetime(ws, static_cast<lxw_row_t>(r), 7, &d, date);
    }
    // Closing writes the .xlsx file and frees the workbook with its sheets and formats, so none of
    // them may be used afterwards.
    workbook_close(wb);
    return path;
}

void BM_ReadAndMapTenThousandRows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeXlsx(dir);
    const QStringList paperList = papers();
    for (auto _ : state) {
        const TableRead t = readTableFile(path);
        if (!t.ok) {
            state.SkipWithError("the file did not read");
            return;
        }
        const MappedRecords m = mapRows(t.sheets[0], recogniseHeaders(t.sheets[0].rows[0]), paperList, 2);
        if (m.lines.size() != kRows) {
            state.SkipWithError("not every row became a record");
            return;
        }
        benchmark::DoNotOptimize(m.lines.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadAndMapTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
