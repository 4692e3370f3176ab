#pragma once
// A dialog's help box that follows the mouse: the help of a widget is shown when the mouse
// enters or moves over it.
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>
#include <functional>

class QLabel;

namespace ozn {

// The help area: a pale yellow box ("helpArea") with a bold caption ("helpCaption") above the
// text ("helpText"), which wraps and fills the rest. The widgets belong to parent.
struct HelpArea {
    QWidget *box = nullptr;
    QLabel *caption = nullptr;
    QLabel *text = nullptr;
};
HelpArea makeHelpArea(QWidget *parent);

class HoverHelp : public QObject {
public:
    // show(index) puts up the help of the widget watched under that index.
    HoverHelp(std::function<void(int)> show, QObject *parent) : QObject(parent), show_(std::move(show)) {}
    // Watches the widget; the filter lives as long as its parent.
    void watch(QWidget *widget, int index)
    {
        indices_.insert(widget, index);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            const auto it = indices_.constFind(watched);
            if (it != indices_.constEnd()) show_(*it);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> show_;
    QHash<const QObject *, int> indices_;
};

} // namespace ozn
