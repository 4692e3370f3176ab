#pragma once
// The batch hand-off written as one PDF file instead of printed: every record of MEIBO's
// batch file on its own pages (one per copy), in list order, on the batch's paper.
#include "intake/intake.h"

#include <QString>

namespace ozn {

struct BatchPdfResult {
    BatchReport batch;
    bool written = false;
    QString problem; // why no file was written (the batch's own problem included)
};

// Runs the hand-off "MEIBO," paper row, mizuhiki flag[, automatic flag] without the print
// dialog, drawing into one PDF document: copies as repeated pages, the position adjustment
// left out, the document titled after the file. The file appears whole or not at all.
BatchPdfResult writeBatchPdf(MainWindow &w, const QString &commandLine, const QString &pdfPath,
                             BatchOptions options = {});

} // namespace ozn
