#pragma once
// The hover size panel over the preview: a size label, a scroll bar that sets the frame's
// size live, and four arrow buttons that nudge the frame by one preview millimetre.
#include "editor/double_click_label.h"
#include "editor/preview_widget.h"

#include <QLabel>
#include <QWidget>

class QScrollBar;
class QToolButton;

namespace ozn {

class SizePanel : public QWidget {
    Q_OBJECT
public:
    SizePanel(SheetView &view, PreviewWidget *preview);

    // Opens the panel for a frame: range, start value and place from the frame's size.
    void openFor(FrameSlot slot);
    FrameSlot slot() const { return slot_; }
    int startSize() const { return startSize_; }
    QScrollBar *scrollBar() const { return bar_; }
    DoubleClickLabel *label() const { return label_; }
    QToolButton *arrow(int i) const { return arrows_[i]; } // ↑ ↓ ← →
    // Keeps the panel at its frame's box after the boxes moved.
    void follow();

signals:
    void sizeChanged(ozn::FrameSlot slot);

private:
    void valueChanged(int v);

    SheetView &view_;
    PreviewWidget *preview_;
    DoubleClickLabel *label_;
    QScrollBar *bar_;
    QToolButton *arrows_[4];
    FrameSlot slot_ = FrameSlot::Name;
    int startSize_ = 0;
    bool settingUp_ = false;
};

} // namespace ozn
