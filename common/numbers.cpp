#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ozn {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

// Reads sign, digits and fraction from pos; returns the number of characters used
// (0 when no digit was found).
qsizetype readNumber(const QString &t, qsizetype pos, double *value)
{
    qsizetype i = pos;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    double v = 0;
    int digits = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
        v = v * 10 + (t[i].unicode() - u'0');
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == u'.') {
        qsizetype j = i + 1;
        double scale = 0.1;
        int fraction = 0;
        while (j < t.size() && t[j] >= u'0' && t[j] <= u'9') {
            v += scale * (t[j].unicode() - u'0');
            scale /= 10;
            ++j;
            ++fraction;
        }
        if (fraction > 0 || digits > 0) {
            digits += fraction;
            i = j;
        }
    }
    if (digits == 0) return 0;
    *value = negative ? -v : v;
    return i - pos;
}

} // namespace

double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    double v = 0;
    return readNumber(text, i, &v) > 0 ? v : 0.0;
}

bool parseNumber(const QString &text, double *value)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    double v = 0;
    const qsizetype used = readNumber(text, i, &v);
    if (used == 0) return false;
    i += used;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i != text.size()) return false;
    *value = v;
    return true;
}

bool parseIntInRange(const QString &text, long long lo, long long hi, long long *value)
{
    double v = 0;
    if (!parseNumber(text, &v)) return false;
    if (!(v >= static_cast<double>(lo) - 0.5 && v <= static_cast<double>(hi) + 0.5)) return false;
    const long long r = roundHalfEven(v);
    if (r < lo || r > hi) return false;
    *value = r;
    return true;
}

namespace {

// A whole double as a long long; values beyond its range stop at its ends and NaN reads as 0,
// so a number typed or read far too large can never wrap into a small one.
long long saturated(double whole)
{
    if (std::isnan(whole)) return 0;
    if (whole >= 9223372036854775807.0) return std::numeric_limits<long long>::max();
    if (whole <= -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(whole);
}

} // namespace

long long roundHalfEven(double v)
{
    return saturated(std::nearbyint(v)); // default FE_TONEAREST: ties to even
}

long long truncateTowardZero(double v)
{
    return saturated(std::trunc(v));
}

int clampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString plainNumber(double v)
{
    if (v == 0) return QStringLiteral("0"); // no "-0"
    return QString::number(v, 'g', 15);
}

} // namespace ozn
