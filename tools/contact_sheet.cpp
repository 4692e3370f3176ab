// Developer tool: lays the generated pictures out as the programs use them, so that a
// person can look at all of them at once.
//   ozn_contact_sheet <program folder> <out.png>            previews and printed sheets:
//       per kind, the A4 preview, the A4 print, two tall sheets, the tanzaku preview and
//       print and the registry sample; last the simple wrapping mode, preview and print
//   ozn_contact_sheet <program folder> <out.png> kinds 0,3   only those kinds
//   ozn_contact_sheet <program folder> <out.png> zoom <N>   the printed knot of N.gif, 1:1
//   ozn_contact_sheet <program folder> <out.png> crop <file> <x> <y> <w> <h>
//                                                          part of a picture, in fractions
// The sheets are composed the way the preview and the printer compose them: the printed
// picture's 4 mm edge strips stretched to the sheet's sides, middle bands for tall sheets.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr double kPxPerMm = 3.77953;

QImage load(const QString &folder, const QString &name)
{
    QImage img(folder + "/" + name);
    if (img.isNull())
        std::fprintf(stderr, "missing or unreadable: %s\n", qPrintable(name));
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A sample inscription and name, brushed vertically, so the pictures are judged in company.
void sampleText(QPainter &p, double W, double H, double k, bool mourning)
{
    QFont font(QStringLiteral("KouzanBrushFontGyousyo"));
    const QString top = mourning ? QStringLiteral("御霊前") : QStringLiteral("御祝");
    const QString name = QStringLiteral("山田太郎");
    auto column = [&](const QString &text, double y0, double y1, double size) {
        font.setPixelSize(int(size * k));
        p.setFont(font);
        p.setPen(mourning ? QColor(0x60, 0x60, 0x60) : Qt::black);
        const double stepY = (y1 - y0) / text.size();
        for (int i = 0; i < text.size(); ++i)
            p.drawText(QRectF((W / 2 - size) * k, (y0 + i * stepY) * k, 2 * size * k, stepY * k), Qt::AlignCenter,
                       text.mid(i, 1));
    };
    const double base = H * 0.23;
    column(top, 0.10 * H, 0.40 * H, std::min(base * 1.2 * 0.3528, W * 0.12));
    column(name, 0.60 * H, 0.85 * H, std::min(base * 0.3528, W * 0.09));
}

// The preview: background and mizuhiki boxes on a paper of W x H millimetres.
QImage preview(const QString &folder, int kind, double W, double H, double k)
{
    QImage out(int(W * k), int(H * k), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const double PW = W * k, PH = H * k;
    if (H >= 3 * W) {
        const QImage v = load(folder, QString("v%1.gif").arg(kind + 10));
        const double w = H / 4 > W ? PW : PH / 3;
        p.drawImage(QRectF((PW - w) / 2, 0, w, PH), v);
    } else {
        p.drawImage(QRectF(0, 0, PW + 5, PH), load(folder, QString("vo%1.gif").arg(kind)));
        const double w = H / 1.7 > W ? PW * 1.7 : PH;
        p.drawImage(QRectF((PW - w) / 2, 0, w, PH), load(folder, QString("v%1.gif").arg(kind)));
    }
    sampleText(p, W, H, k, kind == 3 || kind == 4 || kind == 8);
    p.setPen(QColor(160, 160, 160));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0, 0, PW - 1, PH - 1));
    return out;
}

// The printed sheet, composed on the turned page and turned back upright for viewing.
QImage printed(const QString &folder, int kind, double W, double H, double k)
{
    const bool tanzaku = H >= 3 * W;
    const QImage pic = load(folder, QString("%1.gif").arg(tanzaku ? kind + 10 : kind));
    QImage page(int(H * k), int(W * k), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double pw = pic.width() / kPxPerMm, ph = pic.height() / kPxPerMm;
    auto put = [&](QRectF dst, QRectF srcMm) {
        const QRectF src(srcMm.x() * kPxPerMm, srcMm.y() * kPxPerMm, srcMm.width() * kPxPerMm,
                         srcMm.height() * kPxPerMm);
        p.drawImage(QRectF(dst.x() * k, dst.y() * k, dst.width() * k, dst.height() * k), pic, src);
    };
    if (H < W) {
        put(QRectF(0, 0, H, W / 2), QRectF(0, 0, pw, 4));
        put(QRectF(0, W / 2, H, W / 2), QRectF(0, ph - 4, pw, 4));
        put(QRectF(0, (W - H) / 2, H, H), QRectF(0, 0, pw, ph));
    } else if (!tanzaku && H > 1.7 * W) {
        put(QRectF(0, 0, H, W), QRectF(0, (ph - ph / 1.7) / 2, pw, ph / 1.7));
    } else if (!tanzaku) {
        put(QRectF(0, 0, H, W), QRectF(0, (ph - ph * W / H) / 2, pw, ph * W / H));
    } else if (H > 4 * W) {
        put(QRectF(0, 0, H, W), QRectF(0, 0, pw, ph));
    } else {
        put(QRectF(0, 0, H, W), QRectF(0, (ph - ph * 3 * W / H) / 2, pw, ph * 3 * W / H));
    }
    p.end();
    QImage upright = page.transformed(QTransform().rotate(90));
    QPainter q(&upright);
    q.setRenderHint(QPainter::Antialiasing);
    sampleText(q, W, H, k, kind == 3 || kind == 4 || kind == 8);
    q.setPen(QColor(160, 160, 160));
    q.drawRect(QRectF(0, 0, upright.width() - 1, upright.height() - 1));
    return upright;
}

// The simple wrapping mode's preview: the quarter-size paper with the noshi in a square.
QImage wrappingPreview(const QString &folder, int kind, double W, double H, double k)
{
    const QImage paper = load(folder, kind == 3 || kind == 4 || kind == 8 ? "Hm01" : "Hm00");
    QImage out(int(W * k), int(H * k), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double PW = W * k, PH = H * k;
    double t = paper.height() / PH;
    if (t * PW > paper.width())
        t = paper.width() / PW;
    const double bw = paper.width() / t, bh = paper.height() / t;
    p.drawImage(QRectF((PW - bw) / 2, (PH - bh) / 2, bw, bh), paper);
    const double s = PH / 2;
    p.fillRect(QRectF((PW - s) / 2, (PH - s) / 2, s, s), Qt::white);
    p.drawImage(QRectF((PW - s) / 2, (PH - s) / 2, s, s), load(folder, QString("v%1.gif").arg(kind)));
    p.setPen(Qt::black);
    p.drawRect(QRectF((PW - s) / 2, (PH - s) / 2, s, s));
    return out;
}

// The simple wrapping mode's printed page: the paper cut to cover the page, a white square
// with the whole mizuhiki picture at half size, turned back upright for viewing.
QImage wrappingPrinted(const QString &folder, int kind, double W, double H, double k)
{
    const QImage paper = load(folder, kind == 3 || kind == 4 || kind == 8 ? "H01" : "H00");
    const QImage pic = load(folder, QString("%1.gif").arg(kind));
    const double SW = H * k, SH = W * k;   // the turned page
    QImage page(int(SW), int(SH), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    double r = paper.width() / SW;
    if (SH * r > paper.height())
        r = paper.height() / SH;
    p.drawImage(QRectF(0, 0, SW, SH), paper,
                QRectF((paper.width() - SW * r) / 2, (paper.height() - SH * r) / 2, SW * r, SH * r));
    p.fillRect(QRectF(SW / 4, (SH - SW / 2) / 2, SW / 2, SW / 2), Qt::white);
    const QRectF square(H / 4 * k, (W - H / 2) / 2 * k, H / 2 * k, H / 2 * k);
    p.drawImage(square, pic);
    p.setPen(Qt::black);
    p.drawRect(square);
    p.end();
    return page.transformed(QTransform().rotate(90));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <program folder> <out.png> [zoom <kind>]\n", argv[0]);
        return 2;
    }
    const QString folder = args[1];
    if (args.size() >= 9 && args[3] == "crop") {
        const QImage pic = load(folder, args[4]);
        const QRect r(int(pic.width() * args[5].toDouble()), int(pic.height() * args[6].toDouble()),
                      int(pic.width() * args[7].toDouble()), int(pic.height() * args[8].toDouble()));
        return pic.copy(r).save(args[2]) ? 0 : 1;
    }
    if (args.size() >= 5 && args[3] == "zoom") {
        const QImage pic = load(folder, args[4] + ".gif");
        const QImage upright = pic.transformed(QTransform().rotate(90));
        const int side = std::min(upright.width(), upright.height());
        const QRect knot(int(upright.width() * 0.25), int(upright.height() * 0.05), side / 2, side * 7 / 10);
        return upright.copy(knot).save(args[2]) ? 0 : 1;
    }

    const double k = 1.6;   // pixels per sheet millimetre on the contact sheet
    const int gap = 16;
    struct Paper {
        double W, H;
    };
    const Paper a4{297, 210}, bag{100, 180}, squareish{150, 180}, strip{55, 210};
    QList<int> kinds;
    if (args.size() >= 5 && args[3] == "kinds") {
        for (const QString &n : args[4].split(','))
            kinds << n.toInt();
    } else {
        for (int kind = 0; kind < 10; ++kind)
            kinds << kind;
    }
    QList<QList<QImage>> rows;
    for (int kind : kinds) {
        QList<QImage> row;
        row << preview(folder, kind, a4.W, a4.H, k) << printed(folder, kind, a4.W, a4.H, k)
            << printed(folder, kind, bag.W, bag.H, k) << printed(folder, kind, squareish.W, squareish.H, k)
            << preview(folder, kind, strip.W, strip.H, k) << printed(folder, kind, strip.W, strip.H, k)
            << load(folder, QString("vm%1.gif").arg(kind));
        rows << row;
    }
    QList<QImage> wrap;
    wrap << wrappingPreview(folder, 0, a4.W, a4.H, k) << wrappingPrinted(folder, 0, a4.W, a4.H, k)
         << wrappingPreview(folder, 3, a4.W, a4.H, k) << wrappingPrinted(folder, 3, a4.W, a4.H, k);
    rows << wrap;

    int width = 0, height = 0;
    for (const auto &row : rows) {
        int w = gap, h = 0;
        for (const QImage &img : row) {
            w += img.width() + gap;
            h = std::max(h, img.height());
        }
        width = std::max(width, w);
        height += h + gap;
    }
    QImage sheet(width, height + gap, QImage::Format_RGB32);
    sheet.fill(QColor(0x70, 0x70, 0x74));
    QPainter p(&sheet);
    int y = gap;
    for (const auto &row : rows) {
        int x = gap, h = 0;
        for (const QImage &img : row) {
            p.drawImage(x, y, img);
            x += img.width() + gap;
            h = std::max(h, img.height());
        }
        y += h + gap;
    }
    p.end();
    return sheet.save(args[2]) ? 0 : 1;
}
