// End to end: real sheets printed through CUPS onto a cups-pdf queue, the PDF turned into
// pixels with pdftoppm, and the page checked. The queue and cupsd come from
// scripts/start-cups.sh, which scripts/test.sh runs before the tests.
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "support/end_to_end.h"
#include "support/page_ink.h"
#include "support/resource_folders.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace ozn;
using namespace ozn::test;

namespace {

constexpr int kDpi = 150;
constexpr double kPxPerMm = kDpi / 25.4;

constexpr QRgb kRed = 0xFFD00000, kGreen = 0xFF00C000, kBlue = 0xFF0000D0;

bool near(QRgb a, QRgb b, int tol = 50)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// Separate stretches along one axis of a page (0 across, 1 down) where a colour's solid
// ink lies, gaps shorter than minGapMm closed.
int inkRuns(const QImage &img, double pxPerMm, QRgb colour, int axis, double minGapMm)
{
    const int len = axis == 0 ? img.width() : img.height();
    std::vector<bool> hit(len, false);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (std::abs(qRed(c) - qRed(colour)) < 60 && std::abs(qGreen(c) - qGreen(colour)) < 60 &&
                std::abs(qBlue(c) - qBlue(colour)) < 60)
                hit[axis == 0 ? x : y] = true;
        }
    int runs = 0, gap = len;
    for (int i = 0; i < len; ++i) {
        if (hit[i]) {
            if (gap >= minGapMm * pxPerMm) ++runs;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return runs;
}

bool sameSizeEitherWay(const QSizeF &a, const QSizeF &b, double tol)
{
    const auto near2 = [tol](const QSizeF &p, const QSizeF &q) {
        return std::abs(p.width() - q.width()) <= tol && std::abs(p.height() - q.height()) <= tol;
    };
    return near2(a, b) || near2(a, b.transposed());
}

// An ink and a text per frame, so a frame cut off or a tag lost shows as ink missing in
// that frame's colour.
const std::vector<QRgb> kFrameInks = {0xFFE00000, 0xFF009600, 0xFF0000E6, 0xFFD200D2,
                                      0xFF00A0A0, 0xFF8C8C00, 0xFFF07800};
const char *const kFrameTexts[kFrameCount] = {"令和元年", "御祝", "吉日", "内", "東京都", "山田太郎", "様"};

void inkEveryFrame(Model &m)
{
    for (int slot = 0; slot < kFrameCount; ++slot) {
        TextFrame &f = m.sheet.frames[slot];
        f.text = QString::fromUtf8(kFrameTexts[slot]);
        f.colour = colourFromQRgb(kFrameInks[slot]);
    }
}

// Every frame prints as much ink, in a box of the same size, as the preview shows of it.
void expectEveryFrameAsPreviewed(const QImage &printed, const std::vector<Ink> &previewed)
{
    const std::vector<Ink> got = inkByColour(printed, kPxPerMm, kFrameInks);
    for (int slot = 0; slot < kFrameCount; ++slot) {
        SCOPED_TRACE(kFrameTexts[slot]);
        const Ink &want = previewed[slot];
        ASSERT_GT(want.areaMm2, 3.0) << "the preview shows no ink of this frame";
        EXPECT_NEAR(got[slot].areaMm2 / want.areaMm2, 1.0, 0.05)
            << got[slot].areaMm2 << " mm2 printed, " << want.areaMm2 << " mm2 on the preview";
        EXPECT_TRUE(sameSizeEitherWay(got[slot].boxMm.size(), want.boxMm.size(), 1.5))
            << "printed " << got[slot].boxMm.width() << " x " << got[slot].boxMm.height() << ", preview "
            << want.boxMm.width() << " x " << want.boxMm.height();
    }
}

class PrintEndToEnd : public PdfQueueTest {
protected:
    void SetUp() override
    {
        PdfQueueTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        res = resourcesIn(dir.path());
        // Mizuhiki of 100 mm: red top strip, blue bottom strip, green knot.
        const int px = 378;
        QImage mz(px, px, QImage::Format_RGB32);
        for (int y = 0; y < px; ++y)
            for (int x = 0; x < px; ++x) mz.setPixel(x, y, y < 20 ? kRed : y >= px - 20 ? kBlue : kGreen);
        ASSERT_TRUE(mz.save(res.programFolder + "/0.gif", "PNG"));
        ASSERT_TRUE(mz.save(res.programFolder + "/10.gif", "PNG"));
        QImage wrap(400, 400, QImage::Format_RGB32);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) wrap.setPixel(x, y, ((x / 40 + y / 40) % 2) ? 0xFFE0A0A0 : 0xFFA0A0E0);
        ASSERT_TRUE(wrap.save(res.dataFolder + "/簡易包装紙画像/H00", "PNG"));

        m = defaultModel();
        m.print.printMizuhiki = true;
        pv.areaWidth = 400;
        pv.areaHeight = 300;
    }

    // Prints the current sheet on the queue (on a fresh printer unless one is given);
    // returns the PDF it produced.
    QString print(QPrinter *reuse = nullptr)
    {
        const QString title = QStringLiteral("oznE2E%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
        QPrinter fresh(QPrinterInfo::printerInfo(kSheetQueue), QPrinter::HighResolution);
        QPrinter &printer = reuse ? *reuse : fresh;
        printer.setDocName(title);
        {
            PrinterPage page(printer);
            report = renderSheet(page, m, pv, res, env);
        }
        const QString found = waitForPdf(kSheetQueue, title);
        if (!found.isEmpty()) made << found;
        return found;
    }

    // Every page of a PDF as pixels.
    QList<QImage> pages(const QString &pdf)
    {
        return pdfPages(pdf, kDpi, dir.path() + "/page" + QString::number(++rendered));
    }

    // The printer's printable-area origin for a paper: the renderer draws from there, less
    // 2 and 3 mm; the adjustments that cancel both put the sheet at the paper's corner.
    void alignOnPaper(const QPageSize &size, QPageLayout::Orientation turn = QPageLayout::Portrait)
    {
        QPrinter printer(QPrinterInfo::printerInfo(kSheetQueue), QPrinter::HighResolution);
        printer.setPageOrientation(turn);
        printer.setPageSize(size);
        const QMarginsF mg = printer.pageLayout().margins(QPageLayout::Millimeter);
        m.print.horizontalMm = QString::number(2 - mg.left(), 'f', 2);
        m.print.verticalMm = QString::number(3 - mg.top(), 'f', 2);
    }

    static QRgb pixelAt(const QImage &img, double xMm, double yMm)
    {
        return img.pixel(std::clamp(int(xMm * kPxPerMm), 0, img.width() - 1), std::clamp(int(yMm * kPxPerMm), 0, img.height() - 1));
    }

    QTemporaryDir dir;
    int rendered = 0;
    EngineResources res;
    LayoutEnv env;
    Model m;
    Preview pv;
    RenderReport report;
};

TEST_F(PrintEndToEnd, A4SheetArrivesAsA4WithTheSquareInTheMiddleAndTheNameInItsBox)
{
    applyPaper(m, pv, res, env, 2, true);
    m.sheet.frame(FrameSlot::Omotegaki).text = "御祝";
    m.sheet.frame(FrameSlot::Name).text = "山田太郎";
    applyPaper(m, pv, res, env, 2, false);
    alignOnPaper(QPageSize(QPageSize::A4));
    const QString pdf = print();
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue in " << out.toStdString();
    EXPECT_EQ(report.takenPaperCode, 9);
    const QList<QImage> imgs = pages(pdf);
    ASSERT_EQ(imgs.size(), 1);
    const QImage &img = imgs.first();
    EXPECT_NEAR(img.width(), 210 * kPxPerMm, 2);
    EXPECT_NEAR(img.height(), 297 * kPxPerMm, 2);

    // Down the middle of the page: red strip, the green square from 43.5 to 253.5 mm, blue.
    EXPECT_TRUE(near(pixelAt(img, 105, 20), kRed));
    EXPECT_TRUE(near(pixelAt(img, 105, 280), kBlue));
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        if (near(img.pixel(int(105 * kPxPerMm), y), kGreen)) {
            if (first < 0) first = y;
            last = y;
        }
    // The square's own top and bottom rows are red and blue for 11 mm.
    EXPECT_NEAR(first / kPxPerMm, 43.5 + 11.1, 1.0);
    EXPECT_NEAR(last / kPxPerMm, 253.5 - 11.1, 1.0);

    // The name's ink lies inside its box, turned onto the page: sheet (x, y) is page (y, W - x).
    const FrameBox &b = pv.box(FrameSlot::Name);
    const QRectF r = sheetRectOf(pv, b.left, b.top, b.width, b.height);
    const QRectF onPage = QRectF(r.top(), 297 - r.right(), r.height(), r.width());
    int inside = 0, outside = 0;
    const QRectF loose = onPage.adjusted(-3, -1, 3, 1);
    const QRectF inscription = [&] {
        const FrameBox &o = pv.box(FrameSlot::Omotegaki);
        const QRectF s = sheetRectOf(pv, o.left, o.top, o.width, o.height);
        return QRectF(s.top(), 297 - s.right(), s.height(), s.width()).adjusted(-3, -1, 3, 1);
    }();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) > 80 || qGreen(c) > 80 || qBlue(c) > 80) continue; // only the black ink
            const QPointF p(x / kPxPerMm, y / kPxPerMm);
            if (loose.contains(p)) ++inside;
            else if (!inscription.contains(p)) ++outside;
        }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
}

TEST_F(PrintEndToEnd, TanzakuStripOfFiveArrivesOn210By285WithSixCutMarks)
{
    applyPaper(m, pv, res, env, 12, true);
    m.print.multiTag = true;
    m.print.tagCount = "5";
    m.print.printMizuhiki = false;
    m.sheet.frame(FrameSlot::Omotegaki).text = "";
    alignOnPaper(QPageSize(QSizeF(210, 285), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    const QString pdf = print();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(report.askedPaperCode, 256);
    EXPECT_EQ(report.takenPaperCode, 256);
    const QList<QImage> imgs = pages(pdf);
    ASSERT_EQ(imgs.size(), 1);
    const QImage &img = imgs.first();
    EXPECT_NEAR(img.width(), 210 * kPxPerMm, 2);
    EXPECT_NEAR(img.height(), 285 * kPxPerMm, 2);

    // Grey runs down the column at 202 mm (the marks span 195 .. 210 mm).
    QList<double> marks;
    int runStart = -1;
    const int x = int(202 * kPxPerMm);
    for (int y = 0; y <= img.height(); ++y) {
        const bool grey = y < img.height() && qGray(img.pixel(x, y)) < 220;
        if (grey && runStart < 0) runStart = y;
        if (!grey && runStart >= 0) {
            marks << (runStart + y - 1) / 2.0 / kPxPerMm;
            runStart = -1;
        }
    }
    const double want[] = {5, 60, 115, 170, 225, 280};
    ASSERT_EQ(marks.size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(marks[i], want[i], 0.5) << i;
    // 15 mm long: nothing at 190 mm on those rows.
    for (double y : want) EXPECT_GE(qGray(pixelAt(img, 190, y)), 220) << y;
}

// A user-defined paper in both orientations: the printed page carries every frame of every
// tag whole, as the page raster (the print dialog's preview) shows them. Each frame has its
// own ink so that a frame cut off or a tag lost shows as ink missing in that colour.
TEST_F(PrintEndToEnd, UserDefinedPaperCarriesEveryFrameAndEveryTagInBothOrientations)
{
    struct Case {
        const char *what;
        int row;       // 熨斗袋(小) 90 x 175, 短冊 55 x 210
        bool strip;    // five tags
        bool landscape;
    };
    const Case cases[] = {{"熨斗袋(小) portrait", 10, false, false},
                          {"熨斗袋(小) landscape", 10, false, true},
                          {"短冊 strip of five, portrait", 12, true, false},
                          {"短冊 strip of five, landscape", 12, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m = defaultModel();
        m.print.printMizuhiki = false;
        m.print.multiTag = c.strip;
        m.print.tagCount = "5";
        m.print.orientationChanged = c.landscape;
        applyPaper(m, pv, res, env, c.row, true);
        inkEveryFrame(m);
        applyPaper(m, pv, res, env, c.row, false);
        const double H = pv.H, P = c.strip ? 5 * pv.W + 10 : pv.W;
        // The paper as the queue takes it, H x P or P x H: its corner is where the sheet goes.
        const QSizeF paper = c.landscape ? QSizeF(P, H) : QSizeF(H, P);
        alignOnPaper(QPageSize(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

        PageRaster preview;
        renderSheet(preview, m, pv, res, env);
        const std::vector<Ink> want = inkByColour(preview.image(), kPixelsPerMm, kFrameInks);

        const QString pdf = print();
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue in " << out.toStdString();
        EXPECT_EQ(report.askedPaperCode, 256);
        EXPECT_EQ(report.takenPaperCode, 256);
        EXPECT_FALSE(report.paperFellBack);
        EXPECT_EQ(report.orientation, c.landscape ? 2 : 1);
        const QList<QImage> imgs = pages(pdf);
        ASSERT_EQ(imgs.size(), 1);
        const QImage &img = imgs.first();
        // The paper itself, either way round (a landscape job turns the page onto it).
        EXPECT_TRUE(sameSizeEitherWay(QSizeF(img.width() / kPxPerMm, img.height() / kPxPerMm), QSizeF(H, P), 1))
            << img.width() / kPxPerMm << " x " << img.height() / kPxPerMm;

        expectEveryFrameAsPreviewed(img, want);
        if (c.strip) {
            // Five separate names along the strip, whichever way the strip lies on the paper.
            const int axis = img.width() > img.height() ? 0 : 1;
            EXPECT_EQ(inkRuns(img, kPxPerMm, kFrameInks[slotIndex(FrameSlot::Name)], axis, 5), 5);
            EXPECT_EQ(inkRuns(preview.image(), kPixelsPerMm, kFrameInks[slotIndex(FrameSlot::Name)], 1, 5), 5);
        }
    }
}

// "印刷方向を変更する" on a standard paper: the page is that paper in landscape, so the
// sheet is turned onto it and lands whole. Every frame has its own ink, and each must print
// as much ink as the preview shows.
TEST_F(PrintEndToEnd, ChangedOrientationOnAStandardPaperLandsTheWholeSheet)
{
    struct Case {
        const char *what;
        int row;
        int tags; // 0: a single sheet
        QPageSize paper;
        int code;
    };
    // Seven tags of 41 x 210 with their 10 mm margin make a strip exactly as long as A4.
    const Case cases[] = {{"A4", 2, 0, QPageSize(QPageSize::A4), 9},
                          {"A3", 3, 0, QPageSize(QPageSize::A3), 8},
                          {"B4", 5, 0, QPageSize(QPageSize::JisB4), 12},
                          {"strip of seven on A4", 13, 7, QPageSize(QPageSize::A4), 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m = defaultModel();
        m.paperTable[13] = {QStringLiteral("細短冊"), QStringLiteral("210"), QStringLiteral("41"), QStringLiteral("40"), {}};
        m.print.printMizuhiki = false;
        m.print.multiTag = c.tags > 0;
        m.print.tagCount = QString::number(c.tags);
        m.print.orientationChanged = true;
        applyPaper(m, pv, res, env, c.row, true);
        inkEveryFrame(m);
        applyPaper(m, pv, res, env, c.row, false);
        // The turned drawing starts at the printable area's far edge across and its top edge
        // down: the adjustments that cancel those margins put the sheet on the paper's corner.
        {
            QPrinter probe(QPrinterInfo::printerInfo(kSheetQueue), QPrinter::HighResolution);
            probe.setPageOrientation(QPageLayout::Landscape);
            probe.setPageSize(c.paper);
            const QMarginsF mg = probe.pageLayout().margins(QPageLayout::Millimeter);
            m.print.horizontalMm = QString::number(2 - mg.top(), 'f', 2);
            m.print.verticalMm = QString::number(3 - mg.right(), 'f', 2);
        }

        PageRaster preview;
        renderSheet(preview, m, pv, res, env);
        const std::vector<Ink> want = inkByColour(preview.image(), kPixelsPerMm, kFrameInks);

        const QString pdf = print();
        ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue in " << out.toStdString();
        EXPECT_EQ(report.askedPaperCode, c.code);
        EXPECT_EQ(report.takenPaperCode, c.code);
        EXPECT_FALSE(report.paperFellBack);
        EXPECT_EQ(report.orientation, 2);
        const QList<QImage> imgs = pages(pdf);
        ASSERT_EQ(imgs.size(), 1);
        const QImage &img = imgs.first();
        const QSizeF paperMm = c.paper.size(QPageSize::Millimeter);
        EXPECT_TRUE(sameSizeEitherWay(QSizeF(img.width() / kPxPerMm, img.height() / kPxPerMm), paperMm, 1))
            << img.width() / kPxPerMm << " x " << img.height() / kPxPerMm;

        expectEveryFrameAsPreviewed(img, want);
        if (c.tags > 0) {
            // Seven separate names along the strip, whichever way it lies on the paper.
            const int axis = img.width() > img.height() ? 0 : 1;
            EXPECT_EQ(inkRuns(img, kPxPerMm, kFrameInks[slotIndex(FrameSlot::Name)], axis, 3), c.tags);
        }
    }
}

// The paper the queue holds is read back by its size. A user-defined size the queue refuses
// (below its smallest page) must not pass for taken just because the printer still holds
// some other user-defined page from the job before: it falls back to A4.
TEST_F(PrintEndToEnd, RefusedUserDefinedSizeFallsBackToA4EvenAfterAnotherUserDefinedPage)
{
    QPrinter printer(QPrinterInfo::printerInfo(kSheetQueue), QPrinter::HighResolution);
    applyPaper(m, pv, res, env, 10, true); // 熨斗袋(小): a user-defined 175 x 90 page
    const QString first = print(&printer);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_EQ(report.takenPaperCode, 256);

    // A row of 12 x 11 mm: smaller than the 12.7 mm the queue's driver takes.
    m.paperTable[13].heightMm = "11";
    m.paperTable[13].widthMm = "12";
    m.print.printMizuhiki = true;
    applyPaper(m, pv, res, env, 13, true);
    const QString second = print(&printer);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(report.askedPaperCode, 256);
    EXPECT_TRUE(report.paperFellBack);
    EXPECT_EQ(report.takenPaperCode, 9);
    const QList<QImage> imgs = pages(second);
    ASSERT_EQ(imgs.size(), 1);
    EXPECT_NEAR(imgs.first().width(), 210 * kPxPerMm, 2);
    EXPECT_NEAR(imgs.first().height(), 297 * kPxPerMm, 2);
    // The little sheet's mizuhiki is on it.
    int green = 0;
    for (int y = 0; y < int(30 * kPxPerMm); ++y)
        for (int x = 0; x < int(30 * kPxPerMm); ++x) green += near(imgs.first().pixel(x, y), kGreen);
    EXPECT_GT(green, 20);
}

// A user-defined size that happens to equal a standard paper (105 x 148 is A6) is still the
// size that was asked for: taken, not replaced by A4.
TEST_F(PrintEndToEnd, UserDefinedSizeEqualToAStandardPaperIsTaken)
{
    m.paperTable[13].heightMm = "105";
    m.paperTable[13].widthMm = "148";
    applyPaper(m, pv, res, env, 13, true);
    alignOnPaper(QPageSize(QSizeF(105, 148), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    const QString pdf = print();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(report.askedPaperCode, 256);
    EXPECT_EQ(report.takenPaperCode, 256);
    EXPECT_FALSE(report.paperFellBack);
    const QList<QImage> imgs = pages(pdf);
    ASSERT_EQ(imgs.size(), 1);
    EXPECT_NEAR(imgs.first().width(), 105 * kPxPerMm, 2);
    EXPECT_NEAR(imgs.first().height(), 148 * kPxPerMm, 2);
    // The sheet's mizuhiki square (105 mm, in the middle of the 148 mm) is on the page.
    EXPECT_TRUE(near(pixelAt(imgs.first(), 52, 74), kGreen));
}

// "0" copies: nothing reaches the queue, whether copies are repeated pages or asked of the
// printer; "1" prints one page. Other tests print on the same queue at the same time, so the
// proof is by title: the queue handles jobs in order, so once the later one-copy job has come
// out, a zero-copy job that had been sent would have come out before it.
TEST_F(PrintEndToEnd, ZeroCopiesSendNoJob)
{
    applyPaper(m, pv, res, env, 2, true);
    m.sheet.frame(FrameSlot::Name).text = "山田";
    QStringList zeroTitles;
    for (const bool byRepeat : {true, false}) {
        SCOPED_TRACE(byRepeat ? "repeated pages" : "printer copies");
        m.print.copiesByRepeat = byRepeat;
        m.print.copies = "0";
        const QString title = QStringLiteral("oznE2Ezero%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
        zeroTitles << title;
        {
            QPrinter printer(QPrinterInfo::printerInfo(kSheetQueue), QPrinter::HighResolution);
            printer.setDocName(title);
            PrinterPage page(printer);
            report = renderSheet(page, m, pv, res, env);
        }
        EXPECT_EQ(report.pages, 0);
    }
    m.print.copies = "1";
    const QString pdf = print();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pages(pdf).size(), 1);
    for (const QString &title : zeroTitles)
        EXPECT_TRUE(QDir(out).entryList({title + "*"}, QDir::Files).isEmpty()) << title.toStdString();
    // Nor does the scheduler's job history know of them.
    EXPECT_TRUE(jobsTitled(kSheetQueue, [&](const QString &title) { return zeroTitles.contains(title); }).isEmpty());
}

TEST_F(PrintEndToEnd, ThreeRepeatedCopiesAreThreeIdenticalPages)
{
    applyPaper(m, pv, res, env, 2, true);
    pv.simpleWrapping = true;
    applyPaper(m, pv, res, env, 2, false);
    m.sheet.frame(FrameSlot::Name).text = "山田";
    m.print.copies = "3";
    m.print.copiesByRepeat = true;
    alignOnPaper(QPageSize(QPageSize::A4));
    const QString pdf = print();
    ASSERT_FALSE(pdf.isEmpty());
    const QList<QImage> imgs = pages(pdf);
    ASSERT_EQ(imgs.size(), 3);
    EXPECT_EQ(imgs[1], imgs[0]);
    EXPECT_EQ(imgs[2], imgs[0]);
    // The white square of the wrapping paper (52.5 .. 157.5 mm across, 96 .. 201 down) holds
    // the half-size mizuhiki; outside it the wrapping paper shows.
    EXPECT_TRUE(near(pixelAt(imgs[0], 105, 148.5), kGreen));
    EXPECT_FALSE(near(pixelAt(imgs[0], 20, 20), 0xFFFFFFFF, 10));
}

} // namespace

namespace {

TEST_F(PrintEndToEnd, QueuePapersComeFromTheDriver)
{
    QPrinter printer(QPrinterInfo::printerInfo(kSheetQueue), QPrinter::HighResolution);
    const PaperCapabilities caps = PaperCapabilities::of(printer);
    EXPECT_TRUE(caps.restricted);
    EXPECT_TRUE(caps.takesCode(9));  // A4
    EXPECT_TRUE(caps.takesCode(8));  // A3
    EXPECT_TRUE(caps.takesCode(12)); // B4 (JIS)
    EXPECT_FALSE(caps.takesCode(9999));
    EXPECT_TRUE(caps.customSizes);
    EXPECT_TRUE(caps.takesCustom(QSizeF(210, 285)));

    // A PDF file takes every paper.
    QPrinter file(QPrinter::HighResolution);
    file.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_FALSE(PaperCapabilities::of(file).restricted);
}

} // namespace

namespace {

// The pasted picture through the staged rotation tool itself (mode "1,": a quarter turn
// counter-clockwise), onto the page raster.
TEST(PastedPictureEndToEnd, TurnedByTheRealToolAndPrintedWhereThePreviewShowsIt)
{
    const QString staged = QStringLiteral(OZN_STAGE_DIR) + "/turn";
    ASSERT_TRUE(QFileInfo(staged).isExecutable()) << "build the turn program first: " << staged.toStdString();
    QTemporaryDir dir;
    EngineResources res = resourcesIn(dir.path());
    ASSERT_TRUE(QFile::link(staged, res.programFolder + "/turn"));
    Model m = defaultModel();
    m.print.printMizuhiki = false;
    m.sheet.frame(FrameSlot::Omotegaki).text.clear();
    Preview pv;
    pv.areaWidth = 400;
    pv.areaHeight = 300;
    LayoutEnv env;
    applyPaper(m, pv, res, env, 2, true);
    // 100 x 50 px: red with a blue left column. Turned counter-clockwise the blue column
    // becomes the bottom row; on the turned page the sheet's left is page y's far end.
    QImage pic(100, 50, QImage::Format_RGB32);
    pic.fill(0xFFFF0000);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 10; ++x) pic.setPixel(x, y, 0xFF0000FF);
    m.sheet.image.picture = pic;
    m.sheet.image.scaleTenths = 20;
    m.sheet.image.imageLeft = 100;
    m.sheet.image.imageTop = 30;
    fitPastedImage(pv, m.sheet);
    PageRaster page;
    const RenderReport rep = renderSheet(page, m, pv, res, env);
    ASSERT_TRUE(rep.pastedDrawn);
    const double f = pv.f;
    const double x = 30 / f, y = 297 - (100 + pv.pasted.width) / f; // 26.5 x 52.9 mm at scale 2
    auto px = [&](double xm, double ym) {
        return page.image().pixel(int(xm * kPixelsPerMm), int(ym * kPixelsPerMm));
    };
    EXPECT_TRUE(near(px(x + 13, y + 20), 0xFFFF0000));
    EXPECT_TRUE(near(px(x + 13, y + 50), 0xFF0000FF)); // the picture's left edge, far along page y
    EXPECT_TRUE(near(px(x + 13, y + 3), 0xFFFF0000));
    EXPECT_FALSE(QFile::exists(res.settingsFolder + "/vuvazuv0.bmp"));
    EXPECT_FALSE(QFile::exists(res.settingsFolder + "/vuvazuv.bmp"));
}

} // namespace
