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
    void skip(int n = 1)
    {
        QString ignored;
        for (int i = 0; i < n; ++i) next(&ignored);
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

// Reads a number line into an int, failing (value kept) outside [lo, hi].
void readInt(LineReader &r, int lo, int hi, int *target)
{
    QString line;
    if (!r.next(&line)) return;
    long long v = 0;
    if (numberIn(line, lo, hi, &v)) *target = static_cast<int>(v);
    else r.fail();
}

void readBool(LineReader &r, bool *target)
{
    int v = *target ? 1 : 0;
    QString line;
    if (!r.next(&line)) return;
    long long n = 0;
    if (numberIn(line, 0, 1, &n)) v = static_cast<int>(n);
    else r.fail();
    *target = v != 0;
}

void readColour(LineReader &r, Colour *target)
{
    QString line;
    if (!r.next(&line)) return;
    long long v = 0;
    // Any 32-bit integer is a colour; only its low 24 bits (0x00BBGGRR) are drawn, so the
    // model keeps just those and every drawing of it agrees.
    if (numberIn(line, INT32_MIN, INT32_MAX, &v, true)) *target = static_cast<Colour>(v) & 0xFFFFFF;
    else r.fail();
}

// An "integer" line: the whole line must be an integer, and a check-box state.
void readStrictBool(LineReader &r, bool *target)
{
    QString line;
    if (!r.next(&line)) return;
    int v = 0;
    if (parseInt16(line, &v) && (v == 0 || v == 1)) *target = v == 1;
    else r.fail();
}

// A line as read, the 16-bit value it holds (range checked later), or the failure.
void readRaw16(LineReader &r, int *target)
{
    QString line;
    if (!r.next(&line)) return;
    long long v = 0;
    if (numberIn(line, INT16_MIN, INT16_MAX, &v)) *target = static_cast<int>(v);
    else r.fail();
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

SettingsReadResult readSettings(Model &m, SettingsMode mode, const SettingsContext &ctx)
{
    SettingsReadResult res;
    LineReader r(readTextLines(filePath(mode, ctx)));
    QString tags;
    const auto part = [&](const char *tag) {
        if (r.takeFailed()) tags += QLatin1String(tag);
    };
    QString line;

    // Inscriptions, lines 1-110.
    r.skip();
    for (OmotegakiEntry &e : m.omotegakiTable) {
        if (r.next(&line)) e.text = line;
        if (r.next(&line)) e.mizuhikiKind = trimSpaces(line);
        r.skip();
    }
    r.skip();
    part("-o");

    // Paper sizes, lines 111-232.
    r.skip();
    for (int i = 0; i < kPaperRows; ++i) {
        PaperSize &p = m.paperTable[i];
        if (r.next(&line)) p.name = line;
        if (r.next(&line)) p.heightMm = trimSpaces(line);
        if (r.next(&line)) p.widthMm = trimSpaces(line);
        if (r.next(&line)) p.baseFontPt = trimSpaces(line);
        if (r.next(&line)) p.printerProfile = line;
        m.startupProfiles[i] = p.printerProfile;
    }
    r.skip();
    part("-s");

    // State at exit, lines 233-243. Ranges are checked when the rows are chosen.
    int savedInscription = m.sheet.omotegakiIndex;
    int savedPaper = m.sheet.paperIndex;
    int savedKind = m.sheet.mizuhikiKind;
    r.skip(3);
    readRaw16(r, &savedInscription);
    readRaw16(r, &savedPaper);
    readRaw16(r, &savedKind);
    r.skip(5);
    part("-e");

    // Print settings, lines 244-254. Neither the printer line nor line 254 counts.
    r.skip();
    if (r.next(&line) && !line.isEmpty() && printerService().installedPrinters().contains(line))
        m.print.printerName = line;
    r.takeFailed();
    if (r.next(&line)) m.print.horizontalMm = line;
    if (r.next(&line)) m.print.verticalMm = line;
    r.skip(2); // the two check boxes that follow the start-up options instead
    if (r.next(&line)) m.print.tagCount = line;
    r.skip();
    readStrictBool(r, &m.print.centreFeed);
    if (r.next(&line)) {
        PrintOptions &p = m.print;
        bool *const digits[4] = {&p.mizuhikiOnAtStart, &p.multiTagOnAtStart, &p.preview180, &p.resetCopiesAfterPrint};
        for (int i = 0; i < 4 && i < line.size(); ++i) {
            if (line[i] != u'0' && line[i] != u'1') continue; // not counted
            const bool on = line[i] == u'1';
            const bool changed = *digits[i] != on;
            *digits[i] = on;
            // The hidden start-up options carry their check boxes along when they change.
            if (i == 0 && changed) p.printMizuhiki = on;
            if (i == 1 && on) p.multiTag = true;
        }
    }
    part("-p");
    readStrictBool(r, &m.print.copiesByRepeat);
    r.takeFailed();

    // Basic settings, inks and end texts, lines 255-281.
    r.skip();
    if (r.next(&line)) {
        if (isVerticalFaceInstalled(line)) m.basic.baseFace = line;
        else r.fail();
    }
    readInt(r, 0, kIntervalCount - 1, &m.basic.baseIntervalIndex);
    for (InkColour &ink : m.inks) readColour(r, &ink.colour);
    bool endTextBlock = true;
    {
        // Files of earlier versions have an empty line here and no end-text block.
        EndText &e0 = m.endTexts[0];
        if (r.next(&line)) {
            if (line.isEmpty()) {
                endTextBlock = false;
            } else {
                long long v = 0;
                if (numberIn(line, 0, 1, &v)) e0.enabled = v != 0;
                else r.fail();
            }
        }
    }
    if (endTextBlock) {
        for (int t = 0; t < 2; ++t) {
            EndText &e = m.endTexts[t];
            if (t == 1) readBool(r, &e.enabled);
            if (r.next(&line)) {
                if (isFaceInstalled(line)) e.faceName = line;
                else r.fail();
            }
            if (r.next(&line)) e.sizePt = line;
            if (r.next(&line)) e.text = line;
            readColour(r, &e.colour);
        }
    }
    readBool(r, &m.endTexts[0].vertical);
    readBool(r, &m.endTexts[1].vertical);
    readBool(r, &m.basic.bold);
    readBool(r, &m.basic.autoSizeOff);
    readBool(r, &m.basic.autoFullWidthOff);
    r.skip(5);
    res.extensionPresent = r.next(&line) && line == kExtensionMarker;
    part("-k");

    // The extension, lines 282-407, only behind its marker.
    int listWindowPickers = m.basic.listWindowPickers ? 1 : 0;
    int sizeScrollBar = m.basic.sizeScrollBar ? 1 : 0;
    if (res.extensionPresent) {
        for (int p = 0; p < kPaperRows; ++p)
            for (int k = 0; k < kRatioEntries; ++k)
                readInt(r, 0, ratioChoiceCount(static_cast<RatioEntry>(k)) - 1, &m.ratios[p][k]);
        readRaw16(r, &listWindowPickers);
        readRaw16(r, &sizeScrollBar);
        r.skip();
        if (r.next(&line) && !line.isEmpty()) {
            long long v = 0;
            if (numberIn(line, 0, 1, &v)) m.print.colourMode = v != 0;
            else r.fail();
        }
        if (r.next(&line) && !line.isEmpty()) {
            long long v = 0;
            if (numberIn(line, 0, kFactorCount - 1, &v)) m.basic.omotegakiSizeFactorIndex = static_cast<int>(v);
            else r.fail();
        }
        if (r.next(&line) && !line.isEmpty()) {
            long long v = 0;
            if (numberIn(line, 0, 1, &v)) m.print.monochrome = v != 0;
            else r.fail();
        }
        part("-k20");
    } else {
        for (int p = 0; p < kPaperRows; ++p) defaultRatios(m.ratios, p);
    }

    // Apply.
    if (!applyPaperAndInscription(m, savedPaper, savedInscription, ctx.view, &res.paperChosen,
                                  &res.inscriptionChosen))
        r.fail();
    part("-x");

    const int kind = savedKind < 0 ? 0 : savedKind;
    if (kind >= kMizuhikiKindCount) {
        r.fail(); // there is no picture of that kind; the inscription's kind stays
    } else {
        m.sheet.mizuhikiKind = kind;
        if (ctx.view && !ctx.view->showMizuhiki(kind)) r.fail();
    }
    part("-y");

    const auto applySwitch = [&](int raw, bool *target, bool (SettingsView::*show)(bool), const char *tag) {
        if (!res.extensionPresent) raw = 0;
        if (raw == 0 || raw == 1) {
            *target = raw == 1;
            if (ctx.view && !(ctx.view->*show)(*target)) r.fail();
        } else {
            r.fail();
        }
        part(tag);
    };
    applySwitch(listWindowPickers, &m.basic.listWindowPickers, &SettingsView::setListWindowPickers, "-zA");
    applySwitch(sizeScrollBar, &m.basic.sizeScrollBar, &SettingsView::setSizeScrollBar, "-zB");

    // The outcome.
    res.tags = tags;
    const bool errors = !tags.isEmpty();
    if (errors && !ctx.startedWithCommandLine) {
        appendErrorLog(ctx.settingsFolder, settingsErrorLogLine(tags));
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
    QStringList l;
    l.reserve(kSettingsLineCount);
    const auto empties = [&](int n) {
        for (int i = 0; i < n; ++i) l << QString();
    };

    l << QStringLiteral("[表書き]");
    for (const OmotegakiEntry &e : m.omotegakiTable) {
        l << oneLine(e.text) << oneLine(e.mizuhikiKind);
        empties(1);
    }
    empties(1);

    l << QStringLiteral("[熨斗紙サイズ]");
    for (const PaperSize &p : m.paperTable)
        l << oneLine(p.name) << oneLine(p.heightMm) << oneLine(p.widthMm) << oneLine(p.baseFontPt)
          << oneLine(p.printerProfile);
    empties(1);

    l << QStringLiteral("[終了時設定]") << QString::number(kMajorVersion) << QString()
      << QString::number(m.sheet.omotegakiIndex) << QString::number(m.sheet.paperIndex)
      << QString::number(m.sheet.mizuhikiKind);
    empties(5);

    const PrintOptions &p = m.print;
    l << QStringLiteral("[印刷設定]") << oneLine(p.printerName) << oneLine(p.horizontalMm) << oneLine(p.verticalMm)
      << boolLine(p.printMizuhiki) << boolLine(p.multiTag) << numberText(p.tagCount)
      << boolLine(p.orientationChanged) << boolLine(p.centreFeed)
      << boolLine(p.mizuhikiOnAtStart) + boolLine(p.multiTagOnAtStart) + boolLine(p.preview180) +
             boolLine(p.resetCopiesAfterPrint)
      << boolLine(p.copiesByRepeat);

    l << QStringLiteral("[基本設定]") << oneLine(m.basic.baseFace) << QString::number(m.basic.baseIntervalIndex);
    for (const InkColour &ink : m.inks) l << QString::number(ink.colour);
    for (const EndText &e : m.endTexts)
        l << boolLine(e.enabled) << oneLine(e.faceName) << oneLine(e.sizePt) << oneLine(e.text)
          << QString::number(e.colour);
    l << boolLine(m.endTexts[0].vertical) << boolLine(m.endTexts[1].vertical) << boolLine(m.basic.bold)
      << boolLine(m.basic.autoSizeOff) << boolLine(m.basic.autoFullWidthOff);
    empties(5);
    l << kExtensionMarker;

    for (const auto &row : m.ratios)
        for (int v : row) l << spacedNumber(v);
    l << boolLine(m.basic.listWindowPickers) << boolLine(m.basic.sizeScrollBar) << QStringLiteral("******")
      << boolLine(p.colourMode) << QString::number(m.basic.omotegakiSizeFactorIndex) << boolLine(p.monochrome);
    empties(5);
    return l;
}

bool writeSettings(const Model &m, SettingsMode mode, const SettingsContext &ctx)
{
    if (mode == SettingsMode::Backup) return false; // the backup is only ever a copy
    return writeTextLines(filePath(mode, ctx), settingsLines(m)).written;
}

void exportSettings(const Model &m, const SettingsContext &ctx)
{
    prompts().message(mainWindowTitle(), QStringLiteral("設定ファイルをデスクトップに出力します"), PromptIcon::None);
    writeSettings(m, SettingsMode::Export, ctx);
}

} // namespace ozn
