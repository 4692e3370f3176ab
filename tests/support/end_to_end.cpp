/*
 * Polls CUPS and a queue's output folder until a test's own PDFs are complete, and turns PDFs into
 * images with pdftoppm. A wait looks up the folder in the queue's configuration, searches it by
 * file name, and asks the scheduler whether a matching job is still open. Jobs are picked by a
 * predicate over id and title, which lets tests share a queue. A wait that runs out of time
 * reports it through its return value, so callers have to check what they get.
 */
#include "support/end_to_end.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

namespace ozn::test {

QString envOr(const char *name, const char *fallback)
{
    // A variable that is set but empty still wins over the fallback, because the test is for being
    // set.
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString::fromUtf8(fallback);
}

::testing::AssertionResult schedulerHasQueues(const QStringList &queues)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    if (!http)
        return ::testing::AssertionFailure() << "the print scheduler at " << cupsServer()
                                             << " is not running (scripts/test.sh starts it with scripts/start-cups.sh)";
    // Missing queues are gathered first, so that one failure names them all.
    QStringList missing;
    for (const QString &queue : queues) {
        cups_dest_t *dest = cupsGetNamedDest(http, queue.toUtf8().constData(), nullptr);
        if (!dest) missing << queue;
        cupsFreeDests(1, dest);
    }
    httpClose(http);
    if (!missing.isEmpty())
        return ::testing::AssertionFailure() << "the print scheduler has no queue " << missing.join(", ").toStdString()
                                             << " (scripts/test.sh adds it with scripts/start-cups.sh)";
    return ::testing::AssertionSuccess();
}

QString queueOutFolder(const QString &queue)
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue));
    if (!conf.open(QIODevice::ReadOnly)) return {};
    // The first line starting with "Out " wins, and mid(4) drops those four characters: "Out
    // /srv/pdf" gives "/srv/pdf". A commented-out "#Out" line does not match.
    for (const QByteArray &line : conf.readAll().split('\n'))
        if (line.startsWith("Out ")) return QString::fromUtf8(line.mid(4).trimmed());
    return {};
}

using JobMatch = std::function<bool(int id, const QString &title)>;

// The ids of the queue's jobs (all of them, or only those waiting or printing) that match.
static QList<int> jobIds(const QString &queue, int which, const JobMatch &matches)
{
    QList<int> ids;
    cups_job_t *jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the caller's. On an error n is -1, the loop
    // does not run and the list is empty.
    const int n = cupsGetJobs(&jobs, queue.toUtf8().constData(), 0, which);
    for (int i = 0; i < n; ++i)
        if (matches(jobs[i].id, QString::fromUtf8(jobs[i].title))) ids << jobs[i].id;
    cupsFreeJobs(n, jobs);
    return ids;
}

// Active covers held jobs as well as pending and printing ones, so a job stuck in the queue keeps
// a wait going until its deadline.
static bool noOpenJob(const QString &queue, const JobMatch &matches)
{
    return jobIds(queue, CUPS_WHICHJOBS_ACTIVE, matches).isEmpty();
}

// The PDF that find() names, once the jobs that make it have finished and its size holds
// still; empty after timeoutMs.
static QString waitForCompletePdf(const QString &queue, const std::function<QString()> &find, const JobMatch &ownJobs,
                                  int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // No file has size -1, so the first sighting never counts as stable. Sizes 0, 4096, 9000, 9000
    // on successive polls return on the fourth, provided the job is closed by then.
    qint64 lastSize = -1;
    while (!deadline.hasExpired()) {
        const QString found = find();
        if (!found.isEmpty()) {
            const qint64 size = QFileInfo(found).size();
            // The scheduler is asked last, so it is queried only once the size has stopped
            // changing.
            if (size > 0 && size == lastSize && noOpenJob(queue, ownJobs)) return found;
            lastSize = size;
        }
        QThread::msleep(300);
    }
    return {};
}

// The title is used as a prefix for both the file and the job, so it must not begin another test's
// title: "page" would also match "page2". Characters such as * or ? in it would act as wildcards
// in the file search.
QString waitForPdf(const QString &queue, const QString &title, int timeoutMs)
{
    const QString out = queueOutFolder(queue);
    return waitForCompletePdf(
        queue,
        [&]() -> QString {
            const QStringList hits = QDir(out).entryList({title + "*.pdf"}, QDir::Files);
            return hits.isEmpty() ? QString() : out + "/" + hits.first();
        },
        [&](int, const QString &jobTitle) { return jobTitle.startsWith(title); }, timeoutMs);
}

QList<int> jobsTitled(const QString &queue, const std::function<bool(const QString &)> &matches)
{
    return jobIds(queue, CUPS_WHICHJOBS_ALL, [&](int, const QString &title) { return matches(title); });
}

QString waitForJobPdf(const QString &queue, int jobId, int timeoutMs)
{
    const QString out = queueOutFolder(queue);
    // The "-job_" before the number keeps ids apart: for job 42 the pattern does not match a file
    // ending in "-job_142.pdf".
    const QString pattern = QStringLiteral("*-job_%1.pdf").arg(jobId);
    return waitForCompletePdf(
        queue,
        [&]() -> QString {
            const QStringList hits = QDir(out).entryList({pattern}, QDir::Files);
            return hits.isEmpty() ? QString() : out + "/" + hits.first();
        },
        [jobId](int id, const QString &) { return id == jobId; }, timeoutMs);
}

// Unlike the single-file waits, this one does not watch file sizes; it relies on the jobs being
// closed. The list is rebuilt on each poll, so after a timeout the caller gets the last listing,
// which may be short or empty.
QStringList waitForPdfs(const QString &queue, const QString &token,
                        const std::function<bool(const QStringList &)> &complete, int timeoutMs)
{
    const QString out = queueOutFolder(queue);
    QStringList paths;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        paths.clear();
        for (const QString &n : QDir(out).entryList({"*" + token + "*.pdf"}, QDir::Files, QDir::Name))
            paths << out + "/" + n;
        if (!paths.isEmpty() && noOpenJob(queue, [&](int, const QString &title) { return title.contains(token); }) &&
            complete(paths))
            break;
        QThread::msleep(300);
    }
    return paths;
}

QStringList waitForPdfs(const QString &queue, const QString &token, int count, int timeoutMs)
{
    // At least one file is needed even for a count of 0, since the wait does not accept an empty
    // list.
    return waitForPdfs(queue, token, [count](const QStringList &paths) { return paths.size() >= count; }, timeoutMs);
}

static bool pdftoppm(const QStringList &args)
{
    QProcess p;
    p.start("pdftoppm", args);
    // False when the program cannot be started or runs for more than two minutes.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
}

QList<QImage> pdfPages(const QString &pdf, int dpi, const QString &prefix)
{
    pdftoppm({"-r", QString::number(dpi), "-png", pdf, prefix});
    QList<QImage> list;
    const QFileInfo pi(prefix);
    // pdftoppm pads page numbers to equal width, so name order is page order. The prefix must be
    // fresh: images left by an earlier run under the same prefix would be listed too.
    const QStringList files = QDir(pi.path()).entryList({pi.fileName() + "-*.png"}, QDir::Files, QDir::Name);
    for (const QString &f : files) list << QImage(pi.path() + "/" + f).convertToFormat(QImage::Format_RGB32);
    return list;
}

QImage pdfFirstPage(const QString &pdf, int dpi, const QString &prefix)
{
    // With -singlefile the output name carries no page number, which is why the image is read from
    // exactly prefix.png.
    if (!pdftoppm({"-r", QString::number(dpi), "-png", "-singlefile", pdf, prefix})) return {};
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// OZN_STAGE_DIR has to be a string literal defined at build time, as QStringLiteral accepts
// nothing else.
QString stageFolder() { return QStringLiteral(OZN_STAGE_DIR); }

QString stagedProgram(const QString &name) { return stageFolder() + "/" + name; }

QProcessEnvironment stagedEnvironment(const TempHome &home)
{
    // Starting from the test's own environment keeps PATH and the rest. The home must outlive the
    // started program, because its folder is deleted with it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.configHome());
    env.insert("XDG_DESKTOP_DIR", home.desktop());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

void PdfQueueTest::SetUp()
{
    // A failed ASSERT leaves SetUp, and GoogleTest then skips the test body but still runs
    // TearDown, with `made` empty.
    ASSERT_TRUE(schedulerHasQueues({kSheetQueue}));
    out = queueOutFolder(kSheetQueue);
    ASSERT_FALSE(out.isEmpty()) << "no Out folder configured for the queue";
}

void PdfQueueTest::TearDown()
{
    // Removing a file that does not exist just returns false, so a test may list a path before it
    // is written.
    for (const QString &f : made) QFile::remove(f);
}

} // namespace ozn::test
