/*
 * Turns mouse releases on labels into signals and paints a tint over a toolbar item without
 * blocking its mouse input.
 */
#include "editor/window_items.h"

#include <QMouseEvent>
#include <QPainter>

namespace ozn {

MenuBarItem::MenuBarItem(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setMargin(4);
}

void MenuBarItem::mouseReleaseEvent(QMouseEvent *e)
{
    // The widget that took the press also gets the release, even outside its bounds; dragging off
    // before letting go thus cancels the click.
    if (rect().contains(e->position().toPoint())) emit released(e->button(), e->globalPosition().toPoint());
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

HighlightOverlay::HighlightOverlay(QWidget *parent) : QWidget(parent)
{
    // Lets the item underneath keep receiving the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("hoverHighlight"));
    hide();
}

void HighlightOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // ANDs each channel with the fill: 255 leaves red and green as they are, 128 turns a blue of
    // 200 into 128 and one of 100 into 0. White becomes light yellow, black stays black.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.fillRect(rect(), QColor(255, 255, 128));
}

} // namespace ozn
