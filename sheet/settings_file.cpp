#include "sheet/settings_file.h"

#include "common/folders.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "platform/fonts.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "sheet/version.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <cmath>

namespace ozn {
namespace {

QString filePath(SettingsMode mode, const SettingsContext &ctx)
{
    switch (mode) {
    case SettingsMode::Normal: return joinPath(ctx.settingsFolder, kSettingsFileName);
    case SettingsMode::Backup: return joinPath(ctx.settingsFolder, kSettingsBackupName);
    case SettingsMode::Export: return joinPath(ctx.desktopFolder, kSettingsFileName);
    }
    return {};
}

// Reads the file's lines one after another. Reading past the end (or from a file that
// could not be opened) fails and raises the error state, like every other failed line.
class LineReader {
public:
    explicit LineReader(const TextReadResult &file) : opened_(file.opened), lines_(file.lines) {}

    bool next(QString *out)
    {
        if (!opened_ || pos_ >= lines_.size()) {
            ++pos_;
            failed_ = true;
            return false;
        }
        *out = lines_[pos_++];
        return true;
    }
    void fail() { failed_ = true; }
    // The error state since the last call, cleared.
    bool takeFailed()
    {
        const bool f = failed_;
        failed_ = false;
        return f;
    }

private:
    bool opened_;
    QStringList lines_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

// Surrounding half-width spaces removed, as the kind and size texts are read back.
QString trimSpaces(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

// A "number" line: the number it begins with, rounded, which must fit the 16-bit (or,
// wide, the 32-bit) integer it is read into and then the range of what it sets.
bool numberIn(const QString &line, long long lo, long long hi, long long *v, bool wide = false)
{
    const double d = leadingNumber(line);
    if (!std::isfinite(d) || std::fabs(d) > 1e12) return false;
    const long long r = roundHalfEven(d);
    const long long typeLo = wide ? INT32_MIN : INT16_MIN;
    const long long typeHi = wide ? INT32_MAX : INT16_MAX;
    if (r < typeLo || r > typeHi || r < lo || r > hi) return false;
    *v = r;
    return true;
}

QString boolLine(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// A value is one line; a line break inside it would move every later line.
QString oneLine(const QString &s)
{
    if (!s.contains(u'\r') && !s.contains(u'\n')) return s;
    QString t = s;
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

QString numberText(const QString &entry)
{
    return QString::number(leadingNumber(entry), 'g', 15);
}

// The four start-up options of their line, in file order.
std::array<bool PrintOptions::*, 4> startOptionFields()
{
    return {&PrintOptions::mizuhikiOnAtStart, &PrintOptions::multiTagOnAtStart, &PrintOptions::preview180,
            &PrintOptions::resetCopiesAfterPrint};
}

// ---- The layout table ----

class LayoutBuilder {
public:
    std::vector<SettingsLine> rows;

    void fixed(int line, const QString &text, LineConversion c = LineConversion::Fixed) { add(line, c).fixedText = text; }
    void empty(int line) { add(line, LineConversion::Empty); }
    void empties(int first, int last, LineConversion c = LineConversion::Empty)
    {
        for (int line = first; line <= last; ++line) add(line, c);
    }
    template <class T>
    SettingsLine &field(int line, LineConversion c, SettingsField<T> f, int index = 0)
    {
        SettingsLine &row = add(line, c);
        row.field = f;
        row.index = index;
        return row;
    }
    void endsPart(const char *tag) { rows.back().partEnd = tag; }
    void group(LineGroup g, int first, int last)
    {
        for (SettingsLine &row : rows)
            if (row.line >= first && row.line <= last) row.group = g;
    }

private:
    SettingsLine &add(int line, LineConversion c)
    {
        // Rows are added in file order; a gap or a repeat would shift every later line.
        Q_ASSERT(line == static_cast<int>(rows.size()) + 1);
        SettingsLine row;
        row.line = line;
        row.conversion = c;
        rows.push_back(row);
        return rows.back();
    }
};

using C = LineConversion;
using T = SettingsTarget;

// Field accessors: each row names the field its line holds.
#define OZN_FIELD(type, expr) [](T & t, int i) -> type & { Q_UNUSED(i); return expr; }

std::vector<SettingsLine> buildLayout()
{
    namespace L = settings_line;
    LayoutBuilder b;

    b.fixed(L::inscriptionsHeader, QStringLiteral("[表書き]"));
    for (int row = 0; row < kOmotegakiRows; ++row) {
        b.field<QString>(L::inscriptionText(row), C::Text, OZN_FIELD(QString, t.model.omotegakiTable[i].text), row);
        b.field<QString>(L::inscriptionKind(row), C::Trimmed, OZN_FIELD(QString, t.model.omotegakiTable[i].mizuhikiKind),
                         row);
        b.empty(L::inscriptionKind(row) + 1);
    }
    b.empty(L::inscriptionsEnd);
    b.endsPart("-o");

    b.fixed(L::papersHeader, QStringLiteral("[熨斗紙サイズ]"));
    for (int row = 0; row < kPaperRows; ++row) {
        b.field<QString>(L::paperName(row), C::Text, OZN_FIELD(QString, t.model.paperTable[i].name), row);
        b.field<QString>(L::paperHeight(row), C::Trimmed, OZN_FIELD(QString, t.model.paperTable[i].heightMm), row);
        b.field<QString>(L::paperWidth(row), C::Trimmed, OZN_FIELD(QString, t.model.paperTable[i].widthMm), row);
        b.field<QString>(L::paperBaseFont(row), C::Trimmed, OZN_FIELD(QString, t.model.paperTable[i].baseFontPt), row);
        b.field<QString>(L::paperProfile(row), C::Text, OZN_FIELD(QString, t.model.paperTable[i].printerProfile), row);
    }
    b.empty(L::papersEnd);
    b.endsPart("-s");

    b.fixed(L::exitStateHeader, QStringLiteral("[終了時設定]"));
    b.fixed(L::version, QString::number(kMajorVersion)); // not read back
    b.empty(L::version + 1);                             // reserved
    b.field<int>(L::omotegakiIndex, C::Raw16, OZN_FIELD(int, t.deferred.omotegakiIndex));
    b.field<int>(L::paperIndex, C::Raw16, OZN_FIELD(int, t.deferred.paperIndex));
    b.field<int>(L::mizuhikiKind, C::Raw16, OZN_FIELD(int, t.deferred.mizuhikiKind));
    b.empties(L::mizuhikiKind + 1, L::exitStateEnd);
    b.endsPart("-e");

    b.fixed(L::printHeader, QStringLiteral("[印刷設定]"));
    b.field<QString>(L::printerName, C::Printer, OZN_FIELD(QString, t.model.print.printerName));
    b.endsPart(""); // the printer line is not counted
    b.field<QString>(L::horizontalMm, C::Text, OZN_FIELD(QString, t.model.print.horizontalMm));
    b.field<QString>(L::verticalMm, C::Text, OZN_FIELD(QString, t.model.print.verticalMm));
    // Read back, these two follow the start-up options instead.
    b.field<bool>(L::printMizuhiki, C::IgnoredFlag, OZN_FIELD(bool, t.model.print.printMizuhiki));
    b.field<bool>(L::multiTag, C::IgnoredFlag, OZN_FIELD(bool, t.model.print.multiTag));
    b.field<QString>(L::tagCount, C::NumberText, OZN_FIELD(QString, t.model.print.tagCount));
    b.field<bool>(L::orientationChanged, C::IgnoredFlag, OZN_FIELD(bool, t.model.print.orientationChanged));
    b.field<bool>(L::centreFeed, C::StrictFlag, OZN_FIELD(bool, t.model.print.centreFeed));
    b.field<PrintOptions>(L::startOptions, C::StartOptions, OZN_FIELD(PrintOptions, t.model.print));
    b.endsPart("-p");
    b.field<bool>(L::copiesByRepeat, C::StrictFlag, OZN_FIELD(bool, t.model.print.copiesByRepeat));
    b.endsPart(""); // nor is this one

    b.fixed(L::basicHeader, QStringLiteral("[基本設定]"));
    b.field<QString>(L::baseFace, C::VerticalFace, OZN_FIELD(QString, t.model.basic.baseFace));
    b.field<int>(L::baseInterval, C::Index, OZN_FIELD(int, t.model.basic.baseIntervalIndex)).count = kIntervalCount;
    for (int slot = 0; slot < 3; ++slot)
        b.field<Colour>(L::inkColour(slot), C::Colour, OZN_FIELD(Colour, t.model.inks[i].colour), slot);
    for (int e = 0; e < 2; ++e) {
        // An empty first line: a file of an earlier version, without the rest of the block.
        b.field<bool>(L::endTextEnabled(e), e == 0 ? C::EndTextsFlag : C::Flag,
                      OZN_FIELD(bool, t.model.endTexts[i].enabled), e);
        b.field<QString>(L::endTextFace(e), C::Face, OZN_FIELD(QString, t.model.endTexts[i].faceName), e);
        b.field<QString>(L::endTextSize(e), C::Text, OZN_FIELD(QString, t.model.endTexts[i].sizePt), e);
        b.field<QString>(L::endTextText(e), C::Text, OZN_FIELD(QString, t.model.endTexts[i].text), e);
        b.field<Colour>(L::endTextColour(e), C::Colour, OZN_FIELD(Colour, t.model.endTexts[i].colour), e);
    }
    b.group(LineGroup::EndTexts, L::endTextFace(0), L::endTextColour(1));
    for (int e = 0; e < 2; ++e)
        b.field<bool>(L::endTextVertical(e), C::Flag, OZN_FIELD(bool, t.model.endTexts[i].vertical), e);
    b.field<bool>(L::bold, C::Flag, OZN_FIELD(bool, t.model.basic.bold));
    b.field<bool>(L::autoSizeOff, C::Flag, OZN_FIELD(bool, t.model.basic.autoSizeOff));
    b.field<bool>(L::autoFullWidthOff, C::Flag, OZN_FIELD(bool, t.model.basic.autoFullWidthOff));
    b.empties(L::autoFullWidthOff + 1, L::extensionMarker - 1);
    b.fixed(L::extensionMarker, kExtensionMarker, C::Marker);
    b.endsPart("-k");

    for (int row = 0; row < kPaperRows; ++row) {
        for (int k = 0; k < kRatioEntries; ++k) {
            // The cell index row * 5 + entry names the ratio.
            b.field<int>(L::ratio(row, k), C::SpacedIndex,
                         OZN_FIELD(int, t.model.ratios[i / kRatioEntries][i % kRatioEntries]), row * kRatioEntries + k)
                .count = ratioChoiceCount(static_cast<RatioEntry>(k));
        }
    }
    b.field<int>(L::listWindowPickers, C::Raw16, OZN_FIELD(int, t.deferred.listWindowPickers));
    b.field<int>(L::sizeScrollBar, C::Raw16, OZN_FIELD(int, t.deferred.sizeScrollBar));
    b.fixed(L::extensionSeparator, QStringLiteral("******"));
    b.field<bool>(L::colourMode, C::FlagOrEmpty, OZN_FIELD(bool, t.model.print.colourMode));
    b.field<int>(L::factorIndex, C::IndexOrEmpty, OZN_FIELD(int, t.model.basic.omotegakiSizeFactorIndex)).count =
        kFactorCount;
    b.field<bool>(L::monochrome, C::FlagOrEmpty, OZN_FIELD(bool, t.model.print.monochrome));
    b.endsPart("-k20");
    b.empties(L::monochrome + 1, kSettingsLineCount, C::Unread);
    b.group(LineGroup::Extension, L::extensionMarker + 1, kSettingsLineCount);
    return b.rows;
}

#undef OZN_FIELD

template <class V> V &fieldOf(const SettingsLine &row, SettingsTarget &t)
{
    return std::get<SettingsField<V>>(row.field)(t, row.index);
}

// What reading has found so far that changes how the next rows are read.
struct ReadState {
    bool endTexts = true;
    bool extension = false;
};

// Reads one row's line into its field. A line that cannot be read, or whose value does not
// fit, raises the error state and leaves the field as it was.
void readRow(const SettingsLine &row, LineReader &r, SettingsTarget &t, ReadState &st)
{
    if (row.conversion == C::Unread) return;
    QString line;
    if (!r.next(&line)) return;
    long long v = 0;
    switch (row.conversion) {
    case C::Fixed:
    case C::Empty:
    case C::Unread:
    case C::IgnoredFlag: return;
    case C::Marker: st.extension = line == row.fixedText; return;
    case C::Text:
    case C::NumberText: fieldOf<QString>(row, t) = line; return;
    case C::Trimmed: fieldOf<QString>(row, t) = trimSpaces(line); return;
    case C::Printer:
        if (!line.isEmpty() && printerService().installedPrinters().contains(line)) fieldOf<QString>(row, t) = line;
        return;
    case C::VerticalFace:
    case C::Face:
        if (row.conversion == C::VerticalFace ? isVerticalFaceInstalled(line) : isFaceInstalled(line))
            fieldOf<QString>(row, t) = line;
        else
            r.fail();
        return;
    case C::Raw16:
        if (numberIn(line, INT16_MIN, INT16_MAX, &v)) fieldOf<int>(row, t) = static_cast<int>(v);
        else r.fail();
        return;
    case C::IndexOrEmpty:
        if (line.isEmpty()) return;
        [[fallthrough]];
    case C::Index:
    case C::SpacedIndex:
        if (numberIn(line, 0, row.count - 1, &v)) fieldOf<int>(row, t) = static_cast<int>(v);
        else r.fail();
        return;
    case C::EndTextsFlag:
        // Files of earlier versions have an empty line here and no end-text block.
        if (line.isEmpty()) {
            st.endTexts = false;
            return;
        }
        [[fallthrough]];
    case C::FlagOrEmpty:
        if (line.isEmpty()) return;
        [[fallthrough]];
    case C::Flag:
        if (numberIn(line, 0, 1, &v)) fieldOf<bool>(row, t) = v != 0;
        else r.fail();
        return;
    case C::StrictFlag: {
        int n = 0;
        if (parseInt16(line, &n) && (n == 0 || n == 1)) fieldOf<bool>(row, t) = n == 1;
        else r.fail();
        return;
    }
    case C::Colour:
        // Any 32-bit integer is a colour; only its low 24 bits (0x00BBGGRR) are drawn, so
        // the model keeps just those and every drawing of it agrees.
        if (numberIn(line, INT32_MIN, INT32_MAX, &v, true)) fieldOf<Colour>(row, t) = static_cast<Colour>(v) & 0xFFFFFF;
        else r.fail();
        return;
    case C::StartOptions: {
        PrintOptions &p = fieldOf<PrintOptions>(row, t);
        const auto fields = startOptionFields();
        for (int i = 0; i < 4 && i < line.size(); ++i) {
            if (line[i] != u'0' && line[i] != u'1') continue; // not counted
            const bool on = line[i] == u'1';
            const bool changed = p.*fields[i] != on;
            p.*fields[i] = on;
            // The hidden start-up options carry their check boxes along when they change.
            if (i == 0 && changed) p.printMizuhiki = on;
            if (i == 1 && on) p.multiTag = true;
        }
        return;
    }
    }
}

QString writeRow(const SettingsLine &row, SettingsTarget &t)
{
    switch (row.conversion) {
    case C::Fixed:
    case C::Marker: return row.fixedText;
    case C::Empty:
    case C::Unread: return QString();
    case C::Text:
    case C::Trimmed:
    case C::Printer:
    case C::VerticalFace:
    case C::Face: return oneLine(fieldOf<QString>(row, t));
    case C::NumberText: return numberText(fieldOf<QString>(row, t));
    case C::Raw16:
    case C::Index:
    case C::IndexOrEmpty: return QString::number(fieldOf<int>(row, t));
    case C::SpacedIndex: return spacedNumber(fieldOf<int>(row, t));
    case C::Flag:
    case C::FlagOrEmpty:
    case C::StrictFlag:
    case C::IgnoredFlag:
    case C::EndTextsFlag: return boolLine(fieldOf<bool>(row, t));
    case C::Colour: return QString::number(fieldOf<Colour>(row, t));
    case C::StartOptions: {
        const PrintOptions &p = fieldOf<PrintOptions>(row, t);
        QString digits;
        for (bool PrintOptions::*f : startOptionFields()) digits += boolLine(p.*f);
        return digits;
    }
    }
    return QString();
}

void appendErrorLog(const QString &folder, const QString &line)
{
    const QString path = joinPath(folder, kSettingsErrorLogName);
    TextReadResult old = readTextLines(path);
    QStringList lines = old.opened ? old.lines : QStringList();
    lines << line;
    writeTextLines(path, lines);
}

} // namespace

QString spacedNumber(int v)
{
    return v < 0 ? QString::number(v) + u' ' : u' ' + QString::number(v) + u' ';
}

QString settingsErrorLogLine(const QString &tags)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale loc = QLocale::system();
    return loc.toString(now.date(), QLocale::ShortFormat) + u' ' + loc.toString(now.time(), QLocale::LongFormat) +
           QStringLiteral(" Err") + tags;
}

bool applyPaperAndInscription(Model &m, int paperRow, int inscriptionRow, SettingsView *view, bool *paperChosen,
                              bool *inscriptionChosen)
{
    bool ok = true;
    for (int s = 0; s < kFrameCount; ++s) defaultFrame(m, static_cast<FrameSlot>(s));

    const int paper = paperRow < 0 ? 2 : paperRow;
    const bool paperOk = paper < kPaperRows;
    if (paperOk) {
        m.sheet.paperIndex = paper;
        clearFramePositions(m.sheet);
        frameSizesForPaper(m, paper, m.basic.omotegakiSizeFactorIndex);
    } else {
        ok = false;
    }
    if (view && !view->showPaper(paperOk ? paper : -1)) ok = false;

    const int row = inscriptionRow < 0 ? 0 : inscriptionRow;
    const bool rowOk = row < kOmotegakiRows;
    if (rowOk) {
        m.sheet.omotegakiIndex = row;
        const MizuhikiKind kind = omotegakiKindOf(m.omotegakiTable[row]);
        m.sheet.mizuhikiKind = kind;
        m.sheet.frame(FrameSlot::Omotegaki).text = m.omotegakiTable[row].text;
        const Colour ink = m.inks[static_cast<int>(inkForKind(kind))].colour;
        for (TextFrame &f : m.sheet.frames) f.colour = ink;
    } else {
        ok = false;
    }
    if (view && !view->showInscription(rowOk ? row : -1)) ok = false;

    if (view && !view->showKindThumbnails()) ok = false;
    if (paperChosen) *paperChosen = paperOk;
    if (inscriptionChosen) *inscriptionChosen = rowOk;
    return ok;
}

SettingsDeferred SettingsDeferred::of(const Model &m)
{
    return {m.sheet.omotegakiIndex, m.sheet.paperIndex, m.sheet.mizuhikiKind, m.basic.listWindowPickers ? 1 : 0,
            m.basic.sizeScrollBar ? 1 : 0};
}

const std::vector<SettingsLine> &settingsLayout()
{
    static const std::vector<SettingsLine> layout = buildLayout();
    return layout;
}

SettingsParseResult parseSettings(Model &m, const QString &path)
{
    SettingsParseResult res;
    const TextReadResult file = readTextLines(path, TextDecoding::Utf8OrCp932);
    res.opened = file.opened;
    res.lineCount = file.opened ? static_cast<int>(file.lines.size()) : 0;
    res.deferred = SettingsDeferred::of(m);
    LineReader r(file);
    SettingsTarget target{m, res.deferred};
    ReadState st;
    for (const SettingsLine &row : settingsLayout()) {
        if (row.group == LineGroup::EndTexts && !st.endTexts) continue; // later lines move up
        if (row.group == LineGroup::Extension && !st.extension) continue;
        readRow(row, r, target, st);
        if (row.partEnd && r.takeFailed()) res.tags += QLatin1String(row.partEnd);
    }
    res.extensionPresent = st.extension;
    if (!st.extension) {
        for (int p = 0; p < kPaperRows; ++p) defaultRatios(m.ratios, p);
    }
    for (int i = 0; i < kPaperRows; ++i) m.startupProfiles[i] = m.paperTable[i].printerProfile;
    return res;
}

namespace {

// After reading: default frames, paper, inscription, kind and the operation settings, each
// step tagged when it fails.
void applySettings(Model &m, const SettingsParseResult &parsed, SettingsView *view, SettingsReadResult *res)
{
    const auto step = [&](bool ok, const char *tag) {
        if (!ok) res->tags += QLatin1String(tag);
    };
    const SettingsDeferred &d = parsed.deferred;
    step(applyPaperAndInscription(m, d.paperIndex, d.omotegakiIndex, view, &res->paperChosen,
                                  &res->inscriptionChosen),
         "-x");

    const int kind = d.mizuhikiKind < 0 ? 0 : d.mizuhikiKind;
    bool kindOk = kind < kMizuhikiKindCount; // no picture of another kind; the inscription's kind stays
    if (kindOk) {
        m.sheet.mizuhikiKind = kind;
        if (view && !view->showMizuhiki(kind)) kindOk = false;
    }
    step(kindOk, "-y");

    const auto applySwitch = [&](int raw, bool *target, bool (SettingsView::*show)(bool), const char *tag) {
        if (!parsed.extensionPresent) raw = 0;
        bool ok = raw == 0 || raw == 1;
        if (ok) {
            *target = raw == 1;
            if (view && !(view->*show)(*target)) ok = false;
        }
        step(ok, tag);
    };
    applySwitch(d.listWindowPickers, &m.basic.listWindowPickers, &SettingsView::setListWindowPickers, "-zA");
    applySwitch(d.sizeScrollBar, &m.basic.sizeScrollBar, &SettingsView::setSizeScrollBar, "-zB");
}

} // namespace

SettingsReadResult readSettings(Model &m, SettingsMode mode, const SettingsContext &ctx)
{
    const SettingsParseResult parsed = parseSettings(m, filePath(mode, ctx));
    SettingsReadResult res;
    res.tags = parsed.tags;
    res.extensionPresent = parsed.extensionPresent;
    applySettings(m, parsed, ctx.view, &res);

    // Housekeeping: the error log, or a fresh backup of a file read without errors.
    const bool errors = !res.tags.isEmpty();
    if (errors && !ctx.startedWithCommandLine) {
        appendErrorLog(ctx.settingsFolder, settingsErrorLogLine(res.tags));
        res.errorsReported = true;
    } else if (!errors && mode == SettingsMode::Normal) {
        const QString bak = joinPath(ctx.settingsFolder, kSettingsBackupName);
        QFile::remove(bak);
        QFile::copy(filePath(SettingsMode::Normal, ctx), bak);
    }
    return res;
}

QStringList settingsLines(const Model &m)
{
    // The rows hand out references for reading too, so the writer works on a copy.
    Model copy = m;
    SettingsDeferred deferred = SettingsDeferred::of(m);
    SettingsTarget target{copy, deferred};
    QStringList l;
    l.reserve(kSettingsLineCount);
    for (const SettingsLine &row : settingsLayout()) l << writeRow(row, target);
    return l;
}

bool writeSettings(const Model &m, SettingsMode mode, const SettingsContext &ctx)
{
    if (mode == SettingsMode::Backup) return false; // the backup is only ever a copy
    // Code page 932 as ever, unless a text the user typed has no form in it.
    return writeTextLines(filePath(mode, ctx), settingsLines(m), TextWriting::Cp932OrUtf8).written;
}

void exportSettings(const Model &m, const SettingsContext &ctx)
{
    prompts().message(mainWindowTitle(), QStringLiteral("設定ファイルをデスクトップに出力します"), PromptIcon::None);
    writeSettings(m, SettingsMode::Export, ctx);
}

} // namespace ozn
