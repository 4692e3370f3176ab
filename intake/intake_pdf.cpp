#include "intake/intake_pdf.h"

#include "editor/main_window.h"
#include "printing/pdf_export.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

namespace ozn {

BatchPdfResult writeBatchPdf(MainWindow &w, const QString &commandLine, const QString &pdfPath, BatchOptions options)
{
    BatchPdfResult result;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        result.problem = QStringLiteral("作業用の一時フォルダを作成できません");
        return result;
    }
    // A file takes no dialog: the records are drawn at once.
    QStringList items = commandLine.split(u',');
    while (items.size() < 4) items.append(QString());
    items[3] = QStringLiteral("1");

    const QString title = QFileInfo(pdfPath).completeBaseName();
    QStringList jobFiles;
    options.preparePrinter = [&](QPrinter &p, int) {
        const QString draft = scratch.filePath(QStringLiteral("job%1.pdf").arg(jobFiles.size()));
        jobFiles << draft;
        makePdfPrinter(p, draft, title);
    };
    // Copies as pages of the one document; the sheet at the paper's corner, as in the
    // single-sheet file.
    const std::function<void()> profile = options.hooks.applyProfile;
    options.hooks.applyProfile = [profile, &w] {
        if (profile) profile();
        PrintOptions &o = w.model().print;
        o.copiesByRepeat = true;
        o.horizontalMm = QStringLiteral("2");
        o.verticalMm = QStringLiteral("3");
        o.manualTray = false;
    };

    // Every record goes into the one document, each on its own paper: one job, one file.
    options.outputFile = pdfPath;
    options.placeOutputFile = [&jobFiles, &pdfPath]() -> QString {
        if (jobFiles.size() != 1) return QStringLiteral("記録を一つのPDFファイルにまとめられませんでした");
        QString why;
        if (placeDrawnPdf(jobFiles.first(), pdfPath, &why)) return {};
        return QStringLiteral("PDFファイルを作成できませんでした（%1）").arg(why);
    };

    result.batch = runBatchHandOff(w, items.join(u','), options);
    if (!result.batch.problem.isEmpty()) {
        result.problem = result.batch.problem;
        return result;
    }
    if (result.batch.count(RecordOutcome::Printed) == 0) {
        // Why each record failed is in the batch's report; the file's own failure first.
        for (const BatchRecordReport &r : result.batch.records)
            if (r.outcome == RecordOutcome::Failed && !r.reason.isEmpty()) {
                result.problem = r.reason;
                return result;
            }
        result.problem = QStringLiteral("PDFファイルに書き出せる記録がありませんでした");
        return result;
    }
    result.written = true;
    return result;
}

} // namespace ozn
