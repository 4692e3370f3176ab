// A character the frame's face lacks is drawn from the nearest style: a brush or Mincho
// frame from a Mincho face, a Gothic frame from a Gothic face; one no face has is marked on
// the preview and left out of the print.
#include "engine/face_fallback.h"
#include "engine/surface.h"
#include "engine/text_shaping.h"
#include "platform/fonts.h"
#include "sheet/model.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ozn {
namespace {

const QString kBrush = QStringLiteral("衡山毛筆フォント行書");
const QString kGothic = QStringLiteral("IPAゴシック");
const QString kYoshi = QString::fromUcs4(U"\U00020BB7");  // 𠮷
const QString kHokke = QString::fromUcs4(U"\U00029E3D");  // 𩸽
const QString kNowhere = QString::fromUcs4(U"\U00030000"); // in no installed face

TEST(FaceFallback, StyleByName)
{
    const struct {
        const char16_t *face;
        FaceStyle style;
    } cases[] = {
        {u"衡山毛筆フォント行書", FaceStyle::Serif}, {u"青柳衡山フォントT", FaceStyle::Serif},
        {u"IPA明朝", FaceStyle::Serif},              {u"IPAex明朝", FaceStyle::Serif},
        {u"Noto Serif CJK JP", FaceStyle::Serif},    {u"IPAゴシック", FaceStyle::Sans},
        {u"@IPAexゴシック", FaceStyle::Sans},        {u"Noto Sans CJK JP", FaceStyle::Sans},
        {u"IPAGothic", FaceStyle::Sans},             {u"ＭＳ ゴシック", FaceStyle::Sans},
        {u"HG丸ゴシックM-PRO", FaceStyle::Sans},     {u"", FaceStyle::Serif},
    };
    for (const auto &c : cases)
        EXPECT_EQ(faceStyleOf(QString::fromUtf16(c.face)), c.style) << qPrintable(QString::fromUtf16(c.face));
    EXPECT_EQ(fallbackFaces(kBrush).mid(0, 3),
              (QStringList{u"IPA明朝"_qs, u"IPAex明朝"_qs, u"Noto Serif CJK JP"_qs}));
    EXPECT_EQ(fallbackFaces(kGothic).mid(0, 3),
              (QStringList{u"IPAゴシック"_qs, u"IPAexゴシック"_qs, u"Noto Sans CJK JP"_qs}));
    // The other style only as a last resort.
    EXPECT_EQ(fallbackFaces(kBrush).mid(3), fallbackFaces(kGothic).mid(0, 3));
}

QImage inkOf(const QImage &img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160) box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? QImage() : img.copy(box);
}

// One text in the vertical form on a white cell, cropped to its ink.
QImage cell(const QString &face, const QString &text)
{
    CellRaster c;
    c.resize(260, 260);
    c.Clear();
    c.FontName = u'@' + face;
    c.FontSize = 120;
    c.CurrentX = 30;
    c.CurrentY = 30;
    c.PrintText(text, true);
    return inkOf(c.image());
}

// The share of ink pixels of either picture that the other lacks (both cropped to ink);
// 1 when the sizes differ by more than a pixel.
double mismatch(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull() || std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1)
        return 1;
    int differ = 0, ink = 0;
    for (int y = 0; y < std::max(a.height(), b.height()); ++y)
        for (int x = 0; x < std::max(a.width(), b.width()); ++x) {
            const bool ia = a.valid(x, y) && qGray(a.pixel(x, y)) < 128;
            const bool ib = b.valid(x, y) && qGray(b.pixel(x, y)) < 128;
            ink += ia || ib;
            differ += ia != ib;
        }
    return ink ? double(differ) / ink : 1;
}

TEST(FaceFallback, UserCharactersAreNeverBorrowed)
{
    for (char32_t c : {U'\uE000', U'\uE757', U'\uF8FF', U'\U000F0000'}) EXPECT_FALSE(mayBorrow(c)) << int(c);
    for (char32_t c : {U'吉', U'\U00020BB7', U'\uFA11', U'〜'}) EXPECT_TRUE(mayBorrow(c)) << int(c);
}

TEST(FaceFallback, MissingGlyphComesFromTheNearestStyle)
{
    for (const QString &f : {kBrush, kGothic, u"IPA明朝"_qs, u"Noto Serif CJK JP"_qs, u"Noto Sans CJK JP"_qs})
        ASSERT_TRUE(isFaceInstalled(f)) << qPrintable(f);
    const struct {
        QString frameFace, text, nearFace, farFace;
    } cases[] = {
        // 𠮷: neither IPA face has it; the Noto face of the frame's style does.
        {kBrush, kYoshi, u"Noto Serif CJK JP"_qs, u"Noto Sans CJK JP"_qs},
        {kGothic, kYoshi, u"Noto Sans CJK JP"_qs, u"Noto Serif CJK JP"_qs},
        // 𩸽: IPA明朝 has it and comes first for a brush frame.
        {kBrush, kHokke, u"IPA明朝"_qs, u"IPAゴシック"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.frameFace + u' ' + c.text));
        ASSERT_FALSE(QRawFont::fromFont(QFont(qtFamilyFor(c.frameFace))).supportsCharacter(c.text.toUcs4().first()));
        EXPECT_EQ(borrowedCharacters(c.frameFace, false, c.text),
                  (QList<BorrowedCharacter>{{c.text, c.nearFace}}));
        const QImage framed = cell(c.frameFace, c.text);
        ASSERT_FALSE(framed.isNull());
        // Same size and strokes as the glyph drawn directly from the near face, not the far one.
        EXPECT_LT(mismatch(framed, cell(c.nearFace, c.text)), 0.08);
        EXPECT_GT(mismatch(framed, cell(c.farFace, c.text)), 0.25);
    }
}

TEST(FaceFallback, BorrowedGlyphKeepsTheLinePlacement)
{
    // Between two characters of the frame's own face, 𠮷 takes one cell of the run and is
    // centred across the line as the frame's own characters are.
    text::Font &brush = text::fontFor(kBrush, false, false);
    const text::ShapedLine line = brush.shape(u"山"_qs + kYoshi + u"山"_qs, true);
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_EQ(line.glyphs[1].font->faceName(), u"Noto Serif CJK JP"_qs);
    EXPECT_TRUE(line.glyphs[1].turned);
    EXPECT_NEAR(line.glyphs[1].advance, 1.0, 0.01);
    EXPECT_NEAR(line.advance, line.glyphs[0].advance + 1.0 + line.glyphs[2].advance, 0.01);
    EXPECT_NEAR(line.glyphs[1].y, line.glyphs[0].y, 0.02);
    EXPECT_NEAR(line.glyphs[2].y, line.glyphs[0].y, 0.02);
}

TEST(FaceFallback, CharacterNoFaceHasIsMarkedOnThePreviewOnly)
{
    EXPECT_EQ(missingCharacters(kBrush, false, u"山田"_qs + kNowhere + kYoshi), (QStringList{kNowhere}));
    auto ink = [](RasterSurface &r) {
        r.resize(60, 30);
        r.Clear();
        r.FontName = u'@' + kBrush;
        r.FontSize = 40;
        r.CurrentX = 5;
        r.PrintText(kNowhere, true);
        int n = 0;
        for (int y = 0; y < r.pixelHeight(); ++y)
            for (int x = 0; x < r.pixelWidth(); ++x) n += qGray(r.image().pixel(x, y)) < 128;
        return std::pair{n, r.CurrentX};
    };
    FrameRaster preview;
    PageRaster page;
    const auto [markInk, previewAdvance] = ink(preview);
    const auto [pageInk, pageAdvance] = ink(page);
    EXPECT_GT(markInk, 200);  // a crossed box, not an empty cell
    EXPECT_EQ(pageInk, 0);    // nothing on paper
    EXPECT_GT(previewAdvance, 10);
    EXPECT_FLOAT_EQ(previewAdvance, pageAdvance); // the layout is the same either way
}

TEST(FaceFallback, PrinterPageDrawsTheSameBorrowedGlyph)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftoppm").isEmpty()) << "pdftoppm is missing (poppler-utils, scripts/install-deps.sh)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    auto draw = [](Surface &s, const QString &face, const QString &text) {
        s.FontName = u'@' + face;
        s.FontSize = 60;
        s.CurrentX = 20;
        s.CurrentY = 30;
        s.PrintText(text, true);
    };
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        PrinterPage page(printer);
        // The character no face has leaves its cell blank on paper: the ink is 𠮷's alone.
        draw(page, kBrush, kYoshi + kNowhere);
        page.endDocument();
    }
    QProcess p;
    p.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage fromPdf = inkOf(QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32));
    ASSERT_FALSE(fromPdf.isNull());
    auto raster = [&](const QString &face, const QString &text) {
        PageRaster r;
        r.resize(148, 210);
        r.Clear();
        draw(r, face, text);
        return inkOf(r.image());
    };
    EXPECT_LT(mismatch(fromPdf, raster(kBrush, kYoshi + kNowhere)), 0.2);
    EXPECT_LT(mismatch(fromPdf, raster(u"Noto Serif CJK JP"_qs, kYoshi)), 0.2);
    EXPECT_GT(mismatch(fromPdf, raster(u"Noto Sans CJK JP"_qs, kYoshi)), 0.25);
}

TEST(FaceFallback, SheetSaysWhatItBorrowsAndWhatNoFaceHas)
{
    Sheet sheet;
    for (TextFrame &f : sheet.frames) f.faceName = kBrush;
    sheet.frame(FrameSlot::Name).text = kYoshi + u"田\r\n"_qs + kNowhere;
    sheet.frame(FrameSlot::Omotegaki).text = u"御祝"_qs;
    sheet.frame(FrameSlot::LowerLeft).faceName = kGothic;
    sheet.frame(FrameSlot::LowerLeft).text = kYoshi + kYoshi;
    const SheetGlyphs g = sheetGlyphs(sheet);
    EXPECT_EQ(g.missing, (QStringList{kNowhere}));
    EXPECT_EQ(g.borrowed, (QList<BorrowedCharacter>{{kYoshi, u"Noto Serif CJK JP"_qs},
                                                     {kYoshi, u"Noto Sans CJK JP"_qs}}));
}

} // namespace
} // namespace ozn
