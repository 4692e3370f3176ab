/*
 * Supplies the decorative pictures: loads and caches their files, places them on the preview,
 * paints them on a page surface and has an external program turn images. The caches sit in
 * EngineResources as mutable members, so its const methods change them; cuts and scaled copies are
 * stored inside the entry of their source file and vanish with it. Page drawing goes from
 * drawMizuhiki through paintBand to those cached pieces. Turning goes from turned to turnByTool,
 * which exchanges bitmap files with the program and accepts an answer only once bitmapDataComplete
 * and the size check agree.
 */
#include "engine/pictures.h"

#include "common/atomic_file.h"
#include "common/folders.h"
#include "engine/end_texts.h"
#include "engine/surface.h"
#include "platform/processes.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QScopedValueRollback>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace ozn {

namespace {

const QString kWrappingFolder = QStringLiteral("簡易包装紙画像");
const QString kTurnInput = QStringLiteral("vuvazuv0.bmp");
const QString kTurnOutput = QStringLiteral("vuvazuv.bmp");
const QString kTurnProgram = QStringLiteral("turn");

// Little-endian read; the caller must have checked that i + 3 is inside the array. The casts to
// quint8 stop a signed char from spreading its sign bit. Bytes 36 04 00 00 (hex) give 54 + 4 * 256
// = 1078.
quint32 le32(const QByteArray &b, qsizetype i)
{
    return quint32(quint8(b[i])) | (quint32(quint8(b[i + 1])) << 8) | (quint32(quint8(b[i + 2])) << 16) |
           (quint32(quint8(b[i + 3])) << 24);
}
quint32 le16(const QByteArray &b, qsizetype i) { return quint32(quint8(b[i])) | (quint32(quint8(b[i + 1])) << 8); }

// The tool's answer: a complete bitmap of the turned size, transparent parts white.
QImage turnAnswer(const QString &path, const QSize &turned)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray bytes = file.readAll();
    // Checked before decoding, since the file may be read while it is still being written. A null
    // result tells the waiting loop to try again.
    if (!bitmapDataComplete(bytes)) return QImage();
    const QImage img = QImage::fromData(bytes, "BMP");
    // A failed decode has size 0 x 0 and is rejected here too.
    if (img.size() != turned) return QImage();
    if (!img.hasAlphaChannel()) return img.convertToFormat(QImage::Format_RGB32);
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    return flat;
}

// Natural size of a picture in millimetres.
double mmWidth(const QImage &p) { return p.width() / kPixelsPerMm; }
double mmHeight(const QImage &p) { return p.height() / kPixelsPerMm; }

} // namespace

QImage EngineResources::picture(const QString &path) const
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        // Drops the entry together with its cuts, so nothing of a deleted file is shown again.
        cache_.remove(path);
        return QImage();
    }
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    auto it = cache_.find(path);
    // Time and size together stand for the content; a change in either reloads the file.
    if (it != cache_.end() && it->modified == modified && it->size == size) return it->image;
    Cached c;
    c.modified = modified;
    c.size = size;
    c.image = loadPicture(path);
    // Replaces the old entry, which also discards cuts made from the earlier content. A null image
    // is stored as well, so an unreadable file is not loaded again until it changes.
    cache_.insert(path, c);
    return c.image;
}

QImage EngineResources::pictureCut(const QString &path, const QRect &pixels) const
{
    const QImage whole = picture(path);
    if (whole.isNull()) return whole;
    // Clipping comes first, so requests that differ only outside the picture share one key and one
    // stored cut.
    const QRect r = pixels.intersected(whole.rect());
    if (r.isEmpty()) return QImage();
    if (r == whole.rect()) return whole;
    // The entry is certain to exist, because picture() returned a non-null image and that image
    // lives in the cache.
    auto it = cache_.find(path);
    const QString key = QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    auto cut = it->cuts.constFind(key);
    if (cut != it->cuts.constEnd()) return *cut;
    const QImage part = whole.copy(r);
    it->cuts.insert(key, part);
    return part;
}

QImage EngineResources::pictureFitted(const QString &path, const QRect &pixels, const QSize &size) const
{
    const QImage part = pictureCut(path, pixels);
    // An empty target size returns the cut unscaled, and a matching size needs no copy.
    if (part.isNull() || size.isEmpty() || part.size() == size) return part;
    auto it = cache_.find(path);
    // Clipped as in pictureCut, so the key describes the pixels really used. The part after ">"
    // keeps scaled copies apart from plain cuts in the same table, as in "0,0,600,15>1240x31".
    const QRect r = pixels.intersected(it->image.rect());
    const QString key = QStringLiteral("%1,%2,%3,%4>%5x%6")
                            .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(size.width()).arg(size.height());
    auto fitted = it->cuts.constFind(key);
    if (fitted != it->cuts.constEnd()) return *fitted;
    const QImage scaled = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    it->cuts.insert(key, scaled);
    return scaled;
}

// Kind 3 on a tanzaku gives 13, hence "v13.gif" for the preview and "13.gif" for the page.
int pictureNumber(MizuhikiKind kind, bool tanzaku) { return tanzaku ? kind + 10 : kind; }

QString previewMizuhikiPath(const EngineResources &res, MizuhikiKind kind, bool tanzaku)
{
    return joinPath(res.programFolder, QStringLiteral("v%1.gif").arg(pictureNumber(kind, tanzaku)));
}

QString previewBackgroundPath(const EngineResources &res, MizuhikiKind kind)
{
    return joinPath(res.programFolder, QStringLiteral("vo%1.gif").arg(kind));
}

QString pageMizuhikiPath(const EngineResources &res, MizuhikiKind kind, bool tanzaku)
{
    return joinPath(res.programFolder, QStringLiteral("%1.gif").arg(pictureNumber(kind, tanzaku)));
}

QString sampleMizuhikiPath(const EngineResources &res, MizuhikiKind kind)
{
    return joinPath(res.programFolder, QStringLiteral("vm%1.gif").arg(kind));
}

QString wrappingPicturePath(const EngineResources &res, MizuhikiKind kind, bool forPreview)
{
    const QString name = QStringLiteral("%1%2").arg(forPreview ? "Hm0" : "H0").arg(isMourningKind(kind) ? 1 : 0);
    return joinPath(joinPath(res.dataFolder, kWrappingFolder), name);
}

// Reads pv.paper as well as W and H, so the preview must have been fitted first.
void showPictures(const Model &m, Preview &pv, const EngineResources &res, MizuhikiKind kind)
{
    const double PW = pv.paper.width, PH = pv.paper.height;
    const double W = pv.W, H = pv.H;
    PictureBox &bg = pv.background;
    PictureBox &mz = pv.mizuhiki;
    mz.border = false;
    if (!pv.isTanzaku()) {
        bg.image = res.picture(previewBackgroundPath(res, kind));
        bg.left = 0;
        bg.top = 0;
        bg.width = PW + 5;
        bg.height = PH;

        mz.image = res.picture(previewMizuhikiPath(res, kind, false));
        mz.height = PH;
        mz.top = 0;
        // Normally a square as high as the paper. On sheets taller than 1.7 times their width it
        // is narrowed to 1.7 paper widths: 100 x 200 at f = 1.3 gives 221 instead of 260.
        // drawMizuhiki uses the same limit, so preview and page agree.
        mz.width = H / 1.7 > W ? PW * 1.7 : PH;
        mz.left = (PW - mz.width) / 2;

        if (pv.simpleWrapping) {
            bg.image = res.picture(wrappingPicturePath(res, kind, true));
            // The wrapping paper covers the whole paper at its own proportions.
            const double iw = mmWidth(bg.image), ih = mmHeight(bg.image);
            // A missing picture measures 0 x 0; the test avoids dividing by zero and falls back to
            // the paper's own size.
            if (iw > 0 && ih > 0 && PW > 0 && PH > 0) {
                // t is picture millimetres per preview unit. The smaller of the two ratios makes
                // the picture cover the paper and overhang in one direction: 300 x 200 mm on 400 x
                // 300 units gives t = 0.667, a width of 450 and a left of -25.
                double t = ih / PH;
                if (t * PW > iw) t = iw / PW;
                bg.width = iw / t;
                bg.height = ih / t;
            } else {
                bg.width = PW;
                bg.height = PH;
            }
            bg.left = (PW - bg.width) / 2;
            bg.top = (PH - bg.height) / 2;
            mz.border = true;
            // Halving moves the centre, so left and top are computed again afterwards.
            mz.width /= 2;
            mz.height /= 2;
            mz.left = (PW - mz.width) / 2;
            mz.top = (PH - mz.height) / 2;
        }
        bg.visible = true;
        mz.visible = true;
    } else {
        bg.visible = false;
        bg.image = QImage();
        mz.image = res.picture(previewMizuhikiPath(res, kind, true));
        mz.height = PH;
        mz.top = 0;
        // Sheets more than four times as tall as wide show the picture across the paper's width;
        // others use a third of the height, even where that is wider than the paper.
        mz.width = H / 4 > W ? PW : PH / 3;
        mz.left = (PW - mz.width) / 2;
        mz.visible = true;
    }
    layoutEndTexts(m, pv);
}

void drawWrappingPaper(Surface &target, const EngineResources &res, MizuhikiKind kind)
{
    const double SW = target.ScaleWidth(), SH = target.ScaleHeight();
    // A shaded picture: shrinking by AND would speckle its gradients.
    const QScopedValueRollback<PictureShrink> smooth(target.Shrink, PictureShrink::Smooth);
    const QImage pic = res.picture(wrappingPicturePath(res, kind, false));
    const double iw = mmWidth(pic), ih = mmHeight(pic);
    if (!pic.isNull() && SW > 0 && SH > 0) {
        // r is picture millimetres per surface unit, again the smaller ratio, but here the source
        // is cropped rather than the target enlarged. A 300 x 200 mm picture on 210 x 297 gives r
        // = 0.673 and a source strip of about 141 x 200 starting 79 mm in.
        double r = iw / SW;
        if (SH * r > ih) r = ih / SH;
        target.PaintPicture(pic, 0, 0, SW, SH, (iw - SW * r) / 2, (ih - SH * r) / 2, SW * r, SH * r);
    }
    // A centred square with half the page width as its side: on 210 x 297 it starts at (52.5, 96)
    // and measures 105. drawMizuhiki computes the same square from H and W, so the two formulas
    // must change together. It is drawn even if the picture is missing.
    const double x = SW / 4, y = (SH - SW / 2) / 2;
    target.Line(x, y, x + SW / 2, y + SW / 2, kWhite, LineMode::FilledBox);
}

namespace {

// Draws a full-width band (top and height in the picture's millimetres) of a picture file,
// cut to whole pixels once, stretched onto the destination. A raster gets the band already
// at its own pixel size; a printer the cut itself, at full resolution.
void paintBand(Surface &target, const EngineResources &res, const QString &path, double bandTop,
               double bandHeight, double x1, double y1, double w1, double h1)
{
    const QImage whole = res.picture(path);
    // Both edges are rounded, rather than the height, so bands that share an edge in millimetres
    // also share it in pixels.
    const int top = static_cast<int>(std::lround(bandTop * kPixelsPerMm));
    const int bottom = static_cast<int>(std::lround((bandTop + bandHeight) * kPixelsPerMm));
    // At least one pixel row is kept, because an empty cut would come back as a null image.
    const QRect cut(0, top, whole.width(), std::max(1, bottom - top));
    QImage band;
    // A CellRaster takes the unscaled cut, as a printer does.
    if (target.isRaster() && target.kind() != SurfaceKind::CellRaster)
        band = res.pictureFitted(path, cut,
                                 QSize(std::max(1, int(std::lround(w1 * target.pixelsPerUnit()))),
                                       std::max(1, int(std::lround(h1 * target.pixelsPerUnit())))));
    else
        band = res.pictureCut(path, cut);
    target.PaintPicture(band, x1, y1, w1, h1);
}

void paintWhole(Surface &target, const EngineResources &res, const QString &path, double x1, double y1,
                double w1, double h1)
{
    const QImage whole = res.picture(path);
    // The height converts back to the full pixel count, so pictureCut returns the cached picture
    // itself without copying.
    paintBand(target, res, path, 0, whole.height() / kPixelsPerMm, x1, y1, w1, h1);
}

} // namespace

// The page is turned a quarter, so x runs along the sheet's height H and y along its width W; that
// is why the destination sizes appear swapped.
void drawMizuhiki(Surface &target, const Preview &pv, const EngineResources &res, MizuhikiKind kind,
                  double x0, double y0)
{
    const double W = pv.W, H = pv.H;
    const bool tanzaku = pv.isTanzaku();
    const QString path = pageMizuhikiPath(res, kind, tanzaku);
    const QImage pic = res.picture(path);
    if (pic.isNull()) return;
    // Shaded cords: a raster gets them already at its own size, smoothly.
    const QScopedValueRollback<PictureShrink> smooth(target.Shrink, PictureShrink::Smooth);
    const double ph = mmHeight(pic);
    if (H < W) {
        if (!pv.simpleWrapping) {
            // The stretched 4 mm strips carry the cords out to both edges; the square the knot.
            paintBand(target, res, path, 0, 4, x0, y0, H, W / 2);
            paintBand(target, res, path, ph - 4, 4, x0, y0 + W / 2, H, W / 2);
            // Painted last, because it covers the inner part of both strips. On a 297 x 210 sheet
            // each strip is 148.5 long and the square lies from 43.5 to 253.5, leaving 43.5 of
            // strip at either end.
            paintWhole(target, res, path, x0, y0 + (W - H) / 2, H, H);
        } else {
            const double x = x0 + H / 4, y = y0 + (W - H / 2) / 2;
            paintWhole(target, res, path, x, y, H / 2, H / 2);
            target.Line(x, y, x + H / 2, y + H / 2, 0, LineMode::Box);
        }
    } else if (!tanzaku) {
        // Cuts the middle band that the preview shows between the paper's edges. With W = 150 and
        // H = 200 it is three quarters of the picture's height; beyond a ratio of 1.7 the share
        // stays at 1 / 1.7.
        const double band = H > 1.7 * W ? ph / 1.7 : ph * W / H;
        paintBand(target, res, path, (ph - band) / 2, band, x0, y0, H, W);
    } else if (H > 4 * W) {
        paintWhole(target, res, path, x0, y0, H, W);
    } else {
        // Mirrors the preview width of PH / 3: W = 100 and H = 360 show 300 / 360 of the picture.
        // A band larger than the picture is clipped by pictureCut.
        const double band = ph * 3 * W / H;
        paintBand(target, res, path, (ph - band) / 2, band, x0, y0, H, W);
    }
}

// ---- the rotation tool ----

QByteArray bitmapBytes(const QImage &picture)
{
    if (picture.isNull()) return QByteArray();
    // Transparent parts show as white, as the picture loader reads them back.
    QImage flat(picture.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before anything is blended onto it.
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before flat is read for the conversion.
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(flat.convertToFormat(QImage::Format_RGB888))) return QByteArray();
    return bytes;
}

bool bitmapDataComplete(const QByteArray &b)
{
    const qsizetype n = b.size();
    // 26 bytes are the 14-byte file header plus the shortest information header of 12, enough for
    // all reads in that branch.
    if (n < 26 || !b.startsWith("BM")) return false;
    const qint64 offBits = le32(b, 10);
    const quint32 header = le32(b, 14);
    qint64 width = 0, height = 0;
    int bpp = 0;
    quint32 compression = 0;
    if (header == 12) {
        width = qint16(le16(b, 18));
        height = qint16(le16(b, 20));
        bpp = int(le16(b, 24));
    } else {
        // The compression field ends at byte 33, so the longer header needs 34 bytes before it is
        // read.
        if (n < 34) return false;
        width = qint32(le32(b, 18));
        height = qint32(le32(b, 22));
        bpp = int(le16(b, 28));
        compression = le32(b, 30);
    }
    if (width <= 0 || height == 0 || bpp <= 0 || offBits > n) return false;
    // A negative height marks rows stored from the top down; only the count matters here.
    const qint64 rows = height < 0 ? -height : height;
    if (compression == 0 || compression == 3 || compression == 6) {
        // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
        // gives 16 bytes instead of 15.
        const qint64 stride = (width * bpp + 31) / 32 * 4;
        return offBits + stride * rows <= n;
    }
    if (compression == 1 || compression == 2) {
        const bool rle8 = compression == 1;
        qint64 i = offBits, row = 0;
        // Walks the codes without decoding pixels. Each turn consumes at least two bytes, so the
        // loop ends by the data running out at the latest.
        while (row < rows) {
            if (i + 2 > n) return false;
            const quint8 a = quint8(b[i]), c = quint8(b[i + 1]);
            i += 2;
            if (a != 0) continue;          // a run
            if (c == 0) { ++row; continue; } // end of line
            if (c == 1) return true;         // end of picture
            if (c == 2) {                    // delta
                if (i + 2 > n) return false;
                // The second byte of a delta is the number of rows skipped; the first, columns,
                // does not affect completeness.
                row += quint8(b[i + 1]);
                i += 2;
                continue;
            }
            // Five literal pixels take 5 bytes, padded to 6, in the 8-bit form; in the 4-bit form
            // they take 3, padded to 4.
            qint64 bytes = rle8 ? c : (c + 1) / 2; // literal pixels, padded to a word
            bytes += bytes & 1;
            i += bytes;
            if (i > n) return false;
        }
        return true;
    }
    return true; // Qt refuses the other codings itself
}

TurnResult turnByTool(const QImage &picture, TurnDirection direction, const QString &programFolder,
                      const QString &settingsFolder, int timeLimitMs)
{
    TurnResult r;
    if (picture.isNull()) {
        r.problem = TurnProblem::NoPicture;
        return r;
    }
    const QString input = joinPath(settingsFolder, kTurnInput);
    const QString output = joinPath(settingsFolder, kTurnOutput);
    // A result left from an interrupted run is not ours; it must be gone before the tool starts.
    QFile::remove(output);
    const QByteArray bmp = bitmapBytes(picture);
    // An output file that still exists could not be removed and might be mistaken for the answer,
    // so the run stops before any input is written.
    if (settingsFolder.isEmpty() || QFileInfo::exists(output) || bmp.isEmpty() ||
        !writeFileAtomically(input, bmp)) {
        QFile::remove(input);
        r.problem = TurnProblem::CannotWrite;
        return r;
    }
    const QString tool = joinPath(programFolder, kTurnProgram);
    const QString argument = direction == TurnDirection::Clockwise ? input : QStringLiteral("1,") + input;
    // The start comes last in the condition, so it is tried only when the folder is set and the
    // program is executable.
    if (programFolder.isEmpty() || !QFileInfo(tool).isExecutable() || !startProgram(tool, {argument}, true)) {
        QFile::remove(input);
        r.problem = TurnProblem::ToolMissing;
        return r;
    }
    // The tool writes its result in one go; a file that does not read yet, or reads at the
    // wrong size, is not the answer. No event is handled while we wait.
    const QSize turned(picture.height(), picture.width());
    // Qt reads -1 as a deadline that never expires, so negative limits become 0. Even then the
    // loop looks for the output once.
    QDeadlineTimer deadline(std::max(0, timeLimitMs));
    while (true) {
        if (QFileInfo::exists(output)) {
            r.picture = turnAnswer(output, turned);
            if (!r.picture.isNull()) break;
            if (deadline.hasExpired()) break;
            QThread::msleep(20);
        } else {
            if (deadline.hasExpired()) break;
            // At most 200 ms per wait and never more than the time left, except for the minimum of
            // 1 ms.
            const int left = int(std::clamp<qint64>(deadline.remainingTime(), 1, 200));
            waitForFile(output, left, 20);
        }
    }
    // Runs after success and after a timeout alike. An answer arriving later still is removed at
    // the start of the next call.
    QFile::remove(input);
    QFile::remove(output);
    if (r.picture.isNull()) r.problem = TurnProblem::NoAnswer;
    return r;
}

QImage EngineResources::turned(const QImage &picture, TurnDirection direction) const
{
    if (picture.isNull()) return QImage();
    // There is one slot for the last success, so turning A, then B, then A again starts the tool
    // three times.
    if (!lastTurn_.image.isNull() && lastTurn_.sourceKey == picture.cacheKey() && lastTurn_.direction == direction)
        return lastTurn_.image;
    if (failedTurn_.sourceKey == picture.cacheKey() && failedTurn_.direction == direction) return QImage();
    const TurnResult r = turnByTool(picture, direction, programFolder, settingsFolder, turnTimeLimitMs);
    // Any problem is remembered, not only a timeout, so a missing tool or an unwritable folder is
    // also not tried again for this picture and direction until retryTurns() or until another
    // failure takes the slot.
    if (r.problem == TurnProblem::None) lastTurn_ = {picture.cacheKey(), direction, r.picture};
    else failedTurn_ = {picture.cacheKey(), direction};
    return r.picture;
}

QImage turnedByTool(const QImage &picture, const EngineResources &res, TurnDirection direction)
{
    return res.turned(picture, direction);
}

} // namespace ozn
