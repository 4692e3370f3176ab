#pragma once
// The glyph tool's command line: "/" code, "/" quoted face, "/" font size, "/" width,
// "/" height, "/" background, "/" ink. Colours are six hexadecimal digits of 0x00BBGGRR.
#include <QRgb>
#include <QString>
#include <QStringList>

namespace ozn::glyph {

inline constexpr double kMaxPointSize = 1000;
inline constexpr int kMaxCellPixels = 4000;
inline constexpr int kDefaultCellPixels = 100;

struct GlyphRequest {
    bool valid = false;        // every argument well formed: the character is drawn
    char32_t codePoint = 0;
    QString face;
    double pointSize = 0;
    // Also set when the request is not valid, from whatever arguments could be read, so
    // that the blank cell has the asked size and background where possible.
    int width = kDefaultCellPixels;
    int height = kDefaultCellPixels;
    QRgb background = qRgb(255, 255, 255);
    QRgb ink = qRgb(0, 0, 0);
};

// The values after each "/" that begins an argument (after a blank, or at the start),
// with double quotes removed; a "/" inside double quotes belongs to the value. Text before
// the first "/" makes the line unreadable: an empty list.
QStringList splitArguments(const QString &commandLine);

// A 0x00BBGGRR colour written as up to six hexadecimal digits.
bool parseColour(const QString &text, QRgb *colour);
// A code point written as one to six hexadecimal digits: a Unicode scalar value.
bool parseCodePoint(const QString &text, char32_t *codePoint);

GlyphRequest parseRequest(const QString &commandLine);

} // namespace ozn::glyph
