// The print command: the dialog prepared for the paper, then print, image file or nothing.
#include "print_fixture.h"

#include "printing/print_command.h"
#include "printing/printer_profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ozn;
using namespace ozn::test;

namespace {

// Runs the whole command against the fixture's model and dialog. A test passes run a function that
// acts on the open dialog and ends by pressing a button that closes it.
class PrintCommandTest : public PrintDialogTest {
protected:
    // The dialog is made on the first run unless the test made it earlier, and later runs reuse
    // it, so what was typed into its fields can carry over. The function has to be registered with
    // whenShown before the command starts, as the command returns only after the dialog is done.
    PrintCommandReport run(const std::function<void(PrintDialog &)> &whileShown, PrintCommandHooks hooks = {})
    {
        if (!dialog) makeDialog();
        whenShown(whileShown);
        // The paper index is read when the hook is called, so a test may change the paper between
        // runs. A name hook given by the test is kept.
        if (!hooks.paperName) hooks.paperName = [this] { return m.paperTable[m.sheet.paperIndex].name; };
        return runPrintCommand(*dialog, hooks);
    }
    void press(const char *button) { child<QPushButton>(button)->click(); }
};

TEST_F(PrintCommandTest, TwoExportsGiveTheFirstTwoNamesHoldingThePageRaster)
{
    m.print.printMizuhiki = true;
    m.sheet.frame(FrameSlot::Name).text = "山田太郎";
    applyPaper(m, pv, res, env, 2, false);
    const PrintCommandReport first = run([this](PrintDialog &) { press("CommandImage"); });
    // The outcome tells which button ended the dialog; whether the file was really written is told
    // apart from it, in exported.
    EXPECT_EQ(first.outcome, PrintOutcome::ImageFile);
    ASSERT_EQ(first.exported, ExportResult::Written);
    EXPECT_EQ(first.exportedPath, home.desktop() + "/熨斗000.png");
    const QImage raster = dialog->pageRaster().image();
    // Paper 2 is 210 x 297 mm, and the raster covers the whole page at the raster's own
    // resolution.
    EXPECT_EQ(raster.size(), QSize(qRound(210 * kPixelsPerMm), qRound(297 * kPixelsPerMm)));
    EXPECT_EQ(QImage(first.exportedPath).convertToFormat(QImage::Format_RGB32), raster);

    const PrintCommandReport second = run([this](PrintDialog &) { press("CommandImage"); });
    EXPECT_EQ(second.exportedPath, home.desktop() + "/熨斗001.png");
    EXPECT_EQ(QImage(second.exportedPath).convertToFormat(QImage::Format_RGB32), dialog->pageRaster().image());

    ASSERT_TRUE(QFile::remove(first.exportedPath));
    const PrintCommandReport third = run([this](PrintDialog &) { press("CommandImage"); });
    EXPECT_EQ(third.exportedPath, home.desktop() + "/熨斗000.png");
    // Counted by caption, so boxes shown for other reasons do not disturb the number.
    int announced = 0;
    for (const PromptRecord &r : prompts.shown())
        if (r.caption == "pngファイル") ++announced;
    EXPECT_EQ(announced, 3);
}

// "PDFファイル" beside "画像ファイル": the sheet as printed, one copy, with the mizuhiki
// as the dialog's check box says, on the desktop under the lowest free number.
TEST_F(PrintCommandTest, PdfFileWritesOneCopyOfThePrintedPageOnTheDesktop)
{
    m.sheet.frame(FrameSlot::Name).text = "山田太郎";
    applyPaper(m, pv, res, env, 2, false);
    makeDialog();
    QPushButton *image = child<QPushButton>("CommandImage");
    QPushButton *pdf = child<QPushButton>("CommandPdf");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->text(), "PDFファイル");
    // The order matters for the names below: the run with the mizuhiki writes 000, and the one
    // without finds it taken and writes 001.
    for (const bool mizuhiki : {true, false}) {
        SCOPED_TRACE(mizuhiki);
        const PrintCommandReport r = run([this, mizuhiki, image, pdf](PrintDialog &) {
            // Beside the image button, on its row.
            EXPECT_TRUE(pdf->isVisible());
            EXPECT_EQ(pdf->geometry().center().y(), image->geometry().center().y());
            EXPECT_GT(pdf->geometry().left(), image->geometry().right());
            // Three copies are asked for so that the single page counted below shows the file
            // leaves them out.
            child<QLineEdit>("TextPrt")->setText("3");
            child<QCheckBox>("CheckMizuhiki")->setChecked(mizuhiki);
            press("CommandPdf");
        });
        EXPECT_EQ(r.outcome, PrintOutcome::PdfFile);
        ASSERT_EQ(r.exportedPdf, PdfExportResult::Written);
        EXPECT_EQ(r.exportedPath, home.desktop() + (mizuhiki ? "/熨斗000.pdf" : "/熨斗001.pdf"));
        // At 50 dots per inch the page comes to 210 * 50 / 25.4 = 413 by 297 * 50 / 25.4 = 585
        // pixels; two pixels are allowed for rounding.
        const QList<QImage> pages = pdfPages(r.exportedPath, 50, home.path() + "/p" + QString::number(mizuhiki));
        ASSERT_EQ(pages.size(), 1);
        EXPECT_NEAR(pages[0].width(), 210 * 50 / 25.4, 2);
        EXPECT_NEAR(pages[0].height(), 297 * 50 / 25.4, 2);
        // The green knot of the test's mizuhiki in the middle of the page.
        const QRgb mid = pages[0].pixel(pages[0].width() / 2, pages[0].height() / 2);
        // Compared with the check box's state, so it fails both when a wanted knot is missing and
        // when an unwanted one is drawn.
        EXPECT_EQ(qGreen(mid) > 150 && qRed(mid) < 100, mizuhiki);
        EXPECT_EQ(prompts.shown().last().caption, "PDFファイル");
    }
}

TEST_F(PrintCommandTest, TheStripIsOfferedOnlyForATanzakuAndThePreviewFollows)
{
    applyPaper(m, pv, res, env, 12, true); // 55 x 210: a tanzaku
    // The index is set by hand beside applyPaper, because the name hook and the profile checks
    // here go by it.
    m.sheet.paperIndex = 12;
    run([this](PrintDialog &) {
        EXPECT_TRUE(child<QCheckBox>("CheckRen")->isVisible());
        EXPECT_TRUE(child<QLineEdit>("TextRen")->isVisible());
        child<QCheckBox>("CheckRen")->setChecked(true);
        child<QLineEdit>("TextRen")->setText("5");
        // Five tags of 55 mm and 10 mm more make 5 * 55 + 10 = 285 mm. It is read while the dialog
        // is open, so the preview has already followed the two fields.
        EXPECT_EQ(dialog->pageRaster().image().height(), qRound(285 * kPixelsPerMm));
        press("CommandCancel");
    });
    // The strip is kept in paper 12's own profile even though the dialog was cancelled; the last
    // run of this test depends on it.
    EXPECT_TRUE(parseProfile(m.paperTable[12].printerProfile).profile.multiTag);

    applyPaper(m, pv, res, env, 2, true);
    m.sheet.paperIndex = 2;
    run([this](PrintDialog &) {
        EXPECT_FALSE(child<QCheckBox>("CheckRen")->isVisible());
        EXPECT_FALSE(child<QLineEdit>("TextRen")->isVisible());
        // The dialog is the same one in which the box was ticked for paper 12, so opening it for
        // another paper has to clear the tick as well as hide it.
        EXPECT_FALSE(child<QCheckBox>("CheckRen")->isChecked());
        EXPECT_EQ(child<QLabel>("LabelPaperName")->text(), m.paperTable[2].name);
        // One sheet: the page is W long.
        EXPECT_EQ(dialog->pageRaster().image().height(), qRound(297 * kPixelsPerMm));
        press("CommandCancel");
    });
    EXPECT_FALSE(m.print.multiTag);

    // Back on the tanzaku its profile brings the strip back.
    applyPaper(m, pv, res, env, 12, true);
    m.sheet.paperIndex = 12;
    run([this](PrintDialog &) {
        EXPECT_TRUE(child<QCheckBox>("CheckRen")->isChecked());
        EXPECT_EQ(dialog->pageRaster().image().height(), qRound(285 * kPixelsPerMm));
        press("CommandCancel");
    });
}

TEST_F(PrintCommandTest, CancelKeepsTheCopiesEvenWithTheResetOptionAnExportResetsThem)
{
    m.print.resetCopiesAfterPrint = true;
    makeDialog();
    EXPECT_TRUE(child<QCheckBox>("CheckPrtOp")->isChecked());
    // The option is on and the copies are changed, so only the way the dialog was left can decide
    // whether they are reset.
    const PrintCommandReport cancelled = run([this](PrintDialog &) {
        child<QLineEdit>("TextPrt")->setText("3");
        press("CommandCancel");
    });
    EXPECT_EQ(cancelled.outcome, PrintOutcome::Cancel);
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "3");
    EXPECT_FALSE(QFile::exists(home.desktop() + "/熨斗000.png"));

    // The field still holds 3 from the cancelled run; the export puts both the field and the model
    // back to 1.
    run([this](PrintDialog &) { press("CommandImage"); });
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "1");
    EXPECT_EQ(m.print.copies, "1");

    // With the option off, the same export leaves the 4 alone.
    child<QCheckBox>("CheckPrtOp")->setChecked(false);
    child<QLineEdit>("TextPrt")->setText("4");
    run([this](PrintDialog &) { press("CommandImage"); });
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "4");
}

TEST_F(PrintCommandTest, OptionsSetOnTheModelShowInTheDialog)
{
    makeDialog();
    // A batch record's copies and an adjustment written straight into the print options.
    m.print.copies = "7";
    PrinterProfile p;
    p.horizontalMm = "3";
    p.printerName = kSheetQueue;
    // The copies go straight onto the model but the adjustment into paper 2's profile. Both are
    // changed after the dialog was made, so they show only if opening it reads them afresh.
    m.paperTable[2].printerProfile = writeProfile(p);
    run([this](PrintDialog &) {
        EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "7");
        EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "3");
        press("CommandCancel");
    });
    // Reading the profile on opening must not overwrite the copies set on the model.
    EXPECT_EQ(m.print.copies, "7");
}

TEST_F(PrintCommandTest, TheDialogAlwaysComesToTheFrontAndThePreviewIsDrawnOnce)
{
    makeDialog();
    int notTopmost = 0;
    PrintCommandHooks hooks;
    hooks.notTopmost = [&notTopmost] { ++notTopmost; };
    PrinterProfile p;
    p.tagCount = "7";
    p.printMizuhiki = true;
    p.centreFeed = true;
    p.printerName = kSheetQueue;
    m.paperTable[2].printerProfile = writeProfile(p);
    // Taken after the dialog is made, so that only the drawing done by opening it is counted.
    const int before = dialog->previewRenders();
    run([&](PrintDialog &) {
        EXPECT_EQ(notTopmost, 1);
        // The profile changes several options at once, and redrawing for each as its field is
        // filled would raise the count by more than one.
        EXPECT_EQ(dialog->previewRenders(), before + 1);
        EXPECT_TRUE(child<QCheckBox>("CheckMizuhiki")->isChecked());
        EXPECT_TRUE(child<QCheckBox>("CheckLaser")->isChecked());
        press("CommandCancel");
    }, hooks);
}

} // namespace
