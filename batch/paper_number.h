#pragma once
// The paper number a record, a list entry or MEIBO's hand-off names: one reading for all.
#include <QString>

namespace ozn {

// The number the text begins with, halves rounded to even ("2.5" is 2, "03" is 3); a text
// that begins with no number is 0. A number beyond int stops at int's ends instead of
// wrapping, so a far too large one stays out of every range.
int paperNumber(const QString &text);

// The row (from 0) that number names; it never wraps either.
int paperRowOf(const QString &text);

} // namespace ozn
