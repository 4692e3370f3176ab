#pragma once
// The print command of the main window's print buttons: prepares the print dialog for the
// current sheet and paper, shows it and carries out the choice (print, image file, PDF file, nothing).
#include "engine/renderer.h"
#include "printing/image_export.h"
#include "platform/print_jobs.h"
#include "printing/pdf_export.h"
#include "printing/print_dialog.h"

#include <QString>
#include <functional>

namespace ozn {

struct PrintCommandHooks {
    std::function<void()> notTopmost;     // takes the main window's always-on-top state away
    std::function<QString()> paperName;   // the name in the main window's paper chooser
    QString jobTitle = QStringLiteral("熨斗紙"); // the print job's name on the queue
};

struct PrintCommandReport {
    PrintOutcome outcome = PrintOutcome::Cancel;
    RenderReport printed;          // the print, when there was one
    JobTicket job;                 // what the print service made of the last print tried
    int refusals = 0;              // prints tried that did not go out (the dialog stayed open)
    ExportResult exported = ExportResult::Written;
    PdfExportResult exportedPdf = PdfExportResult::Written;
    QString exportedPath;
};

// "印刷開始" prints while the dialog is on screen and closes it only once the print service
// has taken the job; a refused print is told (printer and reason) and the dialog stays.
// A job the service holds (a stopped printer) is told as sent, not as printed.
PrintCommandReport runPrintCommand(PrintDialog &dialog, const PrintCommandHooks &hooks = {});

// The message for a print that did not go out, and for one that waits at its printer.
QString printRefusedText(const JobTicket &job);
QString printWaitingText(const JobTicket &job);

} // namespace ozn
