// The print dialog driven as a user drives it, over the real CUPS queues.
#include "print_fixture.h"

#include "common/textfile.h"
#include "engine/frame_layout.h"
#include "engine/renderer.h"
#include "printing/print_command.h"
#include "printing/print_files.h"
#include "printing/printer_profile.h"
#include "sheet/settings_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace ozn;
using namespace ozn::test;

namespace {

// click() runs the connected slots before it returns, so the text read afterwards is already the
// stepped value. A disabled button ignores click(), so callers must enable the arrows first.
QString pressAndRead(QToolButton *b, QLineEdit *field)
{
    b->click();
    return field->text();
}

// 印刷開始 then キャンセル in one button box, in that order whatever the desktop's own order.
TEST_F(PrintDialogTest, PrintAndCancelKeepTheirOrder)
{
    PrintDialog &d = makeDialog();
    EXPECT_EQ(d.objectName(), "FormPrt");
    d.show();
    // Widget positions are settled once the show and layout events have run; the coordinates
    // compared below mean nothing before that.
    QApplication::processEvents();
    auto *box = child<QDialogButtonBox>("buttons");
    auto *print = child<QPushButton>("CommandPrint");
    auto *cancel = child<QPushButton>("CommandCancel");
    EXPECT_EQ(box->buttonRole(print), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(cancel), QDialogButtonBox::RejectRole);
    // The layout hint is asked of the box's own style with the box as its widget, because the
    // desktop's style could answer with another button order.
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, box), QDialogButtonBox::WinLayout);
    // Both positions are mapped into the dialog, since x() alone is relative to the direct parent
    // and could not be compared across containers.
    EXPECT_LT(print->mapTo(&d, QPoint()).x(), cancel->mapTo(&d, QPoint()).x());
    // The copies box still sits left of the buttons, not pushed aside by the box.
    EXPECT_LT(child<QLineEdit>("TextPrt")->mapTo(&d, QPoint()).x() + 48, box->mapTo(&d, QPoint()).x());
    // A box stretched wider than its hint would leave room for the buttons to drift away from
    // where they are expected.
    EXPECT_EQ(box->width(), box->sizeHint().width());
    d.hide();
}

// What depends on the machine (printer names, paper list) is compared with what Qt reports at run
// time; what the dialog itself decides is written out as literals.
TEST_F(PrintDialogTest, PreparedWithEveryDefaultAndTheQueuesPapers)
{
    PrintDialog &d = makeDialog();
    EXPECT_EQ(d.windowTitle(), "印刷");
    auto *printers = child<QComboBox>("ComboPrt");
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->currentText(), kSheetQueue);
    QStringList listed;
    // The list is collected in display order, so the comparison checks the order of the queues as
    // well as their names.
    for (int i = 0; i < printers->count(); ++i) listed << printers->itemText(i);
    EXPECT_EQ(listed, QPrinterInfo::availablePrinterNames());

    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "5");
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "1");
    // Three characters is a limit on typing only (CopiesAndTagCountArrowsAndKeys): the fields
    // themselves hold any length the program sets.
    EXPECT_GT(child<QLineEdit>("TextRen")->maxLength(), 3);
    EXPECT_GT(child<QLineEdit>("TextPrt")->maxLength(), 3);
    EXPECT_EQ(child<QLabel>("LabelOrientation")->text(), "印刷方向↓");
    // The choices run from -10 to 10, which makes 21 entries with "0" selected in the middle. The
    // boxes are editable, so values between the steps such as "-2.5" can be entered too.
    for (const char *name : {"ComboPLeft", "ComboPTop"}) {
        auto *c = child<QComboBox>(name);
        EXPECT_EQ(c->currentText(), "0") << name;
        ASSERT_EQ(c->count(), 21) << name;
        EXPECT_EQ(c->itemText(0), "-10");
        EXPECT_EQ(c->itemText(20), "10");
        EXPECT_TRUE(c->isEditable());
    }
    for (const char *name : {"CheckLaser", "CheckPColMode", "CheckPMonoMode", "CheckPBin", "CheckMizuhiki", "CheckRen",
                             "CheckOrientation", "CheckOrientationOp", "CheckPrtOp", "CheckPrtVOp"})
        EXPECT_FALSE(child<QCheckBox>(name)->isChecked()) << name;
    EXPECT_EQ(child<QCheckBox>("CheckMizuhiki")->text(), "水引も印刷する");
    EXPECT_EQ(child<QPushButton>("CommandPrint")->text(), "印刷開始");
    EXPECT_TRUE(child<QPushButton>("CommandPrint")->isDefault());
    EXPECT_EQ(child<QPushButton>("CommandCancel")->text(), "キャンセル");
    EXPECT_EQ(child<QPushButton>("CommandImage")->text(), "画像ファイル");
    // isVisibleTo() asks whether the panel would show if the dialog did. The dialog is not on
    // screen here, so isVisible() would be false whatever the panel's own state.
    EXPECT_FALSE(child<QFrame>("FrameOptions")->isVisibleTo(&d));

    // The paper choices: the two fixed entries, then the queue's own papers from CUPS.
    auto *papers = child<QComboBox>("ComboPSL");
    ASSERT_GE(papers->count(), 3);
    EXPECT_EQ(papers->itemText(0), "Auto");
    EXPECT_EQ(papers->itemText(1), "プリンタの設定のまま");
    // The sizes are read from the same queue the dialog starts on, so the expected count is the
    // queue's papers plus the two fixed entries.
    const QList<QPageSize> sizes = QPrinterInfo::printerInfo(kSheetQueue).supportedPageSizes();
    ASSERT_EQ(papers->count(), sizes.size() + 2);
    // Entry i + 2 belongs to paper i. Its text is the Windows paper number padded to three digits
    // and then the name, so A4 with number 9 reads "009 A4".
    for (int i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(papers->itemText(i + 2), QStringLiteral("%1 %2").arg(sizes[i].windowsId(), 3, 10, QChar('0')).arg(sizes[i].name()));
    const int a4 = papers->findText("009 A4");
    // findText() gives -1 when nothing matches, so requiring at least 2 rules out both a missing
    // A4 and a hit on one of the fixed entries.
    ASSERT_GE(a4, 2);
    // Moving the paper box from code is enough to update the model. The printer box differs: the
    // other tests emit activated() for it by hand.
    papers->setCurrentIndex(a4);
    EXPECT_EQ(m.print.paperChoice, PaperChoice::Listed);
    EXPECT_EQ(m.print.listedPaperCode, 9);
    papers->setCurrentIndex(1);
    EXPECT_EQ(m.print.paperChoice, PaperChoice::KeepPrinter);
    // The page raster is drawn and shown with the page's proportions.
    EXPECT_EQ(d.pageRaster().image().size(), QSize(qRound(210 * kPixelsPerMm), qRound(297 * kPixelsPerMm)));
    // The picture fills the frame's height and its width follows from 210:297. The 0.01 allows for
    // rounding to whole pixels.
    const QLabel *preview = child<QLabel>("PicturePreview");
    EXPECT_EQ(preview->height(), child<QFrame>("FramePreview")->height());
    EXPECT_NEAR(double(preview->width()) / preview->height(), 210.0 / 297, 0.01);
}

TEST_F(PrintDialogTest, ChoosingTheOtherQueueRefillsThePapersAndMakesItTheProgramsPrinter)
{
    PrintDialog &d = makeDialog();
    auto *printers = child<QComboBox>("ComboPrt");
    auto *papers = child<QComboBox>("ComboPSL");
    // Index 3 is the queue's second paper (3 less the two fixed entries, counted from 0). Starting
    // away from 0 lets the check below show that the choice was put back.
    papers->setCurrentIndex(3);
    printers->setCurrentIndex(printers->findText(kLogQueue));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand to stand for the user's pick.
    emit printers->activated(printers->currentIndex());
    EXPECT_EQ(programPrinter(), kLogQueue);
    EXPECT_EQ(m.print.printerName, kLogQueue);
    EXPECT_EQ(papers->currentIndex(), 0);
    EXPECT_EQ(papers->count(), QPrinterInfo::printerInfo(kLogQueue).supportedPageSizes().size() + 2);
    EXPECT_EQ(d.printer().printerName(), kLogQueue);
    // Not shown: nobody is asked anything.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Two papers are given different settings and stored by cancelling, the model goes through the
// settings file, and a new dialog must bring back the right settings for each paper.
TEST_F(PrintDialogTest, ProfilesSurviveARestartThroughTheSettingsFileAndComeBackPerPaper)
{
    PrintDialog &d = makeDialog();
    // The paper index selects the table entry that receives the profile when the dialog closes, so
    // it is set before the run.
    m.sheet.paperIndex = 12;
    runModal([this](PrintDialog &) {
        child<QLineEdit>("TextRen")->setText("12");
        child<QCheckBox>("CheckRen")->setChecked(true);
        child<QComboBox>("ComboPLeft")->setCurrentText("-2.5");
        child<QComboBox>("ComboPTop")->setCurrentText("3");
        child<QCheckBox>("CheckPBin")->setChecked(true);
        child<QComboBox>("ComboPSL")->setCurrentIndex(4);
        // Leaving through the cancel button is what stores the profile; closing the window would
        // leave the table entry as it was.
        child<QPushButton>("CommandCancel")->click();
    });
    const QString tanzaku = m.paperTable[12].printerProfile;
    // A profile is a line of fixed columns with the printer name from column 60 on. The length is
    // asserted first so that the column checks below look at real content.
    ASSERT_GE(tanzaku.size(), 60);
    // The tag count takes three columns padded with zeros: 12 becomes "012".
    EXPECT_EQ(tanzaku.mid(36, 3), "012");
    // An adjustment takes five columns, filled from the left, so the four characters of "-2.5" are
    // followed by one space.
    EXPECT_EQ(tanzaku.mid(49, 5), "-2.5 ");
    // The position in the paper box takes two digits: index 4 becomes "04".
    EXPECT_EQ(tanzaku.mid(47, 2), "04");
    EXPECT_EQ(tanzaku.mid(29, 2), "12");
    // The name runs to the end of the line without padding, so it can be compared whole.
    EXPECT_EQ(tanzaku.mid(60), kSheetQueue);

    // The same dialog now serves index 2. Each value set here differs from the one given to index
    // 12, so a profile restored for the wrong paper would show up in the checks below.
    m.sheet.paperIndex = 2;
    runModal([this](PrintDialog &) {
        child<QCheckBox>("CheckRen")->setChecked(false);
        child<QLineEdit>("TextRen")->setText("7");
        child<QComboBox>("ComboPLeft")->setCurrentText("1");
        child<QComboBox>("ComboPTop")->setCurrentText("-1");
        child<QCheckBox>("CheckPBin")->setChecked(false);
        child<QComboBox>("ComboPSL")->setCurrentIndex(0);
        child<QPushButton>("CommandCancel")->click();
    });
    ASSERT_TRUE(writeSettings(m, SettingsMode::Normal, {paths.settingsFolder, paths.desktopFolder}));
    // The old dialog is destroyed before the model is replaced, so the values checked later cannot
    // be left over from its fields.
    dialog.reset();

    // A new run: the settings file read into a fresh model, a fresh dialog.
    m = defaultModel();
    readSettings(m, SettingsMode::Normal, {paths.settingsFolder, paths.desktopFolder});
    // Reading fills two places: the table entry, which later closings overwrite, and the start-up
    // copy, which the button in the options panel goes back to.
    EXPECT_EQ(m.paperTable[12].printerProfile, tanzaku);
    EXPECT_EQ(m.startupProfiles[12], tanzaku);
    makeDialog();
    // The new dialog was made while the model still had another paper index, so the profile for
    // index 12 has to be applied explicitly.
    m.sheet.paperIndex = 12;
    dialog->applyProfile(ProfileSource::Current);
    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "12");
    EXPECT_TRUE(child<QCheckBox>("CheckRen")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "-2.5");
    EXPECT_EQ(child<QComboBox>("ComboPTop")->currentText(), "3");
    EXPECT_TRUE(child<QCheckBox>("CheckPBin")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboPSL")->currentIndex(), 4);
    // The code is not in the restored fields but follows from the position: index 4 less the two
    // fixed entries is the queue's paper 2, counted from 0.
    EXPECT_EQ(m.print.listedPaperCode, QPrinterInfo::printerInfo(kSheetQueue).supportedPageSizes()[2].windowsId());

    m.sheet.paperIndex = 2;
    dialog->applyProfile(ProfileSource::Current);
    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "7");
    EXPECT_FALSE(child<QCheckBox>("CheckRen")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "1");
    EXPECT_EQ(child<QComboBox>("ComboPTop")->currentText(), "-1");
    EXPECT_FALSE(child<QCheckBox>("CheckPBin")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboPSL")->currentIndex(), 0);

    // A paper without a profile: both adjustments to 0, everything else as it was.
    m.sheet.paperIndex = 5;
    dialog->applyProfile(ProfileSource::Current);
    EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "0");
    EXPECT_EQ(child<QComboBox>("ComboPTop")->currentText(), "0");
    // The 7 is what index 2 left in the field, so it shows that a missing profile does not reset
    // the tag count.
    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "7");
    (void)d;
}

// One profile mixes good columns with three unusable ones: an unknown printer, a paper position
// beyond the list and a flag out of range. Each bad column is skipped on its own and the others
// still apply.
TEST_F(PrintDialogTest, AProfilePrinterThatIsGoneLeavesThePrinterAndDamagedColumnsAreSkipped)
{
    makeDialog();
    PrinterProfile p;
    p.savedAt = QDateTime::currentDateTime();
    p.tagCount = "9";
    p.manualTray = true;
    p.paperChoiceIndex = 99; // no such position
    p.horizontalMm = "4";
    p.verticalMm = "5";
    p.printerName = "no-such-printer";
    // The line is written properly first and then two characters are overwritten with two others,
    // so the later columns keep their positions.
    QString line = writeProfile(p);
    line.replace(34, 2, "05"); // the strip flag out of range
    m.paperTable[2].printerProfile = line;
    // Both controls are moved off their defaults (unchecked and 0). If a damaged column reset its
    // control instead of being skipped, the checks below would fail.
    child<QCheckBox>("CheckRen")->setChecked(true);
    child<QComboBox>("ComboPSL")->setCurrentIndex(1);
    dialog->applyProfile(ProfileSource::Current);
    EXPECT_EQ(child<QComboBox>("ComboPrt")->currentText(), kSheetQueue);
    EXPECT_TRUE(child<QCheckBox>("CheckRen")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboPSL")->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "9");
    EXPECT_TRUE(child<QCheckBox>("CheckPBin")->isChecked());
    EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "4");
    EXPECT_EQ(child<QComboBox>("ComboPTop")->currentText(), "5");
    // The model must follow the fields when a profile is applied, since it is the model that holds
    // the print settings.
    EXPECT_EQ(m.print.horizontalMm, "4");
}

// The same stored profile, with the mizuhiki on, is applied twice. In batch mode the box keeps its
// state; outside it the profile's choice goes through to the box and the model.
TEST_F(PrintDialogTest, ABatchKeepsItsOwnMizuhikiChoice)
{
    makeDialog();
    PrinterProfile p;
    p.printMizuhiki = true;
    p.printerName = kSheetQueue;
    m.paperTable[2].printerProfile = writeProfile(p);
    dialog->setBatchMode(true);
    dialog->applyProfile(ProfileSource::Current);
    EXPECT_FALSE(child<QCheckBox>("CheckMizuhiki")->isChecked());
    dialog->setBatchMode(false);
    dialog->applyProfile(ProfileSource::Current);
    EXPECT_TRUE(child<QCheckBox>("CheckMizuhiki")->isChecked());
    EXPECT_TRUE(m.print.printMizuhiki);
}

TEST_F(PrintDialogTest, StartupSettingsButtonBringsBackTheStartupProfileAndStoresIt)
{
    makeDialog();
    PrinterProfile start;
    // A date well in the past, so that a profile stored during the test is sure to carry another
    // time.
    start.savedAt = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    start.tagCount = "8";
    start.centreFeed = true;
    start.paperChoiceIndex = 1;
    start.horizontalMm = "-3";
    start.verticalMm = "2.5";
    start.printerName = kLogQueue;
    m.startupProfiles[2] = writeProfile(start);
    // With the current entry emptied, whatever is found there later was put there by the button.
    m.paperTable[2].printerProfile.clear();
    // The dialog has to be on screen here, because the panel checks use isVisible(), which is
    // false for children of a hidden window.
    runModal([this, &start](PrintDialog &d) {
        auto *options = child<QPushButton>("CommandOptions");
        options->click();
        EXPECT_TRUE(child<QFrame>("FrameOptions")->isVisible());
        child<QPushButton>("CommandStartupProfile")->click();
        EXPECT_EQ(child<QComboBox>("ComboPrt")->currentText(), kLogQueue);
        EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "8");
        EXPECT_TRUE(child<QCheckBox>("CheckLaser")->isChecked());
        // A change of queue refills the paper list and goes back to index 0, so the profile's
        // position has to be set after the printer for this 1 to survive.
        EXPECT_EQ(child<QComboBox>("ComboPSL")->currentIndex(), 1);
        EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "-3");
        EXPECT_EQ(child<QComboBox>("ComboPTop")->currentText(), "2.5");
        // Read while the dialog is still open: the button itself stores the profile, without
        // waiting for the dialog to close.
        const ParsedProfile stored = parseProfile(m.paperTable[2].printerProfile);
        EXPECT_TRUE(stored.present);
        EXPECT_EQ(stored.profile.printerName, kLogQueue);
        EXPECT_EQ(stored.profile.verticalMm, "2.5");
        EXPECT_NE(stored.profile.savedAt, start.savedAt); // stored now, not copied
        child<QToolButton>("CommandOptionsClose")->click();
        EXPECT_FALSE(child<QFrame>("FrameOptions")->isVisible());
        // Ends the modal run without storing a second profile over the one just checked.
        d.close();
    });
}

TEST_F(PrintDialogTest, StartupSettingsOfAPaperWithoutOneOnlyZeroTheAdjustments)
{
    makeDialog();
    // No start-up profile for this paper, so the button has nothing to restore and the fields set
    // next show what it touches: 6 and -4 go to 0, the tag count and tray box stay.
    m.startupProfiles[2].clear();
    child<QComboBox>("ComboPLeft")->setCurrentText("6");
    child<QComboBox>("ComboPTop")->setCurrentText("-4");
    child<QLineEdit>("TextRen")->setText("9");
    child<QCheckBox>("CheckPBin")->setChecked(true);
    // click() works on a button in a closed panel too, as long as it is enabled, so the dialog
    // need not be shown.
    child<QPushButton>("CommandStartupProfile")->click();
    EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "0");
    EXPECT_EQ(child<QComboBox>("ComboPTop")->currentText(), "0");
    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "9");
    EXPECT_TRUE(child<QCheckBox>("CheckPBin")->isChecked());
    // A profile is stored even though there was none to go back to. It is built from the fields as
    // they now stand, with the zeroed adjustments.
    const ParsedProfile stored = parseProfile(m.paperTable[2].printerProfile);
    ASSERT_TRUE(stored.present);
    EXPECT_EQ(stored.profile.horizontalMm, "0");
    EXPECT_EQ(stored.profile.tagCount, "9");
    EXPECT_TRUE(stored.profile.manualTray);
}

TEST_F(PrintDialogTest, CancelStoresTheProfileButTheCloseBoxDoesNot)
{
    makeDialog();
    int logs = 0;
    // The hook is called with the dialog itself. Counting the calls tells the ways of closing
    // apart, since several of them give the same outcome.
    dialog->takePrintLog = [&logs](PrintDialog &d) {
        EXPECT_TRUE(d.isVisible()); // taken while the dialog is still on screen
        ++logs;
    };
    m.paperTable[2].printerProfile.clear();
    PrintOutcome out = runModal([this](PrintDialog &d) {
        child<QComboBox>("ComboPLeft")->setCurrentText("2");
        // Stands for the window's close box: the outcome is Cancel as with the button, but no log
        // is taken and no profile stored.
        d.close();
    });
    EXPECT_EQ(out, PrintOutcome::Cancel);
    EXPECT_EQ(logs, 0);
    EXPECT_TRUE(m.paperTable[2].printerProfile.isEmpty());
    EXPECT_FALSE(dialog->isVisible());

    // The dialog is used again and its left adjustment still holds the "2" from the run before,
    // which is why the stored profile has that value although nothing is typed here.
    out = runModal([this](PrintDialog &) { child<QPushButton>("CommandCancel")->click(); });
    EXPECT_EQ(out, PrintOutcome::Cancel);
    EXPECT_EQ(logs, 1);
    EXPECT_EQ(parseProfile(m.paperTable[2].printerProfile).profile.horizontalMm, "2");

    // The Escape key is the cancel button; Enter the print button.
    out = runModal([](PrintDialog &d) { sendKey(&d, Qt::Key_Escape); });
    EXPECT_EQ(out, PrintOutcome::Cancel);
    // The count going up shows that Escape takes the cancel button's path, and not the one of the
    // close box, which would have left it at 2 less 1.
    EXPECT_EQ(logs, 2);
    out = runModal([this](PrintDialog &) { child<QPushButton>("CommandImage")->click(); });
    EXPECT_EQ(out, PrintOutcome::ImageFile);
    // The image button has its own outcome but takes the log before closing just as cancel does.
    EXPECT_EQ(logs, 3);
}

TEST_F(PrintDialogTest, ClosingWritesTheLastPrinterFileAndTheNextRunStartsFromIt)
{
    makeDialog();
    runModal([this](PrintDialog &) {
        auto *printers = child<QComboBox>("ComboPrt");
        printers->setCurrentIndex(printers->findText(kLogQueue));
        emit printers->activated(printers->currentIndex());
        // The paper is chosen after the printer, because the change of queue refills the list and
        // would put the choice back to the first entry.
        child<QComboBox>("ComboPSL")->setCurrentIndex(child<QComboBox>("ComboPSL")->findText("009 A4"));
        child<QPushButton>("CommandCancel")->click();
    });
    const TextReadResult file = readTextLines(lastPrinterPath(paths.settingsFolder));
    ASSERT_TRUE(file.opened);
    // The file holds the printer's name, the paper's text as listed in the box, and three empty
    // lines. The paper is kept as text, so it can be found again in a list with another order.
    EXPECT_EQ(file.lines, (QStringList{kLogQueue, "009 A4", "", "", ""}));

    // The next run.
    dialog.reset();
    // The program's printer is set back to the other queue, so that kLogQueue can come up below
    // only by way of the file.
    setProgramPrinter(kSheetQueue);
    m = defaultModel();
    applyPaper(m, pv, res, env, 2, true);
    makeDialog();
    EXPECT_EQ(child<QComboBox>("ComboPrt")->currentText(), kLogQueue);
    EXPECT_EQ(child<QComboBox>("ComboPSL")->currentText(), "009 A4");
    EXPECT_EQ(programPrinter(), kLogQueue);
}

TEST_F(PrintDialogTest, AMissingPrinterInTheLastPrinterFileFallsBackToTheProgramsPrinterAndAuto)
{
    // The two lines are judged separately: the printer is unknown, yet the paper text is one the
    // fallback queue does have.
    writeTextLines(lastPrinterPath(paths.settingsFolder), {"gone-printer", "009 A4", "", "", ""});
    makeDialog();
    EXPECT_EQ(child<QComboBox>("ComboPrt")->currentText(), kSheetQueue);
    // The paper text is looked up in the program's printer's list.
    EXPECT_EQ(child<QComboBox>("ComboPSL")->currentText(), "009 A4");
    // The file is read while a dialog is being made, so a fresh dialog is needed to see the new
    // contents.
    dialog.reset();
    // This file stops after two lines and names a paper that is not in the list: the choice falls
    // back to the first entry, Auto.
    writeTextLines(lastPrinterPath(paths.settingsFolder), {kSheetQueue, "999 No such paper"});
    makeDialog();
    EXPECT_EQ(child<QComboBox>("ComboPSL")->currentIndex(), 0);
}

TEST_F(PrintDialogTest, TheSettingsFilesPrinterIsChosenWhenInstalled)
{
    // The name goes into the model before the dialog exists, because the starting printer is
    // settled while the dialog is being made.
    m.print.printerName = kLogQueue;
    makeDialog();
    EXPECT_EQ(child<QComboBox>("ComboPrt")->currentText(), kLogQueue);
    EXPECT_EQ(programPrinter(), kLogQueue);
    dialog.reset();
    // The first dialog made kLogQueue the program's printer. Without this line the fallback below
    // would land there.
    setProgramPrinter(kSheetQueue);
    m.print.printerName = "gone-printer";
    makeDialog();
    EXPECT_EQ(child<QComboBox>("ComboPrt")->currentText(), kSheetQueue);
    // The unknown name is also replaced in the model, so it does not stay behind as the printer in
    // use.
    EXPECT_EQ(m.print.printerName, kSheetQueue);
}

TEST_F(PrintDialogTest, FixedPrinterMarkerListsOnlyTheProgramsPrinter)
{
    // The file names the other queue on purpose: with the marker present its printer is passed
    // over, while its paper is still looked up.
    writeTextLines(lastPrinterPath(paths.settingsFolder), {kLogQueue, "009 A4", "", "", ""});
    QFile marker(paths.programFolder + "/Op_prtfix.txt");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The marker is left empty; it takes effect by being in the program folder, not by its
    // contents.
    marker.close();
    makeDialog();
    auto *printers = child<QComboBox>("ComboPrt");
    ASSERT_EQ(printers->count(), 1);
    EXPECT_EQ(printers->itemText(0), kSheetQueue);
    EXPECT_EQ(programPrinter(), kSheetQueue);
    EXPECT_EQ(child<QComboBox>("ComboPSL")->currentText(), "009 A4");
}

namespace {
// Types each character as a key press, as the keyboard would.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // The event carries the text and no key code, which is enough for a line edit to insert
        // the character. It is sent straight to the widget, so no focus or visible window is
        // needed.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}
} // namespace

TEST_F(PrintDialogTest, CopiesAndTagCountArrowsAndKeys)
{
    makeDialog();
    auto *copies = child<QLineEdit>("TextPrt");
    auto *tags = child<QLineEdit>("TextRen");
    // The tag count and its arrows are disabled until the strip box is on, and clicks on them
    // would do nothing.
    child<QCheckBox>("CheckRen")->setChecked(true);
    auto *copiesUp = child<QToolButton>("CommandPrtUp");
    auto *copiesDown = child<QToolButton>("CommandPrtDown");
    auto *tagsUp = child<QToolButton>("CommandRenUp");
    auto *tagsDown = child<QToolButton>("CommandRenDown");
    // Going down, copies stop at 1 and tags at 2. A full-width digit counts as its plain value, so
    // "１" steps up to "2", and an empty field counts as 0, so up gives "1".
    struct Case {
        QLineEdit *field;
        QToolButton *button;
        const char *before, *after;
    } cases[] = {
        {copies, copiesUp, "1", "2"},   {copies, copiesDown, "3", "2"}, {copies, copiesDown, "1", "1"},
        {copies, copiesUp, "１", "2"},  {copies, copiesUp, "", "1"},    {tags, tagsUp, "5", "6"},
        {tags, tagsDown, "3", "2"},     {tags, tagsDown, "2", "2"},     {tags, tagsUp, "99", "100"},
        // The limit is for typing only: the arrows go past it.
        {copies, copiesUp, "999", "1000"}, {tags, tagsUp, "999", "1000"}, {copies, copiesDown, "1000", "999"},
    };
    for (const Case &c : cases) {
        c.field->setText(QString::fromUtf8(c.before));
        EXPECT_EQ(pressAndRead(c.button, c.field), QString::fromUtf8(c.after)) << c.before << " " << c.button->objectName().toStdString();
        // After a step the cursor stands at the end, so further typing continues the number.
        EXPECT_EQ(c.field->cursorPosition(), c.field->text().size());
    }
    EXPECT_EQ(m.print.copies, copies->text());
    tags->setText("4");
    sendKey(tags, Qt::Key_Up);
    EXPECT_EQ(tags->text(), "5");
    // Four presses from 5 give 4, 3, 2 and 2 again: the key obeys the same lower stop as the arrow
    // button.
    sendKey(tags, Qt::Key_Down);
    sendKey(tags, Qt::Key_Down);
    sendKey(tags, Qt::Key_Down);
    sendKey(tags, Qt::Key_Down);
    EXPECT_EQ(tags->text(), "2");
    copies->setText("2");
    sendKey(copies, Qt::Key_Down);
    sendKey(copies, Qt::Key_Down);
    EXPECT_EQ(copies->text(), "1");
    // At most three typed characters.
    copies->setText("");
    // insert() is treated as input by the user, unlike setText(), so the three-character limit
    // applies and "12345" is cut to "123".
    copies->insert("12345");
    EXPECT_EQ(copies->text(), "123");
    typeText(copies, "4");
    EXPECT_EQ(copies->text(), "123");
    // A longer value the program set stays whole; typing grows it no further.
    copies->setText("1000");
    EXPECT_EQ(copies->text(), "1000");
    // Moves the cursor to the end without selecting. With the text selected, the typed 5 would
    // replace it instead of being refused.
    copies->end(false);
    typeText(copies, "5");
    EXPECT_EQ(copies->text(), "1000");
    // Once typed back to three characters, the limit holds again.
    sendKey(copies, Qt::Key_Backspace);
    EXPECT_EQ(copies->text(), "100");
    // The backspace brought "1000" down to "100", which already fills the three places, so the 7
    // is refused.
    typeText(copies, "7");
    EXPECT_EQ(copies->text(), "100");
}

// A record or list asking for 1000 copies gets 1000 through the dialog.
TEST_F(PrintDialogTest, ThousandCopiesFromTheSheetArePrintedAsAThousand)
{
    m.print.copies = "1000";
    m.print.tagCount = "1000";
    makeDialog();
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "1000");
    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "1000");
    // Closing rewrites both numbers, so the run checks that this step does not cut a value longer
    // than the typing limit.
    runModal([this](PrintDialog &) { child<QPushButton>("CommandCancel")->click(); });
    EXPECT_EQ(m.print.copies, "1000");
}

TEST_F(PrintDialogTest, ClosingTurnsCopiesAndTagCountIntoPlainNumbersOfAtLeastOne)
{
    makeDialog();
    runModal([this](PrintDialog &) {
        // Full-width digits and a zero are set directly, so that closing has something to convert:
        // "１２" becomes "12" and "0" becomes "1".
        child<QLineEdit>("TextPrt")->setText("１２");
        child<QLineEdit>("TextRen")->setText("0");
        child<QPushButton>("CommandCancel")->click();
    });
    EXPECT_EQ(child<QLineEdit>("TextPrt")->text(), "12");
    EXPECT_EQ(m.print.copies, "12");
    // The lowest tag count on closing is 1, although the down arrow stops at 2.
    EXPECT_EQ(child<QLineEdit>("TextRen")->text(), "1");
    EXPECT_EQ(m.print.tagCount, "1");
}

TEST_F(PrintDialogTest, StripCheckBoxEnablesTheTagCountAndOptionsRedrawThePreview)
{
    m.paperTable[2].printerProfile.clear();
    applyPaper(m, pv, res, env, 12, true); // a tanzaku, 55 x 210
    makeDialog();
    auto *strip = child<QCheckBox>("CheckRen");
    auto *tags = child<QLineEdit>("TextRen");
    EXPECT_FALSE(tags->isEnabled());
    EXPECT_FALSE(child<QToolButton>("CommandRenUp")->isEnabled());
    // Making the dialog may already have drawn the preview, so the checks below count from this
    // value instead of from 0.
    const int before = dialog->previewRenders();
    strip->setChecked(true);
    EXPECT_TRUE(tags->isEnabled());
    // Exactly one redraw for one change; a second would mean that the box triggers the drawing
    // twice.
    EXPECT_EQ(dialog->previewRenders(), before + 1);
    // A strip of five tanzaku: 5 x 55 + 10 mm long.
    EXPECT_EQ(dialog->pageRaster().image().height(), qRound(285 * kPixelsPerMm));
    // A changed tag count redraws at once and alters the length: 3 x 55 + 10 = 175 mm.
    tags->setText("3");
    EXPECT_EQ(dialog->previewRenders(), before + 2);
    EXPECT_EQ(dialog->pageRaster().image().height(), qRound(175 * kPixelsPerMm));
    child<QCheckBox>("CheckMizuhiki")->setChecked(true);
    EXPECT_EQ(dialog->previewRenders(), before + 3);
    // The direction check box only changes the label.
    child<QCheckBox>("CheckOrientation")->setChecked(true);
    EXPECT_EQ(dialog->previewRenders(), before + 3);
}

TEST_F(PrintDialogTest, DirectionLabelAndTurnedPreview)
{
    makeDialog();
    auto *label = child<QLabel>("LabelOrientation");
    auto *orientation = child<QCheckBox>("CheckOrientation");
    auto *turn = child<QCheckBox>("CheckOrientationOp");
    // The first box picks the axis and the second reverses it: down becomes up, right becomes
    // left.
    const struct {
        bool orientation, turn;
        const char *label;
    } cases[] = {{false, false, "印刷方向↓"}, {false, true, "印刷方向↑"}, {true, false, "印刷方向→"}, {true, true, "印刷方向←"}};
    // With the mizuhiki printed the page looks different when turned by 180 degrees. On a blank
    // page a preview turned the wrong way would still match.
    child<QCheckBox>("CheckMizuhiki")->setChecked(true);
    for (const auto &c : cases) {
        orientation->setChecked(c.orientation);
        turn->setChecked(c.turn);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
        // The preview shows the raster turned by 180 degrees unless the option is on: the
        // mizuhiki's red band (the sheet's top, page x = 0) is on the right unless turned.
        const QImage shown = child<QLabel>("PicturePreview")->pixmap().toImage();
        const QImage expected = previewPicture(dialog->pageRaster().image(), shown.size(), c.turn);
        // QImage compares unlike formats as unequal, so both pictures are brought to RGB32 before
        // their pixels are compared.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32)) << c.label;
    }
}

TEST_F(PrintDialogTest, OptionsPanelHidesWhenTheDialogIsActivatedAgain)
{
    PrintDialog &d = makeDialog();
    // Shown without a modal run, because a modal dialog would keep the second window from taking
    // over as the active one.
    d.show();
    d.activateWindow();
    QApplication::processEvents();
    child<QPushButton>("CommandOptions")->click();
    auto *panel = child<QFrame>("FrameOptions");
    EXPECT_TRUE(panel->isVisible());
    for (const char *name : {"CheckOrientationOp", "CheckPrtOp", "CheckPrtVOp"})
        EXPECT_TRUE(child<QCheckBox>(name)->isVisible()) << name;
    EXPECT_EQ(child<QPushButton>("CommandStartupProfile")->text(), "この用紙サイズの起動時の設定に戻す");
    // Another window comes to the front: the panel stays; the dialog again: it goes.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    // If the dialog had not really lost activation, the visible panel and the later hiding would
    // prove nothing, so the test stops here.
    ASSERT_FALSE(d.isActiveWindow());
    EXPECT_TRUE(panel->isVisible());
    d.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(d.isActiveWindow());
    EXPECT_FALSE(panel->isVisible());
    d.hide();
}

TEST_F(PrintDialogTest, PropertiesButtonOpensThePrintersOwnSettingsOwnedByTheDialog)
{
    makeDialog();
    runModal([this](PrintDialog &d) {
        // What was open, noted while it was (the window is gone once it closes).
        QString openedClass;
        QWidget *owner = nullptr;
        // The timer is started before the click, because the click does not return until the
        // settings window closes. The timer fires inside that window's own event loop.
        QTimer::singleShot(200, &d, [&] {
            QWidget *opened = QApplication::activeModalWidget();
            // If no other window came up, the print dialog must not be closed by mistake. The
            // class name then stays empty and the check below fails.
            if (!opened || opened == &d) return;
            openedClass = QString::fromLatin1(opened->metaObject()->className());
            owner = opened->parentWidget();
            // Ends the inner event loop, which lets the click return. The variables captured by
            // reference are still alive at that point.
            opened->close();
        });
        child<QToolButton>("CommandProperties")->click();
        EXPECT_EQ(openedClass, "QPageSetupDialog");
        // The pointer is compared and not followed. Having the dialog as parent keeps the settings
        // window in front of it.
        EXPECT_EQ(owner, &d);
        d.close();
    });
    EXPECT_EQ(dialog->printer().printerName(), kSheetQueue);
}

// Printer names as other systems have them: a fixed list stands in for CUPS here.
class PrinterNameRules : public PrintDialogTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the fixed list put in its place afterwards; the
        // program's printer comes last, so it is set with the fixed list already in use.
        PrintDialogTest::SetUp();
        // Each printer has a name and its papers as pairs of name and number. Several have no
        // papers, and one paper has the number 0.
        fixed.printers = {{"Canon LBP6030", {{"A4", 9}}}, {"EPSON EP-883A", {{"A4", 9}, {"L判", 0}}},
                          {"Microsoft Print to PDF", {}}, {"Office Fax", {}}, {"Home LP-S180", {}}};
        fixed.defaultName = "EPSON EP-883A";
        previous = setPrinterService(&fixed);
        setProgramPrinter("EPSON EP-883A");
    }
    void TearDown() override
    {
        // The earlier service goes back before the base is torn down and before the fixed list, a
        // member of this fixture, is destroyed; otherwise the program would keep a pointer to a
        // dead object.
        setPrinterService(previous);
        PrintDialogTest::TearDown();
    }
    FixedPrinterService fixed;
    PrinterService *previous = nullptr;
};

TEST_F(PrinterNameRules, CentreFeedQuestionOnlyWhileTheDialogIsShown)
{
    makeDialog();
    auto *printers = child<QComboBox>("ComboPrt");
    PrinterProfile p;
    p.printerName = "Canon LBP6030";
    m.paperTable[2].printerProfile = writeProfile(p);
    // This changes the printer to one that raises the question in the shown dialog below, but with
    // the dialog hidden nothing is asked.
    dialog->applyProfile(ProfileSource::Current);
    EXPECT_EQ(printers->currentText(), "Canon LBP6030");
    EXPECT_TRUE(prompts.shown().isEmpty());

    // The answers are used in order: yes for the first question (Home LP-S180), no for the second
    // (Canon LBP6030).
    prompts.answer(true);
    prompts.answer(false);
    runModal([printers, this](PrintDialog &d) {
        // Cleared before each change of printer, so that a checked box can come only from the
        // answer.
        child<QCheckBox>("CheckLaser")->setChecked(false);
        printers->setCurrentIndex(printers->findText("Home LP-S180"));
        emit printers->activated(printers->currentIndex());
        EXPECT_TRUE(child<QCheckBox>("CheckLaser")->isChecked());
        child<QCheckBox>("CheckLaser")->setChecked(false);
        printers->setCurrentIndex(printers->findText("Canon LBP6030"));
        emit printers->activated(printers->currentIndex());
        EXPECT_FALSE(child<QCheckBox>("CheckLaser")->isChecked());
        // A third change, to a printer that raises no question, which is why two prompts are
        // counted after three changes.
        printers->setCurrentIndex(printers->findText("EPSON EP-883A"));
        emit printers->activated(printers->currentIndex());
        d.close();
    });
    ASSERT_EQ(prompts.shown().size(), 2);
    const PromptRecord &q = prompts.shown().first();
    EXPECT_EQ(q.kind, PromptKind::Question);
    EXPECT_EQ(q.caption, "Orizen30");
    EXPECT_EQ(q.icon, PromptIcon::Warning);
    EXPECT_EQ(q.text, "選択したプリンタは用紙を中央に寄せてセットするプリンタですか？\r\n（レーザープリンタやFAX複合、一部のインクジェットプリンタなど）");
}

TEST_F(PrinterNameRules, FaxAndFilePrintersAreShownInRed)
{
    makeDialog();
    auto *printers = child<QComboBox>("ComboPrt");
    const struct {
        const char *name;
        bool red;
    } cases[] = {{"Microsoft Print to PDF", true}, {"Office Fax", true}, {"EPSON EP-883A", false}, {"Canon LBP6030", false}};
    for (const auto &c : cases) {
        dialog->choosePrinter(QString::fromUtf8(c.name));
        // The warning is checked both as a property and as the colour actually shown. The second
        // comparison works both ways: an ordinary printer must not be red.
        EXPECT_EQ(printers->property("warning").toBool(), c.red) << c.name;
        EXPECT_EQ(printers->palette().color(QPalette::Base) == QColor(Qt::red), c.red) << c.name;
    }
    // A paper cut at its first NUL; a paper number written with three digits.
    dialog->choosePrinter("EPSON EP-883A");
    auto *papers = child<QComboBox>("ComboPSL");
    // Two fixed entries and the two papers of this printer. The paper numbered 0 is still listed,
    // with "000" in front.
    ASSERT_EQ(papers->count(), 4);
    EXPECT_EQ(papers->itemText(2), "009 A4");
    EXPECT_EQ(papers->itemText(3), "000 L判");
}

TEST_F(PrinterNameRules, NoPrinterInstalledTellsTheUserAndLeavesTheListsEmpty)
{
    fixed.printers.clear();
    fixed.defaultName.clear();
    // The fixture's set-up named a program printer, so it has to be cleared along with the list
    // for there to be no printer at all.
    clearProgramPrinter();
    makeDialog();
    // Start-up goes on without a box; the user is told on printing.
    EXPECT_TRUE(prompts.shown().isEmpty());
    // Registered beforehand, because runPrintCommand() does not come back until the dialog closes.
    // With no printer the print button leaves the dialog open, so cancel has to follow.
    whenShown([&](PrintDialog &) { child<QPushButton>("CommandPrint")->click(); child<QPushButton>("CommandCancel")->click(); });
    runPrintCommand(*dialog, {});
    // Two boxes appear: the first has the plain message, the second repeats it and adds that the
    // sheet was not printed.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_TRUE(prompts.shown()[1].text.startsWith(QString::fromUtf8("プリンタが接続されていないか、プリンタドライバがインストールされていません\r\n\r\n熨斗紙は印刷されていません")));
    EXPECT_EQ(prompts.shown()[0].caption, "印刷");
    EXPECT_EQ(prompts.shown()[0].text, "プリンタが接続されていないか、プリンタドライバがインストールされていません");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
    EXPECT_EQ(child<QComboBox>("ComboPrt")->count(), 0);
    // Without a printer even the two fixed paper entries are missing.
    EXPECT_EQ(child<QComboBox>("ComboPSL")->count(), 0);
    EXPECT_EQ(child<QComboBox>("ComboPLeft")->currentText(), "0");
}

} // namespace

// Characters that would print under 3 mm are said once before printing; "No" keeps the
// dialog open, "Yes" prints anyway. A name of a few characters prints without a word.
TEST_F(PrintDialogTest, TinyCharactersAreWarnedOnceBeforePrinting)
{
    m.sheet.frame(FrameSlot::Omotegaki).text = QString::fromUtf8("御祝");
    m.sheet.frame(FrameSlot::Name).text = QString::fromUtf8("山田太郎");
    applyPaper(m, pv, res, env, 2, false);
    EXPECT_TRUE(framesPrintedSmall(m, pv).isEmpty());
    makeDialog();
    EXPECT_EQ(runModal([this](PrintDialog &) { child<QPushButton>("CommandPrint")->click(); }), PrintOutcome::Print);
    EXPECT_TRUE(prompts.shown().isEmpty());

    QString longName;
    // Ten times four characters make a name of 40.
    for (int i = 0; i < 10; ++i) longName += QString::fromUtf8("寿限無寿");
    m.sheet.frame(FrameSlot::Name).text = longName; // 40 characters on A4
    applyPaper(m, pv, res, env, 2, false);
    const double mm = smallestCharacterMm(m, pv, FrameSlot::Name);
    // The size is pinned between 1 and 3 mm, so the name is clearly under the warning limit, while
    // the title stays at 3 mm or more and must not be named in the message.
    EXPECT_GT(mm, 1.0);
    EXPECT_LT(mm, 3.0);
    EXPECT_GE(smallestCharacterMm(m, pv, FrameSlot::Omotegaki), 3.0);
    bool stillOpen = false;
    PrintOutcome out = runModal([this, &stillOpen](PrintDialog &d) {
        child<QPushButton>("CommandPrint")->click(); // answered "No"
        // Noted inside the run, right after the refusal; once the run has ended the dialog is
        // closed in either case.
        stillOpen = d.isVisible();
        child<QPushButton>("CommandCancel")->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(out, PrintOutcome::Cancel);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Question);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QString::fromUtf8("お名前 約"))) << prompts.shown()[0].text.toStdString();
    EXPECT_FALSE(prompts.shown()[0].text.contains(QString::fromUtf8("表書き")));
    // The record of the first question is cleared, so the count at the end covers this print
    // alone.
    prompts.clear();
    prompts.answer(true);
    out = runModal([this](PrintDialog &) { child<QPushButton>("CommandPrint")->click(); });
    EXPECT_EQ(out, PrintOutcome::Print);
    EXPECT_EQ(prompts.shown().size(), 1); // once per print
}
