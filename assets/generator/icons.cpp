/*
 * Paints two square icons, each on its own transparent image, with all geometry given as fractions
 * of the side so one drawing serves every size. Both lay down the paper first, then its cord or
 * ruled rows, and the noshi last, so that later shapes cover earlier ones.
 */
#include "icons.h"

#include "cords.h"

#include <QPainter>
#include <QPainterPath>

namespace ozn::assets {
namespace {

QImage transparent(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size alone has undefined pixels, so it must be cleared before painting.
    img.fill(Qt::transparent);
    return img;
}

// A sheet of paper with rounded corners and a soft edge, in a square of `side`.
void drawPaper(QPainter &p, const QRectF &r)
{
    const double s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 20, 10, 40));
    p.drawRoundedRect(r.translated(0.02 * s, 0.025 * s), 0.05 * s, 0.05 * s);
    p.setBrush(QColor(0xfb, 0xf8, 0xf0));
    // The floor keeps the outline visible on small icons: a sheet 11 pixels wide would otherwise
    // get a 0.13 pixel pen.
    p.setPen(QPen(QColor(0xb8, 0xb0, 0xa0), std::max(1.0, 0.012 * s)));
    p.drawRoundedRect(r, 0.05 * s, 0.05 * s);
}

} // namespace

QImage drawEditorIcon(int side)
{
    QImage img = transparent(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    const QRectF sheet(0.16 * s, 0.05 * s, 0.68 * s, 0.9 * s);
    drawPaper(p, sheet);
    // The cord across the sheet: red on the left, white on the right, as on a celebration.
    const double band = 0.07 * s, y = 0.62 * s;
    // drawPaper leaves its outline pen set, which would otherwise frame the cord.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x1e, 0x2a));
    p.drawRect(QRectF(sheet.left(), y - band / 2, sheet.width() / 2, band));
    p.setBrush(QColor(0xe6, 0xe2, 0xda));
    p.drawRect(QRectF(sheet.center().x(), y - band / 2, sheet.width() / 2, band));
    p.setBrush(QColor(0xc8, 0x1e, 0x2a));
    p.drawEllipse(QPointF(sheet.center().x(), y), 0.06 * s, 0.06 * s);
    drawNoshi(p, QPointF(0.66 * s, 0.27 * s), 0.36 * s, 12);
    // Ends painting before the image is handed back, while it is still the painter's device.
    p.end();
    return img;
}

QImage drawListIcon(int side)
{
    QImage img = transparent(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    const QRectF list(0.08 * s, 0.12 * s, 0.7 * s, 0.82 * s);
    drawPaper(p, list);
    // The ruled rows of the list, each with a short entry.
    const double pen = std::max(1.0, 0.02 * s);
    for (int row = 0; row < 6; ++row) {
        const double y = list.top() + (0.14 + 0.13 * row) * list.height();
        p.setPen(QPen(QColor(0x9a, 0xa8, 0xc0), pen));
        p.drawLine(QPointF(list.left() + 0.08 * list.width(), y), QPointF(list.right() - 0.08 * list.width(), y));
        p.setPen(QPen(QColor(0x30, 0x30, 0x38), 1.6 * pen, Qt::SolidLine, Qt::RoundCap));
        // Varies the entries without randomness: (row * 7) % 4 runs 0, 3, 2, 1, 0, 3, giving 0.35
        // to 0.65 of the width.
        const double len = (0.35 + 0.1 * ((row * 7) % 4)) * list.width();
        p.drawLine(QPointF(list.left() + 0.14 * list.width(), y - 0.045 * list.height()),
                   QPointF(list.left() + 0.14 * list.width() + len, y - 0.045 * list.height()));
    }
    drawNoshi(p, QPointF(0.78 * s, 0.3 * s), 0.5 * s, 14);
    p.end();
    return img;
}

} // namespace ozn::assets
