// End to end: the staged ozn's automatic batch on a printer that does not print. A refused
// job fails every record in it, the end line counts them as failed, the exit status says
// so and the records are handed back beside the batch file; a printer that holds the jobs
// counts them as waiting, never as printed; without a print service the batch ends at
// once with the reason. Running the handed-back records again prints exactly those.
// Each fault is made on a queue of the test's own.
#include "batch/batch_record.h"
#include "common/textfile.h"
#include "support/end_to_end.h"
#include "support/fault_queue.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace ozn;
using namespace ozn::test;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

struct BatchRun {
    int exitCode = -1;
    bool ended = false;
    QString log;
};

class BatchFaultTest : public PdfQueueTest {
protected:
    void SetUp() override
    {
        PdfQueueTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        work = home.path() + u("/熨斗紙_Data/MEIBO");
        ASSERT_TRUE(QDir().mkpath(work));
        token = QStringLiteral("flt%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        records = {u("03,,1,,御祝,,,,山田") + token + "A,,,,, ", u("03,,1,,寿,,,,鈴木") + token + "B,,,,, "};
    }

    BatchRun run(const QString &printer, const QStringList &lines, const QString &cupsServer = {})
    {
        EXPECT_TRUE(writeTextLines(work + "/meibo.csv", lines).written);
        QProcess ozn;
        QProcessEnvironment env = stagedEnvironment(home);
        env.insert("PRINTER", printer);
        if (!cupsServer.isEmpty()) env.insert("CUPS_SERVER", cupsServer);
        ozn.setProcessEnvironment(env);
        ozn.start(stagedProgram("ozn"), {"MEIBO,3,0,1"});
        BatchRun r;
        if (!ozn.waitForStarted(10000)) return r;
        r.ended = ozn.waitForFinished(120000);
        if (!r.ended) ozn.kill();
        r.exitCode = ozn.exitStatus() == QProcess::NormalExit ? ozn.exitCode() : -1;
        r.log = QString::fromUtf8(ozn.readAllStandardError());
        return r;
    }

    QStringList handedBack() const { return readTextLines(work + "/" + kUnprintedFileName).lines.filter(token); }

    TempHome home;
    QString work, token;
    QStringList records;
};

} // namespace

TEST_F(BatchFaultTest, ARefusingPrinterFailsEveryRecordAndHandsThemBackForARerun)
{
    {
        FaultQueue q;
        ASSERT_TRUE(q.ok());
        ASSERT_TRUE(q.reject());
        const BatchRun r = run(q.name(), records);
        ASSERT_TRUE(r.ended) << "ozn did not end by itself";
        EXPECT_NE(r.exitCode, 0) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains(u("印刷 0 件、プリンタ待ち 0 件、飛ばした 0 件、失敗 2 件"))) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains(u("プリンタ ") + q.name() + u(" は現在ジョブを受け付けていません"))) << r.log.toStdString();
        EXPECT_FALSE(r.log.contains(u("印刷しました"))) << r.log.toStdString();
        EXPECT_EQ(handedBack(), records);
        EXPECT_TRUE(q.openJobs().isEmpty());
    }
    // Printed again as MEIBO would hand them over, on a printer that takes them: exactly
    // the two records come out.
    const QStringList again = handedBack();
    ASSERT_TRUE(QFile::remove(work + "/" + kUnprintedFileName));
    const BatchRun r = run(kSheetQueue, again);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains(u("失敗 0 件"))) << r.log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work + "/" + kUnprintedFileName));
    const QStringList pdfs = waitForPdfs(kSheetQueue, token, 1, 120000);
    made << pdfs;
    EXPECT_EQ(pdfs.size(), 1) << "one job of both sheets";
}

TEST_F(BatchFaultTest, AStoppedPrinterHoldsTheJobsAndTheyAreCountedAsWaiting)
{
    FaultQueue q;
    ASSERT_TRUE(q.ok());
    ASSERT_TRUE(q.disable());
    const BatchRun r = run(q.name(), records);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains(u("印刷 0 件、プリンタ待ち 2 件、飛ばした 0 件、失敗 0 件"))) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains(u("送信しました（プリンタ待ち）"))) << r.log.toStdString();
    EXPECT_FALSE(r.log.contains(u("印刷しました"))) << r.log.toStdString();
    EXPECT_TRUE(handedBack().isEmpty()) << "the service holds them: they will print";
    EXPECT_EQ(q.openJobs().size(), 1);
}

TEST_F(BatchFaultTest, WithoutAPrintServiceTheBatchEndsAtOnceWithTheReason)
{
    const BatchRun r = run(kSheetQueue, records, QStringLiteral("/nonexistent/ozn-test-cups.sock"));
    ASSERT_TRUE(r.ended) << "ozn waited on something nobody can answer";
    EXPECT_NE(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains(u("プリンタが接続されていないか、プリンタドライバがインストールされていません"))) << r.log.toStdString();
    EXPECT_EQ(handedBack(), records);
}
