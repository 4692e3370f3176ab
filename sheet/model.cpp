#include "sheet/model.h"

#include "common/numbers.h"
#include "platform/fonts.h"

namespace ozn {
namespace {
// The longest side the paper registry's fields can hold (four digits).
constexpr long long kLargestPaperMm = 9999;
} // namespace

// ---- Choice lists ----

int intervalPercent(int index) { return index <= 10 ? index * 10 : (index - 21) * 10; }

QString intervalLabel(int index) { return QString::number(intervalPercent(index)) + u'%'; }

const QList<int> &frameSizeList()
{
    static const QList<int> l = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return l;
}

const QList<int> &endTextSizeList()
{
    static const QList<int> l = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36};
    return l;
}

double factorValue(int index) { return (20 - index) / 10.0; }

QString factorLabel(int index) { return QString::number(factorValue(index), 'f', 1); }

namespace {
struct RatioChoices { int first; int count; const char16_t *name; };
constexpr RatioChoices kRatioChoices[kRatioEntries] = {
    {5, 14, u"中央枠 上下余白"},
    {10, 20, u"中央(小)文字枠"},
    {10, 20, u"お名前文字枠"},
    {0, 11, u"枠間"},
    {5, 14, u"中央枠 中央余白"},
};
const RatioChoices &choices(RatioEntry e) { return kRatioChoices[static_cast<int>(e)]; }
} // namespace

int ratioChoiceCount(RatioEntry e) { return choices(e).count; }
int ratioPercent(RatioEntry e, int index) { return choices(e).first + index; }
QString ratioLabel(RatioEntry e, int index) { return QString::number(ratioPercent(e, index)) + u'%'; }
QString ratioName(RatioEntry e) { return QString::fromUtf16(choices(e).name); }

// ---- Registries ----

std::array<PaperSize, kPaperRows> defaultPaperTable()
{
    struct Row { const char16_t *name; const char *h, *w, *b; };
    static const Row rows[] = {
        {u"豆判", "105", "150", "23"},         {u"A5", "148", "210", "34"},
        {u"A4", "210", "297", "49"},           {u"A3", "297", "420", "71"},
        {u"B5", "182", "257", "42"},           {u"B4", "257", "364", "61"},
        {u"半紙判", "227", "317", "53"},       {u"美濃判", "273", "390", "65"},
        {u"中杉判", "317", "454", "76"},       {u"熨斗袋（最小）", "120", "70", "27"},
        {u"熨斗袋(小)", "175", "90", "40"},    {u"熨斗袋(中)", "180", "100", "42"},
        {u"短冊", "210", "55", "49"},
    };
    std::array<PaperSize, kPaperRows> t;
    for (int i = 0; i < kPaperRows; ++i) {
        if (i < static_cast<int>(std::size(rows))) {
            t[i] = {QString::fromUtf16(rows[i].name), rows[i].h, rows[i].w, rows[i].b, {}};
        } else {
            t[i].name = QStringLiteral("No.") + QString::number(i + 1);
        }
    }
    return t;
}

std::array<OmotegakiEntry, kOmotegakiRows> defaultOmotegakiTable()
{
    struct Row { const char16_t *text; const char *kind; };
    static const Row rows[kOmotegakiRows] = {
        {u"御祝", "0"}, {u"御中元", "0"}, {u"御歳暮", "0"}, {u"御年賀", "0"}, {u"御礼", "0"},
        {u"暑中見舞", "0"}, {u"残暑見舞", "0"}, {u"寒中見舞", "0"}, {u"御餞別", "0"},
        {u"寸志", "0"}, {u"記念品", "0"}, {u"御膳料", "0"}, {u"特賞", ""}, {u"粗品", ""},
        {u"寿", "5"}, {u"御結婚御祝", "5"}, {u"御出産御祝", "0"}, {u"", "0"},
        {u"快気祝", "1"}, {u"快気祝", "2"}, {u"内祝", "2"}, {u"快気内祝", "2"}, {u"御見舞", "2"},
        {u"", "7"}, {u"", "5"}, {u"", "6"}, {u"", "9"}, {u"御供", "3"}, {u"粗供養", "4"},
        {u"御霊前", "3"}, {u"御佛前", "3"}, {u"御香典", "3"}, {u"志", "3"}, {u"満中陰志", "4"},
        {u"", "3"}, {u"", "8"},
    };
    std::array<OmotegakiEntry, kOmotegakiRows> t;
    for (int i = 0; i < kOmotegakiRows; ++i) t[i] = {QString::fromUtf16(rows[i].text), rows[i].kind};
    return t;
}

InkColours defaultInkColours()
{
    InkColours inks;
    inks[0].colour = 0;
    inks[1].colour = 10526880; // A0A0A0, grey
    inks[2].colour = 255;      // red
    return inks;
}

QString inkSlotLabel(InkSlot s)
{
    switch (s) {
    case InkSlot::Celebration: return QStringLiteral("（１)慶事");
    case InkSlot::Mourning: return QStringLiteral("（２）仏事");
    case InkSlot::Free: return QStringLiteral("（３）自由");
    }
    return {};
}

namespace {
struct KindSpec { const char16_t *caption; int menuPosition; };
constexpr KindSpec kKinds[kMizuhikiKindCount] = {
    {u"紅白　７本　蝶結び　熨斗つき", 1}, {u"紅白　５本　結び切り　熨斗つき", 2},
    {u"紅白　５本　結び切り　熨斗なし", 3}, {u"黒白　５本", 7}, {u"黄白　５本", 8},
    {u"紅白　10本　結び切り　熨斗つき", 4}, {u"紅金　10本　結び切り　熨斗つき", 5},
    {u"赤　　１本　熨斗つき", 6}, {u"黒白　５本　蓮", 9}, {u"紅金　７本　蝶結び　熨斗つき", 0},
};
bool validKind(MizuhikiKind k) { return k >= 0 && k < kMizuhikiKindCount; }
} // namespace

QString mizuhikiCaption(MizuhikiKind k) { return validKind(k) ? QString::fromUtf16(kKinds[k].caption) : QString(); }
int mizuhikiMenuPosition(MizuhikiKind k) { return validKind(k) ? kKinds[k].menuPosition : -1; }
MizuhikiKind mizuhikiKindAtMenuPosition(int position)
{
    for (int k = 0; k < kMizuhikiKindCount; ++k)
        if (kKinds[k].menuPosition == position) return k;
    return -1;
}

QString frameSlotLabel(FrameSlot s)
{
    static const char16_t *labels[kFrameCount] = {u"上段右側", u"表書き", u"上段左側", u"中央小枠",
                                                   u"下段右側", u"お名前", u"下段左側"};
    return QString::fromUtf16(labels[slotIndex(s)]);
}

QString defaultBaseFace()
{
    for (const FaceInfo &f : installedFaces())
        if (f.vertical && f.name.contains(QStringLiteral("行書"))) return f.name;
    return fallbackGothicFace();
}

Model defaultModel()
{
    Model m;
    m.paperTable = defaultPaperTable();
    m.omotegakiTable = defaultOmotegakiTable();
    m.inks = defaultInkColours();
    m.basic.baseFace = defaultBaseFace();
    for (EndText &e : m.endTexts) e.faceName = m.basic.baseFace;
    for (int row = 0; row < kPaperRows; ++row) defaultRatios(m.ratios, row);
    for (int s = 0; s < kFrameCount; ++s) defaultFrame(m, static_cast<FrameSlot>(s));
    frameSizesForPaper(m, m.sheet.paperIndex, m.basic.omotegakiSizeFactorIndex);
    m.sheet.frame(FrameSlot::Omotegaki).text = m.omotegakiTable[0].text;
    return m;
}

// ---- Rules ----

void defaultFrame(Model &m, FrameSlot slot)
{
    TextFrame &f = m.sheet.frame(slot);
    f.text.clear();
    f.faceName = m.basic.baseFace;
    f.colour = m.inks[static_cast<int>(InkSlot::Celebration)].colour;
    f.bold = m.basic.bold;
    f.intervalIndex = m.basic.baseIntervalIndex;
    switch (slot) {
    case FrameSlot::UpperRight:
    case FrameSlot::LowerRight: f.layoutKind = static_cast<int>(LayoutKind::AlignTop); break;
    case FrameSlot::Omotegaki:
    case FrameSlot::CentreSmall:
    case FrameSlot::Name: f.layoutKind = static_cast<int>(LayoutKind::Justified); break;
    case FrameSlot::UpperLeft:
    case FrameSlot::LowerLeft: f.layoutKind = static_cast<int>(LayoutKind::AlignBottom); break;
    }
    f.leftMm = 0;
    f.topMm = 0;
}

void clearFramePositions(Sheet &sheet)
{
    for (TextFrame &f : sheet.frames) {
        f.leftMm = 0;
        f.topMm = 0;
    }
}

double baseFontOf(const PaperSize &row)
{
    const double b = leadingNumber(row.baseFontPt);
    return b < 8 ? 49 : b;
}

void frameSizesForPaper(Model &m, int paperRow, int factorIndex)
{
    if (paperRow < 0 || paperRow >= kPaperRows) return;
    const double b = baseFontOf(m.paperTable[paperRow]);
    const auto set = [&](FrameSlot s, double v) { m.sheet.frame(s).sizePt = static_cast<int>(roundHalfEven(v)); };
    for (FrameSlot s : {FrameSlot::UpperRight, FrameSlot::UpperLeft, FrameSlot::LowerRight, FrameSlot::LowerLeft})
        set(s, b * 0.7);
    set(FrameSlot::Omotegaki, b * factorValue(factorIndex));
    set(FrameSlot::CentreSmall, b * 0.5);
    set(FrameSlot::Name, b);
}

void defaultRatios(LayoutRatios &ratios, int paperRow)
{
    if (paperRow >= 0 && paperRow < kPaperRows) ratios[paperRow] = {5, 4, 15, 4, 5};
}

MizuhikiKind nextMizuhikiKind(MizuhikiKind kind)
{
    switch (kind) {
    case 2: return 5;
    case 4: return 8;
    case 7: return 3;
    case 9: return 0;
    default: return validKind(kind) ? kind + 1 : 0;
    }
}

bool isMourningKind(MizuhikiKind kind) { return kind == 3 || kind == 4 || kind == 8; }

InkSlot inkForKind(MizuhikiKind kind) { return isMourningKind(kind) ? InkSlot::Mourning : InkSlot::Celebration; }

Dimensions effectiveDimensions(const PaperSize &row)
{
    // Sizes the registry cannot hold (below 10 mm, or more digits than its fields take, as a
    // hand-edited settings file may have) draw as A4 would; nothing wraps into a small size.
    const auto usable = [](const QString &text, int fallback) {
        const long long v = roundHalfEven(leadingNumber(text));
        return v < 10 || v > kLargestPaperMm ? fallback : static_cast<int>(v);
    };
    return {usable(row.heightMm, 210), usable(row.widthMm, 297)};
}

bool isTanzaku(const PaperSize &row)
{
    const Dimensions d = effectiveDimensions(row);
    return d.heightMm >= 3 * d.widthMm;
}

int baseFontForHeight(const QString &heightText)
{
    const long long v = truncateTowardZero((leadingNumber(heightText) - 10) / 210.0 * 52);
    if (v >= 100) return 99;
    if (v < 8) return 8;
    return static_cast<int>(v);
}

int omotegakiKindOf(const OmotegakiEntry &e)
{
    const double k = leadingNumber(e.mizuhikiKind);
    const int v = static_cast<int>(truncateTowardZero(k));
    return validKind(v) ? v : 0;
}

} // namespace ozn
