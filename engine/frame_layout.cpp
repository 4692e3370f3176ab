/*
 * Turns a frame's stored text into placed lines, for the preview or for paper. layoutFrame
 * prepares the text, derives length, gap and thickness from the measured block, then sizes and
 * prints line by line. On a FrameRaster it ends by storing the turned image and the box size in
 * the Preview; on a page it reads the box's position and width instead, so the boxes must be
 * filled before a page is laid out. smallestCharacterMm repeats the sizing decisions without
 * drawing, so the two must change together.
 */
#include "engine/frame_layout.h"

#include "common/numbers.h"
#include "common/widths.h"
#include "engine/tag_cells.h"

#include <algorithm>
#include <cmath>

namespace ozn {

namespace {
// Lines are split at this pair only; a lone line feed does not start a new column.
const QString kCrLf = QStringLiteral("\r\n");

bool isCentreSlot(FrameSlot s)
{
    return s == FrameSlot::Omotegaki || s == FrameSlot::CentreSmall || s == FrameSlot::Name;
}

// Either marker is one UTF-16 unit, which is why layoutFrame can strip it with mid(1).
bool startsWithHalfSizeMarker(const QString &s) { return s.startsWith(u'\\') || s.startsWith(QChar(0xFFE5)); }

double roundMm(double v) { return static_cast<double>(roundHalfEven(v)); }

// A layout's characters, one code point each (a pair of surrogates is one character).
QStringList characters(const QString &t)
{
    QStringList out;
    for (qsizetype i = 0; i < t.size();) {
        // A surrogate without its partner is kept as a character of its own, so the loop advances
        // on malformed text as well.
        const qsizetype n = (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) ? 2 : 1;
        out << t.mid(i, n);
        i += n;
    }
    return out;
}
} // namespace

double frameLength(Preview &pv, const Sheet &sheet, FrameSlot slot, double E)
{
    const double H = pv.H;
    const double maxL = 0.4 * H;
    // The centre frames grow to the text up to 40 % of the height.
    auto centre = [&](bool &overlong) {
        // With H = 300 and both ratios 0.1, S is 90 mm. A 100 mm line makes the frame 100 long and
        // overlong; a 150 mm line stops at 120, and layoutFrame then has to fit the line into
        // that.
        const double S = H * (0.5 - pv.ratios.rTB - pv.ratios.rMid);
        if (E > S) {
            overlong = true;
            return maxL > E ? E : maxL;
        }
        overlong = false;
        return S;
    };
    switch (slot) {
    case FrameSlot::UpperRight:
    case FrameSlot::UpperLeft:
    case FrameSlot::LowerRight:
    case FrameSlot::LowerLeft:
        return maxL;
    case FrameSlot::Omotegaki:
        return centre(pv.omotegakiOverlong);
    case FrameSlot::CentreSmall:
        return !sheet.frame(FrameSlot::CentreSmall).text.isEmpty() ? H * pv.ratios.rSmall : 0.05 * H;
    case FrameSlot::Name:
        // CentreSmall and Name share the space below the centre, so Name grows with its text only
        // while CentreSmall is empty.
        if (!sheet.frame(FrameSlot::CentreSmall).text.isEmpty()) return H * pv.ratios.rName;
        return centre(pv.nameOverlong);
    }
    return maxL;
}

Colour previewBackgroundOf(FrameSlot slot)
{
    return isCentreSlot(slot) ? kCentreFrameBackground : kSideFrameBackground;
}

void abbreviateCompanies(QString &text)
{
    text.replace(QStringLiteral("（株）"), QStringLiteral("㈱"));
    text.replace(QStringLiteral("（有）"), QStringLiteral("㈲"));
}

QString preparedText(const QString &stored, FrameSlot slot, bool autoFullWidthOff)
{
    // The conversion runs first, so the marker test sees the converted text and the placeholder
    // space added below is not widened.
    QString s = autoFullWidthOff ? stored : toFullWidth(stored);
    // An empty last line balances the half-size first column of a centre frame.
    if (isCentreSlot(slot) && startsWithHalfSizeMarker(s)) s += kCrLf;
    if (s.isEmpty()) s = QStringLiteral(" ");
    return s;
}

double lineGap(double blockHeight, int lineCount, int intervalIndex)
{
    // A single line has no gap, and the test also keeps a zero count out of the division.
    if (lineCount < 2) return 0;
    int v = intervalIndex;
    if (v > 10) v -= 21; // entries 11..20 are -100 % .. -10 %
    // For 3 lines in a 60 mm block, index 5 gives 20 x 5 / 10 = 10 mm. Index 19 becomes -2 and
    // gives -4 mm, so the columns move closer together.
    return roundMm(blockHeight / lineCount * v / 10.0);
}

QImage finishFrameImage(const QImage &frameImage, double L, double T, PreviewScale f)
{
    const int w = std::max(1, static_cast<int>(std::lround(L * f * kPixelsPerMm)));
    const int h = std::max(1, static_cast<int>(std::lround(T * f * kPixelsPerMm)));
    if (frameImage.isNull()) return {};
    // The loops below read pixels as 32-bit QRgb values, so any other format has to be converted
    // first.
    const QImage src =
        frameImage.format() == QImage::Format_RGB32 ? frameImage : frameImage.convertToFormat(QImage::Format_RGB32);
    // Stretched to w x h (shrinking combines by AND, as andStretch does) and turned a quarter
    // turn clockwise in one pass: stretched column x, row y goes to column (h - 1 - y), row x.
    const auto xs = andStretchSpans(src.width(), w), ys = andStretchSpans(src.height(), h);
    const uchar *in = src.constBits();
    const qsizetype inStride = src.bytesPerLine();
    QImage turned(h, w, QImage::Format_RGB32);
    uchar *out = turned.bits();
    const qsizetype outStride = turned.bytesPerLine();
    for (int x = 0; x < w; ++x) {
        auto *row = reinterpret_cast<QRgb *>(out + x * outStride);
        const int x0 = xs[x].first, x1 = xs[x].second;
        for (int y = 0; y < h; ++y) {
            // Starting from all ones, AND keeps every bit that is clear in any source pixel of the
            // span, so thin dark strokes survive shrinking on a light background.
            QRgb v = 0xFFFFFFFFu;
            for (int sy = ys[y].first; sy < ys[y].second; ++sy) {
                const auto *line = reinterpret_cast<const QRgb *>(in + sy * inStride);
                for (int sx = x0; sx < x1; ++sx) v &= line[sx];
            }
            // The first text line (y = 0) lands in the last column, giving right-to-left columns.
            // The alpha byte is set again because the AND may have cleared it.
            row[h - 1 - y] = v | 0xFF000000u;
        }
    }
    return turned;
}

void layoutFrame(Surface &target, Model &model, Preview &pv, FrameSlot slot, double x0, double y0,
                 const LayoutEnv &env)
{
    TextFrame &frame = model.sheet.frame(slot);
    const bool preview = target.kind() == SurfaceKind::FrameRaster;
    const LayoutKind kind = static_cast<LayoutKind>(frame.layoutKind);
    const QString face = QStringLiteral("@") + frame.faceName;

    // Text preparation.
    abbreviateCompanies(frame.text);
    const QString s = preparedText(frame.text, slot, model.basic.autoFullWidthOff);
    const QStringList lines = s.split(kCrLf);
    // n is the index of the last line and also the number of gaps between lines.
    const int n = static_cast<int>(lines.size()) - 1;

    // Frame size.
    const TextSize block = TextExtent(face, frame.sizePt, frame.bold, false, s);
    // Besides returning the length, this may set or clear an overlong flag in pv.
    double L = frameLength(pv, model.sheet, slot, block.width);
    double g = lineGap(block.height, n + 1, frame.intervalIndex);
    double T = block.height + g * n;
    const int S = pv.simpleWrapping ? 2 : 1;
    // The block was measured at full size, so everything derived from it is halved here, while S
    // halves the font size in the line loop.
    if (pv.simpleWrapping) {
        L /= 2;
        T /= 2;
        g = roundMm(g / 2);
    }

    if (preview) {
        auto &raster = static_cast<FrameRaster &>(target);
        // BackColor must be set before Clear, which fills the raster with it.
        raster.BackColor = previewBackgroundOf(slot);
        raster.resize(L, T);
        raster.Clear();
        x0 = 0;
        y0 = 0;
    } else {
        // The frame's place on the turned page: page x runs down the sheet, page y from the
        // sheet's right edge to its left.
        const FrameBox &box = pv.box(slot);
        const double f = pv.f;
        // Box values are in preview scale, so dividing by f gives sheet millimetres. With W = 200,
        // f = 0.5, left 60 and width 20, the frame starts 200 - 160 = 40 mm from the right edge; a
        // top of 30 moves x by 60 mm.
        x0 += box.top / f;
        y0 = y0 + pv.W - (box.left + box.width) / f;
    }
    target.FontName = face;
    target.FontBold = frame.bold;
    target.FontItalic = false;
    target.ForeColor = frame.colour;

    TagContext tags;
    tags.entries = tagEntries(frame.tagText);
    tags.forPrinter = target.kind() == SurfaceKind::PrinterPage;
    tags.background = preview ? previewBackgroundOf(slot) : kWhite;
    tags.tagPrintSizePt = env.tagPrintSizePt;
    tags.inks = &model.inks;
    tags.glyphTool = env.glyphTool;

    for (int k = 0; k <= n; ++k) {
        double z = static_cast<double>(frame.sizePt) / S;
        QString t = lines[k];
        if (t.isEmpty()) t = QStringLiteral(" ");
        TextSize m = TextExtent(face, z, frame.bold, false, t);
        // The slot height comes from the line before any shrinking, so a shrunk line keeps its
        // full column and its neighbours do not move.
        const double h = roundMm(m.height);
        if (kind == LayoutKind::Justified) target.CurrentX = static_cast<float>(x0);
        const double slotTop = y0 + (h + g) * k;
        double y = slotTop;

        // Shrink to fit: the line fills the length exactly and sits in the middle of its slot.
        if (m.width > L && (kind != LayoutKind::Justified || !model.basic.autoSizeOff)) {
            // With L = 100, a 125 mm line at 40 pt is set at 32 pt. If its height falls from 15 to
            // 12 mm, half the difference of 3 is cut to a whole 1 mm and added to y.
            z = L / m.width * frame.sizePt / S;
            m = TextExtent(face, z, frame.bold, false, t);
            y += static_cast<double>(truncateTowardZero(roundMm(h - m.height) / 2));
        }
        // Half-size marker: the rest of the line at half size, centred in its slot.
        if (startsWithHalfSizeMarker(t)) {
            t = t.mid(1);
            if (t.isEmpty()) t = QStringLiteral(" ");
            z *= 0.5;
            m = TextExtent(face, z, frame.bold, false, t);
            // m is now the halved line: a 16 mm line becomes 8 mm high and moves down 4 mm, which
            // leaves 4 mm on each side.
            y += m.height / 2;
        }
        target.CurrentY = static_cast<float>(y);
        target.FontSize = static_cast<float>(z);

        switch (kind) {
        case LayoutKind::AlignTop:
            target.CurrentX = static_cast<float>(x0);
            target.PrintText(t);
            break;
        case LayoutKind::AlignCentre:
            target.CurrentX = static_cast<float>(x0 + (L - m.width) / 2);
            target.PrintText(t);
            break;
        case LayoutKind::AlignBottom:
            target.CurrentX = static_cast<float>(x0 + L - m.width);
            target.PrintText(t);
            break;
        case LayoutKind::Justified: {
            const QStringList chars = characters(t);
            const auto count = chars.size();
            // Five characters 80 mm wide in L = 100 get 20 / 4 = 5 mm between them. If shrinking
            // is switched off and the line is 120 mm wide, d is -5 and the characters close up
            // instead. A single character gets half the free space in front, which centres it.
            const double d = count < 2 ? roundMm((L - m.width) / 2) : roundMm((L - m.width) / (count - 1));
            for (const QString &c : chars) {
                if (count == 1) target.CurrentX += static_cast<float>(d);
                // A mark in either width is replaced by tag content. It receives the slot's top
                // and height as well as the line's own height, since the line may be smaller than
                // its slot.
                if (c == u"#" || c == u"＃")
                    fillTagMark(target, tags, frame, slotTop, h, m.height);
                else
                    target.PrintText(c, true);
                target.CurrentX += static_cast<float>(d);
            }
            // The characters were printed without ending the line; this empty print ends it.
            target.PrintText(QString());
            break;
        }
        }
    }

    if (preview) {
        FrameBox &box = pv.box(slot);
        const auto &raster = static_cast<const FrameRaster &>(target);
        box.image = finishFrameImage(raster.image(), L, T, pv.f);
        // Width and height swap roles because the image was turned. Only the size is set here, not
        // the box's top or left.
        box.width = T * pv.f;
        box.height = L * pv.f;
    }
}

double smallestCharacterMm(const Model &model, const Preview &pv, FrameSlot slot)
{
    const TextFrame &frame = model.sheet.frame(slot);
    if (frame.text.isEmpty()) return 0;
    const LayoutKind kind = static_cast<LayoutKind>(frame.layoutKind);
    const QString face = QStringLiteral("@") + frame.faceName;
    QString stored = frame.text;
    // Works on a copy, so unlike layoutFrame this leaves the model's text unchanged.
    abbreviateCompanies(stored);
    const QString s = preparedText(stored, slot, model.basic.autoFullWidthOff);
    const TextSize block = TextExtent(face, frame.sizePt, frame.bold, false, s);
    Preview scratch = pv; // frameLength marks overlong frames; the caller's preview stays as it is
    double L = frameLength(scratch, model.sheet, slot, block.width);
    const int S = pv.simpleWrapping ? 2 : 1;
    if (pv.simpleWrapping) L /= 2;
    double smallest = 0;
    // The font size each line is drawn at, as the line loop of layoutFrame decides it.
    for (QString t : s.split(kCrLf)) {
        // Blank lines print no character; this also skips the balancing line that preparedText
        // adds.
        if (t.trimmed().isEmpty()) continue;
        double z = static_cast<double>(frame.sizePt) / S;
        const TextSize m = TextExtent(face, z, frame.bold, false, t);
        if (m.width > L && (kind != LayoutKind::Justified || !model.basic.autoSizeOff)) z = L / m.width * frame.sizePt / S;
        if (startsWithHalfSizeMarker(t)) {
            if (t.mid(1).trimmed().isEmpty()) continue;
            // The halving follows the fit, in layoutFrame's order: a 20 pt line that fits prints
            // at 10 pt, about 3.5 mm, and at 5 pt in simple wrapping.
            z *= 0.5;
        }
        const double mm = pointsToMm(z);
        // Zero stands for no visible line so far, so the first measured line always replaces it.
        if (smallest == 0 || mm < smallest) smallest = mm;
    }
    return smallest;
}

QString framesPrintedSmall(const Model &model, const Preview &pv)
{
    QStringList small;
    for (int i = 0; i < kFrameCount; ++i) {
        const auto slot = static_cast<FrameSlot>(i);
        const double mm = smallestCharacterMm(model, pv, slot);
        // Zero means the frame prints no visible text, so it must not count as small.
        if (mm > 0 && mm < kSmallestLegibleMm)
            small << QStringLiteral("%1 約%2mm").arg(frameSlotLabel(slot)).arg(mm, 0, 'f', 1);
    }
    return small.join(QStringLiteral("、"));
}

void layoutFramePreview(Model &model, Preview &pv, FrameSlot slot, const LayoutEnv &env)
{
    // The raster is only a work surface; the finished image ends up in the slot's box in pv.
    FrameRaster raster;
    layoutFrame(raster, model, pv, slot, 0, 0, env);
}

void layoutAllFramesPreview(Model &model, Preview &pv, const LayoutEnv &env)
{
    for (int i = 0; i < kFrameCount; ++i) layoutFramePreview(model, pv, static_cast<FrameSlot>(i), env);
}

} // namespace ozn
