/*
 * Picks an unused PDF path from the list's name and the date, and builds the argument list that
 * makes ozn write to it.
 */
#include "meibo/meibo_pdf.h"

#include "common/folders.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ozn {

namespace {
constexpr int kMaxListPdfNumber = 999;
}

QString listPdfPath(const QString &folder, const QString &listName, const QDate &date)
{
    // Separators and control characters would make the name a path, or one no desktop shows.
    QString name = listName.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    // A leading dot would hide the file on Unix-like desktops.
    if (name.isEmpty() || name.startsWith(u'.')) name = kListPdfDefaultName;
    const QString stem = name + u'_' + date.toString(QStringLiteral("yyyyMMdd"));
    for (int n = 1; n <= kMaxListPdfNumber; ++n) {
        const QString file = n == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1_%2.pdf").arg(stem).arg(n);
        const QString path = joinPath(folder, file);
        // exists follows links and reports false for one whose target is gone; the extra test
        // keeps such a name counted as taken.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return path;
    }
    return {};
}

QStringList listPdfArguments(const QString &pdfPath, int paperRow, bool mizuhiki)
{
    return {QStringLiteral("--pdf=") + pdfPath, QStringLiteral("MEIBO,%1,%2").arg(paperRow).arg(mizuhiki ? 1 : 0)};
}

} // namespace ozn
