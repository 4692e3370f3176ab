/*
 * Asks for paper before a hand-off and keeps two print options between prompts. Each askPaper call
 * puts new text into the same window and runs it modally; the check boxes are not reset, so
 * printMizuhiki and automatic report the state left by the latest prompt.
 */
#include "meibo/meibo_print_prompt.h"

#include "platform/button_box.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ozn {

PrintPromptDialog::PrintPromptDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPrintPrompt"));
    setWindowTitle(QStringLiteral("印刷"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("LabelPrompt"));
    message_->setMinimumWidth(320);
    mizuhiki_ = new QCheckBox(QStringLiteral("水引も印刷する"), this);
    mizuhiki_->setObjectName(QStringLiteral("CheckMizuhiki"));
    mizuhiki_->setChecked(false);
    automatic_ = new QCheckBox(QStringLiteral("自動"), this);
    automatic_->setObjectName(QStringLiteral("CheckAuto"));
    automatic_->setChecked(true);
    auto *buttons = okFirstButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("O  K"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("ButtonOk"));
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("ButtonCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *checks = new QHBoxLayout;
    checks->addWidget(mizuhiki_);
    checks->addWidget(automatic_);
    checks->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addSpacing(8);
    layout->addLayout(checks);
    layout->addWidget(buttons);
}

bool PrintPromptDialog::askPaper(const QString &text)
{
    // The prompt text comes with "\r\n" breaks, while the label needs only the "\n".
    message_->setText(QString(text).remove(u'\r'));
    // The window is reused, so focus may still sit on a check box from the last prompt; moving it
    // back lets Enter or Space confirm.
    ok_->setFocus();
    adjustSize();
    // Fixed anew on each call because the size depends on the text just set; the user cannot
    // resize the window.
    setFixedSize(sizeHint());
    return exec() == QDialog::Accepted; // closing the window cancels, as the button does
}

bool PrintPromptDialog::printMizuhiki() const { return mizuhiki_->isChecked(); }
bool PrintPromptDialog::automatic() const { return automatic_->isChecked(); }

} // namespace ozn
