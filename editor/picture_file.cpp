#include "editor/picture_file.h"

#include "engine/pictures.h"
#include "printing/png_library.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace ozn {

namespace {

constexpr unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

quint32 be32(const QByteArray &b, qsizetype i)
{
    return (quint32(quint8(b[i])) << 24) | (quint32(quint8(b[i + 1])) << 16) | (quint32(quint8(b[i + 2])) << 8) |
           quint32(quint8(b[i + 3]));
}
quint32 be16(const QByteArray &b, qsizetype i) { return (quint32(quint8(b[i])) << 8) | quint32(quint8(b[i + 1])); }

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
    if (format == "bmp" || format == "dib") return bitmapDataComplete(bytes);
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
    if (!pngOnly) return readPictureBytes(bytes, false);

    // A PNG is drawn by the PNG library into a blank picture of its header's size, as the
    // print log and the image export use that library too.
    const QSize announced = pngHeaderSize(bytes);
    if (announced.isEmpty()) return problem(PictureProblem::Unreadable);
    if (tooLarge(announced)) return problem(PictureProblem::TooLarge, announced);
    QImage target(announced, QImage::Format_ARGB32);
    if (target.isNull()) return problem(PictureProblem::TooLarge, announced);
    target.fill(Qt::transparent);
    if (pngLibrary().DCReadPNG(path, target) != 0) return problem(PictureProblem::Unreadable, announced);
    PictureRead r;
    r.picture = opaque(target);
    r.announced = announced;
    if (r.picture.isNull()) return problem(PictureProblem::TooLarge, announced);
    return r;
}

} // namespace ozn
