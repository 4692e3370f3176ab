/*
 * Turns the entries of a tag text into small pictures and paints them over the marks of a line.
 * fillTagMark drives the work: it takes the next entry from the shared TagContext, has
 * buildTagCell draw it upright according to its kind, turns that cell a quarter turn and stretches
 * it into the mark's slot. The context's index moves on with the marks, so one layout has to fill
 * its marks in entry order with the same context. Cells are measured and drawn in pixels; lengths
 * are converted to the target's units only when the cell is painted.
 */
#include "engine/tag_cells.h"

#include "common/numbers.h"
#include "platform/fonts.h"

#include <algorithm>
#include <cmath>

namespace ozn {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QList<char32_t> codePoints(const QString &s)
{
    const QList<uint> u = s.toUcs4();
    return QList<char32_t>(u.begin(), u.end());
}

QString fromCodePoint(char32_t c) { return QString::fromUcs4(&c, 1); }
} // namespace

QStringList tagEntries(const QString &tagText)
{
    // An empty text still yields one entry, the empty string, which tagKindOf takes for a group. A
    // "#" on the very first line has no CR LF before it and stays in its entry.
    QStringList entries = tagText.split(QStringLiteral("\r\n#\r\n"));
    while (entries.size() > kMaxTagEntries) entries.removeLast();
    return entries;
}

TagKind tagKindOf(const QString &entry)
{
    // Only the number of characters between the parentheses decides: "(5BFF)" holds four and is a
    // code, "(ab)" holds two and draws nothing.
    if (entry.size() >= 2 && entry.front() == u'(' && entry.back() == u')') {
        const auto inner = entry.size() - 2;
        return inner >= 4 && inner <= 6 ? TagKind::Code : TagKind::EmptyCode;
    }
    if (entry.startsWith(u'%')) return TagKind::Size;
    return TagKind::Group;
}

int sizePercentOf(const QString &entry)
{
    // Code points keep a last character beyond 16 bits whole; in UTF-16 units half of its
    // surrogate pair would end up in the number.
    const QList<char32_t> cps = codePoints(entry);
    if (cps.size() < 2) return 0;
    QString middle;
    for (qsizetype i = 1; i + 1 < cps.size(); ++i) middle += fromCodePoint(cps[i]);
    double v = 0;
    if (!parseNumber(middle, &v)) return 0;
    return static_cast<int>(roundHalfEven(v));
}

QString groupCellFace(const QString &faceName)
{
    QString fixed = faceName;
    fixed.remove(u'P');
    fixed.remove(QChar(0xFF30)); // Ｐ
    // "MS PMincho" becomes "MS Mincho"; the installed test keeps the original name where P is just
    // a letter of it.
    if (fixed != faceName && !fixed.isEmpty() && isFaceInstalled(fixed)) return fixed;
    return faceName;
}

Colour correctedPrintColour(Colour colour, const InkColours &inks)
{
    Colour out = colour;
    for (const InkColour &ink : inks) {
        if (ink.colour != colour || ink.printCorrection.trimmed().isEmpty()) continue;
        double p = 0;
        if (!parseNumber(ink.printCorrection, &p)) continue;
        Colour corrected = 0;
        for (int shift : {0, 8, 16}) {
            const double c = (colour >> shift) & 0xFF;
            // A correction of -10 turns a channel of 200 into 180; +10 turns 250 into 275, clamped
            // to 255 so that it cannot spill into the next channel. The sum starts from the
            // incoming colour, so several matching slots do not add up.
            const long long v = std::clamp<long long>(roundHalfEven(c + p * c / 100.0), 0, 255);
            corrected |= static_cast<Colour>(v) << shift;
        }
        out = corrected; // a later matching slot overrides an earlier one
    }
    return out;
}

CellShape groupShapeOf(const QString &entry)
{
    const QList<char32_t> cps = codePoints(entry);
    // A bare CR LF is two code points as well, hence the second test.
    if (cps.size() == 2 && !entry.contains(kCrLf)) return CellShape::SideBySide;
    if (cps.size() == 4 && cps[1] == U'\r' && cps[2] == U'\n') return CellShape::AboveOther;
    return CellShape::AsTyped;
}

QString TagContext::takeEntry()
{
    if (entries.isEmpty()) return {};
    const int last = static_cast<int>(entries.size()) - 1;
    const QString e = entries.at(std::min(index, last));
    // With three entries, successive marks take 0, 1, 2, 2 and so on.
    if (index < last && index < kMaxTagEntries - 1) ++index;
    return e;
}

namespace {

void buildSizeCell(CellRaster &cell, const QString &entry, const TextFrame &frame, const TagContext &ctx)
{
    const int side = ctx.forPrinter ? 200 : 100;
    const int p = sizePercentOf(entry);
    cell.BackColor = ctx.background;
    cell.resize(side, side);
    cell.Clear();
    // No font of 0 points exists: a size of 0 % leaves the cell blank.
    if (p <= 0) return;
    cell.FontName = frame.faceName;
    cell.FontBold = true;
    cell.FontItalic = false;
    // The cell's side is fixed, so the percentage shows as the glyph's share of it: 150 % gives
    // 129.6 points on 100 pixels, or 259.2 on 200 for the printer.
    cell.FontSize = static_cast<float>(p * (ctx.forPrinter ? 144 : 72) / 100.0 * 1.2);
    cell.ForeColor = frame.colour;
    const QList<char32_t> cps = codePoints(entry);
    const QString c = fromCodePoint(cps.back());
    const TextSize e = cell.TextExtentHere(c);
    // A glyph larger than the cell gets a negative position and overhangs opposite edges equally.
    cell.CurrentX = static_cast<float>((side - e.width) / 2);
    cell.CurrentY = static_cast<float>((side - e.height) / 2);
    cell.PrintText(c, true);
}

void buildGroupCell(CellRaster &cell, const QString &entry, const TextFrame &frame, const TagContext &ctx)
{
    cell.FontName = groupCellFace(frame.faceName);
    cell.FontBold = true;
    cell.FontItalic = false;
    cell.FontSize = static_cast<float>(ctx.forPrinter ? ctx.tagPrintSizePt : 72);
    // The extent depends on the font set above and gives the raster its size, so the font comes
    // first and drawing last.
    const TextSize e = cell.TextExtentHere(entry);
    const int wc = static_cast<int>(roundHalfEven(e.width));
    const int hc = static_cast<int>(roundHalfEven(e.height));
    cell.BackColor = ctx.background;
    cell.resize(wc, hc);
    cell.Clear();
    const bool correct = ctx.forPrinter && ctx.inks;
    cell.ForeColor = correct ? correctedPrintColour(frame.colour, *ctx.inks) : frame.colour;

    const QList<char32_t> cps = codePoints(entry);
    CellRaster scratch;
    scratch.BackColor = ctx.background;
    switch (groupShapeOf(entry)) {
    case CellShape::SideBySide:
        // With wc = 200 and characters 100 wide, the pair covers 20 to 120 and 80 to 180; the band
        // from 30 to 170 is then widened to 200.
        cell.CurrentX = static_cast<float>(0.1 * wc);
        cell.CurrentY = 0;
        cell.PrintText(fromCodePoint(cps[0]), true);
        cell.CurrentX = static_cast<float>(0.4 * wc);
        cell.CurrentY = 0;
        cell.PrintText(fromCodePoint(cps[1]), true);
        // The middle band, where the overlapping pair lies, is stretched over the cell.
        scratch.resize(wc, hc);
        scratch.Clear();
        scratch.PaintPicture(cell.picture(), 0, 0, wc, hc, 0.15 * wc, 0, 0.7 * wc, hc);
        cell.setImage(scratch.image());
        break;
    case CellShape::AboveOther:
        // The same squeeze downwards; cps[3] is the lower character, after the CR LF.
        cell.CurrentX = 0;
        cell.CurrentY = static_cast<float>(0.1 * hc);
        cell.PrintText(fromCodePoint(cps[0]), true);
        cell.CurrentX = 0;
        cell.CurrentY = static_cast<float>(0.4 * hc);
        cell.PrintText(fromCodePoint(cps[3]), true);
        scratch.resize(wc, hc);
        scratch.Clear();
        scratch.PaintPicture(cell.picture(), 0, 0, wc, hc, 0, 0.15 * hc, wc, 0.7 * hc);
        cell.setImage(scratch.image());
        break;
    case CellShape::AsTyped:
        cell.CurrentX = 0;
        cell.CurrentY = 0;
        cell.PrintText(entry, true);
        break;
    }
}

} // namespace

void buildTagCell(CellRaster &cell, const QString &entry, const TextFrame &frame, const TagContext &ctx)
{
    switch (tagKindOf(entry)) {
    case TagKind::Code:
        drawCodeCell(cell, frame, entry.mid(1, entry.size() - 2), ctx.forPrinter, ctx.background, ctx.glyphTool);
        break;
    case TagKind::EmptyCode:
        break;
    case TagKind::Size:
        buildSizeCell(cell, entry, frame, ctx);
        break;
    case TagKind::Group:
        buildGroupCell(cell, entry, frame, ctx);
        break;
    }
}

void turnCellCounterClockwise(const CellRaster &cell, CellRaster &out)
{
    const QImage &src = cell.image();
    const int w = src.width(), h = src.height();
    QImage turned(h, w, QImage::Format_RGB32);
    uchar *dst = turned.bits();
    const qsizetype stride = turned.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        // Pixel (x, y) moves to column y, row w - 1 - x: the top-right corner becomes the top-left
        // one.
        for (int x = 0; x < w; ++x) reinterpret_cast<QRgb *>(dst + (w - 1 - x) * stride)[y] = line[x];
    }
    out.setImage(turned);
}

void fillTagMark(Surface &target, TagContext &ctx, const TextFrame &frame, double slotTop, double slotHeight,
                 double lineHeight)
{
    const QString entry = ctx.takeEntry();
    const TagKind kind = tagKindOf(entry);
    // The entry is already used up here, so the next mark gets the following one.
    if (kind == TagKind::EmptyCode) return;
    CellRaster cell;
    buildTagCell(cell, entry, frame, ctx);
    CellRaster turned;
    turnCellCounterClockwise(cell, turned);
    // Source lengths in the target's picture units.
    const double perPixel = target.kind() == SurfaceKind::CellRaster ? 1.0 : 1.0 / kPixelsPerMm;
    // The source reaches 0.1 th beyond the cell at both ends, and those parts paint nothing: in a
    // slot 12 high the cell takes the middle 10.
    const double tw = turned.pixelWidth() * perPixel, th = turned.pixelHeight() * perPixel;
    // A little smaller than its slot, centred across the line; a size cell also leaves a
    // margin at the end of its run.
    target.PaintPicture(turned.image(), target.CurrentX, slotTop, lineHeight, slotHeight, 0.0, -0.1 * th,
                        kind == TagKind::Size ? 1.2 * tw : tw, 1.2 * th);
    // Comes after the painting, which needs CurrentX still at the mark's start.
    target.PrintText(QStringLiteral("\u3000"), true);
}

} // namespace ozn
