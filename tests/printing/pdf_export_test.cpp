// The sheet as a PDF file: the printer's page drawn by the same renderer, checked with the
// poppler tools (pdfinfo, pdffonts, pdftotext, pdftoppm) against the page raster.
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "platform/prompts.h"
#include "printing/pdf_export.h"
#include "printing/pdf_subset_tags.h"
#include "support/end_to_end.h"
#include "support/page_ink.h"
#include "support/resource_folders.h"
#include "support/scoped_tmpfs.h"
#include "support/turn_tool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;
using namespace ozn::test;

namespace {

constexpr int kDpi = 150;
constexpr double kPxPerMm = kDpi / 25.4;
constexpr double kPtPerMm = 72 / 25.4;
constexpr QRgb kRed = 0xFFD00000, kGreen = 0xFF00C000, kBlue = 0xFF0000D0;

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every in-use entry of the cross-reference table points at its object's first byte.
bool crossReferencesHold(const QByteArray &pdf)
{
    const qint64 sx = pdf.lastIndexOf("startxref");
    const qint64 xref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).toLongLong();
    if (!pdf.mid(xref).startsWith("xref")) return false;
    const QList<QByteArray> lines = pdf.mid(xref, pdf.indexOf("trailer", xref) - xref).split('\n');
    int object = 0, checked = 0;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 2) object = f[0].toInt();
        if (f.size() != 3) continue;
        if (f[2] == "n" && !pdf.mid(f[0].toLongLong()).startsWith(QByteArray::number(object) + " 0 obj")) return false;
        checked += f[2] == "n";
        ++object;
    }
    return checked > 0;
}

TEST(PdfSubsetTags, BaseFontsTakeTheirSubsetTagAndTheOffsetsFollow)
{
    const QByteArray body1 = "1 0 obj\n<< /Type /Font /Subtype /Type0 /BaseFont /Face /DescendantFonts [2 0 R] >>\nendobj\n";
    const QByteArray body2 = "2 0 obj\n<< /BaseFont /Face /FontDescriptor 3 0 R >>\nendobj\n";
    const QByteArray body3 = "3 0 obj\n<< /FontName /QQAAAA+Face /Other /BaseFont /Facet >>\nendobj\n";
    const QByteArray head = "%PDF-1.4\n";
    QByteArray pdf = head + body1 + body2 + body3;
    const qint64 xref = pdf.size();
    const auto entry = [](qint64 o) { return QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n"; };
    pdf += "xref\n0 4\n0000000000 65535 f \n" + entry(head.size()) + entry(head.size() + body1.size()) +
           entry(head.size() + body1.size() + body2.size()) + "trailer\n<< /Size 4 >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    ASSERT_TRUE(crossReferencesHold(pdf));
    const QByteArray tagged = tagSubsetBaseFonts(pdf);
    EXPECT_EQ(tagged.count("/BaseFont /QQAAAA+Face "), 2);
    EXPECT_TRUE(tagged.contains("/BaseFont /Facet ")) << "another face keeps its name";
    EXPECT_TRUE(crossReferencesHold(tagged));
    EXPECT_TRUE(tagged.endsWith("%%EOF\n"));

    // Nothing to tag, or a table it does not understand: the bytes as they were.
    QByteArray untagged = pdf;
    untagged.replace("/FontName /QQAAAA+Face", "/FontName /PlainFace1");
    EXPECT_EQ(tagSubsetBaseFonts(untagged), untagged);
    QByteArray noTable = pdf;
    noTable.replace("startxref\n" + QByteArray::number(xref), "startxref\n0000");
    EXPECT_EQ(tagSubsetBaseFonts(noTable), noTable);
}

class PdfExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        res = test::resourcesIn(dir.path());
        // Mizuhiki of red, green and blue bands.
        QImage mz(378, 378, QImage::Format_RGB32);
        for (int y = 0; y < mz.height(); ++y)
            for (int x = 0; x < mz.width(); ++x) mz.setPixel(x, y, y < 20 ? kRed : y >= 358 ? kBlue : kGreen);
        ASSERT_TRUE(mz.save(res.programFolder + "/0.gif", "PNG"));
        ASSERT_TRUE(mz.save(res.programFolder + "/10.gif", "PNG"));
        m = defaultModel();
        pv.areaWidth = 400;
        pv.areaHeight = 300;
    }

    // A strip of five 短冊 with a two-line name, every frame in its own ink, and a pasted
    // picture (the rotation tool stands in with a turned copy prepared beforehand).
    void stripSheet(bool landscape, bool mizuhiki)
    {
        m = defaultModel();
        m.print.multiTag = true;
        m.print.tagCount = "5";
        m.print.orientationChanged = landscape;
        m.print.printMizuhiki = mizuhiki;
        applyPaper(m, pv, res, env, 12, true);
        m.sheet.frame(FrameSlot::Omotegaki).text = "御祝";
        m.sheet.frame(FrameSlot::Omotegaki).colour = colourFromQRgb(palette[0]);
        m.sheet.frame(FrameSlot::Name).text = "山田太郎\r\n鈴木花子";
        m.sheet.frame(FrameSlot::Name).colour = colourFromQRgb(palette[1]);
        applyPaper(m, pv, res, env, 12, false);
        QImage pic(60, 40, QImage::Format_RGB32);
        pic.fill(palette[2]);
        const QString turned = dir.path() + "/turned.bmp";
        ASSERT_TRUE(pic.transformed(QTransform().rotate(-90)).save(turned, "BMP"));
        writeTurnTool(res.programFolder, QStringLiteral("p=\"${1#1,}\"\ncp '%1' \"$(dirname \"$p\")/vuvazuv.bmp\"\n").arg(turned));
        m.sheet.image.picture = pic;
        m.sheet.image.scaleTenths = 10;
        m.sheet.image.imageLeft = 10;
        m.sheet.image.imageTop = 10;
        fitPastedImage(pv, m.sheet);
        ASSERT_TRUE(pv.pasted.visible);
    }

    QTemporaryDir dir;
    ScopedScriptedPrompts prompts;
    EngineResources res;
    LayoutEnv env;
    Model m;
    Preview pv;
    // Inks apart from the mizuhiki's red, green and blue.
    const std::vector<QRgb> palette = {0xFFD200D2, 0xFF00A0A0, 0xFFF07800};
};

TEST_F(PdfExport, StripOfFiveIsThePrintersPageWithTextKeptAsText)
{
    struct Case {
        const char *what;
        bool landscape;
        bool mizuhiki;
    };
    const Case cases[] = {
        {"portrait", false, false}, {"landscape", true, false}, {"portrait, with mizuhiki", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        stripSheet(c.landscape, c.mizuhiki);
        if (HasFatalFailure()) return;
        // What the printer would be asked for that a file leaves out: copies and the
        // position adjustments.
        m.print.copies = "3";
        m.print.copiesByRepeat = true;
        m.print.horizontalMm = "9";
        m.print.verticalMm = "12";
        const QString pdf = dir.path() + QStringLiteral("/sheet%1.pdf").arg(c.landscape);
        QString why;
        RenderReport rep;
        ASSERT_TRUE(writeSheetPdf(pdf, m, pv, res, env, &why, &rep)) << why.toStdString();
        EXPECT_TRUE(rep.pastedDrawn);
        EXPECT_EQ(rep.tags, 5);
        const double H = pv.H, P = 5 * pv.W + 10;

        // Paper, orientation, one page, the metadata.
        const QString info = run("pdfinfo", {pdf});
        ASSERT_FALSE(info.isEmpty());
        EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
        const QRegularExpressionMatch size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        // A user-defined paper fed landscape is turned under the page: the printer's page,
        // and so the file's, is again H wide and P long.
        EXPECT_EQ(rep.orientation, c.landscape ? 2 : 1);
        EXPECT_NEAR(size.captured(1).toDouble() / kPtPerMm, H, 0.5);
        EXPECT_NEAR(size.captured(2).toDouble() / kPtPerMm, P, 0.5);
        EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+御祝 山田太郎 鈴木花子\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Orizen30\\n"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression("CreationDate:\\s+\\S"))) << info.toStdString();

        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(crossReferencesHold(file.readAll()));
        // Every face embedded as a subset with a map back to the characters.
        const QStringList fonts = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString &line : fonts) {
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            ASSERT_GE(f.size(), 5);
            // name type encoding emb sub uni object ID: the yes/no columns are the last five.
            EXPECT_EQ(f.mid(f.size() - 5, 3), QStringList({"yes", "yes", "yes"})) << line.toStdString();
        }
        // The texts come back in drawing order (five tags: each five times).
        const QString text = run("pdftotext", {"-raw", pdf, "-"}).remove(QRegularExpression("\\s"));
        for (const char *t : {"御祝", "山田太郎", "鈴木花子"})
            EXPECT_EQ(text.count(QString::fromUtf8(t)), 5) << t << " in " << text.toStdString();

        // Every ink where the page raster has it, as much of it and as large, and the sheet
        // at the paper's corner.
        PageRaster raster;
        Model forRaster = m;
        renderSheet(raster, forRaster, pv, res, env);
        const std::vector<Ink> want = inkByColour(raster.image(), kPixelsPerMm, palette);
        const QImage page = pdfFirstPage(pdf, kDpi, dir.path() + "/page");
        ASSERT_FALSE(page.isNull());
        // The mizuhiki only when asked for, as much of it as on the raster.
        const std::vector<Ink> cord = inkByColour(page, kPxPerMm, {kGreen});
        const std::vector<Ink> rasterCord = inkByColour(raster.image(), kPixelsPerMm, {kGreen});
        EXPECT_EQ(cord[0].areaMm2 > 100, c.mizuhiki) << cord[0].areaMm2;
        if (c.mizuhiki) {
            EXPECT_NEAR(cord[0].areaMm2 / rasterCord[0].areaMm2, 1.0, 0.05);
            continue; // texts over the cord blend with it: their ink is compared without it
        }
        const std::vector<Ink> got = inkByColour(page, kPxPerMm, palette);
        for (size_t i = 0; i < palette.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_GT(want[i].areaMm2, 1.0);
            EXPECT_NEAR(got[i].areaMm2 / want[i].areaMm2, 1.0, 0.05);
            EXPECT_NEAR(got[i].boxMm.width(), want[i].boxMm.width(), 1.5);
            EXPECT_NEAR(got[i].boxMm.height(), want[i].boxMm.height(), 1.5);
            EXPECT_NEAR(got[i].boxMm.left(), want[i].boxMm.left(), 1.5);
            EXPECT_NEAR(got[i].boxMm.top(), want[i].boxMm.top(), 1.5);
        }
    }
}

TEST_F(PdfExport, ExportGoesOnTheDesktopUnderTheLowestFreeNumberAndIsAnnounced)
{
    stripSheet(false, true);
    const QString desktop = dir.path() + "/Desktop";
    QDir().mkpath(desktop);
    QFile(desktop + "/熨斗000.pdf").open(QIODevice::WriteOnly);
    QString written;
    EXPECT_EQ(exportSheetPdf(m, pv, res, env, desktop, &written), PdfExportResult::Written);
    EXPECT_EQ(written, desktop + "/熨斗001.pdf");
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, "PDFファイル");
    EXPECT_TRUE(prompts.shown()[0].text.contains("デスクトップにPDFファイルを作成します")) << prompts.shown()[0].text.toStdString();
    EXPECT_TRUE(prompts.shown()[0].text.contains("熨斗001.pdf"));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    // Nothing else is left on the desktop (no temporary file).
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files).size(), 2);
}

// A failure is reported in Japanese and leaves nothing on the desktop.
TEST_F(PdfExport, FailuresAreReportedAndLeaveNoFileBehind)
{
    stripSheet(false, true);
    const QString base = dir.path();
    QFile(base + "/afile").open(QIODevice::WriteOnly);
    ScopedTmpfs readOnly(base + "/ro", "ro,size=4k");
    ScopedTmpfs tiny(base + "/tiny", "size=4k"); // a sheet's PDF is larger
    ScopedTmpfs tinyTemp(base + "/tinytemp", "size=4k");
    struct Case {
        const char *what;
        QString desktop;
        QString tempFolder; // the temporary folder while writing, empty: the usual one
        bool needsMount;
        bool mounted;
        PdfExportResult result;
        const char *says;
    };
    const Case cases[] = {
        {"desktop below a file", base + "/afile/Desktop", {}, false, true, PdfExportResult::WriteFailed,
         "PDFファイルを作成できませんでした"},
        {"read-only desktop", base + "/ro", {}, true, readOnly.mounted(), PdfExportResult::WriteFailed,
         "PDFファイルを作成できませんでした"},
        {"full desktop", base + "/tiny", {}, true, tiny.mounted(), PdfExportResult::WriteFailed,
         "PDFファイルを作成できませんでした"},
        {"full temporary folder", base + "/Desktop2", base + "/tinytemp", true, tinyTemp.mounted(),
         PdfExportResult::WriteFailed, "ディスクの空き容量"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsMount && !c.mounted) {
            std::cerr << "skipped (tmpfs cannot be mounted here): " << c.what << "\n";
            continue;
        }
        prompts.clear();
        const QByteArray oldTmp = qgetenv("TMPDIR");
        if (!c.tempFolder.isEmpty()) qputenv("TMPDIR", c.tempFolder.toLocal8Bit());
        const PdfExportResult r = exportSheetPdf(m, pv, res, env, c.desktop);
        if (!c.tempFolder.isEmpty()) qputenv("TMPDIR", oldTmp);
        EXPECT_EQ(r, c.result);
        ASSERT_EQ(prompts.shown().size(), 2);
        EXPECT_EQ(prompts.shown()[1].icon, PromptIcon::Error);
        EXPECT_TRUE(prompts.shown()[1].text.contains(QString::fromUtf8(c.says))) << prompts.shown()[1].text.toStdString();
        EXPECT_TRUE(QDir(c.desktop).entryList(QDir::Files | QDir::Hidden).isEmpty());
        if (!c.tempFolder.isEmpty()) EXPECT_TRUE(QDir(c.tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_F(PdfExport, CharactersNoFaceDrawsAreNamedAndNothingIsWritten)
{
    stripSheet(false, false);
    const QString desktop = dir.path() + "/Desktop";
    // U+0378 is unassigned: no face has a glyph for it.
    m.sheet.frame(FrameSlot::Name).text = QString::fromUtf8("山田\u0378太郎\u0378");
    EXPECT_EQ(charactersWithoutGlyph(m), QString(QChar(0x0378)));
    EXPECT_EQ(exportSheetPdf(m, pv, res, env, desktop), PdfExportResult::MissingGlyphs);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QChar(0x0378)));
    EXPECT_TRUE(prompts.shown()[0].text.contains("書体にない"));
    EXPECT_TRUE(QDir(desktop).entryList(QDir::Files).isEmpty());
    // Texts the faces draw pass.
    m.sheet.frame(FrameSlot::Name).text = "山田太郎";
    EXPECT_TRUE(charactersWithoutGlyph(m).isEmpty());
}

} // namespace
