/*
 * Checks how typed text becomes a number, how fractions become whole numbers, and how numbers are
 * written back as text. leadingNumber takes what it can from the front of a text, while the parse
 * functions take the whole text or refuse it. Values too large for the result stop at the end of
 * the range instead of wrapping.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ozn;

TEST(Numbers, LeadingNumber)
{
    // Blanks in front are skipped, the tab and the full-width space included, and reading stops at
    // the first character that no longer fits: "1 2" gives 1. Text without a number in front gives
    // 0, the same as a typed 0.
    struct { const char *text; double value; } cases[] = {
        {"210", 210}, {"  49", 49}, {"\t12pt", 12}, {"10.5", 10.5}, {".5", 0.5},
        {"-3", -3}, {"+7x", 7}, {"", 0}, {"abc", 0}, {"pt12", 0}, {"-", 0}, {"1 2", 1},
        {"　5", 5}, {"5.", 5},
    };
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, ParseWholeText)
{
    double v = 0;
    EXPECT_TRUE(parseNumber(" 5 ", &v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(parseNumber("-12.25", &v));
    EXPECT_EQ(v, -12.25);
    EXPECT_FALSE(parseNumber("", &v));
    EXPECT_FALSE(parseNumber("5a", &v));
    EXPECT_FALSE(parseNumber("  ", &v));
}

TEST(Numbers, IntegerRanges)
{
    int v = 0;
    EXPECT_TRUE(parseInt16("32767", &v));
    EXPECT_EQ(v, 32767);
    EXPECT_FALSE(parseInt16("32768", &v));
    EXPECT_TRUE(parseInt16("-32768", &v));
    // A fraction is accepted and rounded, halves to even, so 2.5 becomes 2.
    EXPECT_TRUE(parseInt16("2.5", &v));
    EXPECT_EQ(v, 2);
    long long w = 0;
    EXPECT_TRUE(parseInt32("10526880", &w));
    EXPECT_EQ(w, 10526880);
    EXPECT_FALSE(parseInt32("2147483648", &w));
    EXPECT_FALSE(parseInt32("x", &w));
}

TEST(Numbers, Rounding)
{
    struct { double in; long long even; long long trunc; } cases[] = {
        {24.5, 24, 24}, {11.5, 12, 11}, {0.5, 0, 0}, {1.5, 2, 1}, {-2.5, -2, -2},
        {49.52, 50, 49}, {-2.9, -3, -2}, {34.3, 34, 34},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(roundHalfEven(c.in), c.even) << c.in;
        EXPECT_EQ(truncateTowardZero(c.in), c.trunc) << c.in;
    }
}

TEST(Numbers, RoundingStopsAtTheEndsOfTheRange)
{
    const long long max = std::numeric_limits<long long>::max(), min = std::numeric_limits<long long>::min();
    EXPECT_EQ(roundHalfEven(1.11111e53), max);
    EXPECT_EQ(truncateTowardZero(1e300), max);
    EXPECT_EQ(roundHalfEven(-1e19), min);
    EXPECT_EQ(truncateTowardZero(-std::numeric_limits<double>::infinity()), min);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    // A double cannot hold 2^53 + 1, so the literal is already 9007199254740992 before the call.
    EXPECT_EQ(roundHalfEven(9007199254740993.0), 9007199254740992LL);
    // This is 2^32 + 1; a plain cut to 32 bits would turn it into 1.
    EXPECT_EQ(clampToInt(4294967297LL), 2147483647);
    EXPECT_EQ(clampToInt(-4294967297LL), -2147483647 - 1);
    EXPECT_EQ(clampToInt(-5), -5);
}

// The one way numbers are written back into boxes and list lines (copies, offsets, sheet
// counts): whole numbers without a fraction, no "-0", fractions as typed.
TEST(Numbers, PlainNumber)
{
    // Fifteen significant digits are kept, which hides the error in 0.1 + 0.2. A whole number of
    // sixteen digits such as 1e15 therefore changes to the exponent form.
    struct { double value; const char *text; } cases[] = {
        {0, "0"}, {-0.0, "0"}, {3, "3"}, {-1, "-1"}, {2.5, "2.5"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.3"},
        {999, "999"}, {1000000, "1000000"}, {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"}, {1e15, "1e+15"}, {0.00001, "1e-05"},
    };
    for (const auto &c : cases) EXPECT_EQ(plainNumber(c.value), QString::fromLatin1(c.text)) << c.text;
}
