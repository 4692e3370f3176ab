#include "printing/print_command.h"

#include "engine/surface.h"
#include "platform/printers.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QPrinter>
#include <QScopeGuard>

namespace ozn {

QString printRefusedText(const JobTicket &job)
{
    return job.reason + QStringLiteral("\r\n\r\n熨斗紙は印刷されていません。プリンタの状態を確かめるか、"
                                       "別のプリンタを選んで、もう一度「印刷開始」を押して下さい。");
}

QString printWaitingText(const JobTicket &job)
{
    QString text = QStringLiteral("プリンタ %1 に送信しました（プリンタ待ち）。まだ印刷されていません。").arg(job.printer);
    if (!job.reason.isEmpty()) text += QStringLiteral("\r\n\r\n") + job.reason;
    text += QStringLiteral("\r\n\r\nプリンタが動き出すと印刷されます。");
    return text;
}

namespace {

// The sheet onto the program's printer, handed to the print service and looked at again
// for a few seconds with the dialog held still.
JobTicket printSheet(PrintDialog &dialog, const QString &title, RenderReport &rendered)
{
    JobTicket ticket;
    const QString name = programPrinter();
    ticket.printer = name;
    ticket.title = title;
    if (name.isEmpty() || printerService().installedPrinters().isEmpty()) {
        ticket.reason = kNoPrinterMessage;
        return ticket;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QPrinter &printer = dialog.printer();
    printer.setDocName(title);
    {
        SpooledJob spool(printer, name);
        {
            PrinterPage page(printer);
            rendered = renderSheet(page, dialog.model(), dialog.sheetPreview(), dialog.resources(), dialog.layoutEnv());
        }
        ticket = spool.submit(title);
    }
    if (ticket.fate == JobFate::Waiting) {
        dialog.setEnabled(false);
        lookAgain({&ticket}, kJobLookMs);
        dialog.setEnabled(true);
    }
    return ticket;
}

} // namespace

PrintCommandReport runPrintCommand(PrintDialog &dialog, const PrintCommandHooks &hooks)
{
    PrintCommandReport report;
    Model &m = dialog.model();
    if (!dialog.isPrepared()) dialog.prepare();
    dialog.syncFromOptions();
    // A rotation tool that gave no answer is asked again once per opening, not per redraw.
    dialog.resources().retryTurns();
    // 1. The dialog must be able to come to the front.
    if (hooks.notTopmost) hooks.notTopmost();
    {
        // 2-4. The page raster, the strip options and the paper's profile; the preview is
        // drawn once with all of them.
        PrintDialog::RedrawBatch batch(dialog);
        dialog.requestRedraw();
        const int row = m.sheet.paperIndex;
        dialog.offerStrip(row >= 0 && row < kPaperRows && isTanzaku(m.paperTable[row]));
        dialog.applyProfile(ProfileSource::Current);
    }
    // 5. The paper's name above the preview.
    if (hooks.paperName) dialog.setPaperName(hooks.paperName());
    // No printer: told now; the dialog still opens (an image file can be written).
    if (!dialog.hasPrinters()) prompts().message(kPrintCaption, kNoPrinterMessage, PromptIcon::Error);
    // 6. The dialog; "印刷開始" prints from inside it.
    dialog.printNow = [&] {
        report.job = printSheet(dialog, hooks.jobTitle, report.printed);
        if (report.job.fate != JobFate::Failed) return true;
        ++report.refusals;
        prompts().message(kPrintCaption, printRefusedText(report.job), PromptIcon::Error);
        return false;
    };
    report.outcome = dialog.showModal();
    dialog.printNow = nullptr;
    // 7. The user's choice.
    switch (report.outcome) {
    case PrintOutcome::Cancel: return report;
    case PrintOutcome::ImageFile:
        report.exported = exportSheetImage(dialog.pageRaster().image(), dialog.paths().desktopFolder, &report.exportedPath);
        break;
    case PrintOutcome::PdfFile:
        report.exportedPdf = exportSheetPdf(m, dialog.sheetPreview(), dialog.resources(), dialog.layoutEnv(),
                                            dialog.paths().desktopFolder, &report.exportedPath);
        break;
    case PrintOutcome::Print:
        if (report.job.fate == JobFate::Waiting)
            prompts().message(kPrintCaption, printWaitingText(report.job), PromptIcon::Information);
        break;
    }
    // 8. Copies back to one when the user asked for it.
    if (m.print.resetCopiesAfterPrint) dialog.setCopies(QStringLiteral("1"));
    return report;
}

} // namespace ozn
