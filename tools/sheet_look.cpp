// A way to look at a sheet without the editor: builds a sheet from the command line, lays
// it out as the preview does and writes two pictures, the preview composite (paper,
// pictures, frame and end-text boxes as the window paints them) and the page raster.
//
//   ozn_sheet_look --paper 2 --kind 5 --frame 1=寿 --frame 5=山田太郎 --out /tmp/look
//   ozn_sheet_look --paper 12 --tags 5 --frame 5=山田 --out /tmp/strip
//
// Options taking SLOT=VALUE may be repeated; SLOT is the frame slot 0..6.
#include "engine/geometry.h"
#include "engine/pictures.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "platform/fonts.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <cstdio>

using namespace ozn;

namespace {

// "3=text" -> (3, "text"); false when the slot is not 0..max.
bool slotValue(const QString &arg, int max, int *slot, QString *value)
{
    // Only the first "=" splits, so "5=a=b" gives slot 5 and the value "a=b". A missing "=" (-1)
    // and an empty slot (0) are both refused by the test on eq.
    const int eq = arg.indexOf('=');
    if (eq <= 0) return false;
    bool ok = false;
    *slot = arg.left(eq).toInt(&ok);
    *value = arg.mid(eq + 1);
    // Both outputs are already written when this returns false, so callers may read them only
    // after true. The ok flag is needed because toInt yields 0 for a non-number, which would
    // otherwise pass as slot 0.
    return ok && *slot >= 0 && *slot <= max;
}

// Turns a typed backslash and "n" into the CR LF pair that ends a line in the model's texts. The
// argument is taken by value, so the caller's string stays as it was.
QString unescape(QString s) { return s.replace(QStringLiteral("\\n"), QStringLiteral("\r\n")); }

// The preview as the window paints it, one preview unit = 3.77953 pixels.
QImage previewComposite(const Preview &pv)
{
    const double k = kPixelsPerMm;
    // Every coordinate is scaled by the same factor: a sheet 100 units wide becomes 378 pixels,
    // and a box at 10 starts at pixel 37.8.
    QImage img(qRound(pv.paper.width * k), qRound(pv.paper.height * k), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(img.rect());
    auto box = [&](double l, double t, double w, double h) { return QRectF(l * k, t * k, w * k, h * k); };
    // Painting order is stacking order: background, mizuhiki, frames, end texts, pasted picture,
    // guides. Moving a block changes what covers what.
    for (const PictureBox *b : {&pv.background, &pv.mizuhiki}) {
        if (!b->visible) continue;
        const QRectF r = box(b->left, b->top, b->width, b->height);
        if (!b->image.isNull()) p.drawImage(r, b->image);
        // The outline does not depend on the picture, so a visible box whose image is null still
        // shows its border.
        if (b->border) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    }
    for (const FrameBox &b : pv.frames)
        if (b.visible && !b.image.isNull()) p.drawImage(box(b.left, b.top, b.width, b.height), b.image);
    for (const EndTextBox &b : pv.endTexts)
        if (b.visible && !b.image.isNull()) p.drawImage(box(b.left, b.top, b.width, b.height), b.image);
    if (pv.pasted.visible && !pv.pasted.image.isNull())
        p.drawImage(box(pv.pasted.left, pv.pasted.top, pv.pasted.width, pv.pasted.height), pv.pasted.image);
    // Drawn last so that no box hides the lines. The pen stays one pixel wide because only the end
    // points are scaled.
    if (pv.guidesVisible) {
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        for (const GuideLine &g : pv.guides) p.drawLine(QPointF(g.x1 * k, g.y1 * k), QPointF(g.x2 * k, g.y2 * k));
    }
    // Painting is closed before the image is handed back, so no painter is still active on it.
    p.end();
    return img;
}

} // namespace

// Fills a model from the options, lays it out with applyPaper, then renders that one model and
// preview to the PNG files and, on request, to a printer or PDF. The layout must be complete
// before previewComposite and renderSheet, since both read pv.
int main(int argc, char **argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin when constructed.
    // "offscreen" lets the tool run without a display; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cl;
    cl.setApplicationDescription("Writes a sheet's preview composite and its page raster as PNG.");
    cl.addHelpOption();
    const QCommandLineOption paper("paper", "paper row 0..23 (default 2, A4)", "row", "2");
    const QCommandLineOption kind("kind", "mizuhiki kind 0..9", "kind", "0");
    const QCommandLineOption frame("frame", "frame text (\\n ends a line)", "slot=text");
    const QCommandLineOption face("face", "frame face", "slot=face");
    const QCommandLineOption size("size", "frame size in points", "slot=pt");
    const QCommandLineOption layout("layout", "frame layout kind 0..3", "slot=kind");
    const QCommandLineOption tag("tag", "frame tag text (\\n ends a line)", "slot=text");
    const QCommandLineOption end("end", "end text 0 (right) or 1 (left)", "i=text");
    const QCommandLineOption endSize("end-size", "end text size", "i=pt");
    const QCommandLineOption horizontal("horizontal", "end texts written horizontally");
    const QCommandLineOption simple("simple", "simple wrapping mode");
    const QCommandLineOption tags("tags", "a strip of n tags", "n");
    const QCommandLineOption noMizuhiki("no-mizuhiki", "do not print the mizuhiki");
    const QCommandLineOption guides("guides", "show the guide lines");
    const QCommandLineOption area("area", "preview area in units", "WxH", "400x300");
    const QCommandLineOption folder("program-folder", "where the pictures are", "dir", QStringLiteral(OZN_STAGE_DIR));
    const QCommandLineOption out("out", "output prefix", "prefix", "sheet");
    const QCommandLineOption pdf("pdf", "also print to this PDF file (Qt's own PDF output)", "file");
    const QCommandLineOption printerName("printer", "also print on this printer (a CUPS queue)", "name");
    const QCommandLineOption copies("copies", "copies (repeated pages)", "n");
    cl.addOptions({paper, kind, frame, face, size, layout, tag, end, endSize, horizontal, simple, tags, noMizuhiki,
                   guides, area, folder, out, pdf, printerName, copies});
    // Ends the program itself on --help or an unknown option, so nothing below runs then.
    cl.process(app);

    Model m = defaultModel();
    Preview pv;
    // "400x300" gives a width of 400 and a height of 300. value() yields an empty string for a
    // missing part, which becomes 0 instead of an out-of-range access.
    const QStringList a = cl.value(area).split('x');
    pv.areaWidth = a.value(0).toDouble();
    pv.areaHeight = a.value(1).toDouble();
    pv.simpleWrapping = cl.isSet(simple);

    EngineResources res;
    res.programFolder = cl.value(folder);
    // The wrapping pictures live in the data folder; here they are read beside the others.
    res.dataFolder = QDir::tempPath() + "/ozn-sheet-look";
    QDir().mkpath(res.dataFolder + "/簡易包装紙画像");
    for (const char *n : {"H00", "H01", "Hm00", "Hm01"}) {
        const QString dst = res.dataFolder + "/簡易包装紙画像/" + n;
        // QFile::copy does not overwrite, so a picture left from an earlier run would stay in use
        // if it were not removed first.
        QFile::remove(dst);
        QFile::copy(res.programFolder + "/" + n, dst);
    }
    res.settingsFolder = res.dataFolder;
    LayoutEnv env;

    const int row = cl.value(paper).toInt();
    // Out-of-range kinds go to the nearest end: 12 becomes 9 and -3 becomes 0. Text that is no
    // number becomes 0.
    m.sheet.mizuhikiKind = std::clamp(cl.value(kind).toInt(), 0, 9);
    // The slot options are not in the model yet, so this pass cannot lay out their texts; the
    // second call below does. The two calls differ only in the fifth argument, true here and false
    // there.
    applyPaper(m, pv, res, env, row, true, false, cl.isSet(guides));

    // Scratch for all the loops below, read only after slotValue succeeds. Malformed entries are
    // skipped silently, and the last entry for a slot wins.
    int slot = 0;
    QString v;
    for (const QString &s : cl.values(frame))
        if (slotValue(s, 6, &slot, &v)) m.sheet.frames[slot].text = unescape(v);
    for (const QString &s : cl.values(face))
        if (slotValue(s, 6, &slot, &v)) m.sheet.frames[slot].faceName = v;
    for (const QString &s : cl.values(size))
        if (slotValue(s, 6, &slot, &v)) m.sheet.frames[slot].sizePt = v.toInt();
    for (const QString &s : cl.values(layout))
        if (slotValue(s, 6, &slot, &v)) m.sheet.frames[slot].layoutKind = v.toInt();
    for (const QString &s : cl.values(tag))
        if (slotValue(s, 6, &slot, &v)) m.sheet.frames[slot].tagText = unescape(v);
    // Only --end enables an end text; --end-size alone just stores a size. The face comes from the
    // model's base face, as no option sets it.
    for (const QString &s : cl.values(end))
        if (slotValue(s, 1, &slot, &v)) {
            m.endTexts[slot].enabled = true;
            m.endTexts[slot].text = v;
            m.endTexts[slot].faceName = m.basic.baseFace;
            m.endTexts[slot].vertical = !cl.isSet(horizontal);
        }
    for (const QString &s : cl.values(endSize))
        if (slotValue(s, 1, &slot, &v)) m.endTexts[slot].sizePt = v;
    if (cl.isSet(tags)) {
        m.print.multiTag = true;
        m.print.tagCount = cl.value(tags);
    }
    m.print.printMizuhiki = !cl.isSet(noMizuhiki);
    if (cl.isSet(copies)) {
        m.print.copies = cl.value(copies);
        m.print.copiesByRepeat = true;
    }
    // Lays the sheet out again now that texts, sizes and print settings are in the model; without
    // it pv would still show the sheet as it was before them.
    applyPaper(m, pv, res, env, row, false, false, cl.isSet(guides));

    const QString prefix = cl.value(out);
    const QImage preview = previewComposite(pv);
    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    // The page raster is saved only if the preview was, because && stops at the first failure.
    const bool ok = preview.save(prefix + "-preview.png") && page.image().save(prefix + "-page.png");
    std::printf("paper %d: W %d H %d, f %.4f, preview %.0f x %.0f; page %.0f x %.0f mm, %d tag(s)\n", row, pv.W,
                pv.H, double(pv.f), pv.paper.width, pv.paper.height, rep.pageWidth, rep.pageLength, rep.tags);
    // Line ends print as "/" so that each frame keeps to one output line: 山田 and 太郎 on two lines
    // show as 山田/太郎. left() returns a copy, so the model's text is untouched.
    for (int i = 0; i < kFrameCount; ++i) {
        const FrameBox &b = pv.frames[i];
        std::printf("  frame %d: %7.2f %7.2f %7.2f x %7.2f  %s\n", i, b.left, b.top, b.width, b.height,
                    qPrintable(m.sheet.frames[i].text.left(12).replace("\r\n", "/")));
    }
    std::printf("wrote %s-preview.png and %s-page.png\n", qPrintable(prefix), qPrintable(prefix));
    if (cl.isSet(pdf) || cl.isSet(printerName)) {
        QPrinter printer(QPrinter::HighResolution);
        // A named printer takes precedence: with both options given, the output goes to the queue
        // and no PDF file name is set.
        if (cl.isSet(printerName)) {
            printer.setPrinterName(cl.value(printerName));
        } else {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(cl.value(pdf));
        }
        // The same model and preview go through renderSheet again, with only the target changed,
        // so the print follows the layout of the PNG files.
        PrinterPage target(printer);
        const RenderReport pr = renderSheet(target, m, pv, res, env);
        std::printf("printed %d page(s): paper asked %d, taken %d%s, ax %.1f ay %.1f\n", pr.pages, pr.askedPaperCode,
                    pr.takenPaperCode, pr.paperFellBack ? " (fell back)" : "", pr.ax, pr.ay);
    }
    // The exit status reflects the two PNG files only; the outcome of printing does not change it.
    return ok ? 0 : 1;
}
