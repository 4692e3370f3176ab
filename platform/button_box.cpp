/*
 * Sets Qt's layout 0, the Windows button order, on the box itself.
 */
#include "platform/button_box.h"

namespace ozn {

QDialogButtonBox *okFirstButtonBox(QWidget *parent)
{
    auto *buttons = new QDialogButtonBox(parent);
    buttons->setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: 0; }"));
    return buttons;
}

} // namespace ozn
