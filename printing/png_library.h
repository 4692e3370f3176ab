#pragma once
// The PNG writer and reader the program relies on, behind one small interface with the
// results its callers check: the print log, the image export and pasting a picture.
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

namespace ozn {

class PngLibrary {
public:
    virtual ~PngLibrary() = default;
    // Writes the rectangle width x height from the top-left corner of the source, pixel for
    // pixel, as a PNG file at path (an existing file is replaced). The low 16 bits of the
    // result, taken as a signed number, are greater than 0 when the file was not written
    // correctly; 0 on success. flag is always 0.
    virtual std::int32_t DCSavetoPNG(const QImage &source, std::int32_t width, std::int32_t height,
                                     const QString &path, std::int32_t flag) = 0;
    // Draws the PNG file into the top-left corner of target, which the caller has sized
    // to pngSize(path). 0 on success; anything else is a failure and leaves target as it was.
    virtual std::int32_t DCReadPNG(const QString &path, QImage &target) = 0;
};

// What a caller checks after DCSavetoPNG.
inline bool pngSaveFailed(std::int32_t result) { return static_cast<std::int16_t>(result & 0xFFFF) > 0; }

// The picture's pixel size from its header; an empty size when it is no readable PNG.
QSize pngSize(const QString &path);

// PNG through Qt's image I/O (the system libpng); files are written whole or not at all.
class QtPngLibrary : public PngLibrary {
public:
    std::int32_t DCSavetoPNG(const QImage &source, std::int32_t width, std::int32_t height,
                             const QString &path, std::int32_t flag) override;
    std::int32_t DCReadPNG(const QString &path, QImage &target) override;
};

// The program-wide library: the Qt one unless another is installed (tests).
PngLibrary &pngLibrary();
// Installs a library (nullptr puts the Qt one back); returns the one it replaced.
PngLibrary *setPngLibrary(PngLibrary *library);

} // namespace ozn
