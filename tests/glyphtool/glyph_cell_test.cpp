// The drawn cell itself: every code cell is bold, also in faces that have no bold design.
#include "glyphtool/glyph_cell.h"
#include "glyphtool/glyph_face.h"
#include "glyphtool/glyph_request.h"

#include <QFont>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ozn::glyph;

namespace {

int inkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

TEST(GlyphCell, BoldEvenWhereTheFaceHasNoBoldDesign)
{
    constexpr char32_t kHokke = 0x29E3D; // 𩸽, in IPA明朝
    GlyphRequest request;
    request.valid = true;
    request.codePoint = kHokke;
    request.face = QString::fromUtf8("IPA明朝");
    request.pointSize = 72;
    request.width = request.height = 140;
    bool drawn = false;
    const QImage cell = drawGlyphCell(request, &drawn);
    ASSERT_TRUE(drawn);

    // The same character in the face's regular design, at the same size.
    QImage regular(cell.size(), QImage::Format_RGB32);
    regular.setDotsPerMeterX(cell.dotsPerMeterX());
    regular.setDotsPerMeterY(cell.dotsPerMeterY());
    regular.fill(Qt::white);
    QFont font(familyForCharacter(request.face, kHokke, false));
    font.setPointSizeF(request.pointSize);
    QPainter p(&regular);
    p.setFont(font);
    p.setPen(Qt::black);
    const char32_t cp = kHokke;
    p.drawText(QPointF(2, 90), QString::fromUcs4(&cp, 1));
    p.end();

    const int bold = inkPixels(cell), plain = inkPixels(regular);
    ASSERT_GT(plain, 0);
    EXPECT_GT(bold, plain * 11 / 10) << "bold " << bold << " regular " << plain;
}

} // namespace
