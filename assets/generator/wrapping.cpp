/*
 * Paints two repeating patterns over a whole image of the given size. Each function fills the
 * ground colour, then steps through staggered rows whose measure derives from the height alone, so
 * a wider picture shows more repeats and not larger ones. The loops start before the edges and end
 * past them, since the shifted rows would otherwise leave gaps at the sides.
 */
#include "wrapping.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ozn::assets {

QImage drawCelebrationPaper(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor ground(0xfb, 0xf4, 0xe8), vermilion(0xc2, 0x2e, 0x3a), gold(0xc8, 0x9a, 0x3c);
    img.fill(ground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Waves of about 15 mm at 200 pixels per inch.
    const double R = height / 24.0;
    const double rowStep = R / 2.0;
    const int rows = int(height / rowStep) + 4;
    const int cols = int(width / (2 * R)) + 3;
    // Top to bottom matters: the filled discs of a row cover the lower part of the waves above it
    // and leave only fans of their rings visible.
    for (int j = -2; j < rows; ++j) {
        const double y = j * rowStep;
        // Odd rows move half a wave sideways; j & 1 is 1 for row -1 too, where j % 2 would be -1.
        const double shift = (j & 1) ? R : 0.0;
        for (int i = -1; i < cols; ++i) {
            const QPointF c(i * 2 * R + shift, y);
            // Each wave hides what lies behind it, then rings out from its centre.
            p.setPen(Qt::NoPen);
            p.setBrush(ground);
            p.drawEllipse(c, R, R);
            for (int k = 0; k < 5; ++k) {
                // The radii are 0.95, 0.75, 0.55, 0.35 and 0.15 of R, the second and fourth in
                // gold.
                const double r = R * (0.95 - k * 0.2);
                if (r <= 0)
                    break;
                const bool golden = k % 2 == 1;
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(golden ? gold : vermilion, R * (golden ? 0.045 : 0.075)));
                p.drawEllipse(c, r, r);
            }
        }
    }
    return img;
}

QImage drawMourningPaper(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xec, 0xeb, 0xee));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // 麻の葉: a lattice of equilateral triangles, each split by spokes to its centre.
    const double a = height / 14.0;
    const double h = a * std::sqrt(3.0) / 2;
    QPen lattice(QColor(0x9e, 0x9b, 0xa6), a * 0.022, Qt::SolidLine, Qt::RoundCap);
    QPen spokes(QColor(0xae, 0xab, 0xb5), a * 0.016, Qt::SolidLine, Qt::RoundCap);
    const int rows = int(height / h) + 3;
    const int cols = int(width / a) + 3;
    for (int r = -1; r < rows; ++r) {
        const double y0 = r * h, y1 = (r + 1) * h;
        // Half a side of shift puts the lower corners of one row on the upper corners of the next,
        // so the lattice joins up.
        const double off = (r & 1) ? a / 2 : 0.0;
        for (int i = -2; i < cols; ++i) {
            const double x = i * a + off;
            const QPointF up[3] = {{x, y1}, {x + a, y1}, {x + a / 2, y0}};
            const QPointF down[3] = {{x + a / 2, y0}, {x + 1.5 * a, y0}, {x + a, y1}};
            for (const QPointF *t : {up, down}) {
                const QPointF centre = (t[0] + t[1] + t[2]) / 3.0;
                p.setPen(spokes);
                for (int k = 0; k < 3; ++k)
                    p.drawLine(t[k], centre);
                p.setPen(lattice);
                for (int k = 0; k < 3; ++k)
                    p.drawLine(t[k], t[(k + 1) % 3]);
            }
        }
    }
    return img;
}

} // namespace ozn::assets
