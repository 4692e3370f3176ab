// Spreadsheets through liborcus's import interfaces: the cells stream into our own small
// tables (no document model), so a hostile file is refused as soon as it passes a limit.
// Before orcus unpacks anything, libarchive checks what the zip's parts would unpack to.
#include "batch/spreadsheet_table.h"

#include "common/widths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <archive.h>
#include <archive_entry.h>
#include <orcus/exception.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xls_xml.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/string_pool.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ozn {

namespace ss = orcus::spreadsheet;

// Rows differ in length because their trailing empty cells are trimmed, so the longest one
// decides; a table without rows gives 0.
int SheetTable::columnCount() const
{
    qsizetype n = 0;
    for (const QStringList &r : rows) n = std::max(n, r.size());
    return static_cast<int>(n);
}

// Any position outside the table gives an empty text, so a caller can walk every row up to
// columnCount() without knowing its length.
QString SheetTable::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size()) return {};
    const QStringList &r = rows[row];
    return column >= 0 && column < r.size() ? r[column] : QString();
}

// Goes by the file name alone, never by the content. Width and case are evened out first, so
// ".XLSX" counts too.
TableFormat tableFormatOf(const QString &path)
{
    const QString name = toHalfWidth(QFileInfo(path).fileName()).toLower();
    if (name.endsWith(u".xlsx")) return TableFormat::Xlsx;
    if (name.endsWith(u".ods")) return TableFormat::Ods;
    if (name.endsWith(u".xml")) return TableFormat::XlsXml;
    if (name.endsWith(u".csv")) return TableFormat::Csv;
    return TableFormat::None;
}

namespace {

// Thrown by the zip check, before orcus runs, with a message for the user.
struct Refusal : std::runtime_error {
    // what() holds only a fixed word; the text for the user travels in message.
    explicit Refusal(const QString &m) : std::runtime_error("refused"), message(m) {}
    QString message;
};

// What the import may hold, and the first refusal. A callback never throws into orcus
// (its parser may run on a thread of its own, reading the buffer we would free while it
// unwinds): it notes the refusal, and from then on nothing more is kept while orcus reads
// to the end.
struct ImportState {
    // A reference, so the caller's limits must outlive the import.
    const TableLimits &limits;
    QString refusal;
    bool refused() const { return !refusal.isEmpty(); }
};

// Only the first message is kept, so the user reads what stopped the import. Nothing clears it,
// and refused() depends on it, so a message must not be empty.
void refuse(ImportState &s, const QString &message)
{
    if (s.refusal.isEmpty()) s.refusal = message;
}

// Whole megabytes, rounded down: 52428800 gives "50".
QString mb(qint64 bytes) { return QString::number(bytes >> 20); }

QString tooMuchUnpacked(const TableLimits &l)
{
    return QStringLiteral("ファイルの中身が大きすぎるため読み込みません（展開すると %1 MB を超えます）。").arg(mb(l.maxUnpackedBytes));
}

struct ZipPart {
    std::string name;
    QByteArray data;
};

const QString kBroken = QStringLiteral("表計算ファイルとして読み込めません。ファイルが壊れているか、対応していない形式です。");

// The parts of the zip, unpacked by libarchive: what each declares and what it really
// unpacks to are both bounded, and a damaged part refuses the whole file.
std::vector<ZipPart> unpackZip(const QByteArray &bytes, const TableLimits &l)
{
    std::vector<ZipPart> parts;
    // The deleter frees the reader on every way out, the throws below included.
    std::unique_ptr<archive, int (*)(archive *)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip_seekable(a.get());
    if (archive_read_open_memory(a.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != ARCHIVE_OK)
        throw Refusal(kBroken);
    qint64 total = 0;
    std::vector<char> buf(64 * 1024);
    archive_entry *e = nullptr;
    while (archive_read_next_header(a.get(), &e) == ARCHIVE_OK) {
        // A declared size over a limit is refused before the part is unpacked. The size may be
        // absent or untrue, so the loop below counts the real bytes again.
        if (archive_entry_size_is_set(e) &&
            (archive_entry_size(e) > l.maxEntryBytes || total + archive_entry_size(e) > l.maxUnpackedBytes))
            throw Refusal(tooMuchUnpacked(l));
        ZipPart part;
        if (const char *name = archive_entry_pathname(e)) part.name = name;
        qint64 entry = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buf.data(), buf.size());
            if (n == 0) break;
            if (n < 0) throw Refusal(kBroken);
            // Counted before the bytes are appended, so at most one buffer of 64 KiB is unpacked
            // past a limit, and it is not kept.
            entry += n;
            total += n;
            if (entry > l.maxEntryBytes || total > l.maxUnpackedBytes) throw Refusal(tooMuchUnpacked(l));
            part.data.append(buf.data(), static_cast<qsizetype>(n));
        }
        parts.push_back(std::move(part));
    }
    if (parts.empty()) throw Refusal(kBroken);
    return parts;
}

// orcus never reads the customer's zip itself: its zip reader trusts the sizes a header
// declares. It reads the parts libarchive unpacked, packed again (stored, not compressed)
// with their true sizes. For LibreOffice's files two things orcus 0.17 reads wrongly are
// mended on the way:
// covered cells (the hidden parts of a merged range) do not count their columns, so every
// cell after one would land a column too far left; and percentage and currency cells are
// left out. The covered cells become plain empty cells, which count (a merged range thus
// gives its value once, in its first cell), and percentages and amounts numbers.
QByteArray repackedForOrcus(const QByteArray &bytes, const TableLimits &l, bool ods)
{
    std::vector<ZipPart> parts = unpackZip(bytes, l);
    for (ZipPart &p : parts) {
        if (!ods || p.name != "content.xml") continue;
        // Only the type's name changes. The number itself stands in the office:value attribute,
        // which stays as it is.
        for (const char *type : {"percentage", "currency"}) {
            const QByteArray from = QByteArray("office:value-type=\"") + type + '"';
            if (!p.data.contains(from)) continue;
            p.data.replace(from, "office:value-type=\"float\"");
        }
        // Saves converting and searching the whole text when the sheet has no covered cells.
        if (!p.data.contains("covered-table-cell")) continue;
        // Only the repeat count is kept: a covered cell's own text is hidden in the sheet.
        static const QRegularExpression cell(
            QStringLiteral("<table:covered-table-cell\\b([^>]*?)(?:/>|>.*?</table:covered-table-cell>)"),
            QRegularExpression::DotMatchesEverythingOption);
        // One covered element may stand for several columns. With a count of 3 the replacement
        // must repeat 3 times too, or the cells after it would shift left by two.
        static const QRegularExpression repeated(QStringLiteral("table:number-columns-repeated=\"([0-9]+)\""));
        const QString xml = QString::fromUtf8(p.data);
        QString text;
        text.reserve(xml.size());
        // Where the text not yet copied begins. Each round copies up to the match, adds the
        // replacement and moves past the match; the rest after the last match is added below the
        // loop.
        qsizetype at = 0;
        for (auto it = cell.globalMatch(xml); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            text += QStringView(xml).mid(at, m.capturedStart() - at);
            const QRegularExpressionMatch r = repeated.match(m.captured(1));
            text += r.hasMatch() ? QStringLiteral("<table:table-cell table:number-columns-repeated=\"%1\"/>").arg(r.captured(1))
                                 : QStringLiteral("<table:table-cell/>");
            at = m.capturedEnd();
        }
        text += QStringView(xml).mid(at);
        p.data = text.toUtf8();
    }

    // The output buffer cannot grow while libarchive writes, so its size is estimated from above:
    // each part's stored bytes, 256 for its headers, its name twice because a zip repeats it in
    // the central directory, and 4096 for the end. Too small a buffer would make a write fail and
    // refuse the file.
    qint64 size = 4096;
    for (const ZipPart &p : parts) size += p.data.size() + 256 + static_cast<qint64>(p.name.size()) * 2;
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    size_t used = 0;
    std::unique_ptr<archive, int (*)(archive *)> w(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(w.get());
    // The size estimate above relies on this: stored data takes exactly its own length.
    archive_write_set_options(w.get(), "zip:compression=store");
    if (archive_write_open_memory(w.get(), out.data(), static_cast<size_t>(out.size()), &used) != ARCHIVE_OK)
        throw Refusal(kBroken);
    for (const ZipPart &p : parts) {
        std::unique_ptr<archive_entry, void (*)(archive_entry *)> e(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(e.get(), p.name.c_str());
        // Must be set before the header is written, because this is the size the header declares.
        archive_entry_set_size(e.get(), p.data.size());
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        if (archive_write_header(w.get(), e.get()) != ARCHIVE_OK ||
            archive_write_data(w.get(), p.data.constData(), static_cast<size_t>(p.data.size())) < 0)
            throw Refusal(kBroken);
    }
    // Closing writes the central directory, so used is final only afterwards and the buffer must
    // not be cut before. The buffer was allocated uninitialised; truncating drops the part never
    // written.
    if (archive_write_close(w.get()) != ARCHIVE_OK) throw Refusal(kBroken);
    out.truncate(static_cast<qsizetype>(used));
    return out;
}

// One number format per cell format, as the styles part declares them; the rest of the
// styles goes to orcus's own style store, which we never read.
class NumberFormats : public ss::import_styles {
public:
    NumberFormats(ss::styles &s, orcus::string_pool &sp) : ss::import_styles(s, sp) {}

    // The setters note the value and also pass it on, because the base class hands out the indexes
    // that the maps below use as keys.
    void set_number_format_identifier(size_t id) override { pendingId_ = id; ss::import_styles::set_number_format_identifier(id); }
    void set_number_format_code(std::string_view s) override { pendingCode_ = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); ss::import_styles::set_number_format_code(s); }
    size_t commit_number_format() override
    {
        const size_t index = ss::import_styles::commit_number_format();
        // Filed under the id and under the index, since only format() is told which of them the
        // cell formats use. Clearing the pending values keeps a following format that lacks an id
        // or a code from inheriting this one's.
        codeById_[pendingId_] = pendingCode_;
        codeByIndex_[index] = pendingCode_;
        pendingId_ = 0;
        pendingCode_.clear();
        return index;
    }
    void set_xf_number_format(size_t index) override { pendingXf_ = index; ss::import_styles::set_xf_number_format(index); }
    size_t commit_cell_xf() override
    {
        const size_t xf = ss::import_styles::commit_cell_xf();
        // The vector grows to the index the base class returned; entries skipped on the way get
        // number format 0.
        if (xfFormat_.size() <= xf) xfFormat_.resize(xf + 1, 0);
        xfFormat_[xf] = pendingXf_;
        pendingXf_ = 0;
        return xf;
    }
    // Style formats and differential formats may set a number format through the same setter.
    // Dropping it here keeps it from reaching the next cell format.
    size_t commit_cell_style_xf() override { pendingXf_ = 0; return ss::import_styles::commit_cell_style_xf(); }
    size_t commit_dxf() override { pendingXf_ = 0; return ss::import_styles::commit_dxf(); }

    // The format id and text of a cell format.
    std::pair<int, QString> format(size_t xf, bool byIdentifier) const
    {
        // An unknown cell format falls back to number format 0. A number format the file does not
        // declare, such as a built-in id, returns an empty code, and shownNumber then goes by the
        // id.
        const size_t nf = xf < xfFormat_.size() ? xfFormat_[xf] : 0;
        const auto &table = byIdentifier ? codeById_ : codeByIndex_;
        const auto it = table.find(nf);
        // The cap keeps the cast to int in range; the ids shownNumber knows end at 58, far below
        // it.
        return {static_cast<int>(std::min<size_t>(nf, 100000)), it == table.end() ? QString() : it->second};
    }

private:
    size_t pendingId_ = 0;
    QString pendingCode_;
    size_t pendingXf_ = 0;
    std::map<size_t, QString> codeById_, codeByIndex_;
    std::vector<size_t> xfFormat_;
};

// Holds the texts that cells name by index. append() and commit_segments() add an entry even when
// the text was refused or empty, because a skipped one would shift every index after it.
class SharedStrings : public ss::iface::import_shared_strings {
public:
    explicit SharedStrings(ImportState &s) : state_(s) {}
    size_t append(std::string_view s) override
    {
        strings_.push_back(take(s));
        return strings_.size() - 1;
    }
    // Gives equal texts one index, but only among texts that came through here; append() does not
    // enter its texts in index_.
    size_t add(std::string_view s) override
    {
        const QString t = take(s);
        const auto it = index_.constFind(t);
        if (it != index_.constEnd()) return *it;
        strings_.push_back(t);
        index_.insert(t, strings_.size() - 1);
        return strings_.size() - 1;
    }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // A text in several fonts arrives in pieces. take() bounds each piece, and the joined text is
    // checked again because pieces within the limit can exceed it together.
    void append_segment(std::string_view s) override
    {
        segments_ += take(s);
        if (!fits(segments_)) segments_.clear();
    }
    size_t commit_segments() override
    {
        strings_.push_back(segments_);
        segments_.clear();
        return strings_.size() - 1;
    }
    // An index outside the table gives an empty text.
    QString at(size_t i) const { return i < strings_.size() ? strings_[i] : QString(); }

    // A cell's text, refused when longer than a cell may be.
    QString take(std::string_view s)
    {
        // After a refusal nothing more is converted, so the rest of the file costs no memory for
        // texts.
        if (state_.refused()) return {};
        // A text this long in bytes is over the limit in characters too, so it is refused before
        // it is converted.
        if (s.size() > static_cast<size_t>(state_.limits.maxCellChars) * 4) {
            refuse(state_, tooLong());
            return {};
        }
        QString t = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
        return fits(t) ? t : QString();
    }

private:
    bool fits(const QString &t)
    {
        if (t.size() <= state_.limits.maxCellChars) return true;
        refuse(state_, tooLong());
        return false;
    }
    QString tooLong() const
    {
        return QStringLiteral("長すぎる文字のセルがあるため読み込みません（1 つのセルは %1 文字までです）。").arg(state_.limits.maxCellChars);
    }
    ImportState &state_;
    std::vector<QString> strings_;
    QHash<QString, size_t> index_;
    QString segments_;
};

class GlobalSettings : public ss::iface::import_global_settings {
public:
    void set_origin_date(int y, int m, int d) override { year = y; month = m; day = d; }
    void set_default_formula_grammar(ss::formula_grammar_t g) override { grammar = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar; }
    void set_character_set(orcus::character_set_t) override {}
    // The default origin makes day 1 1899-12-31 and matches Excel's serial numbers from March 1900
    // on. A file may set another, which table() passes to shownNumber.
    int year = 1899, month = 12, day = 30;
    ss::formula_grammar_t grammar = ss::formula_grammar_t::xlsx;
};

// A cell as it streams in; its text is made once the styles are known.
struct RawCell {
    // Text and DateTime use text; Number uses number, and Bool keeps 1 or 0 there. xf is the cell
    // format's index in NumberFormats.
    enum Kind : unsigned char { Text, Number, Bool, DateTime } kind = Text;
    double number = 0;
    size_t xf = 0;
    QString text;
};

class Sheet;

// A formula cell gives the value the file cached for it.
class Formula : public ss::iface::import_formula {
public:
    explicit Formula(Sheet &s) : sheet_(s) {}
    // A sheet has one Formula object for all its formula cells, so the result of the previous one
    // must be dropped here.
    void set_position(ss::row_t row, ss::col_t col) override { row_ = row; col_ = col; cell_ = {}; has_ = false; }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view v) override;
    void set_result_value(double v) override { cell_.kind = RawCell::Number; cell_.number = v; has_ = true; }
    void set_result_bool(bool b) override { cell_.kind = RawCell::Bool; cell_.number = b ? 1 : 0; has_ = true; }
    // Without a result commit() stores nothing, and the cell stays as it was.
    void set_result_empty() override { has_ = false; }
    void commit() override;

private:
    Sheet &sheet_;
    ss::row_t row_ = 0;
    ss::col_t col_ = 0;
    RawCell cell_;
    bool has_ = false;
};

// Collects one sheet's cells by row and column and turns them into texts only in table(). A sheet
// must stay at one address, because formula_ keeps a reference to it and orcus is given pointers
// to both; Factory therefore holds sheets by unique_ptr.
class Sheet : public ss::iface::import_sheet {
public:
    Sheet(QString name, ImportState &s, SharedStrings &sst) : name_(std::move(name)), state_(s), limits_(s.limits), sst_(sst), formula_(*this) {}
    const QString &name() const { return name_; }
    // A text for a cell, refused beyond the bound.
    QString cellText(std::string_view s) { return sst_.take(s); }

    ss::iface::import_formula *get_formula() override { return &formula_; }
    // The text is kept as it is, with no attempt to read a number in it, so "007" keeps its zeros.
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override
    {
        RawCell &c = at(row, col);
        c.kind = RawCell::Text;
        c.text = sst_.take(s);
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        RawCell &c = at(row, col);
        c.kind = RawCell::Text;
        c.text = sst_.at(sindex);
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override
    {
        RawCell &c = at(row, col);
        c.kind = RawCell::Number;
        c.number = value;
    }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        RawCell &c = at(row, col);
        c.kind = RawCell::Bool;
        c.number = value ? 1 : 0;
    }
    void set_date_time(ss::row_t row, ss::col_t col, int y, int mo, int d, int h, int mi, double s) override
    {
        RawCell &c = at(row, col);
        c.kind = RawCell::DateTime;
        // The text is made at once from the parts, so the cell's number format plays no role for
        // it.
        c.text = QStringLiteral("%1/%2/%3").arg(y).arg(mo).arg(d);
        // Midnight shows the date alone. Seconds are not written: 9:05:30 gives "9:05".
        if (h || mi || s > 0) c.text += QStringLiteral(" %1:%2").arg(h).arg(mi, 2, 10, QLatin1Char('0'));
    }
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override
    {
        if (state_.refused()) return;
        // A cell that exists takes the format at once; otherwise it waits in pendingXf_ until at()
        // creates the cell. A format outside the limits is ignored, not refused, as it holds no
        // content, and the number of waiting formats is bounded by maxRows.
        if (RawCell *c = find(row, col)) c->xf = xf;
        else if (inside(row, col) && pendingXf_.size() < static_cast<size_t>(limits_.maxRows))
            pendingXf_[{row, col}] = xf; // the value may come after its format
    }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override
    {
        const RawCell *src = find(row, col);
        if (!src) return;
        // A copy of its own, because at() may resize the storage that src points into.
        const RawCell copy = *src;
        // The count is of cells below the source: row 4 with count 3 fills rows 5 to 7. The wide
        // type keeps the sum from overflowing, and the loop ends at the first refusal, so a huge
        // count stops at the row limit.
        const long long last = static_cast<long long>(row) + count;
        for (long long r = row + 1; r <= last && !state_.refused(); ++r) at(static_cast<ss::row_t>(r), col) = copy;
    }
    // The size of a modern Excel sheet, as orcus may ask for it. What is accepted is decided in
    // at() by the limits, not by this.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

    void store(ss::row_t row, ss::col_t col, const RawCell &c)
    {
        RawCell &dst = at(row, col);
        // The cell's own format is put back, since it may have come before the formula's result,
        // and the copied cell carries only the default xf.
        const size_t xf = dst.xf;
        dst = c;
        dst.xf = xf;
    }

    SheetTable table(const NumberFormats &formats, bool byIdentifier, const GlobalSettings &g) const
    {
        SheetTable t;
        t.name = name_;
        t.rows.reserve(static_cast<qsizetype>(rows_.size()));
        for (const auto &cells : rows_) {
            // Gaps become empty texts so that each cell keeps its column. Empty cells and rows are
            // trimmed at the end only, never in the middle.
            QStringList r;
            r.reserve(static_cast<qsizetype>(cells.size()));
            for (const std::optional<RawCell> &c : cells) r << (c ? shown(*c, formats, byIdentifier, g) : QString());
            while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
            t.rows << r;
        }
        while (!t.rows.isEmpty() && t.rows.last().isEmpty()) t.rows.removeLast();
        return t;
    }

private:
    static QString shown(const RawCell &c, const NumberFormats &formats, bool byIdentifier, const GlobalSettings &g)
    {
        switch (c.kind) {
        case RawCell::Text:
        case RawCell::DateTime: return c.text;
        case RawCell::Bool: return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case RawCell::Number: {
            const auto [id, code] = formats.format(c.xf, byIdentifier);
            // For a lookup by place the first value is an index and no format id, so 0 is passed
            // and the code alone decides.
            return shownNumber(c.number, byIdentifier ? id : 0, code, g.year, g.month, g.day);
        }
        }
        return {};
    }
    bool inside(ss::row_t row, ss::col_t col) const
    {
        return row >= 0 && col >= 0 && row < limits_.maxRows && col < limits_.maxColumns;
    }
    // Only looks: unlike at() it neither creates a cell nor refuses anything, and it gives null
    // for a cell that has no value yet.
    RawCell *find(ss::row_t row, ss::col_t col)
    {
        if (row < 0 || col < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
        auto &cells = rows_[static_cast<size_t>(row)];
        if (static_cast<size_t>(col) >= cells.size() || !cells[static_cast<size_t>(col)]) return nullptr;
        return &*cells[static_cast<size_t>(col)];
    }
    // The cell to fill; once the import is refused, a scratch cell nobody reads.
    RawCell &at(ss::row_t row, ss::col_t col)
    {
        // Cells are created only in this method, so checking here holds every kind of value to the
        // limits, filled-down and formula cells included.
        if (row < 0 || col < 0) refuse(state_, QStringLiteral("表計算ファイルとして読み込めません。ファイルが壊れています。"));
        else if (row >= limits_.maxRows)
            refuse(state_, QStringLiteral("シート「%1」の行が多すぎるため読み込みません（読み込めるのは %2 行までです）。")
                              .arg(name_)
                              .arg(limits_.maxRows));
        else if (col >= limits_.maxColumns)
            refuse(state_, QStringLiteral("シート「%1」の列が多すぎるため読み込みません（読み込めるのは %2 列までです）。")
                              .arg(name_)
                              .arg(limits_.maxColumns));
        if (state_.refused()) {
            // Emptied on each call so that nothing builds up in it; the callers write to it
            // without having to know of the refusal.
            scratch_ = {};
            return scratch_;
        }
        // Storage grows just far enough for this address. The checks above keep that within
        // maxRows and maxColumns, even when a lone cell lies far from the others.
        if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(static_cast<size_t>(row) + 1);
        auto &cells = rows_[static_cast<size_t>(row)];
        if (cells.size() <= static_cast<size_t>(col)) cells.resize(static_cast<size_t>(col) + 1);
        auto &slot = cells[static_cast<size_t>(col)];
        if (!slot) {
            slot.emplace();
            // A format that came before its value is taken over once, when the cell is created.
            // Erasing it also makes room under the bound in set_format().
            const auto it = pendingXf_.find({row, col});
            if (it != pendingXf_.end()) {
                slot->xf = it->second;
                pendingXf_.erase(it);
            }
        }
        // The reference holds only until the next call of at(), which may resize the row.
        return *slot;
    }

    QString name_;
    ImportState &state_;
    const TableLimits &limits_;
    SharedStrings &sst_;
    Formula formula_;
    RawCell scratch_;
    std::vector<std::vector<std::optional<RawCell>>> rows_;
    std::map<std::pair<ss::row_t, ss::col_t>, size_t> pendingXf_;
};

void Formula::set_result_string(std::string_view v)
{
    cell_.kind = RawCell::Text;
    cell_.text = sheet_.cellText(v);
    has_ = true;
}

void Formula::commit()
{
    if (has_) sheet_.store(row_, col_, cell_);
}

// Cell addresses as the sheets write them ("B3", "$A$1:C4"): where a merged range or a
// sheet's dimension lies.
class A1Resolver : public ss::iface::import_reference_resolver {
public:
    ss::src_address_t resolve_address(std::string_view text) override
    {
        // The last "!" ends the sheet name, which may itself contain one in quotes. The name is
        // dropped and the sheet index stays 0.
        const size_t bang = text.rfind('!');
        if (bang != std::string_view::npos) text.remove_prefix(bang + 1);
        ss::src_address_t a{0, 0, 0};
        size_t i = 0;
        long col = 0, row = 0;
        if (i < text.size() && text[i] == '$') ++i;
        const size_t letters = i;
        // Letters count in base 26 with A as 1: "AB" is 1 * 26 + 2 = 28, column index 27. The loop
        // stops once the value passes 16384, so a long run of letters cannot overflow; the check
        // below then refuses it.
        for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && col <= 16384; ++i)
            col = col * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        if (i == letters) throw orcus::invalid_arg_error("no column");
        if (i < text.size() && text[i] == '$') ++i;
        const size_t digits = i;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && row <= 1048576; ++i)
            row = row * 10 + (text[i] - '0');
        // The whole text must be used up and rows start at 1, so "B0", "B3x" and "B" all throw.
        // "B3" gives row 2 and column 1.
        if (i == digits || i != text.size() || row < 1 || col > 16384 || row > 1048576)
            throw orcus::invalid_arg_error("no cell address");
        a.row = static_cast<ss::row_t>(row - 1);
        a.column = static_cast<ss::col_t>(col - 1);
        return a;
    }
    ss::src_range_t resolve_range(std::string_view text) override
    {
        const size_t colon = text.find(':');
        // A single address is a range from that cell to itself.
        if (colon == std::string_view::npos) {
            const ss::src_address_t a = resolve_address(text);
            return {a, a};
        }
        return {resolve_address(text.substr(0, colon)), resolve_address(text.substr(colon + 1))};
    }
};

// Serves one import: orcus asks it for the interfaces and streams the file into them. tables()
// comes after the filter has returned, when the styles and the origin date are complete.
class Factory : public ss::iface::import_factory {
public:
    explicit Factory(const TableLimits &l) : state_{l, {}}, sst_(state_), styles_(styleStore_, pool_) {}
    const QString &refusal() const { return state_.refusal; }
    bool refused() const { return state_.refused(); }

    ss::iface::import_global_settings *get_global_settings() override { return &global_; }
    ss::iface::import_shared_strings *get_shared_strings() override { return &sst_; }
    ss::iface::import_styles *get_styles() override { return &styles_; }
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override { return &resolver_; }
    ss::iface::import_sheet *append_sheet(ss::sheet_t, std::string_view name) override
    {
        // Keeps 256 sheets. Beyond that orcus still receives a sheet it can write to, and because
        // the import is now refused, at() sends those cells to the scratch cell.
        if (sheets_.size() >= 256) {
            refuse(state_, QStringLiteral("シートが多すぎるため読み込みません。"));
            if (!discard_) discard_ = std::make_unique<Sheet>(QString(), state_, sst_);
            return discard_.get();
        }
        sheets_.push_back(std::make_unique<Sheet>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), state_, sst_));
        return sheets_.back().get();
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        for (const auto &s : sheets_)
            if (s->name() == wanted) return s.get();
        return nullptr;
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && static_cast<size_t>(index) < sheets_.size() ? sheets_[static_cast<size_t>(index)].get() : nullptr;
    }
    void finalize() override {}

    QList<SheetTable> tables(bool byIdentifier) const
    {
        QList<SheetTable> out;
        for (const auto &s : sheets_) out << s->table(styles_, byIdentifier, global_);
        return out;
    }

private:
    // The order of these members matters: sst_ refers to state_, and styles_ to styleStore_ and
    // pool_, so those have to be constructed first and destroyed last.
    ImportState state_;
    GlobalSettings global_;
    SharedStrings sst_;
    ss::styles styleStore_;
    orcus::string_pool pool_;
    NumberFormats styles_;
    A1Resolver resolver_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::unique_ptr<Sheet> discard_; // takes the sheets beyond the bound, read to no end
};



} // namespace

TableRead readTableBytes(const QByteArray &bytes, TableFormat format, const TableLimits &limits)
{
    TableRead r;
    // Checked here as well as in readTableFile, because this function can be called with bytes
    // that did not come from there.
    if (bytes.size() > limits.maxFileBytes) {
        r.error = QStringLiteral("ファイルが大きすぎるため読み込みません（%1 MB までです）。").arg(mb(limits.maxFileBytes));
        return r;
    }
    if (format == TableFormat::Csv) return readCsvTable(bytes, limits);
    if (format == TableFormat::None) {
        r.error = QStringLiteral("インポートできるファイル拡張子ではありません");
        return r;
    }
    // Stands outside the try block so that the last catch can still ask it for a refusal.
    Factory factory(limits);
    try {
        switch (format) {
        case TableFormat::Xlsx: {
            // The filter only views these bytes, so the array must live until read_stream() has
            // returned.
            const QByteArray zip = repackedForOrcus(bytes, limits, false);
            orcus::orcus_xlsx filter(&factory);
            filter.read_stream(std::string_view(zip.constData(), static_cast<size_t>(zip.size())));
            break;
        }
        case TableFormat::Ods: {
            const QByteArray zip = repackedForOrcus(bytes, limits, true);
            orcus::orcus_ods filter(&factory);
            filter.read_stream(std::string_view(zip.constData(), static_cast<size_t>(zip.size())));
            break;
        }
        // This format is one plain XML text and no zip, so the bytes go to orcus directly and the
        // unpacking limits do not apply.
        case TableFormat::XlsXml: {
            orcus::orcus_xls_xml filter(&factory);
            filter.read_stream(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
            break;
        }
        default: break;
        }
        // Callbacks note a refusal without throwing, so a normal return does not mean success.
        // Without this check a table cut off at a limit would pass as complete.
        if (factory.refused()) {
            r.error = factory.refusal();
            return r;
        }
        // Excel's cell formats name the number format by its id; LibreOffice's by its place.
        r.sheets = factory.tables(format != TableFormat::Ods);
        if (r.sheets.isEmpty()) {
            r.error = kBroken;
            return r;
        }
        r.ok = true;
    } catch (const Refusal &e) {
        r.error = e.message;
    } catch (const std::exception &) {
        // orcus may throw after a limit was already passed; the noted refusal then tells the user
        // more than the general message.
        r.error = factory.refusal().isEmpty() ? kBroken : factory.refusal();
    }
    return r;
}

TableRead readTableFile(const QString &path, const TableLimits &limits)
{
    TableRead r;
    // Decided before the file is opened, so a file with an unsupported ending is not read at all.
    const TableFormat format = tableFormatOf(path);
    if (format == TableFormat::None) {
        r.error = QStringLiteral("インポートできるファイル拡張子ではありません");
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("ファイル読み込みエラー");
        return r;
    }
    if (f.size() > limits.maxFileBytes) {
        r.error = QStringLiteral("ファイルが大きすぎるため読み込みません（%1 MB までです）。").arg(mb(limits.maxFileBytes));
        return r;
    }
    // Asks for one byte more than the limit, so a file that grew after the size check is still
    // recognised as too large by readTableBytes.
    const QByteArray bytes = f.read(limits.maxFileBytes + 1);
    r = readTableBytes(bytes, format, limits);
    // CSV has no sheet names, so the file's name without its last extension serves: "a.b.csv"
    // gives "a.b". sheets[0] exists because a successful CSV read returns exactly one sheet.
    if (format == TableFormat::Csv && r.ok) r.sheets[0].name = QFileInfo(path).completeBaseName(); // its one sheet
    return r;
}

} // namespace ozn
