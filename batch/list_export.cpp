/*
 * Builds the CSV export in memory and passes it to the atomic file writer. Each list entry is
 * parsed back into a record, its paper number becomes a name through the paper list, and its
 * fields are quoted where needed. Header and rows must keep the same twelve columns in the same
 * order; the record's reserved field gets no column.
 */
#include "batch/list_export.h"

#include "batch/batch_record.h"
#include "common/atomic_file.h"

namespace ozn {

QStringList exportHeader()
{
    return {QStringLiteral("用紙"),     QStringLiteral("部数"),     QStringLiteral("上段右側"),
            QStringLiteral("表書き"),   QStringLiteral("上段左側"), QStringLiteral("中央小枠"),
            QStringLiteral("下段右側"), QStringLiteral("お名前"),   QStringLiteral("下段左側"),
            QStringLiteral("端（下段右）"), QStringLiteral("端（下段左）"), QStringLiteral("インク")};
}

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
    // Inner quotes are doubled before the outer pair goes on: 5"A becomes "5""A".
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

namespace {

// The paper as a spreadsheet user reads it: its name, or "03:A4" when two papers share it.
QString paperText(const BatchRecord &r, const QStringList &papers)
{
    const int row = recordPaperRow(r);
    if (row < 0 || row >= papers.size()) return r.paper;
    const QString name = papers[row].mid(3);
    int same = 0;
    for (const QString &p : papers) same += p.mid(3) == name ? 1 : 0;
    // The row counts itself, so same == 1 means the name is unique. A shared or empty name keeps
    // its number prefix to stay distinguishable.
    return same == 1 && !name.isEmpty() ? name : papers[row];
}

} // namespace

QByteArray exportCsv(const QStringList &entries, const QStringList &paperEntries)
{
    QStringList lines{exportHeader().join(u',')};
    for (const QString &entry : entries) {
        const BatchRecord r = readRecord(entry).record;
        QStringList f{csvField(paperText(r, paperEntries)), csvField(r.copies)};
        for (const QString &frame : r.frames) f << csvField(frameTextFromField(frame)); // in slot order, as the header
        for (const QString &e : r.endTexts) f << csvField(e);
        f << csvField(r.ink);
        lines << f.join(u',');
    }
    return QByteArray("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

bool writeExportCsv(const QString &path, const QStringList &entries, const QStringList &paperEntries)
{
    return writeFileAtomically(path, exportCsv(entries, paperEntries));
}

} // namespace ozn
