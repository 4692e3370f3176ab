// MEIBO's batch written as one PDF file: every record and copy a page of its own, in list
// order, on the batch's paper, the texts kept as text.
#include "intake/intake_pdf.h"
#include "intake/intake_progress.h"
#include "common/textfile.h"
#include "editor/editor_fixture.h"
#include "support/home_paths.h"
#include "support/scoped_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ozn;
using namespace ozn::test;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class IntakePdfTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        const AppPaths paths = homePaths(home, QStringLiteral(OZN_STAGE_DIR));
        QDir().mkpath(paths.dataFolder + "/MEIBO");
        window->setPaths(paths);
        options.showProgress = false;
        options.tellUser = false;
        // The program's printer stays untouched: the file is all that is written.
        options.preparePrinter = [](QPrinter &, int) { ADD_FAILURE() << "the batch's printer hook was kept"; };
        // The paper's profile asks for copies by the printer and a position adjustment.
        options.hooks.applyProfile = [this] {
            model.print.copiesByRepeat = false;
            model.print.horizontalMm = "8";
        };
        ASSERT_TRUE(writeTextLines(paths.dataFolder + "/MEIBO/meibo.csv",
                                   {u("03,,1,,御祝,,,,一郎,,,,, "), u("03,,2,,御祝,,,,二郎,,,,, "),
                                    u("03,,1,,御祝,,,,三郎,,,,, ")})
                        .written);
    }
    BatchOptions options;
};

TEST_F(IntakePdfTest, ThreeRecordsAreOnePdfWithAPagePerRecordAndCopyInListOrder)
{
    const QString pdf = home.path() + u("/名簿 2026-12-16.pdf");
    // Without the automatic flag too: a file takes no dialog.
    const BatchPdfResult r = writeBatchPdf(*window, "MEIBO,3,1,0", pdf, options);
    ASSERT_TRUE(r.written) << r.problem.toStdString();
    EXPECT_EQ(r.batch.count(RecordOutcome::Printed), 3);
    EXPECT_EQ(r.batch.exitStatus(), 0);
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+4\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u("Title:\\s+名簿 2026-12-16\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Orizen30\\n")));
    // Every page A4 on its own.
    const QString sizes = run("pdfinfo", {"-f", "1", "-l", "4", pdf});
    EXPECT_EQ(sizes.count(QRegularExpression("Page\\s+\\d+ size:\\s+595\\S* x 84[12]\\S* pts")), 4) << sizes.toStdString();
    // One name a page, the copy of the second twice, in list order.
    QStringList names;
    for (int page = 1; page <= 4; ++page)
        names << run("pdftotext", {"-raw", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
                     .remove(QRegularExpression("\\s"))
                     .remove(u("御祝"));
    EXPECT_EQ(names, QStringList({u("一郎"), u("二郎"), u("二郎"), u("三郎")}));
    for (const QString &line : run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2))
        EXPECT_TRUE(line.contains(QRegularExpression("yes\\s+yes\\s+yes"))) << line.toStdString();
}

// Page sizes in whole millimetres ("148x210"), one a page.
QStringList pageSizes(const QString &pdf, int pages)
{
    QStringList sizes;
    const QString info = run("pdfinfo", {"-f", "1", "-l", QString::number(pages), pdf});
    static const QRegularExpression size("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts");
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch mt = it.next();
        const auto mm = [](const QString &pts) { return QString::number(qRound(pts.toDouble() * 25.4 / 72)); };
        sizes << mm(mt.captured(1)) + "x" + mm(mt.captured(2));
    }
    return sizes;
}

QStringList pageTexts(const QString &pdf, int pages)
{
    QStringList texts;
    for (int page = 1; page <= pages; ++page)
        texts << run("pdftotext", {"-raw", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
                     .remove(QRegularExpression("\\s"))
                     .remove(u("御祝"));
    return texts;
}

// One page of a PDF as a picture at 30 dpi.
QImage pageImage(const QString &pdf, int page, const QString &folder)
{
    const QString stem = folder + QStringLiteral("/page%1").arg(page);
    run("pdftoppm", {"-r", "30", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), pdf, stem});
    return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that differ clearly between two pictures of the same size.
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull()) return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qGray(p) - qGray(q)) > 48) ++differing;
        }
    return double(differing) / (double(a.width()) * a.height());
}

TEST_F(IntakePdfTest, RecordsOnDifferentPapersAreOnePdfEachPageOnItsRecordsPaper)
{
    // A5 upright, B4 turned by its profile, the tanzaku strip on a paper of its own size;
    // the command line's A4 only for the record that names no paper.
    ASSERT_TRUE(writeTextLines(window->paths().dataFolder + "/MEIBO/meibo.csv",
                               {u("02,,1,,御祝,,,,一郎,,,,, "), u("06,,1,,御祝,,,,二郎,,,,, "),
                                u("13,,1,,御祝,,,,三郎,,,,, "), u(",,1,,御祝,,,,四郎,,,,, ")})
                    .written);
    options.hooks.applyProfile = [this] { model.print.orientationChanged = model.sheet.paperIndex == 5; };
    const QString pdf = home.path() + u("/名簿_20261216.pdf");
    const BatchPdfResult r = writeBatchPdf(*window, "MEIBO,3,1", pdf, options);
    ASSERT_TRUE(r.written) << r.problem.toStdString();
    EXPECT_EQ(r.batch.count(RecordOutcome::Printed), 4);
    // Every page looks as the record's sheet alone in a file of its own: a page after one
    // on another paper (turned, or a strip) is drawn neither turned nor shifted.
    const QStringList lines = readTextLines(window->paths().dataFolder + "/MEIBO/meibo.csv").lines;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(writeTextLines(window->paths().dataFolder + "/MEIBO/meibo.csv", {lines[i]}).written);
        const QString alone = home.path() + QStringLiteral("/alone%1.pdf").arg(i);
        ASSERT_TRUE(writeBatchPdf(*window, "MEIBO,3,1", alone, options).written);
        const QImage page = pageImage(pdf, i + 1, home.path());
        EXPECT_LT(differingShare(page, pageImage(alone, 1, home.path())), 0.002) << "page " << i + 1;
    }
    EXPECT_EQ(pageSizes(pdf, 4), QStringList({"148x210", "364x257", "210x55", "210x297"}));
    EXPECT_EQ(pageTexts(pdf, 4), QStringList({u("一郎"), u("二郎"), u("三郎"), u("四郎")}));
    for (const QString &line : run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2))
        EXPECT_TRUE(line.contains(QRegularExpression("yes\\s+yes\\s+yes"))) << line.toStdString();
}

TEST_F(IntakePdfTest, ARecordOnAPaperOutOfRangeOrWithoutGlyphsIsLeftOutAndHandedBack)
{
    // U+10FFFD: a private-use character no face draws.
    const QString noGlyph = QString::fromUcs4(U"\U0010FFFD");
    const QStringList lines = {u("99,,1,,御祝,,,,一郎,,,,, "), u("03,,1,,御祝,,,,二郎,,,,, "),
                               u("03,,1,,御祝,,,,三") + noGlyph + u("郎,,,,, ")};
    ASSERT_TRUE(writeTextLines(window->paths().dataFolder + "/MEIBO/meibo.csv", lines, TextWriting::Cp932OrUtf8).written);
    const QString pdf = home.path() + "/list.pdf";
    const BatchPdfResult r = writeBatchPdf(*window, "MEIBO,3,0", pdf, options);
    ASSERT_TRUE(r.written) << r.problem.toStdString();
    ASSERT_EQ(r.batch.records.size(), 3);
    EXPECT_EQ(r.batch.records[0].outcome, RecordOutcome::Skipped);
    EXPECT_TRUE(r.batch.records[0].reason.contains(u("用紙番号"))) << r.batch.records[0].reason.toStdString();
    EXPECT_EQ(r.batch.records[1].outcome, RecordOutcome::Printed);
    EXPECT_EQ(r.batch.records[2].outcome, RecordOutcome::Skipped);
    EXPECT_TRUE(r.batch.records[2].reason.contains(noGlyph)) << r.batch.records[2].reason.toStdString();
    EXPECT_EQ(pageTexts(pdf, 1), QStringList({u("二郎")}));
    EXPECT_EQ(readTextLines(window->paths().dataFolder + "/MEIBO/" + kUnprintedFileName, TextDecoding::Utf8OrCp932).lines,
              QStringList({lines[0], lines[2]}));
}

TEST_F(IntakePdfTest, TheEndMessageSaysWhereTheFileIsAndWhatStayedOut)
{
    ASSERT_TRUE(writeTextLines(window->paths().dataFolder + "/MEIBO/meibo.csv",
                               {u("03,,1,,御祝,,,,一郎,,,,, "), u("99,,1,,御祝,,,,二郎,,,,, ")})
                    .written);
    options.tellUser = true;
    const QString pdf = home.path() + u("/名簿_20261216.pdf");
    const BatchPdfResult r = writeBatchPdf(*window, "MEIBO,3,0", pdf, options);
    ASSERT_TRUE(r.written) << r.problem.toStdString();
    ASSERT_EQ(prompts.shown().size(), 1);
    const QString text = prompts.shown()[0].text;
    EXPECT_TRUE(text.startsWith(u("1 件をPDFファイルに書き出しました\r\n\r\n") + pdf)) << text.toStdString();
    EXPECT_TRUE(text.contains(u("次のデータはPDFファイルに書き出せませんでした\r\n\r\n2行目 二郎: 用紙番号「99」")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u("PDFファイルに書き出せなかった 1 件は MEIBO の一覧に戻ります。"))) << text.toStdString();
    // Nothing was printed: the batch file's line is all that speaks of printing.
    EXPECT_EQ(text.count(u("印刷")), 1) << text.toStdString();
}

TEST(BatchProgressForAFile, SaysWritingInsteadOfPrinting)
{
    BatchProgressWindow progress(3);
    progress.setWritingFile();
    const auto label = [&progress](const char *name) { return progress.findChild<QLabel *>(name)->text(); };
    EXPECT_TRUE(progress.windowTitle().endsWith(u(" - PDFファイル"))) << progress.windowTitle().toStdString();
    EXPECT_EQ(label("LabelCount"), u("3 件をPDFファイルに書き出します"));
    progress.showRecord(0, u("山田"));
    EXPECT_EQ(label("LabelCount"), u("1 / 3 件目を書き出しています"));
    progress.showFailed(1);
    EXPECT_EQ(label("LabelFailed"), u("書き出せなかったもの 1 件"));
    progress.finish(2, 0, 1);
    EXPECT_EQ(label("LabelName"), u("書き出し 2 件"));
}

TEST_F(IntakePdfTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    ScopedTmpfs full(home.path() + "/full", "size=4k");
    if (!full.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const BatchPdfResult r = writeBatchPdf(*window, "MEIBO,3,1,1", home.path() + "/full/list.pdf", options);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.problem.contains(u("PDFファイルを作成できませんでした"))) << r.problem.toStdString();
    EXPECT_TRUE(QDir(home.path() + "/full").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Every record drawn fails with the file and goes back to MEIBO's list.
    EXPECT_EQ(r.batch.count(RecordOutcome::Failed), 3);
    EXPECT_EQ(r.batch.exitStatus(), 1);
    EXPECT_EQ(readTextLines(window->paths().dataFolder + "/MEIBO/" + kUnprintedFileName, TextDecoding::Utf8OrCp932).lines.size(), 3);
}

TEST_F(IntakePdfTest, ABatchProblemWritesNoFile)
{
    const QString pdf = home.path() + "/list.pdf";
    const BatchPdfResult r = writeBatchPdf(*window, "MEIBO,99,1,1", pdf, options);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.problem.contains(u("用紙番号"))) << r.problem.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
