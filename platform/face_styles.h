#pragma once
// The style of a face and the faces that stand in for it where it lacks a character, so a
// brush or Mincho text borrows a Mincho glyph and a Gothic text a Gothic one. The engine and
// the glyph tool choose by the same chain.
#include <QString>
#include <QStringList>

namespace ozn {

enum class FaceStyle { Serif, Sans };

// The style of a face by its names (the one given, "@" or not, and the family the system
// knows it by): Gothic, sans-serif and rounded faces are Sans; Mincho, brush and every
// other face Serif.
FaceStyle faceStyleOf(const QString &faceName);
// The faces to borrow from, nearest style first: Mincho faces (IPA明朝, IPAex明朝, Noto Serif
// CJK JP) for Serif, Gothic faces (IPAゴシック, IPAexゴシック, Noto Sans CJK JP) for Sans,
// then the other style's as a last resort.
QStringList fallbackFaces(const QString &faceName);

} // namespace ozn
