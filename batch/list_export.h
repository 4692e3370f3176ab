#pragma once
// MEIBO's list as a CSV file a spreadsheet program opens directly: a header row with
// MEIBO's captions, one row per record, UTF-8 with a byte-order mark, CR LF line ends.
// The header is one the column mapping recognises, so the file imports back as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ozn {

// The CSV header row's captions, in column order.
QStringList exportHeader();
// One CSV field: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString &text);
// The whole file: entries are MEIBO's list lines, paperEntries its paper list ("03:A4").
QByteArray exportCsv(const QStringList &entries, const QStringList &paperEntries);
// Written whole or not at all; false when it could not be.
bool writeExportCsv(const QString &path, const QStringList &entries, const QStringList &paperEntries);

} // namespace ozn
