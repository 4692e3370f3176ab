#include "printing/typed_length_limit.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace ozn {
namespace {

// Accepts every text and remembers the one before the latest: the field validates each
// change, even one made while its signals are blocked, so the length before a user's edit
// is known when textEdited reports it.
class TextHistory final : public QValidator {
public:
    explicit TextHistory(const QString &start, QObject *parent) : QValidator(parent), latest_(start) {}
    State validate(QString &input, int &) const override
    {
        if (input != latest_) {
            previous_ = latest_;
            latest_ = input;
        }
        return Acceptable;
    }
    qsizetype lengthBefore(const QString &now) const { return now == latest_ ? previous_.size() : latest_.size(); }

private:
    mutable QString previous_, latest_;
};

} // namespace

void limitTypedLength(QLineEdit *field, int maxLength)
{
    auto *history = new TextHistory(field->text(), field);
    field->setValidator(history);
    QObject::connect(field, &QLineEdit::textEdited, field, [field, maxLength, history](const QString &text) {
        const qsizetype allowed = std::max<qsizetype>(maxLength, history->lengthBefore(text));
        if (text.size() <= allowed) return;
        const int cursor = field->cursorPosition();
        const qsizetype from = std::max<qsizetype>(0, cursor - (text.size() - allowed));
        field->setText(QString(text).remove(from, cursor - from));
        field->setCursorPosition(static_cast<int>(from));
    });
}

} // namespace ozn
