#pragma once
// A character named by its code point, drawn into a tag cell. Four hexadecimal digits are
// drawn directly; five or six (beyond the Basic Multilingual Plane) are drawn by our glyph
// tool vuVezer, which the layout starts and waits for.
#include "engine/surface.h"
#include "sheet/model.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace ozn {

// Where the glyph tool lives and how it is started. The marker wait is bounded: a tool that
// is missing or never answers leaves the cell blank after waitMs.
struct GlyphToolEnv {
    QString programFolder;  // holds vuVezer
    QString settingsFolder; // the tool writes vuVezer.bmp, then vuVezer.txt, here
    int waitMs = 5000;
    int pollMs = 10;
    // Starts a program with an argument list; empty means the platform's detached start.
    std::function<bool(const QString &program, const QStringList &arguments)> start;
};

inline const QString kGlyphToolName = QStringLiteral("vuVezer");
inline const QString kGlyphPictureFile = QStringLiteral("vuVezer.bmp");
inline const QString kGlyphMarkerFile = QStringLiteral("vuVezer.txt");

// The tool's arguments: "/" code, "/" quoted face, "/" size, "/" width, "/" height,
// "/" background and "/" ink as six upper-case hex digits of 0x00BBGGRR.
QStringList glyphToolArguments(const QString &code, const QString &faceName, int sizePt, Colour background,
                               Colour ink);

// The UTF-16 code unit of a four-digit code: each digit pair is one byte, a pair that is not
// hexadecimal counts as 0.
char16_t codeUnitOfFourDigits(const QString &code);

// Builds the unturned code cell: 100 px at 72 pt on the preview and page raster, 200 px at
// 144 pt on the printer; the frame's plain face in bold and its ink on the background.
void drawCodeCell(CellRaster &cell, const TextFrame &frame, const QString &code, bool forPrinter, Colour background,
                  const GlyphToolEnv &env);

} // namespace ozn
