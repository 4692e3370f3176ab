#pragma once
// 8-bit pictures with a palette chosen by libimagequant, written as GIF through giflib
// or as a Windows bitmap through Qt.
#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <vector>

namespace ozn::assets {

struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;         // at most 256 entries
    std::vector<std::uint8_t> index;   // width * height, row by row

    std::uint8_t &at(int x, int y) { return index[std::size_t(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return index[std::size_t(y) * width + x]; }

    // Copies column `from` over the columns [x0, x1) (and row `from` over rows [y0, y1)):
    // areas that are stretched on the sheet must not carry dither noise, or the noise
    // turns into streaks.
    void repeatColumn(int from, int x0, int x1);
    void repeatRow(int from, int y0, int y1);
    PaletteImage column(int x, int newWidth) const;
    // A quarter turn counter-clockwise: the right edge becomes the top edge.
    PaletteImage turnedCounterClockwise() const;
    QImage toQImage() const;
};

// Quantizes to at most maxColours colours; dithering 0 (none) .. 1 (full).
PaletteImage quantize(const QImage &image, int maxColours = 256, float dithering = 1.0f);
// The same, with the palette chosen from `sample` (a smaller copy of the picture), which
// saves most of the time on large pictures.
PaletteImage quantize(const QImage &image, const QImage &sample, int maxColours = 256, float dithering = 1.0f);

bool writeGif(const PaletteImage &image, const QString &path);
// Windows bitmap, 8 bits per pixel, written to exactly `path` (no extension added).
bool writeBmp(const PaletteImage &image, const QString &path);

} // namespace ozn::assets
