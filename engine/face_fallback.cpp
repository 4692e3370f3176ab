/*
 * Finds which characters of a text its own face cannot draw and which face supplies them.
 * borrowedCharacters does the lookup, missingCharacters keeps its entries without a face, and
 * sheetGlyphs merges the results of all frames that have text.
 */
#include "engine/face_fallback.h"

#include "engine/text_shaping.h"
#include "sheet/model.h"

namespace ozn {

bool mayBorrow(char32_t c) { return QChar::category(c) != QChar::Other_PrivateUse; }

QList<BorrowedCharacter> borrowedCharacters(const QString &faceName, bool bold, const QString &text)
{
    QList<BorrowedCharacter> out;
    text::Font &font = text::fontFor(text::plainFace(faceName), bold, false);
    for (char32_t c : text.toUcs4()) {
        if (c == u'\r' || c == u'\n') continue;
        // The font itself means nothing is borrowed; null means no face has the character, which
        // is recorded as an empty face name.
        text::Font *source = font.sourceOf(c);
        if (source == &font) continue;
        BorrowedCharacter b{QString::fromUcs4(&c, 1), source ? source->faceName() : QString()};
        if (!out.contains(b)) out << b;
    }
    return out;
}

QStringList missingCharacters(const QString &faceName, bool bold, const QString &text)
{
    QStringList out;
    for (const BorrowedCharacter &b : borrowedCharacters(faceName, bold, text))
        if (b.face.isEmpty()) out << b.character;
    return out;
}

SheetGlyphs sheetGlyphs(const Sheet &sheet)
{
    SheetGlyphs out;
    for (const TextFrame &f : sheet.frames) {
        if (f.text.isEmpty()) continue;
        for (const BorrowedCharacter &b : borrowedCharacters(f.faceName, f.bold, f.text)) {
            // A missing character is listed once per sheet, a borrowed one once for each different
            // source face.
            if (b.face.isEmpty()) {
                if (!out.missing.contains(b.character)) out.missing << b.character;
            } else if (!out.borrowed.contains(b)) {
                out.borrowed << b;
            }
        }
    }
    return out;
}

} // namespace ozn
