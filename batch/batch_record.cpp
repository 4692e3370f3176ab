/*
 * Turns lines of comma-separated text into batch records and back, and keeps a file of record
 * lines that were handed back. The table in recordFields ties each field to its place in the line
 * and its string in the record, so readRecord and writeRecord both walk it. Reading does not
 * reject a line: out-of-range values are listed as issues beside the filled record. Line breaks
 * inside a field travel as the two characters \n.
 */
#include "batch/batch_record.h"

#include "batch/paper_number.h"
#include "common/folders.h"
#include "common/numbers.h"

#include <QDir>
#include <QFileInfo>

namespace ozn {

// Row order must follow the RecordField values: recordField and readRecord use the enum value as a
// position, while writeRecord writes in table order.
const std::array<RecordFieldRow, kRecordFieldCount> &recordFields()
{
    using F = RecordField;
    using K = FieldKind;
    static const std::array<RecordFieldRow, kRecordFieldCount> table = {{
        {F::Paper, QStringLiteral("用紙"), K::Number, [](BatchRecord &r) -> QString & { return r.paper; }},
        {F::Reserved, QStringLiteral("予約"), K::Reserved, [](BatchRecord &r) -> QString & { return r.reserved; }},
        {F::Copies, QStringLiteral("部数"), K::Number, [](BatchRecord &r) -> QString & { return r.copies; }},
        {F::UpperRight, QStringLiteral("上段右側"), K::FrameText, [](BatchRecord &r) -> QString & { return r.frames[0]; }},
        {F::Omotegaki, QStringLiteral("表書き"), K::FrameText, [](BatchRecord &r) -> QString & { return r.frames[1]; }},
        {F::UpperLeft, QStringLiteral("上段左側"), K::FrameText, [](BatchRecord &r) -> QString & { return r.frames[2]; }},
        {F::CentreSmall, QStringLiteral("中央小枠"), K::FrameText, [](BatchRecord &r) -> QString & { return r.frames[3]; }},
        {F::LowerRight, QStringLiteral("下段右側"), K::FrameText, [](BatchRecord &r) -> QString & { return r.frames[4]; }},
        {F::Name, QStringLiteral("お名前"), K::FrameText, [](BatchRecord &r) -> QString & { return r.frames[5]; }},
        {F::LowerLeft, QStringLiteral("下段左側"), K::FrameText, [](BatchRecord &r) -> QString & { return r.frames[6]; }},
        {F::EndTextRight, QStringLiteral("端（下段右）"), K::EndText, [](BatchRecord &r) -> QString & { return r.endTexts[0]; }},
        {F::EndTextLeft, QStringLiteral("端（下段左）"), K::EndText, [](BatchRecord &r) -> QString & { return r.endTexts[1]; }},
        {F::Ink, QString(), K::Ink, [](BatchRecord &r) -> QString & { return r.ink; }},
    }};
    return table;
}

const RecordFieldRow &recordField(RecordField f) { return recordFields()[static_cast<int>(f)]; }

bool RecordRead::has(RecordIssueKind k) const
{
    for (const RecordIssue &i : issues)
        if (i.kind == k) return true;
    return false;
}

RecordRead readRecord(const QString &line)
{
    RecordRead r;
    // The extra commas make short lines split into enough parts: even an empty line gives
    // kRecordFieldCount empty fields. Parts past the last field are ignored.
    const QStringList parts = (line + QString(kRecordFieldCount - 1, u',')).split(u',');
    for (const RecordFieldRow &entry : recordFields()) entry.at(r.record) = parts[static_cast<int>(entry.field)];

    if (!paperRowInRange(recordPaperRow(r.record)))
        r.issues.append({RecordIssueKind::PaperOutOfRange, RecordField::Paper, r.record.paper});
    if (!readInscriptionField(r.record.frames[slotIndex(FrameSlot::Omotegaki)]).inRange())
        r.issues.append({RecordIssueKind::InscriptionOutOfRange, RecordField::Omotegaki,
                         r.record.frames[slotIndex(FrameSlot::Omotegaki)]});
    return r;
}

QString writeRecord(const BatchRecord &record)
{
    // The table's accessors need a record they may change, hence the copy.
    BatchRecord r = record;
    QStringList fields;
    for (const RecordFieldRow &entry : recordFields()) {
        QString f = entry.at(r);
        // The format has no quoting, so a comma inside a field would shift the fields after it.
        // "a,b" is stored as "a.b" and does not get its comma back.
        f.replace(u',', u'.');
        f.replace(QChar(0xFF0C), u'.'); // "，"
        f = fieldFromFrameText(f);
        fields << f;
    }
    // The closing comma starts one more part, a lone space, which readRecord ignores, so the last
    // field reads back without that space.
    return fields.join(u',') + QStringLiteral(", ");
}

int recordPaperRow(const BatchRecord &r) { return paperRowOf(r.paper); }

bool paperRowInRange(int row) { return row >= 0 && row < kPaperRows; }

int recordCopies(const BatchRecord &r) { return clampToInt(roundHalfEven(leadingNumber(r.copies))); }

QString frameTextFromField(const QString &field)
{
    QString t = field;
    t.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    // Halves runs of bare line feeds. Breaks made by the step above are not joined to each other,
    // because a carriage return stands between them.
    t.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    return t;
}

QString fieldFromFrameText(const QString &text)
{
    QString t = text;
    // The pair goes first; otherwise one \r\n would become two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    t.replace(u'\r', QStringLiteral("\\n"));
    t.replace(u'\n', QStringLiteral("\\n"));
    return t;
}

InscriptionField readInscriptionField(const QString &field)
{
    InscriptionField f;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // A third character is required, so "05" alone is plain text. "05:AB" gives number 5 and text
    // "AB", while "05AB" gives number 5 and keeps "05AB" as its text.
    if (field.size() > 2 && digit(field[0]) && digit(field[1])) {
        f.numbered = true;
        f.number = (field[0].unicode() - u'0') * 10 + (field[1].unicode() - u'0');
        f.text = frameTextFromField(field[2] == u':' ? field.mid(3) : field);
    } else {
        f.text = frameTextFromField(field);
    }
    return f;
}

// Only the exact texts 1 to 3 choose a slot, counted from 0; an empty field, or "1 " with a space,
// gives -1.
int recordInkSlot(const BatchRecord &r)
{
    if (r.ink == QStringLiteral("1")) return 0;
    if (r.ink == QStringLiteral("2")) return 1;
    if (r.ink == QStringLiteral("3")) return 2;
    return -1;
}

RecordFileRead readRecordFile(const QString &path, bool firstOnly)
{
    RecordFileRead f;
    const TextReadResult text = readTextLines(path, TextDecoding::Utf8OrCp932);
    f.opened = text.opened;
    f.encoding = text.encoding;
    f.undecodable = text.undecodable;
    for (int i = 0; i < text.lines.size(); ++i) {
        // Blank lines make no record but still count, so the stored numbers match the file's
        // lines: a record after one blank line is number 2.
        if (text.lines[i].trimmed().isEmpty()) continue;
        f.records.append({i + 1, readRecord(text.lines[i]), text.lines[i]});
        if (text.undecodableLines.contains(i)) f.undecodableLines.append({i + 1, text.lines[i]});
        if (firstOnly) break;
    }
    return f;
}

QString shortenedList(const QStringList &items, const QString &unit)
{
    constexpr int kShown = 20;
    QStringList listed = items.mid(0, kShown);
    // With 25 items, 20 are shown and a last line counts the other 5; exactly 20 items get no such
    // line.
    if (items.size() > kShown) listed << QStringLiteral("ほか %1 %2").arg(items.size() - kShown).arg(unit);
    return listed.join(QStringLiteral("\r\n"));
}

QString undecodableLinesMessage(const QList<std::pair<int, QString>> &lines, const QString &ending)
{
    QStringList listed;
    for (const auto &[number, text] : lines) listed << QStringLiteral("%1行目: %2").arg(number).arg(text);
    return QStringLiteral("読み取れない文字（%1）を含む行があります（文字コードの誤りか、壊れたファイルです）\r\n\r\n")
               .arg(QChar(QChar::ReplacementCharacter)) +
           shortenedList(listed, QStringLiteral("行")) + QStringLiteral("\r\n\r\n") + ending;
}

namespace {

// The entry of a folder named like name whatever its case; an exact match wins, then the
// first in name order. Empty when there is none.
QString entryIgnoringCase(const QString &folder, const QString &name, QDir::Filters kind)
{
    const QDir dir(folder);
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isDir() == (kind == QDir::Dirs)) return name;
    // Sorted by name so that the choice between names differing only in case does not depend on
    // the file system's order.
    const QStringList entries = dir.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return {};
}

} // namespace

// Gives a path even when nothing is found, built from the standard names, so the result is no sign
// that the file exists.
QString findBatchFile(const QString &dataFolder)
{
    const QString folder = entryIgnoringCase(dataFolder, kBatchFolderName, QDir::Dirs);
    const QString folderPath = joinPath(dataFolder, folder.isEmpty() ? kBatchFolderName : folder);
    const QString file = folder.isEmpty() ? QString() : entryIgnoringCase(folderPath, kBatchFileName, QDir::Files);
    return joinPath(folderPath, file.isEmpty() ? kBatchFileName : file);
}

TextWriteResult writeRecordFile(const QString &path, const QList<BatchRecord> &records)
{
    QStringList lines;
    for (const BatchRecord &r : records) lines << writeRecord(r);
    return writeTextLines(path, lines, TextWriting::Cp932OrUtf8);
}

namespace {
QStringList recordLinesOf(const QString &path)
{
    QStringList lines;
    for (const QString &l : readTextLines(path, TextDecoding::Utf8OrCp932).lines)
        if (!l.trimmed().isEmpty()) lines << l;
    return lines;
}
} // namespace

// Rewrites the whole file, whose old lines are read in full before writing begins. With A and B
// waiting, handing back C leaves A, B, C.
TextWriteResult handBackRecords(const QString &folder, const QStringList &lines)
{
    const QString path = joinPath(folder, kUnprintedFileName);
    // An earlier batch's records not yet taken back stay first.
    return writeTextLines(path, recordLinesOf(path) + lines, TextWriting::Cp932OrUtf8);
}

QStringList takeHandedBackRecords(const QString &folder)
{
    const QString path = joinPath(folder, kUnprintedFileName);
    if (!QFileInfo::exists(path)) return {};
    const QStringList lines = recordLinesOf(path);
    // Removed once read so that the same records are not taken twice; from here on the caller
    // holds them.
    QFile::remove(path);
    return lines;
}

} // namespace ozn
