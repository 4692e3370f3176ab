#pragma once
// End-to-end printing on the cups-pdf queues of scripts/start-cups.sh: finding the PDFs a
// queue wrote, turning them into pixels with pdftoppm, and starting the staged programs in
// a temporary home.
#include "support/temp_home.h"

#include <QImage>
#include <QList>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>

namespace ozn::test {

QString envOr(const char *name, const char *fallback);
inline const QString kSheetQueue = envOr("OZN_E2E_QUEUE", "ozn-e2e-pdf");
inline const QString kLogQueue = envOr("OZN_E2E_LOG_QUEUE", "ozn-e2e-log");

// Success when the print scheduler runs and has every queue; else a failure that says what
// is missing. The scheduler and the shared queues are scripts/test.sh's job (it runs
// scripts/start-cups.sh before ctest): a test never starts them itself.
::testing::AssertionResult schedulerHasQueues(const QStringList &queues);
// A queue's own output folder, as its cups-pdf configuration names it.
QString queueOutFolder(const QString &queue);

// The queue is shared with every other test that prints (ctest -j, and other checkouts on
// the same scheduler): each test finds its own jobs by title or id and waits for those
// alone, never for the queue to fall idle or for "the newest" file.

// The PDF of a job with this title (cups-pdf names the file after it), once the job has
// finished and the file's size holds still; empty after timeoutMs.
QString waitForPdf(const QString &queue, const QString &title, int timeoutMs = 90000);
// The ids of the queue's jobs, finished or not, whose title `matches` accepts.
QList<int> jobsTitled(const QString &queue, const std::function<bool(const QString &)> &matches);
// The PDF of the job with this id (cups-pdf ends the file name with "-job_<id>").
QString waitForJobPdf(const QString &queue, int jobId, int timeoutMs = 90000);
// The paths of the PDFs whose names contain `token`, in name order, once no job whose title
// holds the token is waiting or printing and complete(paths) holds (whatever there is after
// timeoutMs).
QStringList waitForPdfs(const QString &queue, const QString &token,
                        const std::function<bool(const QStringList &)> &complete, int timeoutMs);
// The same once there are at least `count` of them.
QStringList waitForPdfs(const QString &queue, const QString &token, int count, int timeoutMs);

// Every page of a PDF as pixels, written as prefix-N.png on the way.
QList<QImage> pdfPages(const QString &pdf, int dpi, const QString &prefix);
// The first page only, written as prefix.png on the way; null when pdftoppm failed.
QImage pdfFirstPage(const QString &pdf, int dpi, const QString &prefix);

// The staged program folder, and a program in it.
QString stageFolder();
QString stagedProgram(const QString &name);
// The environment of a staged program run in the home, without a screen.
QProcessEnvironment stagedEnvironment(const TempHome &home);

// A test on the sheet queue: fails without it, and removes the PDFs listed in `made`
// afterwards.
class PdfQueueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString out;
    QStringList made;
};

} // namespace ozn::test
