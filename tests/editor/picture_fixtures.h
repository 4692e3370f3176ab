#pragma once
// Picture files for the paste tests: real encodings made by Qt, cut-off and lying copies of
// them, and small rotation-tool stand-ins.
#include "support/turn_tool.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

namespace ozn::test {

// 300 x 100 with four coloured quarters across and a black left column, so a turn is
// visible in its pixels.
inline QImage patternPicture(int w = 300, int h = 100)
{
    QImage img(w, h, QImage::Format_RGB32);
    const QRgb colours[4] = {0xFFFF0000, 0xFF00A000, 0xFF0000FF, 0xFFFFC000};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, colours[std::min(3, x * 4 / w)]);
    for (int y = 0; y < h; ++y) img.setPixel(0, y, qRgb(0, 0, y % 256)); // the left column, graded
    return img;
}

inline QByteArray encoded(const QImage &img, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (progressive) writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(img)) << format;
    return bytes;
}

// A PNG whose header chunk claims another size than its pixels have.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = encoded(patternPicture(8, 8), "png");
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    return bytes;
}

// The smallest GIF: one white pixel, with its trailer.
inline QByteArray tinyGif()
{
    static const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                        0xFF, 0xFF, 0xFF, 0, 0, 0,              // two colours
                                        0x21, 0xF9, 4, 1, 0, 0, 0, 0,           // graphic control
                                        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,        // image descriptor
                                        2, 2, 0x44, 0x01, 0,                    // LZW data
                                        0x3B};
    return QByteArray(reinterpret_cast<const char *>(gif), sizeof gif);
}

// A 4 x 2 run-length coded bitmap (8 bits per pixel): red over blue.
inline QByteArray rle8Bitmap()
{
    QByteArray b;
    auto u16 = [&](quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](quint32 v) { u16(v & 0xFFFF); u16(v >> 16); };
    const QByteArray data = QByteArray::fromHex("0400" "0000" "0401" "0000" "0001");
    const quint32 off = 14 + 40 + 8;
    b.append("BM");
    u32(off + data.size()); u32(0); u32(off);
    u32(40); u32(4); u32(2); u16(1); u16(8); u32(1); u32(data.size()); u32(2835); u32(2835); u32(2); u32(0);
    u32(0x000000FF); // index 0: blue (stored B, G, R, 0); rows run bottom-up, so blue is the lower row
    u32(0x00FF0000); // index 1: red
    b.append(data);
    return b;
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A real PNG of 20000 x 20000 one-bit pixels (about 50 MB while it is made, small on disk).
inline QByteArray hugeRealPng()
{
    QImage img(20000, 20000, QImage::Format_Mono);
    EXPECT_FALSE(img.isNull());
    img.fill(1);
    return encoded(img, "png");
}

} // namespace ozn::test
