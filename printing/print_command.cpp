#include "printing/print_command.h"

#include "engine/surface.h"

#include <QApplication>
#include <QPrinter>

namespace ozn {

PrintCommandReport runPrintCommand(FormPrt &dialog, const PrintCommandHooks &hooks)
{
    PrintCommandReport report;
    Model &m = dialog.model();
    if (!dialog.isPrepared()) dialog.prepare();
    dialog.syncFromOptions();
    // 1. The dialog must be able to come to the front.
    if (hooks.notTopmost) hooks.notTopmost();
    {
        // 2-4. The page raster, the strip options and the paper's profile; the preview is
        // drawn once with all of them.
        FormPrt::RedrawBatch batch(dialog);
        dialog.requestRedraw();
        const int row = m.sheet.paperIndex;
        dialog.offerStrip(row >= 0 && row < kPaperRows && isTanzaku(m.paperTable[row]));
        dialog.applyProfile(ProfileSource::Current);
    }
    // 5. The paper's name above the preview.
    if (hooks.paperName) dialog.setPaperName(hooks.paperName());
    // 6. The dialog.
    report.outcome = dialog.showModal();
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
    case PrintOutcome::Print: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QPrinter &printer = dialog.printer();
        printer.setDocName(hooks.jobTitle);
        PrinterPage page(printer);
        report.printed = renderSheet(page, m, dialog.sheetPreview(), dialog.resources(), dialog.layoutEnv());
        QApplication::restoreOverrideCursor();
        break;
    }
    }
    // 8. Copies back to one when the user asked for it.
    if (m.print.resetCopiesAfterPrint) dialog.setCopies(QStringLiteral("1"));
    return report;
}

} // namespace ozn
