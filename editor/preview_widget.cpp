/*
 * Draws the sheet's preview and turns pointer and drop events into signals. Boxes are held in
 * preview units relative to the paper's corner, and unitRect() converts them to widget pixels for
 * both painting and hit testing, so a click meets what is drawn. The data belongs to the SheetView
 * and is shared by reference; the widget's own state is the frame drag, which lives from a right
 * press to the next release. Dragging and nudging both change the box, store its place, emit
 * frameMoved and then ask for a repaint.
 */
#include "editor/preview_widget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

namespace ozn {

PreviewWidget::PreviewWidget(SheetView &view, QWidget *parent) : QWidget(parent), view_(view)
{
    // Without tracking, Qt sends moves only while a button is held, and the hover signals below
    // would not be emitted.
    setMouseTracking(true);
    setAcceptDrops(true);
    setObjectName(QStringLiteral("preview"));
}

// The paper's own offset is added before scaling, but only to the position. With the paper at left
// 10, a box at left 5 and width 20 starts at 15 * 3.77953 = 56.69 pixels and is 75.59 pixels wide.
QRectF PreviewWidget::unitRect(double left, double top, double width, double height) const
{
    const PreviewPaper &p = view_.preview().paper;
    const double k = kPreviewPixelsPerUnit;
    return QRectF((p.left + left) * k, (p.top + top) * k, width * k, height * k);
}

QRectF PreviewWidget::boxRect(FrameSlot slot) const
{
    const FrameBox &b = view_.preview().box(slot);
    return unitRect(b.left, b.top, b.width, b.height);
}

// Inverse of fromPaper(), so the steps run backwards: first divide by the scale, then take off the
// paper's offset. Pixel 56.69 with the paper at 10 gives 15 - 10 = 5. Points left of or above the
// paper come out negative.
QPointF PreviewWidget::toPaper(const QPointF &pos) const
{
    const PreviewPaper &p = view_.preview().paper;
    return {pos.x() / kPreviewPixelsPerUnit - p.left, pos.y() / kPreviewPixelsPerUnit - p.top};
}

QPointF PreviewWidget::fromPaper(const QPointF &u) const
{
    const PreviewPaper &p = view_.preview().paper;
    return {(u.x() + p.left) * kPreviewPixelsPerUnit, (u.y() + p.top) * kPreviewPixelsPerUnit};
}

std::optional<FrameSlot> PreviewWidget::frameAt(const QPointF &pos) const
{
    // Runs from the last slot down because paintEvent() draws them upwards, so the frame on top is
    // found first. Change both loops together.
    for (int s = kFrameCount - 1; s >= 0; --s) {
        const auto slot = static_cast<FrameSlot>(s);
        if (view_.preview().box(slot).visible && boxRect(slot).contains(pos)) return slot;
    }
    return std::nullopt;
}

std::optional<int> PreviewWidget::endTextAt(const QPointF &pos) const
{
    for (int i = 0; i < 2; ++i) {
        const EndTextBox &b = view_.preview().endTexts[i];
        if (b.visible && unitRect(b.left, b.top, b.width, b.height).contains(pos)) return i;
    }
    return std::nullopt;
}

bool PreviewWidget::onMizuhiki(const QPointF &pos) const
{
    const PictureBox &m = view_.preview().mizuhiki;
    const PreviewPaper &p = view_.preview().paper;
    // The picture is cut by the paper's edges.
    const QRectF paper = unitRect(0, 0, p.width, p.height);
    return m.visible && unitRect(m.left, m.top, m.width, m.height).intersected(paper).contains(pos);
}

// Shared by the drag feedback and the drop itself, so both agree on the target. Frames count
// wherever they lie, while the pictures count only where they overlap the paper; bare paper is no
// target.
bool PreviewWidget::onDropTarget(const QPointF &pos) const
{
    if (frameAt(pos)) return true;
    const Preview &pv = view_.preview();
    const PreviewPaper &p = pv.paper;
    const QRectF paper = unitRect(0, 0, p.width, p.height);
    for (const PictureBox *b : {&pv.pasted, &pv.mizuhiki, &pv.background})
        if (b->visible && unitRect(b->left, b->top, b->width, b->height).intersected(paper).contains(pos)) return true;
    return false;
}

bool PreviewWidget::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const auto slot = frameAt(h->pos());
        if (slot && !tooltips[slotIndex(*slot)].isEmpty())
            QToolTip::showText(h->globalPos(), tooltips[slotIndex(*slot)], this);
        else
            QToolTip::hideText();
        // The event counts as handled even without a tip, and hiding the text removes one left
        // over from a frame the pointer has just quitted.
        return true;
    }
    return QWidget::event(e);
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    const Preview &pv = view_.preview();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF paper = unitRect(0, 0, pv.paper.width, pv.paper.height);
    p.fillRect(paper, Qt::white);
    // The clip applies to the three pictures only. It is undone before the end texts and frames,
    // which may reach past the paper's edge.
    p.save();
    p.setClipRect(paper);
    // The border does not depend on the image: a visible box with a null image still gets its
    // outline when border is set.
    auto picture = [&](const PictureBox &b) {
        if (!b.visible) return;
        const QRectF r = unitRect(b.left, b.top, b.width, b.height);
        if (!b.image.isNull()) p.drawImage(r, b.image);
        if (b.border) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    };
    // Later calls cover earlier ones, so the pasted picture lies over the other two.
    picture(pv.background);
    picture(pv.mizuhiki);
    picture(pv.pasted);
    p.restore();
    // The printer's order: end texts first, the frames over them.
    for (const EndTextBox &b : pv.endTexts)
        if (b.visible && !b.image.isNull()) p.drawImage(unitRect(b.left, b.top, b.width, b.height), b.image);
    for (int s = 0; s < kFrameCount; ++s) {
        const FrameBox &b = pv.frames[s];
        if (!b.visible || b.image.isNull()) continue;
        p.drawImage(unitRect(b.left, b.top, b.width, b.height), b.image);
    }
    // Guides come last so that no frame hides them.
    if (pv.guidesVisible) {
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        for (const GuideLine &g : pv.guides)
            p.drawLine(fromPaper({g.x1, g.y1}), fromPaper({g.x2, g.y2}));
    }
}

void PreviewWidget::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton && !view_.simpleWrapping()) {
        if (const auto slot = frameAt(e->position())) {
            // The grab point is kept relative to the box's corner, so the box does not jump to the
            // pointer on the first move.
            drag_ = Drag{*slot, e->position() - boxRect(*slot).topLeft()};
            return;
        }
    }
    QWidget::mousePressEvent(e);
}

void PreviewWidget::mouseMoveEvent(QMouseEvent *e)
{
    if (drag_ && (e->buttons() & Qt::RightButton)) {
        // Taking the grab offset off gives the new corner in pixels. With a grab of 10 and the
        // pointer at 110, the corner is at pixel 100, or 26.46 units before the paper's offset is
        // subtracted.
        FrameBox &b = view_.preview().box(drag_->slot);
        // One screen pixel is 0.264584 preview millimetres (96 dpi).
        const QPointF topLeft = toPaper(e->position() - drag_->grab);
        b.left = topLeft.x();
        b.top = topLeft.y();
        // The place is stored before the signal goes out, so a receiver already finds the new one.
        view_.storeBoxPlace(drag_->slot);
        emit frameMoved(drag_->slot);
        update();
        return;
    }
    // At most one hover signal is sent per move, and a frame takes precedence.
    if (const auto slot = frameAt(e->position())) emit frameHovered(*slot);
    else if (onMizuhiki(e->position())) emit mizuhikiHovered();
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent *e)
{
    // Remembered before the reset, because the release that ends a drag must not go on to the base
    // class. Releasing either button ends the drag.
    const bool wasDragging = drag_.has_value();
    drag_.reset();
    if (e->button() == Qt::LeftButton) {
        if (const auto slot = frameAt(e->position())) emit frameLeftReleased(*slot);
        return;
    }
    if (!wasDragging) QWidget::mouseReleaseEvent(e);
}

void PreviewWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (const auto i = endTextAt(e->position())) {
        emit endTextDoubleClicked(*i);
        return;
    }
    // The base class handles a double click as a press by calling mousePressEvent(), so a right
    // double click on a frame can start a drag too.
    QWidget::mouseDoubleClickEvent(e);
}

void PreviewWidget::dragEnterEvent(QDragEnterEvent *e)
{
    // Accepted at any position, since Qt sends the later drag moves only to a widget that accepted
    // the entry. dragMoveEvent() then decides by position.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void PreviewWidget::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasUrls() && onDropTarget(e->position())) e->acceptProposedAction();
    else e->ignore();
}

void PreviewWidget::dropEvent(QDropEvent *e)
{
    if (!e->mimeData()->hasUrls() || !onDropTarget(e->position())) return;
    QStringList files;
    // Addresses that are not local files are passed on as text, so a receiver can get entries that
    // are not paths.
    for (const QUrl &u : e->mimeData()->urls()) files.append(u.isLocalFile() ? u.toLocalFile() : u.toString());
    e->acceptProposedAction();
    // The drop is finished first: the program the file came from waits for it, and the
    // paste or import may show messages or wait for the rotation tool.
    QTimer::singleShot(0, this, [this, files, at = toPaper(e->position())] { emit filesDropped(files, at); });
}

// The step is added to the current place without any limit at the paper's edge; one unit is about
// 3.78 pixels on the screen.
void PreviewWidget::nudge(FrameSlot slot, double dx, double dy)
{
    FrameBox &b = view_.preview().box(slot);
    b.left += dx;
    b.top += dy;
    view_.storeBoxPlace(slot);
    emit frameMoved(slot);
    update();
}

} // namespace ozn
