#pragma once
// Print jobs handed to the print service so that its answer is known: a job is taken (it
// has an id) or refused (it has a reason), and a taken job is looked at once more for what
// became of it. The pages are drawn through QPrinter as ever; only the hand-over is ours.
#include <QList>
#include <QString>
#include <QTemporaryFile>
#include <functional>
#include <memory>

class QPrinter;

namespace ozn {

// What a job asks of the printer besides its pages, as the service's job options.
struct JobOptions {
    QString media;          // the paper's key: "A4", "Custom.210x285mm"
    int copies = 1;         // copies the printer makes
    bool monochrome = false;
    bool manualFeed = false;
};
// The options of a printer set up for a job.
JobOptions jobOptionsOf(const QPrinter &printer);

enum class JobFate {
    Printed, // the printer has taken it (printing or done)
    Waiting, // the service holds it: the printer is stopped, the job held or still queued
    Failed,  // refused, aborted or cancelled: nothing will come out
};

struct JobTicket {
    QString printer;
    QString title;
    int id = 0;           // the service's job id; 0 when the job was not taken
    bool toFile = false;  // the printer wrote a file of its own (PDF output): no service
    JobFate fate = JobFate::Failed;
    QString reason;       // for the user, in Japanese: why it failed or waits
};

// The fate's word for the user: "印刷しました", "送信しました（プリンタ待ち）", "印刷できませんでした".
QString fateText(JobFate fate);

// Pages drawn through a printer of a print queue go into a spool file instead of straight
// to the service; submit() hands the file over. A printer that writes a file of its own
// (PDF output) is left alone and its job counts as printed.
class SpooledJob {
public:
    // Before the first page is drawn. printerName: the queue the job goes to.
    SpooledJob(QPrinter &printer, const QString &printerName);
    ~SpooledJob();
    SpooledJob(const SpooledJob &) = delete;
    SpooledJob &operator=(const SpooledJob &) = delete;

    // After the last page has been drawn and the painting ended.
    JobTicket submit(const QString &title);

private:
    QPrinter &printer_;
    QString printerName_;
    std::unique_ptr<QTemporaryFile> spool_;
};

// The service's refusal in words a clerk understands (ipp_status_t and its own text).
QString refusalReason(const QString &printer, int ippStatus, const QString &serviceText);
// A printer that is no longer there.
QString printerMissingReason(const QString &printer);

// One look at a taken job: its fate and whether it is settled (no later look can change a
// printed, failed or held job; a queued one may still go either way).
struct JobLook {
    JobFate fate = JobFate::Waiting;
    bool settled = false;
    QString reason;
};
JobLook lookAtJob(const QString &printer, int id);

// Looks at every taken, unsettled ticket again until each is settled or timeoutMs have
// passed; between looks pause(ms) runs (the caller keeps its window alive there). Tickets
// still queued at the end are left waiting.
// An empty pause runs the application's events for that long.
void lookAgain(QList<JobTicket *> tickets, int timeoutMs, const std::function<void(int ms)> &pause = {});

// How long a job is watched after it was taken.
inline constexpr int kJobLookMs = 3000;

} // namespace ozn
