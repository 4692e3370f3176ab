// Records put into the real main window: CSV imports, and batches printed onto PDF files
// (the printer part is the same renderer the print service gets; the end-to-end test
// prints on the real queue).
#include "intake/intake.h"
#include "intake/intake_progress.h"
#include "editor/editor_fixture.h"
#include "support/home_paths.h"
#include "editor/inscription_rules.h"
#include "platform/printers.h"
#include "support/window_parts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

using namespace ozn;
using namespace ozn::test;

namespace {

// Feeds record lines into the editor and checks what comes out at each end: the sheet model, the
// PDF files, the batch report and the messages shown. A test writes a record file, then calls run
// for a batch or importRecordFile for a single record, and the StartupIntakeTest cases reach the
// same two functions through the start-up command line. A batch puts its records one after another
// into the same model, so the state belonging to one record is copied in the afterRecord callback
// before the next one replaces it. Options and hooks are read during the run, so a test has to
// change them before it calls run.
QString u(const char *s) { return QString::fromUtf8(s); }

// Pages of a PDF file; -1 when there is no such file.
int pdfPageCount(const QString &path)
{
    // Finds page objects by searching the raw file. Latin-1 turns each byte into one character, so
    // binary streams cannot upset the search, and [^s] keeps the /Pages tree node from being
    // counted as a page.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}
// Two characters, a backslash and the letter n, as they stand inside a record field; not a real
// line break.
const QString kBs = QStringLiteral("\\n");

// What the sheet held when a record was printed.
struct Snapshot {
    // Indexed like the frames of the sheet. The tests below rely on slot 1 holding the inscription
    // and slot 5 the name.
    std::array<QString, kFrameCount> texts;
    std::array<Colour, kFrameCount> colours;
    // Zero-based row of the inscription table, so number 01 in a record shows up here as 0.
    int omotegakiIndex = -1;
    MizuhikiKind kind = 0;
    std::array<bool, 2> endEnabled;
    std::array<QString, 2> endText;
    // Kept as text because the print settings hold the number of copies as text; compare it with
    // "2", not 2.
    QString copies;
    bool mizuhiki = false;
};

// Every test gets options that send automatic printing to PDF files and collect one snapshot for
// each afterRecord call. A test that replaces afterRecord gets no snapshots, and one that replaces
// preparePrinter has to set the output file itself.
class IntakeTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        // Comes first because the lines below already use the inherited window, model and home
        // folder.
        EditorWindowTest::SetUp();
        const AppPaths paths = homePaths(home, QStringLiteral(OZN_STAGE_DIR));
        window->setPaths(paths);
        // The hook a dropped CSV file goes through; without it the drop test would not reach the
        // import.
        window->hooks().importCsv = [this](const QString &path) { importRecordFile(*window, path); };
        // The two end texts start in opposite states, one off and one on, each with its own words.
        // A batch that fails to restore either the switch or the text can then be told from one
        // that does.
        model.endTexts[0].enabled = false;
        model.endTexts[0].text = u("元の端書き");
        model.endTexts[1].enabled = true;
        model.endTexts[1].text = u("左の端書き");
        // Off by default; the test of the stop button turns it on.
        options.showProgress = false;
        // Called once for each job that is opened, with the index of the record that opened it.
        // The file is therefore numbered by record and not by job: if record 3 opens the second
        // job, its pages are in sheet3.pdf and there is no sheet1.pdf.
        options.preparePrinter = [this](QPrinter &p, int i) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdfPath(i));
        };
        // Also called for a skipped record, so in a batch that runs to its end with this callback
        // the index in snaps equals the record index.
        options.afterRecord = [this](int) { snaps.append(snapshot()); };
    }

    QString pdfPath(int i) const { return home.path() + QStringLiteral("/sheet%1.pdf").arg(i); }

    Snapshot snapshot() const
    {
        // Copies values out of the live model; a reference into it would show the last record in
        // every snapshot.
        Snapshot s;
        for (int i = 0; i < kFrameCount; ++i) {
            s.texts[i] = model.sheet.frames[i].text;
            s.colours[i] = model.sheet.frames[i].colour;
        }
        s.omotegakiIndex = model.sheet.omotegakiIndex;
        s.kind = model.sheet.mizuhikiKind;
        for (int i = 0; i < 2; ++i) {
            s.endEnabled[i] = model.endTexts[i].enabled;
            s.endText[i] = model.endTexts[i].text;
        }
        s.copies = model.print.copies;
        s.mizuhiki = model.print.printMizuhiki;
        return s;
    }

    // A batch file in code page 932, in the folder MEIBO writes.
    void writeBatch(const QStringList &lines, const QString &folder = QStringLiteral("MEIBO"))
    {
        const QString dir = window->paths().dataFolder + "/" + folder;
        QDir().mkpath(dir);
        // ASSERT_TRUE needs a function that returns nothing, and on failure it leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(writeTextLines(dir + "/meibo.csv", lines).written);
    }

    QString writeCsv(const QString &name, const QByteArray &bytes)
    {
        const QString path = home.path() + "/" + name;
        QFile f(path);
        // EXPECT and not ASSERT because the function returns a value. The bytes are written as
        // given, so the caller decides on the encoding. The file is closed when f goes out of
        // scope, before the caller can use the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // The command line reads MEIBO, paper number, mizuhiki, automatic. "MEIBO,3,0,1" means paper 3
    // (paperIndex 2), no mizuhiki and no print dialog.
    BatchReport run(const QString &commandLine) { return runBatchHandOff(*window, commandLine, options); }

    BatchOptions options;
    QList<Snapshot> snaps;
};

TEST_F(IntakeTest, InscriptionNumberPicksTheRowAndKeepsTheRecordsText)
{
    const int mourningRow = 30; // 御佛前, kind 3 in the default table
    // Guards the row number used below: if the default table changes its order, the test stops
    // here instead of failing later on kinds and colours.
    ASSERT_EQ(omotegakiKindOf(model.omotegakiTable[mourningRow]), 3);
    // Fields are counted from 0 between the commas: 0 paper, 2 copies, 3 upper right text, 4
    // inscription, 8 name, 10 and 11 the two end texts, 12 ink. The five records differ only in
    // field 4: number with colon, number without colon, number 00, the mourning row's number (30 +
    // 1 = 31), and words without any number.
    writeBatch({u("03,,1,,01:御祝,,,,山田,,,,, "),
                u("03,,1,,01御祝,,,,山田,,,,, "),
                u("03,,1,,00:御霊前,,,,山田,,,,, "),
                u("03,,1,,%1:御仏前,,,,山田,,,,, ").arg(mourningRow + 1, 2, 10, QChar(u'0')),
                u("03,,1,,御霊前,,,,山田,,,,, ")});
    // Starts on a row that none of the records asks for, so index 0 in the first snapshot must
    // come from its number 01.
    model.sheet.omotegakiIndex = 5;
    const BatchReport r = run("MEIBO,3,0,1");
    ASSERT_EQ(snaps.size(), 5);
    EXPECT_EQ(r.count(RecordOutcome::Printed), 5);

    EXPECT_EQ(snaps[0].omotegakiIndex, 0);
    // With a colon the number is cut off the text. Without one, as in the next record, it still
    // picks the row but stays in the printed words.
    EXPECT_EQ(snaps[0].texts[1], u("御祝"));
    EXPECT_EQ(snaps[1].omotegakiIndex, 0);
    EXPECT_EQ(snaps[1].texts[1], u("01御祝"));
    EXPECT_EQ(snaps[1].kind, omotegakiKindOf(model.omotegakiTable[0]));
    // "00": no row; the one-touch adjustment finds the kind from the words.
    EXPECT_EQ(snaps[2].texts[1], u("御霊前"));
    EXPECT_EQ(snaps[2].kind, 3);
    // The kind found from the words also decides the ink: the name frame has taken the second ink.
    EXPECT_EQ(snaps[2].colours[5], model.inks[1].colour);
    EXPECT_EQ(snaps[3].omotegakiIndex, mourningRow);
    // The record's own words stay although the row it picked has a different wording; the row
    // supplies only the kind and the ink that goes with it.
    EXPECT_EQ(snaps[3].texts[1], u("御仏前"));
    EXPECT_EQ(snaps[3].colours[0], model.inks[static_cast<int>(inkForKind(3))].colour);
    EXPECT_EQ(snaps[4].kind, 3);
}

TEST_F(IntakeTest, LineBreakEscapesInTheName)
{
    // Each escape becomes one CR LF in the frame, so two in a row leave an empty line between the
    // words and must not be merged into one.
    writeBatch({u("03,,1,,寿,,,,寿") + kBs + u("山田,,,,, "), u("03,,1,,寿,,,,寿") + kBs + kBs + u("山田,,,,, ")});
    run("MEIBO,3,0,1");
    ASSERT_EQ(snaps.size(), 2);
    EXPECT_EQ(snaps[0].texts[5], u("寿\r\n山田"));
    EXPECT_EQ(snaps[1].texts[5], u("寿\r\n\r\n山田"));
}

TEST_F(IntakeTest, EndTextComesBackAfterTheRecordThatSetIt)
{
    // The first record fills field 10 and the third field 11; the second fills neither and so
    // shows whether the first one's end text was taken back.
    writeBatch({u("03,,2,,御祝,,,,山田,,賞味期限,,, "), u("03,,1,,御祝,,,,鈴木,,,,, "),
                u("03,,1,,御祝,,,,佐藤,,,右も左も,, ")});
    const BatchReport r = run("MEIBO,3,1,1");
    ASSERT_EQ(snaps.size(), 3);
    EXPECT_TRUE(snaps[0].endEnabled[0]);
    EXPECT_EQ(snaps[0].endText[0], u("賞味期限"));
    // The end text the record leaves empty keeps what the user had set, both its switch and its
    // words.
    EXPECT_TRUE(snaps[0].endEnabled[1]);
    EXPECT_EQ(snaps[0].endText[1], u("左の端書き"));
    EXPECT_EQ(snaps[0].copies, "2");
    EXPECT_TRUE(snaps[0].mizuhiki);
    // Exactly as before the batch: switched off, its old text.
    EXPECT_FALSE(snaps[1].endEnabled[0]);
    EXPECT_EQ(snaps[1].endText[0], u("元の端書き"));
    EXPECT_EQ(snaps[1].copies, "1");
    EXPECT_EQ(snaps[2].endText[1], u("右も左も"));
    EXPECT_EQ(r.exitStatus(), 0);
    // The sheets went to the printer: two copies by the printer alone, then one job of two.
    EXPECT_EQ(pdfPageCount(pdfPath(0)), 1);
    // Record 1 opens this job after the two-copy record and record 2 joins it, which makes two
    // pages here and no sheet2.pdf.
    EXPECT_EQ(pdfPageCount(pdfPath(1)), 2);
    EXPECT_FALSE(QFileInfo::exists(pdfPath(2)));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(IntakeTest, InkFieldOtherThanOneDigitChangesNothing)
{
    // The first record has an empty ink field and serves as the reference. The next two hold a 1
    // behind a space and a full-width １, neither of which counts as an ink number.
    writeBatch({u("03,,1,,御祝,,,,山田,,,,, "), u("03,,1,,御祝,,,,山田,,,, 1, "), u("03,,1,,御祝,,,,山田,,,,１, "),
                u("03,,1,,御祝,,,,山田,,,,3, ")});
    // A colour set just for this test, so that ink number 3 (index 2) can be recognised in every
    // frame of the last snapshot.
    model.inks[2].colour = 0x00123456;
    run("MEIBO,3,0,1");
    ASSERT_EQ(snaps.size(), 4);
    EXPECT_EQ(snaps[1].colours, snaps[0].colours);
    EXPECT_EQ(snaps[2].colours, snaps[0].colours);
    for (Colour c : snaps[3].colours) EXPECT_EQ(c, 0x00123456u);
}

// The batch takes its paper from the command line, so a record's own paper number (field
// 0), even one outside 1 to 24, does not keep it from printing; an inscription number that
// is not registered does.
TEST_F(IntakeTest, RecordsThatCannotBeAppliedWholeAreSkippedAndNamedAtTheEnd)
{
    // Paper numbers 00 and 25 lie just outside the range on either side; 40 in the fourth record
    // is the inscription number without a row.
    writeBatch({u("00,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, "), u("25,,1,,御祝,,,,三郎,,,,, "),
                u("03,,1,,40:御祝,,,,四郎,,,,, "), u("03,,1,,御祝,,,,五郎,,,,, ")});
    const BatchReport r = run("MEIBO,3,0,1");
    ASSERT_EQ(r.records.size(), 5);
    EXPECT_EQ(r.records[0].outcome, RecordOutcome::Printed);
    EXPECT_EQ(r.records[1].outcome, RecordOutcome::Printed);
    EXPECT_EQ(r.records[2].outcome, RecordOutcome::Printed);
    EXPECT_EQ(r.records[3].outcome, RecordOutcome::Skipped);
    EXPECT_EQ(r.records[4].outcome, RecordOutcome::Printed);
    ASSERT_EQ(snaps.size(), 5);
    EXPECT_EQ(snaps[0].texts[5], u("一郎"));
    EXPECT_EQ(snaps[2].texts[5], u("三郎"));
    EXPECT_EQ(snaps[3].texts[5], u("三郎")); // a skipped record leaves the sheet alone
    EXPECT_EQ(model.sheet.paperIndex, 2);   // every record on the command line's paper
    // One skipped record is enough for status 1, even though the other four printed.
    EXPECT_EQ(r.exitStatus(), 1);
    ASSERT_EQ(prompts.shown().size(), 1);
    const QString text = prompts.shown()[0].text;
    EXPECT_EQ(prompts.shown()[0].caption, window->windowTitle());
    EXPECT_TRUE(text.contains(u("4行目"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("表書き番号 40")));
    // The lines that printed must not be named, and neither may the word for paper number: a
    // record's own paper number is no reason for a complaint in a batch.
    for (const char *printed : {"1行目", "2行目", "3行目", "5行目", "用紙番号"}) EXPECT_FALSE(text.contains(u(printed))) << printed;
    // The record skipped in between leaves the job open: all four sheets are its pages.
    for (int i : {0, 1, 2, 4}) EXPECT_EQ(r.records[i].job, 0) << i;
    // -1 marks a record that belongs to no job.
    EXPECT_EQ(r.records[3].job, -1);
    EXPECT_EQ(pdfPageCount(pdfPath(0)), 4);
}

TEST_F(IntakeTest, RecordsShareOneJobWhileTheirCopiesArePagesOfIt)
{
    // Copies 1, 1, 1, 2, 1, 1: copies made by the printer would repeat the whole job, so the
    // record of two starts a job of its own; repeated copies are just more pages.
    writeBatch({u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, "), u("03,,1,,御祝,,,,三郎,,,,, "),
                u("03,,2,,御祝,,,,四郎,,,,, "), u("03,,1,,御祝,,,,五郎,,,,, "), u("03,,1,,御祝,,,,六郎,,,,, ")});
    struct Case {
        bool byRepeat;
        QList<int> jobs;       // of each record
        QList<int> pdfPages;   // of sheet0.pdf .. sheet5.pdf, -1 for none
        QList<int> firstOfJob; // records whose job was opened, in order
        QStringList titles;    // of the jobs, after the title bar's program name
    };
    // A job is titled after every record it carries.
    const Case cases[] = {
        {false, {0, 0, 0, 1, 2, 2}, {3, -1, -1, 1, 2, -1}, {0, 3, 4},
         {u("1-6 一郎 ほか2件"), u("4-6 四郎"), u("5-6 五郎 ほか1件")}},
        {true, {0, 0, 0, 0, 0, 0}, {7, -1, -1, -1, -1, -1}, {0}, {u("1-6 一郎 ほか5件")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byRepeat ? "copies by repeating pages" : "copies by the printer");
        // Clears the files of the pass before. Printing copies by the printer leaves sheet3.pdf
        // and sheet4.pdf, which the second case expects not to exist.
        for (int i = 0; i < 6; ++i) QFile::remove(pdfPath(i));
        // The copy mode is set in the profile hook, which the batch calls while it runs, so it is
        // in force when the records are divided into jobs.
        options.hooks.applyProfile = [&] { model.print.copiesByRepeat = c.byRepeat; };
        QList<int> opened;
        QStringList titles;
        options.preparePrinter = [&](QPrinter &p, int i) {
            opened << i;
            // Drops everything up to the first space, which is the program name. What is left
            // already names the whole job, as in "1-6 一郎 ほか2件" for record 1 of 6 and two more, so
            // the batch must know which records share a job before it opens the printer.
            titles << p.docName().section(u' ', 1);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdfPath(i));
        };
        const BatchReport r = run("MEIBO,3,1,1");
        EXPECT_EQ(r.exitStatus(), 0);
        ASSERT_EQ(r.records.size(), 6);
        QList<int> jobs;
        for (const BatchRecordReport &rec : r.records) jobs << rec.job;
        EXPECT_EQ(jobs, c.jobs);
        EXPECT_EQ(opened, c.firstOfJob);
        EXPECT_EQ(titles, c.titles);
        QList<int> pages;
        for (int i = 0; i < 6; ++i) pages << pdfPageCount(pdfPath(i));
        // With copies by the printer, the record of two copies is a single page in its file. With
        // repeated pages, everything is in one file of 1 + 1 + 1 + 2 + 1 + 1 = 7 pages.
        EXPECT_EQ(pages, c.pdfPages);
    }
}

TEST_F(IntakeTest, JobThePrinterRefusesFailsItsRecordsAndTheNextRecordOpensANewOne)
{
    writeBatch({u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, "), u("03,,1,,御祝,,,,三郎,,,,, ")});
    options.preparePrinter = [this](QPrinter &p, int i) {
        p.setOutputFormat(QPrinter::PdfFormat);
        // A PDF file cannot be created in a folder that does not exist, so the job opened by
        // record 0 fails to start. Jobs opened by later records get a good path.
        p.setOutputFileName(i == 0 ? home.path() + "/no such folder/sheet0.pdf" : pdfPath(i));
    };
    const BatchReport r = run("MEIBO,3,0,1");
    ASSERT_EQ(r.records.size(), 3);
    EXPECT_EQ(r.records[0].outcome, RecordOutcome::Failed);
    EXPECT_EQ(r.records[1].outcome, RecordOutcome::Printed);
    EXPECT_EQ(r.records[2].outcome, RecordOutcome::Printed);
    // The failure does not spread: record 1 opens a new job and record 2 joins it, which gives two
    // pages in sheet1.pdf.
    EXPECT_EQ(r.records[1].job, r.records[2].job);
    EXPECT_EQ(pdfPageCount(pdfPath(1)), 2);
    EXPECT_EQ(r.exitStatus(), 1);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u("1行目 一郎"))) << prompts.shown()[0].text.toStdString();
}

TEST_F(IntakeTest, WithoutAutomaticEveryRecordOpensThePrintDialog)
{
    writeBatch({u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, "), u("03,,1,,御祝,,,,三郎,,,,, ")});
    QStringList asked;
    int call = 0;
    // Stands in for the print dialog and cancels the second time it is called. The name is read
    // from the model, so the record must already be on the sheet when the dialog opens.
    options.hooks.runPrintCommand = [&] {
        asked << model.sheet.frame(FrameSlot::Name).text;
        return ++call == 2 ? DialogOutcome::Cancelled : DialogOutcome::Printed;
    };
    const BatchReport r = run("MEIBO,3,0,0");
    EXPECT_EQ(asked, (QStringList{u("一郎"), u("二郎"), u("三郎")}));
    ASSERT_EQ(r.records.size(), 3);
    EXPECT_EQ(r.records[1].outcome, RecordOutcome::Cancelled);
    EXPECT_EQ(r.records[2].outcome, RecordOutcome::Printed);
    // Cancelling is the user's choice and not an error: it ends only that record, sets no failure
    // status and shows no message.
    EXPECT_EQ(r.exitStatus(), 0);
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdfPath(0))); // nothing went to the printer directly
}

TEST_F(IntakeTest, WithoutAutomaticAndNoPrintDialogTheBatchSaysSoAndPrintsNothing)
{
    writeBatch({u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, ")});
    const BatchReport r = run("MEIBO,3,0,0");
    EXPECT_EQ(r.exitStatus(), 1);
    // No runPrintCommand hook is set here, so the dialog mode has nothing to open. Both records
    // count as not reached, and afterRecord is not called for either.
    EXPECT_EQ(r.count(RecordOutcome::NotReached), 2);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u("自動")));
    EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(IntakeTest, PaperComesFromTheCommandLine)
{
    writeBatch({u("01,,1,,御祝,,,,一郎,,,,, ")});
    run("MEIBO,5,1,1");
    // The record asks for paper 01, but the command line's 5 wins and gives index 4.
    EXPECT_EQ(model.sheet.paperIndex, 4);
    ASSERT_EQ(snaps.size(), 1);
    EXPECT_TRUE(snaps[0].mizuhiki);

    // Numbers outside 1..24, also those beyond an integer that would wrap into range.
    for (const char *number : {"25", "0", "-3", "4294967299", "-4294967293", "18446744073709551619"}) {
        // The last three would each turn into 3, a valid paper, if cut down to a machine integer:
        // 4294967299 is 2^32 + 3, -4294967293 is -2^32 + 3, and 18446744073709551619 is 2^64 + 3.
        // Checking the range only after such a conversion would let them through.
        SCOPED_TRACE(number);
        prompts.clear();
        const BatchReport bad = run(QStringLiteral("MEIBO,%1,0,1").arg(QLatin1String(number)));
        EXPECT_EQ(bad.exitStatus(), 1);
        EXPECT_TRUE(bad.records.isEmpty());
        ASSERT_EQ(prompts.shown().size(), 1);
        // The message quotes the number as it was given, not a converted value.
        EXPECT_TRUE(prompts.shown()[0].text.contains(u("「") + QLatin1String(number) + u("」")));
    }
}

TEST_F(IntakeTest, BatchFolderAndFileAreFoundWhateverTheirCase)
{
    // The folder is written in lower case while the command line says MEIBO. On a file system that
    // tells case apart, it is found only by comparing names without regard to case, and the report
    // keeps the name as it is on disk.
    writeBatch({u("03,,1,,御祝,,,,一郎,,,,, ")}, QStringLiteral("meibo"));
    const BatchReport r = run("MEIBO,3,0,1");
    EXPECT_EQ(r.count(RecordOutcome::Printed), 1);
    EXPECT_TRUE(r.batchFile.endsWith("/meibo/meibo.csv"));
}

TEST_F(IntakeTest, MissingBatchFileIsReportedAndNothingIsCreated)
{
    const BatchReport r = run("MEIBO,3,0,1");
    EXPECT_FALSE(r.fileOpened);
    EXPECT_EQ(r.exitStatus(), 1);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.contains("meibo.csv"));
    // Looking for the file must not leave an empty folder behind.
    EXPECT_FALSE(QDir(window->paths().dataFolder).exists("MEIBO"));
}

TEST_F(IntakeTest, StopInTheProgressWindowEndsAfterTheCurrentSheet)
{
    writeBatch({u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, "), u("03,,1,,御祝,,,,三郎,,,,, "),
                u("03,,1,,御祝,,,,四郎,,,,, ")});
    options.showProgress = true;
    QStringList seen;
    options.afterRecord = [&](int i) {
        // The test has no pointer to the progress window, so it is looked up by object name among
        // the visible top-level windows. A lambda's return statements must agree on one type,
        // hence the cast of the null pointer.
        auto *w = qobject_cast<BatchProgressWindow *>(
            [] {
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->objectName() == "FormBatchProgress" && t->isVisible()) return t;
                return static_cast<QWidget *>(nullptr);
            }());
        // Inside the callback this leaves only the callback; the size check on seen after the run
        // then stops the test.
        ASSERT_NE(w, nullptr);
        seen << w->countLabel()->text() + "|" + w->nameLabel()->text();
        // Shown without activation and refusing the focus (the offscreen platform itself
        // activates every window it shows, so the flags are what can be checked here).
        EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_EQ(w->stopButton()->focusPolicy(), Qt::NoFocus);
        // Pressed while the second record is being handled (i counts from 0). That record still
        // counts as printed, and records 3 and 4 are never started.
        if (i == 1) w->stopButton()->click();
    };
    const BatchReport r = run("MEIBO,3,0,1");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], u("1 / 4 件目を印刷しています|一郎"));
    EXPECT_EQ(seen[1], u("2 / 4 件目を印刷しています|二郎"));
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.count(RecordOutcome::Printed), 2);
    EXPECT_EQ(r.count(RecordOutcome::NotReached), 2);
    // The job so far went out whole: both sheets drawn before the stop, nothing after it.
    EXPECT_EQ(pdfPageCount(pdfPath(0)), 2);
    EXPECT_FALSE(QFileInfo::exists(pdfPath(2)));
    ASSERT_EQ(prompts.shown().size(), 1);
    // The records not reached are named together by their line numbers.
    EXPECT_TRUE(prompts.shown()[0].text.contains(u("3行目、4行目")));
    // The batch file is left as it was: nothing is lost.
    EXPECT_EQ(readRecordFile(findBatchFile(window->paths().dataFolder)).records.size(), 4);
}

TEST_F(IntakeTest, RecordsThatDidNotPrintAreHandedBackBesideTheBatchFile)
{
    // Failed (the printer refused its job), skipped (cannot be applied) and not reached
    // (stopped) records go back; printed, waiting and cancelled ones do not.
    const QStringList lines = {u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, "),
                               u("03,,1,,40:御祝,,,,三郎,,,,, "), u("03,,1,,御祝,,,,四郎,,,,, "),
                               u("03,,1,,御祝,,,,五郎,,,,, "), u("03,,1,,御祝,,,,六郎,,,,, ")};
    writeBatch(lines);
    const QString back = window->paths().dataFolder + "/MEIBO/" + kUnprintedFileName;
    struct Case {
        const char *mode;
        // A skipped record opens no dialog and uses up no answer, so five answers serve the six
        // records: the last Failed belongs to lines[5].
        QList<DialogOutcome> dialog; // with the print dialog, its answer for each record it opens for
        QStringList want;
    };
    const Case cases[] = {
        {"MEIBO,3,0,0",
         {DialogOutcome::Failed, DialogOutcome::Printed, DialogOutcome::Waiting, DialogOutcome::Cancelled,
          DialogOutcome::Failed},
         {lines[0], lines[2], lines[5]}},
        {"MEIBO,3,0,1", {}, {lines[0], lines[2]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Handed-back records are added to a file that is already there, so the first case's lines
        // would otherwise appear in the second case's result.
        QFile::remove(back);
        prompts.clear();
        int call = 0;
        options.hooks.runPrintCommand = [&] { return c.dialog.value(call++, DialogOutcome::Printed); };
        // Automatic: the first sheet's job cannot be written; the rest share a good one.
        options.preparePrinter = [this](QPrinter &p, int i) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(i == 0 ? home.path() + "/no such folder/sheet0.pdf" : pdfPath(i));
        };
        const BatchReport r = run(c.mode);
        EXPECT_EQ(r.exitStatus(), 1);
        EXPECT_EQ(r.unprintedLines(), c.want);
        // The file must hold the original lines in their original order, the same as the report
        // gives.
        EXPECT_EQ(readTextLines(back).lines, c.want);
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_TRUE(prompts.shown()[0].text.contains(u("MEIBO の一覧に戻ります"))) << prompts.shown()[0].text.toStdString();
    }
    // Still in MEIBO's folder when the next batch fails too: the earlier ones stay first.
    EXPECT_EQ(handBackRecords(window->paths().dataFolder + "/MEIBO", {lines[4]}).written, true);
    EXPECT_EQ(takeHandedBackRecords(window->paths().dataFolder + "/MEIBO"), (QStringList{lines[0], lines[2], lines[4]}));
    EXPECT_FALSE(QFileInfo::exists(back));
    EXPECT_TRUE(takeHandedBackRecords(window->paths().dataFolder + "/MEIBO").isEmpty());
}

TEST_F(IntakeTest, APrinterGoneSinceItWasChosenFailsTheRecordsWithoutPrintingElsewhere)
{
    writeBatch({u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, ")});
    // Without this callback nothing redirects the output to a PDF file, and the batch has to look
    // for the printer chosen on the next line.
    options.preparePrinter = nullptr;
    setProgramPrinter(QStringLiteral("ozn-queue-deleted-since"));
    const BatchReport r = run("MEIBO,3,0,1");
    // The chosen printer is set by a free function and not through the fixture, so it is undone
    // here, before the checks, to keep it away from later tests.
    clearProgramPrinter();
    EXPECT_EQ(r.exitStatus(), 1);
    EXPECT_EQ(r.count(RecordOutcome::Printed), 0);
    EXPECT_EQ(r.unprintedLines().size(), 2);
    // The reason is checked only on records marked as failed. Whether the second one failed too or
    // was not reached is left open; either way both are unprinted.
    for (const BatchRecordReport &rec : r.records)
        if (rec.outcome == RecordOutcome::Failed)
            EXPECT_EQ(rec.reason, u("プリンタ ozn-queue-deleted-since が見つかりません（削除されたか、名前が変わりました）"));
}

TEST_F(IntakeTest, ImportTakesTheFirstRecordAsTheUserWouldTypeIt)
{
    // The second record differs in paper, copies and name, so any trace of it in the model would
    // show that more than the first had been taken.
    const QString path = writeCsv("list.csv", encodeCp932(u("05,,3,上段,01:御祝,,,,山田") + kBs + u("太郎,,賞味期限,,2, \r\n"
                                                             "06,,9,,寿,,,,次の人,,,,, \r\n")));
    window->dispatchDroppedFiles({path}, QPointF(10, 10));
    // An import follows the record's own paper number, 05 giving index 4, where a batch would
    // ignore it.
    EXPECT_EQ(model.sheet.paperIndex, 4);
    EXPECT_EQ(model.print.copies, "3");
    EXPECT_EQ(model.sheet.frame(FrameSlot::UpperRight).text, u("上段"));
    EXPECT_EQ(model.sheet.frame(FrameSlot::Omotegaki).text, u("御祝"));
    EXPECT_EQ(model.sheet.omotegakiIndex, 0);
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, u("山田\r\n太郎"));
    // The frame stores CR LF, but the text box returns a plain line feed for each break, so the
    // two expected strings differ.
    EXPECT_EQ(window->nameBox()->toPlainText(), u("山田\n太郎"));
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), u("御祝"));
    EXPECT_TRUE(model.endTexts[0].enabled);
    EXPECT_EQ(model.endTexts[0].text, u("賞味期限"));
    // Ink field 2 means the second ink, index 1, and applies to every frame, not just the name.
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.colour, model.inks[1].colour);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(IntakeTest, ImportedInscriptionOfTwoLinesShowsATab)
{
    const QString path = writeCsv("two.csv", u("03,,1,,御祝") .toUtf8() + kBs.toUtf8() + u("内祝,,,,山田,,,,, ").toUtf8());
    importRecordFile(*window, path);
    // The inscription box has a single line and shows the break as a tab. The tab is for display
    // only and must not find its way back into the frame.
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), u("御祝\t内祝"));
    // The frame keeps its line break, as an opened document's and a batch's do: two lines.
    EXPECT_EQ(model.sheet.frame(FrameSlot::Omotegaki).text, u("御祝\r\n内祝"));
}

TEST_F(IntakeTest, ImportThatCannotBeAppliedWholeChangesNothing)
{
    const Snapshot before = snapshot();
    const int paper = model.sheet.paperIndex;
    // The first three records are refused for their paper or inscription number, and the last file
    // holds nothing but empty lines. Paper numbers 00 and 25 are refused here although a batch
    // accepts them, because an import has no other source for the paper.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"p0.csv", encodeCp932(u("00,,1,,寿,,,,山田,,,,, ")), "用紙番号"},
        {"p25.csv", encodeCp932(u("25,,1,,寿,,,,山田,,,,, ")), "用紙番号"},
        {"i40.csv", encodeCp932(u("03,,1,,40:寿,,,,山田,,,,, ")), "表書き番号 40"},
        {"empty.csv", QByteArray("\r\n\r\n"), "データがありません"},
    };
    for (const auto &c : cases) {
        prompts.clear();
        const ImportResult r = importRecordFile(*window, writeCsv(c.name, c.bytes));
        EXPECT_FALSE(r.imported) << c.name;
        ASSERT_EQ(prompts.shown().size(), 1) << c.name;
        EXPECT_TRUE(prompts.shown()[0].text.contains(u(c.says))) << c.name << prompts.shown()[0].text.toStdString();
        EXPECT_EQ(model.sheet.paperIndex, paper);
        // Nothing may be half applied: the record's words must not have reached the frames by the
        // time its number is refused.
        EXPECT_EQ(snapshot().texts, before.texts) << c.name;
    }
    prompts.clear();
    EXPECT_FALSE(importRecordFile(*window, home.path() + "/none.csv").imported);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u("開けません")));
}

TEST_F(IntakeTest, Utf8ExportOfASpreadsheetImportsLikeCodePage932)
{
    // The name mixes 髙, a variant character, with half-width kana and a separate voicing mark. All
    // of them must arrive unchanged by either route, without being turned into their usual forms.
    const QString line = u("04,,2,,寿,,,,髙橋 ｶﾂﾞﾐ,,,,, ");
    // The byte order mark stands directly before the first field and must not become part of it.
    importRecordFile(*window, writeCsv("bom.csv", QByteArray("\xEF\xBB\xBF") + line.toUtf8()));
    const Snapshot utf8 = snapshot();
    importRecordFile(*window, writeCsv("sjis.csv", encodeCp932(line)));
    const Snapshot sjis = snapshot();
    EXPECT_EQ(utf8.texts, sjis.texts);
    EXPECT_EQ(utf8.texts[5], u("髙橋 ｶﾂﾞﾐ"));
    EXPECT_EQ(model.sheet.paperIndex, 3);
}

TEST_F(IntakeTest, HandOffFileOfMeiboIsRemovedOnceRead)
{
    const QString handOff = window->paths().settingsFolder + "/TOOZN.csv";
    ASSERT_TRUE(writeTextLines(handOff, {u("03,,1,,御祝,,,,山田,,,,, ")}).written);
    const QString other = writeCsv("TOOZN.csv", encodeCp932(u("03,,1,,御祝,,,,鈴木,,,,, ")));
    // Removal depends on the full path in the settings folder and not on the file name alone,
    // which is why the file of the same name in another folder survives.
    EXPECT_TRUE(importRecordFile(*window, handOff).imported);
    EXPECT_FALSE(QFileInfo::exists(handOff));
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, u("山田"));
    // A file of that name elsewhere is the user's own and stays.
    EXPECT_TRUE(importRecordFile(*window, other).imported);
    EXPECT_TRUE(QFileInfo::exists(other));
}

} // namespace

namespace {

// Start-up with the intake wired as the program wires it.
class StartupIntakeTest : public IntakeTest {
protected:
    StartupResult start(const QStringList &arguments)
    {
        StartupInputs in;
        in.programFolder = home.path() + "/prog";
        QDir().mkpath(in.programFolder);
        in.driveRoot = home.path();
        in.appDataFolder = home.configHome();
        in.desktopFolder = home.desktop();
        in.arguments = arguments;
        in.view = window.get();
        in.hooks.importCsv = [this](const QString &p) { importRecordFile(*window, p); };
        // runStartup returns only its own result, so the batch report is kept in the member, where
        // the test can read it afterwards.
        in.hooks.runBatchHandOff = [this](const QString &c) { batch = runBatchHandOff(*window, c, options); };
        return runStartup(model, in);
    }
    BatchReport batch;
};

TEST_F(StartupIntakeTest, CsvCommandLineIsImportedAndMeiboCommandLinePrints)
{
    // The space in the file name is where the path is broken into two arguments below; start-up
    // has to join them with a space again and take off the quotes.
    const QString path = writeCsv(u("名簿 一月.csv"), encodeCp932(u("04,,2,,寿,,,,起動時の人,,,,, ")));
    // Spaces split the path into several arguments; double quotes around it are removed.
    StartupResult r = start(QStringList{"\"" + path.section(' ', 0, 0), path.section(' ', 1) + "\""});
    // After an import the program carries on with the record on the sheet, whereas a batch command
    // line ends it once the batch is done.
    EXPECT_FALSE(r.endProgram);
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, u("起動時の人"));
    EXPECT_EQ(model.sheet.paperIndex, 3);
    EXPECT_EQ(model.print.copies, "2");

    // Upper case ".CSV" is no list to import.
    const QString upper = writeCsv("UPPER.CSV", encodeCp932(u("05,,1,,寿,,,,大文字,,,,, ")));
    start({upper});
    EXPECT_NE(model.sheet.frame(FrameSlot::Name).text, u("大文字"));

    writeBatch({u("03,,1,,御祝,,,,一括の人,,,,, ")});
    r = start({"MEIBO,3,0,1"});
    EXPECT_TRUE(r.endProgram);
    EXPECT_EQ(batch.count(RecordOutcome::Printed), 1);
    EXPECT_GT(QFileInfo(pdfPath(0)).size(), 1000);
}

} // namespace

// A UTF-8 file with a stray byte stays UTF-8: the one garbled line is named before anything
// prints or enters the sheet, and only it is left out.
TEST_F(IntakeTest, LinesWithUndecodableCharactersAreNamedBeforeAnythingPrints)
{
    // The bytes FF and FE never occur in valid UTF-8, so exactly one line is damaged while the
    // other two still decode.
    const QByteArray garbled = u("03,,1,,御祝,,,,一郎").toUtf8() + "\xFF\xFE" + ",,,,, \r\n" +
                               u("03,,1,,御祝,,,,二郎,,,,, \r\n03,,1,,御祝,,,,三郎,,,,, \r\n").toUtf8();
    const QString dir = window->paths().dataFolder + "/MEIBO";
    QDir().mkpath(dir);
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        prompts.clear();
        snaps.clear();
        QFile f(dir + "/meibo.csv");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(garbled);
        // Closed by hand because the batch reads the file while f is still in scope, and buffered
        // data might not be on disk yet.
        f.close();
        prompts.answer(goOn);
        const BatchReport r = run("MEIBO,3,0,1");
        ASSERT_GE(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Question);
        EXPECT_TRUE(prompts.shown()[0].text.contains(u("1行目: 03,,1,,御祝,,,,一郎"))) << prompts.shown()[0].text.toStdString();
        EXPECT_FALSE(prompts.shown()[0].text.contains(u("2行目")));
        // The report lists all three records even when the user says no, so that the unprinted
        // ones can be accounted for.
        ASSERT_EQ(r.records.size(), 3);
        if (!goOn) {
            EXPECT_TRUE(snaps.isEmpty());
            for (const BatchRecordReport &rec : r.records) EXPECT_EQ(rec.outcome, RecordOutcome::NotReached);
            EXPECT_EQ(r.exitStatus(), 1);
            continue;
        }
        // Saying yes does not print the damaged line; it only lets the others go ahead. Snapshot 0
        // therefore belongs to a skipped record, and the name checked below is in snapshot 1.
        EXPECT_EQ(r.records[0].outcome, RecordOutcome::Skipped);
        EXPECT_EQ(r.records[1].outcome, RecordOutcome::Printed);
        EXPECT_EQ(r.records[2].outcome, RecordOutcome::Printed);
        ASSERT_EQ(snaps.size(), 3);
        EXPECT_EQ(snaps[1].texts[5], u("二郎")); // decoded as UTF-8, not as code page 932
        EXPECT_TRUE(prompts.shown().last().text.contains(u("1行目"))); // and reported at the end
    }
}

TEST_F(IntakeTest, ImportOfAGarbledRecordAsksFirst)
{
    const QString path = writeCsv("garbled.csv", u("04,,2,,寿,,,,田中").toUtf8() + "\xFF\xFE" + u("美咲,,,,, ").toUtf8());
    const Snapshot before = snapshot();
    prompts.answer(false);
    EXPECT_FALSE(importRecordFile(*window, path).imported);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u("1行目: 04,,2,,寿,,,,田中"))) << prompts.shown()[0].text.toStdString();
    // Answering no leaves the sheet as it was.
    EXPECT_EQ(snapshot().texts, before.texts);
    prompts.clear();
    prompts.answer(true);
    EXPECT_TRUE(importRecordFile(*window, path).imported);
    // Unlike a batch, an import takes the damaged record once the user agrees. Each of the two bad
    // bytes becomes one replacement character, which the user can correct on the sheet.
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, u("田中") + QString(2, QChar::ReplacementCharacter) + u("美咲"));
}

// A record whose characters would print under 3 mm is named by its line once, before any
// sheet prints; "No" stops the batch, "Yes" prints every record.
TEST_F(IntakeTest, RecordsWithTinyCharactersAreNamedByLineBeforePrinting)
{
    // Ten times four characters make a name of 40, long enough for its characters to shrink below
    // the limit.
    QString longName;
    for (int i = 0; i < 10; ++i) longName += u("寿限無寿");
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        prompts.clear();
        snaps.clear();
        writeBatch({u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,") + longName + u(",,,,, "),
                    u("03,,1,,御祝,,,,三郎,,,,, ")});
        prompts.answer(goOn);
        const BatchReport r = run("MEIBO,3,0,1");
        ASSERT_GE(prompts.shown().size(), 1);
        const QString text = prompts.shown()[0].text;
        EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Question);
        // The record is named by its line and the start of its name; the size that follows is
        // given as approximate.
        EXPECT_TRUE(text.contains(u("2行目 ") + longName.left(4))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("お名前 約")));
        EXPECT_FALSE(text.contains(u("1行目")));
        EXPECT_FALSE(text.contains(u("3行目")));
        ASSERT_EQ(r.records.size(), 3);
        for (const BatchRecordReport &rec : r.records)
            EXPECT_EQ(rec.outcome, goOn ? RecordOutcome::Printed : RecordOutcome::NotReached);
        // After a yes, the record with the tiny characters prints like the others. After a no,
        // nothing has been put on the sheet, so there are no snapshots.
        EXPECT_EQ(snaps.size(), goOn ? 3 : 0);
        int questions = 0;
        for (const auto &shown : prompts.shown()) questions += shown.kind == PromptKind::Question;
        EXPECT_EQ(questions, 1); // asked once
        // Stopped: nothing is lost, every record goes back to MEIBO's list, and the user is told.
        EXPECT_EQ(prompts.shown().size(), goOn ? 1 : 2);
        if (!goOn) EXPECT_TRUE(prompts.shown().last().text.contains(u("3 件のデータは MEIBO の一覧に戻ります")))
            << prompts.shown().last().text.toStdString();
        EXPECT_EQ(r.unprintedLines().size(), goOn ? 0 : 3);
    }
}
