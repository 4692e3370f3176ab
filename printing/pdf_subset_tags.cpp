/*
 * Copies the subset tag of each tagged /FontName to the /BaseFont entries with the same face name,
 * then corrects the cross-reference table. The insertions are kept as a list of place and length
 * in ascending order, from which the shift of any old offset is computed. When a check fails the
 * input is returned, so half-edited bytes never leave the function.
 */
#include "printing/pdf_subset_tags.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

namespace ozn {

namespace {

// Bytes inserted before `offset` (insertions sorted by place).
qint64 shiftAt(const QList<QPair<qint64, qint64>> &insertions, qint64 offset)
{
    // With 7 bytes inserted at 100 and at 300, offset 200 moves by 7 and offset 400 by 14. An
    // insertion exactly at the offset does not count.
    qint64 shift = 0;
    for (const auto &[at, length] : insertions) {
        if (at >= offset) break;
        shift += length;
    }
    return shift;
}

} // namespace

QByteArray tagSubsetBaseFonts(const QByteArray &pdf)
{
    // "/FontName /QQAAAA+Face" yields the tag "QQAAAA+", stored under the name "Face".
    static const QRegularExpression tagged(QStringLiteral("/FontName /([A-Z]{6}\\+)([!-~]+?)(?=[\\s/<>\\[\\]()])"));
    QHash<QByteArray, QByteArray> tagOf;
    // Latin-1 keeps one character per byte, so offsets stay byte offsets.
    const QString text = QString::fromLatin1(pdf);
    for (auto it = tagged.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch mt = it.next();
        tagOf.insert(mt.captured(2).toLatin1(), mt.captured(1).toLatin1());
    }
    if (tagOf.isEmpty()) return pdf;

    // The table and its place, which must be where startxref says.
    const qint64 startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return pdf;
    bool ok = false;
    // Skips the 9 letters of "startxref" and takes the first line after it: "\n12345\n%%EOF" gives
    // 12345.
    const qint64 xref = pdf.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    // A cross-reference stream does not begin with "xref" and is turned away here.
    if (!ok || xref <= 0 || xref >= startxref || !pdf.mid(xref).startsWith("xref")) return pdf;

    QByteArray out;
    out.reserve(pdf.size() + 64);
    QList<QPair<qint64, qint64>> insertions;
    static const QRegularExpression base(QStringLiteral("/BaseFont /([!-~]+?)(?=[\\s/<>\\[\\]()])"));
    qint64 copied = 0;
    // The search stops at the table, so all insertions lie before it and the table moves by their
    // full sum.
    for (auto it = base.globalMatch(text.left(xref)); it.hasNext();) {
        const QRegularExpressionMatch mt = it.next();
        const QByteArray tag = tagOf.value(mt.captured(1).toLatin1());
        // A /BaseFont that already carries its tag is looked up with the tag included, finds
        // nothing and is not tagged twice.
        if (tag.isEmpty()) continue;
        const qint64 at = mt.capturedStart(1);
        out += pdf.mid(copied, at - copied);
        out += tag;
        copied = at;
        insertions.append({at, tag.size()});
    }
    if (insertions.isEmpty()) return pdf;
    out += pdf.mid(copied, xref - copied);

    // The table: subsection headers stay, "nnnnnnnnnn ggggg n" entries move.
    const qint64 trailer = pdf.indexOf("trailer", xref);
    if (trailer < 0) return pdf;
    const QList<QByteArray> lines = pdf.mid(xref, trailer - xref).split('\n');
    QByteArray table;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.size() >= 18 && line.at(10) == ' ' && line.at(16) == ' ' && line.at(17) == 'n') {
            const qint64 o = line.left(10).toLongLong(&ok);
            if (!ok) return pdf;
            // Padding to ten digits keeps the entry's fixed width: 0000000200 after one 7-byte
            // insertion at 100 becomes 0000000207.
            table += QByteArray::number(o + shiftAt(insertions, o)).rightJustified(10, '0') + line.mid(10);
        } else {
            table += line;
        }
        if (i + 1 < lines.size()) table += '\n';
    }
    out += table;
    const qint64 total = shiftAt(insertions, xref);
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(xref + total) + "\n%%EOF\n";
    return out;
}

} // namespace ozn
