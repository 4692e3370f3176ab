#pragma once
// MEIBO's "PDFファイル": the list handed to ozn as for printing, but written as one PDF file
// on the desktop. The file's name and ozn's arguments are worked out here.
#include <QDate>
#include <QString>
#include <QStringList>

namespace ozn {

inline const QString kListPdfCaption = QStringLiteral("PDFファイル");
// The list's name in the file name while a list has no name of its own.
inline const QString kListPdfDefaultName = QStringLiteral("名簿");

// "<name>_<yyyyMMdd>.pdf" in the folder, or with "_2", "_3" … before ".pdf" when that name
// is taken: an earlier file is never replaced. A name with characters no file name may hold
// has them replaced by "_". Empty when no free name is left.
QString listPdfPath(const QString &folder, const QString &listName, const QDate &date);

// ozn's arguments: the file as one argument of its own, then the batch on the given paper
// (the paper of records that name none) with or without the mizuhiki.
QStringList listPdfArguments(const QString &pdfPath, int paperRow, bool mizuhiki);

} // namespace ozn
