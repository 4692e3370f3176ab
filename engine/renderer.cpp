#include "engine/renderer.h"

#include "common/folders.h"
#include "common/numbers.h"
#include "common/widths.h"
#include "engine/end_texts.h"
#include "engine/surface.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace ozn {

namespace {

constexpr Colour kCutMarkGrey = 0x00808080;

// A number as the dialog holds it: full-width digits allowed, a text without a leading
// number reads as 0.
double entryValue(const QString &entry) { return leadingNumber(toHalfWidth(entry)); }

struct StandardPaper {
    int code;
    double width, length;
};
constexpr StandardPaper kStandardPapers[] = {
    {8, 297, 420}, {9, 210, 297}, {11, 148, 210}, {12, 257, 364}, {13, 182, 257}};

} // namespace

// ---- Papers ----

PaperCapabilities PaperCapabilities::of(const QPrinter &printer)
{
    PaperCapabilities caps;
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) return caps;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    if (info.isNull()) return caps;
    caps.restricted = true;
    for (const QPageSize &ps : info.supportedPageSizes()) {
        const int code = ps.windowsId();
        if (code > 0 && code != 256 && !caps.codes.contains(code)) caps.codes.append(code);
    }
    caps.customSizes = info.supportsCustomPageSizes();
    caps.minCustomMm = info.minimumPhysicalPageSize().size(QPageSize::Millimeter);
    caps.maxCustomMm = info.maximumPhysicalPageSize().size(QPageSize::Millimeter);
    return caps;
}

bool PaperCapabilities::takesCode(int code) const { return !restricted || codes.contains(code); }

bool PaperCapabilities::takesCustom(const QSizeF &mm) const
{
    if (!restricted) return true;
    if (!customSizes) return false;
    const auto within = [](double v, double lo, double hi) { return (lo <= 0 || v >= lo - 0.01) && (hi <= 0 || v <= hi + 0.01); };
    return within(mm.width(), minCustomMm.width(), maxCustomMm.width()) &&
           within(mm.height(), minCustomMm.height(), maxCustomMm.height());
}

int autoPaperCode(double H, double P)
{
    for (const StandardPaper &p : kStandardPapers)
        if (H == p.width && P == p.length) return p.code;
    return 256;
}

StripLayout stripLayout(const PrintOptions &o, int W)
{
    StripLayout s;
    if (o.multiTag) {
        const double v = entryValue(o.tagCount);
        // Below 1, or no number at all, gives no tag on this rendering.
        s.tags = v < 1 ? 0 : static_cast<int>(roundHalfEven(v - 1)) + 1;
        s.margin = 10;
    }
    s.pageLength = double(s.tags) * W + s.margin;
    for (int k = 0; k <= s.tags; ++k) s.origins.push_back(double(W) * k + s.margin / 2);
    return s;
}

// ---- Rendering ----

namespace {

struct Origin {
    double x, y;
};

// Copies as entered. No copies (0, a negative number or no number at all) means no page:
// the printer cannot be asked for none, so nothing is drawn and no job is sent.
int copiesWanted(const PrintOptions &o)
{
    const double wanted = roundHalfEven(entryValue(o.copies));
    return wanted < 1 ? 0 : wanted > 9999 ? 9999 : static_cast<int>(wanted);
}

// Pages a sheet draws: its copies when they are repeated, else one (none when the printer
// is asked for no copies).
int pagesPerSheet(const PrintOptions &o) { return o.copiesByRepeat || copiesWanted(o) < 1 ? copiesWanted(o) : 1; }

void setUpPaper(PrinterPage &page, const PrintOptions &o, double H, const StripLayout &strip, int W,
                const PaperCapabilities &caps, RenderReport &rep);

// Printer set-up; fills the report's paper fields.
void setUpPrinter(PrinterPage &page, const PrintOptions &o, double H, const StripLayout &strip, int W,
                  const PaperCapabilities &caps, RenderReport &rep)
{
    const int copies = copiesWanted(o);
    if (o.copiesByRepeat) {
        page.setCopies(1);
    } else if (copies < 1) {
        rep.printerCopies = 0;
    } else {
        page.setCopies(copies);
        rep.printerCopies = copies;
    }
    // Colour
    if (!o.colourMode) page.setColourMode(2);
    if (o.monochrome) page.setColourMode(1);
    setUpPaper(page, o, H, strip, W, caps, rep);
    if (o.manualTray) page.setManualFeed(true);
}

// The paper, its orientation and the drawing's turn onto it; fills the report's paper fields.
void setUpPaper(PrinterPage &page, const PrintOptions &o, double H, const StripLayout &strip, int W,
                const PaperCapabilities &caps, RenderReport &rep)
{
    page.keepDrawingUpright(); // until a landscape paper needs the turn
    const double P = strip.pageLength;
    switch (o.paperChoice) {
    case PaperChoice::Auto: {
        const int code = autoPaperCode(H, P);
        rep.askedPaperCode = code;
        rep.orientation = o.orientationChanged ? 2 : 1;
        page.setOrientation(rep.orientation);
        if (code != 256) {
            if (caps.takesCode(code)) page.setPaperCode(code);
        } else {
            // Landscape turns the paper under the page, so the paper is given the other way
            // round (P wide, H high) and the page to draw on is again H wide and P long.
            const QSizeF mm = rep.orientation == 2 ? QSizeF(P, H) : QSizeF(H, P);
            if (caps.takesCustom(mm))
                page.setUserPaperTwips(static_cast<int>(roundHalfEven(mm.width() * kTwipsPerMm)),
                                       static_cast<int>(roundHalfEven(mm.height() * kTwipsPerMm)));
        }
        // A standard paper in landscape holds the drawing only turned a quarter round.
        if (rep.orientation == 2) page.fitDrawing(QSizeF(H, P));
        if (rep.orientation == 2) {
            const double printable = page.ScaleHeight();
            if (strip.margin == 0) {
                if (W < printable) rep.ay = printable - W + 5;
            } else if (P < printable) {
                // A strip: keep its start on the paper (never beyond the printable height).
                rep.ay = printable - P + 5;
            }
        }
        rep.takenPaperCode = page.paperCode();
        if (rep.takenPaperCode != code) {
            const bool a3 = H > 210 || P > 297;
            page.setPaperCode(a3 ? 8 : 9);
            rep.paperFellBack = true;
            rep.takenPaperCode = page.paperCode();
            if (rep.orientation == 2) page.fitDrawing(QSizeF(H, P));
            if (o.centreFeed && !page.turned()) {
                const double paperWidth = a3 ? 297 : 210, paperLength = a3 ? 420 : 297;
                if (rep.orientation == 1) {
                    rep.ax = (paperWidth - H) / 2;
                } else {
                    rep.ax = paperLength - H;
                    rep.ay = (paperWidth - P) / 2;
                }
            } else {
                rep.ax = 0;
            }
        }
        break;
    }
    case PaperChoice::KeepPrinter:
        break;
    case PaperChoice::Listed:
        rep.askedPaperCode = o.listedPaperCode;
        if (caps.takesCode(o.listedPaperCode))
            page.setPaperCode(o.listedPaperCode);
        rep.takenPaperCode = page.paperCode();
        break;
    }
}

void drawPasted(Surface &target, const Preview &pv, const Sheet &sheet, const QImage &turned, Origin o)
{
    const double f = pv.f;
    const double s = sheet.image.scaleTenths;
    const double pw = turned.width() / kPixelsPerMm, ph = turned.height() / kPixelsPerMm;
    target.PaintPicture(turned, o.x + pv.pasted.top / f, o.y + pv.W - (pv.pasted.left + pv.pasted.width) / f,
                        pw * s / 10, ph * s / 10);
}

} // namespace

bool JobSetUp::sharesJobWith(const JobSetUp &other) const
{
    return *this == other && !printerMakesCopies();
}

JobSetUp jobSetUpOf(const PrintOptions &o, const Preview &pv)
{
    JobSetUp s;
    s.sheetWidth = pv.W;
    s.pageWidth = pv.H;
    s.multiTag = o.multiTag;
    s.tags = stripLayout(o, pv.W).tags;
    s.paperChoice = o.paperChoice;
    if (o.paperChoice == PaperChoice::Listed) s.listedPaperCode = o.listedPaperCode;
    if (o.paperChoice == PaperChoice::Auto) s.orientationChanged = o.orientationChanged;
    s.centreFeed = o.centreFeed;
    s.manualTray = o.manualTray;
    s.colourMode = o.colourMode;
    s.monochrome = o.monochrome;
    s.copiesByRepeat = o.copiesByRepeat;
    s.printerCopies = o.copiesByRepeat ? 1 : copiesWanted(o);
    return s;
}

SheetJob beginSheetJob(Surface &target, Model &m, const Preview &pv, const PaperCapabilities *caps)
{
    SheetJob job;
    job.target = &target;
    const int W = pv.W;
    const double H = pv.H;
    RenderReport &rep = job.setUpReport;
    // The strip as entered: a raster's "連札数" is normalised for the dialog only after it.
    job.strip = stripLayout(m.print, W);
    job.setUp = jobSetUpOf(m.print, pv);
    if (auto *printer = dynamic_cast<PrinterPage *>(&target)) {
        const PaperCapabilities own = caps ? *caps : PaperCapabilities::of(printer->printer());
        setUpPrinter(*printer, m.print, H, job.strip, W, own, rep);
    } else if (auto *raster = dynamic_cast<PageRaster *>(&target)) {
        QString count = toHalfWidth(m.print.tagCount);
        if (entryValue(count) < 1) count = QStringLiteral("1");
        m.print.tagCount = count;
        raster->resizePage(H, job.strip.pageLength);
        raster->BackColor = kWhite;
        raster->Clear();
    } else {
        job.target = nullptr; // nothing to draw on
    }
    rep.tags = job.strip.tags;
    rep.pageWidth = H;
    rep.pageLength = job.strip.pageLength;
    return job;
}

bool changeSheetJobPaper(SheetJob &job, Model &m, const Preview &pv)
{
    auto *printer = dynamic_cast<PrinterPage *>(job.target);
    // Only a PDF writer takes a page layout per page; a printer job keeps the one it began with.
    if (!printer || job.ended || printer->printer().outputFormat() != QPrinter::PdfFormat) return false;
    RenderReport rep;
    job.strip = stripLayout(m.print, pv.W);
    job.setUp = jobSetUpOf(m.print, pv);
    setUpPaper(*printer, m.print, pv.H, job.strip, pv.W, PaperCapabilities::of(printer->printer()), rep);
    rep.tags = job.strip.tags;
    rep.pageWidth = pv.H;
    rep.pageLength = job.strip.pageLength;
    job.setUpReport = rep;
    return true;
}

RenderReport drawSheetPages(SheetJob &job, Model &m, Preview &pv, const EngineResources &res, const LayoutEnv &env)
{
    RenderReport rep = job.setUpReport;
    if (!job.target || job.ended) return rep;
    Surface &target = *job.target;
    auto *printer = dynamic_cast<PrinterPage *>(&target);
    auto *raster = dynamic_cast<PageRaster *>(&target);
    const PrintOptions &o = m.print;
    const StripLayout &strip = job.strip;
    const double H = rep.pageWidth;

    const int repeat = printer ? pagesPerSheet(o) : 1;
    double adjX = 0, adjY = 0;
    if (printer) {
        adjX = entryValue(o.horizontalMm) - 2 + rep.ax;
        adjY = entryValue(o.verticalMm) - 3 + rep.ay;
    } else if (job.pagesDrawn > 0) {
        raster->BackColor = kWhite;
        raster->Clear();
    }

    // No copies: no page is drawn.
    if (repeat < 1) return rep;

    // The rotation tool is asked once; every tag and copy prints the same picture.
    QImage turned;
    if (pv.pasted.visible && !m.sheet.image.picture.isNull() && m.sheet.image.scaleTenths != 0)
        turned = turnedByTool(m.sheet.image.picture, res);

    const MizuhikiKind kind = m.sheet.mizuhikiKind;
    for (int copy = 1; copy <= repeat; ++copy) {
        // Every page after the job's first starts a new one.
        if (printer && job.pagesDrawn > 0) printer->newPage();
        const bool first = copy == 1;
        if (pv.simpleWrapping) drawWrappingPaper(target, res, kind);
        target.Line(0, 0, 1, 1, kWhite, LineMode::FilledBox);
        for (int k = 0; k < strip.tags; ++k) {
            const Origin org{adjX, adjY + strip.origins[k]};
            if (first) rep.tagOriginsY.push_back(org.y);
            if (o.printMizuhiki) drawMizuhiki(target, pv, res, kind, org.x, org.y);
            if (!turned.isNull()) {
                drawPasted(target, pv, m.sheet, turned, org);
                rep.pastedDrawn = true;
            }
            layoutEndTexts(m, pv, &target, org.x, org.y);
            for (int slot = 0; slot < kFrameCount; ++slot) {
                if (m.sheet.frames[slot].text.isEmpty()) continue;
                layoutFrame(target, m, pv, static_cast<FrameSlot>(slot), org.x, org.y, env);
                if (first && k == 0) rep.framesDrawn.append(slot);
            }
        }
        if (o.multiTag) {
            for (int k = 0; k <= strip.tags; ++k) {
                const double y = adjY + strip.origins[k];
                target.Line(adjX + H - 15, y, adjX + H, y, kCutMarkGrey);
                if (first) rep.cutMarksY.push_back(y);
            }
        }
        ++rep.pages;
        ++job.pagesDrawn;
    }
    return rep;
}

void endSheetJob(SheetJob &job)
{
    if (job.ended) return;
    job.ended = true;
    // A job without pages is never sent.
    if (auto *printer = dynamic_cast<PrinterPage *>(job.target); printer && job.pagesDrawn > 0)
        printer->endDocument();
}

RenderReport renderSheet(Surface &target, Model &m, Preview &pv, const EngineResources &res,
                         const LayoutEnv &env, const PaperCapabilities *caps)
{
    SheetJob job = beginSheetJob(target, m, pv, caps);
    const RenderReport rep = drawSheetPages(job, m, pv, res, env);
    endSheetJob(job);
    return rep;
}

// ---- The print dialog's preview ----

QRectF previewBoxIn(const QSizeF &frame, const QSize &raster)
{
    if (raster.isEmpty() || frame.isEmpty()) return QRectF();
    double w, h;
    if (raster.width() > raster.height()) {
        w = frame.width();
        h = frame.width() * raster.height() / raster.width();
    } else {
        h = frame.height();
        w = frame.height() * raster.width() / raster.height();
    }
    return QRectF((frame.width() - w) / 2, (frame.height() - h) / 2, w, h);
}

QImage previewPicture(const QImage &raster, const QSize &box, bool preview180)
{
    if (raster.isNull() || box.isEmpty()) return QImage();
    // A raster transfer: where it shrinks, thin dark strokes survive.
    QImage scaled = andStretch(raster, box.width(), box.height());
    if (!preview180) scaled = scaled.mirrored(true, true);
    return scaled;
}

} // namespace ozn
