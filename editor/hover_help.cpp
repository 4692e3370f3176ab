/*
 * Builds the help box for a dialog to place in its layout and hands back pointers to its parts, so
 * the caller can fill them.
 */
#include "editor/hover_help.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace ozn {

HelpArea makeHelpArea(QWidget *parent)
{
    HelpArea h;
    h.box = new QWidget(parent);
    h.box->setObjectName(QStringLiteral("helpArea"));
    // A plain child widget does not paint its own Window colour without this, and the pale yellow
    // would not show.
    h.box->setAutoFillBackground(true);
    QPalette hp = h.box->palette();
    hp.setColor(QPalette::Window, QColor(255, 255, 225));
    h.box->setPalette(hp);
    h.caption = new QLabel(h.box);
    h.caption->setObjectName(QStringLiteral("helpCaption"));
    QFont cf = h.caption->font();
    cf.setBold(true);
    h.caption->setFont(cf);
    h.text = new QLabel(h.box);
    h.text->setObjectName(QStringLiteral("helpText"));
    h.text->setWordWrap(true);
    h.text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *v = new QVBoxLayout(h.box);
    v->addWidget(h.caption);
    v->addWidget(h.text, 1);
    return h;
}

} // namespace ozn
