// Draws the mizuhiki pictures of one kind, or the two default wrapping papers, into the
// program folder.
//   ozn_make_pictures <folder> kind <0..9>
//   ozn_make_pictures <folder> wrapping
//   ozn_make_pictures <folder> icons   (the desktop icons, hicolor layout under <folder>)
#include "icons.h"
#include "mizuhiki.h"
#include "palette_image.h"
#include "wrapping.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace ozn::assets;

namespace {

// Printed pictures: sharp on an A3 sheet at 300 dpi (297 mm square, 3508 pixels).
constexpr int kPrintSide = 3600;
constexpr int kPreviewSide = 1200;
constexpr int kTanzakuPrintWidth = 1200;
constexpr int kTanzakuPreviewWidth = 400;
constexpr int kSampleSide = 80;

bool fail(const QString &path)
{
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

bool save(const PaletteImage &img, const QString &path) { return writeGif(img, path) || fail(path); }

// The cords near the side edges are straight; make those columns exactly alike so that
// stretching them shows neither seam nor streak.
void settleEdges(PaletteImage &img)
{
    const int m = int(img.width * kStraightMargin * 0.6);
    img.repeatColumn(m, 0, m);
    img.repeatColumn(img.width - 1 - m, img.width - m, img.width);
}

bool makeKind(const QDir &dir, int kind)
{
    const QImage upright = drawMizuhiki(kind, kPrintSide);
    const QImage small = upright.scaled(kPreviewSide, kPreviewSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    PaletteImage print = quantize(upright, small);
    settleEdges(print);
    bool ok = save(print.turnedCounterClockwise(), dir.filePath(QString::number(kind) + ".gif"));

    PaletteImage preview = quantize(small);
    settleEdges(preview);
    ok = save(preview, dir.filePath(QString("v%1.gif").arg(kind))) && ok;
    // The background continues the straight cords over the whole paper.
    const int edge = int(preview.width * kStraightMargin * 0.6);
    PaletteImage background = preview.column(edge, kPreviewSide * 3 / 2);
    const PaletteImage right = preview.column(preview.width - 1 - edge, 1);
    for (int y = 0; y < background.height; ++y)
        for (int x = background.width / 2; x < background.width; ++x)
            background.at(x, y) = right.at(0, y);
    ok = save(background, dir.filePath(QString("vo%1.gif").arg(kind))) && ok;

    // The sample shows the knot and its ornament.
    const QRect knotArea(int(kPrintSide * 0.2), int(kPrintSide * 0.07), int(kPrintSide * 0.66),
                         int(kPrintSide * 0.66));
    const QImage sample = upright.copy(knotArea).scaled(kSampleSide, kSampleSide, Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
    ok = save(quantize(sample), dir.filePath(QString("vm%1.gif").arg(kind))) && ok;

    const QImage strip = drawTanzaku(kind, kTanzakuPrintWidth);
    const QImage stripPreview = strip.scaled(kTanzakuPreviewWidth, kTanzakuPreviewWidth * 3, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
    ok = save(quantize(strip, stripPreview).turnedCounterClockwise(), dir.filePath(QString::number(kind + 10) + ".gif"))
         && ok;
    ok = save(quantize(stripPreview), dir.filePath(QString("v%1.gif").arg(kind + 10))) && ok;
    return ok;
}

bool makeWrapping(const QDir &dir)
{
    // A3 in print orientation at 200 dpi: 297 mm down the sheet, 420 mm across it.
    const int across = 3307, down = 2339;
    bool ok = true;
    const QImage papers[2] = {drawCelebrationPaper(across, down), drawMourningPaper(across, down)};
    for (int i = 0; i < 2; ++i) {
        // The preview copy: a quarter of the size, turned back upright.
        const QImage small = papers[i].scaled(across / 4, down / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const PaletteImage full = quantize(papers[i], small, 256, 0.5f);
        const QString name = QString("H0%1").arg(i);
        ok = (writeBmp(full.turnedCounterClockwise(), dir.filePath(name)) || fail(name)) && ok;
        const QString smallName = QString("Hm0%1").arg(i);
        ok = (writeBmp(quantize(small, 256, 0.5f), dir.filePath(smallName)) || fail(smallName)) && ok;
    }
    return ok;
}

// The desktop icons in the hicolor theme's layout: <folder>/<n>x<n>/apps/<name>.png.
bool makeIcons(const QDir &dir)
{
    bool ok = true;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QString apps = QString("%1x%1/apps").arg(side);
        if (!dir.mkpath(apps)) return fail(dir.filePath(apps));
        const QString editor = dir.filePath(apps + "/ozn30.png");
        const QString list = dir.filePath(apps + "/ozn30-meibo.png");
        ok = (drawEditorIcon(side).save(editor, "PNG") || fail(editor)) && ok;
        ok = (drawListIcon(side).save(list, "PNG") || fail(list)) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <folder> kind <0..9> | wrapping | icons\n", argv[0]);
        return 2;
    }
    QDir dir(args[1]);
    if (!dir.mkpath("."))
        return fail(args[1]) ? 0 : 1;
    if (args[2] == "wrapping")
        return makeWrapping(dir) ? 0 : 1;
    if (args[2] == "icons")
        return makeIcons(dir) ? 0 : 1;
    if (args[2] == "kind" && args.size() > 3) {
        bool number = false;
        const int kind = args[3].toInt(&number);
        if (number && kind >= 0 && kind < kKinds)
            return makeKind(dir, kind) ? 0 : 1;
    }
    std::fprintf(stderr, "unknown request\n");
    return 2;
}
