#pragma once
// Hand-made BMP files for the turning tests: every bit depth and row order Qt reads,
// including the ones Qt itself cannot write.
#include <QByteArray>
#include <QList>
#include <QRgb>
#include <functional>

namespace ozn::test {

inline void putU16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

inline void putU32(QByteArray &b, quint32 v)
{
    putU16(b, v & 0xFFFF);
    putU16(b, v >> 16);
}

// Plain rows, 40-byte header. value(x, y) is a palette index for 1, 4 and 8 bits, else a colour.
inline QByteArray makeBmp(int w, int h, int bits, bool topDown, const QList<QRgb> &palette,
                          const std::function<quint32(int, int)> &value)
{
    const int stride = (w * bits + 31) / 32 * 4;
    QByteArray pixels(qsizetype(stride) * h, '\0');
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        char *p = pixels.data() + qsizetype(row) * stride;
        for (int x = 0; x < w; ++x) {
            const quint32 v = value(x, y);
            if (bits <= 8) {
                const int bit = x * bits;
                const int shift = 8 - bits - bit % 8;
                p[bit / 8] = char(quint8(p[bit / 8]) | quint8(v << shift));
            } else {
                const int at = x * bits / 8;
                p[at] = char(qBlue(v));
                p[at + 1] = char(qGreen(v));
                p[at + 2] = char(qRed(v));
                if (bits == 32) p[at + 3] = 0; // unused byte, as most writers leave it
            }
        }
    }
    const quint32 paletteBytes = bits <= 8 ? quint32(palette.size()) * 4 : 0;
    const quint32 offBits = 14 + 40 + paletteBytes;
    QByteArray b("BM");
    putU32(b, offBits + quint32(pixels.size()));
    putU32(b, 0);
    putU32(b, offBits);
    putU32(b, 40);
    putU32(b, quint32(w));
    putU32(b, quint32(topDown ? -h : h));
    putU16(b, 1);
    putU16(b, quint32(bits));
    putU32(b, 0); // no compression
    putU32(b, quint32(pixels.size()));
    putU32(b, 3780);
    putU32(b, 3780);
    putU32(b, bits <= 8 ? quint32(palette.size()) : 0);
    putU32(b, 0);
    for (int i = 0; bits <= 8 && i < palette.size(); ++i) {
        b.append(char(qBlue(palette[i])));
        b.append(char(qGreen(palette[i])));
        b.append(char(qRed(palette[i])));
        b.append('\0');
    }
    return b + pixels;
}

// An 8-bit run-length coded picture of the given declared size; data as given.
inline QByteArray makeRle8(int w, int h, const QList<QRgb> &palette, const QByteArray &data)
{
    const quint32 offBits = 14 + 40 + quint32(palette.size()) * 4;
    QByteArray b("BM");
    putU32(b, offBits + quint32(data.size()));
    putU32(b, 0);
    putU32(b, offBits);
    putU32(b, 40);
    putU32(b, quint32(w));
    putU32(b, quint32(h));
    putU16(b, 1);
    putU16(b, 8);
    putU32(b, 1); // run-length coded, 8 bits
    putU32(b, quint32(data.size()));
    putU32(b, 3780);
    putU32(b, 3780);
    putU32(b, quint32(palette.size()));
    putU32(b, 0);
    for (QRgb c : palette) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append('\0');
    }
    return b + data;
}

// A 32-bit picture with an alpha channel (108-byte header with colour masks), one row.
inline QByteArray makeBmpWithAlpha(const QList<QRgb> &row)
{
    const quint32 offBits = 14 + 108;
    QByteArray b("BM");
    putU32(b, offBits + quint32(row.size()) * 4);
    putU32(b, 0);
    putU32(b, offBits);
    putU32(b, 108);
    putU32(b, quint32(row.size()));
    putU32(b, 1);
    putU16(b, 1);
    putU16(b, 32);
    putU32(b, 3); // colour masks
    putU32(b, quint32(row.size()) * 4);
    putU32(b, 3780);
    putU32(b, 3780);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0x00FF0000);
    putU32(b, 0x0000FF00);
    putU32(b, 0x000000FF);
    putU32(b, 0xFF000000);
    putU32(b, 0x73524742); // sRGB
    b.append(QByteArray(48, '\0'));
    for (QRgb c : row) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append(char(qAlpha(c)));
    }
    return b;
}

} // namespace ozn::test
