#pragma once
// The one drawing interface of the engine. Layout code is written once against Surface and
// runs unchanged on a frame raster, a page raster, a tag-cell raster or the printer.
//
// Units: millimetre surfaces (FrameRaster, PageRaster, PrinterPage) use 1 unit = 1 mm,
// pixel surfaces (CellRaster) 1 unit = 1 pixel. The origin is the top-left corner of the
// drawable area (on the printer, of the printable area).
#include "sheet/model.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPrinter;

namespace ozn {

// Fixed conversions used wherever the engine passes between units.
inline constexpr double kPixelsPerMm = 3.77953;     // pictures, preview and cell rasters
inline constexpr double kTwipsPerMm = 56.6928714;   // printer page sizes
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kMmPerInch = 25.4;
inline constexpr double pointsToMm(double pt) { return pt * kMmPerInch / kPointsPerInch; }
inline constexpr Colour kWhite = 0x00FFFFFF;

// 0x00BBGGRR <-> Qt's 0xAARRGGBB
QRgb qRgbFromColour(Colour c);
Colour colourFromQRgb(QRgb rgb);

enum class SurfaceKind { FrameRaster, PageRaster, PrinterPage, CellRaster };
enum class LineMode { Line, Box, FilledBox };
// How a raster combines the source pixels that fall on one target pixel when PaintPicture
// shrinks a picture: by a bitwise AND of their colours (thin dark strokes survive), or by
// smooth interpolation (shaded pictures such as the cords and the wrapping papers).
enum class PictureShrink { And, Smooth };

struct TextSize {
    double width = 0;  // the widest line
    double height = 0; // number of lines x line height
};

// The extent in millimetres that PrintText covers for this text on a millimetre surface.
// A leading "@" on the face selects its vertical-writing form. CR LF pairs separate lines.
TextSize TextExtent(const QString &faceName, double sizePt, bool bold, bool italic, const QString &text);

class Surface {
public:
    virtual ~Surface();

    // Font and drawing state. A leading "@" in FontName selects the vertical-writing form.
    QString FontName;
    float FontSize = 12;
    bool FontBold = false;
    bool FontItalic = false;
    Colour ForeColor = 0;
    Colour BackColor = kWhite;
    float CurrentX = 0;
    float CurrentY = 0;
    // Rasters only: the printer always receives the whole picture at its own resolution.
    PictureShrink Shrink = PictureShrink::And;

    virtual SurfaceKind kind() const = 0;
    bool isRaster() const { return kind() != SurfaceKind::PrinterPage; }
    // Surface units per millimetre: 1 on millimetre surfaces, 3.77953 on pixel surfaces.
    double unitsPerMm() const { return kind() == SurfaceKind::CellRaster ? kPixelsPerMm : 1.0; }
    // Drawable extent in surface units.
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;

    // Draws the glyphs only (the background is left as it was) with the top-left corner of
    // the first character cell at (CurrentX, CurrentY). Continuing: CurrentX advances by the
    // advance width, CurrentY stays. Line-ending: CurrentX returns to 0 and CurrentY moves
    // down by the line height (per line of the text). CR LF inside the text starts the rest
    // at x = 0 one line lower.
    virtual void PrintText(const QString &text, bool continuing = false);

    // The extent of a text in this surface's units and current font.
    TextSize TextExtentHere(const QString &text) const;

    // Draws the source rectangle (x2, y2, w2, h2) of the picture stretched onto the
    // destination (x1, y1, w1, h1). The source is in millimetres of the picture's natural
    // size (pixels / 3.77953) on millimetre surfaces, in pixels on pixel surfaces. Omitted
    // x2/y2 mean 0, omitted w2/h2 the picture's full size, omitted w1/h1 the source size.
    // Parts of the source outside the picture leave their destination untouched. Where a
    // raster shrinks the picture, Shrink says how the source pixels are combined.
    virtual void PaintPicture(const QImage &picture, double x1, double y1,
                      std::optional<double> w1 = {}, std::optional<double> h1 = {},
                      std::optional<double> x2 = {}, std::optional<double> y2 = {},
                      std::optional<double> w2 = {}, std::optional<double> h2 = {});

    // A line, a box outline or a filled box with corners (x1, y1) and (x2, y2).
    virtual void Line(double x1, double y1, double x2, double y2, Colour colour, LineMode mode = LineMode::Line);

    // Fills a raster with BackColor and puts CurrentX/CurrentY to 0 (on the printer only the
    // position is reset).
    virtual void Clear();

    // Device pixels per surface unit (a page raster of a very large page has fewer).
    double pixelsPerUnit() const { return deviceScale(); }

protected:
    // The painter to draw with, its transform at the surface's units. May begin lazily.
    virtual QPainter *beginPaint() = 0;
    virtual void endPaint() {}
    // Device pixels per surface unit.
    virtual double deviceScale() const = 0;
    // The transform of drawing in whole device pixels (surface units times deviceScale):
    // none, unless the page is turned under the drawing.
    virtual QTransform pixelTransform() const { return {}; }

private:
    // The AND shrink of PaintPicture on a raster (source in picture pixels, target in surface
    // units); false when the picture is not shrunk and is drawn the ordinary way.
    bool paintShrunkByAnd(const QImage &picture, const QRectF &source, const QRectF &target, bool mirrorX,
                          bool mirrorY);
};

// A surface over a QImage (opaque RGB32). Millimetre rasters hold 3.77953 pixels per mm.
class RasterSurface : public Surface {
public:
    ~RasterSurface() override;
    // Copies hold the state and the pixels (a painter lives only during one operation).
    RasterSurface(const RasterSurface &other);
    RasterSurface &operator=(const RasterSurface &other);

    float ScaleWidth() const override;
    float ScaleHeight() const override;
    void Clear() override;

    // Gives a fresh raster of this size in surface units (pixels are rounded, at least 1).
    void resize(double width, double height);
    int pixelWidth() const { return image_.width(); }
    int pixelHeight() const { return image_.height(); }
    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, Colour c);
    const QImage &image() const { return image_; }
    // The raster's current content, to hand to PaintPicture.
    QImage picture() const { return image_; }
    // Replaces the content (converted to opaque RGB32); the pixel size follows the image.
    void setImage(const QImage &image);
    // Copies another raster into this one at this one's pixel size, stretching; shrinking
    // combines the pixels that fall together by a bitwise AND.
    void stretchFrom(const RasterSurface &source);
    bool saveBmp(const QString &path) const;

protected:
    explicit RasterSurface(double pixelsPerUnit);
    // Before resize(): the pixels the next raster holds per unit.
    void setPixelsPerUnit(double pixelsPerUnit) { pixelsPerUnit_ = pixelsPerUnit; }
    QPainter *beginPaint() override;
    void endPaint() override;
    double deviceScale() const override { return pixelsPerUnit_; }

private:
    double pixelsPerUnit_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
};

// One frame or end text composed for the preview (millimetres).
class FrameRaster final : public RasterSurface {
public:
    FrameRaster() : RasterSurface(kPixelsPerMm) {}
    SurfaceKind kind() const override { return SurfaceKind::FrameRaster; }
};

// A whole page as it will be printed (millimetres).
class PageRaster final : public RasterSurface {
public:
    PageRaster() : RasterSurface(kPixelsPerMm) {}
    SurfaceKind kind() const override { return SurfaceKind::PageRaster; }
    // A fresh page of this size in millimetres, at 3.77953 pixels per mm unless that would
    // hold more than kMaxPagePixels pixels or a side longer than kMaxPageSide: a huge paper
    // or a long strip is drawn at a lower resolution (the printer's page stays full size).
    void resizePage(double widthMm, double heightMm);
    static constexpr double kMaxPagePixels = 16e6;
    static constexpr double kMaxPageSide = 30000;
    // The resolution resizePage gives a page of this size.
    static double pixelsPerMmFor(double widthMm, double heightMm);
};

// One tag cell (pixels).
class CellRaster final : public RasterSurface {
public:
    CellRaster() : RasterSurface(1.0) {}
    SurfaceKind kind() const override { return SurfaceKind::CellRaster; }
};

// The printer's page (millimetres from the printable area's top-left corner). Set-up must
// come before the first drawing; painting starts with the first drawing operation.
class PrinterPage final : public Surface {
public:
    explicit PrinterPage(QPrinter &printer);
    ~PrinterPage() override;
    SurfaceKind kind() const override { return SurfaceKind::PrinterPage; }
    float ScaleWidth() const override;
    float ScaleHeight() const override;

    // Page set-up.
    void setCopies(int copies);
    void setColourMode(int mode); // 1 monochrome, 2 colour
    // Asks for a paper by its standard code (A3 8, A4 9, A5 11, B4 12, B5 13, or a code the
    // printer lists); paperCode() tells which one the printer took.
    void setPaperCode(int code);
    // A user-defined paper (code 256) in whole twips.
    void setUserPaperTwips(int widthTwips, int heightTwips);
    // The code of the paper the printer now holds: 256 only when it holds the user-defined
    // size last asked for, 0 for any other page without a standard code.
    int paperCode() const;
    void setOrientation(int orientation); // 1 portrait, 2 landscape
    // A drawing `mm` wide and long that fits the page only a quarter turn round (a standard
    // paper in landscape) is turned onto it: drawing (x, y) lands at printable area
    // (width - y, x), so nothing is cut. Scale sizes then describe the drawing's axes.
    // Returns the choice.
    bool fitDrawing(const QSizeF &mm);
    bool turned() const { return turnLength_ > 0; }
    // The drawing upright on the page again (a later page of a PDF on another paper).
    void keepDrawingUpright() { turnLength_ = 0; }
    void setManualFeed(bool manual);

    // Page control.
    void newPage();
    void endDocument();

    QPrinter &printer() { return printer_; }

protected:
    QPainter *beginPaint() override;
    double deviceScale() const override;
    QTransform pixelTransform() const override;

private:
    void applyPageTransform();
    QPrinter &printer_;
    double turnLength_ = 0; // > 0: the drawing is turned onto the page (fitDrawing)
    double paintedTurn_ = 0; // the turn the painter's transform holds
    std::unique_ptr<QPainter> painter_;
    QSizeF userPaperMm_; // the user-defined size last asked for; invalid after a paper code
};

// Stretches a picture to width x height pixels; where it shrinks, the source pixels that
// fall on one target pixel are combined by a bitwise AND (thin dark strokes survive).
QImage andStretch(const QImage &source, int width, int height);
// For one axis of an AND stretch from s to d pixels: the run [first, last) of source
// pixels each target pixel covers, at least one.
std::vector<std::pair<int, int>> andStretchSpans(int s, int d);
// Loads a picture file (BMP, GIF, JPEG, PNG) as an opaque picture; a null image on failure.
QImage loadPicture(const QString &path);

} // namespace ozn
