/*
 * Paints bundles of parallel cords with QPainter, works out which bundle passes over which where
 * they cross, and paints two separate ornaments, a folded paper and a flower. A cord is a Piece
 * whose centre line is a list of points, and ranges and crossings are indices into that list. The
 * points must be evenly spaced, as smoothCurve makes them, because distances along a cord are
 * computed as index times the first spacing. alternateCrossings turns the pieces into a list of
 * crossings, and drawKnot paints the pieces and then repairs the picture at each crossing. The
 * helpers that build colours, normals and paths keep no state.
 */
#include "cords.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <map>

namespace ozn::assets {

namespace {

// The light comes from the upper left, as on a shop counter.
const QPointF kToLight = QPointF(-0.45, -0.89) / std::hypot(0.45, 0.89);

double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Multiplies the brightness and keeps the alpha. The clamp keeps a factor above 1 from producing
// components that fromRgbF rejects.
QColor scaled(const QColor &c, double f)
{
    return QColor::fromRgbF(float(std::clamp(c.redF() * f, 0.0, 1.0)),
                            float(std::clamp(c.greenF() * f, 0.0, 1.0)),
                            float(std::clamp(c.blueF() * f, 0.0, 1.0)), c.alphaF());
}

// An S-shaped ramp from 0 at e0 to 1 at e1, level at both ends so that no edge shows where a shade
// begins. A quarter of the way gives 0.156, halfway 0.5. e0 and e1 must differ.
double smooth(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// One unit normal per sample. The direction is taken from two samples before to two after, which
// evens out small kinks; at the ends the window is cut short. Where the two points coincide, the
// direction falls back to (1, 0), so the result still has length 1.
std::vector<QPointF> normals(const std::vector<QPointF> &c)
{
    std::vector<QPointF> n(c.size());
    const int count = int(c.size());
    for (int i = 0; i < count; ++i) {
        const QPointF a = c[std::max(0, i - 2)];
        const QPointF b = c[std::min(count - 1, i + 2)];
        QPointF t = b - a;
        const double len = std::hypot(t.x(), t.y());
        t = len > 0 ? t / len : QPointF(1, 0);
        n[i] = QPointF(-t.y(), t.x());
    }
    return n;
}

// Darkening where the bundle dives behind another cord.
double shadeAt(const Piece &piece, int i, double step)
{
    // Distances run along the cord from its first sample. The factor is 0.45 at a shaded end and
    // reaches 1 at shadeStart or shadeEnd from it; where both ramps overlap the darker one counts,
    // they are not multiplied.
    const double s = i * step;
    const double total = (piece.centre.size() - 1) * step;
    double f = 1.0;
    if (piece.shadeStart > 0)
        f = std::min(f, 0.45 + 0.55 * smooth(0, piece.shadeStart, s));
    if (piece.shadeEnd > 0)
        f = std::min(f, 0.45 + 0.55 * smooth(0, piece.shadeEnd, total - s));
    return f;
}

// Reads the spacing from the first two samples and takes it for the whole piece. A piece with
// fewer than two samples gets 1, so callers that divide by the step do not divide by zero.
double sampleStep(const Piece &piece)
{
    if (piece.centre.size() < 2)
        return 1;
    const QPointF d = piece.centre[1] - piece.centre[0];
    return std::hypot(d.x(), d.y());
}

// Both from and to are included, and both must be valid indices of pts.
QPainterPath polyline(const std::vector<QPointF> &pts, int from, int to)
{
    QPainterPath path;
    path.moveTo(pts[from]);
    for (int i = from + 1; i <= to; ++i)
        path.lineTo(pts[i]);
    return path;
}

} // namespace

// Each row runs from the darkest colour to the brightest. drawPiece blends dark, base and light
// from the rim of a strand to its middle and lays the gleam over them as a thin line.
CordColour cordColour(CordTone tone)
{
    switch (tone) {
    case CordTone::White:
        return {QColor(0x8d, 0x8e, 0x96), QColor(0xe4, 0xe4, 0xe8), QColor(0xfd, 0xfd, 0xfd), QColor(255, 255, 255)};
    case CordTone::Red:
        return {QColor(0x62, 0x06, 0x12), QColor(0xbe, 0x12, 0x2a), QColor(0xe6, 0x45, 0x55), QColor(0xff, 0xd6, 0xda)};
    case CordTone::Crimson:
        return {QColor(0x70, 0x08, 0x0c), QColor(0xd2, 0x1c, 0x24), QColor(0xf4, 0x5a, 0x5c), QColor(0xff, 0xdc, 0xdc)};
    case CordTone::Black:
        return {QColor(0x05, 0x05, 0x07), QColor(0x26, 0x26, 0x2a), QColor(0x55, 0x55, 0x5c), QColor(0xb4, 0xb4, 0xbc)};
    case CordTone::Yellow:
        return {QColor(0x80, 0x5e, 0x0a), QColor(0xd2, 0xa8, 0x24), QColor(0xef, 0xd0, 0x62), QColor(0xff, 0xf4, 0xc4)};
    case CordTone::Gold:
        return {QColor(0x6e, 0x4c, 0x10), QColor(0xc2, 0x98, 0x38), QColor(0xea, 0xcc, 0x78), QColor(0xff, 0xf6, 0xd8)};
    }
    // Reached for a value the switch does not list; the result is then a default CordColour.
    return {};
}

// Lays a smooth curve through the given points and returns samples on it about step apart,
// starting at the first point. Fewer than two points come back unchanged. step must be above zero,
// or the sampling loop would not advance.
std::vector<QPointF> smoothCurve(const std::vector<QPointF> &pts, double step)
{
    QPainterPath path;
    const int n = int(pts.size());
    if (n < 2)
        return pts;
    path.moveTo(pts[0]);
    for (int i = 0; i + 1 < n; ++i) {
        // Each stretch from p1 to p2 becomes a cubic Bézier whose control points follow the
        // neighbours p0 and p3 (a Catmull-Rom spline), so the curve passes through the given
        // points without corners. At the ends the missing neighbour is replaced by the end point
        // itself.
        const QPointF p0 = pts[std::max(0, i - 1)], p1 = pts[i], p2 = pts[i + 1];
        const QPointF p3 = pts[std::min(n - 1, i + 2)];
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    // Resample evenly so that strand offsets and crossings see a steady spacing.
    std::vector<QPointF> dense;
    // Flattens the curve into short lines. Repeated points are dropped, which keeps zero-length
    // segments out of the division by seg below.
    for (const QPolygonF &poly : path.toSubpathPolygons())
        for (const QPointF &q : poly)
            if (dense.empty() || dense.back() != q)
                dense.push_back(q);
    std::vector<QPointF> out{dense.front()};
    // carry is the length already covered since the last sample when a segment begins. With step 1
    // and two segments of 0.7, the first gives no sample and carry 0.7; the second gives one at
    // 0.3 and leaves 0.7 - 0.3 = 0.4.
    double carry = 0;
    for (size_t i = 1; i < dense.size(); ++i) {
        QPointF a = dense[i - 1];
        const QPointF b = dense[i];
        double seg = std::hypot(b.x() - a.x(), b.y() - a.y());
        double pos = step - carry;
        while (pos <= seg) {
            out.push_back(a + (b - a) * (pos / seg));
            pos += step;
        }
        carry = seg - (pos - step);
    }
    // The true end is added unless the last sample is already within 0.3 of a step; a very short
    // last segment would give an unreliable direction there. The 0.4 left over in the example
    // above is enough to add it.
    if (std::hypot(out.back().x() - dense.back().x(), out.back().y() - dense.back().y()) > step * 0.3)
        out.push_back(dense.back());
    return out;
}

// Strokes the stretch from..to five times, from wide to narrow, so the faint alphas add up towards
// the middle and the edge looks soft. A negative to means the last sample. The offset goes right
// and down, away from kToLight.
void drawPieceShadow(QPainter &p, const Piece &piece, int from, int to, double strength)
{
    if (to < 0)
        to = int(piece.centre.size()) - 1;
    if (to <= from)
        return;
    const double sw = piece.strandWidth;
    const double thick = piece.strands * sw;
    const QPainterPath path = polyline(piece.centre, from, to);
    p.save();
    p.translate(0.25 * sw, 0.45 * sw);
    const double widths[] = {thick + 1.8 * sw, thick + 1.4 * sw, thick + 1.0 * sw, thick + 0.65 * sw, thick + 0.3 * sw};
    const int alphas[] = {5, 6, 8, 9, 11};
    for (int k = 0; k < 5; ++k) {
        // The alpha is cut to a whole number: strength 0.8 turns 5, 6, 8, 9, 11 into 4, 4, 6, 7,
        // 8.
        QPen pen(QColor(20, 10, 10, int(alphas[k] * strength)), widths[k], Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        p.strokePath(path, pen);
    }
    p.restore();
}

// Paints the stretch from..to of a bundle strand by strand, each strand as nine strokes that get
// narrower and lighter. A negative to means the last sample, and an empty range draws nothing.
// ends allows the cut faces to be drawn as well.
void drawPiece(QPainter &p, const Piece &piece, int from, int to, bool ends)
{
    const int count = int(piece.centre.size());
    if (to < 0)
        to = count - 1;
    if (to <= from)
        return;
    const double sw = piece.strandWidth;
    const double step = sampleStep(piece);
    // Normals are computed for the whole centre line even when a part is drawn, so that a stretch
    // painted again in drawKnot falls exactly on its first painting.
    const std::vector<QPointF> n = normals(piece.centre);
    const bool shaded = piece.shadeStart > 0 || piece.shadeEnd > 0;
    // One stroke has one colour, so a shaded cord is cut into pieces of two segments, each with
    // its own brightness. An unshaded one is a single stroke per layer.
    const int chunk = shaded ? 2 : (to - from);
    const int layers = 9;

    for (int k = 0; k < piece.strands; ++k) {
        // Spreads the strands evenly about the centre line: four strands lie at -1.5, -0.5, 0.5
        // and 1.5 strand widths, five at -2 to 2.
        const double off = (k - (piece.strands - 1) / 2.0) * sw;
        for (int layer = 0; layer < layers; ++layer) {
            const double t = layer / double(layers - 1);
            // The width falls from 1.04 to 0.18 of a strand. The little over 1 makes neighbouring
            // strands overlap, so the background does not show between them.
            const double width = sw * (1.04 - 0.86 * t);
            QColor c = mix(piece.colour.dark, piece.colour.base, smooth(0.0, 0.55, t));
            c = mix(c, piece.colour.light, smooth(0.5, 1.0, t));
            // Inner layers lean towards the light: the strand reads as round.
            std::vector<QPointF> pts(count);
            // pts has the size of the whole centre line and is filled just from from to to, so the
            // same indices serve both lists.
            for (int i = from; i <= to; ++i) {
                const double lean = dot(n[i], kToLight) * 0.2 * sw * t;
                pts[i] = piece.centre[i] + n[i] * (off + lean);
            }
            for (int a = from; a < to; a += chunk) {
                // Shaded pieces overlap by one segment (samples 0 to 3, then 2 to 5), since flat
                // caps would otherwise leave fine gaps between them.
                const int b = std::min(to, a + chunk + (shaded ? 1 : 0));
                QColor cc = c;
                if (shaded)
                    cc = scaled(c, shadeAt(piece, (a + b) / 2, step));
                QPen pen(cc, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
                p.strokePath(polyline(pts, a, b), pen);
            }
        }
        // The fine gleam along the crest.
        std::vector<QPointF> pts(count);
        // Same path as the layers above, but leaning 0.3 of a strand towards the light where the
        // innermost layer leans 0.2 at most.
        for (int i = from; i <= to; ++i)
            pts[i] = piece.centre[i] + n[i] * (off + dot(n[i], kToLight) * 0.3 * sw);
        for (int a = from; a < to; a += chunk) {
            const int b = std::min(to, a + chunk + (shaded ? 1 : 0));
            QColor g = piece.colour.gleam;
            double f = shaded ? shadeAt(piece, (a + b) / 2, step) : 1.0;
            // Squaring the factor makes the gleam fade faster than the colour: at 0.45 its alpha
            // is 0.75 * 0.2025, about 0.15.
            g.setAlphaF(float(0.75 * f * f));
            QPen pen(g, sw * 0.13, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
            p.strokePath(polyline(pts, a, b), pen);
        }
    }

    if (!ends)
        return;
    // Cut ends show each strand's cross section.
    auto cutEnd = [&](int i, int j) {
        // i is the end sample and j one up to three samples further in, so t points out of the
        // cord. Each strand gets a narrow ellipse, 0.44 of a strand along the cord and a full
        // strand across, turned to that direction.
        const QPointF tip = piece.centre[i];
        QPointF t = piece.centre[i] - piece.centre[j];
        t /= std::hypot(t.x(), t.y());
        const double angle = std::atan2(t.y(), t.x()) * 180 / M_PI;
        for (int k = 0; k < piece.strands; ++k) {
            const double off = (k - (piece.strands - 1) / 2.0) * sw;
            p.save();
            p.translate(tip + n[i] * off);
            p.rotate(angle);
            const QRectF r(-0.22 * sw, -0.5 * sw, 0.44 * sw, sw);
            QRadialGradient g(QPointF(-0.05 * sw, -0.15 * sw), 0.6 * sw);
            g.setColorAt(0, piece.colour.light);
            g.setColorAt(0.55, piece.colour.base);
            g.setColorAt(1, piece.colour.dark);
            p.setPen(QPen(scaled(piece.colour.dark, 0.9), sw * 0.05));
            p.setBrush(g);
            p.drawEllipse(r);
            p.restore();
        }
    };
    // A face is drawn only if the range reaches that end of the piece, so repainting a middle
    // stretch adds none. Since from is below to, there are at least two samples and i and j
    // differ.
    if (piece.cutStart && from == 0)
        cutEnd(0, std::min(count - 1, 3));
    if (piece.cutEnd && to == count - 1)
        cutEnd(count - 1, std::max(0, count - 4));
}

// Finds where centre lines cross, including a piece with itself, and chooses who is on top so that
// each cord goes over and under in turn as far as earlier choices allow. firstOver says whether a
// piece with no decided crossing begins by going over.
std::vector<Crossing> alternateCrossings(const std::vector<Piece> &pieces, bool firstOver)
{
    struct Hit {
        int a, ia, b, ib;
        QPointF at;
    };
    std::vector<Hit> hits;
    auto segHit = [](QPointF p1, QPointF p2, QPointF q1, QPointF q2, QPointF &at) {
        const QPointF r = p2 - p1, s = q2 - q1;
        // Solves p1 + r * t = q1 + s * u. Nearly parallel segments count as not crossing. The
        // ranges include 0 but not 1, so a crossing exactly on a sample belongs to one segment and
        // not to both neighbours.
        const double den = r.x() * s.y() - r.y() * s.x();
        if (std::abs(den) < 1e-9)
            return false;
        const QPointF qp = q1 - p1;
        const double t = (qp.x() * s.y() - qp.y() * s.x()) / den;
        const double u = (qp.x() * r.y() - qp.y() * r.x()) / den;
        if (t < 0 || t >= 1 || u < 0 || u >= 1)
            return false;
        at = p1 + r * t;
        return true;
    };
    for (int a = 0; a < int(pieces.size()); ++a) {
        for (int b = a; b < int(pieces.size()); ++b) {
            const auto &ca = pieces[a].centre, &cb = pieces[b].centre;
            // Within one piece, segments closer along the cord than twice the bundle's width are
            // skipped, as neighbours are not a crossing. Five strands of width 2 and a step of 1
            // give 20, so j must be at least 20 after i.
            const double gap = pieces[a].strands * pieces[a].strandWidth * 2;
            for (int i = 0; i + 1 < int(ca.size()); ++i) {
                for (int j = (a == b ? i + 1 : 0); j + 1 < int(cb.size()); ++j) {
                    if (a == b && (j - i) * sampleStep(pieces[a]) < gap)
                        continue;
                    QPointF at;
                    if (!segHit(ca[i], ca[i + 1], cb[j], cb[j + 1], at))
                        continue;
                    // Hits of the same two pieces less than four samples apart on both lines are
                    // one crossing, and the first found is kept.
                    bool dup = false;
                    for (const Hit &h : hits)
                        if (h.a == a && h.b == b && std::abs(h.ia - i) < 4 && std::abs(h.ib - j) < 4)
                            dup = true;
                    if (!dup)
                        hits.push_back({a, i, b, j, at});
                }
            }
        }
    }
    // Visit the crossings along each piece in turn; each passage alternates.
    struct Visit {
        // An index into hits, while index is the sample on the piece being walked, by which the
        // visits are sorted.
        int hit;
        int index;
        bool first;   // this passage is (a, ia)
    };
    // -1 is undecided, 1 puts piece a on top and 0 puts piece b on top.
    std::vector<int> state(hits.size(), -1);   // 1: piece a on top
    for (int piece = 0; piece < int(pieces.size()); ++piece) {
        std::vector<Visit> visits;
        for (int h = 0; h < int(hits.size()); ++h) {
            if (hits[h].a == piece)
                visits.push_back({h, hits[h].ia, true});
            // Not an else: where a piece crosses itself, it passes the same hit twice, once as a
            // and once as b.
            if (hits[h].b == piece)
                visits.push_back({h, hits[h].ib, false});
        }
        std::sort(visits.begin(), visits.end(), [](const Visit &x, const Visit &y) { return x.index < y.index; });
        // Start so that the passages already decided by earlier pieces keep alternating.
        int last = -1;   // 1: the previous passage went over
        // Looks for the first passage already decided and counts back from it. If passage 1 goes
        // over, passage 0 should go under, so last is set to 1, as though an over had come before
        // it.
        for (int i = 0; i < int(visits.size()) && last < 0; ++i) {
            const Visit &v = visits[i];
            if (state[v.hit] >= 0) {
                const int over = v.first ? state[v.hit] : 1 - state[v.hit];
                last = (i % 2 == 0) ? 1 - over : over;   // the state before the first passage
            }
        }
        if (last < 0)
            last = firstOver ? 0 : 1;
        // A decided crossing is kept even if it breaks the alternation, and last follows it. For
        // one cord meeting crossings 1, 2, 3, 1, 2, 3 with firstOver, the first round gives over,
        // under, over; the second reads the opposite sides, under, over, under, and so still
        // alternates.
        for (const Visit &v : visits) {
            int over;
            if (state[v.hit] >= 0) {
                over = v.first ? state[v.hit] : 1 - state[v.hit];
            } else {
                over = 1 - last;
                state[v.hit] = v.first ? over : 1 - over;
            }
            last = over;
        }
    }
    std::vector<Crossing> out;
    // Each hit was visited through its own piece, so none is still -1 here and the else branch
    // means that b is on top.
    for (int h = 0; h < int(hits.size()); ++h) {
        if (state[h] == 1)
            out.push_back({hits[h].a, hits[h].b, hits[h].ia, hits[h].ib});
        else
            out.push_back({hits[h].b, hits[h].a, hits[h].ib, hits[h].ia});
    }
    return out;
}

// Paints in three passes: the shadows of the pieces, then the pieces in list order, then each
// crossing again with the right cord on top. Shadows come first so that they fall on the
// background and not on a neighbouring cord. The crossings must carry indices into these same
// pieces.
void drawKnot(QPainter &p, const std::vector<Piece> &pieces, const std::vector<Crossing> &crossings)
{
    for (const Piece &piece : pieces)
        drawPieceShadow(p, piece, 0, -1, 0.8);
    for (const Piece &piece : pieces)
        drawPiece(p, piece);
    for (const Crossing &c : crossings) {
        const Piece &over = pieces[c.over];
        const Piece &under = pieces[c.under];
        const double thickOver = over.strands * over.strandWidth;
        const double thickUnder = under.strands * under.strandWidth;
        // How far along each cord the two bundles overlap: long where they cross at a
        // shallow angle.
        const auto tangent = [](const Piece &piece, int i) {
            const int n = int(piece.centre.size());
            QPointF t = piece.centre[std::min(n - 1, i + 2)] - piece.centre[std::max(0, i - 2)];
            return t / std::max(1e-9, std::hypot(t.x(), t.y()));
        };
        const QPointF to = tangent(over, c.overIndex), tu = tangent(under, c.underIndex);
        // The cross product of two unit directions is the sine of the angle between them. Its
        // floor of 0.2 limits the reach: for two bundles 10 thick with strands of 2, it is 20 / 2
        // + 4 = 14 at a right angle and at most 20 / 0.4 + 4 = 54.
        const double sine = std::max(0.2, std::abs(to.x() * tu.y() - to.y() * tu.x()));
        const double reach = (thickOver + thickUnder) / (2 * sine) + 2 * over.strandWidth;
        // The reach is turned into samples separately for each cord, as their steps may differ.
        const int m = int(std::ceil(reach / sampleStep(over)));
        const int um = int(std::ceil(reach / sampleStep(under)));
        const int from = std::max(0, c.overIndex - m);
        const int last = std::min(int(over.centre.size()) - 1, c.overIndex + m);
        const QPainterPath underLine = polyline(under.centre, std::max(0, c.underIndex - um),
                                                std::min(int(under.centre.size()) - 1, c.underIndex + um));
        QPainterPathStroker stroker;
        stroker.setCapStyle(Qt::FlatCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        // The upper cord is drawn again only where it lies on the lower one, and its
        // shadow falls only there too.
        stroker.setWidth(thickUnder);
        const QPainterPath underBody = stroker.createStroke(underLine);
        // A quarter of a strand more on each side than the shadow's clip, which also covers the
        // rim of the lower cord, whose widest layer stands out slightly beyond its nominal width.
        stroker.setWidth(thickUnder + 0.5 * over.strandWidth);
        const QPainterPath redrawArea = stroker.createStroke(underLine);
        p.save();
        p.setClipPath(underBody);
        // The shadow has to be painted before the upper cord, or it would darken that cord too.
        // Saving and restoring around each clip keeps it from limiting what is painted next.
        drawPieceShadow(p, over, from, last, 1.6);
        p.restore();
        p.save();
        p.setClipPath(redrawArea);
        drawPiece(p, over, from, last, true);
        p.restore();
    }
}

// Paints a folded paper from back to front: shadow, white sheet, red sheet, yellow strip, side
// flaps. Later parts hide earlier ones, so the order matters. The sizes are fractions of length,
// and tilt is in degrees about centre.
void drawNoshi(QPainter &p, QPointF centre, double length, double tilt)
{
    const double L = length;
    const double W = 0.34 * L;
    // For a length of 100 the sheet is 34 wide, its point is at -50, the shoulders at -31.3 and
    // the lower edge at 42.
    const double top = -0.5 * L, shoulder = -0.5 * L + 0.55 * W, bottom = 0.42 * L;
    const QColor ink(0x5a, 0x44, 0x3c);
    p.save();
    p.translate(centre);
    p.rotate(tilt);

    QPainterPath outline;
    outline.moveTo(0, top);
    outline.lineTo(W / 2, shoulder);
    outline.lineTo(W / 2, bottom);
    outline.lineTo(-W / 2, bottom);
    outline.lineTo(-W / 2, shoulder);
    outline.closeSubpath();

    // A soft shadow under the folded paper.
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 5; ++k) {
        p.save();
        p.translate(0.012 * L, 0.018 * L);
        p.setBrush(QColor(60, 30, 20, 9));
        QPainterPathStroker grow;
        // The outline grows by half the pen width, from 0.03 L down to 0.006 L, so five faint
        // fills build up a soft edge. Uniting it with its stroke makes one shape, and the overlap
        // is not painted twice.
        grow.setWidth(0.012 * L * (5 - k));
        grow.setJoinStyle(Qt::RoundJoin);
        p.drawPath(outline.united(grow.createStroke(outline)));
        p.restore();
    }

    // The outer white paper.
    auto whitePaper = [&](double from, double to) {
        // from may lie to the right of to; the flaps use this to run their shading from the outer
        // edge to the slit on both sides.
        QLinearGradient g(QPointF(from, 0), QPointF(to, 0));
        g.setColorAt(0, QColor(0xe4, 0xe1, 0xda));
        g.setColorAt(0.35, QColor(0xff, 0xff, 0xfd));
        g.setColorAt(1, QColor(0xf2, 0xf0, 0xea));
        return g;
    };
    p.setBrush(whitePaper(-W / 2, W / 2));
    p.setPen(QPen(ink, 0.008 * L, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(outline);

    // The red paper inside, a narrower point of the same shape.
    const double rw = 0.5 * W;
    QPainterPath redPaper;
    redPaper.moveTo(0, top + 0.09 * W);
    redPaper.lineTo(rw / 2, shoulder + 0.12 * W);
    redPaper.lineTo(rw / 2, bottom - 0.01 * L);
    redPaper.lineTo(-rw / 2, bottom - 0.01 * L);
    redPaper.lineTo(-rw / 2, shoulder + 0.12 * W);
    redPaper.closeSubpath();
    QLinearGradient red(QPointF(-rw / 2, 0), QPointF(rw / 2, 0));
    red.setColorAt(0, QColor(0xa8, 0x10, 0x24));
    red.setColorAt(0.45, QColor(0xdc, 0x30, 0x42));
    red.setColorAt(1, QColor(0x9a, 0x0c, 0x20));
    p.setBrush(red);
    p.setPen(QPen(QColor(0x7a, 0x0a, 0x18), 0.004 * L, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(redPaper);

    // The yellow strip (noshi-awabi), a flat ribbon showing through the fold and a little
    // out below it.
    const double sw = 0.11 * W;
    // The strip starts just below the shoulders and ends 0.06 L under the paper, beyond the flaps'
    // lower edge.
    const double stripTop = shoulder + 0.06 * W, stripEnd = bottom + 0.06 * L;
    const QRectF strip(-sw / 2, stripTop, sw, stripEnd - stripTop);
    QLinearGradient gold(QPointF(-sw / 2, 0), QPointF(sw / 2, 0));
    gold.setColorAt(0, QColor(0xe0, 0xae, 0x2c));
    gold.setColorAt(0.5, QColor(0xf4, 0xd0, 0x4c));
    gold.setColorAt(1, QColor(0xd8, 0xa2, 0x24));
    p.setBrush(gold);
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x10), 0.004 * L));
    p.drawRect(strip);

    // The two white flaps folded over from the sides, open in a V at the top and
    // leaving a slit down the middle.
    const double slit = 0.1 * W, vee = shoulder + 0.5 * W;
    // side mirrors the flap. The flaps stop 0.1 W from the middle and the strip is 0.055 W to each
    // side, so it stays visible in the slit with red beside it.
    for (int side : {-1, 1}) {
        QPainterPath flap;
        flap.moveTo(side * W / 2, shoulder);
        flap.lineTo(side * slit, vee);
        flap.lineTo(side * slit, bottom);
        flap.lineTo(side * W / 2, bottom);
        flap.closeSubpath();
        p.setBrush(whitePaper(side * W / 2, side * slit));
        p.setPen(QPen(ink, 0.007 * L, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(flap);
    }
    p.restore();
}

// centre is the foot of the flower, not its middle: the petals rise about 0.62 of size above it
// and the leaves reach 0.6 of size to each side.
void drawLotus(QPainter &p, QPointF centre, double size)
{
    const double h = size * 0.62;
    // Paints one petal, symmetrical about its own axis, from its foot at the origin to its tip at
    // -ph. angle is in degrees from upright and also moves the foot sideways; the petal itself
    // turns by 0.85 of it, so 72 becomes 61.2.
    auto petal = [&](double angle, double scale, const QColor &base, const QColor &tip) {
        p.save();
        // The petals rise from a small cup, not from one point.
        p.translate(std::sin(angle * M_PI / 180) * size * 0.07, -std::cos(angle * M_PI / 180) * size * 0.02);
        p.rotate(angle * 0.85);
        const double ph = h * scale, pw = size * 0.19 * scale;
        QPainterPath path;
        path.moveTo(0, 0);
        path.cubicTo(pw * 1.1, -ph * 0.22, pw * 0.8, -ph * 0.78, 0, -ph);
        path.cubicTo(-pw * 0.8, -ph * 0.78, -pw * 1.1, -ph * 0.22, 0, 0);
        QLinearGradient g(QPointF(0, 0), QPointF(0, -ph));
        g.setColorAt(0, base);
        g.setColorAt(0.7, mix(base, tip, 0.8));
        g.setColorAt(1, tip);
        p.setBrush(g);
        p.setPen(QPen(QColor(0x5e, 0x5a, 0x68), size * 0.006));
        p.drawPath(path);
        p.setPen(QPen(QColor(255, 255, 255, 120), size * 0.004));
        p.drawLine(QPointF(0, -ph * 0.12), QPointF(0, -ph * 0.85));
        p.restore();
    };
    p.save();
    p.translate(centre);
    // Leaves below the flower.
    for (int side : {-1, 1}) {
        // The leaves are painted before the petals, which then cover the place where they join.
        QPainterPath leaf;
        leaf.moveTo(0, 0.02 * size);
        leaf.cubicTo(side * 0.25 * size, -0.02 * size, side * 0.55 * size, 0.02 * size, side * 0.6 * size, 0.1 * size);
        leaf.cubicTo(side * 0.45 * size, 0.16 * size, side * 0.2 * size, 0.12 * size, 0, 0.05 * size);
        QLinearGradient g(QPointF(0, 0), QPointF(side * 0.6 * size, 0.1 * size));
        g.setColorAt(0, QColor(0x7a, 0x7e, 0x7c));
        g.setColorAt(1, QColor(0xb8, 0xbc, 0xba));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x58, 0x5c, 0x5a), size * 0.006));
        p.drawPath(leaf);
    }
    const QColor backBase(0x8a, 0x84, 0x96), backTip(0xd6, 0xd2, 0xdc);
    const QColor frontBase(0x9c, 0x96, 0xa8), frontTip(0xf2, 0xf0, 0xf4);
    // The outermost petals come first and the upright one last, so each pair overlaps the one
    // behind it. Size grows towards the middle from 0.7 to 1.0, and the two rear pairs use the
    // darker colours.
    for (double a : {-72.0, 72.0})
        petal(a, 0.7, backBase, backTip);
    for (double a : {-48.0, 48.0})
        petal(a, 0.86, backBase, backTip);
    for (double a : {-24.0, 24.0})
        petal(a, 0.96, frontBase, frontTip);
    petal(0, 1.0, frontBase, frontTip);
    p.restore();
}

} // namespace ozn::assets
