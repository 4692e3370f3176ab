// "印刷開始" on a printer that does not print: the clerk is told which printer and why, the
// dialog stays with everything as it was, and no print log is taken for a print that did
// not happen. A printer that holds the job says it was sent, never that it printed. Each
// fault is made on a queue of the test's own on the real scheduler.
#include "print_fixture.h"

#include "printing/print_command.h"
#include "support/fault_queue.h"

#include <QLineEdit>
#include <QPushButton>

using namespace ozn;
using namespace ozn::test;

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST_F(PrintDialogTest, APrinterThatDoesNotTakeTheSheetIsToldAndTheDialogStays)
{
    const struct {
        const char *fault;
        const char *words;
    } cases[] = {
        {"reject", " は現在ジョブを受け付けていません"},
        {"remove", " が見つかりません（削除されたか、名前が変わりました）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        FaultQueue q;
        ASSERT_TRUE(q.ok());
        setProgramPrinter(q.name());
        m.print.resetCopiesAfterPrint = true;
        makeDialog();
        ASSERT_EQ(printerService().installedPrinters().contains(q.name()), true);
        int logs = 0;
        dialog->takePrintLog = [&logs](PrintDialog &) { ++logs; };
        // The printer fails after the program chose it.
        if (std::string(c.fault) == "reject") ASSERT_TRUE(q.reject());
        else ASSERT_TRUE(q.remove());

        bool stayed = false;
        int logsAfterRefusal = -1;
        QString copiesAfterRefusal;
        whenShown([&](PrintDialog &) {
            child<QLineEdit>("TextPrt")->setText("3");
            child<QPushButton>("CommandPrint")->click();
            stayed = dialog->isVisible();
            logsAfterRefusal = logs;
            copiesAfterRefusal = child<QLineEdit>("TextPrt")->text();
            child<QPushButton>("CommandCancel")->click();
        });
        const PrintCommandReport r = runPrintCommand(*dialog, {});
        EXPECT_TRUE(stayed) << "the dialog closed on a print that did not happen";
        EXPECT_EQ(logsAfterRefusal, 0) << "a print log for a print that did not happen";
        EXPECT_EQ(copiesAfterRefusal, "3");
        EXPECT_EQ(r.outcome, PrintOutcome::Cancel);
        EXPECT_EQ(r.refusals, 1);
        EXPECT_EQ(r.job.fate, JobFate::Failed);
        EXPECT_EQ(m.print.copies, "3") << "the copies are not reset by a print that did not happen";
        ASSERT_EQ(prompts.shown().size(), 1);
        const PromptRecord &shown = prompts.shown()[0];
        EXPECT_EQ(shown.caption, u("印刷"));
        EXPECT_EQ(shown.icon, PromptIcon::Error);
        EXPECT_TRUE(shown.text.startsWith(u("プリンタ ") + q.name() + u(c.words))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(u("熨斗紙は印刷されていません"))) << shown.text.toStdString();
        EXPECT_FALSE(shown.text.contains(u("印刷しました")));
        prompts.clear();
        TearDown();
    }
}

TEST_F(PrintDialogTest, APrinterThatHoldsTheSheetIsToldAsSentNotPrinted)
{
    FaultQueue q;
    ASSERT_TRUE(q.ok());
    setProgramPrinter(q.name());
    m.print.resetCopiesAfterPrint = true;
    makeDialog();
    int logs = 0;
    dialog->takePrintLog = [&logs](PrintDialog &) { ++logs; };
    ASSERT_TRUE(q.disable());
    whenShown([&](PrintDialog &) {
        child<QLineEdit>("TextPrt")->setText("2");
        child<QPushButton>("CommandPrint")->click();
    });
    const PrintCommandReport r = runPrintCommand(*dialog, {});
    EXPECT_EQ(r.outcome, PrintOutcome::Print);
    EXPECT_EQ(r.job.fate, JobFate::Waiting);
    EXPECT_GT(r.job.id, 0);
    EXPECT_EQ(q.openJobs(), QList<int>{r.job.id});
    EXPECT_EQ(logs, 1) << "the sheet went out: the log is taken";
    EXPECT_EQ(m.print.copies, "1") << "sent: the copies go back to one as after a print";
    ASSERT_EQ(prompts.shown().size(), 1);
    const PromptRecord &shown = prompts.shown()[0];
    EXPECT_EQ(shown.icon, PromptIcon::Information);
    EXPECT_TRUE(shown.text.startsWith(u("プリンタ ") + q.name() + u(" に送信しました（プリンタ待ち）")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(u("停止"))) << shown.text.toStdString();
    // The job carries the copies the printer makes.
    EXPECT_EQ(jobAttributes(r.job.id).value("copies"), "2");
}
