/*
 * Saves and reads PNG pictures with Qt behind a replaceable service. Both calls return 0 for
 * success and 1 for failure. A global pointer selects the installed library, and null means the
 * built-in one.
 */
#include "printing/png_library.h"

#include "common/atomic_file.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace ozn {

namespace {
constexpr std::int32_t kWriteFailed = 1;
constexpr std::int32_t kReadFailed = 1;
PngLibrary *g_library = nullptr;
} // namespace

QSize pngSize(const QString &path)
{
    QImageReader reader(path, "png");
    if (!reader.canRead()) return {};
    return reader.size();
}

std::int32_t QtPngLibrary::DCSavetoPNG(const QImage &source, std::int32_t width, std::int32_t height,
                                       const QString &path, std::int32_t flag)
{
    Q_UNUSED(flag);
    // A rectangle larger than the source is refused, because copy() would fill the excess with
    // blank pixels; a smaller one takes the top left part.
    if (source.isNull() || width <= 0 || height <= 0 || width > source.width() || height > source.height())
        return kWriteFailed;
    // Opaque 24-bit pixels: what the page raster and a captured window hold.
    const QImage rect = source.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB32);
    const bool written =
        writeFileAtomically(path, [&rect](QIODevice &out) { return QImageWriter(&out, "png").write(rect); });
    return written ? 0 : kWriteFailed;
}

std::int32_t QtPngLibrary::DCReadPNG(const QString &path, QImage &target)
{
    QImageReader reader(path, "png");
    QImage picture;
    // The target must already be an allocated image. It keeps its size, and parts of the picture
    // beyond its edges are cut off.
    if (target.isNull() || !reader.read(&picture)) return kReadFailed;
    QPainter painter(&target);
    // Replaces the target's pixels, transparency included, instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    return 0;
}

PngLibrary &pngLibrary()
{
    static QtPngLibrary qt;
    return g_library ? *g_library : qt;
}

PngLibrary *setPngLibrary(PngLibrary *library)
{
    // Read before the switch and never null. Nothing here deletes a library, so the caller keeps
    // ownership.
    PngLibrary *previous = &pngLibrary();
    g_library = library;
    return previous;
}

} // namespace ozn
