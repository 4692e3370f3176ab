/*
 * Turns clipboard text into comma-separated lines, tests whether it holds anything to import, and
 * offers text for editing in a modal dialog. The dialog shows what it is given without converting
 * or testing it, and text() returns the edited state.
 */
#include "meibo/meibo_clipboard_dialog.h"

#include "platform/button_box.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ozn {

QString clipboardImportText(const QString &clipboard)
{
    // Cells get no quotes, and commas already in the text stay as they are.
    return QString(clipboard).replace(u'\t', u',');
}

bool isBlankImportText(const QString &text)
{
    // A tab or comma counts as content, so a line of empty cells is not blank; empty text is.
    for (QChar c : text)
        if (c != u' ' && c != QChar(0x3000) && c != u'\r' && c != u'\n') return false;
    return true;
}

ClipboardImportDialog::ClipboardImportDialog(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormClipboardImport"));
    setWindowTitle(QStringLiteral("インポート"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(560, 360);

    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("TextImport"));
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setPlainText(text);
    auto *buttons = okFirstButtonBox(this);
    run_ = buttons->addButton(QStringLiteral("インポート実行"), QDialogButtonBox::AcceptRole);
    run_->setObjectName(QStringLiteral("ButtonRunImport"));
    run_->setDefault(true);
    run_->setAutoDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    cancel_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

// Lines come back separated by a plain line feed, even if the text went in with CR LF.
QString ClipboardImportDialog::text() const { return edit_->toPlainText(); }

} // namespace ozn
