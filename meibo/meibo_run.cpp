/*
 * Walks the list and hands its entries to ozn through the port, grouped by paper or one at a time.
 * Each step runs in a fixed order: write the batch file, prompt, start ozn, and only then remove,
 * log and report the entries. A failure or refusal at any of the first three leaves the entries in
 * the list.
 */
#include "meibo/meibo_run.h"

#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "common/numbers.h"

namespace ozn {
namespace {

QString paperEntryFor(const QStringList &paperEntries, int paperNumber)
{
    if (paperNumber >= 1 && paperNumber <= paperEntries.size()) return paperEntries[paperNumber - 1];
    // A number outside the paper list is shown by itself, padded to two digits: 7 becomes "07".
    return QStringLiteral("%1").arg(paperNumber, 2, 10, QLatin1Char('0'));
}

void runByPaper(QStringList &list, const QStringList &paperEntries, HandOffPort &port, RunSummary &s)
{
    for (int p = 0; p < paperEntries.size(); ++p) {
        QStringList group;
        double sheets = 0;
        for (const QString &e : list) {
            // Paper numbers are 1-based, so row p serves p + 1. Entries whose number matches no
            // row are never grouped and stay in the list.
            if (entryPaperNumber(e) != p + 1) continue;
            group << e;
            sheets += entryCopies(e);
        }
        if (group.isEmpty()) continue;
        if (!port.writeBatchFile(group)) continue;
        ++s.prompts;
        if (!port.askPaper(paperPromptText(paperEntries[p], sheets))) continue;
        if (!port.startBatch(p + 1, static_cast<int>(group.size()))) continue;
        ++s.handOffs;
        QStringList removed;
        // Going backwards keeps the indexes still to visit valid after takeAt. Entries at 0, 2 and
        // 5 are therefore logged and handed over as 5, 2, 0.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            if (entryPaperNumber(list[i]) != p + 1) continue;
            removed << list.takeAt(i);
        }
        port.appendLog(removed);
        s.handedOver << removed;
        port.listChanged(list);
    }
}

void runInOrder(QStringList &list, const QStringList &paperEntries, HandOffPort &port, RunSummary &s)
{
    // Counted before any removal, so the loop ends even if every prompt is declined.
    const qsizetype passes = list.size();
    for (qsizetype pass = 0; pass < passes && !list.isEmpty(); ++pass) {
        const QString entry = list.first();
        const int paper = entryPaperNumber(entry);
        if (!port.writeBatchFile({entry})) continue;
        ++s.prompts;
        if (!port.askPaper(paperPromptText(paperEntryFor(paperEntries, paper), entryCopies(entry)))) continue;
        if (!port.startBatch(paper, 1)) continue;
        ++s.handOffs;
        list.removeFirst();
        port.appendLog({entry});
        s.handedOver << entry;
        port.listChanged(list);
    }
}

} // namespace

QString paperPromptText(const QString &paperEntry, double sheets)
{
    const QString twoBreaks = QStringLiteral("\r\n\r\n");
    return paperEntry + QStringLiteral(" 紙を") + twoBreaks + plainNumber(sheets) +
           QStringLiteral(" 枚プリンタにセットして下さい") + twoBreaks +
           QStringLiteral("用意ができれば [O K] をクリックして下さい");
}

RunSummary runBatchList(QStringList &list, const QStringList &paperEntries, PrintOrder order,
                        HandOffPort &port, const QDateTime &now)
{
    RunSummary s;
    // Written before the walk, so a run without any hand-off still leaves its header in the log.
    port.appendLog({runLogHeader(now)});
    if (order == PrintOrder::ByPaper) runByPaper(list, paperEntries, port, s);
    else runInOrder(list, paperEntries, port, s);
    return s;
}

} // namespace ozn
