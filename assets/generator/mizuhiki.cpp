#include "mizuhiki.h"

#include "cords.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace ozn::assets {

namespace {

enum class Knot { Bow, Square };
enum class Ornament { None, Noshi, Lotus };

struct KindStyle {
    int strands;
    double strandWidth;   // in units of the knot's scale
    CordTone left, right;
    Knot knot;
    Ornament ornament;
};

// Darker or richer colour to the right as one faces the sheet, paler to the left.
KindStyle styleOf(int kind)
{
    switch (kind) {
    case 0: return {7, 0.0082, CordTone::White, CordTone::Red, Knot::Bow, Ornament::Noshi};
    case 1: return {5, 0.0088, CordTone::White, CordTone::Red, Knot::Square, Ornament::Noshi};
    case 2: return {5, 0.0088, CordTone::White, CordTone::Red, Knot::Square, Ornament::None};
    case 3: return {5, 0.0088, CordTone::White, CordTone::Black, Knot::Square, Ornament::None};
    case 4: return {5, 0.0088, CordTone::White, CordTone::Yellow, Knot::Square, Ornament::None};
    case 5: return {10, 0.0072, CordTone::White, CordTone::Red, Knot::Square, Ornament::Noshi};
    case 6: return {10, 0.0072, CordTone::Red, CordTone::Gold, Knot::Square, Ornament::Noshi};
    case 7: return {1, 0.0135, CordTone::Crimson, CordTone::Crimson, Knot::Bow, Ornament::Noshi};
    case 8: return {5, 0.0088, CordTone::White, CordTone::Black, Knot::Square, Ornament::Lotus};
    default: return {7, 0.0082, CordTone::Red, CordTone::Gold, Knot::Bow, Ornament::Noshi};
    }
}

struct Frame {
    QPointF centre;   // the knot
    double unit;      // pixels per knot unit
    double reach;     // how far (in units) the straight cords run out on each side
    double room;      // how far (in units) the knot may reach above and below the cords
    QPointF at(double x, double y) const { return centre + QPointF(x * unit, y * unit); }
};

std::vector<QPointF> curve(const Frame &f, std::initializer_list<QPointF> pts, double step, bool mirror = false)
{
    std::vector<QPointF> px;
    for (QPointF q : pts)
        px.push_back(f.at(mirror ? -q.x() : q.x(), q.y()));
    return smoothCurve(px, step);
}

Piece piece(const KindStyle &s, const Frame &f, CordTone tone, std::vector<QPointF> centre)
{
    Piece p;
    p.centre = std::move(centre);
    p.colour = cordColour(tone);
    p.strands = s.strands;
    p.strandWidth = s.strandWidth * f.unit;
    return p;
}

void drawInOrder(QPainter &p, const std::vector<Piece> &pieces)
{
    for (const Piece &piece : pieces) {
        drawPieceShadow(p, piece);
        drawPiece(p, piece);
    }
}

// 蝶結び: two loops spread like wings, two tails hanging, a wrap over the middle.
void drawBow(QPainter &p, const KindStyle &s, const Frame &f)
{
    const double step = s.strandWidth * f.unit * 0.3;
    std::vector<Piece> pieces;
    for (int side : {-1, 1}) {
        const bool m = side > 0;
        const CordTone tone = m ? s.right : s.left;
        pieces.push_back(piece(s, f, tone, curve(f, {{-f.reach, 0}, {-0.02, 0}}, step, m)));
    }
    for (int side : {-1, 1}) {
        const bool m = side > 0;
        Piece tail = piece(s, f, m ? s.right : s.left,
                           curve(f, {{-0.01, 0.004}, {-0.05, 0.045}, {-0.1, 0.105}, {-0.145, 0.175}}, step, m));
        tail.cutEnd = true;
        pieces.push_back(tail);
    }
    // The wings rise gently by the middle, where the inscription ends above them.
    for (int side : {-1, 1}) {
        const bool m = side > 0;
        pieces.push_back(piece(s, f, m ? s.right : s.left,
                               curve(f, {{-0.012, -0.006}, {-0.06, -0.056}, {-0.14, -0.104}, {-0.2, -0.094},
                                         {-0.222, -0.045}, {-0.19, -0.004}, {-0.11, 0.012}, {-0.02, 0.012}},
                                     step, m)));
    }
    const double T = s.strands * s.strandWidth;
    // The wrap round the middle bulges towards the viewer and darkens where it turns away.
    Piece wrap = piece(s, f, s.right,
                       curve(f, {{-0.004, -0.03 - T * 0.62}, {0.008, -0.016}, {0.011, 0.004}, {0.008, 0.024},
                                 {-0.004, 0.036 + T * 0.62}},
                             step));
    wrap.shadeStart = wrap.shadeEnd = T * f.unit * 0.75;
    pieces.push_back(wrap);
    drawInOrder(p, pieces);
}

double cy(double r) { return 0.08 * r; }

constexpr double kRingRadius = 0.056;

// The lowest reach of the square knot below the cord line: the ring's bottom, half the
// bundle, and the visible part of its shadow.
double squareKnotReach(int strands, double strandWidth)
{
    const double T = strands * strandWidth;
    const double r = std::max(kRingRadius, 1.02 * T);
    return cy(r) + r + 0.5 * T + 0.6 * strandWidth;
}

// 結び切り: each cord makes a ring on its own side, the two rings linked in the middle
// and centred on the cord line, the ends crossing out of the rings upwards and cut.
void drawSquare(QPainter &p, const KindStyle &style, const Frame &f)
{
    KindStyle s = style;
    // A bundle of many strands would swell the rings into the frames above and below; it is
    // made of finer strands instead, so that the knot keeps within its room.
    if (squareKnotReach(s.strands, s.strandWidth) > f.room)
        s.strandWidth = std::max(0.0, (f.room - cy(kRingRadius) - kRingRadius) / (0.5 * s.strands + 0.6));
    const double step = s.strandWidth * f.unit * 0.3;
    const double T = s.strands * s.strandWidth;
    const double r = std::max(kRingRadius, 1.02 * T);   // ring radius, roomy enough for the bundle
    const double cx = -r * 0.6;
    std::vector<Piece> pieces;
    for (int side : {-1, 1}) {
        const bool m = side > 0;
        std::vector<QPointF> pts{{-f.reach, 0}, {cx - 3.4 * r, 0}, {cx - 2.3 * r, 0.0}, {cx - 1.45 * r, 0.03 * r}};
        for (double a : {195.0, 235.0, 270.0, 315.0, 360.0, 405.0, 450.0, 488.0}) {
            const double rad = a * M_PI / 180;
            pts.push_back({cx + r * std::cos(rad), cy(r) + r * std::sin(rad)});
        }
        pts.push_back({cx - 1.22 * r, 0.12 * r});
        pts.push_back({cx - 1.62 * r, -0.5 * r});
        pts.push_back({cx - 1.95 * r - 0.02, -r - 0.06});
        std::vector<QPointF> px;
        for (QPointF q : pts)
            px.push_back(f.at(m ? -q.x() : q.x(), q.y()));
        Piece cord = piece(s, f, m ? s.right : s.left, smoothCurve(px, step));
        cord.cutEnd = true;
        pieces.push_back(cord);
    }
    drawKnot(p, pieces, alternateCrossings(pieces, true));
}

void drawCords(QPainter &p, const KindStyle &s, const Frame &f)
{
    if (s.knot == Knot::Bow)
        drawBow(p, s, f);
    else
        drawSquare(p, s, f);
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

} // namespace

QImage drawMizuhiki(int kind, int side)
{
    const KindStyle s = styleOf(kind);
    QImage img = blank(side, side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f{QPointF(side / 2.0, side / 2.0), double(side), 0.62, kKnotHalfHeight};
    if (s.ornament == Ornament::Noshi)
        drawNoshi(p, QPointF(0.722 * side, 0.215 * side), 0.25 * side, 12);
    else if (s.ornament == Ornament::Lotus)
        drawLotus(p, QPointF(0.70 * side, 0.32 * side), 0.15 * side);
    drawCords(p, s, f);
    return img;
}

QImage drawTanzaku(int kind, int width)
{
    const KindStyle s = styleOf(kind);
    QImage img = blank(width, width * 3);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The strip's height (three widths) is the sheet's height.
    const Frame f{QPointF(width / 2.0, width * 1.5), width * 1.4, 0.5, kKnotHalfHeight * 3 / 1.4};
    if (s.ornament == Ornament::Noshi)
        // Close to the strip's right edge, clear of the inscription.
        drawNoshi(p, QPointF(0.765 * width, 0.26 * width), 0.42 * width, 10);
    else if (s.ornament == Ornament::Lotus)
        // Its leaves end above the inscription, which starts a tenth of the strip's height down.
        drawLotus(p, QPointF(0.70 * width, 0.24 * width), 0.24 * width);
    drawCords(p, s, f);
    return img;
}

} // namespace ozn::assets
