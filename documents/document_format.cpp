#include "documents/document_format.h"

#include "common/numbers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>
#include <vector>

namespace ozn {
namespace {

const QString kCommaMark = QStringLiteral("#$%&");
const QString kBreakMark = QStringLiteral("&%$#");
const QString kTextMark = QStringLiteral("%%%");
const QString kCrLf = QStringLiteral("\r\n");

// How a line is turned into its field and back.
enum class Conv {
    Format,    // the first line, as it stands
    Row,       // a whole number, any value (checked against the registry later)
    SizeText,  // a registry size text: "," written as "."
    Enum,      // a whole number that must lie in [lo, hi], else the field keeps its value
    Colour,    // the same, for a colour
    Size,      // a 16-bit whole number clamped to [lo, hi]
    Int16,     // any 16-bit whole number
    Spaced16,  // a 16-bit whole number in the spaced form
    Bool,      // "True" / "False"
    Text,      // an escaped frame or tag text, cut to hi characters
    Face,      // a face name with its commas escaped, cut to hi characters
    Empty,     // written empty, never read
};

using Ref = std::variant<std::monostate, QString *, int *, bool *, Colour *>;

struct Field {
    int line;
    Conv conv;
    long long lo = 0;
    long long hi = 0;
    std::function<Ref(DocumentRecord &)> ref;
};

template <typename T>
std::function<Ref(DocumentRecord &)> frameField(int slot, T TextFrame::*member)
{
    return [slot, member](DocumentRecord &r) -> Ref { return &(r.frames[slot].*member); };
}

// The layout, written down once: both the reader and the writer walk this table.
const std::vector<Field> &documentFields()
{
    static const std::vector<Field> table = [] {
        namespace L = document_line;
        std::vector<Field> t;
        t.push_back({L::format, Conv::Format, 0, 0, [](DocumentRecord &r) -> Ref { return &r.format; }});
        t.push_back({L::paperRow, Conv::Row, INT32_MIN, INT32_MAX, [](DocumentRecord &r) -> Ref { return &r.paperRow; }});
        t.push_back({L::paperHeight, Conv::SizeText, 0, 0, [](DocumentRecord &r) -> Ref { return &r.heightText; }});
        t.push_back({L::paperWidth, Conv::SizeText, 0, 0, [](DocumentRecord &r) -> Ref { return &r.widthText; }});
        t.push_back({L::mizuhikiKind, Conv::Enum, 0, kMizuhikiKindCount - 1,
                     [](DocumentRecord &r) -> Ref { return &r.mizuhikiKind; }});
        for (int s = 0; s < kFrameCount; ++s) {
            t.push_back({L::text(s), Conv::Text, 0, kMaxFrameTextLength, frameField(s, &TextFrame::text)});
            t.push_back({L::colour(s), Conv::Colour, 0, 0xFFFFFF, frameField(s, &TextFrame::colour)});
            t.push_back({L::faceName(s), Conv::Face, 0, kMaxFaceNameLength, frameField(s, &TextFrame::faceName)});
            t.push_back({L::sizePt(s), Conv::Size, kMinFrameSizePt, kMaxFrameSizePt, frameField(s, &TextFrame::sizePt)});
            t.push_back({L::layoutKind(s), Conv::Enum, 0, 3, frameField(s, &TextFrame::layoutKind)});
        }
        for (int l = L::firstEmpty; l <= L::lastEmpty; ++l)
            t.push_back({l, Conv::Empty, 0, 0, [](DocumentRecord &) -> Ref { return std::monostate{}; }});
        for (int s = 0; s < kFrameCount; ++s) {
            t.push_back({L::bold(s), Conv::Bool, 0, 0, frameField(s, &TextFrame::bold)});
            t.push_back({L::intervalIndex(s), Conv::Enum, 0, kIntervalCount - 1, frameField(s, &TextFrame::intervalIndex)});
            t.push_back({L::tagText(s), Conv::Text, 0, kMaxTagTextLength, frameField(s, &TextFrame::tagText)});
            t.push_back({L::reserved(s), Conv::Int16, INT16_MIN, INT16_MAX, frameField(s, &TextFrame::reserved)});
        }
        for (int s = 0; s < kFrameCount; ++s) {
            t.push_back({L::leftMm(s), Conv::Spaced16, INT16_MIN, INT16_MAX, frameField(s, &TextFrame::leftMm)});
            t.push_back({L::topMm(s), Conv::Spaced16, INT16_MIN, INT16_MAX, frameField(s, &TextFrame::topMm)});
        }
        std::sort(t.begin(), t.end(), [](const Field &a, const Field &b) { return a.line < b.line; });
        return t;
    }();
    return table;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

// The number a line begins with, leading blanks ignored. False when the line does not
// begin with a number at all, or the number is not finite.
bool leadingValue(const QString &line, double *value)
{
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) ++i;
    const bool digit = i < line.size() && line[i].isDigit() && line[i].unicode() < 0x80;
    const bool point = i + 1 < line.size() && line[i] == u'.' && line[i + 1].unicode() >= u'0' &&
                       line[i + 1].unicode() <= u'9';
    if (!digit && !point) return false;
    const double v = leadingNumber(line);
    if (!std::isfinite(v)) return false;
    *value = v;
    return true;
}

// A whole number in [lo, hi] after rounding halves to even; false outside.
bool wholeIn(double v, long long lo, long long hi, long long *out)
{
    if (v < static_cast<double>(lo) - 0.5 || v > static_cast<double>(hi) + 0.5) return false;
    const long long r = roundHalfEven(v);
    if (r < lo || r > hi) return false;
    *out = r;
    return true;
}

// No field may carry a line break of its own into the file: it would shift every line after it.
QString oneLine(QString s)
{
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

enum class Outcome { Read, Unread, Clamped };

Outcome readField(const Field &f, const QString &line, DocumentRecord &r)
{
    Ref ref = f.ref(r);
    double v = 0;
    long long n = 0;
    switch (f.conv) {
    case Conv::Format:
        *std::get<QString *>(ref) = line;
        return Outcome::Read;
    case Conv::SizeText:
        *std::get<QString *>(ref) = line;
        return Outcome::Read;
    case Conv::Row:
    case Conv::Enum:
    case Conv::Int16:
    case Conv::Spaced16:
        if (!leadingValue(line, &v) || !wholeIn(v, f.lo, f.hi, &n)) return Outcome::Unread;
        *std::get<int *>(ref) = static_cast<int>(n);
        return Outcome::Read;
    case Conv::Colour:
        if (!leadingValue(line, &v) || !wholeIn(v, f.lo, f.hi, &n)) return Outcome::Unread;
        *std::get<Colour *>(ref) = static_cast<Colour>(n);
        return Outcome::Read;
    case Conv::Size: {
        if (!leadingValue(line, &v) || !wholeIn(v, INT16_MIN, INT16_MAX, &n)) return Outcome::Unread;
        const long long c = std::clamp(n, f.lo, f.hi);
        *std::get<int *>(ref) = static_cast<int>(c);
        return c == n ? Outcome::Read : Outcome::Clamped;
    }
    case Conv::Bool: {
        const QString t = line.trimmed();
        bool b = false;
        if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) b = true;
        else if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) b = false;
        else if (parseNumber(t, &v) && std::isfinite(v)) b = v != 0;
        else return Outcome::Unread;
        *std::get<bool *>(ref) = b;
        return Outcome::Read;
    }
    case Conv::Text: {
        QString t = unescapeFrameText(line);
        const bool cut = t.size() > f.hi;
        if (cut) t.truncate(f.hi);
        *std::get<QString *>(ref) = t;
        return cut ? Outcome::Clamped : Outcome::Read;
    }
    case Conv::Face: {
        QString t = unescapeFaceName(line);
        const bool cut = t.size() > f.hi;
        if (cut) t.truncate(f.hi);
        *std::get<QString *>(ref) = t;
        return cut ? Outcome::Clamped : Outcome::Read;
    }
    case Conv::Empty: return Outcome::Read;
    }
    return Outcome::Unread;
}

QString writeField(const Field &f, DocumentRecord &r)
{
    Ref ref = f.ref(r);
    switch (f.conv) {
    case Conv::Format: return oneLine(*std::get<QString *>(ref));
    case Conv::SizeText: return oneLine(*std::get<QString *>(ref)).replace(u',', u'.');
    case Conv::Row:
    case Conv::Enum:
    case Conv::Size:
    case Conv::Int16: return QString::number(*std::get<int *>(ref));
    case Conv::Spaced16: return spacedNumber(*std::get<int *>(ref));
    case Conv::Colour: return QString::number(*std::get<Colour *>(ref));
    case Conv::Bool: return *std::get<bool *>(ref) ? QStringLiteral("True") : QStringLiteral("False");
    case Conv::Text: return escapeFrameText(*std::get<QString *>(ref));
    case Conv::Face: return escapeFaceName(*std::get<QString *>(ref));
    case Conv::Empty: return QString();
    }
    return QString();
}

} // namespace

DocumentRecord documentRecordOf(const Model &m)
{
    DocumentRecord r;
    const Sheet &s = m.sheet;
    r.paperRow = s.paperIndex;
    if (s.paperIndex >= 0 && s.paperIndex < kPaperRows) {
        r.heightText = m.paperTable[s.paperIndex].heightMm;
        r.widthText = m.paperTable[s.paperIndex].widthMm;
    }
    r.mizuhikiKind = s.mizuhikiKind;
    r.frames = s.frames;
    return r;
}

QString escapeFrameText(const QString &text)
{
    // Every break becomes CR LF first: a lone CR or LF would otherwise split the line.
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u',', kCommaMark);
    t.replace(QStringLiteral("\n"), kBreakMark + kTextMark);
    return kTextMark + t;
}

QString unescapeFrameText(const QString &line)
{
    QString t = line;
    t.remove(kTextMark);
    t.replace(kCommaMark, QStringLiteral(","));
    t.replace(kBreakMark, kCrLf);
    return t;
}

QString escapeFaceName(const QString &face) { return oneLine(face).replace(u',', kCommaMark); }

QString unescapeFaceName(const QString &line)
{
    QString t = line;
    t.replace(kCommaMark, QStringLiteral(","));
    // "@" marks the vertical form of a face; no face name begins with it, so every one goes
    // (one alone would leave "@@X" reading back as "X" only after a second save).
    while (t.startsWith(u'@')) t.remove(0, 1);
    return t;
}

QString spacedNumber(long long v)
{
    return v < 0 ? QStringLiteral("-") + QString::number(-v) + u' ' : u' ' + QString::number(v) + u' ';
}

QString spacedDecimal(double v)
{
    if (!std::isfinite(v)) v = 0;
    const double a = std::fabs(v);
    // Seven significant digits, never an exponent (readers take plain decimals only).
    int intDigits = a < 1 ? 1 : static_cast<int>(std::floor(std::log10(a))) + 1;
    int decimals = std::clamp(7 - intDigits, 0, 7);
    QString t = QString::number(a, 'f', decimals);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    if (t == QStringLiteral("0")) return QStringLiteral(" 0 ");
    return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + t + u' ';
}

DocumentParse parseDocument(const QStringList &lines, const DocumentRecord &start)
{
    DocumentParse p;
    p.record = start;
    if (!lines.isEmpty() && lines.first() == kOldDocumentMarker) {
        p.oldFormat = true;
        return p;
    }
    for (const Field &f : documentFields()) {
        if (f.conv == Conv::Empty) continue;
        if (f.line > lines.size()) {
            p.unreadLines << f.line;
            continue;
        }
        switch (readField(f, lines[f.line - 1], p.record)) {
        case Outcome::Read: break;
        case Outcome::Unread: p.unreadLines << f.line; break;
        case Outcome::Clamped: p.clampedLines << f.line; break;
        }
    }
    p.paperRead = lines.size() >= document_line::paperWidth;
    p.positionsRead = lines.size() > document_line::lastWithoutPositions;
    if (!p.positionsRead) {
        // A file of the shorter layout: its lines 75 on are not missing, they never existed.
        p.unreadLines.erase(std::remove_if(p.unreadLines.begin(), p.unreadLines.end(),
                                           [](int l) { return l > document_line::lastWithoutPositions; }),
                            p.unreadLines.end());
    }
    return p;
}

QStringList writeDocument(const DocumentRecord &record)
{
    DocumentRecord r = record;
    QStringList out;
    out.reserve(kDocumentLineCount);
    for (const Field &f : documentFields()) out << writeField(f, r);
    return out;
}

PlacementParse parsePlacement(const QStringList &lines)
{
    PlacementParse p;
    auto line = [&](int n) -> const QString * { return n <= lines.size() ? &lines[n - 1] : nullptr; };
    double v = 0;
    if (const QString *l = line(2); l && leadingValue(*l, &v)) {
        const double c = std::clamp(v, 1.0, 20.0);
        p.record.scaleTenths = static_cast<int>(roundHalfEven(c));
        if (c != v || p.record.scaleTenths != v) p.clampedLines << 2;
    } else {
        p.unreadLines << 2;
    }
    auto corner = [&](int n, float *target) {
        const QString *l = line(n);
        if (!l || !leadingValue(*l, &v)) {
            p.unreadLines << n;
            return;
        }
        const double c = std::clamp(v, -double(kMaxPlacementOffset), double(kMaxPlacementOffset));
        if (c != v) p.clampedLines << n;
        *target = static_cast<float>(c);
    };
    corner(3, &p.record.imageTop);
    corner(4, &p.record.imageLeft);
    return p;
}

QStringList writePlacement(const PlacementRecord &record)
{
    return {QString(), spacedNumber(record.scaleTenths), spacedDecimal(record.imageTop),
            spacedDecimal(record.imageLeft), QString(), QString(), QString()};
}

} // namespace ozn
