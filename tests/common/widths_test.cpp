/*
 * Checks conversions between half-width and full-width text and between hiragana and katakana. A
 * table of pairs drives the round trip in both directions, and the later tests pin input that has
 * to pass through unchanged.
 */
#include "common/widths.h"

#include <gtest/gtest.h>

using namespace ozn;

struct WidthCase { const char *half; const char *full; };

// Pairs that convert both ways.
static const WidthCase kRoundTrip[] = {
    {"ABC xyz 019", "ＡＢＣ　ｘｙｚ　０１９"},
    {"!\"#$%&'()*+,-./:;<=>?@[]^_`{|}~", "！＂＃＄％＆＇（）＊＋，－．／：；＜＝＞？＠［］＾＿｀｛｜｝～"},
    {"\\", "￥"},
    {"ｶﾞｷﾞｸﾞｹﾞｺﾞ", "ガギグゲゴ"},
    {"ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ", "ダヂヅデド"},
    {"ﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "バビブベボパピプペポ"},
    {"ｳﾞ", "ヴ"},
    {"ｱｲｳｴｵｧｨｩｪｫｬｭｮｯｰﾝｦ", "アイウエオァィゥェォャュョッーンヲ"},
    {"｡｢｣､･", "。「」、・"},
    {"ﾀﾅｶ ﾀﾛｳ", "タナカ　タロウ"},
};

TEST(Widths, ConvertsBothWays)
{
    for (const auto &c : kRoundTrip) {
        EXPECT_EQ(toFullWidth(QString::fromUtf8(c.half)), QString::fromUtf8(c.full)) << c.half;
        EXPECT_EQ(toHalfWidth(QString::fromUtf8(c.full)), QString::fromUtf8(c.half)) << c.full;
    }
}

TEST(Widths, MarksAfterLettersThatCannotTakeThemStayMarks)
{
    // A sound mark joins the letter before it where one composed letter exists: ｶﾞ becomes ガ, but
    // ｱﾞ stays two characters.
    EXPECT_EQ(toFullWidth(QString::fromUtf8("ｱﾞﾏﾟ")), QString::fromUtf8("ア゛マ゜"));
    EXPECT_EQ(toFullWidth(QString::fromUtf8("ﾞ")), QString::fromUtf8("゛"));
}

TEST(Widths, LeavesOtherCharactersAlone)
{
    // 𠮷 takes two UTF-16 units in a QString, and neither half may be altered.
    const QString kanji = QString::fromUtf8("御祝　山田太郎あいう𠮷");
    EXPECT_EQ(toFullWidth(kanji), kanji);
    EXPECT_EQ(toHalfWidth(QString::fromUtf8("御祝あいう")), QString::fromUtf8("御祝あいう"));
    EXPECT_EQ(toHalfWidth(QString::fromUtf8("．ｃｓｖ")), QString(".csv"));
}

TEST(Kana, HiraganaAndKatakana)
{
    EXPECT_EQ(hiraganaToKatakana(QString::fromUtf8("たなか ゔぁゝゞ山")), QString::fromUtf8("タナカ ヴァヽヾ山"));
    EXPECT_EQ(katakanaToHiragana(QString::fromUtf8("タナカヴァヽヾｱ")), QString::fromUtf8("たなかゔぁゝゞｱ"));
}
