#pragma once
// Entering a one-line field puts the caret at the end of its text, however it was entered
// (Tab selects the whole text, a click drops the caret where it landed).
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace ozn {

class CaretToEnd : public QObject {
public:
    explicit CaretToEnd(QObject *parent) : QObject(parent) {}
    // Watches the field; the filter lives as long as its parent.
    void watch(QLineEdit *field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // After the click or the Tab has placed its own caret or selection.
            QPointer<QLineEdit> field = qobject_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, this, [field] {
                if (field && field->hasFocus()) field->end(false);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace ozn
