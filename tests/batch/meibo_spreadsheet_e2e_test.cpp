// End to end: a customer's .xlsx imported through MEIBO's "列の割り当て" window (offscreen,
// prompts scripted), then printed by the batch through the staged ozn on the cups-pdf queue.
#include "batch/batch_record.h"
#include "batch/meibo_files.h"
#include "meibo/meibo_mapping_dialog.h"
#include "batch/meibo_e2e_fixture.h"
#include "meibo/meibo_window.h"
#include "batch/xlsx_fixture.h"
#include "common/textfile.h"
#include "editor/modal_helper.h"
#include "platform/prompts.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace ozn;
using ozn::test::XlsxFixture;

namespace {

// Reads the number after the six characters of "Pages:" in pdfinfo's output. It returns 0 when
// there is no such line, also when pdfinfo could not run, and the caller's comparison with 2 then
// fails.
int pdfPageCount(const QString &pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return 0;
}

} // namespace

// Adds nothing of its own; home and made, used below, come from the base fixture.
class SpreadsheetPrintEndToEnd : public test::MeiboPrintTest {};

TEST_F(SpreadsheetPrintEndToEnd, AnXlsxListImportedThroughTheMappingWindowPrints)
{
    const QString stage = test::stageFolder();
    ASSERT_TRUE(QFileInfo::exists(test::stagedProgram("ozn")));
    const MeiboPaths paths = resolveMeiboPaths(stage, home.path(), home.configHome());
    ASSERT_TRUE(writeTextLines(paths.settingsFolder + "/ozn.ini", settingsLines(defaultModel())).written);

    // A token in every name finds this run's job: cups-pdf names the file after its title.
    const QString token = QStringLiteral("xl%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    const QString xlsx = home.path() + "/customers.xlsx";
    {
        // libxlsxwriter writes the workbook out when it is closed, so close() has to succeed
        // before the window is given the path.
        XlsxFixture x(xlsx);
        lxw_worksheet *ws = x.sheet("お歳暮");
        XlsxFixture::row(ws, 0, {"氏名", "表書き", "部数", "用紙"});
        XlsxFixture::row(ws, 1, {"山田" + token + "A", "御歳暮", "", "A4"});
        // Rows and columns count from 0, so this fills C2, left empty by the row above. The copies
        // go in as a numeric cell, unlike the text cells beside it.
        worksheet_write_number(ws, 1, 2, 1, nullptr);
        XlsxFixture::row(ws, 2, {"佐藤" + token + "B", "御歳暮", "", "A4"});
        worksheet_write_number(ws, 2, 2, 1, nullptr);
        ASSERT_TRUE(x.close());
    }

    ScopedScriptedPrompts prompts;
    // Declared before w, which is given a pointer to it, so it outlives the window.
    test::AlwaysOk prompter;
    MeiboWindow w(paths, readRegistries(paths.settingsFolder));
    w.setPaperPrompter(&prompter);
    w.loadSavedState();
    w.show();
    bool seen = false;
    // Has to be set up before handleCommandLine, because the mapping window opens inside that call
    // and the call does not return until the window is closed. The columns are accepted as
    // recognised from the header.
    test::whenModal<ColumnMappingDialog>(
        [](ColumnMappingDialog *d) {
            d->findChild<QDialogButtonBox *>("ButtonBox")->button(QDialogButtonBox::Ok)->click();
        },
        &seen);
    w.handleCommandLine(xlsx); // as "MEIBO customers.xlsx" starts it
    ASSERT_TRUE(seen);
    ASSERT_EQ(w.entries().size(), 2);
    EXPECT_TRUE(prompts.shown().isEmpty());

    w.findChild<QPushButton *>("ButtonPrint")->click();
    // Both records are on A4 with one copy each, so they form one group: a single prompt asking
    // for 1 + 1 = 2 sheets.
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked[0].startsWith(QString::fromUtf8("03:A4 紙を\r\n\r\n2 枚")));
    ASSERT_EQ(prompts.shown().size(), 1) << prompts.shown().value(0).text.toStdString();
    EXPECT_EQ(prompts.shown()[0].text, QString::fromUtf8("印刷完了"));
    EXPECT_TRUE(w.entries().isEmpty());

    // The job, found by its title, holds both sheets, something printed on each.
    const QStringList pdfs = test::waitForPdfs(test::kSheetQueue, token, 1, 240000);
    made << pdfs;
    ASSERT_EQ(pdfs.size(), 1);
    // The file name carries the name from the first record, which shows that the job's title was
    // taken from the head of the batch.
    EXPECT_TRUE(pdfs[0].contains(token + "A")) << pdfs[0].toStdString();
    const QList<QImage> pages = test::pdfPages(pdfs[0], 20, home.path() + "/page");
    // One job with two pages, not two jobs; the count from pdfinfo and the number of rendered
    // images must agree.
    ASSERT_EQ(pdfPageCount(pdfs[0]), 2);
    ASSERT_EQ(pages.size(), 2);
    // White is 255 on the grey scale, so a pixel below 200 counts as ink. A blank page gives 0,
    // and a page needs at least 11 such pixels to pass.
    for (const QImage &img : pages) {
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 200) ++inked;
        EXPECT_GT(inked, 10) << "a page came out blank";
    }
}
