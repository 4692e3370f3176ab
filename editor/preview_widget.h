#pragma once
// The preview area: paints the engine's preview data and reports what the pointer does.
// The only edit it makes itself is the right-button frame drag, which moves a box and
// stores its place in the frame.
#include "editor/sheet_view.h"

#include <QPointF>
#include <QWidget>
#include <array>
#include <optional>

namespace ozn {

// Preview units (screen millimetres) to logical pixels at 96 dpi.
inline constexpr double kPreviewPixelsPerUnit = 3.77953;

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(SheetView &view, QWidget *parent = nullptr);

    // The frame box under a point of the widget (the last painted wins).
    std::optional<FrameSlot> frameAt(const QPointF &pos) const;
    std::optional<int> endTextAt(const QPointF &pos) const;
    bool onMizuhiki(const QPointF &pos) const;
    bool onDropTarget(const QPointF &pos) const;
    // A point of the widget in preview units on the paper, and back.
    QPointF toPaper(const QPointF &pos) const;
    QPointF fromPaper(const QPointF &paperUnits) const;
    QRectF boxRect(FrameSlot slot) const; // widget pixels

    // The tool tip of each frame box.
    std::array<QString, kFrameCount> tooltips;

    bool dragging() const { return drag_.has_value(); }
    // Moves a box by a number of preview units and stores its place (the arrow buttons).
    void nudge(FrameSlot slot, double dxUnits, double dyUnits);

signals:
    void frameLeftReleased(ozn::FrameSlot slot);
    void frameHovered(ozn::FrameSlot slot);
    void mizuhikiHovered();
    void endTextDoubleClicked(int index);
    void filesDropped(const QStringList &files, const QPointF &paperUnits);
    void frameMoved(ozn::FrameSlot slot);

protected:
    bool event(QEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    QRectF unitRect(double left, double top, double width, double height) const;

    struct Drag {
        FrameSlot slot;
        QPointF grab; // pixels inside the box
    };
    SheetView &view_;
    std::optional<Drag> drag_;
};

} // namespace ozn
