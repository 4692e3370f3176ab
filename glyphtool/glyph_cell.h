#pragma once
// The glyph tool's cell: one character, ink on background, at the top-left of the cell,
// written as "vuVezer.bmp" and then marked ready by "vuVezer.txt".
#include "glyphtool/glyph_request.h"

#include <QImage>
#include <QString>

namespace ozn::glyph {

inline const QString kPictureFileName = QStringLiteral("vuVezer.bmp");
inline const QString kMarkerFileName = QStringLiteral("vuVezer.txt");

// Pictures are drawn at 3.77953 pixels per millimetre (96 dpi): 72 points are 96 pixels.
inline constexpr int kDotsPerMeter = 3780;

// The character's left offset: 2 pixels at 72 points, 4 at 144, in proportion between.
int leftOffsetFor(double pointSize);

// The cell of the request's size, filled with the background; when the request is valid
// and an installed face has the character, the character is drawn with its line's top at
// the top edge and its left at the left offset. *drawn tells whether it was.
QImage drawGlyphCell(const GlyphRequest &request, bool *drawn = nullptr);

// Writes the picture under a temporary name and renames it into place, then creates the
// marker, so that a caller that sees the marker finds the picture whole. The marker is
// created even when the picture could not be written, so that no caller waits in vain.
bool writeCellFiles(const QImage &cell, const QString &folder);

// The whole program: true when the character was drawn and both files were written.
bool runGlyphTool(const QString &commandLine, const QString &settingsFolder);

} // namespace ozn::glyph
