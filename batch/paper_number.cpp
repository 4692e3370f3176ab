/*
 * Reads the number at the start of a text as a paper number or a row.
 */
#include "batch/paper_number.h"

#include "common/numbers.h"

#include <limits>

namespace ozn {

int paperNumber(const QString &text) { return clampToInt(roundHalfEven(leadingNumber(text))); }

int paperRowOf(const QString &text)
{
    const int number = paperNumber(text);
    // Subtracting 1 from int's lowest value would overflow, so it stays.
    return number == std::numeric_limits<int>::min() ? number : number - 1;
}

} // namespace ozn
