// Jobs handed to the real print service: what it answers for a queue that refuses them,
// holds them or is gone, what it answers when it cannot be reached, and the options a job
// carries as the service holds them. Every fault is made on a queue of the test's own.
#include "platform/print_jobs.h"
#include "support/end_to_end.h"
#include "support/fault_queue.h"
#include "support/scoped_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <functional>
#include <gtest/gtest.h>

#include <cups/cups.h>

using namespace ozn;
using namespace ozn::test;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// One page drawn through a printer of the queue and handed over; fault runs after the
// printer was chosen, as a user's fault comes after the program chose its printer.
JobTicket printOnePage(const QString &queue, const std::function<void(QPrinter &)> &setUp,
                       const std::function<void()> &fault = {})
{
    QPrinter printer(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
    if (setUp) setUp(printer);
    SpooledJob spool(printer, queue);
    {
        QPainter p;
        if (p.begin(&printer)) {
            p.drawRect(200, 200, 800, 800);
            p.end();
        }
    }
    if (fault) fault();
    JobTicket t = spool.submit(QStringLiteral("oznFaultTest"));
    lookAgain({&t}, kJobLookMs);
    return t;
}

class PrintJobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(schedulerHasQueues({kSheetQueue}));
    }
};

} // namespace

TEST_F(PrintJobsTest, FaultsOfTheQueueAreToldInWordsAndNeverAsPrinted)
{
    const struct {
        const char *fault;
        JobFate fate;
        const char *words;
    } cases[] = {
        {"reject", JobFate::Failed, " は現在ジョブを受け付けていません"},
        {"disable", JobFate::Waiting, " が停止しているため、印刷を待っています"},
        {"remove", JobFate::Failed, " が見つかりません（削除されたか、名前が変わりました）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        FaultQueue q;
        ASSERT_TRUE(q.ok()) << "lpadmin could not add " << q.name().toStdString();
        const std::string fault = c.fault;
        const JobTicket t = printOnePage(q.name(), {}, [&] {
            if (fault == "reject") ASSERT_TRUE(q.reject());
            if (fault == "disable") ASSERT_TRUE(q.disable());
            if (fault == "remove") ASSERT_TRUE(q.remove());
        });
        EXPECT_EQ(t.fate, c.fate) << t.reason.toStdString();
        EXPECT_TRUE(t.reason.contains(u("プリンタ ") + q.name() + u(c.words))) << t.reason.toStdString();
        EXPECT_EQ(t.id > 0, c.fate == JobFate::Waiting) << "a refused job has no id";
        if (c.fate == JobFate::Waiting) EXPECT_EQ(q.openJobs(), QList<int>{t.id}) << "the job waits on the queue";
    }
}

TEST_F(PrintJobsTest, AJobCarriesThePaperCopiesColourAndFeed)
{
    const struct {
        const char *what;
        std::function<void(QPrinter &)> setUp;
        QMap<QString, QString> want; // attribute -> value it holds
    } cases[] = {
        {"A5 landscape, three copies, monochrome, manual feed",
         [](QPrinter &p) {
             p.setPageSize(QPageSize(QPageSize::A5));
             p.setPageOrientation(QPageLayout::Landscape);
             p.setCopyCount(3);
             p.setColorMode(QPrinter::GrayScale);
             p.setPaperSource(QPrinter::Manual);
         },
         {{"media", "A5"}, {"copies", "3"}, {"print-color-mode", "monochrome"},
          {"media-source", "manual"}}},
        {"a user-defined strip page, one copy, colour",
         [](QPrinter &p) {
             p.setPageSize(QPageSize(QSizeF(210, 285), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
             p.setColorMode(QPrinter::Color);
         },
         {{"media", "Custom.210x285mm"}, {"print-color-mode", "color"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FaultQueue q;
        ASSERT_TRUE(q.ok());
        // A stopped queue keeps the job, so the service can be asked what it holds.
        ASSERT_TRUE(q.disable());
        const JobTicket t = printOnePage(q.name(), c.setUp);
        ASSERT_GT(t.id, 0) << t.reason.toStdString();
        EXPECT_EQ(t.fate, JobFate::Waiting);
        const QMap<QString, QString> held = jobAttributes(t.id);
        for (auto it = c.want.cbegin(); it != c.want.cend(); ++it)
            EXPECT_EQ(held.value(it.key()), it.value()) << it.key().toStdString() << " is "
                                                         << held.value(it.key()).toStdString();
        if (!c.want.contains(QStringLiteral("copies"))) EXPECT_FALSE(held.contains(QStringLiteral("copies")) && held.value("copies") != "1");
        // The orientation is carried by the page itself, never asked of the service again.
        EXPECT_FALSE(held.contains(QStringLiteral("landscape")));
        EXPECT_FALSE(held.contains(QStringLiteral("orientation-requested")));
        if (!c.want.contains(QStringLiteral("media-source"))) EXPECT_FALSE(held.contains(QStringLiteral("media-source")));
    }
}

TEST_F(PrintJobsTest, AnUnreachableServiceIsToldAtOnce)
{
    // The service's socket is somewhere nothing listens.
    JobTicket t;
    {
        const ScopedEnv server("CUPS_SERVER", "/nonexistent/ozn-test-cups.sock");
        cupsSetServer(nullptr);
        t = printOnePage(kSheetQueue, {});
    }
    cupsSetServer(nullptr);
    EXPECT_EQ(t.fate, JobFate::Failed);
    EXPECT_EQ(t.id, 0);
    EXPECT_EQ(t.reason, u("印刷サービス（CUPS）に接続できません")) << t.reason.toStdString();
}

TEST(PrintJobs, RefusalsAreToldByTheirStatus)
{
    const struct {
        ipp_status_t status;
        const char *words;
    } cases[] = {
        {IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, "プリンタ P は現在ジョブを受け付けていません"},
        {IPP_STATUS_ERROR_NOT_FOUND, "プリンタ P が見つかりません（削除されたか、名前が変わりました）"},
        {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, "印刷サービス（CUPS）に接続できません"},
        {IPP_STATUS_ERROR_FORBIDDEN, "プリンタ P に印刷する権限がありません"},
        {IPP_STATUS_ERROR_NOT_AUTHORIZED, "プリンタ P に印刷する権限がありません"},
        {IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, "プリンタ P はこの印刷データを受け付けません"},
        {IPP_STATUS_ERROR_INTERNAL, "プリンタ P が印刷を受け付けませんでした（Internal error）"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusalReason(QStringLiteral("P"), c.status, QStringLiteral("Internal error")), u(c.words));
}

TEST(PrintJobs, AJobWrittenToAFileOfItsOwnIsLeftAlone)
{
    // A printer told to write a PDF file (the benchmarks, the tests) is no queue's job.
    const QString path = QDir::temp().filePath(QStringLiteral("ozn-print-jobs-test-%1.pdf").arg(QCoreApplication::applicationPid()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    SpooledJob spool(printer, QStringLiteral("anything"));
    {
        QPainter p(&printer);
        p.drawRect(10, 10, 100, 100);
    }
    const JobTicket t = spool.submit(QStringLiteral("file"));
    EXPECT_TRUE(t.toFile);
    EXPECT_EQ(t.fate, JobFate::Printed);
    EXPECT_EQ(printer.outputFileName(), path);
    EXPECT_GT(QFileInfo(path).size(), 0);
    QFile::remove(path);
}
