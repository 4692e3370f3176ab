#pragma once
// A label that reports a double click: the size panel's and the tag panel's labels reset
// or open something on it.
#include <QLabel>

namespace ozn {

class DoubleClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void doubleClicked();
protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { emit doubleClicked(); }
};

} // namespace ozn
