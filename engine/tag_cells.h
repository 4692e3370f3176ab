#pragma once
// Tag cells: each "#" or "＃" of a justified line is replaced by a small picture built from
// the frame's tag entries (a sized character, a squeezed pair, a group, or a code point).
#include "engine/code_glyph.h"
#include "engine/surface.h"
#include "sheet/model.h"

#include <QString>
#include <QStringList>

namespace ozn {

inline constexpr int kMaxTagEntries = 11;

enum class TagKind { Code, EmptyCode, Size, Group };

// The entries of a tag text: split at every line holding only "#"; at most 11 are kept.
QStringList tagEntries(const QString &tagText);
TagKind tagKindOf(const QString &entry);
// The percentage of a size entry ("%150寿" -> 150); 0 when it is not a number.
int sizePercentOf(const QString &entry);
// The face of group cells: every "P" and "Ｐ" removed when that names an installed face.
QString groupCellFace(const QString &faceName);
// The ink of group cells on the printer: the frame's colour, corrected by the last ink slot
// of the same colour that has a print correction.
Colour correctedPrintColour(Colour colour, const InkColours &inks);

enum class CellShape { SideBySide, AboveOther, AsTyped };
CellShape groupShapeOf(const QString &entry);

// What the marks of one layout share.
struct TagContext {
    QStringList entries;
    int index = 0;          // the next mark's entry
    bool forPrinter = false;
    Colour background = kWhite;
    int tagPrintSizePt = 288;
    const InkColours *inks = nullptr;
    GlyphToolEnv glyphTool;

    // The entry for the next mark; the last one repeats once the marks outnumber them.
    QString takeEntry();
};

// Builds the unturned cell of one entry.
void buildTagCell(CellRaster &cell, const QString &entry, const TextFrame &frame, const TagContext &ctx);
// Turns a cell a quarter turn counter-clockwise into `out` (width and height exchanged).
void turnCellCounterClockwise(const CellRaster &cell, CellRaster &out);

// Fills one mark on the target at CurrentX: the cell is built, turned and painted across the
// line's slot; CurrentX then advances by one ideographic space (an empty code: not at all).
void fillTagMark(Surface &target, TagContext &ctx, const TextFrame &frame, double slotTop, double slotHeight,
                 double lineHeight);

} // namespace ozn
