/*
 * Turns a sheet measured in millimetres into positions on the on-screen preview. Preview is the
 * shared state: the scale pv.f and the paper rectangle are worked out first, and frame boxes,
 * pasted picture and guides are then expressed in those preview units. applyPaper runs the whole
 * chain and its order matters, because each step reads what earlier ones left in pv. sheetRectOf
 * goes the other way, from preview units back to millimetres.
 */
#include "engine/geometry.h"

#include "common/numbers.h"
#include "engine/frame_layout.h"
#include "engine/pictures.h"

#include <cmath>

namespace ozn {

namespace {

// Pictures are at 3.77953 pixels per millimetre (the same constant as the surfaces).
constexpr double kPictureDpmm = 3.77953;

double rounded(double v) { return static_cast<double>(roundHalfEven(v)); }

// "half of d": d rounded to a whole unit, then halved and truncated toward zero.
double halfRounded(double d) { return static_cast<double>(truncateTowardZero(rounded(d) / 2.0)); }

bool hasText(const Sheet &sheet, FrameSlot s) { return !sheet.frame(s).text.isEmpty(); }

} // namespace

// Fits the longer side to 96.6 % of its direction and refits by the other side only when the
// result overflows the area. For 297 x 210 in an area of 400 x 300, c is 386, f about 1.2997 and e
// 273, so the paper is 386 x 273 at (7, 13.5). A size of zero or less returns the default fit.
PreviewFit computePreviewFit(double aw, double ah, int W, int H)
{
    PreviewFit fit;
    double pw = 0, ph = 0;
    if (W <= 0 || H <= 0) return fit;
    if (H < W) {
        const double c = rounded(aw * 0.966);
        fit.f = static_cast<float>(c / W);
        const double e = rounded(H * double(fit.f));
        // The test is against the full height, not 96.6 % of it. With ah = 200 the 273 above is
        // too tall, so c2 = 193, f becomes about 0.919 and the width 273.
        if (e > ah) {
            const double c2 = rounded(ah * 0.966);
            fit.f = static_cast<float>(c2 / H);
            pw = rounded(W * double(fit.f));
            ph = c2;
        } else {
            pw = c;
            ph = e;
        }
    } else {
        const double c = rounded(ah * 0.966);
        fit.f = static_cast<float>(c / H);
        const double e = rounded(W * double(fit.f));
        if (e > aw) {
            const double c2 = rounded(aw * 0.966);
            fit.f = static_cast<float>(c2 / W);
            pw = c2;
            ph = rounded(H * double(fit.f));
        } else {
            pw = e;
            ph = c;
        }
    }
    fit.paper.width = pw;
    fit.paper.height = ph;
    fit.paper.left = (aw - pw) / 2;
    fit.paper.top = (ah - ph) / 2;
    return fit;
}

void fitPreview(Preview &pv, double aw, double ah)
{
    pv.areaWidth = aw;
    pv.areaHeight = ah;
    const PreviewFit fit = computePreviewFit(aw, ah, pv.W, pv.H);
    pv.f = fit.f;
    pv.paper = fit.paper;
}

// A row outside the table yields the default ratios. The enum value of each entry is also its
// column in the row.
CurrentRatios ratiosOfRow(const LayoutRatios &ratios, int paperRow)
{
    CurrentRatios r;
    if (paperRow < 0 || paperRow >= kPaperRows) return r;
    const auto &row = ratios[paperRow];
    auto pct = [&](RatioEntry e) { return ratioPercent(e, row[static_cast<int>(e)]) / 100.0; };
    r.rTB = pct(RatioEntry::CentreMarginTopBottom);
    r.rSmall = pct(RatioEntry::CentreSmallLength);
    r.rName = pct(RatioEntry::NameLength);
    r.rGap = pct(RatioEntry::FrameGap);
    r.rMid = pct(RatioEntry::CentreMarginMiddle);
    return r;
}

// Needs the box sizes, pv.paper and pv.ratios already set. Every box ends up visible, whether or
// not its frame has text.
void placeFrames(Preview &pv, const Sheet &sheet)
{
    auto &b = pv.frames;
    const double PW = pv.paper.width;
    const double PH = pv.paper.height;
    const CurrentRatios &r = pv.ratios;
    const bool small = hasText(sheet, FrameSlot::CentreSmall);
    for (auto &box : b) box.visible = false;

    // References into pv.frames, so the order of assignments counts: b0 and b2 are placed from
    // b1.left, b4 and b6 from the left edge of b3 or b5.
    FrameBox &b0 = b[0], &b1 = b[1], &b2 = b[2], &b3 = b[3], &b4 = b[4], &b5 = b[5], &b6 = b[6];
    if (!pv.simpleWrapping) {
        b1.left = (PW - b1.width) / 2;
        // An overlong b1 is centred in the upper half and may start above the paper: with PH = 300
        // and a height of 171, -21 is halved and truncated to a top of -10.
        b1.top = pv.omotegakiOverlong ? halfRounded(PH / 2 - b1.height) : PH * r.rTB;
        b0.left = b1.left + b1.width + PW * r.rGap;
        b0.top = 0.05 * PH;
        b2.left = b1.left - b2.width - PW * r.rGap;
        b2.top = 0.05 * PH;
        b3.left = (PW - b3.width) / 2;
        b5.left = (PW - b5.width) / 2;
        if (small) {
            b3.top = 0.55 * PH;
            b5.top = PH * (0.56 + r.rSmall);
        } else {
            b3.top = 0.5 * PH;
            b5.top = pv.nameOverlong ? PH / 2 + halfRounded(PH / 2 - b5.height) : PH * (0.5 + r.rMid);
        }
        // The side boxes clear the wider of the two middle ones, so neither is overlapped; at
        // equal widths b5 is used.
        const FrameBox &m = b3.width > b5.width ? b3 : b5;
        b4.left = m.left + m.width + PW * r.rGap;
        b4.top = 0.55 * PH;
        b6.left = m.left - b6.width - PW * r.rGap;
        b6.top = 0.55 * PH;

        // Frames the user moved keep their stored place unless it is within 1 mm.
        const double f = pv.f;
        for (int i = 0; i < kFrameCount; ++i) {
            const TextFrame &fr = sheet.frames[i];
            if (!fr.isMoved() || f <= 0) continue;
            // Compared in millimetres, so the tolerance does not depend on the zoom. With f = 1.3
            // and an arranged left of 130 (100 mm), a stored 100.8 mm is ignored while 101.5 mm
            // moves the box to 131.95. One axis out of tolerance restores both.
            if (std::abs(fr.leftMm - b[i].left / f) > 1 || std::abs(fr.topMm - b[i].top / f) > 1) {
                b[i].left = fr.leftMm * f;
                b[i].top = fr.topMm * f;
            }
        }
    } else {
        // Half size, compressed towards the middle of a wrapping paper; no stored places.
        b1.left = (PW - b1.width) / 2;
        // The half-size arrangement starts a quarter down the paper, so its upper half runs from
        // PH / 4 to PH / 2. With PH = 400 and a height of 60 the top is 100 + 20 = 120.
        b1.top = pv.omotegakiOverlong ? PH / 4 + halfRounded(PH / 4 - b1.height) : PH * (0.25 + r.rTB / 2);
        b0.left = b1.left + b1.width + PW * r.rGap / 2;
        b2.left = b1.left - b2.width - PW * r.rGap / 2;
        // The normal 0.05 halved and shifted by the quarter: 0.25 + 0.025.
        b0.top = b2.top = PH * 0.275;
        b3.left = (PW - b3.width) / 2;
        b5.left = (PW - b5.width) / 2;
        if (small) {
            b3.top = 0.525 * PH;
            b5.top = PH * (0.535 + r.rSmall / 2);
        } else {
            b3.top = 0.5 * PH;
            b5.top = pv.nameOverlong ? PH / 2 + halfRounded(PH / 4 - b5.height) : PH * (0.5 + r.rMid / 2);
        }
        const FrameBox &m = b3.width > b5.width ? b3 : b5;
        b4.left = m.left + m.width + PW * r.rGap / 2;
        b6.left = m.left - b6.width - PW * r.rGap / 2;
        b4.top = b6.top = 0.525 * PH;
    }
    for (auto &box : b) box.visible = true;
}

void layGuides(Preview &pv, bool centreLineOption)
{
    const double PW = pv.paper.width;
    const double PH = pv.paper.height;
    // One vertical through the middle, then horizontals at one and three quarters of the height.
    // They are updated even while hidden, so they fit the paper when shown.
    pv.guides[0] = {PW / 2, 0, PW / 2, PH};
    pv.guides[1] = {0, PH / 4, PW, PH / 4};
    pv.guides[2] = {0, 3 * PH / 4, PW, 3 * PH / 4};
    pv.guidesVisible = centreLineOption;
}

void fitPastedImage(Preview &pv, Sheet &sheet)
{
    PastedImage &img = sheet.image;
    PictureBox &box = pv.pasted;
    const int s = img.scaleTenths;
    if (s == 0 || img.picture.isNull()) {
        box.visible = false;
        box.image = QImage();
        return;
    }
    // Pixels to millimetres, then tenths of natural size, then preview units: 378 pixels are about
    // 100 mm, which at s = 5 and f = 1.3 gives about 65 units.
    box.width = img.picture.width() / kPictureDpmm * s / 10.0 * pv.f;
    box.height = img.picture.height() / kPictureDpmm * s / 10.0 * pv.f;
    double left = img.imageLeft;
    double top = img.imageTop;
    const double PW = pv.paper.width;
    const double PH = pv.paper.height;
    // Only a picture wholly beyond an edge is pulled back; one that still overlaps the paper keeps
    // its place. These positions are preview units, unlike the millimetres of the text frames.
    if (left < -box.width) left = 0;
    else if (left > PW) left = PW - box.width;
    if (top < -box.height) top = 0;
    else if (top > PH) top = PH - box.height;
    img.imageLeft = static_cast<float>(left);
    img.imageTop = static_cast<float>(top);
    box.left = left;
    box.top = top;
    box.image = img.picture;
    box.visible = true;
}

void applyPaper(Model &m, Preview &pv, const EngineResources &res, const LayoutEnv &env, int selectedRow,
                bool resetSizes, bool keepBoxes, bool centreLineOption)
{
    if (selectedRow < 0 || selectedRow >= kPaperRows) return;
    Sheet &sheet = m.sheet;
    // Another paper puts every frame back into the arrangement.
    if (selectedRow != sheet.paperIndex) clearFramePositions(sheet);
    // Stored only after the comparison above, which needs the previous row.
    sheet.paperIndex = selectedRow;
    const Dimensions d = effectiveDimensions(m.paperTable[selectedRow]);
    pv.W = d.widthMm;
    pv.H = d.heightMm;
    // Must be settled before placeFrames and showPictures, which both choose their arrangement by
    // this flag. A square sheet keeps it.
    if (pv.W < pv.H) pv.simpleWrapping = false; // only for sheets wider than tall
    pv.ratios = ratiosOfRow(m.ratios, selectedRow);
    if (resetSizes) frameSizesForPaper(m, selectedRow, m.basic.omotegakiSizeFactorIndex);
    // Uses the W and H just set; the steps below read the resulting scale and paper.
    fitPreview(pv, pv.areaWidth, pv.areaHeight);
    // Sizes the boxes, so it has to come before placeFrames, which centres them by width and
    // height.
    layoutAllFramesPreview(m, pv, env);
    if (!keepBoxes) placeFrames(pv, sheet);
    showPictures(m, pv, res, sheet.mizuhikiKind);
    fitPastedImage(pv, sheet);
    layGuides(pv, centreLineOption);
}

QRectF sheetRectOf(const Preview &pv, double left, double top, double width, double height)
{
    const double f = pv.f;
    // Without a positive scale the division has no meaning, so the result is an empty rectangle.
    // At f = 1.3 a left of 130 becomes 100 mm.
    if (f <= 0) return {};
    return QRectF(left / f, top / f, width / f, height / f);
}

} // namespace ozn
