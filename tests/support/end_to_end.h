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

bool queueReady(const QString &queue);
// Runs scripts/start-cups.sh when a queue is missing; true when all of them are there.
bool ensureQueues(const QStringList &queues);
// A queue's own output folder, as its cups-pdf configuration names it.
QString queueOutFolder(const QString &queue);
// No job of the queue is waiting or printing.
bool queueIdle(const QString &queue);
// Every job the queue has ever had, finished or not, as lpstat lists them.
QByteArray allJobs(const QString &queue);

// The PDF that find() names, once its size holds still and the queue is idle; empty after
// timeoutMs.
QString waitForCompletePdf(const QString &queue, const std::function<QString()> &find, int timeoutMs = 90000);
// The PDF of a job with this title (cups-pdf names the file after it).
QString waitForPdf(const QString &queue, const QString &title, int timeoutMs = 90000);
// The names of the PDFs on the queue's output folder.
QSet<QString> pdfsOn(const QString &queue);
// A PDF that was not among `before`.
QString waitForNewPdf(const QString &queue, const QSet<QString> &before, int timeoutMs = 90000);
// The paths of the PDFs whose names contain `token`, in name order, once the queue is idle
// and complete(paths) holds (whatever there is after timeoutMs).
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

// A test on the sheet queue: adds the queue when missing, fails without it (or skips when
// OZN_E2E_ALLOW_SKIP is set), and removes the PDFs listed in `made` afterwards.
class PdfQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    QString out;
    QStringList made;
};

} // namespace ozn::test
