#include "turn/turn.h"

#include "common/atomic_file.h"
#include "common/widths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace ozn::turn {
namespace {

// A BMP beyond this cannot hold a picture within Qt's image allocation limit anyway; it is
// refused before it is read into memory.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

QString trimBlanks(const QString &s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && isBlank(s[from])) ++from;
    while (to > from && isBlank(s[to - 1])) --to;
    return s.mid(from, to - from);
}

quint32 u16At(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 u32At(const QByteArray &b, qsizetype at)
{
    return u16At(b, at) | u16At(b, at + 2) << 16;
}

// Walks run-length coded pixel data; false when the data stops inside a command, or
// stops before the end-of-picture mark and before every row was ended.
bool rleDataComplete(const QByteArray &b, qint64 pos, qint64 rows, bool fourBit)
{
    const qint64 size = b.size();
    qint64 rowsDone = 0;
    for (;;) {
        if (pos + 2 > size) return rowsDone >= rows;
        const int count = quint8(b[pos]);
        const int code = quint8(b[pos + 1]);
        pos += 2;
        if (count != 0) continue; // a run of one value
        if (code == 0) {          // end of row
            ++rowsDone;
        } else if (code == 1) {   // end of picture
            return true;
        } else if (code == 2) {   // move right and down
            if (pos + 2 > size) return false;
            rowsDone += quint8(b[pos + 1]);
            pos += 2;
        } else {                  // literal pixels, padded to a whole word
            qint64 bytes = fourBit ? (code + 1) / 2 : code;
            bytes += bytes & 1;
            if (pos + bytes > size) return false;
            pos += bytes;
        }
    }
}

} // namespace

TurnRequest parseCommandLine(const QString &commandLine)
{
    TurnRequest r;
    if (commandLine.isEmpty()) return r;
    r.run = true;
    if (commandLine.startsWith(u"0,")) {
        r.mode = TurnMode::Clockwise;
        r.path = trimBlanks(commandLine.mid(2));
    } else if (commandLine.startsWith(u"1,")) {
        r.mode = TurnMode::CounterClockwise;
        r.path = trimBlanks(commandLine.mid(2));
    } else {
        r.mode = TurnMode::Clockwise;
        r.path = commandLine;
    }
    r.path.remove(u'"');
    return r;
}

bool hasBmpExtension(const QString &path)
{
    return toHalfWidth(path).right(4) == u".bmp";
}

QString resultPathFor(const QString &inputPath)
{
    return inputPath.left(inputPath.lastIndexOf(u'/') + 1) + kResultFileName;
}

bool isCompleteBmp(const QByteArray &b)
{
    const qint64 size = b.size();
    if (size < 26 || b[0] != 'B' || b[1] != 'M') return false;
    const qint64 offBits = u32At(b, 10);
    const qint64 headerSize = u32At(b, 14);
    qint64 width = 0, height = 0, compression = 0, clrUsed = 0;
    int bitCount = 0;
    if (headerSize == 12) { // the old core header: 16-bit sizes, 3-byte palette entries
        width = u16At(b, 18);
        height = u16At(b, 20);
        bitCount = int(u16At(b, 24));
    } else if (headerSize >= 40) {
        if (size < 14 + 40) return false;
        width = qint32(u32At(b, 18));
        height = qint32(u32At(b, 22));
        bitCount = int(u16At(b, 28));
        compression = u32At(b, 30);
        clrUsed = u32At(b, 46);
    } else {
        return false;
    }
    if (width <= 0 || height == 0 || bitCount == 0) return false;
    const qint64 rows = height < 0 ? -height : height;

    // Where the pixels begin: after the header, the colour masks and the palette, or at
    // the declared offset when that lies further on.
    qint64 start = 14 + headerSize;
    if (headerSize == 40 && compression == 3) start += 12;
    if (headerSize == 40 && compression == 6) start += 16;
    if (bitCount <= 8) {
        const qint64 full = qint64(1) << bitCount;
        const qint64 colours = (clrUsed == 0 || clrUsed > full) ? full : clrUsed;
        start += colours * (headerSize == 12 ? 3 : 4);
    }
    start = std::max(start, offBits);
    if (start > size) return false;

    switch (compression) {
    case 0: // plain rows
    case 3: // plain rows with colour masks
    case 6: {
        // The last row's padding to a whole word may be missing; its pixels may not.
        const qint64 stride = (width * bitCount + 31) / 32 * 4;
        const qint64 lastRow = (width * bitCount + 7) / 8;
        return stride > 0 && rows - 1 <= (size - start - lastRow) / stride && size - start >= lastRow;
    }
    case 1:
        return rleDataComplete(b, start, rows, false);
    case 2:
        return rleDataComplete(b, start, rows, true);
    default:
        return true; // Qt refuses the other codings itself
    }
}

QImage loadBmp(const QString &path)
{
    if (!QFileInfo(path).isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return {};
    QByteArray bytes = file.readAll();
    if (!isCompleteBmp(bytes)) return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage turnImage(const QImage &source, TurnMode mode)
{
    if (source.isNull()) return {};
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    if (src.isNull()) return {};
    const int w = src.width(), h = src.height();
    QImage out(h, w, QImage::Format_RGB32);
    if (out.isNull()) return {};
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (mode == TurnMode::Clockwise)
                reinterpret_cast<QRgb *>(out.scanLine(x))[h - 1 - y] = row[x];
            else
                reinterpret_cast<QRgb *>(out.scanLine(w - 1 - x))[y] = row[x];
        }
    }
    return out;
}

bool writeBmpAtomically(const QImage &image, const QString &path)
{
    if (image.isNull()) return false;
    // RGB32 is written as 24 bits per pixel.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    return writeFileAtomically(path, [&rgb](QIODevice &out) { return QImageWriter(&out, "bmp").write(rgb); });
}

bool runTurn(const QString &commandLine)
{
    const TurnRequest request = parseCommandLine(commandLine);
    if (!request.run || !hasBmpExtension(request.path)) return false;
    const QImage source = loadBmp(request.path);
    if (source.isNull()) return false;
    return writeBmpAtomically(turnImage(source, request.mode), resultPathFor(request.path));
}

} // namespace ozn::turn
