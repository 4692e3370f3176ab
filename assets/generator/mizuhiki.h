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

} // namespace ozn::assets
