#pragma once
// Writing a sheet as a PDF file: the page the printer would get, drawn by the same renderer
// onto Qt's PDF writer, with the texts kept as text (embedded subset faces).
#include "engine/renderer.h"
#include "sheet/model.h"

#include <QString>

class QPrinter;

namespace ozn {

inline const QString kPdfCaption = QStringLiteral("PDFファイル");
inline const QString kPdfCreator = QStringLiteral("Orizen30");

// The free PDF name with the lowest number in the folder (熨斗000.pdf .. 熨斗999.pdf, a
// full path); empty when all thousand names exist.
QString freePdfName(const QString &desktopFolder);

// The document title: the inscription and the name, their lines joined by spaces.
QString pdfTitleOf(const Model &m);

// The characters of the sheet's texts that neither their face nor any fallback face draws,
// each once, in text order.
QString charactersWithoutGlyph(const Model &m);

// The sheet on the paper and in the orientation the printer would get, the strip of tags
// and the mizuhiki as the print options say, but one copy and without the position
// adjustment (the sheet at the paper's corner). The file appears whole or not at all;
// on failure errorText says why in Japanese.
bool writeSheetPdf(const QString &path, const Model &m, Preview &pv, const EngineResources &res,
                   const LayoutEnv &env, QString *errorText = nullptr, RenderReport *report = nullptr);

// Turns a printer into a PDF writer onto the draft file: the whole paper to draw on (no
// printer margins), the title, the creator, the faces embedded.
void makePdfPrinter(QPrinter &printer, const QString &draft, const QString &title);

// Puts a PDF that Qt's writer left in a scratch file in its place: checked to be whole, its
// subset faces tagged, written atomically. False with the reason in Japanese otherwise.
bool placeDrawnPdf(const QString &draft, const QString &path, QString *errorText = nullptr);

enum class PdfExportResult { Written, NoFreeName, MissingGlyphs, WriteFailed };

// The print dialog's "PDFファイル": announces the name, writes the sheet to the desktop and
// tells the user when it could not.
PdfExportResult exportSheetPdf(const Model &m, Preview &pv, const EngineResources &res, const LayoutEnv &env,
                               const QString &desktopFolder, QString *writtenPath = nullptr);

} // namespace ozn
