#pragma once
// The ten mizuhiki kinds: cords, knots and ornaments, drawn upright.
#include <QImage>
#include <QSize>

namespace ozn::assets {

constexpr int kKinds = 10;

// An ordinary sheet's picture: a square with the knot in the middle and the cords running
// straight out to the left and right edges.
QImage drawMizuhiki(int kind, int side);
// A tanzaku's picture: a strip three times as high as wide, cords across it.
QImage drawTanzaku(int kind, int width);

// Fractions of the picture's width next to each side edge that hold nothing but the
// straight cords (the printed sheet stretches them).
constexpr double kStraightMargin = 0.10;

// How far, as a fraction of an ordinary sheet's picture side, the knot with its shadow may
// reach above and below the cord line. At the default frame layout the inscription ends and
// the name begins a tenth of the sheet's height from the middle, and the printed picture's
// side is the sheet's height.
constexpr double kKnotHalfHeight = 0.09;

} // namespace ozn::assets
