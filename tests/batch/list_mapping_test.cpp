/*
 * Checks how a table read from a spreadsheet becomes batch record lines. A header row is turned
 * into a mapping from record parts to columns, mapRows applies that mapping to the rows, and
 * readRecord takes the resulting lines apart again so the tests can compare single fields. Rows
 * that can't be used come back in a separate refused list with their row numbers and a reason.
 * Further tests save mappings per header row and read them back, and the last one runs the path
 * from a real xlsx file to records.
 */
#include "batch/batch_record.h"
#include "batch/list_mapping.h"
#include "batch/meibo_files.h"
#include "batch/xlsx_fixture.h"
#include "common/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;
using ozn::test::XlsxFixture;

namespace {

// Positions here count from zero while the record holds a number counting from one: A4 at index 2
// gives paper "03". The default paper passed to mapRows is such an index too, so 3 means B5 and
// gives "04".
const QStringList kPapers = [] {
    QStringList p;
    const char *names[] = {"B4", "A3", "A4", "B5", "長3", "のし袋"};
    for (int i = 0; i < 6; ++i) p << registryEntry(i, QString::fromUtf8(names[i]));
    return p;
}();

SheetTable tableOf(const QList<QStringList> &rows)
{
    SheetTable t;
    t.rows = rows;
    return t;
}

// A source is a column and a second column joined to it; -1 as the second means nothing is joined,
// and -1 as the first means no column at all.
FieldSource src(int c, int j = -1) { return {c, j}; }

TEST(ListMapping, CommonHeadersAreRecognised)
{
    struct Case {
        const char *name;
        QStringList header;
        std::vector<std::pair<MapTarget, FieldSource>> expected;
    } cases[] = {
        {"氏名 alone", {"No", "氏名", "部数"}, {{MapTarget::NameLine1, src(1)}, {MapTarget::Copies, src(2)}}},
        {"姓 and 名 joined", {"姓", "名", "枚数"}, {{MapTarget::NameLine1, src(0, 1)}, {MapTarget::Copies, src(2)}}},
        {"company first, then the person", {"会社名", "役職", "姓", "名"},
         {{MapTarget::NameLine1, src(0)}, {MapTarget::NameLine2, src(2, 3)}}},
        {"お名前 with a note and full-width", {"お名前（漢字）", "表書き", "用紙"},
         {{MapTarget::NameLine1, src(0)}, {MapTarget::Inscription, src(1)}, {MapTarget::Paper, src(2)}}},
        {"宛名 and 社名", {"社名", "宛名", "のし上"},
         {{MapTarget::NameLine1, src(0)}, {MapTarget::NameLine2, src(1)}, {MapTarget::Inscription, src(2)}}},
        {"MEIBO's own export reads back", {"用紙", "部数", "上段右側", "表書き", "上段左側", "中央小枠", "下段右側", "お名前", "下段左側", "端（下段右）", "端（下段左）", "インク"},
         {{MapTarget::Paper, src(0)}, {MapTarget::Copies, src(1)}, {MapTarget::UpperRight, src(2)},
          {MapTarget::Inscription, src(3)}, {MapTarget::UpperLeft, src(4)}, {MapTarget::CentreSmall, src(5)},
          {MapTarget::LowerRight, src(6)}, {MapTarget::NameLine1, src(7)}, {MapTarget::LowerLeft, src(8)},
          {MapTarget::EndTextRight, src(9)}, {MapTarget::EndTextLeft, src(10)}, {MapTarget::Ink, src(11)}}},
        {"nothing known", {"住所", "電話"}, {}},
    };
    for (const Case &c : cases) {
        const ColumnMapping m = recogniseHeaders(c.header);
        // The expected mapping starts from a default one, so a target that recogniseHeaders fills
        // beyond those listed makes the comparison fail. The "nothing known" case relies on this.
        ColumnMapping want;
        for (const auto &[t, s] : c.expected) want[t] = s;
        EXPECT_EQ(m, want) << c.name << ": " << mappingText(m).toStdString();
    }
}

TEST(ListMapping, RowsBecomeRecordsOrAreRefusedWithTheirRowNumbers)
{
    // Row numbers are what a user sees in the sheet: the index in rows plus one, with the header
    // as row 1 and blank rows counted. Row 10 is therefore rows[9].
    const SheetTable t = tableOf({
        {"会社名", "姓", "名", "部数", "表書き", "用紙"},
        {"株式会社山田商事", "山田", "太郎", "3", "御歳暮", "a4"},   // row 2
        {},                                                          // row 3: blank, skipped
        {"", "佐藤", "花子", "２部", "御歳暮", ""},                  // row 4: alone, default paper
        {"鈴木工業", "", "", "1", "御歳暮", "A4"},                   // row 5: the company alone is a name
        {"", "", "", "2", "御歳暮", "A4"},                           // row 6: no name
        {"", "田中", "", "三", "御歳暮", "A4"},                      // row 7: copies no number
        {"", "高橋", "", "1000", "", "A4"},                          // row 8: copies beyond 999
        {"", "伊藤", "", "1", "", "A5"},                             // row 9: no such paper
        {"", "渡辺, 様", "", "2.0", "御祝\n内祝", "のし袋"},          // row 10
    });
    // Of the nine rows below the header, the blank one appears in neither result, four become
    // lines and four are refused.
    const MappedRecords r = mapRows(t, recogniseHeaders(t.rows[0]), kPapers, 3);
    // An assertion, because the loop below indexes four lines and must not run past a shorter
    // list.
    ASSERT_EQ(r.lines.size(), 4);
    EXPECT_EQ(r.rowNumbers, QList<int>({2, 4, 5, 10}));
    // Row 4 has an empty paper cell and takes default index 3, hence "04"; its "２部" is read as 2.
    // In row 10 "2.0" becomes 2, the comma in the name becomes a full stop because commas separate
    // the record's fields, and the line break inside the cell becomes the two characters \n.
    struct Want { const char *paper, *copies, *inscription, *name; } want[] = {
        {"03", "3", "御歳暮", "株式会社山田商事\\n山田　太郎"},
        {"04", "2", "御歳暮", "佐藤　花子"},
        {"03", "1", "御歳暮", "鈴木工業"},
        {"06", "2", "御祝\\n内祝", "渡辺. 様"},
    };
    for (int i = 0; i < 4; ++i) {
        const BatchRecord rec = readRecord(r.lines[i]).record;
        EXPECT_EQ(rec.paper, QString::fromUtf8(want[i].paper)) << i;
        EXPECT_EQ(rec.copies, QString::fromUtf8(want[i].copies)) << i;
        EXPECT_EQ(rec.frames[static_cast<size_t>(FrameSlot::Omotegaki)], QString::fromUtf8(want[i].inscription)) << i;
        EXPECT_EQ(rec.frames[static_cast<size_t>(FrameSlot::Name)], QString::fromUtf8(want[i].name)) << i;
    }
    // The name's two lines reach ozn as two lines.
    EXPECT_EQ(frameTextFromField(readRecord(r.lines[0]).record.frames[static_cast<size_t>(FrameSlot::Name)]),
              QStringLiteral("株式会社山田商事\r\n山田　太郎"));

    // Refusals keep the order of the rows. Only part of each reason is compared, so the wording
    // around the quoted cell value may change without breaking the test.
    ASSERT_EQ(r.refused.size(), 4);
    struct Refused { int row; const char *reason; } refused[] = {
        {6, "お名前がありません"}, {7, "部数「三」"}, {8, "部数「1000」"}, {9, "用紙「A5」は登録されていません"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.refused[i].rowNumber, refused[i].row);
        EXPECT_TRUE(r.refused[i].reason.contains(QString::fromUtf8(refused[i].reason))) << r.refused[i].reason.toStdString();
    }
    // The refused entry carries the row's own content, so the user can recognise the row without
    // opening the sheet.
    EXPECT_TRUE(r.refused[0].text.contains(QStringLiteral("御歳暮")));
}

TEST(ListMapping, WithoutAHeaderEveryRowIsData)
{
    ColumnMapping m;
    // With headerRow off, the first row is data and numbering starts at 1, so even the cell "氏名"
    // is taken as a name.
    m.headerRow = false;
    m[MapTarget::NameLine1] = src(0);
    const MappedRecords r = mapRows(tableOf({{"氏名"}, {"山田"}}), m, kPapers, 2);
    EXPECT_EQ(r.rowNumbers, QList<int>({1, 2}));
    // The preview stops after its rows.
    EXPECT_EQ(mapRows(tableOf({{"a"}, {"b"}, {"c"}}), m, kPapers, 2, 2).lines.size(), 2);
}

TEST(ListMapping, NoDefaultPaperRefusesRowsWithoutOne)
{
    ColumnMapping m;
    m[MapTarget::NameLine1] = src(0);
    // The mapping names no paper column and -1 says there is no default, which leaves the row no
    // source for a paper. The single refusal also shows that the header row was not tried as data.
    const MappedRecords r = mapRows(tableOf({{"氏名"}, {"山田"}}), m, kPapers, -1);
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].reason, QStringLiteral("用紙がありません"));
}

TEST(ListMapping, TheMappingIsRememberedPerHeaderRow)
{
    QTemporaryDir dir;
    const QStringList header{"顧客", "品名", "数"};
    const QStringList other{"顧客", "品名"};
    ColumnMapping m;
    m[MapTarget::NameLine1] = src(0);
    m[MapTarget::UpperRight] = src(1);
    m[MapTarget::Copies] = src(2);
    ColumnMapping got;
    // Nothing has been saved in this folder yet, which must be reported as no mapping.
    EXPECT_FALSE(rememberedMapping(dir.path(), header, &got));
    ASSERT_TRUE(rememberMapping(dir.path(), header, m));
    ColumnMapping m2;
    // This mapping differs from the first in its header flag and joins the columns in reverse
    // order, so both details have to survive being written and read.
    m2.headerRow = false;
    m2[MapTarget::NameLine2] = src(1, 0);
    ASSERT_TRUE(rememberMapping(dir.path(), other, m2));
    // Read back after the second save, to show that storing one header row leaves the other's
    // mapping intact.
    ASSERT_TRUE(rememberedMapping(dir.path(), header, &got));
    EXPECT_EQ(got, m);
    ASSERT_TRUE(rememberedMapping(dir.path(), other, &got));
    EXPECT_EQ(got, m2);
    // Trailing empty header cells and spaces around a header do not make another list.
    ASSERT_TRUE(rememberedMapping(dir.path(), {" 顧客", "品名 ", "数", ""}, &got));
    EXPECT_EQ(got, m);
    // Choosing again for the same header replaces the old choice.
    m[MapTarget::Copies] = src(-1);
    ASSERT_TRUE(rememberMapping(dir.path(), header, m));
    ASSERT_TRUE(rememberedMapping(dir.path(), header, &got));
    EXPECT_EQ(got, m);
    // Three saves for two different header rows leave two lines, because the last one replaced its
    // predecessor and was not appended.
    EXPECT_EQ(readTextLines(dir.path() + "/" + kMappingFileName).lines.size(), 2);
}

TEST(ListMapping, DamagedRememberedLinesAreNoMapping)
{
    ColumnMapping m;
    // One bad piece spoils the whole text: a target number of 99, a letter where the column
    // belongs, or a trailing piece without an equals sign.
    for (const char *text : {"", "x", "header=1;99=1+-1", "header=1;3=a+1", "header=1;3=1+-1;extra"})
        EXPECT_FALSE(mappingFromText(QString::fromUtf8(text), &m)) << text;
}

TEST(ListMapping, AnXlsxListMapsEndToEnd)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/list.xlsx";
    {
        XlsxFixture x(path);
        lxw_worksheet *ws = x.sheet("名簿");
        XlsxFixture::row(ws, 0, {"会社名", "姓", "名", "部数"});
        XlsxFixture::row(ws, 1, {"山田商事", "山田", "太郎"});
        // Copies are stored as a numeric cell here, not as text, so the reader's conversion of
        // numbers is exercised as well.
        worksheet_write_number(ws, 1, 3, 2, nullptr);
        // Rows and columns count from zero, so the merged company name covers sheet rows 3 and 4.
        // The empty first strings written afterwards must not hide it from the row that expects
        // it.
        worksheet_merge_range(ws, 2, 0, 3, 0, "鈴木工業", nullptr);
        XlsxFixture::row(ws, 2, {"", "鈴木", "一郎"});
        XlsxFixture::row(ws, 3, {"", "佐藤", "花子", "x"});
        // libxlsxwriter writes the file only when the workbook is closed, so this has to succeed
        // before the table is read.
        ASSERT_TRUE(x.close());
    }
    const TableRead t = readTableFile(path);
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    const MappedRecords r = mapRows(t.sheets[0], recogniseHeaders(t.sheets[0].rows[0]), kPapers, 2);
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_EQ(readRecord(r.lines[0]).record.frames[static_cast<size_t>(FrameSlot::Name)], QStringLiteral("山田商事\\n山田　太郎"));
    // This row has no copies cell and is still accepted; only a cell with unusable content, such
    // as the "x" in the next row, leads to a refusal.
    EXPECT_EQ(readRecord(r.lines[1]).record.frames[static_cast<size_t>(FrameSlot::Name)], QStringLiteral("鈴木工業\\n鈴木　一郎"));
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].rowNumber, 4);
}

} // namespace
