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

class PrintCommandTest : public PrintDialogTest {
protected:
    PrintCommandReport run(const std::function<void(FormPrt &)> &whileShown, PrintCommandHooks hooks = {})
    {
        if (!dialog) makeDialog();
        whenShown(whileShown);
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
    const PrintCommandReport first = run([this](FormPrt &) { press("CommandImage"); });
    EXPECT_EQ(first.outcome, PrintOutcome::ImageFile);
    ASSERT_EQ(first.exported, ExportResult::Written);
    EXPECT_EQ(first.exportedPath, home.desktop() + "/熨斗000.png");
    const QImage raster = dialog->pageRaster().image();
    EXPECT_EQ(raster.size(), QSize(qRound(210 * kPixelsPerMm), qRound(297 * kPixelsPerMm)));
    EXPECT_EQ(QImage(first.exportedPath).convertToFormat(QImage::Format_RGB32), raster);

    const PrintCommandReport second = run([this](FormPrt &) { press("CommandImage"); });
    EXPECT_EQ(second.exportedPath, home.desktop() + "/熨斗001.png");
    EXPECT_EQ(QImage(second.exportedPath).convertToFormat(QImage::Format_RGB32), dialog->pageRaster().image());

    ASSERT_TRUE(QFile::remove(first.exportedPath));
    const PrintCommandReport third = run([this](FormPrt &) { press("CommandImage"); });
    EXPECT_EQ(third.exportedPath, home.desktop() + "/熨斗000.png");
    int announced = 0;
    for (const PromptRecord &r : prompts.shown())
        if (r.caption == "pngファイル") ++announced;
    EXPECT_EQ(announced, 3);
}

TEST_F(PrintCommandTest, TheStripIsOfferedOnlyForATanzakuAndThePreviewFollows)
{
    applyPaper(m, pv, res, env, 12, true); // 55 x 210: a tanzaku
    m.sheet.paperIndex = 12;
    run([this](FormPrt &) {
        EXPECT_TRUE(child<QCheckBox>("CheckRen")->isVisible());
        EXPECT_TRUE(child<QLineEdit>("TextRen")->isVisible());
        child<QCheckBox>("CheckRen")->setChecked(true);
        child<QLineEdit>("TextRen")->setText("5");
        EXPECT_EQ(dialog->pageRaster().image().height(), qRound(285 * kPixelsPerMm));
        press("CommandCancel");
    });
    EXPECT_TRUE(parseProfile(m.paperTable[12].printerProfile).profile.multiTag);

    applyPaper(m, pv, res, env, 2, true);
    m.sheet.paperIndex = 2;
    run([this](FormPrt &) {
        EXPECT_FALSE(child<QCheckBox>("CheckRen")->isVisible());
        EXPECT_FALSE(child<QLineEdit>("TextRen")->isVisible());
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
    run([this](FormPrt &) {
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
    const PrintCommandReport cancelled = run([this](FormPrt &) {
        child<QLineEdit>("TextPrt")->setText("3");
        press("CommandCancel");
    });
    EXPECT_EQ(cancelled.outcome, PrintOutcome::Cancel);
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "3");
    EXPECT_FALSE(QFile::exists(home.desktop() + "/熨斗000.png"));

    run([this](FormPrt &) { press("CommandImage"); });
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "1");
    EXPECT_EQ(m.print.copies, "1");

    child<QCheckBox>("CheckPrtOp")->setChecked(false);
    child<QLineEdit>("TextPrt")->setText("4");
    run([this](FormPrt &) { press("CommandImage"); });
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
    m.paperTable[2].printerProfile = writeProfile(p);
    run([this](FormPrt &) {
        EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "7");
        EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "3");
        press("CommandCancel");
    });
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
    const int before = dialog->previewRenders();
    run([&](FormPrt &) {
        EXPECT_EQ(notTopmost, 1);
        EXPECT_EQ(dialog->previewRenders(), before + 1);
        EXPECT_TRUE(child<QCheckBox>("CheckMizuhiki")->isChecked());
        EXPECT_TRUE(child<QCheckBox>("CheckLaser")->isChecked());
        press("CommandCancel");
    }, hooks);
}

} // namespace
