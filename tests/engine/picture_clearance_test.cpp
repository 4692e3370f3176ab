// The generated mizuhiki pictures, printed on a page raster, leave the inscription and the
// name frames free at the default frame layout: every kind, every registered paper shape,
// and the simple wrapping mode.
#include "engine/frame_layout.h"
#include "engine/geometry.h"
#include "engine/pictures.h"
#include "engine/surface.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ozn {
namespace {

// Anything but the paper: cords, their shadows as far as they show, ornaments.
bool isInk(QRgb c) { return qRed(c) <= 243 || qGreen(c) <= 243 || qBlue(c) <= 243; }

struct Intrusion {
    int pixels = 0;
    double depthMm = 0; // how far the ink reaches into the box from its nearest edge
};

// Ink of the page inside a rectangle of page millimetres.
Intrusion inkInside(const QImage &page, const QRectF &mm)
{
    Intrusion in;
    const int x0 = std::max(0, int(std::ceil(mm.left() * kPixelsPerMm)));
    const int y0 = std::max(0, int(std::ceil(mm.top() * kPixelsPerMm)));
    const int x1 = std::min(page.width() - 1, int(std::floor(mm.right() * kPixelsPerMm)));
    const int y1 = std::min(page.height() - 1, int(std::floor(mm.bottom() * kPixelsPerMm)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!isInk(page.pixel(x, y))) continue;
            ++in.pixels;
            const double px = x / kPixelsPerMm, py = y / kPixelsPerMm;
            const double depth = std::min({px - mm.left(), mm.right() - px, py - mm.top(), mm.bottom() - py});
            in.depthMm = std::max(in.depthMm, depth);
        }
    return in;
}

class PictureClearance : public ::testing::Test {
protected:
    void SetUp() override
    {
        res.programFolder = QStringLiteral(OZN_STAGE_DIR);
        for (int kind = 0; kind < kMizuhikiKindCount; ++kind)
            for (bool tanzaku : {false, true})
                ASSERT_TRUE(QFileInfo::exists(pageMizuhikiPath(res, kind, tanzaku))) << kind;
    }
    EngineResources res;
};

TEST_F(PictureClearance, NoPictureDrawsInsideTheInscriptionOrTheNameFrame)
{
    const Model defaults = defaultModel();
    // One row of every shape in the paper registry (unset rows fall back to A4).
    struct Shape {
        int row;
        bool wrapping;
    };
    std::vector<Shape> shapes;
    QSet<QString> seen;
    for (int row = 0; row < kPaperRows; ++row) {
        const Dimensions d = effectiveDimensions(defaults.paperTable[row]);
        if (seen.contains(QStringLiteral("%1x%2").arg(d.widthMm).arg(d.heightMm))) continue;
        seen.insert(QStringLiteral("%1x%2").arg(d.widthMm).arg(d.heightMm));
        shapes.push_back({row, false});
        // The simple wrapping mode exists for sheets wider than tall.
        if (d.heightMm < d.widthMm) shapes.push_back({row, true});
    }
    ASSERT_GE(shapes.size(), 13u);

    for (int kind = 0; kind < kMizuhikiKindCount; ++kind) {
        EngineResources pictures = res; // one kind's pictures at a time
        for (const Shape &shape : shapes) {
            Model m = defaultModel();
            m.sheet.mizuhikiKind = kind;
            m.sheet.frame(FrameSlot::Omotegaki).text = QStringLiteral("御祝");
            // A name of standard length: a longer one moves its frame up towards the middle.
            m.sheet.frame(FrameSlot::Name).text = QStringLiteral("山田");
            Preview pv;
            pv.areaWidth = 400;
            pv.areaHeight = 300;
            pv.simpleWrapping = shape.wrapping;
            applyPaper(m, pv, pictures, LayoutEnv{}, shape.row, true);
            ASSERT_EQ(pv.simpleWrapping, shape.wrapping);
            ASSERT_FALSE(pv.nameOverlong);
            ASSERT_FALSE(pv.omotegakiOverlong);

            PageRaster page;
            page.resize(pv.H, pv.W);
            page.Clear();
            drawMizuhiki(page, pv, pictures, kind, 0, 0);
            ASSERT_TRUE(std::any_of(page.image().constBits(), page.image().constBits() + page.image().sizeInBytes(),
                                    [](uchar b) { return b < 200; }))
                << "no picture drawn";
            // The page holds the sheet turned: sheet (x, y) is page (y, W - x).
            for (FrameSlot slot : {FrameSlot::Omotegaki, FrameSlot::Name}) {
                const FrameBox &b = pv.box(slot);
                const QRectF r = sheetRectOf(pv, b.left, b.top, b.width, b.height);
                const QRectF onPage(r.top(), pv.W - r.right(), r.height(), r.width());
                const Intrusion in = inkInside(page.image(), onPage);
                EXPECT_EQ(in.pixels, 0) << "kind " << kind << ", " << qPrintable(m.paperTable[shape.row].name)
                                        << (shape.wrapping ? " (simple wrapping)" : "") << ": "
                                        << (slot == FrameSlot::Name ? "name" : "inscription") << " frame, "
                                        << in.depthMm << " mm deep";
            }
        }
    }
}

} // namespace
} // namespace ozn
