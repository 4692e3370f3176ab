/*
 * Turns entry panels into record lines and back, and imports whole files of such lines. An import
 * runs from importListFile to importLines, which lets the first non-empty line fix the format,
 * parses each line into a fresh panel and passes it to registerLine, so imported entries take the
 * same form as any other. Lines that cannot be imported are collected as read, and failureReport
 * makes a text of them. Nothing is kept between calls.
 */
#include "batch/meibo_list.h"

#include "batch/batch_record.h"
#include "batch/meibo_files.h"
#include "batch/paper_number.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "common/widths.h"

#include <cmath>

namespace ozn {
namespace {

// The thirteen fields of a record line as they stand; missing ones are empty.
QStringList recordFieldsOf(const QString &line)
{
    BatchRecord r = readRecord(line).record;
    QStringList f;
    // The order of recordFields() gives the indexes used below: f[0] is the paper, f[2] the
    // copies, f[12] the ink.
    for (const RecordFieldRow &entry : recordFields()) f << entry.at(r);
    return f;
}

bool isInkChoice(const QString &s)
{
    return s == u"1" || s == u"2" || s == u"3";
}

// Copies outside 1 .. 999 become "1" (imports only).
QString importedCopies(const QString &field)
{
    const double v = leadingNumber(field);
    // The number is tested as read, before any formatting, so 0.5 and 999.5 both become "1".
    if (v < 1 || v > 999) return QStringLiteral("1");
    return plainNumber(v);
}

} // namespace

QString registerLine(const EntryPanel &panel)
{
    BatchRecord r;
    // Position 2 gives "03"; position -1, no paper, gives "00", which panelFromEntry reads back as
    // -1.
    r.paper = QStringLiteral("%1").arg(panel.paperPosition + 1, 2, 10, QLatin1Char('0'));
    r.reserved = panel.reserved;
    r.copies = plainNumber(leadingNumber(panel.copies));
    // Starts at kFirstText because text() subtracts it; a lower field would index before the
    // array.
    for (int i = EntryPanel::kFirstText; i < kRecordFieldCount; ++i)
        recordFields()[static_cast<size_t>(i)].at(r) = panel.text(i);
    return writeRecord(r); // "," and "，" in a text become "."
}

EntryPanel panelFromEntry(const QString &entry)
{
    const QStringList f = recordFieldsOf(entry);
    EntryPanel p;
    // Undoes the + 1 of registerLine; the row is not checked against a paper list here.
    p.paperPosition = paperRowOf(f[0]);
    p.reserved = f[1];
    p.copies = f[2];
    for (int i = EntryPanel::kFirstText; i < kRecordFieldCount; ++i) p.text(i) = f[i];
    return p;
}

ImportFormat importFormatOf(const QString &firstLine)
{
    const QStringList f = firstLine.split(u',');
    // "03,,2" is Full and "A4,御祝,山田,2" is Short; a line without a comma is Full.
    return f.size() < 2 || f[1].isEmpty() ? ImportFormat::Full : ImportFormat::Short;
}

bool parseFullLine(const QString &line, int paperCount, EntryPanel *panel)
{
    // Counted on the raw line, because recordFieldsOf fills missing fields with empty ones and
    // would hide a short line.
    if (line.split(u',').size() < 4) return false;
    QStringList f = recordFieldsOf(line);
    const int paper = paperNumber(f[0]);
    // Refuses 0 (no number) and numbers stopped at int's ends, so paper - 1 is a row of the list.
    if (paper < 1 || paper > paperCount) return false;
    const double reserved = leadingNumber(f[1]);
    // Written as a negation so that NaN fails too. The value only decides whether the line passes;
    // the panel's reserved field is cleared.
    if (!(reserved >= 0 && reserved <= 1)) return false;
    if (!isInkChoice(f[12])) f[12].clear();

    panel->paperPosition = paper - 1;
    panel->reserved.clear();
    panel->copies = importedCopies(f[2]);
    for (int i = EntryPanel::kFirstText; i < kRecordFieldCount; ++i) panel->text(i) = f[i];

    // The panel is already filled here, so after false it may hold a refused line. Fields 10 to 12
    // do not count as content.
    for (int i = 3; i <= 9; ++i)
        if (!f[i].isEmpty()) return true;
    return false; // no frame text: an end text alone is no sheet
}

namespace {

QString paperKey(const QString &s) { return toHalfWidth(s).toUpper(); }

// keys[i] belongs to paper entry i, so an index found in the keys is a paper position.
QStringList paperKeys(const QStringList &paperEntries)
{
    QStringList keys;
    keys.reserve(paperEntries.size());
    for (const QString &e : paperEntries) keys << paperKey(e.mid(3)); // the name after "NN:"
    return keys;
}

// The fields are paper name, inscription, name, copies and an optional ink. The panel is left
// untouched when the paper is unknown.
bool parseShortLineByKeys(const QString &line, const QStringList &keys, EntryPanel *panel)
{
    const QStringList f = line.split(u',');
    if (f.size() < 4) return false;
    const QString wanted = paperKey(f[0]);
    const int found = static_cast<int>(keys.lastIndexOf(wanted)); // the last match counts
    if (found < 0) return false;

    *panel = clearedPanel();
    panel->paperPosition = found;
    panel->copies = importedCopies(f[3]);
    panel->text(EntryPanel::kInscription) = f[1];
    // A slash becomes a backslash and an "n", two characters and no real line break.
    panel->text(EntryPanel::kName) = QString(f[2]).replace(u'/', QStringLiteral("\\n"));
    if (f.size() > 4 && isInkChoice(f[4])) panel->text(EntryPanel::kInk) = f[4];
    return true;
}

} // namespace

bool parseShortLine(const QString &line, const QStringList &paperEntries, EntryPanel *panel)
{
    return parseShortLineByKeys(line, paperKeys(paperEntries), panel);
}

ImportOutcome importLines(const QStringList &lines, const QStringList &paperEntries, const QList<int> &undecodable)
{
    ImportOutcome out;
    const QStringList keys = paperKeys(paperEntries);
    bool decided = false;
    ImportFormat format = ImportFormat::Full;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty()) continue;
        if (!decided) {
            format = importFormatOf(line);
            decided = true;
        }
        // Tested after the format is decided, so an undecodable first line still decides it. The
        // indexes count empty lines too.
        if (undecodable.contains(i)) {
            out.failed << line;
            continue;
        }
        EntryPanel panel = clearedPanel();
        const bool ok = format == ImportFormat::Full
                            ? parseFullLine(line, static_cast<int>(paperEntries.size()), &panel)
                            : parseShortLineByKeys(line, keys, &panel);
        if (ok) out.registered << registerLine(panel);
        else out.failed << line;
    }
    return out;
}

ListFileImport importListFile(const QString &path, const QStringList &paperEntries)
{
    ListFileImport r;
    // Spreadsheets save UTF-8, with or without a byte-order mark; ozn's rule decides.
    const TextReadResult file = readTextLines(path, TextDecoding::Utf8OrCp932);
    if (!file.opened) return r;
    r.opened = true;
    for (int i : file.undecodableLines) r.undecodableLines.append({i + 1, file.lines[i]});
    r.outcome = importLines(file.lines, paperEntries, file.undecodableLines);
    return r;
}

QString failureReport(const QStringList &failed, const QDateTime &when)
{
    const QString crlf = QStringLiteral("\r\n");
    QString s = crlf + QString(20, u'-') + crlf;
    s += stampText(when) + QStringLiteral("   インポート失敗") + crlf;
    for (const QString &l : failed) s += l + crlf;
    return s + crlf;
}

QString unquotedPath(const QString &commandLine)
{
    return QString(commandLine).remove(u'"');
}

bool hasCsvExtension(const QString &path)
{
    // Case counts here: ".CSV" does not pass.
    return toHalfWidth(path.right(4)) == u".csv";
}

int entryPaperNumber(const QString &entry)
{
    return paperNumber(recordFieldsOf(entry)[0]);
}

double entryCopies(const QString &entry)
{
    return leadingNumber(recordFieldsOf(entry)[2]);
}

} // namespace ozn
