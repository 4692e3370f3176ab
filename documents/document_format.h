#pragma once
// The document file: 88 positional lines holding one sheet (paper, mizuhiki kind and the
// seven frames), and the picture placement file "Image0.ini" of its companion folder.
// Both are pure: lines in, a plain record plus what could not be read out, and back.
#include "sheet/model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace ozn {

inline const QString kDocumentFormatNumber = QStringLiteral("14");
inline const QString kOldDocumentMarker = QStringLiteral("OrizenファイルVer6");
inline constexpr int kDocumentLineCount = 88;
inline constexpr int kPlacementLineCount = 7;

// Line numbers (counted from 1) of the document file.
namespace document_line {
inline constexpr int format = 1;
inline constexpr int paperRow = 2;
inline constexpr int paperHeight = 3;
inline constexpr int paperWidth = 4;
inline constexpr int mizuhikiKind = 5;
inline constexpr int text(int slot) { return 6 + 5 * slot; }
inline constexpr int colour(int slot) { return 7 + 5 * slot; }
inline constexpr int faceName(int slot) { return 8 + 5 * slot; }
inline constexpr int sizePt(int slot) { return 9 + 5 * slot; }
inline constexpr int layoutKind(int slot) { return 10 + 5 * slot; }
inline constexpr int firstEmpty = 41;
inline constexpr int lastEmpty = 46;
inline constexpr int bold(int slot) { return 47 + 4 * slot; }
inline constexpr int intervalIndex(int slot) { return 48 + 4 * slot; }
inline constexpr int tagText(int slot) { return 49 + 4 * slot; }
inline constexpr int reserved(int slot) { return 50 + 4 * slot; }
inline constexpr int leftMm(int slot) { return 75 + 2 * slot; }
inline constexpr int topMm(int slot) { return 76 + 2 * slot; }
inline constexpr int lastWithoutPositions = 74;
} // namespace document_line

// What the sheet can hold; longer texts from a damaged file are cut, larger values clamped.
inline constexpr int kMaxFrameTextLength = 2000;
inline constexpr int kMaxTagTextLength = 2000;
inline constexpr int kMaxFaceNameLength = 255;
inline constexpr int kMinFrameSizePt = 1;
inline constexpr int kMaxFrameSizePt = 999;

// One sheet as a document holds it. The paper is kept both by row and by the row's size
// texts, so that it is found again after the registry was reordered.
struct DocumentRecord {
    QString format = kDocumentFormatNumber;
    int paperRow = 2;
    QString heightText; // the row's heightMm as held, "," written as "."
    QString widthText;
    int mizuhikiKind = 0;
    std::array<TextFrame, kFrameCount> frames;
};

struct DocumentParse {
    DocumentRecord record;  // every field read; the others as they were given
    bool oldFormat = false; // the first line marks the earlier, incompatible format: nothing else read
    bool paperRead = false; // the height and width lines were there
    bool positionsRead = false; // the file goes on after line 74
    QList<int> unreadLines;  // lines that were missing or could not be converted
    QList<int> clampedLines; // values the sheet cannot show, brought into range
};

// The record of a sheet: the paper row's size texts are taken from the registry.
DocumentRecord documentRecordOf(const Model &m);

// Reads the lines of a document over start (fields that cannot be read keep its values).
DocumentParse parseDocument(const QStringList &lines, const DocumentRecord &start);
// The 88 lines of a document.
QStringList writeDocument(const DocumentRecord &record);

// The escaped forms of texts, tag texts and face names.
QString escapeFrameText(const QString &text);
QString unescapeFrameText(const QString &line);
QString escapeFaceName(const QString &face);
QString unescapeFaceName(const QString &line);

// A whole number in the spaced form: " 12 ", "-12 ".
QString spacedNumber(long long v);
// A single-precision number in the spaced form with up to seven significant digits.
QString spacedDecimal(double v);

// "Image0.ini": where the pasted picture sits and how large it is.
struct PlacementRecord {
    int scaleTenths = 10;
    float imageTop = 0;
    float imageLeft = 0;
};

// Preview units a picture corner may lie away from the paper; beyond that it is absurd.
inline constexpr float kMaxPlacementOffset = 10000.0f;

struct PlacementParse {
    PlacementRecord record;
    QList<int> unreadLines;
    QList<int> clampedLines;
};

PlacementParse parsePlacement(const QStringList &lines);
QStringList writePlacement(const PlacementRecord &record);

} // namespace ozn
