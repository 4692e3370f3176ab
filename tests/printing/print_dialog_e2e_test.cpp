// End to end through the print dialog: a sheet printed with "印刷開始" arrives on the CUPS
// queue as a PDF whose page matches the page raster the dialog previewed.
#include "print_fixture.h"

#include "printing/print_command.h"

#include <QComboBox>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

using namespace ozn;
using namespace ozn::test;

namespace {

// The bounding box of the pixels that pass a test.
template <typename Pred> QRect boxOf(const QImage &img, Pred pred)
{
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pred(img.pixel(x, y))) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

bool black(QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; }
bool green(QRgb c) { return qGreen(c) > 150 && qRed(c) < 90 && qBlue(c) < 90; }

TEST_F(PrintDialogTest, APrintedSheetMatchesThePreviewedPageRaster)
{
    m.print.printMizuhiki = true;
    m.sheet.frame(FrameSlot::Omotegaki).text = "御祝";
    m.sheet.frame(FrameSlot::Name).text = "山田太郎";
    applyPaper(m, pv, res, env, 2, false);
    makeDialog();

    // The adjustments that put the drawing origin on the paper's corner (the printer draws
    // from its printable area, less 2 and 3 mm).
    QPrinter probe(QPrinterInfo::printerInfo(kSheetQueue), QPrinter::HighResolution);
    probe.setPageSize(QPageSize(QPageSize::A4));
    const QMarginsF mg = probe.pageLayout().margins(QPageLayout::Millimeter);
    const QString left = QString::number(2 - mg.left(), 'f', 2).left(5);
    const QString top = QString::number(3 - mg.top(), 'f', 2).left(5);

    PrintCommandHooks hooks;
    hooks.jobTitle = QStringLiteral("oznDialogE2E%1").arg(QDateTime::currentMSecsSinceEpoch());
    QImage previewed;
    whenShown([&](PrintDialog &) {
        child<QComboBox>("ComboPLeft")->setCurrentText(left);
        child<QComboBox>("ComboPTop")->setCurrentText(top);
        previewed = dialog->pageRaster().image();
        child<QPushButton>("CommandPrint")->click();
    });
    const PrintCommandReport r = runPrintCommand(*dialog, hooks);
    ASSERT_EQ(r.outcome, PrintOutcome::Print);
    EXPECT_EQ(r.printed.takenPaperCode, 9);
    const QString pdf = waitForPdf(kSheetQueue, hooks.jobTitle);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF on " << kSheetQueue.toStdString();

    // The PDF at the raster's own resolution (96 dpi = 3.7795 pixels per mm).
    const QImage printed = pdfFirstPage(pdf, 96, home.path() + "/printed");
    QFile::remove(pdf);
    ASSERT_FALSE(printed.isNull());
    ASSERT_FALSE(previewed.isNull());
    EXPECT_NEAR(printed.width(), previewed.width(), 2);
    EXPECT_NEAR(printed.height(), previewed.height(), 2);

    for (auto pred : {black, green}) {
        const QRect a = boxOf(printed, pred);
        const QRect b = boxOf(previewed, pred);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        EXPECT_NEAR(a.left(), b.left(), 2);
        EXPECT_NEAR(a.top(), b.top(), 2);
        EXPECT_NEAR(a.right(), b.right(), 2);
        EXPECT_NEAR(a.bottom(), b.bottom(), 2);
    }
}

} // namespace
