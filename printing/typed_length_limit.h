#pragma once
// A length limit on what the user types or pastes into a one-line field, leaving alone what
// the program puts there: a value it sets (1000 copies from a record, ▲ on 999) is shown
// and used whole. Typing beyond the limit cuts the excess from the end of what was just
// inserted, as a field's own maximum length would.
class QLineEdit;

namespace ozn {

void limitTypedLength(QLineEdit *field, int maxLength);

} // namespace ozn
