// The shaped-line cache: a result a caller holds stays intact while other lines are shaped,
// the cache grows and the cache clears itself.
#include "engine/text_shaping.h"

#include <gtest/gtest.h>
#include <vector>

namespace ozn {
namespace {

struct GlyphAt {
    quint32 glyph;
    bool turned;
    double x, y;
    bool operator==(const GlyphAt &) const = default;
};

std::vector<GlyphAt> glyphsOf(const text::ShapedLine &line)
{
    std::vector<GlyphAt> out;
    for (const text::PlacedGlyph &g : line.glyphs) out.push_back({g.glyph, g.turned, g.x, g.y});
    return out;
}

TEST(ShapedLineCache, HeldResultSurvivesManyInsertsAndTheCacheClearingItself)
{
    text::Font &font = text::fontFor(QStringLiteral("IPA明朝"), false, false);
    ASSERT_TRUE(font.isValid());
    // Full-width and half-width runs, vertical forms of brackets and the long vowel.
    const QString line = QStringLiteral("御祝「山田」ーAB");
    const text::ShapedLine &held = font.shape(line, true);
    const std::vector<GlyphAt> before = glyphsOf(held);
    const double advance = held.advance;
    ASSERT_EQ(before.size(), 9u);

    // Far more distinct lines than the cache keeps: it grows many times and clears itself.
    for (int i = 0; i < 30000; ++i) font.shape(QString::number(i) + QStringLiteral("番"), true);

    EXPECT_EQ(glyphsOf(held), before);
    EXPECT_EQ(held.advance, advance);
    // And the line shaped again after the clearing is the same line.
    const text::ShapedLine &again = font.shape(line, true);
    EXPECT_EQ(glyphsOf(again), before);
    EXPECT_EQ(again.advance, advance);
}

} // namespace
} // namespace ozn
