#pragma once
// The picture-turning tool: turns a BMP picture a quarter turn and writes the result as
// "vuvazuv.bmp" beside it. ozn waits for that file to appear, so it must appear whole.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace ozn::turn {

enum class TurnMode {
    Clockwise = 0,        // "0," or no prefix: source (x, y) goes to (H - 1 - y, x)
    CounterClockwise = 1, // "1,": source (x, y) goes to (y, W - 1 - x)
};

struct TurnRequest {
    bool run = false; // false: empty command line, nothing to do
    TurnMode mode = TurnMode::Clockwise;
    QString path;     // double quotes removed
};

inline const QString kResultFileName = QStringLiteral("vuvazuv.bmp");

// Reads the whole command line (the arguments joined by single spaces).
TurnRequest parseCommandLine(const QString &commandLine);

// The last four characters, after full-width forms become half-width, are exactly ".bmp".
bool hasBmpExtension(const QString &path);

// "vuvazuv.bmp" in the folder of the input: the path up to and including its last "/".
QString resultPathFor(const QString &inputPath);

// True when the bytes are a BMP whose pixel data is all there. Qt reads a cut-off BMP
// without complaint and fills the missing rows, so this is checked before decoding.
bool isCompleteBmp(const QByteArray &bytes);

// Loads a BMP picture at its natural size; a null image when the file is missing, is no
// BMP, is cut off, or declares a size beyond the image allocation limit.
QImage loadBmp(const QString &path);

// Turns the picture a quarter turn, pixel for pixel. The result is RGB32 (alpha dropped,
// colour channels kept exactly as stored).
QImage turnImage(const QImage &source, TurnMode mode);

// Writes a 24-bit BMP under a temporary name in the same folder and renames it into place,
// so a reader waiting for the file never sees it half written. An existing file is replaced.
bool writeBmpAtomically(const QImage &image, const QString &path);

// The whole program: true when "vuvazuv.bmp" was written.
bool runTurn(const QString &commandLine);

} // namespace ozn::turn
