#pragma once
// Where a character comes from when a frame's face lacks it: a chain of faces chosen by the
// face's style (platform/face_styles.h), so a brush or Mincho frame borrows a Mincho glyph
// and a Gothic frame a Gothic one, never whatever face the system finds first.
#include "platform/face_styles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ozn {

struct Sheet;

// False for private-use characters (the registered user characters U+E000–U+E757 among
// them): their glyphs are the face's own, and another face's glyph at that code would be
// another character.
bool mayBorrow(char32_t c);

struct BorrowedCharacter {
    QString character; // one character, a pair beyond the BMP as one
    QString face;      // the face that draws it; empty when no installed face has it
    bool operator==(const BorrowedCharacter &) const = default;
};
// The characters of a text that the face (with or without "@") does not draw itself, each
// once in order of appearance, with the face the engine takes them from.
QList<BorrowedCharacter> borrowedCharacters(const QString &faceName, bool bold, const QString &text);
// Only those no installed face has.
QStringList missingCharacters(const QString &faceName, bool bold, const QString &text);

// What a print of the sheet's frames will borrow, each character once per face.
struct SheetGlyphs {
    QList<BorrowedCharacter> borrowed; // drawn from another face than their frame's
    QStringList missing;               // drawn by no installed face: left blank on paper
};
SheetGlyphs sheetGlyphs(const Sheet &sheet);

} // namespace ozn
