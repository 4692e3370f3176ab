#include "intake/intake.h"

#include "batch/paper_number.h"
#include "common/folders.h"
#include "common/numbers.h"
#include "editor/main_window.h"
#include "engine/frame_layout.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "intake/intake_log.h"
#include "intake/intake_progress.h"
#include "platform/print_jobs.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "printing/pdf_export.h"
#include "sheet/version.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <memory>
#include <utility>

namespace ozn {
namespace {

const QString kNoPrinterMessage = QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされていません");

// The name as one line, for the progress window and the log.
QString oneLineName(const Model &m)
{
    QString n = m.sheet.frame(FrameSlot::Name).text;
    n.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    n.replace(u'\n', u' ');
    return n.trimmed();
}

QString outcomeText(RecordOutcome o, bool toFile)
{
    if (toFile && o == RecordOutcome::Printed) return QStringLiteral("PDFファイルに書き出しました");
    if (toFile && o == RecordOutcome::Failed) return QStringLiteral("PDFファイルに書き出せませんでした");
    if (toFile && o == RecordOutcome::NotReached) return QStringLiteral("書き出していません");
    switch (o) {
    case RecordOutcome::Printed: return QStringLiteral("印刷しました");
    case RecordOutcome::Exported: return QStringLiteral("画像を出力しました");
    case RecordOutcome::Cancelled: return QStringLiteral("キャンセルされました");
    case RecordOutcome::Skipped: return QStringLiteral("飛ばしました");
    case RecordOutcome::Failed: return QStringLiteral("印刷できませんでした");
    case RecordOutcome::NotReached: return QStringLiteral("印刷していません");
    case RecordOutcome::Waiting: return fateText(JobFate::Waiting);
    }
    return {};
}

// The print job an automatic batch is drawing into. Consecutive records whose printer
// set-up shares a job go on as its next pages: one job prints the pictures once, where a
// job per record sends (and encodes) every picture again.
struct BatchJob {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<SpooledJob> spool; // before the printer goes
    std::unique_ptr<PrinterPage> page;
    SheetJob job;
    QString title;
    int number = 0;     // counted from 0 within the batch
    QList<int> records; // the report's records drawn into it
};

// A job handed to the print service, and the records it carries.
struct SentJob {
    JobTicket ticket;
    QList<int> records;
};

bool printerFailed(const QPrinter &p)
{
    return p.printerState() == QPrinter::Error || p.printerState() == QPrinter::Aborted;
}

QString refusedBy(const QString &printer)
{
    return QStringLiteral("プリンタ「%1」が印刷を受け付けませんでした").arg(printer);
}

void logRecord(const BatchRecordReport &rec, bool toFile)
{
    logLine(QStringLiteral("（%1行目）%2: %3%4")
                .arg(rec.lineNumber)
                .arg(rec.name.isEmpty() ? QStringLiteral("（お名前なし）") : rec.name, outcomeText(rec.outcome, toFile),
                     rec.reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(rec.reason)));
}

// The paper, the mizuhiki choice and the paper's printer profile.
void usePaper(MainWindow &w, int row, bool mizuhiki, const BatchOptions &o)
{
    Model &m = w.model();
    w.choosePaper(row);
    m.print.printMizuhiki = mizuhiki;
    if (o.hooks.applyProfile) o.hooks.applyProfile();
    m.print.printMizuhiki = mizuhiki;
}

// The records of a job take the job's fate.
void settleRecords(const SentJob &sent, BatchReport &report)
{
    for (int r : sent.records) {
        BatchRecordReport &rec = report.records[r];
        if (rec.outcome != RecordOutcome::Printed) continue;
        switch (sent.ticket.fate) {
        case JobFate::Printed: break;
        case JobFate::Waiting: rec.outcome = RecordOutcome::Waiting; break;
        case JobFate::Failed: rec.outcome = RecordOutcome::Failed; break;
        }
        rec.reason = sent.ticket.reason;
        logRecord(rec, report.toFile);
    }
}

// Opens a job on the program's printer, set up from the current sheet.
std::unique_ptr<BatchJob> openJob(MainWindow &w, const QString &docName, int index, const BatchOptions &o,
                                  QString *problem)
{
    const QString name = programPrinter();
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    auto job = std::make_unique<BatchJob>();
    job->printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    job->printer->setDocName(docName);
    job->title = docName;
    if (o.preparePrinter) o.preparePrinter(*job->printer, index);
    if (job->printer->outputFormat() == QPrinter::NativeFormat && info.isNull()) {
        // A printer chosen earlier and deleted since is not silently swapped for another.
        *problem = name.isEmpty() ? kNoPrinterMessage : printerMissingReason(name);
        return nullptr;
    }
    job->spool = std::make_unique<SpooledJob>(*job->printer, info.isNull() ? name : info.printerName());
    job->page = std::make_unique<PrinterPage>(*job->printer);
    job->job = beginSheetJob(*job->page, w.model(), w.sheetView().preview());
    return job;
}

// Ends the job and hands it to the print service. A job refused there fails every record
// drawn into it.
void closeJob(std::unique_ptr<BatchJob> &job, BatchReport &report, QList<SentJob> &sent)
{
    if (!job) return;
    endSheetJob(job->job);
    if (job->job.pagesDrawn > 0 && !job->records.isEmpty()) {
        SentJob s;
        s.records = job->records;
        s.ticket = job->spool->submit(job->title);
        if (s.ticket.fate == JobFate::Failed && s.ticket.reason.isEmpty())
            s.ticket.reason = refusedBy(s.ticket.printer);
        if (s.ticket.id > 0)
            logLine(QStringLiteral("印刷ジョブ %1（%2）をプリンタ %3 に送りました")
                        .arg(s.ticket.id)
                        .arg(s.ticket.title, s.ticket.printer));
        if (s.ticket.fate == JobFate::Failed) settleRecords(s, report);
        sent.append(s);
    }
    job->spool.reset();
    job->page.reset();
    job.reset();
}

// One record as it went, and what the batch does with its job afterwards.
struct RecordStep {
    BatchRecordReport report;
    bool inJob = false;    // drawn into a job that has not gone out yet
    bool closeJob = false; // the job goes out after this record
};

// The batch as it prints: the hand-off, its records and the job an automatic batch draws
// into.
class BatchRun {
public:
    BatchRun(MainWindow &w, const HandOff &handOff, const BatchOptions &options, const RecordFileRead &file,
             const EndTextState &before)
        : w_(w), handOff_(handOff), options_(options), file_(file), before_(before)
    {
        for (const auto &bad : file.undecodableLines) garbled_ << bad.first;
        res_.programFolder = w.paths().programFolder;
        res_.dataFolder = w.paths().dataFolder;
        res_.settingsFolder = w.paths().settingsFolder;
    }

    // Why a record is left out; empty when it prints. The paper is the command line's, so
    // the record's own paper number does not count (but for a file, when it names one).
    QString leftOutBecause(const RecordLine &l) const
    {
        const bool paperCounts = toFile() && !l.read.record.paper.trimmed().isEmpty();
        return garbled_.contains(l.lineNumber) ? QStringLiteral("読み取れない文字があります")
                                               : unusableBecause(l.read, paperCounts);
    }
    bool hasGarbledLines() const { return !garbled_.isEmpty(); }

    // Records whose characters would print smaller than can be read, one line each.
    QStringList printedTooSmall()
    {
        QStringList tooSmall;
        for (const RecordLine &l : file_.records) {
            if (!leftOutBecause(l).isEmpty()) continue;
            usePaperOf(l.read.record);
            applyRecord(w_, l.read.record, before_);
            const QString frames = framesPrintedSmall(w_.model(), w_.sheetView().preview());
            if (!frames.isEmpty())
                tooSmall << QStringLiteral("%1行目 %2: %3").arg(l.lineNumber).arg(oneLineName(w_.model()), frames);
        }
        return tooSmall;
    }

    // Puts record i into the sheet and prints it (or leaves it out). index: its place in
    // the report.
    RecordStep printRecord(int i, BatchRecordReport rec, int index, BatchReport &report)
    {
        Model &m = w_.model();
        const RecordLine &line = file_.records[i];
        RecordStep step;
        const QString why = leftOutBecause(line);
        if (!why.isEmpty()) {
            rec.outcome = RecordOutcome::Skipped;
            rec.reason = why;
            step.report = rec;
            return step;
        }
        usePaperOf(line.read.record);
        applyRecord(w_, line.read.record, before_);
        m.print.copies = QString::number(recordCopies(line.read.record));
        m.print.printMizuhiki = handOff_.mizuhiki;
        rec.name = oneLineName(m);
        // A PDF keeps its texts as text: a character no face draws would be lost.
        const QString missing = toFile() ? charactersWithoutGlyph(m) : QString();
        if (!missing.isEmpty()) {
            rec.outcome = RecordOutcome::Skipped;
            rec.reason = QStringLiteral("書体にない文字があります（%1）").arg(missing);
            step.report = rec;
            return step;
        }
        if (!handOff_.automatic) {
            switch (options_.hooks.runPrintCommand()) {
            case DialogOutcome::Printed: rec.outcome = RecordOutcome::Printed; break;
            case DialogOutcome::Waiting: rec.outcome = RecordOutcome::Waiting; break;
            case DialogOutcome::Exported: rec.outcome = RecordOutcome::Exported; break;
            case DialogOutcome::Cancelled: rec.outcome = RecordOutcome::Cancelled; break;
            case DialogOutcome::Failed:
                rec.outcome = RecordOutcome::Failed;
                rec.reason = QStringLiteral("プリンタが印刷を受け付けませんでした");
                break;
            }
            step.report = rec;
            return step;
        }
        const JobSetUp setUp = jobSetUpOf(m.print, w_.sheetView().preview());
        // A file takes every paper in its one document.
        if (job_ && !job_->job.setUp.sharesJobWith(setUp) &&
            !(toFile() && changeSheetJobPaper(job_->job, m, w_.sheetView().preview())))
            closeJob(report);
        QString problem;
        if (!job_) {
            // Titled after every record the job will carry, so the queue does not show one
            // name for several sheets.
            const int joining = setUp.printerMakesCopies() ? 0 : recordsJoining(i, setUp);
            QString doc = QStringLiteral("%1 %2-%3 %4").arg(mainWindowTitle()).arg(i + 1).arg(file_.records.size()).arg(rec.name);
            if (joining > 0) doc += QStringLiteral(" ほか%1件").arg(joining);
            job_ = openJob(w_, doc, i, options_, &problem);
            if (job_) job_->number = jobsOpened_++;
        }
        if (job_) {
            SheetView &view = w_.sheetView();
            drawSheetPages(job_->job, m, view.preview(), res_, view.layoutEnv());
            if (printerFailed(*job_->printer)) problem = refusedBy(job_->printer->printerName());
        }
        if (problem.isEmpty()) {
            rec.outcome = RecordOutcome::Printed; // until the job's fate is known
            rec.job = job_->number;
            job_->records.append(index);
            step.inJob = true;
        } else {
            rec.outcome = RecordOutcome::Failed;
            rec.reason = problem;
        }
        // A record whose copies the printer makes goes out on its own, at once. A job that
        // failed is given up; the next record tries a new one.
        step.closeJob = job_ && (!problem.isEmpty() || setUp.printerMakesCopies());
        step.report = rec;
        return step;
    }

    void closeJob(BatchReport &report) { ozn::closeJob(job_, report, sent_); }

    // Stopped or done: the pages drawn so far go out, and the jobs the service took are
    // looked at again (a few seconds at most) before their records take their fate.
    void finish(BatchReport &report, BatchProgressWindow *progress)
    {
        closeJob(report);
        QList<JobTicket *> tickets;
        for (SentJob &s : sent_)
            if (s.ticket.fate == JobFate::Waiting) tickets << &s.ticket;
        if (!tickets.isEmpty()) {
            if (progress) progress->showChecking();
            lookAgain(tickets, kJobLookMs);
        }
        for (const SentJob &s : std::as_const(sent_)) settleRecords(s, report);
    }

private:
    bool toFile() const { return !options_.outputFile.isEmpty(); }

    // A file takes every record on its own paper, the command line's when it names none.
    void usePaperOf(const BatchRecord &r)
    {
        if (!toFile()) return;
        const int row = r.paper.trimmed().isEmpty() ? handOff_.paperRow : recordPaperRow(r);
        if (row == paperInUse_ || !paperRowInRange(row)) return;
        usePaper(w_, row, handOff_.mizuhiki, options_);
        paperInUse_ = row;
    }

    // The records after i that print next in the same job.
    int recordsJoining(int i, const JobSetUp &setUp) const
    {
        int joining = 0;
        for (qsizetype j = i + 1; j < file_.records.size(); ++j) {
            const RecordLine &next = file_.records[j];
            if (!leftOutBecause(next).isEmpty()) continue;
            PrintOptions o = w_.model().print;
            o.copies = QString::number(recordCopies(next.read.record));
            if (!setUp.sharesJobWith(jobSetUpOf(o, w_.sheetView().preview()))) break;
            ++joining;
        }
        return joining;
    }

    MainWindow &w_;
    const HandOff &handOff_;
    const BatchOptions &options_;
    const RecordFileRead &file_;
    const EndTextState &before_;
    QList<int> garbled_;
    EngineResources res_;
    std::unique_ptr<BatchJob> job_;
    QList<SentJob> sent_;
    int jobsOpened_ = 0;
    int paperInUse_ = handOff_.paperRow;
};

// The records that did not print go back to MEIBO's list; what the user is told about it.
QString handBackUnprinted(const BatchReport &report)
{
    const QStringList unprinted = report.unprintedLines();
    if (unprinted.isEmpty()) return {};
    const QString folder = QFileInfo(report.batchFile).absolutePath();
    const QString path = QDir::toNativeSeparators(joinPath(folder, kUnprintedFileName));
    if (!handBackRecords(folder, unprinted).written) {
        const QString text = QStringLiteral("印刷できなかったデータを %1 に書き戻せませんでした。"
                                            "一括印刷のファイルに残っています。")
                                 .arg(path);
        logLine(text);
        return text;
    }
    logLine(QStringLiteral("印刷できなかった %1 件を %2 に書き戻しました").arg(unprinted.size()).arg(path));
    if (report.toFile)
        return QStringLiteral("PDFファイルに書き出せなかった %1 件は MEIBO の一覧に戻ります。").arg(unprinted.size());
    return QStringLiteral("印刷できなかった %1 件は MEIBO の一覧に戻ります。"
                          "プリンタを確かめてから、MEIBO でもう一度印刷して下さい。")
        .arg(unprinted.size());
}

// Puts the drawn file in its place once every record is drawn; the file is the record of
// what was written, so one that cannot be placed fails them all. What the user is told.
QString placeWrittenFile(BatchReport &report, const BatchOptions &options)
{
    if (report.count(RecordOutcome::Printed) == 0) return {};
    const QString why = options.placeOutputFile ? options.placeOutputFile()
                                                : QStringLiteral("PDFファイルの置き場所がありません");
    const QString shown = QDir::toNativeSeparators(options.outputFile);
    if (why.isEmpty()) {
        const QString written = QStringLiteral("%1 件をPDFファイルに書き出しました\r\n\r\n%2")
                                    .arg(report.count(RecordOutcome::Printed))
                                    .arg(shown);
        logLine(written.simplified());
        return written;
    }
    for (BatchRecordReport &rec : report.records) {
        if (rec.outcome != RecordOutcome::Printed) continue;
        rec.outcome = RecordOutcome::Failed;
        rec.reason = why;
        logRecord(rec, true);
    }
    logLine(QStringLiteral("PDFファイル %1 を作成できませんでした（%2）").arg(shown, why.simplified()));
    return {};
}

} // namespace

BatchReport runBatchHandOff(MainWindow &w, const QString &commandLine, const BatchOptions &options)
{
    BatchReport report;
    report.toFile = !options.outputFile.isEmpty();
    Model &m = w.model();
    const QString caption = w.windowTitle();
    const auto tell = [&](const QString &text, PromptIcon icon) {
        logLine(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));
        if (options.tellUser) prompts().message(caption, text, icon);
    };
    // Asks before going on; a headless run goes on.
    const auto goOn = [&](const QString &text) {
        logLine(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")));
        return !options.tellUser || prompts().ask(caption, text, PromptIcon::Warning);
    };

    const EndTextState before = rememberEndTexts(m);
    const HandOff handOff = parseHandOff(commandLine);
    report.batchFile = findBatchFile(w.paths().dataFolder);
    if (!paperRowInRange(handOff.paperRow)) {
        report.problem = QStringLiteral("一括印刷の用紙番号「%1」は 1～%2 の範囲にないため、印刷できません")
                             .arg(handOff.paperText)
                             .arg(kPaperRows);
        tell(report.problem, PromptIcon::Error);
        return report;
    }

    // A window that was never shown has no preview geometry yet; the printed page is
    // derived from it.
    if (!w.isVisible()) w.relayout();

    usePaper(w, handOff.paperRow, handOff.mizuhiki, options);

    const RecordFileRead file = readRecordFile(report.batchFile);
    // Nothing can print: every record goes back to MEIBO's list.
    const auto giveUp = [&] {
        for (const RecordLine &l : file.records) {
            BatchRecordReport rec;
            rec.lineNumber = l.lineNumber;
            rec.line = l.text;
            report.records.append(rec);
        }
        QString text = report.problem;
        const QString folder = QFileInfo(report.batchFile).absolutePath();
        if (!file.records.isEmpty() && handBackRecords(folder, report.unprintedLines()).written)
            text += QStringLiteral("\r\n\r\n%1 件のデータは MEIBO の一覧に戻ります").arg(file.records.size());
        tell(text, PromptIcon::Error);
        return report;
    };
    report.fileOpened = file.opened;
    if (!file.opened) {
        report.problem = QStringLiteral("一括印刷のファイルを開けませんでした\r\n\r\n%1")
                             .arg(QDir::toNativeSeparators(report.batchFile));
        tell(report.problem, PromptIcon::Error);
        return report;
    }
    if (!handOff.automatic && !options.hooks.runPrintCommand) {
        report.problem = QStringLiteral("「自動」をオフにした一括印刷は印刷ダイアログを開きますが、"
                                        "画面がないため開けません。\r\n"
                                        "MEIBO の「自動」をオンにして印刷し直して下さい（%1 件は印刷していません）")
                             .arg(file.records.size());
        return giveUp();
    }
    if (handOff.automatic && !options.preparePrinter && QPrinterInfo::availablePrinterNames().isEmpty()) {
        report.problem = kNoPrinterMessage;
        return giveUp();
    }

    const int total = static_cast<int>(file.records.size());
    if (report.toFile)
        logLine(QStringLiteral("PDFファイル %1 に書き出します").arg(QDir::toNativeSeparators(options.outputFile)));
    logLine(QStringLiteral("一括印刷 %1 件（%2、用紙 %3、水引%4、%5）")
                .arg(total)
                .arg(QDir::toNativeSeparators(report.batchFile))
                .arg(handOff.paperRow + 1)
                .arg(handOff.mizuhiki ? QStringLiteral("あり") : QStringLiteral("なし"),
                     handOff.automatic ? QStringLiteral("自動") : QStringLiteral("印刷ダイアログ")));
    std::unique_ptr<BatchProgressWindow> progress;
    if (options.showProgress && total > 0) {
        progress = std::make_unique<BatchProgressWindow>(total);
        if (report.toFile) progress->setWritingFile();
        progress->show();
        QApplication::processEvents();
    }
    if (total == 0) {
        report.problem = QStringLiteral("一括印刷のファイルに印刷するデータがありません\r\n\r\n%1")
                             .arg(QDir::toNativeSeparators(report.batchFile));
        tell(report.problem, PromptIcon::Warning);
        return report;
    }

    BatchRun run(w, handOff, options, file, before);
    // Lines with characters that could not be decoded would print garbled: named before
    // anything prints, and left out unless the user stops the whole batch.
    if (run.hasGarbledLines() &&
        !goOn(undecodableLinesMessage(file.undecodableLines,
                                      QStringLiteral("これらの行を飛ばして、残りを印刷しますか？\r\n"
                                                     "（「いいえ」で一括印刷を中止します）\r\n\r\n一括印刷のファイル: %1")
                                          .arg(QDir::toNativeSeparators(report.batchFile))))) {
        report.problem = QStringLiteral("読み取れない文字を含む行があるため、一括印刷を中止しました");
        logLine(report.problem);
        return giveUp();
    }
    // Records whose characters would print too small to read are named by line once, before
    // any sheet prints; the user may print them anyway.
    const QStringList tooSmall = run.printedTooSmall();
    if (!tooSmall.isEmpty() &&
        !goOn(QStringLiteral("次のデータは文字が 3mm より小さく印刷されます（読みにくくなります）\r\n\r\n") +
              shortenedList(tooSmall, QStringLiteral("件")) +
              QStringLiteral("\r\n\r\nこのまま印刷しますか？\r\n（「いいえ」で一括印刷を中止します）"))) {
        report.problem = QStringLiteral("文字が小さく印刷されるデータがあるため、一括印刷を中止しました");
        restoreEndTexts(m, before);
        logLine(report.problem);
        return giveUp();
    }

    const auto failures = [&report] { return report.count(RecordOutcome::Failed) + report.count(RecordOutcome::Skipped); };
    for (int i = 0; i < total; ++i) {
        const RecordLine &line = file.records[i];
        BatchRecordReport rec;
        rec.lineNumber = line.lineNumber;
        rec.line = line.text;
        rec.name = frameTextFromField(line.read.record.frames[slotIndex(FrameSlot::Name)]).simplified();
        if (report.stopped || (progress && progress->stopRequested())) {
            report.stopped = true;
            report.records.append(rec);
            continue;
        }
        if (progress) {
            progress->showRecord(i, rec.name);
            QApplication::processEvents();
        }
        const RecordStep step = run.printRecord(i, rec, static_cast<int>(report.records.size()), report);
        const BatchRecordReport &done = step.report;
        logLine(QStringLiteral("%1/%2（%3行目）%4: %5%6")
                    .arg(i + 1)
                    .arg(total)
                    .arg(done.lineNumber)
                    .arg(done.name.isEmpty() ? QStringLiteral("（お名前なし）") : done.name,
                         step.inJob ? QStringLiteral("印刷ジョブ %1 に入れました").arg(done.job + 1)
                                    : outcomeText(done.outcome, report.toFile),
                         done.reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(done.reason)));
        report.records.append(done);
        if (step.closeJob) run.closeJob(report);
        if (options.afterRecord) options.afterRecord(i);
        if (progress) {
            progress->showFailed(failures());
            QApplication::processEvents();
        }
    }
    run.finish(report, progress.get());
    const QString written = report.toFile ? placeWrittenFile(report, options) : QString();
    if (progress) progress->finish(report.count(RecordOutcome::Printed), report.count(RecordOutcome::Waiting), failures());
    restoreEndTexts(m, before);

    const BatchMessage message = batchEndMessage(report, handBackUnprinted(report), written);
    if (!message.text.isEmpty()) tell(message.text, message.warning ? PromptIcon::Warning : PromptIcon::Information);
    logLine((report.toFile ? QStringLiteral("一括印刷 終了（PDFファイル）: 書き出し %1 件、プリンタ待ち %2 件、飛ばした %3 件、失敗 %4 件、未印刷 %5 件")
                           : QStringLiteral("一括印刷 終了: 印刷 %1 件、プリンタ待ち %2 件、飛ばした %3 件、失敗 %4 件、未印刷 %5 件"))
                .arg(report.count(RecordOutcome::Printed))
                .arg(report.count(RecordOutcome::Waiting))
                .arg(report.count(RecordOutcome::Skipped))
                .arg(report.count(RecordOutcome::Failed))
                .arg(report.count(RecordOutcome::NotReached)));
    return report;
}

} // namespace ozn
