// End to end: real sheets printed through CUPS onto a cups-pdf queue, the PDF turned into
// pixels with pdftoppm, and the page checked. The queue and cupsd come from
// scripts/start-cups.sh, which the test runs itself when the queue is missing.
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/surface.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

const QString kQueue = qEnvironmentVariableIsSet("OZN_E2E_QUEUE") ? qEnvironmentVariable("OZN_E2E_QUEUE")
                                                                   : QStringLiteral("ozn-e2e-pdf");
constexpr int kDpi = 150;
constexpr double kPxPerMm = kDpi / 25.4;

constexpr QRgb kRed = 0xFFD00000, kGreen = 0xFF00C000, kBlue = 0xFF0000D0;

bool queueReady() { return !QPrinterInfo::printerInfo(kQueue).isNull(); }

// The queue's own output folder, as its cups-pdf configuration names it.
QString outFolder()
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(kQueue));
    if (!conf.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : conf.readAll().split('\n'))
        if (line.startsWith("Out ")) return QString::fromUtf8(line.mid(4).trimmed());
    return {};
}

bool near(QRgb a, QRgb b, int tol = 50)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

class PrintEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!queueReady()) {
            QProcess p;
            p.start("bash", {QStringLiteral(OZN_SOURCE_DIR) + "/scripts/start-cups.sh"});
            p.waitForFinished(300000);
            // Qt caches nothing about printers between these calls, so a new queue shows.
        }
    }

    void SetUp() override
    {
        if (!queueReady()) {
            if (qEnvironmentVariableIsSet("OZN_E2E_ALLOW_SKIP"))
                GTEST_SKIP() << "no CUPS queue " << kQueue.toStdString() << " (OZN_E2E_ALLOW_SKIP is set)";
            FAIL() << "the CUPS queue " << kQueue.toStdString()
                   << " is missing and scripts/start-cups.sh could not add it (run it as root)";
        }
        out = outFolder();
        ASSERT_FALSE(out.isEmpty()) << "no Out folder configured for the queue";
        ASSERT_TRUE(dir.isValid());
        res.programFolder = dir.path() + "/prog";
        res.dataFolder = dir.path() + "/data";
        res.settingsFolder = dir.path() + "/settings";
        QDir().mkpath(res.programFolder);
        QDir().mkpath(res.dataFolder + "/簡易包装紙画像");
        QDir().mkpath(res.settingsFolder);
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

    void TearDown() override
    {
        for (const QString &f : made) QFile::remove(f);
    }

    // Prints the current sheet on the queue (on a fresh printer unless one is given);
    // returns the PDF it produced.
    QString print(QPrinter *reuse = nullptr)
    {
        const QString title = QStringLiteral("oznE2E%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
        QPrinter fresh(QPrinterInfo::printerInfo(kQueue), QPrinter::HighResolution);
        QPrinter &printer = reuse ? *reuse : fresh;
        printer.setDocName(title);
        {
            PrinterPage page(printer);
            report = renderSheet(page, m, pv, res, env);
        }
        // cups-pdf names the file after the job title; wait until it is complete.
        QDeadlineTimer deadline(90000);
        QString found;
        qint64 lastSize = -1;
        while (!deadline.hasExpired()) {
            const QStringList hits = QDir(out).entryList({title + "*.pdf"}, QDir::Files);
            if (!hits.isEmpty()) {
                found = out + "/" + hits.first();
                const qint64 size = QFileInfo(found).size();
                if (size > 0 && size == lastSize && jobsDone()) break;
                lastSize = size;
            }
            QThread::msleep(300);
        }
        if (!found.isEmpty()) made << found;
        return found;
    }

    // Every job the queue has ever had, finished or not.
    static QByteArray allJobs()
    {
        QProcess p;
        p.start("lpstat", {"-W", "all", "-o", kQueue});
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }

    static bool jobsDone()
    {
        QProcess p;
        p.start("lpstat", {"-o", kQueue});
        p.waitForFinished(10000);
        return p.readAllStandardOutput().trimmed().isEmpty();
    }

    // Every page of a PDF as pixels.
    QList<QImage> pages(const QString &pdf)
    {
        const QString prefix = dir.path() + "/page" + QString::number(++rendered);
        QProcess p;
        p.start("pdftoppm", {"-r", QString::number(kDpi), "-png", pdf, prefix});
        p.waitForFinished(120000);
        QList<QImage> list;
        const QFileInfo pi(prefix);
        QStringList files = QDir(pi.path()).entryList({pi.fileName() + "-*.png"}, QDir::Files, QDir::Name);
        for (const QString &f : files) list << QImage(pi.path() + "/" + f).convertToFormat(QImage::Format_RGB32);
        return list;
    }

    // The printer's printable-area origin for a paper: the renderer draws from there, less
    // 2 and 3 mm; the adjustments that cancel both put the sheet at the paper's corner.
    void alignOnPaper(const QPageSize &size)
    {
        QPrinter printer(QPrinterInfo::printerInfo(kQueue), QPrinter::HighResolution);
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
    QString out;
    QStringList made;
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

// The paper the queue holds is read back by its size. A user-defined size the queue refuses
// (below its smallest page) must not pass for taken just because the printer still holds
// some other user-defined page from the job before: it falls back to A4.
TEST_F(PrintEndToEnd, RefusedUserDefinedSizeFallsBackToA4EvenAfterAnotherUserDefinedPage)
{
    QPrinter printer(QPrinterInfo::printerInfo(kQueue), QPrinter::HighResolution);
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
// printer; "1" prints one page.
TEST_F(PrintEndToEnd, ZeroCopiesSendNoJob)
{
    applyPaper(m, pv, res, env, 2, true);
    m.sheet.frame(FrameSlot::Name).text = "山田";
    for (const bool byRepeat : {true, false}) {
        SCOPED_TRACE(byRepeat ? "repeated pages" : "printer copies");
        m.print.copiesByRepeat = byRepeat;
        m.print.copies = "0";
        const QByteArray before = allJobs();
        const QString title = QStringLiteral("oznE2Ezero%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
        {
            QPrinter printer(QPrinterInfo::printerInfo(kQueue), QPrinter::HighResolution);
            printer.setDocName(title);
            PrinterPage page(printer);
            report = renderSheet(page, m, pv, res, env);
        }
        EXPECT_EQ(report.pages, 0);
        EXPECT_EQ(allJobs(), before);
        QThread::msleep(1500);
        EXPECT_TRUE(QDir(out).entryList({title + "*"}, QDir::Files).isEmpty());
    }
    m.print.copies = "1";
    const QString pdf = print();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pages(pdf).size(), 1);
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
    QPrinter printer(QPrinterInfo::printerInfo(kQueue), QPrinter::HighResolution);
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
    EngineResources res;
    res.programFolder = dir.path() + "/prog";
    res.dataFolder = dir.path() + "/data";
    res.settingsFolder = dir.path() + "/settings";
    QDir().mkpath(res.programFolder);
    QDir().mkpath(res.settingsFolder);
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
