/*
 * Builds a small modal dialog that edits the print-log settings kept in a folder. exec() refills
 * the widgets from the settings and the installed printers before showing them. Both closing
 * paths, done() and closeEvent(), lead to save(), and the saved_ flag limits that to one write per
 * load().
 */
#include "printing/log_settings_dialog.h"

#include "platform/printers.h"
#include "platform/prompts.h"
#include "printing/print_files.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace ozn {

LogSettingsDialog::LogSettingsDialog(const QString &settingsFolder, QWidget *parent)
    : QDialog(parent), settingsFolder_(settingsFolder)
{
    setObjectName(QStringLiteral("FormLogPng"));
    setWindowTitle(QStringLiteral("印刷ログ設定"));
    // A tool window: modal and not in the task bar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto *box = new QVBoxLayout(this);
    savePicture_ = new QCheckBox(QStringLiteral("熨斗紙印刷時に画像ファイルを保存する"), this);
    savePicture_->setObjectName(QStringLiteral("CheckSavePng"));
    printPage_ = new QCheckBox(QStringLiteral("印刷時にダイアログを印刷する"), this);
    printPage_->setObjectName(QStringLiteral("CheckPrintLog"));
    printers_ = new QComboBox(this);
    printers_->setObjectName(QStringLiteral("ComboLogPrt"));
    printers_->setMinimumWidth(280);
    box->addWidget(savePicture_);
    box->addWidget(printPage_);
    box->addWidget(new QLabel(QStringLiteral("プリンタ名"), this));
    box->addWidget(printers_);
}

void LogSettingsDialog::load()
{
    // Arms save() again, so a dialog object shown a second time stores its new choices too.
    saved_ = false;
    // 1. The settings, the program's printer when the file names none.
    const PrintLogSettings s = readPrintLogSettings(settingsFolder_);
    savePicture_->setChecked(s.savePicture);
    printPage_->setChecked(s.printPage);
    // 2. The installed printers.
    const QStringList installed = printerService().installedPrinters();
    printers_->clear();
    printers_->addItems(installed);
    if (installed.isEmpty()) {
        prompts().message(QStringLiteral("印刷ログ設定"),
                          QStringLiteral("プリンタが接続されていないか、プリンタドライバがインストールされていません"),
                          PromptIcon::Error);
        return;
    }
    // Three choices in order: the stored printer, the program's printer, the first in the list.
    // findText() gives -1 for a name that is not installed, and max(0, -1) then selects entry 0.
    int index = printers_->findText(s.printer);
    if (index < 0) index = printers_->findText(programPrinter());
    printers_->setCurrentIndex(std::max(0, index));
}

int LogSettingsDialog::exec()
{
    load();
    return QDialog::exec();
}

void LogSettingsDialog::save()
{
    // QDialog's close handling rejects a visible dialog, which calls done(), so closing by the
    // title bar can come here twice. The second call must not write again.
    if (saved_) return;
    saved_ = true;
    PrintLogSettings s;
    s.savePicture = savePicture_->isChecked();
    s.printPage = printPage_->isChecked();
    s.printer = printers_->currentText();
    savePrintLogSettings(settingsFolder_, s);
}

void LogSettingsDialog::done(int result)
{
    // The result is not looked at: rejecting the dialog, for instance with Escape, stores the
    // choices just as accepting it does.
    save();
    QDialog::done(result);
}

void LogSettingsDialog::closeEvent(QCloseEvent *event)
{
    save();
    QDialog::closeEvent(event);
}

} // namespace ozn
