/*
 * Checks that xlsx, ods, Excel XML and CSV files are read into one kind of table: named sheets
 * holding rows of text as the sheet shows them. Workbooks are written into a temporary folder
 * while a test runs or taken from the source tree, then pass through readTableFile, readTableBytes
 * or readCsvTable. The helpers before the tests build a zip by hand, because its declared size
 * must be able to differ from the true one. Input beyond the bounds must give a message and no
 * sheets.
 */
#include "batch/spreadsheet_table.h"
#include "batch/xlsx_fixture.h"
#include "common/textfile.h"

#include <QDir>
#include <array>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;
using ozn::test::XlsxFixture;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// CRC-32 as zip uses it, one byte at a time: the low byte of the running value picks a table entry
// and the rest shifts down. Starting from all ones and inverting at the end are part of the
// checksum; a zip reader's result would differ without them.
quint32 crc32(const QByteArray &data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // 0u - (c & 1u) is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is mixed in only for a set bit.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char ch : data) c = table[(c ^ static_cast<quint8>(ch)) & 0xff] ^ (c >> 8);
    return ~c;
}

// Zip fields are little-endian, low byte first: put32 of 0x04034b50 appends 50 4B 03 04, which
// begins with the letters PK.
void put16(QByteArray &b, quint32 v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); }
void put32(QByteArray &b, quint32 v) { put16(b, v & 0xffff); put16(b, v >> 16); }

// A zip of one deflated part, its unpacked size declared as given: a zip bomb when the
// part is large, a lying one when the declared size is small.
QByteArray zipOfOnePart(const QByteArray &name, const QByteArray &content, quint32 declaredSize)
{
    const QByteArray z = qCompress(content, 9);
    const QByteArray deflated = z.mid(4 + 2, z.size() - 4 - 2 - 4); // without Qt's length, zlib's header and checksum
    const quint32 crc = crc32(content);
    QByteArray zip;
    // The local header: method 8 is deflate, and the time and date are left zero. With the flags
    // at 0, the checksum and sizes that follow count as given here, not in a record after the
    // data.
    put32(zip, 0x04034b50); put16(zip, 20); put16(zip, 0); put16(zip, 8); put32(zip, 0);
    put32(zip, crc); put32(zip, quint32(deflated.size())); put32(zip, declaredSize);
    put16(zip, quint32(name.size())); put16(zip, 0);
    zip += name;
    zip += deflated;
    const quint32 directory = quint32(zip.size());
    // The directory entry repeats the checksum and both sizes, the declared one included, so the
    // two headers agree even when that size is false. Its last number is the local header's
    // offset, 0 because the single part starts the file.
    put32(zip, 0x02014b50); put16(zip, 20); put16(zip, 20); put16(zip, 0); put16(zip, 8); put32(zip, 0);
    put32(zip, crc); put32(zip, quint32(deflated.size())); put32(zip, declaredSize);
    put16(zip, quint32(name.size())); put16(zip, 0); put16(zip, 0); put16(zip, 0); put16(zip, 0);
    put32(zip, 0); put32(zip, 0);
    zip += name;
    const quint32 directorySize = quint32(zip.size()) - directory;
    // A reader finds the parts from this end record, so the directory's offset and size are
    // measured before it is appended. The count of entries stands twice, for this disk and for the
    // whole archive.
    put32(zip, 0x06054b50); put16(zip, 0); put16(zip, 0); put16(zip, 1); put16(zip, 1);
    put32(zip, directorySize); put32(zip, directory); put16(zip, 0);
    return zip;
}

// A customer's list with two sheets: a header, a blank row, a merged company cell, a
// formula, a date, numbers and numbers kept as text.
QString writeCustomers(const QString &dir)
{
    const QString path = dir + "/customers.xlsx";
    XlsxFixture x(path);
    lxw_worksheet *ws = x.sheet(QStringLiteral("お歳暮"));
    XlsxFixture::row(ws, 0, {"会社名", "役職", "姓", "名", "部数", "表書き", "発送日", "金額", "会員番号"});
    XlsxFixture::row(ws, 1, {"株式会社山田商事", "代表取締役", "山田", "太郎"});
    worksheet_write_number(ws, 1, 4, 3, nullptr);
    lxw_datetime when = {2026, 12, 1, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 6, &when, x.numberFormat("yyyy/mm/dd"));
    worksheet_write_number(ws, 1, 7, 12345.6, x.numberFormat("#,##0"));
    XlsxFixture::text(ws, 1, 8, "007");
    // row 3 blank
    worksheet_merge_range(ws, 3, 0, 4, 0, "鈴木工業", nullptr);
    // XlsxFixture::row skips empty strings, so the two in front do not overwrite the company name
    // in the merged cell.
    XlsxFixture::row(ws, 3, {"", "", "鈴木", "一郎"});
    // The library does not calculate formulas: the last argument is stored as the result, and that
    // is the value the reader has to show.
    worksheet_write_formula_num(ws, 3, 4, "=1+1", nullptr, 2);
    XlsxFixture::row(ws, 4, {"", "", "佐藤", "花子"});
    worksheet_write_number(ws, 4, 4, 2.5, nullptr);
    worksheet_write_number(ws, 4, 7, 0.125, x.numberFormat("0.0%"));
    lxw_worksheet *memo = x.sheet(QStringLiteral("メモ"));
    XlsxFixture::row(memo, 0, {"担当", "田中"});
    EXPECT_TRUE(x.close());
    return path;
}

TEST(SpreadsheetTable, XlsxCellsComeAsTheSheetShowsThem)
{
    QTemporaryDir dir;
    const TableRead r = readTableFile(writeCustomers(dir.path()));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.sheets.size(), 2);
    const SheetTable &t = r.sheets[0];
    EXPECT_EQ(t.name, QStringLiteral("お歳暮"));
    EXPECT_EQ(t.rows[0], QStringList({"会社名", "役職", "姓", "名", "部数", "表書き", "発送日", "金額", "会員番号"}));
    // The texts depend on value and number format together: 12345.6 under #,##0 rounds to 12,346,
    // and 0.125 under 0.0% becomes 12.5%. The date was written with yyyy/mm/dd, yet its day is
    // expected without a leading zero.
    struct Case { int row, col; QString text; } cases[] = {
        {1, 0, "株式会社山田商事"}, {1, 4, "3"}, {1, 6, "2026/12/1"}, {1, 7, "12,346"}, {1, 8, "007"},
        {3, 0, "鈴木工業"}, {3, 4, "2"},                   // a merged cell once, a formula's cached value
        {4, 0, ""}, {4, 4, "2.5"}, {4, 7, "12.5%"},
    };
    for (const Case &c : cases) EXPECT_EQ(t.cell(c.row, c.col), c.text) << c.row << "," << c.col;
    EXPECT_TRUE(t.rows[2].isEmpty()); // the blank row keeps its place, so row numbers stay the sheet's
    EXPECT_EQ(t.rows.size(), 5);
    EXPECT_EQ(r.sheets[1].name, QStringLiteral("メモ"));
    EXPECT_EQ(r.sheets[1].rows, QList<QStringList>({{"担当", "田中"}}));
}

TEST(SpreadsheetTable, OdsFromLibreOffice)
{
    const TableRead r = readTableFile(QStringLiteral(OZN_SOURCE_DIR "/tests/fixtures/batch/customers.ods"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.sheets.size(), 2);
    const SheetTable &t = r.sheets[0];
    EXPECT_EQ(t.name, QStringLiteral("お中元"));
    EXPECT_EQ(t.rows[0], QStringList({"会社名", "姓", "名", "部数", "表書き", "発送日"}));
    EXPECT_EQ(t.rows[1], QStringList({"株式会社山田商事", "山田", "太郎", "3", "御中元", "2026/7/1"}));
    EXPECT_TRUE(t.rows[2].isEmpty());
    EXPECT_TRUE(t.rows[3].isEmpty());
    // This row stops at its last filled cell, one short of the header, while the empty first cell
    // of the next row is kept so that its names stay in their columns.
    EXPECT_EQ(t.rows[4], QStringList({"鈴木工業", "鈴木", "一郎", "2", "御中元"}));
    EXPECT_EQ(t.rows[5], QStringList({"", "佐藤", "花子", "1", "御中元"}));
    // A merged range across three columns: the cell after it stays in the fourth.
    // An amount and a percentage keep their values (shown as plain numbers: the number
    // formats of LibreOffice's files do not reach us).
    EXPECT_EQ(r.sheets[1].rows, QList<QStringList>({{"メモ"}, {"横", "", "", "右"}, {"金額", "1500", "0.5"}}));
}

TEST(SpreadsheetTable, ExcelXmlSpreadsheet)
{
    // The fuzz seed: its first byte chooses the reader.
    const QByteArray seed = readAll(QStringLiteral(OZN_SOURCE_DIR "/tests/fuzz/corpus/spreadsheet_table/xml_2003"));
    const TableRead r = readTableBytes(seed.mid(1), TableFormat::XlsXml);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.sheets.size(), 1);
    EXPECT_EQ(r.sheets[0].name, QStringLiteral("名簿"));
    EXPECT_EQ(r.sheets[0].rows, QList<QStringList>({{"氏名", "部数"}, {"山田太郎", "2"}}));
}

TEST(SpreadsheetTable, CsvQuotedFieldsKeepCommasAndLineBreaks)
{
    // A CR LF inside quotes comes back as a single \n and a doubled quote as one quote. The line
    // end after the last line adds no further row, and the byte-order mark must not stay in the
    // first cell.
    struct Case { const char *name; QByteArray bytes; QList<QStringList> rows; } cases[] = {
        {"quoted comma and line break",
         "氏名,住所\r\n\"山田,太郎\",\"東京都\r\n千代田区\"\r\n\"言う\"\"はい\"\"\",x\r\n",
         {{"氏名", "住所"}, {"山田,太郎", "東京都\n千代田区"}, {"言う\"はい\"", "x"}}},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" "氏名\n山田\n", {{"氏名"}, {"山田"}}},
        {"code page 932", encodeCp932("氏名,部数\r\n鈴木,2\r\n"), {{"氏名", "部数"}, {"鈴木", "2"}}},
        {"blank line keeps its place", "a\r\n\r\nb\r\n", {{"a"}, {}, {"b"}}},
    };
    for (const Case &c : cases) {
        const TableRead r = readCsvTable(c.bytes);
        ASSERT_TRUE(r.ok) << c.name << r.error.toStdString();
        ASSERT_EQ(r.sheets.size(), 1);
        EXPECT_EQ(r.sheets[0].rows, c.rows) << c.name;
    }
}

TEST(SpreadsheetTable, NumbersShowAsTheirFormatAsks)
{
    // With an empty code the built-in format number decides, such as 14 for a date. Dates are day
    // counts with the time as a fraction, so 46357.5 is noon on 2026/12/1. 1234.5 under #,##0
    // gives 1,235: halves go away from zero here, unlike in roundHalfEven. The quoted 部 is
    // dropped, but the quoted date units stay.
    struct Case { double v; int id; const char *code; const char *shown; } cases[] = {
        {3, 0, "", "3"}, {2.5, 0, "General", "2.5"}, {0.1 + 0.2, 0, "", "0.3"},
        {1234567.891, 4, "", "1,234,567.89"}, {1234.5, 0, "#,##0", "1,235"}, {-1234, 3, "", "-1,234"},
        {0.5, 9, "", "50%"}, {46357, 14, "", "2026/12/1"}, {46357.5, 22, "", "2026/12/1 12:00"},
        {46357, 0, "yyyy\"年\"m\"月\"d\"日\"", "2026年12月1日"}, {0.75, 0, "h:mm", "18:00"},
        {12, 0, "0\"部\"", "12"}, {1e20, 0, "", "1e+20"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shownNumber(c.v, c.id, QString::fromUtf8(c.code)), QString::fromUtf8(c.shown)) << c.code << " " << c.v;
}

TEST(SpreadsheetTable, HostileFilesAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString customers = writeCustomers(dir.path());

    // A sheet with more rows than a list may hold.
    const QString many = dir.path() + "/many.xlsx";
    {
        XlsxFixture x(many);
        lxw_worksheet *ws = x.sheet("Sheet1");
        // 61 cells at row indexes 0 to 60000 are enough: the sheet is 60,001 rows high though
        // nearly all of them are blank, so the bound has to go by row position and not by filled
        // cells.
        for (int r = 0; r < 60001; r += 1000) worksheet_write_number(ws, static_cast<lxw_row_t>(r), 0, r, nullptr);
        ASSERT_TRUE(x.close());
    }
    // A cell of 30,000 characters.
    const QString giant = dir.path() + "/giant.xlsx";
    {
        XlsxFixture x(giant);
        // Excel's own limit for a cell is 32,767 characters, so the writer accepts this text and
        // the refusal has to come from the reader.
        XlsxFixture::text(x.sheet("Sheet1"), 0, 0, QString(30000, u'山'));
        ASSERT_TRUE(x.close());
    }
    // A formula whose cached value is as long.
    const QString giantFormula = dir.path() + "/giantformula.xlsx";
    {
        XlsxFixture x(giantFormula);
        const QByteArray value = QString(30000, u'山').toUtf8();
        worksheet_write_formula_str(x.sheet("Sheet1"), 0, 0, "=REPT(\"山\",30000)", nullptr, value.constData());
        ASSERT_TRUE(x.close());
    }
    TableLimits tiny;
    tiny.maxEntryBytes = 600; // the parts of a real file unpack beyond this: a bomb in small
    // A real bomb: 65 MB of spaces packed into some 65 kB, declared truthfully or as 1 kB.
    const QByteArray spaces(65 << 20, ' ');
    const QByteArray bomb = zipOfOnePart("xl/sharedStrings.xml", spaces, quint32(spaces.size()));
    // The data still unpacks to 65 MB, so a check of the declared size alone would let it through;
    // the bytes have to be counted as they unpack.
    const QByteArray lyingBomb = zipOfOnePart("xl/sharedStrings.xml", spaces, 1024);
    EXPECT_LT(bomb.size(), 200 * 1024);

    // The reads run while this array is being built, so the workbooks must be closed by now. One
    // letter and 60,001 line ends make 60,001 CSV rows. The messages are fragments looked for
    // within the error.
    struct Case { const char *name; TableRead r; const char *message; } cases[] = {
        {"too many rows", readTableFile(many), "行が多すぎる"},
        {"a giant cell", readTableFile(giant), "長すぎる文字のセル"},
        {"a giant formula value", readTableFile(giantFormula), "長すぎる文字のセル"},
        {"unpacks beyond the bound", readTableBytes(readAll(customers), TableFormat::Xlsx, tiny), "中身が大きすぎる"},
        {"a zip bomb", readTableBytes(bomb, TableFormat::Xlsx), "中身が大きすぎる"},
        {"a zip bomb that lies about its size", readTableBytes(lyingBomb, TableFormat::Ods), "中身が大きすぎる"},
        {"not a zip", readTableBytes("not a spreadsheet at all", TableFormat::Xlsx), "壊れている"},
        {"a cut zip", readTableBytes(readAll(customers).left(900), TableFormat::Xlsx), "壊れている"},
        {"broken ods", readTableBytes(QByteArray(400, 'x'), TableFormat::Ods), "壊れている"},
        {"csv too many rows", readCsvTable(QByteArray(60001, '\n').prepend("a")), "行が多すぎる"},
        {"csv giant cell", readCsvTable(QByteArray(9000, 'a')), "長すぎる文字のセル"},
        {"unknown extension", readTableFile(dir.path() + "/list.txt"), "拡張子"},
        {"missing file", readTableFile(dir.path() + "/missing.xlsx"), "ファイル読み込みエラー"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.r.ok) << c.name;
        // A refused file must not hand over part of its table, or a caller could take a cut list
        // for the whole one.
        EXPECT_TRUE(c.r.sheets.isEmpty()) << c.name;
        EXPECT_TRUE(c.r.error.contains(QString::fromUtf8(c.message))) << c.name << ": " << c.r.error.toStdString();
    }
}

TEST(SpreadsheetTable, FormatIsTakenFromTheExtension)
{
    // The test creates none of these files, so the answer has to come from the name alone. Upper
    // case and full-width letters count as the plain ones, and .xls gives None.
    struct Case { const char *path; TableFormat f; } cases[] = {
        {"a.xlsx", TableFormat::Xlsx}, {"A.XLSX", TableFormat::Xlsx}, {"名簿．ｏｄｓ", TableFormat::Ods},
        {"b.xml", TableFormat::XlsXml}, {"c.CSV", TableFormat::Csv}, {"d.xls", TableFormat::None}, {"e", TableFormat::None},
    };
    for (const Case &c : cases) EXPECT_EQ(tableFormatOf(QString::fromUtf8(c.path)), c.f) << c.path;
}

} // namespace
