// MEIBO's window with customers' spreadsheets: "列の割り当て" on import, drop and command
// line, the refused rows' confirmation, the remembered mapping, and the CSV export.
#include "batch/batch_record.h"
#include "batch/list_export.h"
#include "batch/meibo_files.h"
#include "meibo/meibo_mapping_dialog.h"
#include "meibo/meibo_window.h"
#include "batch/xlsx_fixture.h"
#include "editor/modal_helper.h"
#include "platform/prompts.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ozn;
using ozn::test::XlsxFixture;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Takes the name frame out of a registered line and turns it into display text, in which the lines
// of a name are separated by CR LF.
QString nameOf(const QString &line)
{
    return frameTextFromField(readRecord(line).record.frames[static_cast<size_t>(FrameSlot::Name)]);
}

class SpreadsheetImportTest : public ::testing::Test {
protected:
    // The window is declared last, so it is destroyed first, while the scripted prompts and the
    // temporary home still exist.
    test::TempHome home;
    ScopedScriptedPrompts prompts;
    MeiboPaths paths;
    std::unique_ptr<MeiboWindow> w;

    void SetUp() override
    {
        // An empty program folder is enough here, since these tests import and export but do not
        // start a print.
        QDir().mkpath(home.path() + "/opt/ozn30");
        paths = resolveMeiboPaths(home.path() + "/opt/ozn30", home.path(), home.configHome());
        w = std::make_unique<MeiboWindow>(paths, readRegistries(paths.settingsFolder));
        w->loadSavedState();
    }

    // A customer's list: company, 姓 and 名 apart, copies, a row without a name and a
    // row whose copies are no number.
    QString writeList(const QString &name, const QStringList &header = {"会社名", "姓", "名", "部数", "品名"})
    {
        // The header can be replaced by the caller, but the data columns stay where they are: A
        // company, B and C the two parts of the name, D copies, E goods.
        const QString path = home.path() + "/" + name;
        XlsxFixture x(path);
        lxw_worksheet *ws = x.sheet("お歳暮");
        XlsxFixture::row(ws, 0, header);
        XlsxFixture::row(ws, 1, {"山田商事", "山田", "太郎", "", "菓子"});
        // Fills D2 with the number 2, while the next row has its copies as the text "1", so both
        // kinds of cell are read.
        worksheet_write_number(ws, 1, 3, 2, nullptr);
        XlsxFixture::row(ws, 2, {"", "佐藤", "花子", "1", "酒"});
        XlsxFixture::row(ws, 3, {"", "", "", "1", "茶"});
        XlsxFixture::row(ws, 4, {"", "鈴木", "", "たくさん", "茶"});
        // EXPECT rather than ASSERT, because googletest's fatal assertions can be used only in
        // functions that return void.
        EXPECT_TRUE(x.close());
        return path;
    }
    // The combo boxes are found by an object name ending in the number of the MapTarget, so these
    // names and the enum values must stay in step.
    static QComboBox *combo(ColumnMappingDialog *d, MapTarget t)
    {
        return d->findChild<QComboBox *>(QStringLiteral("ComboColumn%1").arg(static_cast<int>(t)));
    }
    // The second column for the same target, whose text is joined to the first, as 姓 and 名 are.
    static QComboBox *joined(ColumnMappingDialog *d, MapTarget t)
    {
        return d->findChild<QComboBox *>(QStringLiteral("ComboJoined%1").arg(static_cast<int>(t)));
    }
    // Clicks the real button, so the window's own checks and questions run and may keep it open.
    static void press(ColumnMappingDialog *d, QDialogButtonBox::StandardButton b)
    {
        d->findChild<QDialogButtonBox *>(QStringLiteral("ButtonBox"))->button(b)->click();
    }
};

TEST_F(SpreadsheetImportTest, AnXlsxImportsThroughTheMappingWindowWithItsRefusedRowsNamed)
{
    const QString path = writeList("名簿.xlsx");
    bool seen = false;
    // Queued beforehand, because the question about the refused rows comes up while OK is being
    // pressed inside the callback.
    prompts.answer(true); // import the rest
    test::whenModal<ColumnMappingDialog>(
        [&](ColumnMappingDialog *d) {
            EXPECT_EQ(d->windowTitle(), u8("列の割り当て"));
            // Recognised on their own: the company on the first line, 姓 + 名 on the second.
            EXPECT_EQ(combo(d, MapTarget::NameLine1)->currentText(), u8("A 列: 会社名"));
            EXPECT_EQ(combo(d, MapTarget::NameLine2)->currentText(), u8("B 列: 姓"));
            EXPECT_EQ(joined(d, MapTarget::NameLine2)->currentText(), u8("C 列: 名"));
            EXPECT_EQ(combo(d, MapTarget::Copies)->currentText(), u8("D 列: 部数"));
            // 品名 is not recognised from the header, so this target starts at （なし）, which is entry
            // 0. Columns A to E follow as entries 1 to 5, hence the 5 chosen below.
            EXPECT_EQ(combo(d, MapTarget::UpperRight)->currentText(), u8("（なし）"));
            EXPECT_TRUE(d->findChild<QCheckBox *>("CheckHeader")->isChecked());
            EXPECT_FALSE(d->findChild<QComboBox *>("ComboSheet")->isEnabled()); // one sheet only
            // The user puts the goods' name above the inscription.
            combo(d, MapTarget::UpperRight)->setCurrentIndex(5);
            // The preview shows the records as MEIBO will hold them, the refused rows too.
            auto *preview = d->findChild<QTableWidget *>("TablePreview");
            EXPECT_EQ(preview->rowCount(), 4);
            // The first column gives the row as the spreadsheet numbers it, from 1 with the header
            // included, so the first record is row 2.
            EXPECT_EQ(preview->item(0, 0)->text(), "2");
            // The list has no paper column, so the record gets A4 by default.
            EXPECT_EQ(preview->item(0, 1)->text(), "03:A4");
            EXPECT_EQ(preview->item(0, 2)->text(), "2");
            // The preview separates the lines of a name with a plain newline, the stored record
            // with CR LF. 姓 and 名 are joined by a full-width space.
            EXPECT_EQ(preview->item(0, 4)->text(), u8("山田商事\n山田　太郎"));
            EXPECT_EQ(preview->item(0, 5)->text(), u8("菓子"));
            // An empty company cell leaves no blank first line in the name.
            EXPECT_EQ(preview->item(1, 4)->text(), u8("佐藤　花子"));
            // Preview row 2 is sheet row 4, which has neither company nor name. For a refused row
            // this column shows the reason instead of the goods' name.
            EXPECT_TRUE(preview->item(2, 5)->text().contains(u8("お名前がありません")));
            // Rows 2 and 3 can be imported. Row 4 has no name, and in row 5 the copies are the
            // word たくさん.
            EXPECT_EQ(d->findChild<QLabel *>("LabelSummary")->text(), u8("取り込める行: 2 件　取り込めない行: 2 件"));
            press(d, QDialogButtonBox::Ok);
            EXPECT_FALSE(d->isVisible());
        },
        &seen);
    w->importNamedFile(path);
    // The expectations above run only if the window opened; without this check a window that
    // stayed away would pass unnoticed.
    ASSERT_TRUE(seen);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Question);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u8("4 行目: お名前がありません")));
    EXPECT_TRUE(prompts.shown()[0].text.contains(u8("5 行目: 部数「たくさん」")));
    EXPECT_TRUE(prompts.shown()[0].text.contains(u8("これらの行を除いて 2 件を取り込みますか？")));
    const QStringList list = w->entries();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(nameOf(list[0]), u8("山田商事\r\n山田　太郎"));
    EXPECT_EQ(readRecord(list[0]).record.copies, "2");
    EXPECT_EQ(readRecord(list[0]).record.frames[static_cast<size_t>(FrameSlot::UpperRight)], u8("菓子"));
    EXPECT_EQ(nameOf(list[1]), u8("佐藤　花子"));
    // The rows left out stay on record in the failure box.
    const QString failures = w->findChild<QPlainTextEdit *>("TextFailures")->toPlainText();
    EXPECT_TRUE(failures.contains(u8("4 行目: お名前がありません"))) << failures.toStdString();

    // Next year's list with the same header imports with this year's choice.
    const QString next = writeList("名簿2027.xlsx");
    // The new file has the same two bad rows, so the question comes again and needs its own
    // answer.
    prompts.answer(true);
    seen = false;
    test::whenModal<ColumnMappingDialog>(
        [&](ColumnMappingDialog *d) {
            // Left to recognition alone this would be （なし）, as in the first import. The file name
            // differs, so the choice was found again by the header.
            EXPECT_EQ(combo(d, MapTarget::UpperRight)->currentText(), u8("E 列: 品名"));
            press(d, QDialogButtonBox::Ok);
        },
        &seen);
    w->importNamedFile(next);
    ASSERT_TRUE(seen);
    // The second import adds its two records to the two already listed; it does not replace them.
    EXPECT_EQ(w->entries().size(), 4);
}

TEST_F(SpreadsheetImportTest, DecliningTheRefusedRowsImportsNothing)
{
    const QString path = writeList("名簿.xlsx");
    bool seen = false;
    // Declining the question is not the same as cancelling the window: it stays open for other
    // choices.
    prompts.answer(false);
    test::whenModal<ColumnMappingDialog>(
        [&](ColumnMappingDialog *d) {
            press(d, QDialogButtonBox::Ok);
            EXPECT_TRUE(d->isVisible()); // back to the choices
            // Ends the modal window, which the declined question has left open, so that
            // importNamedFile can return.
            press(d, QDialogButtonBox::Cancel);
        },
        &seen);
    w->importNamedFile(path);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(w->entries().isEmpty());
    EXPECT_FALSE(QFile::exists(paths.workFolder + "/" + kMappingFileName)); // nothing chosen, nothing remembered
}

TEST_F(SpreadsheetImportTest, AMappingWithoutANameImportsNothingAndSaysSo)
{
    // The name headings are altered so that they do not match 姓 and 名 as in the usual list.
    const QString path = writeList("名簿.xlsx", {"会社", "苗字x", "名前x", "部数", "品名"});
    bool seen = false;
    test::whenModal<ColumnMappingDialog>(
        [&](ColumnMappingDialog *d) {
            // Entry 0 is （なし）. With no name column left, not one row can be imported.
            combo(d, MapTarget::NameLine1)->setCurrentIndex(0);
            press(d, QDialogButtonBox::Ok);
            EXPECT_TRUE(d->isVisible());
        },
        &seen);
    w->importNamedFile(path);
    ASSERT_TRUE(seen);
    // A single message and no question: with nothing to import there is no remainder to offer.
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(u8("取り込めるデータがありません")));
    EXPECT_TRUE(w->entries().isEmpty());
}

TEST_F(SpreadsheetImportTest, HostileAndBrokenFilesAreRefusedWithAMessage)
{
    QFile f(home.path() + "/broken.xlsx");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first four bytes are a zip file's signature, as a real .xlsx has, so the file looks
    // right at its start and fails only when its contents are read.
    f.write("PK\x03\x04 not really a zip");
    // Closing flushes the bytes to disk before the import opens the file by name.
    f.close();
    bool seen = false;
    // The callback is empty because only seen matters: it must stay false, since the file is
    // refused before any columns could be offered.
    test::whenModal<ColumnMappingDialog>([&](ColumnMappingDialog *) {}, &seen);
    w->importNamedFile(f.fileName());
    QApplication::processEvents(); // the watch for a window that never came ends here
    EXPECT_FALSE(seen);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u8("壊れている"))) << prompts.shown()[0].text.toStdString();
    EXPECT_TRUE(w->entries().isEmpty());
}

TEST_F(SpreadsheetImportTest, TheListExportsAsCsvAndImportsBackAsItWas)
{
    EntryPanel a;
    // Positions count from 0, so 2 is the third paper, A4.
    a.paperPosition = 2;
    a.copies = "3";
    a.text(EntryPanel::kInscription) = u8("御歳暮");
    // The panel holds the line break as a backslash followed by n. The export writes it as a real
    // CR LF, and the import has to turn it back for the lines to compare equal.
    a.text(EntryPanel::kName) = u8("山田商事\\n山田　太郎");
    a.text(static_cast<int>(RecordField::EndTextRight)) = u8("〒100");
    a.text(EntryPanel::kInk) = "2";
    EntryPanel b;
    b.paperPosition = 0;
    // Quotes and a space in one field test the CSV quoting; the copies of this entry are left at
    // the panel's default.
    b.text(static_cast<int>(RecordField::UpperRight)) = u8("\"特選\" 菓子");
    b.text(EntryPanel::kName) = u8("佐藤");
    const QStringList list{registerLine(a), registerLine(b)};
    w->setEntries(list);

    const QString path = home.path() + "/export.csv";
    w->exportList(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file opens with the UTF-8 byte order mark, followed by a header of twelve columns.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "用紙,部数,上段右側,表書き,上段左側,中央小枠,下段右側,お名前,下段左側,端（下段右）,端（下段左）,インク\r\n"));
    // Twelve fields in header order, the empty ones kept as bare commas. The paper is written
    // without its number, and the name is quoted because it contains a line break.
    EXPECT_TRUE(bytes.contains("A4,3,,御歳暮,,,,\"山田商事\r\n山田　太郎\",,〒100,,2\r\n")) << bytes.toStdString();
    // Each quote inside the field is doubled and the whole field is quoted, so the text begins
    // with three quotes in a row.
    EXPECT_TRUE(bytes.contains("\"\"\"特選\"\" 菓子\"")) << bytes.toStdString();

    // Emptied first, so that the comparison at the end sees only what came back from the file.
    w->setEntries({});
    bool seen = false;
    test::whenModal<ColumnMappingDialog>(
        [&](ColumnMappingDialog *d) {
            EXPECT_EQ(d->findChild<QComboBox *>("ComboSheet")->currentText(), "export"); // a CSV file's one sheet
            press(d, QDialogButtonBox::Ok);
        },
        &seen);
    w->importNamedFile(path);
    ASSERT_TRUE(seen);
    // Compares the registered lines themselves, so a field lost or changed on the way out or back
    // would show.
    EXPECT_EQ(w->entries(), list);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(SpreadsheetImportTest, MeibosOwnCsvListStillImportsWithoutTheWindow)
{
    QFile f(home.path() + "/list.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // No header row: the fields are paper, inscription, name and copies. The paper may be in lower
    // case, and the slash in the name stands for a line break, as the last check shows.
    f.write("a4,01:御祝,山田/太郎,3\r\n");
    f.close();
    bool seen = false;
    test::whenModal<ColumnMappingDialog>([&](ColumnMappingDialog *) {}, &seen);
    w->importNamedFile(f.fileName());
    QApplication::processEvents(); // the watch for a window that never came ends here
    EXPECT_FALSE(seen);
    ASSERT_EQ(w->entries().size(), 1);
    EXPECT_EQ(nameOf(w->entries()[0]), u8("山田\r\n太郎"));
}

TEST_F(SpreadsheetImportTest, ADroppedOdsOpensTheMappingWindow)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral(OZN_SOURCE_DIR "/tests/fixtures/batch/customers.ods"))});
    // Item views receive their drag and drop events on the viewport, not on the list widget
    // itself.
    auto *viewport = w->findChild<QListWidget *>("ListMeibo")->viewport();
    // Both events keep a pointer to mime and do not own it, so it has to outlive them. The enter
    // event goes first, as in a real drag, and must be accepted for a drop to follow.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    bool seen = false;
    // Setting this up after the drop works because the drop only schedules the import; the window
    // opens later, when events are processed.
    test::whenModal<ColumnMappingDialog>(
        [&](ColumnMappingDialog *d) {
            // LibreOffice's list: 会社名, 姓 and 名 recognised; the merged company cell given once.
            EXPECT_EQ(d->findChild<QComboBox *>("ComboSheet")->currentText(), u8("お中元"));
            press(d, QDialogButtonBox::Ok);
        },
        &seen);
    QApplication::processEvents(); // the import runs once the drop has finished
    ASSERT_TRUE(seen);
    const QStringList list = w->entries();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(nameOf(list[0]), u8("株式会社山田商事\r\n山田　太郎"));
    EXPECT_EQ(nameOf(list[1]), u8("鈴木工業\r\n鈴木　一郎"));
    // The third customer has no company, so the name is a single line.
    EXPECT_EQ(nameOf(list[2]), u8("佐藤　花子"));
    EXPECT_EQ(readRecord(list[0]).record.copies, "3");
    EXPECT_EQ(readRecord(list[0]).record.frames[static_cast<size_t>(FrameSlot::Omotegaki)], u8("御中元"));
}

TEST_F(SpreadsheetImportTest, SeveralSheetsOfferTheirChoice)
{
    const QString path = home.path() + "/two.xlsx";
    {
        XlsxFixture x(path);
        // The first sheet holds only a note, so the list is reached by choosing the second.
        XlsxFixture::row(x.sheet("説明"), 0, {"この名簿について"});
        lxw_worksheet *ws = x.sheet("名簿");
        XlsxFixture::row(ws, 0, {"お名前", "表書き"});
        XlsxFixture::row(ws, 1, {"田中一郎", "御中元"});
        ASSERT_TRUE(x.close());
    }
    bool seen = false;
    test::whenModal<ColumnMappingDialog>(
        [&](ColumnMappingDialog *d) {
            auto *sheet = d->findChild<QComboBox *>("ComboSheet");
            EXPECT_TRUE(sheet->isEnabled());
            // A failed ASSERT here leaves only the callback, not the test, but it still stops the
            // sheet choice that follows.
            ASSERT_EQ(sheet->count(), 2);
            // Changing the sheet must redo the recognition from that sheet's own header, which the
            // next two checks rely on.
            sheet->setCurrentIndex(1);
            EXPECT_EQ(combo(d, MapTarget::NameLine1)->currentText(), u8("A 列: お名前"));
            EXPECT_EQ(combo(d, MapTarget::Inscription)->currentText(), u8("B 列: 表書き"));
            press(d, QDialogButtonBox::Ok);
        },
        &seen);
    w->importNamedFile(path);
    ASSERT_TRUE(seen);
    ASSERT_EQ(w->entries().size(), 1);
    // The inscription can come only from column B of the second sheet, which shows that the chosen
    // sheet was imported and not just previewed.
    EXPECT_EQ(readRecord(w->entries()[0]).record.frames[static_cast<size_t>(FrameSlot::Omotegaki)], u8("御中元"));
}

} // namespace
