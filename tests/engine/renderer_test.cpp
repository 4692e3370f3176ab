/*
 * Draws sheets through renderSheet onto two kinds of page: an in-memory PageRaster, whose pixels
 * are sampled, and a QPrinter writing PDF files, whose layout, page count and very existence are
 * checked. The usual path is choosePaper, which fits the Preview to a paper row, then changes to
 * the Model, then a surface, then the render, whose RenderReport tells which paper, tags and pages
 * came out. A SheetJob splits that render into begin, draw and end, so that several sheets can
 * share one print job. The fixture keeps model, preview and a temporary resource folder together
 * for one test; paper codes, strip layout and preview scaling are tested without it.
 */
#include "engine/renderer.h"

#include "engine/geometry.h"
#include "engine/surface.h"
#include "support/late_key_press.h"
#include "support/resource_folders.h"
#include "support/turn_tool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace ozn;

namespace {

// The full alpha byte is part of these values: tests compare whole pixels with them, while isWhite
// looks at the 24 colour bits alone.
constexpr QRgb kGreen = 0xFF00C800;
constexpr QRgb kRed = 0xFFFF0000;

// Only pure white counts as blank, so even a faint antialiased edge is ink to the callers.
bool isWhite(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// Samples the pixel holding a point given in page millimetres. The product is cut down, not
// rounded: (105, 150) reads pixel (396, 566). The point must lie on the page, as nothing is
// clipped here.
QRgb at(const PageRaster &r, double xMm, double yMm)
{
    return r.image().pixel(static_cast<int>(xMm * kPixelsPerMm), static_cast<int>(yMm * kPixelsPerMm));
}

// Ink (not white) anywhere inside a rectangle of millimetres.
bool inkIn(const QImage &img, const QRectF &mm)
{
    // A QRect built from two corner points includes both, so the pixels under the right and bottom
    // edges are searched too.
    const QRect px(QPoint(int(mm.left() * kPixelsPerMm), int(mm.top() * kPixelsPerMm)),
                   QPoint(int(mm.right() * kPixelsPerMm), int(mm.bottom() * kPixelsPerMm)));
    // Clipping keeps pixel() inside the image. A rectangle wholly outside becomes empty, the loops
    // do not run and the answer is false.
    const QRect r = px.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!isWhite(img.pixel(x, y))) return true;
    return false;
}

// Counts pages by searching the raw bytes of the PDF for page objects, without a PDF library.
// Returns -1 when the file cannot be opened, which keeps a missing file apart from one without
// pages.
int pdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    // Latin-1 maps each byte to one character, so binary streams cannot upset the search. The [^s]
    // passes over the /Type /Pages nodes of the page tree, which would otherwise raise the count.
    return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// Gives each test a fresh folder, model and preview. A fatal failure in SetUp keeps the test body
// from running, so tests may rely on the pictures being there.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        res = test::resourcesIn(dir.path());
        // Must stay above the 0.8 s that the slow tool of one test takes, or its picture would be
        // left out.
        res.turnTimeLimitMs = 3000;
        QImage mizuhiki(378, 378, QImage::Format_RGB32); // 100 mm
        mizuhiki.fill(kGreen);
        // The format is named because QImage would otherwise choose it by the suffix, and Qt
        // writes no GIF. Both pictures are the same green, so a green pixel proves that mizuhiki
        // was drawn there but not from which of the two files.
        for (const char *n : {"0.gif", "10.gif"}) ASSERT_TRUE(mizuhiki.save(res.programFolder + "/" + n, "PNG"));
        QImage wrap(400, 400, QImage::Format_RGB32);
        wrap.fill(0xFF3060C0);
        // This name has no suffix at all, so without the format argument the save would fail.
        ASSERT_TRUE(wrap.save(res.dataFolder + "/簡易包装紙画像/H00", "PNG"));
        m = defaultModel();
        m.print.printMizuhiki = true;
        pv.areaWidth = 400;
        pv.areaHeight = 300;
    }

    // Row is an index into m.paperTable, so a test that wants its own size edits the entry first
    // and chooses it afterwards. Tests call this before they render, since it settles pv.W and
    // pv.H; for row 12 these are 55 and 210.
    void choosePaper(int row) { applyPaper(m, pv, res, env, row, true); }

    QString pdfPath(const char *name) const { return dir.path() + "/" + name; }

    // Declared first and so destroyed last: removing the folder takes the pictures and PDF files
    // with it, after the members that refer to its paths are gone.
    QTemporaryDir dir;
    EngineResources res;
    LayoutEnv env;
    Model m;
    Preview pv;
};

// The size has to match in the given order, across the page first. 210 x 297 is code 9, but 297 x
// 210 is 256, the code for a user-defined page, and so is 210 x 285, which is merely close to A4.
TEST(AutoPaper, StandardCodesByWidthThenLength)
{
    struct Case {
        double H, P;
        int code;
    };
    const Case cases[] = {{297, 420, 8}, {210, 297, 9}, {148, 210, 11}, {257, 364, 12}, {182, 257, 13},
                          {297, 210, 256}, {210, 285, 256}, {105, 150, 256}};
    for (const Case &c : cases) EXPECT_EQ(autoPaperCode(c.H, c.P), c.code) << c.H << " x " << c.P;
}

// A single sheet keeps its own length and starts at 0, whatever the tag count says. A strip gets 5
// mm at each end: 5 tags of 55 mm make 5 * 55 + 10 = 285.
TEST(Strip, TagsMarginAndOrigins)
{
    PrintOptions o;
    o.multiTag = false;
    o.tagCount = "5";
    StripLayout single = stripLayout(o, 297);
    EXPECT_EQ(single.tags, 1);
    EXPECT_EQ(single.pageLength, 297);
    EXPECT_EQ(single.origins.front(), 0);

    o.multiTag = true;
    StripLayout s = stripLayout(o, 55);
    EXPECT_EQ(s.tags, 5);
    EXPECT_EQ(s.pageLength, 285);
    // One origin more than there are tags: 280 is where the fifth tag ends, and it is needed for
    // the last cut mark.
    EXPECT_EQ(s.origins, (std::vector<double>{5, 60, 115, 170, 225, 280}));

    struct Case {
        const char *entry;
        int tags;
    };
    // The entry is free text. Unreadable or empty text counts as 0, and full-width digits and a
    // leading space are accepted. 2.5 and 3.5 both give 3, which neither rounding half up (3 and
    // 4) nor half to even (2 and 4) would do, so a tidier conversion would change the result.
    for (const Case c : {Case{"0", 0}, Case{"abc", 0}, Case{"", 0}, Case{"1", 1}, Case{"2.5", 3}, Case{"3.5", 3},
                         Case{"１２", 12}, Case{" 7", 7}}) {
        o.tagCount = QString::fromUtf8(c.entry);
        EXPECT_EQ(stripLayout(o, 55).tags, c.tags) << c.entry;
    }
}

// The sheet lies turned on the page: its 210 mm height runs across and its 297 mm width runs down,
// giving 794 x 1123 pixels.
TEST_F(RendererTest, A4PageRasterWithMizuhikiAndFrames)
{
    choosePaper(2);
    m.sheet.frame(FrameSlot::Omotegaki).text = "御祝";
    m.sheet.frame(FrameSlot::Name).text = "山田太郎";
    m.sheet.frame(FrameSlot::UpperRight).text = "";
    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_EQ(page.pixelWidth(), qRound(210 * kPixelsPerMm));
    EXPECT_EQ(page.pixelHeight(), qRound(297 * kPixelsPerMm));
    EXPECT_EQ(rep.tags, 1);
    EXPECT_EQ(rep.pages, 1);
    EXPECT_EQ(rep.framesDrawn, (QList<int>{1, 5})); // empty frames skipped, slot order
    // The mizuhiki square in the middle (43.5 .. 253.5 mm along page y); strips outside it.
    EXPECT_EQ(at(page, 105, 150), kGreen);
    EXPECT_EQ(at(page, 105, 20), kGreen);
    // Every dark pixel lies in the page rectangle of a frame box: sheet (x, y) is page (y, W - x).
    // Along the column a justified line may end up to 1.5 mm late (its spacing is whole mm),
    // and a brush face's strokes reach a little beyond the em box.
    auto onPage = [&](FrameSlot slot) {
        // Frame boxes are kept in preview units, so sheetRectOf first brings them to sheet
        // millimetres.
        const FrameBox &b = pv.box(slot);
        const QRectF r = sheetRectOf(pv, b.left, b.top, b.width, b.height);
        // The quarter turn swaps the sides and counts page y from the sheet's right edge. A box at
        // sheet x 100 to 120 and y 30 to 80 lands at page x 30 to 80 and y 177 to 197. The wider 3
        // mm allowance is on page x because the columns run that way.
        return QRectF(r.top(), 297 - r.right(), r.height(), r.width()).adjusted(-3, -1, 3, 1);
    };
    const QRectF name = onPage(FrameSlot::Name), inscription = onPage(FrameSlot::Omotegaki);
    const QImage &img = page.image();
    int nameInk = 0, stray = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // The limit tells text from mizuhiki: the green has a grey value of 200 * 16 / 32 =
            // 100 and is passed over, as are the paler edges of the strokes.
            if (qGray(img.pixel(x, y)) >= 60) continue;
            const QPointF p(x / kPixelsPerMm, y / kPixelsPerMm);
            if (name.contains(p)) ++nameInk;
            else if (!inscription.contains(p)) ++stray;
        }
    // Without this lower bound the stray count could be 0 simply because no text was drawn.
    EXPECT_GT(nameInk, 200);
    EXPECT_EQ(stray, 0);
}

TEST_F(RendererTest, NoMizuhikiWhenOff)
{
    choosePaper(2);
    m.print.printMizuhiki = false;
    // The inscription is emptied so that any ink found below would have to come from mizuhiki.
    m.sheet.frame(FrameSlot::Omotegaki).text = "";
    PageRaster page;
    renderSheet(page, m, pv, res, env);
    EXPECT_TRUE(isWhite(at(page, 105, 150)));
    EXPECT_TRUE(isWhite(at(page, 105, 20)));
    EXPECT_FALSE(inkIn(page.image(), QRectF(2, 2, 200, 290)));
}

// Follows a strip of five 55 mm tags down to the pixels. The report gives five tag origins but six
// cut marks, one at the start of each tag and one at the end of the last.
TEST_F(RendererTest, TanzakuStripOnThePageRaster)
{
    choosePaper(12); // 短冊 55 x 210
    ASSERT_EQ(pv.W, 55);
    m.print.multiTag = true;
    m.print.tagCount = "5";
    m.sheet.frame(FrameSlot::Omotegaki).text = "";
    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_EQ(rep.tags, 5);
    EXPECT_EQ(page.pixelWidth(), qRound(210 * kPixelsPerMm));
    EXPECT_EQ(page.pixelHeight(), qRound(285 * kPixelsPerMm));
    EXPECT_EQ(rep.tagOriginsY, (std::vector<double>{5, 60, 115, 170, 225}));
    EXPECT_EQ(rep.cutMarksY, (std::vector<double>{5, 60, 115, 170, 225, 280}));
    // Six grey marks 15 mm long at the sheet's bottom end (page x 195 .. 210).
    for (double y : rep.cutMarksY) {
        const int py = static_cast<int>(y * kPixelsPerMm);
        bool grey = false;
        // The line may fall on a neighbouring pixel row once millimetres are rounded, so one row
        // either side is accepted.
        for (int dy = -1; dy <= 1 && !grey; ++dy) {
            const QRgb c = page.image().pixel(int(202 * kPixelsPerMm), py + dy);
            // Neither background can pass for a mark: red is 0 in the green and 255 in white, 128
            // and 127 away from 0x80, where less than 60 is allowed.
            grey = std::abs(qRed(c) - 0x80) < 60 && qRed(c) == qBlue(c);
        }
        EXPECT_TRUE(grey) << y;
        // Not longer than 15 mm: 5 mm further up the sheet the row is as the mizuhiki left it.
        EXPECT_EQ(page.image().pixel(int(190 * kPixelsPerMm), py), page.image().pixel(int(100 * kPixelsPerMm), py)) << y;
    }
    // The margins at both ends carry no mizuhiki.
    EXPECT_TRUE(isWhite(at(page, 100, 2)));
    // The last tag ends at 280 and the page at 285, so 283 lies in the end margin, just as 2 lies
    // in the first one.
    EXPECT_TRUE(isWhite(at(page, 100, 283)));
    EXPECT_EQ(at(page, 100, 6), kGreen);
}

// renderSheet writes the tag count back into the model. An entry of zero still draws no tag in
// this run and only then reads "1" for the next; full-width digits come back as ordinary ones.
TEST_F(RendererTest, TagCountBelowOneDrawsNoTagAndIsSetToOne)
{
    choosePaper(12);
    m.print.multiTag = true;
    m.print.tagCount = "０";
    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_EQ(rep.tags, 0);
    EXPECT_TRUE(rep.tagOriginsY.empty());
    EXPECT_EQ(m.print.tagCount, "1");
    m.print.tagCount = "１２";
    renderSheet(page, m, pv, res, env);
    EXPECT_EQ(m.print.tagCount, "12");
}

// The printer starts on Letter, so code 9 can only be found afterwards if the render really
// changed the page size.
TEST_F(RendererTest, PrinterA4AutoIsPortraitCodeNine)
{
    choosePaper(2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("a4.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    PrinterPage page(printer);
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_EQ(rep.askedPaperCode, 9);
    EXPECT_EQ(rep.takenPaperCode, 9);
    EXPECT_FALSE(rep.paperFellBack);
    EXPECT_EQ(rep.orientation, 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.pageLayout().pageSize().windowsId(), 9);
    // On the printer the tags start at the adjustments less 2 and 3 mm.
    EXPECT_EQ(rep.tagOriginsY, (std::vector<double>{-3}));
    // The PrinterPage is still alive when the file is read, so this relies on renderSheet having
    // ended the print job itself.
    EXPECT_EQ(pdfPageCount(pdfPath("a4.pdf")), 1);
}

// The 285 mm strip matches no standard size and is asked for as code 256 with its exact measures.
TEST_F(RendererTest, PrinterStripAsksAUserDefinedPage)
{
    choosePaper(12);
    m.print.multiTag = true;
    m.print.tagCount = "5";
    // These adjustments cancel the 2 and 3 mm taken off on a printer: 3 - 3 + 5 puts the first
    // mark at 5, so the marks equal those on the raster.
    m.print.verticalMm = "3";
    m.print.horizontalMm = "2";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("strip.pdf"));
    PrinterPage page(printer);
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_EQ(rep.askedPaperCode, 256);
    EXPECT_EQ(rep.takenPaperCode, 256);
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), 210, 0.05);
    EXPECT_NEAR(mm.height(), 285, 0.05);
    EXPECT_EQ(rep.cutMarksY, (std::vector<double>{5, 60, 115, 170, 225, 280}));
}

TEST_F(RendererTest, RefusedSizeFallsBackToA4WithoutCentreShift)
{
    choosePaper(12);
    m.print.multiTag = true;
    m.print.tagCount = "5";
    m.print.centreFeed = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("refused.pdf"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    PaperCapabilities caps;
    // Stands for a printer that takes nothing but the listed codes. Passing it to renderSheet
    // makes the refusal repeatable, as the PDF printer itself accepts user-defined sizes.
    caps.restricted = true;
    caps.customSizes = false;
    // Code 11, A5, is on offer as well, but at 148 x 210 mm it is too small for the 210 x 285
    // page.
    caps.codes = {8, 9, 11};
    PrinterPage page(printer);
    const RenderReport rep = renderSheet(page, m, pv, res, env, &caps);
    EXPECT_EQ(rep.askedPaperCode, 256);
    EXPECT_TRUE(rep.paperFellBack);
    EXPECT_EQ(rep.takenPaperCode, 9); // P = 285 <= 297, H = 210 <= 210
    EXPECT_EQ(rep.ax, 0);             // (210 - 210) / 2
    EXPECT_EQ(printer.pageLayout().pageSize().windowsId(), 9);
}

TEST_F(RendererTest, RefusedLongStripFallsBackToA3CentredAcross)
{
    // A paper row 150 high and 60 wide as a strip of 5: P = 310 > 297, so A3; centre feed in
    // portrait shifts the 150 mm sheet by (297 - 150) / 2 across.
    m.paperTable[13].heightMm = "150";
    m.paperTable[13].widthMm = "60";
    choosePaper(13);
    m.print.multiTag = true;
    m.print.tagCount = "5";
    m.print.centreFeed = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("a3.pdf"));
    PaperCapabilities caps;
    caps.restricted = true;
    caps.customSizes = false;
    caps.codes = {8, 9};
    PrinterPage page(printer);
    const RenderReport rep = renderSheet(page, m, pv, res, env, &caps);
    EXPECT_TRUE(rep.paperFellBack);
    EXPECT_EQ(rep.takenPaperCode, 8);
    EXPECT_EQ(rep.ax, 73.5);
    // The vertical adjustment is unaffected by the fallback: 3 mm off for the printer and the 5 mm
    // strip margin leave 2.
    EXPECT_EQ(rep.tagOriginsY.front(), -3 + 5);

    // Without centre feed there is no shift.
    m.print.centreFeed = false;
    QPrinter printer2(QPrinter::HighResolution);
    printer2.setOutputFormat(QPrinter::PdfFormat);
    printer2.setOutputFileName(pdfPath("a3b.pdf"));
    PrinterPage page2(printer2);
    EXPECT_EQ(renderSheet(page2, m, pv, res, env, &caps).ax, 0);
}

// The count is applied in one place only, either as pages in the job or as the printer's copy
// number. Applying it in both would turn 3 copies into 9.
TEST_F(RendererTest, CopiesByRepeatOrByThePrinter)
{
    choosePaper(2);
    pv.simpleWrapping = true;
    m.print.copies = "3";
    m.print.copiesByRepeat = true;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath("three.pdf"));
        PrinterPage page(printer);
        const RenderReport rep = renderSheet(page, m, pv, res, env);
        EXPECT_EQ(rep.pages, 3);
        EXPECT_EQ(rep.printerCopies, 1);
    }
    // Read after the block has closed, when both the page surface and the printer are gone.
    EXPECT_EQ(pdfPageCount(pdfPath("three.pdf")), 3);

    m.print.copiesByRepeat = false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("one.pdf"));
    PrinterPage page(printer);
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_EQ(rep.pages, 1);
    EXPECT_EQ(rep.printerCopies, 3);
    EXPECT_EQ(printer.copyCount(), 3);
}

// Also checks that monochrome and the manual tray reach the printer's own settings.
TEST_F(RendererTest, ColourModeManualFeedAndLandscape)
{
    // A tall sheet (熨斗袋(小) 90 x 175) turned: the paper is asked the other way round
    // (90 wide, 175 high), so that the turned page is again 175 wide and 90 long. Where its
    // ink lands on paper is checked on the print queue.
    choosePaper(10);
    m.print.orientationChanged = true;
    m.print.monochrome = true;
    m.print.manualTray = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("land.pdf"));
    PrinterPage page(printer);
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_EQ(rep.orientation, 2);
    EXPECT_EQ(rep.takenPaperCode, 256);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // QPageLayout::pageSize() leaves the orientation out, so this is the upright paper as asked
    // for; the turned page measures 175 x 90.
    const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(paper.width(), 90, 0.05);
    EXPECT_NEAR(paper.height(), 175, 0.05);
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
    EXPECT_EQ(printer.paperSource(), QPrinter::Manual);
}

// A count that comes to zero must not even start a job, since starting one already creates the
// output file.
TEST_F(RendererTest, NoCopiesDrawNoPageAndSendNoJob)
{
    choosePaper(2);
    m.sheet.frame(FrameSlot::Name).text = "山田";
    struct Case {
        const char *copies;
        int pages;
    };
    // Fractions go to the nearest whole number, so 0.4 prints nothing and 0.6 prints once.
    // Negative and unreadable entries count as 0.
    const Case cases[] = {{"0", 0}, {"０", 0}, {"-2", 0}, {"abc", 0}, {"0.4", 0}, {"0.6", 1}, {"2", 2}};
    int n = 0;
    for (const bool byRepeat : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.copies) + (byRepeat ? " repeated" : " by the printer"));
            m.print.copies = QString::fromUtf8(c.copies);
            m.print.copiesByRepeat = byRepeat;
            // Each case has its own file; with a shared name the check for existence could be
            // answered by an earlier case.
            const QString path = pdfPath("copies") + QString::number(++n) + ".pdf";
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            RenderReport rep;
            {
                // The surface goes out of scope before the checks, so its destruction must not
                // send an empty job either. The printer outlives it because copyCount() is read
                // below.
                PrinterPage page(printer);
                rep = renderSheet(page, m, pv, res, env);
            }
            if (c.pages == 0) {
                EXPECT_EQ(rep.pages, 0);
                EXPECT_FALSE(QFile::exists(path)) << "a job was sent";
            } else if (byRepeat) {
                EXPECT_EQ(rep.pages, c.pages);
                EXPECT_EQ(pdfPageCount(path), c.pages);
            } else {
                EXPECT_EQ(rep.pages, 1);
                EXPECT_EQ(rep.printerCopies, c.pages);
                EXPECT_EQ(printer.copyCount(), c.pages);
            }
        }
    }
}

// Begin sets up the paper once, each draw call takes the current text and copies from the model,
// and end sends the whole job. The sheets add up to 1 + 2 + 0 + 1 = 4 pages.
TEST_F(RendererTest, SeveralSheetsInOneJobEachStartOnANewPage)
{
    choosePaper(2);
    m.print.copiesByRepeat = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("job.pdf"));
    {
        PrinterPage page(printer);
        SheetJob job = beginSheetJob(page, m, pv);
        EXPECT_EQ(job.setUpReport.takenPaperCode, 9);
        // Names, copies as repeated pages: 1 + 2 + 0 + 1 pages.
        const char *names[] = {"山田", "鈴木", "佐藤", "髙橋"};
        const char *copies[] = {"1", "2", "0", "1"};
        const int pages[] = {1, 2, 0, 1};
        for (int i = 0; i < 4; ++i) {
            m.sheet.frame(FrameSlot::Name).text = QString::fromUtf8(names[i]);
            m.print.copies = copies[i];
            // A sheet may join only while its set-up agrees with the one taken at the beginning.
            // Copies made as repeated pages are not part of that, so the changing count does no
            // harm.
            ASSERT_TRUE(job.setUp.sharesJobWith(jobSetUpOf(m.print, pv))) << i;
            const RenderReport rep = drawSheetPages(job, m, pv, res, env);
            EXPECT_EQ(rep.pages, pages[i]) << i;
            // A sheet with no copies reports no tag origins, and it neither adds a page nor ends
            // the job for those after it.
            EXPECT_EQ(rep.tagOriginsY, pages[i] ? std::vector<double>{-3} : std::vector<double>{}) << i;
        }
        EXPECT_EQ(job.pagesDrawn, 4);
        endSheetJob(job);
        endSheetJob(job); // a second end sends nothing more
    }
    EXPECT_EQ(pdfPageCount(pdfPath("job.pdf")), 4);
}

// The job is begun and ended in the normal way, but no draw call yields a page, so no file may
// appear even once the surface is destroyed.
TEST_F(RendererTest, JobWithoutPagesIsNeverSent)
{
    choosePaper(2);
    m.print.copiesByRepeat = true;
    m.print.copies = "0";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("none.pdf"));
    {
        PrinterPage page(printer);
        SheetJob job = beginSheetJob(page, m, pv);
        EXPECT_EQ(drawSheetPages(job, m, pv, res, env).pages, 0);
        endSheetJob(job);
    }
    EXPECT_FALSE(QFile::exists(pdfPath("none.pdf")));
}

// Two sheets may share a job only if everything the printer is told at its start is the same. What
// is merely drawn, such as mizuhiki or the adjustments, may differ from sheet to sheet.
TEST_F(RendererTest, SheetsShareAJobOnlyWithTheSameSetUpAndCopiesAsPages)
{
    choosePaper(2);
    const JobSetUp base = jobSetUpOf(m.print, pv);
    EXPECT_TRUE(base.sharesJobWith(base));
    struct Case {
        const char *what;
        std::function<void(PrintOptions &, Preview &)> change;
        bool shares;
    };
    // The first case changes nothing: jobSetUpOf is given only the print options and the preview,
    // so a name cannot influence it. The others change one value each, so a failure points to that
    // value.
    const Case cases[] = {
        {"another name only", [](PrintOptions &, Preview &) {}, true},
        {"mizuhiki off", [](PrintOptions &o, Preview &) { o.printMizuhiki = false; }, true},
        {"adjustments", [](PrintOptions &o, Preview &) { o.horizontalMm = "3"; }, true},
        {"another sheet", [](PrintOptions &, Preview &p) { p.W = 182; }, false},
        {"another page width", [](PrintOptions &, Preview &p) { p.H = 148; }, false},
        {"turned", [](PrintOptions &o, Preview &) { o.orientationChanged = true; }, false},
        {"printer's own paper", [](PrintOptions &o, Preview &) { o.paperChoice = PaperChoice::KeepPrinter; }, false},
        {"strip", [](PrintOptions &o, Preview &) { o.multiTag = true; }, false},
        {"colour", [](PrintOptions &o, Preview &) { o.colourMode = true; }, false},
        {"monochrome", [](PrintOptions &o, Preview &) { o.monochrome = true; }, false},
        {"manual feed", [](PrintOptions &o, Preview &) { o.manualTray = true; }, false},
        {"centre feed", [](PrintOptions &o, Preview &) { o.centreFeed = true; }, false},
        {"printer copies 2", [](PrintOptions &o, Preview &) { o.copies = "2"; }, false},
        {"repeated copies", [](PrintOptions &o, Preview &) { o.copiesByRepeat = true; }, false},
    };
    for (const Case &c : cases) {
        // Fresh copies for each case keep one change from leaking into the next.
        PrintOptions o = m.print;
        Preview p = pv;
        c.change(o, p);
        const JobSetUp other = jobSetUpOf(o, p);
        EXPECT_EQ(base.sharesJobWith(other), c.shares) << c.what;
        // Asked from both sides because the answer must not depend on which sheet came first.
        EXPECT_EQ(other.sharesJobWith(base), c.shares) << c.what;
    }

    // Copies made by the printer repeat the whole job: two such sheets never share one,
    // while repeated copies of any number do.
    PrintOptions twice = m.print;
    twice.copies = "2";
    EXPECT_FALSE(jobSetUpOf(twice, pv).sharesJobWith(jobSetUpOf(twice, pv)));
    twice.copiesByRepeat = true;
    PrintOptions thrice = twice;
    thrice.copies = "3";
    EXPECT_TRUE(jobSetUpOf(twice, pv).sharesJobWith(jobSetUpOf(thrice, pv)));
    // A listed paper counts by its number; the turn only with the automatic paper.
    PrintOptions listed = m.print;
    listed.paperChoice = PaperChoice::Listed;
    listed.listedPaperCode = 9;
    PrintOptions listedTurned = listed;
    listedTurned.orientationChanged = true;
    EXPECT_TRUE(jobSetUpOf(listed, pv).sharesJobWith(jobSetUpOf(listedTurned, pv)));
    listedTurned.listedPaperCode = 8;
    EXPECT_FALSE(jobSetUpOf(listed, pv).sharesJobWith(jobSetUpOf(listedTurned, pv)));
}

// The code alone cannot tell the two pages apart: 90 x 175 and 210 x 285 are both reported as 256.
TEST_F(RendererTest, PrinterStillHoldingAnotherUserPageFallsBackWhenTheSizeIsRefused)
{
    // The printer holds a user-defined page from an earlier job; this job's size is refused,
    // so nothing is asked and the read-back must not take the old page for this one.
    choosePaper(12);
    m.print.multiTag = true;
    m.print.tagCount = "5";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath("held.pdf"));
    printer.setPageSize(QPageSize(QSizeF(90, 175), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    PaperCapabilities caps;
    caps.restricted = true;
    caps.customSizes = true;
    caps.maxCustomMm = QSizeF(200, 200); // 210 x 285 is too wide for it
    caps.codes = {8, 9};
    PrinterPage page(printer);
    const RenderReport rep = renderSheet(page, m, pv, res, env, &caps);
    EXPECT_EQ(rep.askedPaperCode, 256);
    EXPECT_TRUE(rep.paperFellBack);
    EXPECT_EQ(rep.takenPaperCode, 9);
    EXPECT_EQ(printer.pageLayout().pageSize().windowsId(), 9);
}

TEST_F(RendererTest, PastedPictureGoesThroughTheRotationTool)
{
    choosePaper(2);
    m.print.printMizuhiki = false;
    m.sheet.frame(FrameSlot::Omotegaki).text = "";
    // A picture 100 x 50 px; the tool stands in with a turned copy prepared beforehand.
    QImage pic(100, 50, QImage::Format_RGB32);
    pic.fill(kRed);
    const QString turnedFixture = dir.path() + "/turned.bmp";
    ASSERT_TRUE(pic.transformed(QTransform().rotate(-90)).save(turnedFixture, "BMP"));
    // The script takes "1," followed by the path of an existing picture, and leaves its result
    // beside it as vuvazuv.bmp. Other arguments end in failure, so the test also fixes how the
    // renderer calls the tool.
    test::writeTurnTool(res.programFolder, QStringLiteral("case \"$1\" in 1,*) ;; *) exit 1 ;; esac\n"
                                                        "p=\"${1#1,}\"\n"
                                                        "[ -f \"$p\" ] || exit 1\n"
                                                        "cp '%1' \"$(dirname \"$p\")/vuvazuv.bmp\"\n")
                                             .arg(turnedFixture));
    m.sheet.image.picture = pic;
    m.sheet.image.scaleTenths = 10;
    m.sheet.image.imageLeft = 100;
    m.sheet.image.imageTop = 20;
    // Works out pv.pasted from the picture, scale and position, so it has to come after those are
    // set and after the paper is chosen.
    fitPastedImage(pv, m.sheet);
    ASSERT_TRUE(pv.pasted.visible);

    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_TRUE(rep.pastedDrawn);
    // At page (top / f, W - (left + width) / f), 13.2 mm along x and 26.5 mm along y.
    const double f = pv.f;
    const double x = 20 / f, y = 297 - (100 + pv.pasted.width) / f;
    // The turned picture is 50 x 100 pixels, or 13.2 x 26.5 mm. Points near its middle and its far
    // corner must be red, and points 1 to 1.5 mm outside each edge must be white.
    EXPECT_EQ(at(page, x + 6, y + 13), kRed);
    EXPECT_TRUE(isWhite(at(page, x - 1, y + 13)));
    EXPECT_TRUE(isWhite(at(page, x + 6, y - 1)));
    EXPECT_EQ(at(page, x + 12.5, y + 25.8), kRed);
    EXPECT_TRUE(isWhite(at(page, x + 14.5, y + 13)));
    EXPECT_TRUE(isWhite(at(page, x + 6, y + 28)));
    // Both exchange files are gone.
    EXPECT_FALSE(QFile::exists(res.settingsFolder + "/vuvazuv0.bmp"));
    EXPECT_FALSE(QFile::exists(res.settingsFolder + "/vuvazuv.bmp"));
}

// While waiting for the tool the renderer must leave user input in the queue, for a key handled in
// mid-page could change the model being drawn.
TEST_F(RendererTest, WaitForTheRotationToolHandlesNoUserEvent)
{
    choosePaper(2);
    m.print.printMizuhiki = false;
    QImage pic(100, 50, QImage::Format_RGB32);
    pic.fill(kRed);
    const QString turnedFixture = dir.path() + "/turned.bmp";
    ASSERT_TRUE(pic.transformed(QTransform().rotate(-90)).save(turnedFixture, "BMP"));
    // A slow tool: it answers after 0.8 s.
    test::writeTurnTool(res.programFolder, QStringLiteral("p=\"${1#1,}\"\n"
                                                        "sleep 0.8\n"
                                                        "cp '%1' \"$(dirname \"$p\")/vuvazuv.bmp\"\n")
                                             .arg(turnedFixture));
    m.sheet.image.picture = pic;
    m.sheet.image.scaleTenths = 10;
    m.sheet.image.imageLeft = 100;
    m.sheet.image.imageTop = 20;
    fitPastedImage(pv, m.sheet);

    // A key press arrives while the renderer waits for the tool.
    test::KeyCounter receiver;
    // The delay of 200 has to fall within the tool's 0.8 s, or the press would miss the wait it is
    // meant to hit.
    test::LateKeyPress typist(receiver, 200);
    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    const bool posted = typist.join();
    ASSERT_TRUE(rep.pastedDrawn);
    // Without a posted event the zero count below would prove nothing.
    ASSERT_TRUE(posted);
    EXPECT_EQ(receiver.presses, 0) << "a user event was handled while the page was being drawn";
    // Delivers what is queued for the receiver. The count going from 0 to 1 shows that the press
    // was held back, not lost.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.presses, 1);
}

// A tool that reports success but writes no file costs only the picture: the rest of the page is
// drawn and the exchange file is still removed.
TEST_F(RendererTest, PastedPictureLeftOutWhenTheToolDoesNotAnswer)
{
    choosePaper(2);
    m.print.printMizuhiki = true;
    // Shortened from the fixture's 3000 so that waiting for a result that never comes stays brief.
    res.turnTimeLimitMs = 300;
    test::writeTurnTool(res.programFolder, "exit 0\n");
    QImage pic(100, 50, QImage::Format_RGB32);
    pic.fill(kRed);
    m.sheet.image.picture = pic;
    m.sheet.image.scaleTenths = 10;
    m.sheet.image.imageLeft = 100;
    m.sheet.image.imageTop = 20;
    fitPastedImage(pv, m.sheet);
    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    EXPECT_FALSE(rep.pastedDrawn);
    EXPECT_EQ(at(page, 105, 150), kGreen); // the rest still prints
    EXPECT_FALSE(QFile::exists(res.settingsFolder + "/vuvazuv0.bmp"));
}

// The box is the largest that fits, centred along the side with room to spare: 100 x 50 in 200 x
// 200 doubles to 200 x 100 and starts (200 - 100) / 2 = 50 down.
TEST(PrintPreview, BoxKeepsTheRasterProportions)
{
    EXPECT_EQ(previewBoxIn(QSizeF(200, 200), QSize(100, 50)), QRectF(0, 50, 200, 100));
    EXPECT_EQ(previewBoxIn(QSizeF(200, 200), QSize(50, 100)), QRectF(50, 0, 100, 200));
    EXPECT_EQ(previewBoxIn(QSizeF(300, 200), QSize(210, 297)).height(), 200);
}

// In a 4 x 2 raster a half turn takes the corner pixel (0, 0) to (3, 1); passing true as the last
// argument leaves it in place.
TEST(PrintPreview, TurnedBy180UnlessAskedNotTo)
{
    QImage raster(4, 2, QImage::Format_RGB32);
    raster.fill(0xFFFFFFFF);
    raster.setPixel(0, 0, 0xFF000000);
    const QImage turned = previewPicture(raster, QSize(4, 2), false);
    EXPECT_EQ(turned.pixel(3, 1), 0xFF000000u);
    EXPECT_EQ(turned.pixel(0, 0), 0xFFFFFFFFu);
    const QImage asDrawn = previewPicture(raster, QSize(4, 2), true);
    EXPECT_EQ(asDrawn.pixel(0, 0), 0xFF000000u);
    // Shrunk to a quarter, a one-pixel dark line still shows.
    QImage page(40, 40, QImage::Format_RGB32);
    page.fill(0xFFFFFFFF);
    for (int x = 0; x < 40; ++x) page.setPixel(x, 21, 0xFF000000);
    const QImage small = previewPicture(page, QSize(10, 10), true);
    // Row 21 falls in the block of rows 20 to 23, which becomes row 5. Averaging would give a pale
    // 191, so full black means that the dark pixel wins; row 2, made from rows 8 to 11, stays
    // white.
    EXPECT_EQ(small.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(small.pixel(5, 2), 0xFFFFFFFFu);
}

} // namespace
