/*
 * Redirects a QPrinter's pages into a temporary spool file, hands that file to CUPS, and asks CUPS
 * afterwards what became of the job. A SpooledJob has to be constructed before painting begins,
 * and submit() called after painting has ended, while the object still lives. For a print queue
 * the ticket carries either a job id with the fate Waiting, or a reason for the user. lookAgain()
 * then updates the waiting tickets in place through lookAtJob() until they settle or time runs
 * out. The CUPS calls block the calling thread.
 */
#include "platform/print_jobs.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

#include <cups/cups.h>

namespace ozn {

namespace {

// The queue's own name: CUPS knows an instance ("queue/instance") by its queue.
QByteArray queueName(const QString &printer) { return printer.section(u'/', 0, 0).toUtf8(); }

struct PrinterState {
    bool known = false;
    bool stopped = false;
    QString message;
};

PrinterState printerState(const QString &printer)
{
    PrinterState s;
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName(printer).constData(), nullptr);
    if (!dest) return s;
    s.known = true;
    // The option strings belong to dest, so their values are taken over before cupsFreeDests().
    // The state arrives as decimal text, hence toInt().
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    s.stopped = state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
    if (const char *msg = cupsGetOption("printer-state-message", dest->num_options, dest->options))
        s.message = QString::fromUtf8(msg);
    cupsFreeDests(1, dest);
    return s;
}

QString withDetail(const QString &text, const QString &detail)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the service's text is
    // left as it is.
    return detail.isEmpty() ? text : QStringLiteral("%1（%2）").arg(text, detail);
}

bool serviceReachable()
{
    // Opens a connection only to see whether one can be made, giving up after 5000 ms.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http) return false;
    httpClose(http);
    return true;
}

// Why the service did not take a job: its own answer, or, when that is vague, whether the
// service or the queue is there at all.
QString whyNotTaken(const QString &printer, int status, const QString &text)
{
    // These two answers are already precise. For the others the service is probed first and then
    // the queue, because a missing queue can only be told from a dead service once the service is
    // known to answer.
    if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return refusalReason(printer, status, text);
    if (!serviceReachable()) return refusalReason(printer, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, text);
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queueName(printer).constData(), nullptr);
    if (!dest) return refusalReason(printer, IPP_STATUS_ERROR_NOT_FOUND, text);
    cupsFreeDests(1, dest);
    return refusalReason(printer, status, text);
}

} // namespace

JobOptions jobOptionsOf(const QPrinter &printer)
{
    JobOptions o;
    const QPageLayout layout = printer.pageLayout();
    o.media = layout.pageSize().key();
    o.copies = std::max(1, printer.copyCount());
    o.monochrome = printer.colorMode() == QPrinter::GrayScale;
    o.manualFeed = printer.paperSource() == QPrinter::Manual;
    return o;
}

QString fateText(JobFate fate)
{
    switch (fate) {
    case JobFate::Printed: return QStringLiteral("印刷しました");
    case JobFate::Waiting: return QStringLiteral("送信しました（プリンタ待ち）");
    case JobFate::Failed: return QStringLiteral("印刷できませんでした");
    }
    return {};
}

// spool_ ends up set only when the pages really go to the spool file. submit() and the destructor
// both read it as that sign, so each early return here leaves it null.
SpooledJob::SpooledJob(QPrinter &printer, const QString &printerName) : printer_(printer), printerName_(printerName)
{
    // A printer already told to write a file (PDF output) keeps doing so.
    if (!printer_.outputFileName().isEmpty()) return;
    // Without any print queue Qt falls back to a PDF writer with nowhere to write.
    if (printer_.outputFormat() != QPrinter::NativeFormat) return;
    // No ".pdf" ending: that would turn the printer into a PDF writer with its own page set-up.
    spool_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("ozn-job-XXXXXX.spool")));
    // open() is what creates the file and gives it its final name, so the name can be passed on
    // only after it.
    if (spool_->open()) {
        printer_.setOutputFileName(spool_->fileName());
    } else {
        spool_.reset();
    }
}

SpooledJob::~SpooledJob()
{
    // The printer object lives on (the print dialog keeps it): it prints to the queue again.
    if (spool_) printer_.setOutputFileName(QString());
}

JobTicket SpooledJob::submit(const QString &title)
{
    JobTicket t;
    t.printer = printerName_;
    t.title = title;
    // An output name without a spool file means the printer writes its own file. This is tested
    // first because such a job needs no queue name. From here on the ticket's default fate,
    // Failed, stands until CUPS takes the job, so the early returns only fill in a reason.
    if (!printer_.outputFileName().isEmpty() && !spool_) {
        t.toFile = true;
        t.fate = printer_.printerState() == QPrinter::Error ? JobFate::Failed : JobFate::Printed;
        if (t.fate == JobFate::Failed) t.reason = QStringLiteral("ファイル %1 に書き込めませんでした").arg(printer_.outputFileName());
        return t;
    }
    if (printerName_.isEmpty()) {
        t.reason = QStringLiteral("プリンタが選ばれていません");
        return t;
    }
    if (printer_.outputFormat() != QPrinter::NativeFormat) {
        // No service has been asked yet, so "not found" is a starting assumption; whyNotTaken()
        // replaces it with "service unavailable" when CUPS cannot be reached.
        t.reason = whyNotTaken(printerName_, IPP_STATUS_ERROR_NOT_FOUND, QString());
        return t;
    }
    if (!spool_) {
        t.reason = QStringLiteral("印刷データを作る一時ファイルを開けませんでした（%1）").arg(QDir::tempPath());
        return t;
    }
    // An empty spool file means that no page data was written, so there is nothing to hand over.
    if (QFileInfo(spool_->fileName()).size() == 0 || printer_.printerState() == QPrinter::Error) {
        t.reason = QStringLiteral("印刷データを作れませんでした（%1）").arg(QDir::tempPath());
        return t;
    }

    // The options Qt's own CUPS printing sends, plus the colour and the feed it leaves out.
    const JobOptions o = jobOptionsOf(printer_);
    cups_option_t *options = nullptr;
    int count = 0;
    // cupsAddOption() may reallocate the array and returns the new count, so both have to be
    // carried from call to call. The array is released below whether or not the job was taken.
    count = cupsAddOption("media", o.media.toUtf8().constData(), count, &options);
    if (o.copies > 1) {
        count = cupsAddOption("copies", QByteArray::number(o.copies).constData(), count, &options);
        count = cupsAddOption("Collate", "True", count, &options);
    }
    // The orientation is in the pages themselves (a landscape page is drawn wide), as with
    // Qt's own printing; asking the service for it as well would turn the page once more.
    count = cupsAddOption("sides", "one-sided", count, &options);
    count = cupsAddOption("print-color-mode", o.monochrome ? "monochrome" : "color", count, &options);
    if (o.manualFeed) count = cupsAddOption("media-source", "manual", count, &options);

    const QByteArray file = QFile::encodeName(spool_->fileName());
    // The file's contents are sent during this call, so the spool file may go once it returns. The
    // result is the job id, or 0 on failure.
    t.id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queueName(printerName_).constData(), file.constData(),
                          title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (t.id <= 0) {
        t.id = 0;
        // The error and its text are fetched as arguments, before whyNotTaken() makes CUPS calls
        // of its own that could overwrite them.
        t.reason = whyNotTaken(printerName_, cupsLastError(), QString::fromUtf8(cupsLastErrorString()));
        return t;
    }
    // Taken; what becomes of it is seen by looking again.
    t.fate = JobFate::Waiting;
    return t;
}

QString refusalReason(const QString &printer, int ippStatus, const QString &serviceText)
{
    // Only the default case shows the service's own text; the named cases have a complete sentence
    // already.
    switch (static_cast<ipp_status_t>(ippStatus)) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("プリンタ %1 は現在ジョブを受け付けていません").arg(printer);
    case IPP_STATUS_ERROR_NOT_FOUND: return printerMissingReason(printer);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("印刷サービス（CUPS）に接続できません");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        return QStringLiteral("プリンタ %1 に印刷する権限がありません").arg(printer);
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("プリンタ %1 はこの印刷データを受け付けません").arg(printer);
    default:
        return withDetail(QStringLiteral("プリンタ %1 が印刷を受け付けませんでした").arg(printer), serviceText);
    }
}

QString printerMissingReason(const QString &printer)
{
    return QStringLiteral("プリンタ %1 が見つかりません（削除されたか、名前が変わりました）").arg(printer);
}

JobLook lookAtJob(const QString &printer, int id)
{
    JobLook look;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // The job is addressed by its id alone, so job 42 gets a URI ending in /jobs/42. The printer
    // name serves only for the messages and the queue check further down.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // cupsDoRequest() frees the request itself, so only the response is ours to delete. Status
    // codes up to this one are successes. A failed query leaves the look at Waiting and unsettled,
    // so lookAgain() tries again.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        if (response) ippDelete(response);
        look.reason = QStringLiteral("印刷サービスに状態を確かめられませんでした");
        return look;
    }
    // A reply without a job state is treated as a pending job.
    int state = IPP_JSTATE_PENDING;
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) state = ippGetInteger(a, 0);
    QStringList reasons;
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(a); ++i) reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
    QString message;
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(a, 0, nullptr));
    // The strings read above belong to the response and have been copied into QStrings by now.
    ippDelete(response);

    switch (state) {
    // A job still being processed already counts as printed and is not followed further.
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_COMPLETED:
        look.fate = JobFate::Printed;
        look.settled = true;
        break;
    case IPP_JSTATE_ABORTED:
        look.fate = JobFate::Failed;
        look.settled = true;
        look.reason = withDetail(QStringLiteral("プリンタ %1 で印刷が中断されました").arg(printer), message);
        break;
    case IPP_JSTATE_CANCELED:
        look.fate = JobFate::Failed;
        look.settled = true;
        look.reason = QStringLiteral("プリンタ %1 の印刷ジョブが取り消されました").arg(printer);
        break;
    case IPP_JSTATE_HELD:
        look.fate = JobFate::Waiting;
        look.settled = true;
        look.reason = QStringLiteral("プリンタ %1 で印刷ジョブが保留されています").arg(printer);
        break;
    case IPP_JSTATE_STOPPED:
        look.fate = JobFate::Waiting;
        look.settled = true;
        look.reason = withDetail(QStringLiteral("プリンタ %1 で印刷が止まっています").arg(printer), message);
        break;
    default: {
        const PrinterState p = printerState(printer);
        look.fate = JobFate::Waiting;
        // A stopped printer settles the look although the job is still queued, so the user is told
        // at once instead of after the full time limit. Either the queue's state or the job's own
        // reasons can show it.
        if (p.stopped || reasons.contains(QStringLiteral("printer-stopped"))) {
            look.settled = true;
            look.reason = QStringLiteral("プリンタ %1 が停止しているため、印刷を待っています").arg(printer);
        } else {
            look.reason = QStringLiteral("プリンタ %1 の順番を待っています").arg(printer);
        }
        break;
    }
    }
    return look;
}

void lookAgain(QList<JobTicket *> tickets, int timeoutMs, const std::function<void(int ms)> &pause)
{
    // Only taken jobs that nobody has seen settle yet are looked at.
    QList<JobTicket *> open;
    // Null tickets, refused jobs (id 0) and file output are left out here. The tickets stay the
    // caller's and are written through these pointers, so they have to outlive the call, including
    // the pauses.
    for (JobTicket *t : std::as_const(tickets))
        if (t && t->id > 0 && t->fate == JobFate::Waiting) open << t;
    QDeadlineTimer deadline(timeoutMs);
    int interval = 50;
    while (!open.isEmpty()) {
        // Going backwards lets removeAt(i) shift only entries that were already visited.
        for (qsizetype i = open.size() - 1; i >= 0; --i) {
            JobTicket *t = open[i];
            const JobLook look = lookAtJob(t->printer, t->id);
            t->fate = look.fate;
            t->reason = look.fate == JobFate::Printed ? QString() : look.reason;
            if (look.settled) open.removeAt(i);
        }
        // The limit is tested after a round of looks, so each open ticket is looked at once even
        // with a limit of 0.
        if (open.isEmpty() || deadline.hasExpired()) return;
        // Pauses run 50, 100, 200, then 400 ms, cut to the time left. With a limit of 3000 ms and
        // instant answers, seven full rounds of pauses to 2750 ms are followed by... one of 250 ms
        // and a last look.
        const int ms = static_cast<int>(std::min<qint64>(interval, std::max<qint64>(1, deadline.remainingTime())));
        if (pause) {
            pause(ms);
        } else {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        }
        interval = std::min(interval * 2, 400);
    }
}

} // namespace ozn
