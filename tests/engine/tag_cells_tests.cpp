// Tag cells: entries and their reuse, the kinds, the face and ink rules, the three group
// shapes, the turn and the painting into a line.
#include "engine/frame_layout.h"
#include "engine/tag_cells.h"

#include <gtest/gtest.h>

namespace ozn {
namespace {

const QString kFace = QStringLiteral("IPA明朝");

TEST(TagEntries, SplitAtLinesHoldingOnlyAMark)
{
    EXPECT_EQ(tagEntries("寿\r\n#\r\n%150祝\r\n#\r\n(20B9F)"), QStringList({"寿", "%150祝", "(20B9F)"}));
    EXPECT_EQ(tagEntries(""), QStringList({""}));
    // A mark inside a line is part of the entry.
    EXPECT_EQ(tagEntries("a#b\r\n#c"), QStringList({"a#b\r\n#c"}));
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << QString::number(i);
    EXPECT_EQ(tagEntries(twelve.join("\r\n#\r\n")).size(), 11);
}

TEST(TagEntries, MarksTakeEntriesInOrderAndReuseTheLast)
{
    TagContext ctx;
    ctx.entries = tagEntries("一\r\n#\r\n二");
    EXPECT_EQ(ctx.takeEntry(), "一");
    EXPECT_EQ(ctx.takeEntry(), "二");
    EXPECT_EQ(ctx.takeEntry(), "二"); // three marks, two entries
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << QString::number(i);
    TagContext many;
    many.entries = tagEntries(twelve.join("\r\n#\r\n"));
    QStringList taken;
    for (int i = 0; i < 14; ++i) taken << many.takeEntry();
    EXPECT_FALSE(taken.contains("11")); // the twelfth is never used
    EXPECT_EQ(taken[10], "10");
    EXPECT_EQ(taken[13], "10");
}

TEST(TagEntries, KindsInTheirOrder)
{
    const struct {
        const char *entry;
        TagKind kind;
    } cases[] = {
        {"(5BFF)", TagKind::Code},     {"(20B9F)", TagKind::Code},   {"(10FFFF)", TagKind::Code},
        {"(123)", TagKind::EmptyCode}, {"()", TagKind::EmptyCode},   {"(1234567)", TagKind::EmptyCode},
        {"%150寿", TagKind::Size},     {"%", TagKind::Size},         {"(5BFF", TagKind::Group},
        {"寿", TagKind::Group},        {"", TagKind::Group},         {"上\r\n下", TagKind::Group},
    };
    for (const auto &c : cases) EXPECT_EQ(tagKindOf(QString::fromUtf8(c.entry)), c.kind) << c.entry;
}

TEST(TagEntries, SizePercentages)
{
    EXPECT_EQ(sizePercentOf("%150寿"), 150);
    EXPECT_EQ(sizePercentOf("%80.5寿"), 80); // halves to even
    EXPECT_EQ(sizePercentOf("%81.5寿"), 82);
    EXPECT_EQ(sizePercentOf("%abc寿"), 0);
    EXPECT_EQ(sizePercentOf("%寿"), 0);
    EXPECT_EQ(sizePercentOf("%50𠮷"), 50); // the last character may lie beyond the BMP
}

TEST(TagEntries, GroupShapes)
{
    EXPECT_EQ(groupShapeOf("上下"), CellShape::SideBySide);
    EXPECT_EQ(groupShapeOf("上\r\n下"), CellShape::AboveOther);
    EXPECT_EQ(groupShapeOf("上下\r\n"), CellShape::AsTyped);
    EXPECT_EQ(groupShapeOf("上中下"), CellShape::AsTyped);
    EXPECT_EQ(groupShapeOf("上"), CellShape::AsTyped);
}

TEST(TagEntries, ProportionalFaceGivesWayToItsFixedPitchSibling)
{
    EXPECT_EQ(groupCellFace("IPAPゴシック"), "IPAPゴシック"); // "IAゴシック" is no face
    EXPECT_EQ(groupCellFace("IPA明朝"), "IPA明朝");
    // Every "P" goes, so "IPA明朝Ｐ" would become "IA明朝", which cannot be selected.
    EXPECT_EQ(groupCellFace("IPA明朝Ｐ"), "IPA明朝Ｐ");
    EXPECT_EQ(groupCellFace("P"), "P");
}

TEST(TagEntries, PrintCorrectionOfGroupInk)
{
    InkColours inks = defaultInkColours();
    inks[0] = {0x00204080, "10"};  // R 0x80, G 0x40, B 0x20
    inks[1] = {0x00000000, ""};
    inks[2] = {0x00204080, "-50"}; // the later matching slot wins
    EXPECT_EQ(correctedPrintColour(0x00204080, inks), 0x00102040u);
    inks[2].printCorrection.clear();
    // 0x80 + 10 % = 140.8 -> 141; 0x40 -> 70.4 -> 70; 0x20 -> 35.2 -> 35
    EXPECT_EQ(correctedPrintColour(0x00204080, inks), (35u << 16) | (70u << 8) | 141u);
    inks[0].printCorrection = "200"; // clamped
    EXPECT_EQ(correctedPrintColour(0x00204080, inks), (96u << 16) | (192u << 8) | 255u);
    EXPECT_EQ(correctedPrintColour(0x000000FF, inks), 0x000000FFu); // no slot of that colour
}

// Rows and columns of a cell that hold ink.
struct InkProfile {
    std::vector<bool> rows, cols;
    int firstRow() const { return int(std::find(rows.begin(), rows.end(), true) - rows.begin()); }
    int lastRow() const { return int(rows.rend() - std::find(rows.rbegin(), rows.rend(), true)) - 1; }
    int firstCol() const { return int(std::find(cols.begin(), cols.end(), true) - cols.begin()); }
    int lastCol() const { return int(cols.rend() - std::find(cols.rbegin(), cols.rend(), true)) - 1; }
};
InkProfile inkProfile(const QImage &img)
{
    InkProfile p{std::vector<bool>(img.height()), std::vector<bool>(img.width())};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) p.rows[y] = p.cols[x] = true;
    return p;
}

TextFrame cellFrame()
{
    TextFrame f;
    f.faceName = kFace;
    f.colour = 0;
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    return f;
}

TEST(TagCells, GroupCellIsTheEntrysExtent)
{
    TagContext ctx;
    CellRaster cell;
    buildTagCell(cell, "一二三", cellFrame(), ctx);
    const TextSize e = TextExtent(groupCellFace(kFace), 72, true, false, "一二三");
    EXPECT_NEAR(cell.pixelWidth(), e.width * kPixelsPerMm, 1);
    EXPECT_NEAR(cell.pixelHeight(), e.height * kPixelsPerMm, 1);
    ctx.forPrinter = true; // built at the tag print size: four times larger at 288
    CellRaster big;
    buildTagCell(big, "一二三", cellFrame(), ctx);
    EXPECT_NEAR(big.pixelWidth(), 4 * cell.pixelWidth(), 2);
}

TEST(TagCells, SideBySidePairFillsTheCellWidth)
{
    TagContext ctx;
    CellRaster cell;
    buildTagCell(cell, "川川", cellFrame(), ctx);
    const InkProfile p = inkProfile(cell.image());
    // The band 0.15 .. 0.85 is stretched over the cell: the pair reaches both sides.
    EXPECT_LT(p.firstCol(), cell.pixelWidth() * 0.12);
    EXPECT_GT(p.lastCol(), cell.pixelWidth() * 0.88);
}

TEST(TagCells, OneAboveTheOther)
{
    TagContext ctx;
    CellRaster cell;
    buildTagCell(cell, "一\r\n一", cellFrame(), ctx);
    const InkProfile p = inkProfile(cell.image());
    // Two strokes, one in each half, with blank rows between them.
    const int h = cell.pixelHeight();
    int runs = 0;
    for (int y = 0; y < h; ++y) runs += p.rows[y] && (y == 0 || !p.rows[y - 1]);
    EXPECT_EQ(runs, 2);
    EXPECT_LT(p.firstRow(), h / 2);
    EXPECT_GT(p.lastRow(), h / 2);
    // Without the break the same two characters lie side by side: one row of strokes.
    CellRaster side;
    buildTagCell(side, "一一", cellFrame(), ctx);
    const InkProfile q = inkProfile(side.image());
    int sideRuns = 0;
    for (int y = 0; y < side.pixelHeight(); ++y) sideRuns += q.rows[y] && (y == 0 || !q.rows[y - 1]);
    EXPECT_EQ(sideRuns, 1);
}

TEST(TagCells, AsTypedKeepsTheLines)
{
    TagContext ctx;
    CellRaster cell;
    buildTagCell(cell, "一一\r\n", cellFrame(), ctx); // two characters and a break: as typed
    const TextSize e = TextExtent(kFace, 72, true, false, "一一\r\n");
    EXPECT_NEAR(cell.pixelHeight(), e.height * kPixelsPerMm, 1);
    const InkProfile p = inkProfile(cell.image());
    EXPECT_LT(p.lastRow(), cell.pixelHeight() / 2); // the second line is empty
}

TEST(TagCells, SizeCellIsASquareWithTheCharacterCentred)
{
    TagContext ctx;
    CellRaster cell;
    buildTagCell(cell, "%100口", cellFrame(), ctx);
    EXPECT_EQ(cell.pixelWidth(), 100);
    EXPECT_EQ(cell.pixelHeight(), 100);
    const InkProfile p = inkProfile(cell.image());
    EXPECT_NEAR((p.firstCol() + p.lastCol()) / 2.0, 50, 6);
    ctx.forPrinter = true;
    CellRaster printed;
    buildTagCell(printed, "%100口", cellFrame(), ctx);
    EXPECT_EQ(printed.pixelWidth(), 200);
    CellRaster blank;
    buildTagCell(blank, "%0口", cellFrame(), TagContext{});
    EXPECT_EQ(inkProfile(blank.image()).firstCol(), 100); // no ink at all
}

TEST(TagCells, BackgroundIsTheFramesOnThePreviewAndWhiteOnPaper)
{
    TagContext preview;
    preview.background = kCentreFrameBackground;
    CellRaster cell;
    buildTagCell(cell, "一", cellFrame(), preview);
    EXPECT_EQ(colourFromQRgb(cell.image().pixel(0, 0)), kCentreFrameBackground);
    TagContext paper;
    paper.forPrinter = true;
    buildTagCell(cell, "一", cellFrame(), paper);
    EXPECT_EQ(colourFromQRgb(cell.image().pixel(0, 0)), kWhite);
}

TEST(TagCells, TurnIsAQuarterCounterClockwise)
{
    CellRaster cell;
    cell.resize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) cell.setPixel(x, y, static_cast<Colour>(x * 16 + y));
    CellRaster turned;
    turnCellCounterClockwise(cell, turned);
    ASSERT_EQ(turned.pixelWidth(), 2);
    ASSERT_EQ(turned.pixelHeight(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(turned.pixel(y, 2 - x), cell.pixel(x, y));
}

TEST(TagCells, FillingAMarkPaintsAcrossTheSlotAndAdvancesOneSpace)
{
    FrameRaster line;
    line.BackColor = kWhite;
    line.resize(60, 20);
    line.Clear();
    line.FontName = "@" + kFace;
    line.FontSize = 40;
    line.CurrentX = 5;
    TagContext ctx;
    ctx.entries = tagEntries("一\r\n#\r\n(12)");
    const double lineHeight = TextExtent("@" + kFace, 40, false, false, "寿").height;
    fillTagMark(line, ctx, cellFrame(), 2, 14, lineHeight);
    EXPECT_NEAR(line.CurrentX, 5 + TextExtent("@" + kFace, 40, false, false, "\u3000").width, 1e-4);
    // The turned 一 lies across the line (a column of ink) inside x 5 .. 5 + line height.
    const InkProfile p = inkProfile(line.image());
    EXPECT_GE(p.firstCol(), 5 * kPixelsPerMm - 1);
    EXPECT_LE(p.lastCol(), (5 + lineHeight) * kPixelsPerMm + 1);
    EXPECT_GT(p.lastRow() - p.firstRow(), 2 * (p.lastCol() - p.firstCol()));
    // An empty code draws nothing and does not advance.
    const float x = line.CurrentX;
    const QImage before = line.image();
    fillTagMark(line, ctx, cellFrame(), 2, 14, lineHeight);
    EXPECT_FLOAT_EQ(line.CurrentX, x);
    EXPECT_EQ(line.image(), before);
}

TEST(TagCells, SqueezedGroupKeepsItsStrokesOnThePageRaster)
{
    // Ten characters in one cell, squeezed into a line slot some twenty times smaller.
    PageRaster page;
    page.resize(40, 30);
    page.Clear();
    page.FontName = "@" + kFace;
    page.FontSize = 12;
    page.CurrentX = 10;
    TagContext ctx;
    ctx.entries = tagEntries("一二三四五六七八九十");
    const double lineHeight = TextExtent("@" + kFace, 12, false, false, "寿").height;
    fillTagMark(page, ctx, cellFrame(), 5, 14, lineHeight);
    // The strokes stay in the frame's ink, not a pale grey of it.
    const QImage slot = page.image().copy(QRectF(10 * kPixelsPerMm, 5 * kPixelsPerMm, lineHeight * kPixelsPerMm,
                                                 14 * kPixelsPerMm).toAlignedRect());
    int black = 0;
    for (int y = 0; y < slot.height(); ++y)
        for (int x = 0; x < slot.width(); ++x) black += (slot.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(black, slot.width() * slot.height() / 5);
}

} // namespace
} // namespace ozn
