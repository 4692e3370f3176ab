#pragma once
// A multi-line box that holds a limited number of characters, counted in the form the text
// is stored in: a line break is CR LF and counts two. What the user types or pastes beyond
// the limit is cut from the end of what was just inserted, so nothing already in the box is
// lost; a longer text loaded by the program is shown whole and only grows no more.
#include <QPlainTextEdit>

namespace ozn {

class LimitedTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextBox(int maxLength, QWidget *parent = nullptr);

    int maxLength() const { return maxLength_; }
    // Shows a text as it is, even a longer one.
    void load(const QString &plain);
    // The length of the box's text with every line break stored as CR LF.
    static int storedLength(const QString &plain);

private:
    void enforce();

    int maxLength_;
    bool loading_ = false;
    int changeFrom_ = -1; // the last inserted range, from the document's change report
    int changeAdded_ = 0;
    int lengthBefore_ = 0; // stored length before the change
};

} // namespace ozn
