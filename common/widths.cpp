/*
 * Converts text between half-width and full-width forms, and between the two kana scripts, one
 * UTF-16 unit at a time. Both width directions share one table, indexed in one and searched in the
 * other, and the same tests of which letters carry a sound mark, so they agree on what to join and
 * split. That joining and splitting can change the length of a text; the kana conversions keep it.
 */
#include "common/widths.h"

#include <array>

namespace ozn {
namespace {

// Full-width forms of U+FF61..U+FF9F, in order.
constexpr char16_t kKanaFull[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ',
    u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト',
    u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ',
    u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ',
    u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',
};
constexpr char16_t kHalfKanaFirst = 0xFF61;
constexpr char16_t kHalfVoiced = 0xFF9E;
constexpr char16_t kHalfSemiVoiced = 0xFF9F;
// Lookups take the index as code minus 0xFF61, so a missing entry would shift the later ones and
// let the last code read past the end.
static_assert(std::size(kKanaFull) == 0xFF9F - 0xFF61 + 1);

// Voiced letters follow their base, putting カ to チ at even distances; small ッ then shifts ツ, テ and
// ト to odd ones, so they are named. ヅ and デ also pass the parity test, so ask only about letters
// found in kKanaFull.
bool takesVoicedMark(char16_t k)
{
    return (k >= u'カ' && k <= u'ト' && (k - u'カ') % 2 == 0 && k != u'ッ') || k == u'ツ' ||
           k == u'テ' || k == u'ト' || (k >= u'ハ' && k <= u'ホ' && (k - u'ハ') % 3 == 0) ||
           k == u'ウ';
}

bool takesSemiVoicedMark(char16_t k)
{
    return k >= u'ハ' && k <= u'ホ' && (k - u'ハ') % 3 == 0;
}

// ウ is the exception because the code after it is ェ, not ヴ.
char16_t voiced(char16_t k) { return k == u'ウ' ? u'ヴ' : char16_t(k + 1); }

int halfKanaIndex(char16_t full)
{
    for (size_t i = 0; i < std::size(kKanaFull); ++i)
        if (kKanaFull[i] == full) return static_cast<int>(i);
    return -1;
}

} // namespace

QString toFullWidth(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (c == u'\\') {
            // Must come before the ASCII range, which would turn "\" into U+FF3C.
            out += QChar(0xFFE5);
        } else if (c >= 0x21 && c <= 0x7E) {
            out += QChar(char16_t(c - 0x21 + 0xFF01));
        } else if (c >= kHalfKanaFirst && c <= kHalfSemiVoiced) {
            char16_t k = kKanaFull[c - kHalfKanaFirst];
            const char16_t next = i + 1 < s.size() ? s[i + 1].unicode() : 0;
            if (next == kHalfVoiced && takesVoicedMark(k)) {
                k = voiced(k);
                // The joined mark is used up; one that does not fit, as in ｱﾞ, stays and becomes ゛
                // on the next turn.
                ++i;
            } else if (next == kHalfSemiVoiced && takesSemiVoicedMark(k)) {
                k = char16_t(k + 2);
                ++i;
            }
            out += QChar(k);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString toHalfWidth(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c == 0x3000) {
            out += u' ';
        } else if (c == 0xFFE5) {
            out += u'\\';
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            // U+FF3C also lands on "\", so ＼ returns from a round trip as ￥.
            out += QChar(char16_t(c - 0xFF01 + 0x21));
        } else if (int k = halfKanaIndex(c); k >= 0) {
            out += QChar(char16_t(kHalfKanaFirst + k));
        } else if (c == u'ヴ') {
            out += QChar(char16_t(kHalfKanaFirst + halfKanaIndex(u'ウ')));
            out += QChar(kHalfVoiced);
        } else if (c >= u'ガ' && c <= u'ポ' && halfKanaIndex(char16_t(c - 1)) >= 0 &&
                   takesVoicedMark(char16_t(c - 1))) {
            // For ガ, カ is at index 21, giving U+FF76 and then the mark.
            out += QChar(char16_t(kHalfKanaFirst + halfKanaIndex(char16_t(c - 1))));
            out += QChar(kHalfVoiced);
        } else if (c >= u'パ' && c <= u'ポ' && halfKanaIndex(char16_t(c - 2)) >= 0 &&
                   takesSemiVoicedMark(char16_t(c - 2))) {
            // パ gets here because the letter before it, バ, is not in the table.
            out += QChar(char16_t(kHalfKanaFirst + halfKanaIndex(char16_t(c - 2))));
            out += QChar(kHalfSemiVoiced);
        } else {
            out += qc;
        }
    }
    return out;
}

QString hiraganaToKatakana(const QString &s)
{
    QString out = s;
    for (QChar &qc : out) {
        const char16_t c = qc.unicode();
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) qc = QChar(char16_t(c + 0x60));
    }
    return out;
}

QString katakanaToHiragana(const QString &s)
{
    QString out = s;
    for (QChar &qc : out) {
        const char16_t c = qc.unicode();
        // ー and ヷ to ヺ lie outside these ranges and stay katakana.
        if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) qc = QChar(char16_t(c - 0x60));
    }
    return out;
}

} // namespace ozn
