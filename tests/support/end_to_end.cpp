#include "support/end_to_end.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QThread>

namespace ozn::test {

QString envOr(const char *name, const char *fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : QString::fromUtf8(fallback);
}

bool queueReady(const QString &queue) { return !QPrinterInfo::printerInfo(queue).isNull(); }

bool ensureQueues(const QStringList &queues)
{
    const auto allReady = [&] { return std::all_of(queues.begin(), queues.end(), queueReady); };
    if (allReady()) return true;
    QProcess p;
    p.start("bash", {QStringLiteral(OZN_SOURCE_DIR) + "/scripts/start-cups.sh"});
    p.waitForFinished(300000);
    // Qt caches nothing about printers between these calls, so a new queue shows.
    return allReady();
}

QString queueOutFolder(const QString &queue)
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue));
    if (!conf.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : conf.readAll().split('\n'))
        if (line.startsWith("Out ")) return QString::fromUtf8(line.mid(4).trimmed());
    return {};
}

static QByteArray lpstat(const QStringList &args)
{
    QProcess p;
    p.start("lpstat", args);
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

bool queueIdle(const QString &queue) { return lpstat({"-o", queue}).trimmed().isEmpty(); }

QByteArray allJobs(const QString &queue) { return lpstat({"-W", "all", "-o", queue}); }

QString waitForCompletePdf(const QString &queue, const std::function<QString()> &find, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    qint64 lastSize = -1;
    while (!deadline.hasExpired()) {
        const QString found = find();
        if (!found.isEmpty()) {
            const qint64 size = QFileInfo(found).size();
            if (size > 0 && size == lastSize && queueIdle(queue)) return found;
            lastSize = size;
        }
        QThread::msleep(300);
    }
    return {};
}

QString waitForPdf(const QString &queue, const QString &title, int timeoutMs)
{
    const QString out = queueOutFolder(queue);
    return waitForCompletePdf(
        queue,
        [&]() -> QString {
            const QStringList hits = QDir(out).entryList({title + "*.pdf"}, QDir::Files);
            return hits.isEmpty() ? QString() : out + "/" + hits.first();
        },
        timeoutMs);
}

QSet<QString> pdfsOn(const QString &queue)
{
    const QStringList files = QDir(queueOutFolder(queue)).entryList({"*.pdf"}, QDir::Files);
    return QSet<QString>(files.begin(), files.end());
}

QString waitForNewPdf(const QString &queue, const QSet<QString> &before, int timeoutMs)
{
    return waitForCompletePdf(
        queue,
        [&]() -> QString {
            const QSet<QString> now = pdfsOn(queue) - before;
            return now.isEmpty() ? QString() : queueOutFolder(queue) + "/" + *now.begin();
        },
        timeoutMs);
}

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
        if (!paths.isEmpty() && queueIdle(queue) && complete(paths)) break;
        QThread::msleep(300);
    }
    return paths;
}

QStringList waitForPdfs(const QString &queue, const QString &token, int count, int timeoutMs)
{
    return waitForPdfs(queue, token, [count](const QStringList &paths) { return paths.size() >= count; }, timeoutMs);
}

static bool pdftoppm(const QStringList &args)
{
    QProcess p;
    p.start("pdftoppm", args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
}

QList<QImage> pdfPages(const QString &pdf, int dpi, const QString &prefix)
{
    pdftoppm({"-r", QString::number(dpi), "-png", pdf, prefix});
    QList<QImage> list;
    const QFileInfo pi(prefix);
    const QStringList files = QDir(pi.path()).entryList({pi.fileName() + "-*.png"}, QDir::Files, QDir::Name);
    for (const QString &f : files) list << QImage(pi.path() + "/" + f).convertToFormat(QImage::Format_RGB32);
    return list;
}

QImage pdfFirstPage(const QString &pdf, int dpi, const QString &prefix)
{
    if (!pdftoppm({"-r", QString::number(dpi), "-png", "-singlefile", pdf, prefix})) return {};
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

QString stageFolder() { return QStringLiteral(OZN_STAGE_DIR); }

QString stagedProgram(const QString &name) { return stageFolder() + "/" + name; }

QProcessEnvironment stagedEnvironment(const TempHome &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.configHome());
    env.insert("XDG_DESKTOP_DIR", home.desktop());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

void PdfQueueTest::SetUpTestSuite() { ensureQueues({kSheetQueue}); }

void PdfQueueTest::SetUp()
{
    if (!queueReady(kSheetQueue)) {
        if (qEnvironmentVariableIsSet("OZN_E2E_ALLOW_SKIP"))
            GTEST_SKIP() << "no CUPS queue " << kSheetQueue.toStdString() << " (OZN_E2E_ALLOW_SKIP is set)";
        FAIL() << "the CUPS queue " << kSheetQueue.toStdString()
               << " is missing and scripts/start-cups.sh could not add it (run it as root)";
    }
    out = queueOutFolder(kSheetQueue);
    ASSERT_FALSE(out.isEmpty()) << "no Out folder configured for the queue";
}

void PdfQueueTest::TearDown()
{
    for (const QString &f : made) QFile::remove(f);
}

} // namespace ozn::test
