#pragma once
// Small elements of the main window: the menu-bar text items, the clickable paper label
// and the hover highlight of the toolbar strip.
#include <QLabel>
#include <QWidget>

namespace ozn {

// A text item of the menu bar: acts when a mouse button is released on it.
class MenuBarItem : public QLabel {
    Q_OBJECT
public:
    MenuBarItem(const QString &text, QWidget *parent);
signals:
    void released(Qt::MouseButton button, const QPoint &globalPos);
protected:
    void mouseReleaseEvent(QMouseEvent *) override;
};

// A label that reports clicks and double clicks (the list-window paper label).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *) override;
};

// The hover highlight: light yellow laid over the item by a bitwise AND, so the item
// shows through.
class HighlightOverlay : public QWidget {
public:
    explicit HighlightOverlay(QWidget *parent);
protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace ozn
