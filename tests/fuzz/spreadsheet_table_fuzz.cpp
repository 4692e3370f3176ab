// A customer's spreadsheet or CSV file (the first byte chooses which reader) read into
// tables, then mapped onto records as the column mapping window would.
#include "batch/batch_record.h"
#include "batch/list_mapping.h"
#include "batch/meibo_files.h"
#include "batch/spreadsheet_table.h"
#include "fuzz_support.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte is the selector, so an empty input has nothing to choose a reader with.
    if (size < 1) return 0;
    static const TableFormat formats[] = {TableFormat::Xlsx, TableFormat::Ods, TableFormat::XlsXml, TableFormat::Csv};
    // The remainder keeps the index within the four formats: a first byte of 5 gives 1, the Ods
    // reader.
    const TableFormat format = formats[data[0] % 4];
    TableLimits limits;
    // 4 << 20 is 4 MiB for one entry, and the total below is 8 MiB.
    limits.maxEntryBytes = 4 << 20;
    limits.maxUnpackedBytes = 8 << 20;
    limits.maxRows = 2000;
    limits.maxColumns = 64;
    limits.maxCellChars = 500;
    const TableRead r = readTableBytes(fuzz::bytesOf(data + 1, size - 1), format, limits);
    // Fires in both bad cases: ok with an error text, or not ok with an empty one.
    if (r.ok != r.error.isEmpty()) fuzz::broken("an outcome without its message, or a message with data");
    // The same pairing for the data: ok needs at least one sheet, a refusal must carry none.
    if (r.ok == r.sheets.isEmpty()) fuzz::broken("read without sheets, or refused with some");
    // Built at the first input and shared by the later ones.
    static const QStringList papers = [] {
        QStringList p;
        for (int i = 0; i < 24; ++i) p << registryEntry(i, QStringLiteral("用紙%1").arg(i + 1));
        return p;
    }();
    for (const SheetTable &t : r.sheets) {
        if (t.rows.size() > limits.maxRows) fuzz::broken("more rows than the bound");
        for (const QStringList &row : t.rows) {
            if (row.size() > limits.maxColumns) fuzz::broken("more columns than the bound");
            for (const QString &cell : row)
                if (cell.size() > limits.maxCellChars) fuzz::broken("a cell beyond the bound");
        }
        // value(0) yields an empty header row for a sheet without rows, so such a sheet still goes
        // through the mapping.
        const ColumnMapping m = recogniseHeaders(t.rows.value(0));
        const MappedRecords mapped = mapRows(t, m, papers, 2);
        if (mapped.lines.size() != mapped.rowNumbers.size()) fuzz::broken("a record without its row");
        for (const QString &line : mapped.lines) {
            const RecordRead rr = readRecord(line);
            if (rr.record.frames[static_cast<size_t>(FrameSlot::Name)].isEmpty()) fuzz::broken("a record without a name");
            // Reading and writing must be exact inverses on the lines that the mapping makes.
            if (writeRecord(rr.record) != line) fuzz::broken("a record line that does not read back");
            const int copies = recordCopies(rr.record);
            if (copies < 1 || copies > 999) fuzz::broken("copies out of 1 .. 999");
        }
        for (const RefusedRow &refused : mapped.refused)
            if (refused.rowNumber < 1 || refused.rowNumber > t.rows.size() || refused.reason.isEmpty())
                fuzz::broken("a refused row without its number or reason");
        ColumnMapping back;
        // The parse has to succeed before `back` is compared.
        if (!mappingFromText(mappingText(m), &back) || !(back == m)) fuzz::broken("a mapping that does not read back");
    }
    return 0;
}
