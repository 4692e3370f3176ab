/*
 * Assigns each inked pixel to the palette colour whose blend with white lies nearest, and adds up
 * area and bounding box per colour in millimetres. Rows are read as QRgb, so the image must be in
 * a 32-bit format.
 */
#include "support/page_ink.h"

#include <algorithm>
#include <cmath>

namespace ozn::test {

std::vector<Ink> inkByColour(const QImage &img, double pxPerMm, const std::vector<QRgb> &palette)
{
    std::vector<Ink> ink(palette.size());
    std::vector<QRect> boxes(palette.size());
    const double pxArea = 1.0 / (pxPerMm * pxPerMm);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double d[3] = {255.0 - qRed(line[x]), 255.0 - qGreen(line[x]), 255.0 - qBlue(line[x])};
            // Pixels this close to white count as bare paper.
            if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 30 * 30) continue;
            int best = -1;
            // A pixel 45 or more away from every blend belongs to no colour; on a tie the earlier
            // palette entry wins.
            double bestResidual = 45, bestCover = 0;
            for (size_t i = 0; i < palette.size(); ++i) {
                const double e[3] = {255.0 - qRed(palette[i]), 255.0 - qGreen(palette[i]), 255.0 - qBlue(palette[i])};
                const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
                // Projecting onto the colour gives the coverage: for red, a pixel of (255,128,128)
                // has a = 127/255, about 0.498, and residual 0. It adds that share of its area but
                // stays outside the box. White in the palette would divide by zero.
                const double a = std::clamp((d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee, 0.0, 1.0);
                const double r = std::hypot(d[0] - a * e[0], d[1] - a * e[1], d[2] - a * e[2]);
                if (r < bestResidual) {
                    best = int(i);
                    bestResidual = r;
                    bestCover = a;
                }
            }
            if (best < 0) continue;
            ink[best].areaMm2 += bestCover * pxArea;
            if (bestCover > 0.5) boxes[best] |= QRect(x, y, 1, 1);
        }
    }
    for (size_t i = 0; i < palette.size(); ++i)
        if (!boxes[i].isNull())
            ink[i].boxMm = QRectF(boxes[i].x() / pxPerMm, boxes[i].y() / pxPerMm, boxes[i].width() / pxPerMm,
                                  boxes[i].height() / pxPerMm);
    return ink;
}

} // namespace ozn::test
