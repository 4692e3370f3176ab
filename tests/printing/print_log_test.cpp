// The print log: its settings file and window, the log picture and the log page on the
// log queue while the sheet goes to the dialog's queue.
#include "print_fixture.h"

#include "common/textfile.h"
#include "printing/log_settings_dialog.h"
#include "printing/png_library.h"
#include "printing/print_command.h"
#include "printing/print_files.h"
#include "printing/print_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

using namespace ozn;
using namespace ozn::test;

namespace {

// Each case lists the file's lines, then the two flags and printer expected. A comma ends a flag,
// but the printer runs to the end of its line, so "printer, with comma" stays whole. Only "1"
// switches a flag on: "2" and "x" read as off. A missing or empty printer leaves the one from
// defaults.
TEST(PrintLogSettingsFile, ValuesEndAtCommasOrLineEnds)
{
    PrintLogSettings defaults;
    defaults.printer = "default-printer";
    const struct {
        QStringList lines;
        bool save, print;
        const char *printer;
    } cases[] = {
        {{"1", "0", "log-printer", "", ""}, true, false, "log-printer"},
        {{"0", "1", "log-printer"}, false, true, "log-printer"},
        {{"1,1,log-printer"}, true, true, "log-printer"},
        {{"1,1", "printer, with comma"}, true, true, "printer, with comma"},
        {{"1"}, true, false, "default-printer"},
        {{}, false, false, "default-printer"},
        {{"2", "x", ""}, false, false, "default-printer"},
    };
    for (const auto &c : cases) {
        const PrintLogSettings s = parsePrintLogSettings(c.lines, defaults);
        EXPECT_EQ(s.savePicture, c.save) << c.lines.join('|').toStdString();
        EXPECT_EQ(s.printPage, c.print) << c.lines.join('|').toStdString();
        EXPECT_EQ(s.printer, QString::fromUtf8(c.printer)) << c.lines.join('|').toStdString();
    }
    // Writing gives one value per line, flags as "1" or "0", then two empty lines.
    PrintLogSettings s;
    s.savePicture = true;
    s.printer = "p";
    EXPECT_EQ(writePrintLogSettings(s), (QStringList{"1", "0", "p", "", ""}));
    EXPECT_EQ(printLogSettingsPath("/cfg", "ozn"), "/cfg/ozprtozn-LogPng");
    EXPECT_EQ(lastPrinterPath("/cfg", "ozn"), "/cfg/ozprtozn");
    // A file of one line has no paper choice to give, so the field comes back empty.
    EXPECT_EQ(parseLastPrinter({"a"}).paperChoice, "");
}

// The log works from plain data: a picture and the settings, no dialog needed.
TEST(PrintLogShotData, APictureAloneIsSavedWholeAndNothingWhenTheLogIsOff)
{
    test::TempHome home;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    PrintLogShot shot;
    shot.picture = picture;
    EXPECT_TRUE(takePrintLog(shot, home.path()).picturePath.isEmpty()); // the log is off
    // Not even the folder is made while the log is off.
    EXPECT_FALSE(QFileInfo::exists(logFolder(home.path())));

    // Only the picture flag is set, so the same shot now yields a file while pagePrinted stays
    // false.
    shot.settings.savePicture = true;
    const PrintLogReport report = takePrintLog(shot, home.path());
    ASSERT_FALSE(report.picturePath.isEmpty());
    EXPECT_FALSE(report.pagePrinted);
    EXPECT_TRUE(report.picturePath.startsWith(logFolder(home.path()) + "/"));
    const QImage saved(report.picturePath);
    EXPECT_EQ(saved.size(), QSize(40, 30));
    EXPECT_EQ(saved.pixel(20, 15), qRgb(200, 10, 10));
}

// The stamp goes down to whole seconds, so logs within one second want the same name. The first
// keeps the plain name and later ones count up from "(2)". The files written here hold just "x":
// that they exist is enough to take the name.
TEST(PrintLogNames, StampAndSecondLogInTheSameSecond)
{
    test::TempHome home;
    const QDateTime t(QDate(2024, 3, 5), QTime(9, 7, 30));
    EXPECT_EQ(logStamp(t), "2024年03月05日 09時07分30秒");
    EXPECT_EQ(logFolder(home.path()), home.path() + "/熨斗紙_Data/LogPng");
    const QString folder = home.path() + "/logs";
    const QString stamp = logStamp(t);
    EXPECT_EQ(logPicturePath(folder, stamp), folder + "/" + stamp + ".png");
    home.writeFile("logs/" + stamp + ".png", "x");
    EXPECT_EQ(logPicturePath(folder, stamp), folder + "/" + stamp + "(2).png");
    home.writeFile("logs/" + stamp + "(2).png", "x");
    EXPECT_EQ(logPicturePath(folder, stamp), folder + "/" + stamp + "(3).png");
}

class PrintLogTest : public PrintDialogTest {
protected:
    // Writes the log settings into the settings folder that makeDialog hands to the dialog. A
    // failed ASSERT here leaves only this helper, and the calling test carries on.
    void setLog(bool save, bool print, const QString &printer)
    {
        PrintLogSettings s;
        s.savePicture = save;
        s.printPage = print;
        s.printer = printer;
        ASSERT_TRUE(savePrintLogSettings(paths.settingsFolder, s));
    }
    QString logDir() const { return logFolder(home.path()); }
};

// Covers first a missing settings file, then one with both flags off. The second names a real log
// queue, so the flags alone have to stop the log. A missing file must not raise a prompt either.
TEST_F(PrintLogTest, NoSettingsOrBothOffWritesAndPrintsNothing)
{
    // The dialog has to exist before runModal, which uses it without checking.
    makeDialog();
    runModal([this](PrintDialog &) { child<QPushButton>("CommandCancel")->click(); });
    setLog(false, false, kLogQueue);
    runModal([this](PrintDialog &) { child<QPushButton>("CommandCancel")->click(); });
    EXPECT_FALSE(QDir(logDir()).exists());
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(PrintLogTest, CancelSavesThePictureOfTheDialogAsShownTheCloseBoxDoesNot)
{
    setLog(true, false, kLogQueue);
    makeDialog();
    QSize shown;
    runModal([&](PrintDialog &d) {
        // The size is taken before the click, while the dialog is still on screen, and later
        // compared with the saved picture.
        shown = d.grab().size();
        child<QPushButton>("CommandCancel")->click();
    });
    runModal([](PrintDialog &d) { d.close(); });
    // One file after two runs shows that the close box added none. A second log would show up even
    // within the same second, since it would get a "(2)" name.
    const QStringList files = QDir(logDir()).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{4}年\\d{2}月\\d{2}日 \\d{2}時\\d{2}分\\d{2}秒\\.png$").match(files[0]).hasMatch())
        << files[0].toStdString();
    const QImage picture(logDir() + "/" + files[0]);
    EXPECT_EQ(picture.size(), shown);
    // The dialog's face, not an empty picture: more than one colour.
    const QImage small = picture.convertToFormat(QImage::Format_RGB32);
    // Every seventh pixel each way is enough of a sample. At least three different colours must
    // turn up in it.
    QSet<QRgb> colours;
    for (int y = 0; y < small.height(); y += 7)
        for (int x = 0; x < small.width(); x += 7) colours.insert(small.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
}

TEST_F(PrintLogTest, TwoLogsInOneSecondAreBothKept)
{
    setLog(true, false, kLogQueue);
    makeDialog();
    // Shown without a modal loop, so the test itself can take two logs in a row from the open
    // dialog.
    dialog->show();
    PrintLogReport a, b;
    // Retry across a second boundary so both fall into one second.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Files of an earlier attempt must go first. If one attempt ran from second 30 into 31,
        // its picture for 31 would push the next attempt's logs to "(2)" and "(3)", and the check
        // for "(2)" below would fail.
        QDir(logDir()).removeRecursively();
        const QTime start = QTime::currentTime();
        a = takePrintLog(dialog->printLogShot(), home.path());
        b = takePrintLog(dialog->printLogShot(), home.path());
        // The time is read before the first log and after the second, so equal seconds mean both
        // fell within one.
        if (QTime::currentTime().second() == start.second()) break;
    }
    dialog->hide();
    ASSERT_FALSE(a.picturePath.isEmpty());
    ASSERT_FALSE(b.picturePath.isEmpty());
    EXPECT_NE(a.picturePath, b.picturePath);
    EXPECT_TRUE(QFile::exists(a.picturePath));
    EXPECT_TRUE(QFile::exists(b.picturePath));
    EXPECT_TRUE(b.picturePath.endsWith("(2).png")) << b.picturePath.toStdString();
}

// A library that fails every call.
class BrokenPng : public PngLibrary {
public:
    std::int32_t DCSavetoPNG(const QImage &, std::int32_t, std::int32_t, const QString &, std::int32_t) override { return 1; }
    std::int32_t DCReadPNG(const QString &, QImage &) override { return 1; }
};

TEST_F(PrintLogTest, AFailedPictureIsReportedAndTheDialogClosesAsUsual)
{
    setLog(true, false, kLogQueue);
    makeDialog();
    // Declared outside the block so that it outlives the scoped service that refers to it.
    BrokenPng broken;
    PrintOutcome out;
    {
        const ScopedService<PngLibrary, setPngLibrary> png(broken);
        out = runModal([this](PrintDialog &) { child<QPushButton>("CommandImage")->click(); });
    }
    // The failed log picture costs one error prompt and nothing more: the button's own outcome
    // still comes back and the dialog closes.
    EXPECT_EQ(out, PrintOutcome::ImageFile);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, "png保存");
    EXPECT_EQ(prompts.shown()[0].text, "正しく保存できていない可能性があります");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PrintLogTest, LogPageGoesToTheLogQueueAndTheSheetToTheDialogsQueue)
{
    setLog(false, true, kLogQueue);
    makeDialog();
    m.sheet.frame(FrameSlot::Name).text = "山田";
    applyPaper(m, pv, res, env, 2, false);
    PrintCommandHooks hooks;
    // The milliseconds in the title let waitForPdf pick out this run's sheet from other jobs on
    // the queue.
    hooks.jobTitle = QStringLiteral("oznLogTest%1").arg(QDateTime::currentMSecsSinceEpoch());
    QSize shown;
    // Has to be queued before runPrintCommand, which shows the dialog and returns only after it is
    // closed. The click then runs from the dialog's event loop.
    whenShown([&](PrintDialog &d) {
        shown = d.grab().size();
        child<QPushButton>("CommandPrint")->click();
    });
    const QDateTime before = QDateTime::currentDateTime();
    const PrintCommandReport r = runPrintCommand(*dialog, hooks);
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(r.outcome, PrintOutcome::Print);
    // Sending the log page to another queue must not change the program's own printer.
    EXPECT_EQ(programPrinter(), kSheetQueue);
    EXPECT_FALSE(QFile::exists(logDir() + "/tmp.bmp"));
    // With savePicture off, printing the page leaves no picture behind in the log folder.
    EXPECT_TRUE(QDir(logDir()).entryList({"*.png"}, QDir::Files).isEmpty());

    const QString sheet = waitForPdf(kSheetQueue, hooks.jobTitle);
    ASSERT_FALSE(sheet.isEmpty()) << "the sheet did not reach " << kSheetQueue.toStdString();
    QFile::remove(sheet);
    // The log page's job is titled with its stamp, a moment of this print.
    QStringList titles;
    // Starts from the whole second because stamps have no milliseconds. With before at 30.9 s and
    // after at 31.2 s, steps from 30.9 would jump to 31.9 and miss the title for 31; from 30.0
    // both seconds are listed.
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
        titles << QStringLiteral("印刷ログ ") + logStamp(t);
    const QList<int> logJobs = jobsTitled(kLogQueue, [&](const QString &title) { return titles.contains(title); });
    ASSERT_EQ(logJobs.size(), 1) << "log pages titled " << titles.join(" / ").toStdString() << " on " << kLogQueue.toStdString();
    const QString log = waitForJobPdf(kLogQueue, logJobs.first());
    ASSERT_FALSE(log.isEmpty()) << "no log page on " << kLogQueue.toStdString();
    // The log page: A4, the stamp near 10 mm from the top, the dialog from 25 mm.
    const int dpi = 96;
    const double pxPerMm = dpi / 25.4;
    const QImage page = pdfFirstPage(log, dpi, home.path() + "/logpage");
    QFile::remove(log);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 210 * pxPerMm, 2);
    EXPECT_NEAR(page.height(), 297 * pxPerMm, 2);
    // First and last rows holding a pixel darker than 200. The break leaves a row at its first
    // dark pixel, and both stay -1 on a blank page.
    int top = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    ASSERT_GE(top, 0);
    EXPECT_GT(top / pxPerMm, 5);
    EXPECT_LT(top / pxPerMm, 20);
    // The picture at its natural size (96 pixels per inch) below 25 mm on the printable area.
    EXPECT_NEAR(bottom / pxPerMm, 25 + shown.height() / kPixelsPerMm, 12);
}

// With no file yet, both boxes start unchecked and the printer is the program's own, set in SetUp.
// There is no save call: closing the window is what writes the file. A second window then reads it
// back, so the values must have come from disk.
TEST_F(PrintLogTest, SettingsWindowReadsAndWritesItsFile)
{
    {
        LogSettingsDialog w(paths.settingsFolder);
        w.load();
        auto *save = w.findChild<QCheckBox *>("CheckSavePng");
        auto *print = w.findChild<QCheckBox *>("CheckPrintLog");
        auto *printers = w.findChild<QComboBox *>("ComboLogPrt");
        EXPECT_EQ(w.windowTitle(), "印刷ログ設定");
        EXPECT_EQ(save->text(), "熨斗紙印刷時に画像ファイルを保存する");
        EXPECT_EQ(print->text(), "印刷時にダイアログを印刷する");
        EXPECT_FALSE(save->isChecked());
        EXPECT_FALSE(print->isChecked());
        EXPECT_EQ(printers->currentText(), kSheetQueue);
        // Changed while shown, then closed by its close box.
        QTimer::singleShot(0, &w, [&] {
            save->setChecked(true);
            printers->setCurrentIndex(printers->findText(kLogQueue));
            w.close();
        });
        w.exec();
    }
    const TextReadResult file = readTextLines(printLogSettingsPath(paths.settingsFolder));
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.lines, (QStringList{"1", "0", kLogQueue, "", ""}));
    LogSettingsDialog again(paths.settingsFolder);
    again.load();
    EXPECT_TRUE(again.findChild<QCheckBox *>("CheckSavePng")->isChecked());
    EXPECT_EQ(again.findChild<QComboBox *>("ComboLogPrt")->currentText(), kLogQueue);
}

TEST_F(PrintLogTest, SettingsWindowWithoutPrintersSaysSo)
{
    FixedPrinterService none;
    {
        const ScopedService<PrinterService, setPrinterService> service(none);
        LogSettingsDialog w(paths.settingsFolder);
        // Loading alone brings up the prompt; the window is never shown.
        w.load();
    }
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, "印刷ログ設定");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
}

} // namespace
