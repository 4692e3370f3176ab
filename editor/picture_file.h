#pragma once
// Reading a picture file for pasting onto the sheet (the rotation tool that turns it is in
// engine/pictures.h). Nothing here shows a window: the picture menu reports the outcomes.
#include "engine/pictures.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace ozn {

// The largest picture that is pasted: 25 million pixels (100 MB as 32-bit pixels). It keeps
// the picture, its turned copy for the printer and the rotation tool's own copy within
// Qt's image allocation limit.
inline constexpr qint64 kMaxPastedPixels = 25'000'000;
// Files beyond this are not read at all (an uncompressed picture of the largest size fits).
inline constexpr qint64 kMaxPictureFileBytes = 128LL * 1024 * 1024;

enum class PictureProblem {
    None,
    Unreadable, // not a picture, a picture format we do not read, or a damaged or cut-off file
    TooLarge,   // the header announces more than kMaxPastedPixels
};

struct PictureRead {
    QImage picture;                      // opaque 32-bit pixels; null unless problem is None
    PictureProblem problem = PictureProblem::None;
    QSize announced;                     // the size the file's header gives, when it gives one
};

// Reads a picture file. A path whose last four characters are ".png" in any case is read
// as PNG only (the signature and the header chunk decide); any other path goes to Qt's
// image loader, which knows Windows bitmaps, JPEG, GIF, icons and PNG by their content.
// The size is checked from the header before anything is decoded, and JPEG, GIF and
// Windows bitmap files that end early are refused rather than shown half grey.
PictureRead readPictureFile(const QString &path);

// The same on bytes already read; pngOnly as for a ".png" path.
PictureRead readPictureBytes(const QByteArray &bytes, bool pngOnly);

// Whether a file of a format that Qt decodes leniently holds all its data. format is
// Qt's name for it ("jpeg", "gif", "bmp"); other formats are taken as complete.
bool pictureDataComplete(const QByteArray &bytes, const QByteArray &format);

// The width and height of a PNG header chunk, full 32-bit values; an empty size when the
// bytes do not start with the PNG signature and a header chunk.
QSize pngHeaderSize(const QByteArray &bytes);

} // namespace ozn
