#pragma once
// Mizuhiki cords drawn as bundles of parallel shaded strands, knots with proper
// over-and-under crossings, and the ornaments printed beside them.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <vector>

namespace ozn::assets {

// The tones of one strand from its shaded edge to its lit crest.
struct CordColour {
    QColor dark, base, light, gleam;
};

enum class CordTone { White, Red, Crimson, Black, Yellow, Gold };
CordColour cordColour(CordTone tone);

// One bundle of strands following a centre line (pixels).
struct Piece {
    std::vector<QPointF> centre;   // evenly sampled centre line
    CordColour colour;
    int strands = 5;
    double strandWidth = 10;       // pixels
    bool cutStart = false;         // cut ends show the strands' cross sections
    bool cutEnd = false;
    double shadeStart = 0;         // length (px) over which the bundle darkens where it
    double shadeEnd = 0;           // dives behind another cord
};

// Smooth curve through the given points (Catmull-Rom), sampled every `step` pixels.
std::vector<QPointF> smoothCurve(const std::vector<QPointF> &points, double step);

struct Crossing {
    int over = 0, under = 0;       // piece indexes
    int overIndex = 0;             // sample index on the piece that lies on top
    int underIndex = 0;
};

// Finds where the pieces cross (a piece may cross itself) and lets them alternate
// over and under along the pieces in order, as a tied knot does. `firstOver` decides
// whether the first crossing met on piece 0 lies on top.
std::vector<Crossing> alternateCrossings(const std::vector<Piece> &pieces, bool firstOver = true);

// Draws the pieces, then every crossing's upper cord again with a soft shadow.
void drawKnot(QPainter &p, const std::vector<Piece> &pieces, const std::vector<Crossing> &crossings);
void drawPiece(QPainter &p, const Piece &piece, int from = 0, int to = -1, bool ends = true);
void drawPieceShadow(QPainter &p, const Piece &piece, int from = 0, int to = -1, double strength = 1.0);

// The noshi: folded paper with its yellow strip. `centre` and `length` in pixels,
// `tilt` in degrees (clockwise).
void drawNoshi(QPainter &p, QPointF centre, double length, double tilt);
// A lotus flower in quiet grey tones, `size` its width in pixels.
void drawLotus(QPainter &p, QPointF centre, double size);

} // namespace ozn::assets
