// MEIBO's window meets customers' spreadsheets: the column mapping window on import, and
// the list written out as CSV for them.
#include "batch/list_export.h"
#include "meibo/meibo_mapping_dialog.h"
#include "meibo/meibo_window.h"
#include "common/folders.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QComboBox>

namespace ozn {

// Reads the file, then lets the mapping window decide what enters the list. An unreadable file
// ends in a message before any window opens; cancelling the window adds nothing, because only
// recordsAccepted reaches the list.
void MeiboWindow::importSpreadsheet(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TableRead read = readTableFile(path);
    QApplication::restoreOverrideCursor();
    if (!read.ok) return prompts().message(kMeiboCaption, read.error, PromptIcon::Error);

    // The paper chosen in the main window becomes the default for rows that name none.
    ColumnMappingDialog dialog(path, read.sheets, registries_.papers, paper_->currentIndex(), paths_.workFolder, this);
    connect(&dialog, &ColumnMappingDialog::recordsAccepted, this,
            [this](const QStringList &lines, const QList<RefusedRow> &refused) {
                // Repainting is held back while the lines go in, so a large sheet does not redraw
                // the list again and again.
                list_->setUpdatesEnabled(false);
                list_->addItems(lines);
                list_->setUpdatesEnabled(true);
                if (refused.isEmpty()) return;
                // The rows left out stay on record in the failure box.
                QStringList failed;
                for (const RefusedRow &r : refused)
                    failed << QStringLiteral("%1 行目: %2　%3").arg(r.rowNumber).arg(r.reason, r.text);
                // insertPlainText writes at the cursor and replaces a selection; moving to the end
                // first makes the report an addition to what is already there.
                failures_->moveCursor(QTextCursor::End);
                failures_->insertPlainText(failureReport(failed, QDateTime::currentDateTime()).remove(u'\r'));
                failures_->verticalScrollBar()->setValue(failures_->verticalScrollBar()->maximum());
            });
    // exec blocks until the window closes, so the dialog on the stack outlives the handler
    // connected above.
    dialog.exec();
}

void MeiboWindow::exportList(const QString &path)
{
    if (!writeExportCsv(path, entries(), registries_.papers))
        prompts().message(kMeiboCaption, QStringLiteral("ファイル書き込みエラー") + QStringLiteral("\r\n\r\n") + path,
                          PromptIcon::Error);
}

void MeiboWindow::exportListAs()
{
    if (list_->count() == 0)
        return prompts().message(kMeiboCaption, QStringLiteral("データがありません"), PromptIcon::Warning);
    const QString start = joinPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QStringLiteral("名簿.csv"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("CSV で保存"), start,
                                                      QStringLiteral("CSV ファイル (*.csv)"));
    // The path is empty when the user cancels the file dialog, and nothing is written then.
    if (!path.isEmpty()) exportList(path);
}

} // namespace ozn
