#include "editor/picture_file.h"

#include "common/atomic_file.h"
#include "common/folders.h"
#include "documents/document_files.h"
#include "platform/processes.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstring>

namespace ozn {

namespace {

const QString kTurnInput = QStringLiteral("vuvazuv0.bmp");
const QString kTurnOutput = QStringLiteral("vuvazuv.bmp");
const QString kTurnProgram = QStringLiteral("turn");

constexpr unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

quint32 be32(const QByteArray &b, qsizetype i)
{
    return (quint32(quint8(b[i])) << 24) | (quint32(quint8(b[i + 1])) << 16) | (quint32(quint8(b[i + 2])) << 8) |
           quint32(quint8(b[i + 3]));
}
quint32 be16(const QByteArray &b, qsizetype i) { return (quint32(quint8(b[i])) << 8) | quint32(quint8(b[i + 1])); }
quint32 le32(const QByteArray &b, qsizetype i)
{
    return quint32(quint8(b[i])) | (quint32(quint8(b[i + 1])) << 8) | (quint32(quint8(b[i + 2])) << 16) |
           (quint32(quint8(b[i + 3])) << 24);
}
quint32 le16(const QByteArray &b, qsizetype i) { return quint32(quint8(b[i])) | (quint32(quint8(b[i + 1])) << 8); }

bool tooLarge(const QSize &s)
{
    return s.isValid() && qint64(s.width()) * qint64(s.height()) > kMaxPastedPixels;
}

bool isPngPath(const QString &path) { return path.right(4).toLower() == QLatin1String(".png"); }

// ---- completeness of the formats Qt decodes leniently ----

// JPEG: the marker segments from SOI to EOI, the entropy-coded data after each SOS running
// to the next marker that is neither a stuffed zero nor a restart.
bool jpegComplete(const QByteArray &b)
{
    const qsizetype n = b.size();
    const auto *d = reinterpret_cast<const unsigned char *>(b.constData());
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    qsizetype i = 2;
    while (true) {
        // Bytes between segments are skipped, as the decoder does; then the fill bytes.
        const void *ff = i < n ? std::memchr(d + i, 0xFF, size_t(n - i)) : nullptr;
        if (!ff) return false;
        i = static_cast<const unsigned char *>(ff) - d;
        while (i < n && d[i] == 0xFF) ++i;
        if (i >= n) return false;
        const unsigned char m = d[i++];
        if (m == 0xD9) return true;
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
        if (i + 2 > n) return false;
        const qsizetype len = be16(b, i);
        if (len < 2 || i + len > n) return false;
        i += len;
        if (m != 0xDA) continue;
        while (true) {
            const void *next = i < n ? std::memchr(d + i, 0xFF, size_t(n - i)) : nullptr;
            if (!next) return false;
            i = static_cast<const unsigned char *>(next) - d;
            if (i + 1 >= n) return false;
            const unsigned char x = d[i + 1];
            if (x == 0x00 || (x >= 0xD0 && x <= 0xD7)) {
                i += 2;
            } else if (x == 0xFF) {
                ++i;
            } else {
                break; // the next marker: the outer walk reads it
            }
        }
    }
}

// GIF: the header, the colour table and the blocks up to the trailer. A file that ends on
// a block boundary after a complete image is taken (some writers leave the trailer out).
bool gifComplete(const QByteArray &b)
{
    const qsizetype n = b.size();
    if (n < 13 || !(b.startsWith("GIF87a") || b.startsWith("GIF89a"))) return false;
    qsizetype i = 13;
    const quint8 flags = quint8(b[10]);
    if (flags & 0x80) i += 3 * (qsizetype(1) << ((flags & 7) + 1));
    auto skipSubBlocks = [&]() {
        while (true) {
            if (i >= n) return false;
            const quint8 s = quint8(b[i++]);
            if (s == 0) return true;
            i += s;
            if (i > n) return false;
        }
    };
    bool image = false;
    while (true) {
        if (i >= n) return image;
        const quint8 t = quint8(b[i++]);
        if (t == 0x3B) return image;
        if (t == 0x21) {
            if (i >= n) return false;
            ++i; // the extension's label
            if (!skipSubBlocks()) return false;
        } else if (t == 0x2C) {
            if (i + 9 > n) return false;
            const quint8 f = quint8(b[i + 8]);
            i += 9;
            if (f & 0x80) i += 3 * (qsizetype(1) << ((f & 7) + 1));
            if (i >= n) return false;
            ++i; // the LZW code size
            if (!skipSubBlocks()) return false;
            image = true;
        } else {
            return image; // the decoder stops at anything else
        }
    }
}

// Windows bitmap: the pixel rows must all be in the file; run-length coded rows must
// reach the end-of-picture code or the last row.
bool bmpComplete(const QByteArray &b)
{
    const qsizetype n = b.size();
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
        if (n < 34) return false;
        width = qint32(le32(b, 18));
        height = qint32(le32(b, 22));
        bpp = int(le16(b, 28));
        compression = le32(b, 30);
    }
    if (width <= 0 || height == 0 || bpp <= 0 || offBits > n) return false;
    const qint64 rows = height < 0 ? -height : height;
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 stride = (width * bpp + 31) / 32 * 4;
        return offBits + stride * rows <= n;
    }
    if (compression == 1 || compression == 2) {
        const bool rle8 = compression == 1;
        qint64 i = offBits, row = 0;
        while (row < rows) {
            if (i + 2 > n) return false;
            const quint8 a = quint8(b[i]), c = quint8(b[i + 1]);
            i += 2;
            if (a != 0) continue;          // a run
            if (c == 0) { ++row; continue; } // end of line
            if (c == 1) return true;         // end of picture
            if (c == 2) {                    // delta
                if (i + 2 > n) return false;
                row += quint8(b[i + 1]);
                i += 2;
                continue;
            }
            qint64 bytes = rle8 ? c : (c + 1) / 2; // literal pixels, padded to a word
            bytes += bytes & 1;
            i += bytes;
            if (i > n) return false;
        }
        return true;
    }
    return true; // Qt refuses the other codings itself
}

// Transparent parts show as white, as on a plain raster and in the document's bitmap.
QImage opaque(const QImage &img)
{
    if (!img.hasAlphaChannel()) return img.convertToFormat(QImage::Format_RGB32);
    QImage flat(img.size(), QImage::Format_RGB32);
    if (flat.isNull()) return flat;
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    p.end();
    return flat;
}

PictureRead problem(PictureProblem p, const QSize &announced = {})
{
    PictureRead r;
    r.problem = p;
    r.announced = announced;
    return r;
}

} // namespace

QSize pngHeaderSize(const QByteArray &bytes)
{
    if (bytes.size() < 24 || std::memcmp(bytes.constData(), kPngSignature, 8) != 0) return {};
    if (bytes.mid(12, 4) != "IHDR") return {};
    const quint32 w = be32(bytes, 16), h = be32(bytes, 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return {};
    return QSize(int(w), int(h));
}

bool pictureDataComplete(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg") return jpegComplete(bytes);
    if (format == "gif") return gifComplete(bytes);
    if (format == "bmp" || format == "dib") return bmpComplete(bytes);
    return true;
}

PictureRead readPictureBytes(const QByteArray &bytes, bool pngOnly)
{
    QByteArray format;
    QSize announced;
    if (pngOnly) {
        announced = pngHeaderSize(bytes);
        if (announced.isEmpty()) return problem(PictureProblem::Unreadable);
        format = "png";
    } else {
        QBuffer probeBuffer;
        probeBuffer.setData(bytes);
        probeBuffer.open(QIODevice::ReadOnly);
        QImageReader probe(&probeBuffer);
        format = probe.format();
        if (format.isEmpty()) return problem(PictureProblem::Unreadable);
        announced = probe.size();
        if (format == "png") {
            // The header chunk's own numbers, whatever Qt makes of them.
            const QSize fromHeader = pngHeaderSize(bytes);
            if (fromHeader.isEmpty()) return problem(PictureProblem::Unreadable);
            announced = fromHeader;
        }
    }
    // The size first: nothing is decoded, nor any pixel memory taken, for a picture too large.
    if (tooLarge(announced)) return problem(PictureProblem::TooLarge, announced);
    if (!pictureDataComplete(bytes, format)) return problem(PictureProblem::Unreadable, announced);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    QImage img;
    if (!reader.read(&img) || img.isNull()) return problem(PictureProblem::Unreadable, announced);
    if (announced.isValid() && img.size() != announced) return problem(PictureProblem::Unreadable, announced);
    if (tooLarge(img.size())) return problem(PictureProblem::TooLarge, img.size());
    PictureRead r;
    r.picture = opaque(img);
    r.announced = img.size();
    if (r.picture.isNull()) return problem(PictureProblem::TooLarge, img.size());
    return r;
}

PictureRead readPictureFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile()) return problem(PictureProblem::Unreadable);
    const bool pngOnly = isPngPath(path);
    if (info.size() > kMaxPictureFileBytes) {
        // Too big to read whole: a picture says so by its header, anything else is no picture.
        QImageReader probe(path, pngOnly ? QByteArray("png") : QByteArray());
        probe.setAutoDetectImageFormat(!pngOnly);
        if (probe.format().isEmpty() || !probe.canRead()) return problem(PictureProblem::Unreadable);
        return problem(PictureProblem::TooLarge, probe.size());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return problem(PictureProblem::Unreadable);
    const QByteArray bytes = file.readAll();
    if (bytes.size() != info.size()) return problem(PictureProblem::Unreadable);
    return readPictureBytes(bytes, pngOnly);
}

// ---- the rotation tool ----

TurnResult turnClockwiseByTool(const QImage &picture, const QString &programFolder, const QString &settingsFolder,
                               int timeLimitMs)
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
    const QByteArray bmp = pictureBitmapBytes(picture);
    if (settingsFolder.isEmpty() || QFileInfo::exists(output) || bmp.isEmpty() ||
        !writeFileAtomically(input, bmp)) {
        QFile::remove(input);
        r.problem = TurnProblem::CannotWrite;
        return r;
    }
    const QString tool = joinPath(programFolder, kTurnProgram);
    if (programFolder.isEmpty() || !QFileInfo(tool).isExecutable() || !startProgram(tool, {input}, true)) {
        QFile::remove(input);
        r.problem = TurnProblem::ToolMissing;
        return r;
    }
    // The tool writes its result in one go; a file that does not read yet, or reads at the
    // wrong size, is not the answer. No event is handled while we wait.
    const QSize turned(picture.height(), picture.width());
    QDeadlineTimer deadline(std::max(0, timeLimitMs));
    while (true) {
        if (QFileInfo::exists(output)) {
            const PictureRead got = readPictureFile(output);
            if (got.problem == PictureProblem::None && got.picture.size() == turned) {
                r.picture = got.picture;
                break;
            }
            if (deadline.hasExpired()) break;
            QThread::msleep(20);
        } else {
            if (deadline.hasExpired()) break;
            const int left = int(std::clamp<qint64>(deadline.remainingTime(), 1, 200));
            waitForFile(output, left, 20);
        }
    }
    QFile::remove(input);
    QFile::remove(output);
    if (r.picture.isNull()) r.problem = TurnProblem::NoAnswer;
    return r;
}

} // namespace ozn
