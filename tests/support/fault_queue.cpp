/*
 * Creates a uniquely named cups-pdf queue by running the CUPS command-line tools, breaks it on
 * request and deletes it at the end. The commands share one runner with a time limit, while job
 * ids and attributes are read through the CUPS library. An id from openJobs() can be passed to
 * jobAttributes().
 */
#include "support/fault_queue.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

#include <cups/cups.h>

namespace ozn::test {

// Output holds stdout and stderr together and is filled even when the command exits with an error,
// but is left untouched on a timeout or failed start.
bool runCommand(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Process id and random number keep parallel tests apart: pid 1234 and 0xbeef give
// "ozn-fault-1234-0000beef".
FaultQueue::FaultQueue()
    : name_(QStringLiteral("ozn-fault-%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')))
{
    // After -p, -E enables the queue and lets it accept jobs; before it, the option would ask for
    // encryption instead.
    ok_ = runCommand(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name_, QStringLiteral("-E"), QStringLiteral("-v"),
                                                 QStringLiteral("cups-pdf:/") + name_, QStringLiteral("-P"),
                                                 QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
}

FaultQueue::~FaultQueue()
{
    if (removed_) return;
    runCommand(QStringLiteral("cancel"), {QStringLiteral("-a"), name_});
    runCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name_});
}

bool FaultQueue::reject() { return runCommand(QStringLiteral("cupsreject"), {name_}); }
bool FaultQueue::disable() { return runCommand(QStringLiteral("cupsdisable"), {name_}); }

bool FaultQueue::remove()
{
    runCommand(QStringLiteral("cancel"), {QStringLiteral("-a"), name_});
    // If the deletion fails, removed_ stays false and the destructor tries again.
    removed_ = runCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name_});
    return removed_;
}

QList<int> FaultQueue::openJobs() const
{
    QList<int> ids;
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs(&jobs, name_.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    for (int i = 0; i < n; ++i) ids << jobs[i].id;
    cupsFreeJobs(n, jobs);
    return ids;
}

QMap<QString, QString> jobAttributes(int id)
{
    QMap<QString, QString> out;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // cupsDoRequest frees the request itself, even on failure, so only the response is deleted
    // here.
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response) return out;
    for (ipp_attribute_t *a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        // Attributes without a name are separators between groups.
        if (!ippGetName(a)) continue;
        // Longer values are cut to fit this buffer.
        char value[2048];
        ippAttributeString(a, value, sizeof value);
        out.insert(QString::fromUtf8(ippGetName(a)), QString::fromUtf8(value));
    }
    ippDelete(response);
    return out;
}

} // namespace ozn::test
