#pragma once
// The batch hand-off written as one PDF file instead of printed: every record of MEIBO's
// batch file on its own pages (one per copy), in list order, each on its own paper.
#include "intake/intake.h"

#include <QString>

namespace ozn {

struct BatchPdfResult {
    BatchReport batch;
    bool written = false;
    QString problem; // why no file was written (the batch's own problem included)
};

// Runs the hand-off "MEIBO," paper row, mizuhiki flag[, automatic flag] without the print
// dialog, drawing into one PDF document: copies as repeated pages, each record on the paper
// its line asks (the command line's paper when it names none), the position adjustment left
// out, the document titled after the file. The file appears whole or not at all; the
// batch's own end message names it, or hands every record back when it could not be written.
BatchPdfResult writeBatchPdf(MainWindow &w, const QString &commandLine, const QString &pdfPath,
                             BatchOptions options = {});

} // namespace ozn
