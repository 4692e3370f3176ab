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

    result.batch = runBatchHandOff(w, items.join(u','), options);
    if (!result.batch.problem.isEmpty()) {
        result.problem = result.batch.problem;
        return result;
    }
    if (jobFiles.isEmpty() || result.batch.count(RecordOutcome::Printed) == 0) {
        result.problem = QStringLiteral("PDFファイルに書き出せる記録がありませんでした");
        return result;
    }
    // One paper and copies as pages keep every record in one job.
    if (jobFiles.size() != 1) {
        result.problem = QStringLiteral("記録を一つのPDFファイルにまとめられませんでした");
        return result;
    }
    QString why;
    if (!placeDrawnPdf(jobFiles.first(), pdfPath, &why)) {
        result.problem = QStringLiteral("PDFファイルを作成できませんでした\r\n\r\n\t%1\r\n\r\n%2").arg(pdfPath, why);
        return result;
    }
    result.written = true;
    return result;
}

} // namespace ozn
