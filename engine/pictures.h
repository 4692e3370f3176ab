#pragma once
// The mizuhiki and wrapping-paper pictures: which file, and where it goes on the preview
// and on a printed page.
#include "engine/preview.h"
#include "sheet/model.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

namespace ozn {

class Surface;

// A quarter turn by the rotation tool: counter-clockwise for the printed page, clockwise for
// the picture menu and the preview copies.
enum class TurnDirection { CounterClockwise, Clockwise };

// The folders the engine reads its pictures from, and the settings folder where the
// pasted picture is handed to the rotation tool. Owned by the program, passed by reference.
struct EngineResources {
    QString programFolder;
    QString dataFolder;
    QString settingsFolder;
    int turnTimeLimitMs = 10000; // how long a print waits for the rotation tool

    // A picture file, loaded once and kept while the file is unchanged; a null image when
    // it is missing or unreadable.
    QImage picture(const QString &path) const;
    // A part of a picture file (pixels), cut once and kept with the picture: the same part
    // drawn on every tag and page is then one image to a PDF or printer job.
    QImage pictureCut(const QString &path, const QRect &pixels) const;
    // A part of a picture file stretched to a pixel size, kept likewise: a page raster then
    // draws a large picture at its own resolution without scaling it down every time.
    QImage pictureFitted(const QString &path, const QRect &pixels, const QSize &size) const;

    // The picture turned by the rotation tool as turnedByTool does it. The last turned
    // picture is kept by the source's cacheKey() and the direction, so drawing the same
    // picture again does not start the tool again. A turn the tool did not answer is not
    // asked again (each redraw would wait its time limit) until retryTurns().
    QImage turned(const QImage &picture, TurnDirection direction) const;
    // The next turn asks the tool again, even for a picture it did not answer for.
    void retryTurns() const { failedTurn_ = {}; }

private:
    struct FailedTurn {
        qint64 sourceKey = 0;
        TurnDirection direction = TurnDirection::CounterClockwise;
    };
    mutable FailedTurn failedTurn_;
    struct LastTurn {
        qint64 sourceKey = 0;
        TurnDirection direction = TurnDirection::CounterClockwise;
        QImage image;
    };
    mutable LastTurn lastTurn_;
    struct Cached {
        QDateTime modified;
        qint64 size = -1;
        QImage image;
        QHash<QString, QImage> cuts;
    };
    mutable QHash<QString, Cached> cache_;
};

// ---- the rotation tool ----

enum class TurnProblem { None, NoPicture, CannotWrite, ToolMissing, NoAnswer };

struct TurnResult {
    QImage picture; // the picture a quarter turn in the direction asked; null on a problem
    TurnProblem problem = TurnProblem::None;
};

// Writes the picture as "vuvazuv0.bmp" into settingsFolder, starts "turn" from
// programFolder with that path (prefixed by "1," for counter-clockwise) and waits at most
// timeLimitMs for "vuvazuv.bmp" without handling any event. A result file left over from an
// earlier run is removed first, and only a complete bitmap of the turned size is taken.
// Both files are removed afterwards.
TurnResult turnByTool(const QImage &picture, TurnDirection direction, const QString &programFolder,
                      const QString &settingsFolder, int timeLimitMs);

// The same through the folders and time limit of res, keeping the last result there
// (EngineResources::turned); a null image when the tool gave nothing.
QImage turnedByTool(const QImage &picture, const EngineResources &res,
                    TurnDirection direction = TurnDirection::CounterClockwise);

// A picture as the bytes of a 24-bit Windows bitmap, transparent parts white; empty when it
// cannot be encoded.
QByteArray bitmapBytes(const QImage &picture);
// Whether the bytes of a Windows bitmap hold all its pixel rows (run-length coded rows must
// reach the end-of-picture code or the last row).
bool bitmapDataComplete(const QByteArray &bytes);

// N: the kind on ordinary sheets, the kind + 10 on a tanzaku.
int pictureNumber(MizuhikiKind kind, bool tanzaku);
QString previewMizuhikiPath(const EngineResources &res, MizuhikiKind kind, bool tanzaku);  // "v" N ".gif"
QString previewBackgroundPath(const EngineResources &res, MizuhikiKind kind);              // "vo" N ".gif"
QString pageMizuhikiPath(const EngineResources &res, MizuhikiKind kind, bool tanzaku);     // N ".gif"
QString sampleMizuhikiPath(const EngineResources &res, MizuhikiKind kind);                 // "vm" N ".gif"
// "簡易包装紙画像/H0x" (page) or "Hm0x" (preview) in the data folder: x is 1 for the
// mourning kinds 3, 4 and 8, else 0.
QString wrappingPicturePath(const EngineResources &res, MizuhikiKind kind, bool forPreview);

// Updates the preview's background and mizuhiki boxes for the kind, then lays the end
// texts out for the preview.
void showPictures(const Model &m, Preview &pv, const EngineResources &res, MizuhikiKind kind);

// The simple wrapping mode's background: the wrapping paper over the whole page, cut
// evenly on the long side, and the white square for the half-size noshi.
void drawWrappingPaper(Surface &target, const EngineResources &res, MizuhikiKind kind);

// The mizuhiki picture on the turned page at the origin of the current tag.
void drawMizuhiki(Surface &target, const Preview &pv, const EngineResources &res, MizuhikiKind kind,
                  double x0, double y0);

} // namespace ozn
