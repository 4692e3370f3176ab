/*
 * Finds the Qt family that can draw one character, trying the asked face, then its fallback chain,
 * then fontconfig's sorted list. Every candidate must pass familyHasCharacter(), so a returned
 * family is one whose Qt font maps the character.
 */
#include "glyphtool/glyph_face.h"

#include "platform/face_styles.h"
#include "platform/fonts.h"

#include <QFont>
#include <QRawFont>
#include <fontconfig/fontconfig.h>

namespace ozn::glyph {

bool familyHasCharacter(const QString &qtFamily, char32_t codePoint, bool bold)
{
    QFont font(qtFamily);
    font.setBold(bold);
    font.setPixelSize(64);
    // Without this Qt may fill in the character from another family, which would hide that the
    // asked one lacks it.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && raw.supportsCharacter(uint(codePoint));
}

QString familyForCharacter(const QString &face, char32_t codePoint, bool bold)
{
    // Qt answers for an absent family with a substitute, so whether the face is installed is
    // settled first.
    if (isFaceInstalled(face)) {
        const QString family = qtFamilyFor(face);
        if (familyHasCharacter(family, codePoint, bold)) return family;
    }
    // The faces of the same style first, as the sheet's own text borrows.
    for (const QString &name : fallbackFaces(face)) {
        if (!isFaceInstalled(name)) continue;
        const QString family = qtFamilyFor(name);
        if (familyHasCharacter(family, codePoint, bold)) return family;
    }

    // Fontconfig lists every installed font from the closest substitute of the face on;
    // the first that has the character wins. Japanese faces come before other CJK faces
    // for the same character.
    FcInit();
    FcPattern *pattern = FcPatternCreate();
    const QByteArray faceUtf8 = face.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(faceUtf8.constData()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Both substitution steps must precede the sort: they add the configured alternatives and fill
    // in the properties that matching needs.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts that add no new characters to those before them stay in
    // the list.
    FcFontSet *sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    QString chosen;
    for (int i = 0; sorted && i < sorted->nfont && chosen.isEmpty(); ++i) {
        FcPattern *font = sorted->fonts[i];
        FcCharSet *charset = nullptr;
        // The charset test weeds out fonts without loading them. The charset and name point into
        // the font's pattern and are not freed here.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, FcChar32(codePoint)))
            continue;
        FcChar8 *name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch) continue;
        const QString family = qtFamilyFor(QString::fromUtf8(reinterpret_cast<const char *>(name)));
        // Asked again through Qt, because the family Qt opens under that name need not be the font
        // fontconfig listed.
        if (familyHasCharacter(family, codePoint, bold)) chosen = family;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return chosen;
}

} // namespace ozn::glyph
