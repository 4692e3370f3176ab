#include "editor/limited_text_box.h"

#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace ozn {

LimitedTextBox::LimitedTextBox(int maxLength, QWidget *parent) : QPlainTextEdit(parent), maxLength_(maxLength)
{
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        changeFrom_ = from;
        changeAdded_ = added;
    });
    // Connected before any user of the box, so they see the text already cut.
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextBox::enforce);
}

int LimitedTextBox::storedLength(const QString &plain) { return int(plain.size() + plain.count(u'\n')); }

void LimitedTextBox::load(const QString &plain)
{
    const QScopedValueRollback guard(loading_, true);
    setPlainText(plain);
}

void LimitedTextBox::enforce()
{
    const QString text = toPlainText();
    const int length = storedLength(text);
    // A loaded text above the limit may shrink but not grow.
    const int allowed = std::max(maxLength_, lengthBefore_);
    int excess = loading_ ? 0 : length - allowed;
    int from = 0;
    int end = int(text.size());
    if (changeFrom_ >= 0) {
        from = std::clamp(changeFrom_, 0, end);
        end = std::clamp(changeFrom_ + changeAdded_, from, end);
    }
    changeFrom_ = -1;
    int cut = end;
    while (excess > 0 && cut > from) {
        --cut;
        excess -= text[cut] == u'\n' ? 2 : 1;
        // Never leave half of a surrogate pair.
        if (cut > from && text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate()) {
            --cut;
            --excess;
        }
    }
    if (cut < end) {
        QTextCursor cursor(document());
        cursor.setPosition(cut);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.joinPreviousEditBlock();
        cursor.removeSelectedText(); // comes back here with a text within the limit
        cursor.endEditBlock();
        setTextCursor(cursor);
    }
    lengthBefore_ = storedLength(toPlainText());
}

} // namespace ozn
