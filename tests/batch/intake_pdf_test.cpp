// MEIBO's batch written as one PDF file: every record and copy a page of its own, in list
// order, on the batch's paper, the texts kept as text.
#include "intake/intake_pdf.h"
#include "common/textfile.h"
#include "editor/editor_fixture.h"
#include "support/scoped_tmpfs.h"

#include <QDir>
#include <QFile>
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
        AppPaths paths;
        paths.programFolder = QStringLiteral(OZN_STAGE_DIR);
        paths.dataFolder = home.path() + u("/熨斗紙_Data");
        paths.settingsFolder = home.configHome() + "/ozn30";
        paths.desktopFolder = home.desktop();
        QDir().mkpath(paths.dataFolder + "/MEIBO");
        QDir().mkpath(paths.settingsFolder);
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

TEST_F(IntakePdfTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    ScopedTmpfs full(home.path() + "/full", "size=4k");
    if (!full.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const BatchPdfResult r = writeBatchPdf(*window, "MEIBO,3,1,1", home.path() + "/full/list.pdf", options);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.problem.contains(u("PDFファイルを作成できませんでした"))) << r.problem.toStdString();
    EXPECT_TRUE(QDir(home.path() + "/full").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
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
