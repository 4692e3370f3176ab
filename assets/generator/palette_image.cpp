/*
 * Reduces a QImage to byte indexes into a small palette, edits or turns those indexes, and saves
 * them as GIF or BMP. Both quantize overloads go through quantizeWith, which runs libimagequant on
 * its own allocator and copies the result into plain vectors, so a PaletteImage holds nothing of
 * the library's. The stretching, cutting and turning steps move indexes only and keep the palette
 * as it is, so they add no colours.
 */
#include "palette_image.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>
#include <libimagequant.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace ozn::assets {

void PaletteImage::repeatColumn(int from, int x0, int x1)
{
    for (int y = 0; y < height; ++y) {
        // Read once per row before anything is written, so the source column may itself lie in
        // [x0, x1).
        const std::uint8_t v = at(from, y);
        for (int x = x0; x < x1; ++x)
            at(x, y) = v;
    }
}

void PaletteImage::repeatRow(int from, int y0, int y1)
{
    for (int y = y0; y < y1; ++y)
        std::memcpy(&index[std::size_t(y) * width], &index[std::size_t(from) * width], width);
}

PaletteImage PaletteImage::column(int x, int newWidth) const
{
    PaletteImage out;
    out.width = newWidth;
    out.height = height;
    out.palette = palette;
    out.index.resize(std::size_t(newWidth) * height);
    for (int y = 0; y < height; ++y)
        std::memset(&out.index[std::size_t(y) * newWidth], at(x, y), newWidth);
    return out;
}

// Width and height swap. For a picture 4 wide and 2 high, the new top left pixel (0, 0) comes from
// (3, 0), the old top right corner.
PaletteImage PaletteImage::turnedCounterClockwise() const
{
    PaletteImage out;
    out.width = height;
    out.height = width;
    out.palette = palette;
    out.index.resize(index.size());
    // turned (X, Y) = upright (width - 1 - Y, X)
    for (int Y = 0; Y < out.height; ++Y)
        for (int X = 0; X < out.width; ++X)
            out.at(X, Y) = at(width - 1 - Y, X);
    return out;
}

QImage PaletteImage::toQImage() const
{
    QImage img(width, height, QImage::Format_Indexed8);
    QList<QRgb> table(palette.begin(), palette.end());
    img.setColorTable(table);
    // Copied line by line because QImage pads each line to a multiple of four bytes while index
    // has no gaps: a width of 5 takes 8 bytes per line in the image and 5 here.
    for (int y = 0; y < height; ++y)
        std::memcpy(img.scanLine(y), &index[std::size_t(y) * width], width);
    return img;
}

namespace {

// libimagequant 2.17 loses track of some row buffers of an image and of a remapping, so they
// are never freed however carefully its objects are destroyed. Every block it takes during
// one quantisation comes from here, and whatever it still holds once its objects are
// destroyed is given back at the end of the quantisation.
class QuantizerMemory {
public:
    QuantizerMemory() = default;
    QuantizerMemory(const QuantizerMemory &) = delete;
    QuantizerMemory &operator=(const QuantizerMemory &) = delete;
    ~QuantizerMemory()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        for (void *p : held()) std::free(p);
        held().clear();
    }

    static void *take(size_t size)
    {
        void *p = std::malloc(size);
        if (p) {
            const std::lock_guard<std::mutex> lock(mutex());
            held().insert(p);
        }
        return p;
    }
    static void give(void *p)
    {
        if (!p) return;
        {
            const std::lock_guard<std::mutex> lock(mutex());
            // Forgotten before it is freed: once freed, the address may be handed out again to
            // another thread, and a late erase would drop that new block from the set.
            held().erase(p);
        }
        std::free(p);
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::unordered_set<void *> &held()
    {
        static std::unordered_set<void *> blocks;
        return blocks;
    }
};

struct RgbaRows {
    QImage rgba;
    std::vector<const unsigned char *> rows;
    // The row pointers lead into the converted copy held here, and libimagequant keeps using them,
    // so this object has to outlive the liq_image made by create.
    explicit RgbaRows(const QImage &image) : rgba(image.convertToFormat(QImage::Format_RGBA8888))
    {
        rows.resize(rgba.height());
        for (int y = 0; y < rgba.height(); ++y)
            rows[y] = rgba.constScanLine(y);
    }
    liq_image *create(liq_attr *attr)
    {
        return liq_image_create_rgba_rows(attr, reinterpret_cast<void **>(const_cast<unsigned char **>(rows.data())),
                                          rgba.width(), rgba.height(), 0);
    }
};

PaletteImage quantizeWith(const QImage &image, const QImage *sample, int maxColours, float dithering)
{
    RgbaRows full(image);
    PaletteImage out;
    out.width = image.width();
    out.height = image.height();
    out.index.resize(std::size_t(out.width) * out.height);

    // Cleaned up on return, after the library objects below are destroyed; freeing the leftovers
    // earlier would pull memory from under them.
    const QuantizerMemory memory;
    liq_attr *attr = liq_attr_create_with_allocator(&QuantizerMemory::take, &QuantizerMemory::give);
    liq_set_max_colors(attr, maxColours);
    liq_set_speed(attr, 5);
    liq_image *li = full.create(attr);
    liq_result *res = nullptr;
    // The sample only decides the palette; the pixels remapped below are those of the full image.
    if (sample) {
        RgbaRows small(*sample);
        liq_image *ls = small.create(attr);
        liq_histogram *hist = liq_histogram_create(attr);
        if (ls && liq_histogram_add_image(hist, attr, ls) == LIQ_OK)
            if (liq_histogram_quantize(hist, attr, &res) != LIQ_OK)
                res = nullptr;
        liq_histogram_destroy(hist);
        if (ls)
            liq_image_destroy(ls);
    } else if (li) {
        if (liq_image_quantize(li, attr, &res) != LIQ_OK)
            res = nullptr;
    }
    if (li && res) {
        liq_set_dithering_level(res, dithering);
        liq_write_remapped_image(res, li, out.index.data(), out.index.size());
        // Read after remapping, since the remapping may still adjust the palette.
        const liq_palette *pal = liq_get_palette(res);
        for (unsigned i = 0; i < pal->count; ++i)
            out.palette.push_back(qRgb(pal->entries[i].r, pal->entries[i].g, pal->entries[i].b));
    }
    if (res)
        liq_result_destroy(res);
    if (li)
        liq_image_destroy(li);
    liq_attr_destroy(attr);
    // With no result the indexes are still the zeros from resize, so one white entry makes a valid
    // blank picture of the requested size.
    if (out.palette.empty())
        out.palette.push_back(qRgb(255, 255, 255));
    return out;
}

} // namespace

PaletteImage quantize(const QImage &image, int maxColours, float dithering)
{
    return quantizeWith(image, nullptr, maxColours, dithering);
}

PaletteImage quantize(const QImage &image, const QImage &sample, int maxColours, float dithering)
{
    return quantizeWith(image, &sample, maxColours, dithering);
}

bool writeGif(const PaletteImage &image, const QString &path)
{
    int err = 0;
    const QByteArray name = QFile::encodeName(path + ".part");
    GifFileType *gif = EGifOpenFileName(name.constData(), false, &err);
    if (!gif)
        return false;
    int size = 2, bits = 1;
    // A GIF colour table has a power of two entries. Five colours give size 8 and bits 3, and the
    // three spare entries become black; a single colour still gets a table of two.
    while (size < int(image.palette.size())) {
        size *= 2;
        ++bits;
    }
    ColorMapObject *map = GifMakeMapObject(size, nullptr);
    for (int i = 0; i < size; ++i) {
        const QRgb c = i < int(image.palette.size()) ? image.palette[i] : qRgb(0, 0, 0);
        map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    bool ok = EGifPutScreenDesc(gif, image.width, image.height, bits, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(image.width);
    for (int y = 0; ok && y < image.height; ++y) {
        std::memcpy(row.data(), &image.index[std::size_t(y) * image.width], image.width);
        ok = EGifPutLine(gif, row.data(), image.width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // Closing comes first in the condition so that it runs even after a failed write; it also
    // writes the end of the file and can itself fail.
    ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    if (!ok) {
        QFile::remove(path + ".part");
        return false;
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path);
    QFile::setPermissions(path + ".part", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return QFile::rename(path + ".part", path);
}

bool writeBmp(const PaletteImage &image, const QString &path)
{
    // QSaveFile puts the data in place only on commit, so either early return leaves an existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image.toQImage()))
        return false;
    return file.commit();
}

} // namespace ozn::assets
