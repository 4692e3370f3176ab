#pragma once
// The sheet renderer: the whole current sheet onto the printer or onto the page raster that
// stands for the printed page (the print dialog's preview, image export, the print log).
//
// The page holds the sheet turned a quarter turn counter-clockwise: page x runs down the
// sheet (0 .. H), page y across it from its right edge (0 .. W); sheet (x, y) is page
// (y, W - x). A strip of n tags lies along page y.
#include "engine/frame_layout.h"
#include "engine/pictures.h"
#include "engine/preview.h"
#include "sheet/model.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <vector>

class QPrinter;

namespace ozn {

class Surface;

// Which papers a printer takes. A printer does not refuse a size by itself on every
// platform, so the renderer asks only for what the printer lists, and reads back what it
// then holds.
struct PaperCapabilities {
    bool restricted = false;  // false: every paper is taken (a PDF file)
    QList<int> codes;         // the paper numbers the printer lists
    bool customSizes = true;  // user-defined sizes
    QSizeF minCustomMm, maxCustomMm;

    static PaperCapabilities of(const QPrinter &printer);
    bool takesCode(int code) const;
    bool takesCustom(const QSizeF &mm) const;
};

// The standard paper code of a page H wide and P long (A3 8, A4 9, A5 11, B4 12, B5 13),
// else 256 (a user-defined size).
int autoPaperCode(double H, double P);

// Tags of one page and where they start along page y.
struct StripLayout {
    int tags = 1;                // n; 0 when the "連札数" entry is below 1 or not a number
    double margin = 0;           // m
    double pageLength = 0;       // P = n W + m
    std::vector<double> origins; // t_k, k = 0 .. n (one more: the last cut mark)
};
StripLayout stripLayout(const PrintOptions &o, int W);

// What a rendering did, for the caller and for tests.
struct RenderReport {
    int tags = 0;
    int pages = 0;            // pages drawn (copies made by repeating)
    int printerCopies = 1;    // copies asked of the printer
    double pageWidth = 0;     // H
    double pageLength = 0;    // P
    int askedPaperCode = 0;   // 0: none asked
    int takenPaperCode = 0;   // read back after asking
    bool paperFellBack = false;
    int orientation = 1;      // 1 portrait, 2 landscape
    double ax = 0, ay = 0;
    std::vector<double> tagOriginsY; // y0 of every tag drawn on the first page
    std::vector<double> cutMarksY;   // y of every cut mark on the first page
    bool pastedDrawn = false;
    QList<int> framesDrawn;          // slots, in drawing order, of the first tag
};

// What a sheet asks of the printer for its whole job: the page, the paper, the colour, the
// feed and the copies the printer itself makes. Sheets whose set-ups share a job (see
// sharesJobWith) can be printed one after another as one job.
struct JobSetUp {
    int sheetWidth = 0;       // W
    double pageWidth = 0;     // H
    bool multiTag = false;
    int tags = 1;
    PaperChoice paperChoice = PaperChoice::Auto;
    int listedPaperCode = 0;  // only with a listed paper
    bool orientationChanged = false; // only with the automatic paper
    bool centreFeed = false;
    bool manualTray = false;
    bool colourMode = false;
    bool monochrome = false;
    bool copiesByRepeat = false;
    int printerCopies = 1;    // copies asked of the printer (1 when copies are repeated pages)

    bool operator==(const JobSetUp &) const = default;
    // Equal set-ups, and copies that are pages of the job rather than copies of the whole
    // job (the printer would repeat every sheet of the job, in another order).
    bool sharesJobWith(const JobSetUp &other) const;
    // The printer repeats the whole job for the copies, so no other sheet may join it.
    bool printerMakesCopies() const { return !copiesByRepeat && printerCopies != 1; }
};
JobSetUp jobSetUpOf(const PrintOptions &o, const Preview &pv);

// A job of one or more sheets on one surface, set up from its first sheet.
struct SheetJob {
    Surface *target = nullptr;
    JobSetUp setUp;
    StripLayout strip;
    RenderReport setUpReport; // the paper fields filled by the set-up
    int pagesDrawn = 0;
    bool ended = false;
};

// Sets up a PrinterPage from the print options (nothing is drawn yet), or sizes and clears
// a PageRaster (normalising the "連札数" entry as the print dialog shows it).
// caps: the printer's papers; when null they are asked of the printer itself.
SheetJob beginSheetJob(Surface &target, Model &m, const Preview &pv, const PaperCapabilities *caps = nullptr);
// Draws the current sheet onto the job, on new pages after the job's earlier ones; its
// copies, when they are repeated pages, come from the sheet's own options. The caller
// sees to it that the sheet's set-up shares the job. A page raster holds one page: a
// later sheet replaces it.
RenderReport drawSheetPages(SheetJob &job, Model &m, Preview &pv, const EngineResources &res,
                            const LayoutEnv &env);
// Sets the job up again for the current sheet, whose set-up differs from the job's, on a
// PDF writer, which takes another paper between pages: the pages drawSheetPages draws next
// are on the sheet's own paper and in its own orientation (copies, colour and feed stay
// as the job began). False for any other target: a printer job keeps one set-up, so the
// caller ends it and begins another.
bool changeSheetJobPaper(SheetJob &job, Model &m, const Preview &pv);
// Ends the job: a printer job with pages goes out; one without pages is never sent.
void endSheetJob(SheetJob &job);

// One sheet as one job: beginSheetJob, drawSheetPages, endSheetJob.
RenderReport renderSheet(Surface &target, Model &m, Preview &pv, const EngineResources &res,
                         const LayoutEnv &env, const PaperCapabilities *caps = nullptr);

// The print dialog's preview: the box with the raster's proportions inside a frame (full
// width when the raster is wider than tall, else full height), centred.
QRectF previewBoxIn(const QSizeF &frame, const QSize &raster);
// The raster stretched into that box (shrinking combines pixels by AND, as every raster
// transfer does), turned by 180 degrees unless preview180 is on.
QImage previewPicture(const QImage &raster, const QSize &box, bool preview180);

} // namespace ozn
