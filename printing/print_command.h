#pragma once
// The print command of the main window's print buttons: prepares the print dialog for the
// current sheet and paper, shows it and carries out the choice (print, image file, PDF file, nothing).
#include "engine/renderer.h"
#include "printing/image_export.h"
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
    ExportResult exported = ExportResult::Written;
    PdfExportResult exportedPdf = PdfExportResult::Written;
    QString exportedPath;
};

PrintCommandReport runPrintCommand(FormPrt &dialog, const PrintCommandHooks &hooks = {});

} // namespace ozn
