#pragma once
// Number rules shared by every program: the leading-number reader and the rounding rules.
#include <QString>
#include <cstdint>

namespace ozn {

// The number a text begins with: leading blanks (space, tab, U+3000) ignored, an optional
// sign, digits and a decimal fraction. A text that begins with no number reads as 0.
double leadingNumber(const QString &text);

// A whole text read as a number: surrounding blanks allowed, nothing else. Returns false
// for an empty text or one holding anything but the number.
bool parseNumber(const QString &text, double *value);

// A whole text read as an integer that must fit in [lo, hi]. Fractions round halves to
// even first, as the settings and document readers always did.
bool parseIntInRange(const QString &text, long long lo, long long hi, long long *value);
inline bool parseInt16(const QString &text, int *value)
{
    long long v = 0;
    if (!parseIntInRange(text, INT16_MIN, INT16_MAX, &v)) return false;
    *value = static_cast<int>(v);
    return true;
}
inline bool parseInt32(const QString &text, long long *value)
{
    return parseIntInRange(text, INT32_MIN, INT32_MAX, value);
}

// A number written back as the user would type it: "3", "-2.5", "0" (never "-0"). Up to 15
// significant digits; only numbers beyond them take an exponent ("1e+15").
QString plainNumber(double v);

// To the nearest whole number, halves to the even neighbour (24.5 -> 24, 11.5 -> 12).
// Beyond the range of long long the result stops at its ends; NaN gives 0.
long long roundHalfEven(double v);
// Toward zero (2.9 -> 2, -2.9 -> -2), stopping at the ends as roundHalfEven does.
long long truncateTowardZero(double v);
// Into int, stopping at its ends rather than wrapping.
int clampToInt(long long v);

} // namespace ozn
