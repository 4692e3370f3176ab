#pragma once
// The records of a sheet and of the program-wide settings, with their defaults and the
// small rules every other subsystem relies on.
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace ozn {

using Colour = std::uint32_t; // 0x00BBGGRR: red in the low byte

enum class FrameSlot { UpperRight = 0, Omotegaki, UpperLeft, CentreSmall, LowerRight, Name, LowerLeft };
inline constexpr int kFrameCount = 7;
inline constexpr int slotIndex(FrameSlot s) { return static_cast<int>(s); }

enum class LayoutKind { AlignTop = 0, AlignCentre, AlignBottom, Justified };

struct TextFrame {
    QString text;          // lines separated by CR LF
    QString faceName;      // without the vertical-form "@"
    int sizePt = 0;        // 16-bit points
    Colour colour = 0;
    bool bold = false;
    int intervalIndex = 3; // index into intervalList
    int layoutKind = 0;    // LayoutKind
    QString tagText;       // pieces separated by CR LF "#" CR LF
    int reserved = 0;
    int leftMm = 0;        // a frame counts as moved only when both are non-zero
    int topMm = 0;
    bool isMoved() const { return leftMm != 0 && topMm != 0; }
};

struct EndText {
    bool enabled = false;
    QString faceName;
    QString sizePt = QStringLiteral("12"); // as entered
    QString text;
    Colour colour = 0;
    bool vertical = true;
};

// One row of the paper registry; the four size texts are held as typed.
struct PaperSize {
    QString name;
    QString heightMm;
    QString widthMm;
    QString baseFontPt;
    QString printerProfile;
};

struct OmotegakiEntry {
    QString text;
    QString mizuhikiKind; // held as text; empty or non-numeric reads as 0
};

using MizuhikiKind = int; // 0..9
inline constexpr int kMizuhikiKindCount = 10;

enum class InkSlot { Celebration = 0, Mourning, Free };
struct InkColour {
    Colour colour = 0;
    QString printCorrection; // signed whole percentage, empty by default
};
using InkColours = std::array<InkColour, 3>;

inline constexpr int kPaperRows = 24;
inline constexpr int kOmotegakiRows = 36;
inline constexpr int kRatioEntries = 5;

enum class RatioEntry { CentreMarginTopBottom = 0, CentreSmallLength, NameLength, FrameGap, CentreMarginMiddle };
// Per paper row, five indices into each entry's own list of percentages.
using LayoutRatios = std::array<std::array<int, kRatioEntries>, kPaperRows>;

struct BasicSettings {
    QString baseFace;
    int baseIntervalIndex = 3;
    int omotegakiSizeFactorIndex = 8;
    bool bold = false;
    bool autoSizeOff = false;
    bool autoFullWidthOff = false;
    bool listWindowPickers = true;
    bool sizeScrollBar = false;
};

struct PastedImage {
    QImage picture;
    int scaleTenths = 0; // 0 hidden, 1..20 = 0.1..2.0 times, 10 actual size
    float imageTop = 0;  // preview millimetre units
    float imageLeft = 0;
};

struct Sheet {
    std::array<TextFrame, kFrameCount> frames;
    int paperIndex = 2;
    int omotegakiIndex = 0;
    MizuhikiKind mizuhikiKind = 0;
    PastedImage image;

    TextFrame &frame(FrameSlot s) { return frames[slotIndex(s)]; }
    const TextFrame &frame(FrameSlot s) const { return frames[slotIndex(s)]; }
};

// Print options that outlive a print dialog: kept in the settings file's print section
// and in each paper's printer profile. The print dialog edits the same record.
enum class PaperChoice { Auto = 0, KeepPrinter = 1, Listed = 2 };
struct PrintOptions {
    QString printerName;
    QString horizontalMm = QStringLiteral("0"); // "横方向" adjustment as entered
    QString verticalMm = QStringLiteral("0");   // "縦方向" adjustment as entered
    bool printMizuhiki = false;    // "水引も印刷する"
    bool multiTag = false;         // "連札印刷にする"
    QString tagCount = QStringLiteral("5"); // "連札数" as entered
    bool orientationChanged = false;        // "印刷方向を変更する"
    bool centreFeed = false;       // "中央に寄せて給紙するプリンタ"
    bool manualTray = false;       // "手差しトレーから給紙"
    PaperChoice paperChoice = PaperChoice::Auto;
    int listedPaperCode = 0;       // the printer's paper number when paperChoice is Listed
    QString copies = QStringLiteral("1");   // "印刷部数"
    bool copiesByRepeat = false;   // "指定した印刷部数で印刷できない"
    bool colourMode = false;       // "カラーモード"
    bool monochrome = false;       // "モノクロ印刷"
    bool mizuhikiOnAtStart = false;   // "起動時に「水引も印刷する」をONにする"
    bool multiTagOnAtStart = false;   // "起動時に「連札印刷にする」をONにする"
    bool preview180 = false;          // "プレビュー180度回転"
    bool resetCopiesAfterPrint = false; // "印刷完了後印刷部数をリセットする"
};

// The single program-wide state of ozn's model: one sheet, the registries and settings.
struct Model {
    Sheet sheet;
    std::array<PaperSize, kPaperRows> paperTable;
    std::array<OmotegakiEntry, kOmotegakiRows> omotegakiTable;
    std::array<QString, kPaperRows> startupProfiles; // profiles as read at start-up
    InkColours inks;
    std::array<EndText, 2> endTexts;
    LayoutRatios ratios{};
    BasicSettings basic;
    PrintOptions print;
};

// ---- Choice lists ----
int intervalPercent(int index);            // 0..10 -> index*10, 11..20 -> (index-21)*10
QString intervalLabel(int index);          // "30%", "-100%"
inline constexpr int kIntervalCount = 21;
const QList<int> &frameSizeList();
const QList<int> &endTextSizeList();
QString factorLabel(int index);            // "2.0" .. "0.5"
double factorValue(int index);
inline constexpr int kFactorCount = 16;
int ratioChoiceCount(RatioEntry e);
int ratioPercent(RatioEntry e, int index); // the percentage the index stands for
QString ratioLabel(RatioEntry e, int index);
QString ratioName(RatioEntry e);           // the label shown in the layout settings

// ---- Registries and defaults ----
std::array<PaperSize, kPaperRows> defaultPaperTable();
std::array<OmotegakiEntry, kOmotegakiRows> defaultOmotegakiTable();
InkColours defaultInkColours();
QString inkSlotLabel(InkSlot s);
QString mizuhikiCaption(MizuhikiKind k);
int mizuhikiMenuPosition(MizuhikiKind k);
MizuhikiKind mizuhikiKindAtMenuPosition(int position);
QString frameSlotLabel(FrameSlot s);

// The face new frames start with: the first installed vertical face whose name contains
// "行書"; else the stand-in for "ＭＳ ゴシック".
QString defaultBaseFace();
// A model holding every built-in default; frames get defaultFrame and the A4 sizes.
Model defaultModel();

// ---- Rules ----
void defaultFrame(Model &m, FrameSlot slot);
void clearFramePositions(Sheet &sheet);
void frameSizesForPaper(Model &m, int paperRow, int factorIndex);
void defaultRatios(LayoutRatios &ratios, int paperRow);
MizuhikiKind nextMizuhikiKind(MizuhikiKind kind);
InkSlot inkForKind(MizuhikiKind kind);
bool isMourningKind(MizuhikiKind kind);
struct Dimensions { int heightMm; int widthMm; };
Dimensions effectiveDimensions(const PaperSize &row);
bool isTanzaku(const PaperSize &row);
int baseFontForHeight(const QString &heightText);
double baseFontOf(const PaperSize &row);   // B: the numeric base size, 49 when below 8
int omotegakiKindOf(const OmotegakiEntry &e); // the entry's kind, 0 when empty or not numeric

} // namespace ozn
