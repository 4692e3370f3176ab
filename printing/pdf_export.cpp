/*
 * Draws a sheet with the renderer into a draft PDF in a temporary folder, checks that the draft is
 * complete, tags its subset faces and writes the bytes to the target atomically. exportSheetPdf()
 * puts the user's side around this: it refuses characters without a glyph, picks and announces a
 * free name, and reports a failure. The drawing works on a copy of the model, so the caller's
 * print options stay as they were. Reasons for a failure travel back through errorText.
 */
#include "printing/pdf_export.h"

#include "common/atomic_file.h"
#include "engine/surface.h"
#include "engine/text_shaping.h"
#include "platform/prompts.h"
#include "printing/image_export.h"
#include "printing/pdf_subset_tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

namespace ozn {

namespace {

// The characters of one text the face cannot draw, appended to `missing` once each.
void collectMissing(const QString &faceName, bool bold, const QString &text, QString &missing,
                    QSet<char32_t> &seen)
{
    if (text.isEmpty()) return;
    text::Font &font = text::fontFor(text::plainFace(faceName), bold, false);
    for (const char32_t c : text.toUcs4()) {
        // Control characters and spaces have nothing visible to draw, so line breaks are not
        // reported. `seen` holds only missing characters and is shared between calls: one that an
        // earlier face could draw is still tested against the next face.
        if (c < 0x20 || QChar::isSpace(c) || seen.contains(c)) continue;
        const QString one = QString::fromUcs4(&c, 1);
        const text::ShapedLine line = font.shape(one, false);
        // Glyph 0 is a font's "not defined" glyph. One character can shape to several glyphs and
        // all must be real; an invalid font or an empty result counts as missing.
        const bool drawn = font.isValid() && !line.glyphs.empty() &&
                           std::all_of(line.glyphs.begin(), line.glyphs.end(),
                                       [](const text::PlacedGlyph &g) { return g.glyph != 0; });
        if (drawn) continue;
        seen.insert(c);
        missing += one;
    }
}

QString oneLine(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\n', u' ');
    // Also trims the ends and collapses runs of spaces: "寿\r\n\r\n 山田" ends up as "寿 山田".
    return t.simplified();
}

} // namespace

// The suffix keeps the two counts apart: an existing 熨斗000.png does not take 熨斗000.pdf.
QString freePdfName(const QString &desktopFolder) { return freeExportName(desktopFolder, QStringLiteral("pdf")); }

QString pdfTitleOf(const Model &m)
{
    QStringList parts;
    for (FrameSlot s : {FrameSlot::Omotegaki, FrameSlot::Name}) {
        const QString t = oneLine(m.sheet.frame(s).text);
        // An empty text is left out rather than joined, so the title gets no stray space; with
        // both empty the title is empty.
        if (!t.isEmpty()) parts << t;
    }
    return parts.join(u' ');
}

QString charactersWithoutGlyph(const Model &m)
{
    QString missing;
    QSet<char32_t> seen;
    // One `missing` and one `seen` run through both loops, so a character lacking in several texts
    // is listed once. End texts are tested in the regular weight, and only when enabled.
    for (const TextFrame &f : m.sheet.frames) collectMissing(f.faceName, f.bold, f.text, missing, seen);
    for (const EndText &e : m.endTexts)
        if (e.enabled) collectMissing(e.faceName, false, e.text, missing, seen);
    return missing;
}

bool writeSheetPdf(const QString &path, const Model &m, Preview &pv, const EngineResources &res,
                   const LayoutEnv &env, QString *errorText, RenderReport *report)
{
    // Stores the reason if the caller asked for one and returns false, so each failure below is a
    // single return.
    const auto fail = [errorText](const QString &why) {
        if (errorText) *errorText = why;
        return false;
    };
    // Qt's PDF writer only writes to a named file: it goes to a private folder first and
    // reaches the target through the atomic writer, so a full disk leaves nothing behind.
    QTemporaryDir scratch;
    if (!scratch.isValid()) return fail(QStringLiteral("作業用の一時フォルダを作成できません"));
    const QString draft = scratch.filePath(QStringLiteral("sheet.pdf"));

    // One copy (a proof needs one) and the adjustments that cancel the printer's own 2 and
    // 3 mm, so the sheet sits at the paper's corner as on the page raster.
    Model sheet = m;
    sheet.print.copies = QStringLiteral("1");
    sheet.print.horizontalMm = QStringLiteral("2");
    sheet.print.verticalMm = QStringLiteral("3");
    // Printer-only requests (tray, colour mode) mean nothing in a file.
    sheet.print.manualTray = false;

    QPrinter printer(QPrinter::HighResolution);
    makePdfPrinter(printer, draft, pdfTitleOf(m));
    RenderReport rep;
    {
        // The page lives in its own block so that it is destroyed before placeDrawnPdf() reads the
        // draft.
        PrinterPage page(printer);
        rep = renderSheet(page, sheet, pv, res, env);
    }
    // Handed over before the checks, so the caller gets the report even when no page was drawn or
    // the file cannot be placed.
    if (report) *report = rep;
    if (rep.pages < 1) return fail(QStringLiteral("印刷するページがありません"));

    return placeDrawnPdf(draft, path, errorText);
}

// Call this before painting starts: QPrinter does not accept a new output format or file name
// while it is active.
void makePdfPrinter(QPrinter &printer, const QString &draft, const QString &title)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(draft);
    // Full page puts the origin at the paper's corner instead of the corner of the printable area.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(title);
    printer.setCreator(kPdfCreator);
    printer.setFontEmbeddingEnabled(true);
}

bool placeDrawnPdf(const QString &draft, const QString &path, QString *errorText)
{
    const auto fail = [errorText](const QString &why) {
        if (errorText) *errorText = why;
        return false;
    };
    QFile file(draft);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("一時ファイルを作成できません（ディスクの空き容量が足りない可能性があります）"));
    const QByteArray written = file.readAll();
    file.close();
    // The PDF writer does not report a failed write: a file cut short lacks its trailer.
    if (!written.startsWith("%PDF-") || !written.trimmed().endsWith("%%EOF"))
        return fail(QStringLiteral("一時ファイルを最後まで書き込めません（ディスクの空き容量が足りない可能性があります）"));
    // Tagging follows the completeness check because it relies on the cross-reference table and
    // trailer at the end. With nothing to tag, the bytes come back unchanged and are written as
    // they are.
    const QByteArray bytes = tagSubsetBaseFonts(written);
    QString why;
    if (!writeFileAtomically(path, bytes, &why))
        return fail(QStringLiteral("ファイルを書き込めません（") + why + QStringLiteral("）"));
    return true;
}

PdfExportResult exportSheetPdf(const Model &m, Preview &pv, const EngineResources &res, const LayoutEnv &env,
                               const QString &desktopFolder, QString *writtenPath)
{
    // Tested before a name is chosen or announced, so a refused sheet leaves the desktop
    // untouched.
    const QString missing = charactersWithoutGlyph(m);
    if (!missing.isEmpty()) {
        prompts().message(kPdfCaption,
                          QStringLiteral("次の文字は書体にないため、PDFファイルを作成できません\r\n\r\n\t") + missing +
                              QStringLiteral("\r\n\r\n文字か書体を変えてから、もう一度作成してください。"),
                          PromptIcon::Warning);
        return PdfExportResult::MissingGlyphs;
    }
    const QString path = freePdfName(desktopFolder);
    if (path.isEmpty()) {
        prompts().message(kPdfCaption,
                          QStringLiteral("デスクトップのPDFファイル名（熨斗000.pdf～熨斗999.pdf）がすべて使われています。\r\n"
                                         "不要なPDFファイルを移動または削除してから、もう一度作成してください。"),
                          PromptIcon::Warning);
        return PdfExportResult::NoFreeName;
    }
    prompts().message(kPdfCaption,
                      QStringLiteral("デスクトップにPDFファイルを作成します\r\n\r\n\t") + QFileInfo(path).fileName(),
                      PromptIcon::None);
    QDir().mkpath(desktopFolder);
    QString why;
    if (!writeSheetPdf(path, m, pv, res, env, &why)) {
        prompts().message(kPdfCaption,
                          QStringLiteral("PDFファイルを作成できませんでした\r\n\r\n\t") + path + QStringLiteral("\r\n\r\n") + why,
                          PromptIcon::Error);
        return PdfExportResult::WriteFailed;
    }
    // Reached only after the file is in place; on the earlier returns the caller's string is not
    // changed.
    if (writtenPath) *writtenPath = path;
    return PdfExportResult::Written;
}

} // namespace ozn
