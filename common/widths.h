#pragma once
// Japanese width and kana conversions, as the Windows locale mappings do them.
#include <QString>

namespace ozn {

// Half-width to full-width: printable ASCII to the full-width forms, the space to U+3000,
// "\" to "￥", half-width katakana to full-width katakana (a voiced or semi-voiced mark
// after its base letter joins it: ｶﾞ becomes ガ). Everything else is kept.
QString toFullWidth(const QString &s);

// Full-width to half-width: the reverse. Voiced and semi-voiced katakana split into the
// base letter and the mark (ガ becomes ｶﾞ); "￥" becomes "\"; hiragana is kept.
QString toHalfWidth(const QString &s);

QString hiraganaToKatakana(const QString &s);
QString katakanaToHiragana(const QString &s);

} // namespace ozn
