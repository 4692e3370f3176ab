#pragma once
// Which installed face draws a character: the asked face when it has the character, else a
// face of its style's fallback chain (platform/face_styles.h), else the installed face
// nearest to it (by fontconfig's order of substitutes) that has it.
#include <QString>

namespace ozn::glyph {

// True when Qt's font for the family (bold or not) has a glyph for the character.
bool familyHasCharacter(const QString &qtFamily, char32_t codePoint, bool bold);

// The Qt family to draw the character with; empty when no installed face has it.
// The face may be named in any of its languages (IPA明朝 or IPAMincho).
QString familyForCharacter(const QString &face, char32_t codePoint, bool bold);

} // namespace ozn::glyph
