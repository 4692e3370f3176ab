/*
 * Turns a customer's table into MEIBO list lines. Header cells are normalised and looked up in a
 * word table, which yields a ColumnMapping; mapRows then reads each row through that mapping,
 * fills an entry panel and lets registerLine write the line, or records why the row was refused. A
 * mapping can also be kept as one line of text in the work folder, found again by a hash of its
 * header row. The functions share no changing state, so a caller may recognise, adjust, preview
 * and map in separate steps.
 */
#include "batch/list_mapping.h"

#include "batch/batch_record.h"
#include "batch/meibo_list.h"
#include "common/folders.h"
#include "common/textfile.h"
#include "common/widths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace ozn {

namespace {

const QString kFullSpace = QStringLiteral("　");

// A header as compared: half-width, lower case, without spaces.
QString headerWord(const QString &cell)
{
    // Width and spacing differences vanish here, so the caption "お名前（1 行目）" compares equal to the
    // table's "お名前(1行目)".
    QString w = toHalfWidth(cell).toLower();
    w.remove(u' ');
    w.remove(QChar(0x3000));
    w.remove(u'\n');
    w.remove(u'\r');
    return w;
}

// The header without a trailing note in brackets: "氏名(漢字)" -> "氏名".
QString headerStem(const QString &word)
{
    const qsizetype open = word.indexOf(u'(');
    // A word that starts with the bracket is kept whole, since its stem would be empty.
    return open > 0 ? word.left(open) : word;
}

enum class Role { None, Target, Company, Person, Family, Given };

// target counts only for Role::Target. The other roles merely mark a column, and recogniseHeaders
// decides which name line it fills once all the columns are known.
struct HeaderRule {
    Role role;
    MapTarget target;
    std::vector<const char16_t *> words;
};

const std::vector<HeaderRule> &headerRules()
{
    static const std::vector<HeaderRule> rules = {
        {Role::Target, MapTarget::NameLine1, {u"お名前(1行目)", u"名前(1行目)"}},
        {Role::Target, MapTarget::NameLine2, {u"お名前(2行目)", u"名前(2行目)"}},
        {Role::Target, MapTarget::EndTextRight, {u"端(下段右)"}},
        {Role::Target, MapTarget::EndTextLeft, {u"端(下段左)"}},
        {Role::Target, MapTarget::Paper, {u"用紙", u"用紙サイズ", u"用紙名", u"紙", u"サイズ", u"のし紙", u"熨斗紙"}},
        {Role::Target, MapTarget::Copies, {u"部数", u"枚数", u"数量", u"数", u"部", u"枚", u"個数"}},
        {Role::Target, MapTarget::Inscription, {u"表書き", u"表書", u"おもてがき", u"上書き", u"のし上", u"熨斗上", u"名目"}},
        {Role::Target, MapTarget::UpperRight, {u"上段右側"}},
        {Role::Target, MapTarget::UpperLeft, {u"上段左側"}},
        {Role::Target, MapTarget::CentreSmall, {u"中央小枠"}},
        {Role::Target, MapTarget::LowerRight, {u"下段右側"}},
        {Role::Target, MapTarget::LowerLeft, {u"下段左側"}},
        {Role::Target, MapTarget::Ink, {u"インク", u"インクの色", u"墨", u"墨色"}},
        {Role::Company, MapTarget::NameLine1, {u"会社名", u"会社", u"社名", u"企業名", u"団体名", u"法人名", u"屋号"}},
        {Role::Person, MapTarget::NameLine1, {u"氏名", u"名前", u"お名前", u"宛名", u"芳名", u"贈り主", u"差出人", u"名入れ"}},
        {Role::Family, MapTarget::NameLine1, {u"姓", u"苗字", u"名字", u"氏"}},
        {Role::Given, MapTarget::NameLine1, {u"名", u"下の名前"}},
    };
    return rules;
}

const HeaderRule *ruleFor(const QString &word)
{
    // The whole word is tried against every rule before the stem. Otherwise "お名前(1行目)" would be
    // cut to "お名前" and taken for a person column instead of the first name line. The table's words
    // go through headerWord as well, so both sides are normalised alike.
    for (const QString &w : {word, headerStem(word)})
        for (const HeaderRule &rule : headerRules())
            for (const char16_t *candidate : rule.words)
                if (w == headerWord(QString::fromUtf16(candidate))) return &rule;
    return nullptr;
}

QString trimmedCell(const SheetTable &t, int row, int column)
{
    QString s = t.cell(row, column);
    while (!s.isEmpty() && (s.front().isSpace() || s.front() == QChar(0x3000))) s.remove(0, 1);
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == QChar(0x3000))) s.chop(1);
    return s;
}

QString sourceText(const SheetTable &t, int row, const FieldSource &f)
{
    const QString a = f.column >= 0 ? trimmedCell(t, row, f.column) : QString();
    const QString b = f.joined >= 0 ? trimmedCell(t, row, f.joined) : QString();
    // The separator is added only between two non-empty parts, so a row with just one of them gets
    // no stray space.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + kFullSpace + b;
}

bool rowIsBlank(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty() && c != kFullSpace) return false;
    return true;
}

QString paperKey(const QString &s) { return toHalfWidth(s).trimmed().toUpper(); }

// The paper position a cell names: a registered name (case and width ignored, the last
// match as the short list format finds it), "03:A4" as MEIBO's list shows it, or its number.
int paperPosition(const QString &text, const QStringList &paperEntries)
{
    const QString key = paperKey(text);
    // Searching from the end makes the last of several equal names win. Names are compared before
    // the number rule below, so a paper whose name is "10" is found by that name and not as the
    // tenth entry.
    for (qsizetype i = paperEntries.size() - 1; i >= 0; --i)
        if (paperKey(paperEntries[i].mid(3)) == key || paperKey(paperEntries[i]) == key) return static_cast<int>(i);
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,2}$"));
    if (number.match(key).hasMatch()) {
        const int n = key.toInt();
        // The number in a cell is 1-based and the result 0-based: "3" and "03" both give position
        // 2.
        if (n >= 1 && n <= paperEntries.size()) return n - 1;
    }
    return -1;
}

// A whole number of copies 1 .. 999, "3部" and "３枚" included; -1 otherwise.
int copiesOf(const QString &text)
{
    QString s = toHalfWidth(text).trimmed();
    // An empty cell means one copy, so a table without a copies column still yields records.
    if (s.isEmpty()) return 1;
    if (s.endsWith(u'部') || s.endsWith(u'枚') || s.endsWith(u'冊')) s.chop(1);
    // A zero fraction is accepted, as in "3.0"; "2.5" gives -1. Three digits at most keep the
    // value within 999, so the range check below mainly rejects 0.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,3}(\\.0+)?$"));
    if (!whole.match(s.trimmed()).hasMatch()) return -1;
    const int n = static_cast<int>(s.trimmed().toDouble());
    return n >= 1 && n <= 999 ? n : -1;
}

QString rowText(const QStringList &cells)
{
    QStringList shown;
    for (const QString &c : cells) shown << QString(c).replace(u'\n', u' ');
    QString t = shown.join(QStringLiteral(" / "));
    // 79 characters plus the ellipsis keep the text at 80.
    if (t.size() > 80) t = t.left(79) + QStringLiteral("…");
    return t;
}

} // namespace

QString mapTargetLabel(MapTarget t)
{
    // Indexed by the enum's value, so the order here must follow MapTarget.
    static const char16_t *labels[kMapTargetCount] = {
        u"用紙", u"部数", u"上段右側", u"表書き", u"上段左側", u"中央小枠", u"下段右側",
        u"お名前（1 行目）", u"お名前（2 行目）", u"下段左側", u"端（下段右）", u"端（下段左）", u"インク"};
    return QString::fromUtf16(labels[static_cast<int>(t)]);
}

ColumnMapping recogniseHeaders(const QStringList &header)
{
    ColumnMapping m;
    // Name columns are only noted during the loop, because their place depends on whether a
    // company column turns up, perhaps further to the right.
    int company = -1, person = -1, family = -1, given = -1;
    for (int c = 0; c < header.size(); ++c) {
        const HeaderRule *rule = ruleFor(headerWord(header[c]));
        if (!rule) continue;
        int *slot = nullptr;
        switch (rule->role) {
        case Role::Company: slot = &company; break;
        case Role::Person: slot = &person; break;
        case Role::Family: slot = &family; break;
        case Role::Given: slot = &given; break;
        case Role::Target:
            // The first matching column wins; later columns with the same meaning are ignored.
            if (m[rule->target].column < 0) m[rule->target].column = c;
            break;
        case Role::None: break;
        }
        if (slot && *slot < 0) *slot = c;
    }
    FieldSource who;
    // A full-name column takes precedence over separate family and given names. With a family name
    // alone, given is still -1, which FieldSource reads as no second column.
    if (person >= 0) who.column = person;
    else if (family >= 0) who = {family, given};
    else if (given >= 0) who.column = given;
    if (m[MapTarget::NameLine1].column < 0 && m[MapTarget::NameLine2].column < 0) {
        if (company >= 0) {
            m[MapTarget::NameLine1].column = company;
            m[MapTarget::NameLine2] = who;
        } else {
            m[MapTarget::NameLine1] = who;
        }
    }
    return m;
}

MappedRecords mapRows(const SheetTable &table, const ColumnMapping &mapping, const QStringList &paperEntries,
                      int defaultPaper, int rowLimit)
{
    MappedRecords out;
    int seen = 0;
    for (int row = mapping.headerRow ? 1 : 0; row < table.rows.size(); ++row) {
        const QStringList &cells = table.rows[row];
        if (rowIsBlank(cells)) continue;
        // Blank rows were skipped before this count, but refused rows do use up the limit.
        if (rowLimit > 0 && seen >= rowLimit) break;
        ++seen;
        const auto text = [&](MapTarget t) { return sourceText(table, row, mapping[t]); };
        // This only records the refusal with its 1-based row number; the caller must still
        // continue with the next row.
        const auto refuse = [&](const QString &reason) { out.refused.append({row + 1, reason, rowText(cells)}); };

        QString line1 = text(MapTarget::NameLine1);
        QString line2 = text(MapTarget::NameLine2);
        if (line1.isEmpty()) std::swap(line1, line2); // a person without a company stands alone
        // The checks run in the order name, copies, paper, and the first failure ends the row, so
        // each refused row appears once with a single reason.
        if (line1.isEmpty()) {
            refuse(QStringLiteral("お名前がありません"));
            continue;
        }
        const QString copiesText = text(MapTarget::Copies);
        const int copies = copiesOf(copiesText);
        if (copies < 0) {
            refuse(QStringLiteral("部数「%1」が 1 から 999 までの数ではありません").arg(copiesText));
            continue;
        }
        const QString paperText = text(MapTarget::Paper);
        // defaultPaper stands in only for an empty cell; an unknown name is refused rather than
        // replaced. The range check below also covers a defaultPaper outside the list.
        const int paper = paperText.isEmpty() ? defaultPaper : paperPosition(paperText, paperEntries);
        if (paper < 0 || paper >= paperEntries.size()) {
            refuse(paperText.isEmpty() ? QStringLiteral("用紙がありません")
                                       : QStringLiteral("用紙「%1」は登録されていません").arg(paperText));
            continue;
        }

        EntryPanel p = clearedPanel();
        p.paperPosition = paper;
        p.copies = QString::number(copies);
        const QString name = line2.isEmpty() ? line1 : line1 + u'\n' + line2;
        // The line break between the two name lines has to be escaped, since a record must stay on
        // one line.
        p.text(static_cast<int>(RecordField::Name)) = fieldFromFrameText(name);
        static const std::pair<MapTarget, RecordField> frames[] = {
            {MapTarget::UpperRight, RecordField::UpperRight}, {MapTarget::Inscription, RecordField::Omotegaki},
            {MapTarget::UpperLeft, RecordField::UpperLeft},   {MapTarget::CentreSmall, RecordField::CentreSmall},
            {MapTarget::LowerRight, RecordField::LowerRight}, {MapTarget::LowerLeft, RecordField::LowerLeft},
        };
        for (const auto &[target, field] : frames) p.text(static_cast<int>(field)) = fieldFromFrameText(text(target));
        // End texts are one line each.
        p.text(static_cast<int>(RecordField::EndTextRight)) = text(MapTarget::EndTextRight).replace(u'\n', kFullSpace);
        p.text(static_cast<int>(RecordField::EndTextLeft)) = text(MapTarget::EndTextLeft).replace(u'\n', kFullSpace);
        // Any other ink text does not refuse the row; the panel keeps the value it had after
        // clearing.
        const QString ink = toHalfWidth(text(MapTarget::Ink));
        if (ink == u"1" || ink == u"2" || ink == u"3") p.text(EntryPanel::kInk) = ink;
        // lines and rowNumbers grow together, so the same index in both refers to the same row.
        out.lines << registerLine(p);
        out.rowNumbers << row + 1;
    }
    return out;
}

bool opensWithColumnMapping(const QString &path)
{
    switch (tableFormatOf(path)) {
    case TableFormat::Xlsx:
    case TableFormat::Ods:
    case TableFormat::XlsXml: return true;
    case TableFormat::None: return false;
    case TableFormat::Csv: break;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The header line is enough for the decision, so at most 64 KiB are read and everything after
    // the first line feed is dropped.
    QByteArray head = f.read(64 * 1024);
    const qsizetype end = head.indexOf('\n');
    if (end >= 0) head.truncate(end + 1);
    const TableRead t = readCsvTable(head);
    if (!t.ok || t.sheets.isEmpty()) return false;
    // value(0) gives an empty header when the table has no rows, and the answer is then false.
    const ColumnMapping m = recogniseHeaders(t.sheets[0].rows.value(0));
    return m[MapTarget::NameLine1].column >= 0 || m[MapTarget::NameLine2].column >= 0;
}

// ---- Remembered mappings ----

namespace {
constexpr int kRememberedMappings = 200;
}

QString headerKey(const QStringList &header)
{
    // Trailing blank cells and outer spaces do not change the key, but column order and spelling
    // do. The 0x1f separator keeps the cells "A", "BC" apart from "AB", "C". The hex digest
    // contains no tab, so a tab can end the key in the file.
    QStringList cells = header;
    while (!cells.isEmpty() && cells.last().trimmed().isEmpty()) cells.removeLast();
    for (QString &c : cells) c = c.trimmed();
    return QString::fromLatin1(
        QCryptographicHash::hash(cells.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString mappingText(const ColumnMapping &m)
{
    QStringList parts{QStringLiteral("header=%1").arg(m.headerRow ? 1 : 0)};
    for (int t = 0; t < kMapTargetCount; ++t) {
        const FieldSource &f = m.fields[static_cast<size_t>(t)];
        if (f.column < 0 && f.joined < 0) continue;
        // Targets are stored by number: "header=1;1=4+-1" means copies from column 4 with nothing
        // joined. Reordering MapTarget would change the meaning of mappings already saved.
        parts << QStringLiteral("%1=%2+%3").arg(t).arg(f.column).arg(f.joined);
    }
    return parts.join(u';');
}

bool mappingFromText(const QString &text, ColumnMapping *mapping)
{
    // Parsing fills a local copy, so the caller's mapping stays untouched when the text is
    // rejected.
    ColumnMapping m;
    const QStringList parts = text.split(u';', Qt::SkipEmptyParts);
    if (parts.isEmpty() || !parts.first().startsWith(QStringLiteral("header="))) return false;
    m.headerRow = parts.first().mid(7) == u"1";
    static const QRegularExpression field(QStringLiteral("^([0-9]{1,2})=(-1|[0-9]{1,3})\\+(-1|[0-9]{1,3})$"));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QRegularExpressionMatch match = field.match(parts[i]);
        if (!match.hasMatch()) return false;
        const int t = match.captured(1).toInt();
        // The pattern admits target numbers up to 99, so this check must come before the array is
        // indexed.
        if (t >= kMapTargetCount) return false;
        m.fields[static_cast<size_t>(t)] = {match.captured(2).toInt(), match.captured(3).toInt()};
    }
    *mapping = m;
    return true;
}

bool rememberedMapping(const QString &workFolder, const QStringList &header, ColumnMapping *mapping)
{
    const QString key = headerKey(header) + u'\t';
    const TextReadResult r = readTextLines(joinPath(workFolder, kMappingFileName));
    // The first line with this key decides; if its text does not parse, the result is false and no
    // later line is tried.
    for (const QString &line : r.lines)
        if (line.startsWith(key)) return mappingFromText(line.mid(key.size()), mapping);
    return false;
}

bool rememberMapping(const QString &workFolder, const QStringList &header, const ColumnMapping &mapping)
{
    const QString path = joinPath(workFolder, kMappingFileName);
    const QString key = headerKey(header) + u'\t';
    // The new line goes first and any older one with the same key is dropped. Once the limit is
    // reached, the lines at the end, which are the oldest, fall away.
    QStringList lines{key + mappingText(mapping)};
    for (const QString &line : readTextLines(path).lines)
        if (!line.startsWith(key) && !line.isEmpty() && lines.size() < kRememberedMappings) lines << line;
    return writeTextLines(path, lines).written;
}

} // namespace ozn
