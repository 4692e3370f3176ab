// How a number cell shows: the small part of the spreadsheet number formats a customer
// list uses (dates, times, grouped thousands, decimals, percentages).
#include "batch/spreadsheet_table.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace ozn {

namespace {

// Excel's built-in formats that are dates or times (Japanese locale included).
bool builtinDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// An id without a code here gives an empty one. Id 14, for example, is then recognised by
// builtinDate alone and shows as a plain date.
QString builtinCode(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("yyyy/m/d h:mm");
    case 55: case 56: case 57: case 58: return QStringLiteral("yyyy年m月d日");
    default: return {};
    }
}

// The first section of a format without its quoted literals, escapes, colours and locales.
QString bareSection(const QString &code)
{
    // For example, [$-411]yyyy"年"m"月"d"日";@ leaves "yyyymd".
    QString out;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == u'"') quoted = false;
            continue;
        }
        if (c == u'"') { quoted = true; continue; }
        if (c == u'[') { ++bracket; continue; }
        // An unmatched "]" must not push the depth below 0, since any value but 0 counts as inside
        // brackets.
        if (c == u']') { bracket = std::max(0, bracket - 1); continue; }
        if (bracket) continue;
        // These signs belong with the character after them, so both are skipped: "0_)" leaves "0".
        if (c == u'\\' || c == u'_' || c == u'*') { ++i; continue; }
        if (c == u';') break;
        out += c;
    }
    return out;
}

QString shortest(double v)
{
    // Whole numbers below 1e15 fit a qlonglong exactly and show without an exponent. Fifteen
    // digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return QString::number(static_cast<qlonglong>(v));
    return QString::number(v, 'g', 15);
}

QString grouped(const QString &digits)
{
    // digits: optional "-", integer part, optional fraction.
    const int neg = digits.startsWith(u'-') ? 1 : 0;
    int point = digits.indexOf(u'.');
    if (point < 0) point = digits.size();
    QString out = digits;
    // Inserting from right to left keeps the remaining positions valid: "1234567.5" gets commas at
    // 4 and then 1. Stopping above neg keeps "-123" from becoming "-,123".
    for (int i = point - 3; i > neg; i -= 3) out.insert(i, u',');
    return out;
}

} // namespace

// A code from the file goes before the built-in one for formatId. The origin is the calendar day
// that value 0 stands for.
QString shownNumber(double value, int formatId, const QString &code, int originYear, int originMonth, int originDay)
{
    if (!std::isfinite(value)) return QString();
    QString text = code.isEmpty() ? builtinCode(formatId) : code;
    const QString bare = bareSection(text).toLower();
    const bool general = bare.isEmpty() || bare == u"general" || bare.contains(u"標準") || bare == u"@";
    // An "m" beside an "h" means minutes, so "h:mm" has no date part.
    const bool hasDate = bare.contains(u'y') || bare.contains(u'd') || bare.contains(u'年') || bare.contains(u'日') ||
                         (bare.contains(u'm') && !bare.contains(u'h'));
    const bool hasTime = bare.contains(u'h') || bare.contains(u's');
    if ((code.isEmpty() && builtinDate(formatId)) || (!general && (hasDate || hasTime))) {
        if (std::fabs(value) > 3e6) return shortest(value); // no date a calendar holds
        // Rounding down keeps the time part positive below 0 as well. With origin 1899-12-30,
        // 45000.75 under "yyyy/m/d h:mm" gives 2023/3/15 18:00.
        const double days = std::floor(value);
        const int seconds = static_cast<int>(std::lround((value - days) * 86400.0)) % 86400;
        const QDate date = QDate(originYear, originMonth, originDay).addDays(static_cast<qint64>(days));
        const QTime time = QTime(0, 0).addSecs(seconds);
        const bool dateShown = hasDate || !hasTime;
        QString out;
        // Looks in text, not bare, because bareSection drops a 年 that stands in quotes.
        if (dateShown)
            out = text.contains(u'年') ? date.toString(QStringLiteral("yyyy年M月d日")) : date.toString(QStringLiteral("yyyy/M/d"));
        if (hasTime) {
            if (!out.isEmpty()) out += u' ';
            out += time.toString(bare.contains(u's') ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
        }
        return out;
    }
    if (general) return shortest(value);

    const bool percent = bare.contains(u'%');
    const int point = bare.indexOf(u'.');
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < bare.size() && (bare[i] == u'0' || bare[i] == u'#'); ++i) ++decimals;
    // Only a comma before the decimal point asks for grouping.
    const bool group = bare.left(point < 0 ? bare.size() : point).contains(u',');
    const double v = percent ? value * 100.0 : value;
    QString out = QString::number(v, 'f', decimals);
    // -0.4 without decimals comes out as "-0".
    if (out == u"-0") out = QStringLiteral("0");
    if (group) out = grouped(out);
    if (percent) out += u'%';
    return out;
}

} // namespace ozn
