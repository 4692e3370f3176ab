// The pure parts of a batch: the hand-off read from the command line, the counts of a
// report and the message at its end.
#include "intake/intake.h"

#include "batch/paper_number.h"
#include "common/numbers.h"

#include <QDir>

namespace ozn {

int BatchReport::count(RecordOutcome o) const
{
    int n = 0;
    for (const BatchRecordReport &r : records)
        if (r.outcome == o) ++n;
    return n;
}

// Waiting, Cancelled and Exported records stay out, so a sheet still held by the printer is not
// handed back and printed twice. Outcomes must be settled before this is called.
QStringList BatchReport::unprintedLines() const
{
    QStringList lines;
    for (const BatchRecordReport &r : records)
        if ((r.outcome == RecordOutcome::Failed || r.outcome == RecordOutcome::Skipped ||
             r.outcome == RecordOutcome::NotReached) &&
            !r.line.isEmpty())
            lines << r.line;
    return lines;
}

// Waiting and Cancelled records still give 0; one Skipped, Failed or NotReached record is enough
// for 1.
int BatchReport::exitStatus() const
{
    if (!problem.isEmpty() || !fileOpened) return 1;
    for (const BatchRecordReport &r : records)
        if (r.outcome == RecordOutcome::Skipped || r.outcome == RecordOutcome::Failed ||
            r.outcome == RecordOutcome::NotReached)
            return 1;
    return 0;
}

HandOff parseHandOff(const QString &commandLine)
{
    // Item 0 is not read. "x,3,1,0" gives paper text "3", mizuhiki on and automatic off.
    const QStringList items = commandLine.split(u',');
    HandOff h;
    // value() yields an empty string past the end, so a short command line does not index out of
    // range. The text is kept beside the row because the range error in runBatchHandOff quotes it.
    h.paperText = items.value(1);
    h.paperRow = paperRowOf(h.paperText);
    h.mizuhiki = leadingNumber(items.value(2)) != 0;
    h.automatic = leadingNumber(items.value(3)) != 0;
    return h;
}

BatchMessage batchEndMessage(const BatchReport &report, const QString &handedBack, const QString &written)
{
    QStringList lines, waiting, rest;
    QString why;
    for (const BatchRecordReport &r : report.records) {
        // Name and reason go into one arg() call, so a "%3" inside a name is not taken for a
        // placeholder.
        if (r.outcome == RecordOutcome::Skipped || r.outcome == RecordOutcome::Failed)
            lines << QStringLiteral("%1行目 %2: %3").arg(r.lineNumber).arg(r.name, r.reason);
        if (r.outcome == RecordOutcome::Waiting) {
            waiting << QStringLiteral("%1行目 %2").arg(r.lineNumber).arg(r.name);
            // The last non-empty reason stands for all waiting records.
            if (!r.reason.isEmpty()) why = r.reason;
        }
        if (r.outcome == RecordOutcome::NotReached) rest << QStringLiteral("%1行目").arg(r.lineNumber);
    }
    // handedBack needs no test here: records are handed back only when Skipped, Failed or
    // NotReached, and those already fill lines or rest. The empty message makes the caller show
    // nothing.
    if (lines.isEmpty() && rest.isEmpty() && waiting.isEmpty() && written.isEmpty()) return {};
    const bool toFile = report.toFile;
    QStringList parts;
    if (!written.isEmpty()) parts << written;
    if (!lines.isEmpty())
        parts << (toFile ? QStringLiteral("次のデータはPDFファイルに書き出せませんでした\r\n\r\n")
                         : QStringLiteral("次のデータは印刷できませんでした\r\n\r\n")) +
                     lines.join(QStringLiteral("\r\n"));
    if (!rest.isEmpty())
        parts << QStringLiteral("一括印刷を中止しました。%1 件（%2）は%3")
                     .arg(rest.size())
                     .arg(rest.join(QStringLiteral("、")),
                          toFile ? QStringLiteral("書き出していません") : QStringLiteral("印刷していません"));
    if (!handedBack.isEmpty()) parts << handedBack;
    if (!waiting.isEmpty())
        parts << QStringLiteral("次のデータはプリンタに送りましたが、まだ印刷されていません（プリンタ待ち）。"
                                "プリンタが動き出すと印刷されます%1\r\n\r\n")
                         .arg(why.isEmpty() ? QString() : QStringLiteral("\r\n（%1）").arg(why)) +
                     waiting.join(QStringLiteral("\r\n"));
    parts << QStringLiteral("一括印刷のファイル: %1").arg(QDir::toNativeSeparators(report.batchFile));
    // Waiting records or a written file alone do not make it a warning.
    return {parts.join(QStringLiteral("\r\n\r\n")), !lines.isEmpty() || !rest.isEmpty()};
}

} // namespace ozn
