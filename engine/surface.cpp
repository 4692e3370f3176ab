/*
 * Draws text, pictures and lines in a surface's own units onto an in-memory raster or a printer
 * page, and measures text with the same font metrics that drawing uses. Drawing calls borrow a
 * painter through beginPaint and hand it back with endPaint. A raster opens a fresh painter for
 * each call, while a printer page keeps one from its first drawing to endDocument, because opening
 * it starts the document and ending it finishes the document. Copies, colour and feed are
 * therefore set before anything is drawn, and fitDrawing comes after the paper and orientation it
 * measures. Pictures that shrink can go through andStretch, which works in whole device pixels
 * instead of units.
 */
#include "engine/surface.h"

#include "engine/text_shaping.h"

#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace ozn {

// A Colour keeps red in its low byte and blue in its third, the reverse of QRgb: 0x000000FF is
// pure red and becomes qRgb(255, 0, 0).
QRgb qRgbFromColour(Colour c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
Colour colourFromQRgb(QRgb rgb)
{
    return static_cast<Colour>(qRed(rgb)) | (static_cast<Colour>(qGreen(rgb)) << 8) |
           (static_cast<Colour>(qBlue(rgb)) << 16);
}

namespace {

// Only CR LF breaks a line; a lone LF stays inside its line. An empty text still gives one empty
// line, so it measures one line high and zero wide.
QStringList splitLines(const QString &text) { return text.split(QStringLiteral("\r\n")); }

// Extent in ems of a text at one font: the widest line and the number of lines.
TextSize extentInEms(text::Font &font, bool vertical, const QString &text)
{
    const QStringList lines = splitLines(text);
    double widest = 0;
    for (const QString &l : lines) widest = std::max(widest, font.shape(l, vertical).advance);
    return {widest, font.lineHeight() * lines.size()};
}

} // namespace

// Needs no surface: the extent comes out in millimetres, as ems times the font size. The face name
// also decides whether the text is shaped vertically, which plainFace reports through its second
// argument.
TextSize TextExtent(const QString &faceName, double sizePt, bool bold, bool italic, const QString &text)
{
    bool vertical = false;
    const QString face = text::plainFace(faceName, &vertical);
    text::Font &font = text::fontFor(face, bold, italic);
    const TextSize e = extentInEms(font, vertical, text);
    const double em = pointsToMm(sizePt);
    return {e.width * em, e.height * em};
}

// ---- Surface ----

Surface::~Surface() = default;

// The same measure as TextExtent, but with the surface's current font and in its own units, so the
// result can be added directly to CurrentX and CurrentY.
TextSize Surface::TextExtentHere(const QString &text) const
{
    bool vertical = false;
    const QString face = text::plainFace(FontName, &vertical);
    text::Font &font = text::fontFor(face, FontBold, FontItalic);
    const TextSize e = extentInEms(font, vertical, text);
    const double em = pointsToMm(FontSize) * unitsPerMm();
    return {e.width * em, e.height * em};
}

// Prints from the current position and moves it. With a line height of 5 and CurrentY at 10, a
// two-line text leaves CurrentY at 15 when continuing (just after the last line's text) and at 20
// otherwise, with CurrentX back at 0.
void Surface::PrintText(const QString &text, bool continuing)
{
    bool vertical = false;
    const QString face = text::plainFace(FontName, &vertical);
    text::Font &font = text::fontFor(face, FontBold, FontItalic);
    const double em = pointsToMm(FontSize) * unitsPerMm();
    const double lineHeight = font.lineHeight() * em;
    const QStringList lines = splitLines(text);
    QPainter *p = nullptr;
    double x = CurrentX, y = CurrentY, lastAdvance = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // Later lines start at the surface's left edge, not under the first line's start.
            x = 0;
            y += lineHeight;
        }
        const text::ShapedLine &shaped = font.shape(lines[i], vertical);
        if (!shaped.glyphs.empty()) {
            // The painter is opened only once there is a glyph to draw, so a blank text moves the
            // position without starting a printer document. If opening fails, the position still
            // advances as if the text had been drawn.
            if (!p) p = beginPaint();
            if (p)
                font.draw(*p, shaped, x, y, em, QColor::fromRgb(qRgbFromColour(ForeColor)),
                          kind() == SurfaceKind::FrameRaster);
        }
        lastAdvance = shaped.advance * em;
    }
    if (p) endPaint();
    if (continuing) {
        CurrentX = static_cast<float>(x + lastAdvance);
        CurrentY = static_cast<float>(y);
    } else {
        CurrentX = 0;
        CurrentY = static_cast<float>(y + lineHeight);
    }
}

// Places the source cut (x2, y2, w2, h2) into the destination (x1, y1, w1, h1). A missing source
// size means the whole picture, and a missing destination size means the source size, so nothing
// is scaled. Negative extents mirror; a zero extent draws nothing.
void Surface::PaintPicture(const QImage &picture, double x1, double y1, std::optional<double> w1,
                           std::optional<double> h1, std::optional<double> x2, std::optional<double> y2,
                           std::optional<double> w2, std::optional<double> h2)
{
    if (picture.isNull()) return;
    // Picture units: millimetres of the natural size on mm surfaces, pixels on pixel surfaces.
    const double pxPerUnit = kind() == SurfaceKind::CellRaster ? 1.0 : kPixelsPerMm;
    const double pw = picture.width() / pxPerUnit, ph = picture.height() / pxPerUnit;
    const double sx = x2.value_or(0), sy = y2.value_or(0);
    const double sw = w2.value_or(pw), sh = h2.value_or(ph);
    const double dw = w1.value_or(sw), dh = h1.value_or(sh);
    if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
    // Only the part of the source inside the picture is drawn, at its place in the destination.
    const double ix0 = std::max(std::min(sx, sx + sw), 0.0), ix1 = std::min(std::max(sx, sx + sw), pw);
    // Clipping keeps the scale. A cut from -10, 40 wide, on a picture 20 wide, drawn 80 wide at x1
    // = 0, has kx = 2; the part 0 to 20 lands at 20 to 60, and the rest of the destination stays
    // untouched.
    const double iy0 = std::max(std::min(sy, sy + sh), 0.0), iy1 = std::min(std::max(sy, sy + sh), ph);
    if (ix1 <= ix0 || iy1 <= iy0) return;
    const double kx = dw / sw, ky = dh / sh;
    const double ax = x1 + (ix0 - sx) * kx, bx = x1 + (ix1 - sx) * kx;
    const double ay = y1 + (iy0 - sy) * ky, by = y1 + (iy1 - sy) * ky;
    // A negative kx or ky swaps the two ends, so they are sorted here and the mirroring is done
    // separately. Negative extents in both source and destination on one axis cancel out.
    const QRectF target(QPointF(std::min(ax, bx), std::min(ay, by)), QPointF(std::max(ax, bx), std::max(ay, by)));
    const QRectF source(ix0 * pxPerUnit, iy0 * pxPerUnit, (ix1 - ix0) * pxPerUnit, (iy1 - iy0) * pxPerUnit);
    // AND has no meaning for transparent pixels: pictures with alpha are drawn the ordinary way.
    if (isRaster() && Shrink == PictureShrink::And && !picture.hasAlphaChannel() &&
        paintShrunkByAnd(picture, source, target, kx < 0, ky < 0))
        return;
    QPainter *p = beginPaint();
    if (!p) return;
    p->save();
    if (kx < 0 || ky < 0) {
        // A negative extent mirrors the picture.
        QTransform m;
        m.translate(target.center().x(), target.center().y());
        m.scale(kx < 0 ? -1 : 1, ky < 0 ? -1 : 1);
        m.translate(-target.center().x(), -target.center().y());
        // Combined with the transform already set, so the unit scale and a page's quarter turn
        // stay in force. Mirroring about the target's centre keeps the picture in the same
        // rectangle.
        p->setWorldTransform(m, true);
    }
    p->drawImage(target, picture, source);
    p->restore();
    endPaint();
}

// Returns false, with nothing drawn, when neither axis shrinks, so that PaintPicture draws
// smoothly. One shrinking axis is enough to take this path.
bool Surface::paintShrunkByAnd(const QImage &picture, const QRectF &source, const QRectF &target, bool mirrorX,
                               bool mirrorY)
{
    // Whole pixels on both sides: the source cut, and the destination on the raster's grid.
    const double k = deviceScale();
    // The small tolerance absorbs rounding from the unit conversion: a right edge of 10.0000001
    // stays 10 instead of pulling in an eleventh column. At least one source pixel is kept on each
    // axis.
    const int sx0 = static_cast<int>(std::floor(source.left() + 1e-6));
    const int sy0 = static_cast<int>(std::floor(source.top() + 1e-6));
    const int sx1 = std::max(sx0 + 1, static_cast<int>(std::ceil(source.right() - 1e-6)));
    const int sy1 = std::max(sy0 + 1, static_cast<int>(std::ceil(source.bottom() - 1e-6)));
    const int dx0 = static_cast<int>(std::lround(target.left() * k));
    const int dy0 = static_cast<int>(std::lround(target.top() * k));
    // Sizes come from the rounded edges, not from a rounded width, so two pictures that share an
    // edge in units also share it in pixels, without a gap or overlap.
    const int dw = std::max(1, static_cast<int>(std::lround(target.right() * k)) - dx0);
    const int dh = std::max(1, static_cast<int>(std::lround(target.bottom() * k)) - dy0);
    // Only a shrink combines pixels; an enlargement keeps the smooth drawing.
    if (dw >= sx1 - sx0 && dh >= sy1 - sy0) return false;
    QImage part = picture.copy(QRect(sx0, sy0, sx1 - sx0, sy1 - sy0));
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    const QImage shrunk = andStretch(part, dw, dh);
    QPainter *p = beginPaint();
    // Reported as handled although nothing was drawn: the ordinary path would need the same
    // painter.
    if (!p) return true;
    p->save();
    // Replaces the unit scale, since dx0 and dy0 are already device pixels; leaving the scale in
    // would apply it twice and resample the combined pixels.
    p->setWorldTransform(pixelTransform());
    p->drawImage(QPoint(dx0, dy0), shrunk);
    p->restore();
    endPaint();
    return true;
}

// The corners may come in any order for the boxes, which use the sorted rectangle. A plain line
// keeps its own end points, because sorting would flip a falling diagonal into a rising one or the
// reverse.
void Surface::Line(double x1, double y1, double x2, double y2, Colour colour, LineMode mode)
{
    QPainter *p = beginPaint();
    if (!p) return;
    p->save();
    const QColor c = QColor::fromRgb(qRgbFromColour(colour));
    // One device pixel wide, like a plain pen of width 1.
    QPen pen(c, 0);
    pen.setCosmetic(true);
    const QRectF box(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
    switch (mode) {
    case LineMode::Line:
        p->setPen(pen);
        p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
        break;
    case LineMode::Box:
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(box);
        break;
    case LineMode::FilledBox:
        p->fillRect(box, c);
        break;
    }
    p->restore();
    endPaint();
}

// Only the text position is reset here; RasterSurface::Clear adds the repainting.
void Surface::Clear()
{
    CurrentX = 0;
    CurrentY = 0;
}

// ---- Rasters ----

RasterSurface::RasterSurface(double pixelsPerUnit) : pixelsPerUnit_(pixelsPerUnit)
{
    // Starts at one pixel so that the image is never null and a painter can be opened on it before
    // any resize.
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(qRgbFromColour(BackColor));
}

RasterSurface::~RasterSurface() = default;

// The painter is not copied: it belongs to the other object's image. The copied QImage shares its
// pixels until one side is changed.
RasterSurface::RasterSurface(const RasterSurface &other)
    : Surface(other), pixelsPerUnit_(other.pixelsPerUnit_), image_(other.image_)
{
}

RasterSurface &RasterSurface::operator=(const RasterSurface &other)
{
    if (this != &other) {
        Surface::operator=(other);
        pixelsPerUnit_ = other.pixelsPerUnit_;
        image_ = other.image_;
        painter_.reset();
    }
    return *this;
}

// Derived from the real pixel count, so it can differ slightly from the size asked: 210 units at
// 3.77953 pixels each round to 794 pixels and read back as about 210.08.
float RasterSurface::ScaleWidth() const { return static_cast<float>(image_.width() / pixelsPerUnit_); }
float RasterSurface::ScaleHeight() const { return static_cast<float>(image_.height() / pixelsPerUnit_); }

void RasterSurface::Clear()
{
    image_.fill(qRgbFromColour(BackColor));
    Surface::Clear();
}

// Discards the old contents and fills with BackColor, so set that first. The text position is left
// as it was.
void RasterSurface::resize(double width, double height)
{
    const int w = std::max(1, static_cast<int>(std::lround(width * pixelsPerUnit_)));
    const int h = std::max(1, static_cast<int>(std::lround(height * pixelsPerUnit_)));
    image_ = QImage(w, h, QImage::Format_RGB32);
    image_.fill(qRgbFromColour(BackColor));
}

// Lowers the resolution for large pages, first for the total pixel count, then for the longest
// side; neither step raises it. The square root is there because the scale counts on both axes: a
// page needing four times the allowed pixels gets half the scale.
double PageRaster::pixelsPerMmFor(double widthMm, double heightMm)
{
    double ppm = kPixelsPerMm;
    const double area = std::max(1.0, widthMm) * std::max(1.0, heightMm);
    if (area * ppm * ppm > kMaxPagePixels) ppm = std::sqrt(kMaxPagePixels / area);
    const double longest = std::max(widthMm, heightMm);
    if (longest * ppm > kMaxPageSide) ppm = kMaxPageSide / longest;
    return ppm;
}

void PageRaster::resizePage(double widthMm, double heightMm)
{
    // The scale must be set before resize, which turns millimetres into pixels with it. Drawing
    // coordinates stay in millimetres whatever the resolution.
    setPixelsPerUnit(pixelsPerMmFor(widthMm, heightMm));
    resize(widthMm, heightMm);
}

// A position outside the image reads as 0, the same value as black.
Colour RasterSurface::pixel(int x, int y) const
{
    if (!image_.valid(x, y)) return 0;
    return colourFromQRgb(image_.pixel(x, y));
}

void RasterSurface::setPixel(int x, int y, Colour c)
{
    if (image_.valid(x, y)) image_.setPixel(x, y, qRgbFromColour(c));
}

// Takes over the image's pixel size but keeps pixelsPerUnit_, so ScaleWidth and ScaleHeight follow
// the new image. A null image leaves the old one in place.
void RasterSurface::setImage(const QImage &image)
{
    if (image.isNull()) return;
    image_ = image.convertToFormat(QImage::Format_RGB32);
}

void RasterSurface::stretchFrom(const RasterSurface &source)
{
    image_ = andStretch(source.image_, image_.width(), image_.height());
}

bool RasterSurface::saveBmp(const QString &path) const { return image_.save(path, "BMP"); }

// Calls must not nest: QImage accepts one active painter at a time, so each call needs its
// endPaint before the next, and before the image is replaced or saved.
QPainter *RasterSurface::beginPaint()
{
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->scale(pixelsPerUnit_, pixelsPerUnit_);
    return painter_.get();
}

void RasterSurface::endPaint() { painter_.reset(); }

// ---- Printer ----

PrinterPage::PrinterPage(QPrinter &printer) : printer_(printer) {}

// Ending the painter closes a document that endDocument did not finish. The printer is held by
// reference and must outlive this object.
PrinterPage::~PrinterPage()
{
    if (painter_ && painter_->isActive()) painter_->end();
}

// The printable area as the drawing sees it: on a turned page, a printable area of 287 x 200 mm
// reads as 200 wide and 287 high. The value changes with fitDrawing, so read it afterwards.
float PrinterPage::ScaleWidth() const
{
    const QRectF r = printer_.pageLayout().paintRect(QPageLayout::Millimeter);
    return static_cast<float>(turned() ? r.height() : r.width());
}

float PrinterPage::ScaleHeight() const
{
    const QRectF r = printer_.pageLayout().paintRect(QPageLayout::Millimeter);
    return static_cast<float>(turned() ? r.width() : r.height());
}

void PrinterPage::setCopies(int copies) { printer_.setCopyCount(std::max(1, copies)); }

void PrinterPage::setColourMode(int mode)
{
    printer_.setColorMode(mode == 1 ? QPrinter::GrayScale : QPrinter::Color);
}

namespace {
// Searches Qt's page sizes for the Windows paper number; the first match wins, and Custom means
// there is none.
QPageSize::PageSizeId idForCode(int code)
{
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto sid = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::windowsId(sid) == code) return sid;
    }
    return QPageSize::Custom;
}
} // namespace

// An unknown code leaves the printer's page as it was, so the caller has to read paperCode back.
// The remembered user size is cleared first, or paperCode could still answer 256 for it.
void PrinterPage::setPaperCode(int code)
{
    userPaperMm_ = QSizeF();
    const QPageSize::PageSizeId id = idForCode(code);
    if (id == QPageSize::Custom) return;
    printer_.setPageSize(QPageSize(id));
}

void PrinterPage::setUserPaperTwips(int widthTwips, int heightTwips)
{
    const QSizeF mm(widthTwips / kTwipsPerMm, heightTwips / kTwipsPerMm);
    userPaperMm_ = mm;
    // ExactMatch keeps Qt from replacing the size with a standard one that is merely close.
    printer_.setPageSize(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
}

// Asking for 210 x 500 mm gives 256 if the page now measures 210 x 500.3, but 9 if the printer
// stayed on A4.
int PrinterPage::paperCode() const
{
    // What the printer holds, not what was asked: a user-defined size counts as taken only
    // when the page now has that size (a size the printer refused leaves the old page).
    const QPageSize size = printer_.pageLayout().pageSize();
    if (userPaperMm_.isValid()) {
        const QSizeF now = size.size(QPageSize::Millimeter);
        if (std::abs(now.width() - userPaperMm_.width()) < 0.5 && std::abs(now.height() - userPaperMm_.height()) < 0.5)
            return 256;
    }
    if (!size.isValid() || size.id() == QPageSize::Custom) return 0; // some other user-defined page
    return size.windowsId();
}

void PrinterPage::setOrientation(int orientation)
{
    printer_.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Upright wins whenever it fits, and a drawing that fits neither way also stays upright. For a 210
// x 297 mm drawing on landscape A4, 297 exceeds the page height of 210 but the transposed size
// fits, so it is turned. Call it again after each change of paper or orientation.
bool PrinterPage::fitDrawing(const QSizeF &mm)
{
    constexpr double kTolerance = 0.5;
    const QSizeF page = printer_.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const auto fits = [&](const QSizeF &d) {
        return d.width() <= page.width() + kTolerance && d.height() <= page.height() + kTolerance;
    };
    // Turned clockwise onto the printable area and against its far edge, so that the
    // position adjustments keep their meaning on the sheet and their margin allowance.
    const double across = printer_.pageLayout().paintRect(QPageLayout::Millimeter).width();
    // Zero stands for upright, so the length is kept at 1 or more when turned.
    turnLength_ = !fits(mm) && fits(mm.transposed()) ? std::max(across, 1.0) : 0;
    return turned();
}

void PrinterPage::setManualFeed(bool manual)
{
    if (manual) printer_.setPaperSource(QPrinter::Manual);
}

void PrinterPage::newPage()
{
    // QPrinter needs an active painter to start a page, so on an untouched job this leaves a blank
    // first page.
    if (!painter_) beginPaint();
    printer_.newPage();
    // A page on another paper may hold the drawing turned where the last did not, or upright.
    if (painter_ && paintedTurn_ != turnLength_) {
        // applyPageTransform multiplies onto the current transform, so the old scale and turn are
        // removed first.
        painter_->resetTransform();
        applyPageTransform();
    }
}

// Maps millimetres to device pixels. When turned, drawing point (x, y) lands at (turnLength_ - y,
// x): with a length of 287, point (10, 20) goes to (267, 10) mm on the paper.
void PrinterPage::applyPageTransform()
{
    painter_->scale(deviceScale(), deviceScale());
    if (turned()) {
        painter_->translate(turnLength_, 0);
        painter_->rotate(90);
    }
    paintedTurn_ = turnLength_;
}

void PrinterPage::endDocument()
{
    if (!painter_) beginPaint(); // an empty job still sends one page
    if (painter_ && painter_->isActive()) painter_->end();
    // Dropping the painter lets a later drawing open a new document.
    painter_.reset();
}

// Returns null if the printer cannot be opened, and the next call tries again. The transform set
// here lasts over the following pages until newPage finds a different turn.
QPainter *PrinterPage::beginPaint()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_)) {
            painter_.reset();
            return nullptr;
        }
        painter_->setRenderHint(QPainter::Antialiasing);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform);
        applyPageTransform();
    }
    return painter_.get();
}

double PrinterPage::deviceScale() const { return printer_.resolution() / kMmPerInch; }

// The same turn as applyPageTransform, but in device pixels and without the scale: at 600 dpi a
// length of 254 mm shifts by 6000 pixels.
QTransform PrinterPage::pixelTransform() const
{
    QTransform t;
    if (turned()) t.translate(turnLength_ * deviceScale(), 0).rotate(90);
    return t;
}

// ---- Pictures ----

std::vector<std::pair<int, int>> andStretchSpans(int s, int d)
{
    // Each destination pixel gets a half-open source range. Shrinking 10 to 4 gives 0-2, 2-5, 5-7
    // and 7-10, so no source pixel is skipped or used twice. Enlarging 2 to 4 would leave empty
    // ranges, which are widened to one pixel: 0, 0, 1, 1.
    std::vector<std::pair<int, int>> r(d);
    for (int i = 0; i < d; ++i) {
        // Widened to 64 bits because the product of index and length can exceed an int.
        int a = static_cast<int>(static_cast<long long>(i) * s / d);
        int b = static_cast<int>(static_cast<long long>(i + 1) * s / d);
        if (b <= a) b = a + 1;
        r[i] = {std::min(a, s - 1), std::min(b, s)};
    }
    return r;
}

// Each destination pixel is the bitwise AND of its source block, so one black pixel among white
// ones makes the result black. The AND works on bits, not on brightness: pure red with pure blue
// also gives black. Empty input or a size of zero or less gives a null image.
QImage andStretch(const QImage &source, int width, int height)
{
    if (source.isNull() || width <= 0 || height <= 0) return QImage();
    const QImage src = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    QImage out(width, height, QImage::Format_RGB32);
    const auto xs = andStretchSpans(sw, width), ys = andStretchSpans(sh, height);
    const uchar *srcBits = src.constBits();
    const qsizetype srcStride = src.bytesPerLine();
    uchar *outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(outBits + y * outStride);
        const int y0 = ys[y].first, y1 = ys[y].second;
        for (int x = 0; x < width; ++x) {
            const int x0 = xs[x].first, x1 = xs[x].second;
            // All ones is the neutral start for AND.
            QRgb v = 0xFFFFFFFFu;
            for (int sy = y0; sy < y1; ++sy) {
                const auto *line = reinterpret_cast<const QRgb *>(srcBits + sy * srcStride);
                for (int sx = x0; sx < x1; ++sx) v &= line[sx];
            }
            dst[x] = v | 0xFF000000u;
        }
    }
    return out;
}

// A file that cannot be read gives a null image, which PaintPicture ignores. Other results carry
// no alpha channel, so PaintPicture may shrink them by AND.
QImage loadPicture(const QString &path)
{
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull()) return img;
    if (img.hasAlphaChannel()) {
        // Transparent parts of a picture show as white, as on a plain raster.
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        // The painter has to finish before the image it draws on is returned.
        p.end();
        return flat;
    }
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace ozn
