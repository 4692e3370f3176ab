#pragma once
#include <QImage>

namespace ozn::assets {

// Wrapping papers, upright: 青海波 in festive colours, 麻の葉 in quiet greys.
QImage drawCelebrationPaper(int width, int height);
QImage drawMourningPaper(int width, int height);

} // namespace ozn::assets
