/*
 * Checks how the glyph tool's command line becomes a request, from the pieces to the whole. The
 * line is split into arguments, colours and code points are parsed on their own, and then
 * parseRequest is run on full lines of seven arguments. Refused lines matter as much as good ones:
 * the request is marked invalid, yet its size and background must still be usable.
 */
#include "glyphtool/glyph_request.h"

#include <gtest/gtest.h>

using namespace ozn::glyph;

namespace {

TEST(GlyphArguments, SplitAtEachSlashThatBeginsAnArgument)
{
    EXPECT_EQ(splitArguments(QString::fromUtf8("/20BB7 /\"衡山毛筆フォント行書\" /72 /100 /100 /FFFFFF /000000")),
              (QStringList{"20BB7", QString::fromUtf8("衡山毛筆フォント行書"), "72", "100", "100", "FFFFFF", "000000"}));
    // A quoted face keeps its blanks and slashes.
    EXPECT_EQ(splitArguments("/29E3D /\"Noto Sans CJK JP /x\" /144"),
              (QStringList{"29E3D", "Noto Sans CJK JP /x", "144"}));
    // The shell took the quotes away: the face runs to the next argument.
    EXPECT_EQ(splitArguments("/29E3D /Noto Sans CJK JP /144"), (QStringList{"29E3D", "Noto Sans CJK JP", "144"}));
    // A slash inside a word begins no argument, so b/c stays whole, and extra blanks around the
    // arguments vanish.
    EXPECT_EQ(splitArguments("  /a  /b/c "), (QStringList{"a", "b/c"}));
    // A line that does not start with a slash gives nothing, even though an argument follows
    // later.
    EXPECT_EQ(splitArguments("vuVezer.exe /20BB7"), QStringList{});
    EXPECT_EQ(splitArguments(""), QStringList{});
}

TEST(GlyphArguments, ColoursAreBlueGreenRed)
{
    QRgb c = 0;
    ASSERT_TRUE(parseColour("0000FF", &c));
    // The last two digits are red and the first two blue, the reverse of the usual web order.
    EXPECT_EQ(c, qRgb(255, 0, 0));
    ASSERT_TRUE(parseColour("00FF00", &c));
    EXPECT_EQ(c, qRgb(0, 255, 0));
    ASSERT_TRUE(parseColour("FF0000", &c));
    EXPECT_EQ(c, qRgb(0, 0, 255));
    ASSERT_TRUE(parseColour("123456", &c));
    // 12 is blue, 34 green and 56 red, so swapped channels would show here.
    EXPECT_EQ(c, qRgb(0x56, 0x34, 0x12));
    ASSERT_TRUE(parseColour("ff", &c)); // written without the leading zeros
    EXPECT_EQ(c, qRgb(255, 0, 0));
    // Refused are an empty text, letters beyond F, seven digits, an inner blank, a sign and a 0x
    // prefix.
    for (const char *bad : {"", "GGGGGG", "1234567", "12 34", "-1", "0x12"})
        EXPECT_FALSE(parseColour(bad, &c)) << bad;
}

TEST(GlyphArguments, CodePointsAreUnicodeScalarValues)
{
    char32_t cp = 0;
    ASSERT_TRUE(parseCodePoint("20BB7", &cp));
    EXPECT_EQ(cp, 0x20BB7u);
    ASSERT_TRUE(parseCodePoint("29e3d", &cp));
    EXPECT_EQ(cp, 0x29E3Du);
    ASSERT_TRUE(parseCodePoint("10FFFF", &cp));
    EXPECT_EQ(cp, 0x10FFFFu);
    ASSERT_TRUE(parseCodePoint(QString::fromUtf8("２０ＢＢ７"), &cp)); // typed in full width
    EXPECT_EQ(cp, 0x20BB7u);
    // 110000 is one past the last code point, 10FFFF; D800 and DFFF are the two ends of the
    // surrogate range.
    for (const char *bad : {"", "110000", "FFFFFFF", "2X0B7", "D800", "DFFF", "+20BB7"})
        EXPECT_FALSE(parseCodePoint(bad, &cp)) << bad;
}

TEST(GlyphArguments, WellFormedRequest)
{
    const GlyphRequest r = parseRequest(QString::fromUtf8("/29E3D /\"IPA明朝\" /144 /200 /200 /0000FF /FF0000"));
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.codePoint, 0x29E3Du);
    EXPECT_EQ(r.face, QString::fromUtf8("IPA明朝"));
    EXPECT_EQ(r.pointSize, 144);
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.height, 200);
    // The background is the sixth argument and the ink the seventh, so exchanging them would turn
    // this blue.
    EXPECT_EQ(r.background, qRgb(255, 0, 0));
    EXPECT_EQ(r.ink, qRgb(0, 0, 255));
}

struct BadRequest {
    // UTF-8, decoded in the test because faces have Japanese names.
    const char *line;
    int width, height;
    QRgb background;
};

class GlyphBadArguments : public ::testing::TestWithParam<BadRequest> {};

TEST_P(GlyphBadArguments, AreNotDrawnButKeepWhatCouldBeRead)
{
    const BadRequest &b = GetParam();
    const GlyphRequest r = parseRequest(QString::fromUtf8(b.line));
    // An invalid line still yields a cell. Each value falls back on its own: /0 /50 gives 100 by
    // 50, since only the width is unusable, while /100000 /-3 gives 100 by 100.
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.width, b.width);
    EXPECT_EQ(r.height, b.height);
    EXPECT_EQ(r.background, b.background);
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);

// Most cases spoil one value of a good line. A red background proves that the sixth argument was
// still read despite the fault; white is also what an unreadable or absent one becomes. Both a
// missing seventh argument and an extra eighth make the line invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphBadArguments,
    ::testing::Values(
        BadRequest{"/2X0B7 /\"IPA明朝\" /72 /100 /100 /0000FF /000000", 100, 100, kRed},
        BadRequest{"/110000 /\"IPA明朝\" /144 /200 /200 /0000FF /000000", 200, 200, kRed},
        BadRequest{"/20BB7 /\"\" /72 /100 /100 /FFFFFF /000000", 100, 100, kWhite},
        BadRequest{"/20BB7 /\"IPA明朝\" /0 /100 /100 /FFFFFF /000000", 100, 100, kWhite},
        BadRequest{"/20BB7 /\"IPA明朝\" /-72 /100 /100 /FFFFFF /000000", 100, 100, kWhite},
        BadRequest{"/20BB7 /\"IPA明朝\" /72000 /100 /100 /FFFFFF /000000", 100, 100, kWhite},
        BadRequest{"/20BB7 /\"IPA明朝\" /72 /0 /50 /FFFFFF /000000", 100, 50, kWhite},
        BadRequest{"/20BB7 /\"IPA明朝\" /72 /100000 /-3 /FFFFFF /000000", 100, 100, kWhite},
        BadRequest{"/20BB7 /\"IPA明朝\" /72 /100 /100 /GGHHII /000000", 100, 100, kWhite},
        BadRequest{"/20BB7 /\"IPA明朝\" /72 /100 /100 /0000FF /XYZ", 100, 100, kRed},
        BadRequest{"/20BB7 /\"IPA明朝\" /72 /100 /100 /0000FF", 100, 100, kRed},
        BadRequest{"/20BB7 /\"IPA明朝\" /72 /100 /100 /0000FF /000000 /extra", 100, 100, kRed},
        BadRequest{"", 100, 100, kWhite}));

} // namespace
