/*
 * Reads a command line of slash-led values into a GlyphRequest. splitArguments() cuts the line
 * into values, and parseRequest() reads them by position and checks each. Fields that parse are
 * filled in even when the request as a whole is invalid, so a cell of the asked size and colour
 * can still be made.
 */
#include "glyphtool/glyph_request.h"

#include "common/numbers.h"
#include "common/widths.h"

namespace ozn::glyph {
namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

// One to six hexadecimal digits; full-width digits and letters read as their half-width forms.
bool parseHex(const QString &text, quint32 *value)
{
    // Trimming and narrowing come before the length check, so surrounding blanks do not count as
    // digits. Six digits give at most 0xFFFFFF, which fits the 32-bit value.
    const QString t = toHalfWidth(text.trimmed());
    if (t.isEmpty() || t.size() > 6) return false;
    quint32 v = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int d = -1;
        if (u >= u'0' && u <= u'9') d = u - u'0';
        else if (u >= u'a' && u <= u'f') d = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F') d = u - u'A' + 10;
        if (d < 0) return false;
        v = v * 16 + quint32(d);
    }
    *value = v;
    return true;
}

} // namespace

// A slash opens a value only outside quotes and at the start or after a blank: /3042 /"A /B" /72
// gives 3042, A /B and 72, and a/b stays whole. Quotes are dropped.
QStringList splitArguments(const QString &commandLine)
{
    QStringList values;
    bool inQuotes = false;
    bool started = false;
    QString current;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine[i];
        if (!inQuotes && c == u'/' && (i == 0 || isBlank(commandLine[i - 1]))) {
            if (started) values << current;
            current.clear();
            // Set even if nothing follows, so an empty value keeps its place and later ones do not
            // shift.
            started = true;
            continue;
        }
        if (!started) {
            // Anything but blanks before the first slash rejects the whole line.
            if (!isBlank(c)) return {};
            continue;
        }
        if (c == u'"') inQuotes = !inQuotes;
        else current += c;
    }
    if (started) values << current;
    for (QString &v : values) {
        qsizetype end = v.size();
        while (end > 0 && isBlank(v[end - 1])) --end;
        v.truncate(end);
    }
    return values;
}

// The lowest byte is red and the third is blue: FF8000 gives red 0, green 128, blue 255.
bool parseColour(const QString &text, QRgb *colour)
{
    quint32 v = 0;
    if (!parseHex(text, &v)) return false;
    *colour = qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    return true;
}

bool parseCodePoint(const QString &text, char32_t *codePoint)
{
    quint32 v = 0;
    // Surrogate values are not characters by themselves, and Unicode ends at 0x10FFFF.
    if (!parseHex(text, &v) || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    *codePoint = char32_t(v);
    return true;
}

// The order is code point, face, point size, width, height, background, ink.
GlyphRequest parseRequest(const QString &commandLine)
{
    GlyphRequest r;
    const QStringList a = splitArguments(commandLine);
    // A value that is not there reads as an empty string, so short lines need no checks of their
    // own.
    auto arg = [&](int i) { return i < a.size() ? a[i] : QString(); };

    long long width = 0, height = 0;
    const bool widthOk = parseIntInRange(arg(3), 1, kMaxCellPixels, &width);
    const bool heightOk = parseIntInRange(arg(4), 1, kMaxCellPixels, &height);
    if (widthOk) r.width = int(width);
    if (heightOk) r.height = int(height);
    QRgb background = 0, ink = 0;
    const bool backgroundOk = parseColour(arg(5), &background);
    const bool inkOk = parseColour(arg(6), &ink);
    if (backgroundOk) r.background = background;
    if (inkOk) r.ink = ink;

    r.face = arg(1).trimmed();
    double size = 0;
    const bool sizeOk = parseNumber(arg(2), &size) && size > 0 && size <= kMaxPointSize;
    if (sizeOk) r.pointSize = size;
    const bool codeOk = parseCodePoint(arg(0), &r.codePoint);

    // The count must be exactly seven: an extra value makes the request invalid though every field
    // parsed.
    r.valid = a.size() == 7 && codeOk && !r.face.isEmpty() && sizeOk && widthOk && heightOk &&
              backgroundOk && inkOk;
    return r;
}

} // namespace ozn::glyph
