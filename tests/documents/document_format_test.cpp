// The document layout line by line, and its reader on damaged input.
#include "documents/document_format.h"

#include <gtest/gtest.h>

namespace ozn::test {
namespace {

// Checks how a document and a picture placement become text lines and how such lines become
// records again. The sample record below feeds the document tests with values that mostly differ
// from frame to frame, so a line written or read for the wrong frame shows up. writeDocument turns
// a record into lines. parseDocument takes lines plus a start record whose fields stand wherever a
// line can't be used, and reports those lines, counted from 1, as unread or clamped. The escaping
// and spacing helpers are tested on their own, and the placement tests follow the same write, read
// and damage pattern.
DocumentRecord sampleRecord()
{
    DocumentRecord r;
    r.paperRow = 5;
    r.heightText = QStringLiteral("257");
    // The comma is deliberate: the writer has to turn it into a point, so the width comes back as
    // "364.5" and not as this text.
    r.widthText = QStringLiteral("364,5");
    r.mizuhikiKind = 8;
    // Values follow from the index: frame 2 gets size 22, colour 200, interval 12 and layout 2,
    // the numbers the line test looks for.
    for (int s = 0; s < kFrameCount; ++s) {
        TextFrame &f = r.frames[s];
        f.text = QStringLiteral("枠%1").arg(s);
        f.faceName = QStringLiteral("IPA明朝");
        f.sizePt = 20 + s;
        f.colour = 100 * s;
        f.bold = s % 2 == 1;
        f.intervalIndex = s + 10;
        f.layoutKind = s % 4;
        f.tagText = QString();
        f.reserved = s == 6 ? -4 : 0;
        // One negative position, on frame 2, shows that the sign takes the place of the leading
        // space.
        f.leftMm = s == 2 ? -7 : 10 * s;
        f.topMm = 3 * s;
    }
    return r;
}

TEST(DocumentFormat, WritesTheEightyEightLines)
{
    const QStringList l = writeDocument(sampleRecord());
    // Fatal on purpose, since the checks below index the list up to its last entry, 87.
    ASSERT_EQ(l.size(), 88);
    EXPECT_EQ(l[0], "14");
    EXPECT_EQ(l[1], "5");
    EXPECT_EQ(l[2], "257");
    EXPECT_EQ(l[3], "364.5"); // the registry's comma written as a point
    EXPECT_EQ(l[4], "8");
    // Frame 2 (lines 16 to 20).
    EXPECT_EQ(l[15], QStringLiteral("%%%枠2"));
    EXPECT_EQ(l[16], "200");
    EXPECT_EQ(l[17], QStringLiteral("IPA明朝"));
    EXPECT_EQ(l[18], "22");
    EXPECT_EQ(l[19], "2");
    for (int i = 40; i < 46; ++i) EXPECT_EQ(l[i], QString()) << "line " << i + 1;
    // Frame 1 (lines 51 to 54), frame 6 (lines 71 to 74).
    EXPECT_EQ(l[50], "True");
    EXPECT_EQ(l[51], "11");
    EXPECT_EQ(l[52], "%%%");
    EXPECT_EQ(l[53], "0");
    EXPECT_EQ(l[70], "False");
    EXPECT_EQ(l[73], "-4");
    // Positions in the spaced form: frame 0 at 75/76, frame 2 at 79/80.
    EXPECT_EQ(l[74], " 0 ");
    EXPECT_EQ(l[78], "-7 ");
    EXPECT_EQ(l[79], " 6 ");
    EXPECT_EQ(l[87], " 18 ");
}

TEST(DocumentFormat, EscapesTextsAndFaceNames)
{
    // Each row of a text starts with "%%%", a comma becomes "#$%&" and a break "&%$#". So " ,", a
    // break and "," give "%%%", " #$%&", "&%$#", "%%%", "#$%&" in a row.
    struct Case {
        QString text, line;
    } cases[] = {
        {QString(), QStringLiteral("%%%")},
        {QStringLiteral("a,b"), QStringLiteral("%%%a#$%&b")},
        {QStringLiteral("上\r\n下 "), QStringLiteral("%%%上&%$#%%%下 ")},
        {QStringLiteral(" ,\r\n,"), QStringLiteral("%%% #$%&&%$#%%%#$%&")},
        // A lone break is a line break too; written raw it would split the line.
        {QStringLiteral("a\nb\rc"), QStringLiteral("%%%a&%$#%%%b&%$#%%%c")},
    };
    for (const Case &c : cases) EXPECT_EQ(escapeFrameText(c.text), c.line) << c.text.toStdString();
    // The mark doesn't tell which kind of break it replaced, so lone breaks come back as "\r\n"
    // and the text is not restored byte for byte.
    EXPECT_EQ(unescapeFrameText(QStringLiteral("%%%a&%$#%%%b&%$#%%%c")), QStringLiteral("a\r\nb\r\nc"));
    // Face names share the comma mark but get no "%%%" in front.
    EXPECT_EQ(escapeFaceName(QStringLiteral("A,B")), QStringLiteral("A#$%&B"));
    // The reader drops leading "@" signs, one or two alike.
    EXPECT_EQ(unescapeFaceName(QStringLiteral("@A#$%&B")), QStringLiteral("A,B"));
    EXPECT_EQ(unescapeFaceName(QStringLiteral("@@A")), QStringLiteral("A")); // reads back as it writes
    // The reader's replacements apply wherever the marks stand, as stored texts always were.
    EXPECT_EQ(unescapeFrameText(QStringLiteral("%%%1%%%2")), QStringLiteral("12"));
}

TEST(DocumentFormat, SpacedForms)
{
    EXPECT_EQ(spacedNumber(0), " 0 ");
    EXPECT_EQ(spacedNumber(123), " 123 ");
    EXPECT_EQ(spacedNumber(-5), "-5 ");
    EXPECT_EQ(spacedDecimal(12.5), " 12.5 ");
    EXPECT_EQ(spacedDecimal(-3.25), "-3.25 ");
    EXPECT_EQ(spacedDecimal(40), " 40 ");
    // Rounded, not cut: the digits after 123.4567 lift the last one to 8.
    EXPECT_EQ(spacedDecimal(123.456789), " 123.4568 ");
    // A tiny value must come out as plain zero, never in exponent form.
    EXPECT_EQ(spacedDecimal(0.00000001), " 0 ");
}

TEST(DocumentFormat, RecordRoundTrips)
{
    const DocumentRecord r = sampleRecord();
    // The start record is a default one, so the sample's values can only have come from the lines.
    const DocumentParse p = parseDocument(writeDocument(r), DocumentRecord());
    EXPECT_TRUE(p.unreadLines.isEmpty());
    EXPECT_TRUE(p.clampedLines.isEmpty());
    EXPECT_TRUE(p.paperRead);
    EXPECT_TRUE(p.positionsRead);
    EXPECT_EQ(p.record.paperRow, 5);
    // Compared with the point form, because reading doesn't bring the comma back.
    EXPECT_EQ(p.record.widthText, "364.5");
    EXPECT_EQ(p.record.mizuhikiKind, 8);
    for (int s = 0; s < kFrameCount; ++s) {
        const TextFrame &a = r.frames[s];
        const TextFrame &b = p.record.frames[s];
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.faceName, a.faceName);
        EXPECT_EQ(b.sizePt, a.sizePt);
        EXPECT_EQ(b.colour, a.colour);
        EXPECT_EQ(b.bold, a.bold);
        EXPECT_EQ(b.intervalIndex, a.intervalIndex);
        EXPECT_EQ(b.layoutKind, a.layoutKind);
        EXPECT_EQ(b.tagText, a.tagText);
        EXPECT_EQ(b.reserved, a.reserved);
        EXPECT_EQ(b.leftMm, a.leftMm);
        EXPECT_EQ(b.topMm, a.topMm);
    }
}

// Each damaged line keeps its field as it was and the reading goes on.
TEST(DocumentFormat, BadLinesKeepTheirFields)
{
    // The start record equals the written one, so a field that keeps its value shows the sample's
    // number, such as size 20 for frame 0.
    DocumentRecord start = sampleRecord();
    QStringList lines = writeDocument(sampleRecord());
    namespace L = document_line;
    // The line constants count from 1, the list from 0.
    auto set = [&](int line, const QString &v) { lines[line - 1] = v; };
    set(L::mizuhikiKind, "12");       // no such kind
    set(L::colour(0), "abc");         // no number
    set(L::colour(1), "-1");          // out of range
    set(L::sizePt(0), "70000");       // beyond 16 bits
    set(L::sizePt(1), "5000");        // clamped
    set(L::sizePt(2), "0");           // clamped
    set(L::layoutKind(0), "4");
    set(L::bold(0), "maybe");
    set(L::bold(1), "0");             // a number: false
    set(L::bold(2), "2");             // true
    set(L::intervalIndex(0), "21");
    set(L::intervalIndex(1), " 12.5"); // halves to even
    set(L::leftMm(0), "x");
    const DocumentParse p = parseDocument(lines, start);
    const DocumentRecord &r = p.record;
    EXPECT_EQ(r.mizuhikiKind, start.mizuhikiKind);
    EXPECT_EQ(r.frames[0].colour, start.frames[0].colour);
    EXPECT_EQ(r.frames[1].colour, start.frames[1].colour);
    EXPECT_EQ(r.frames[0].sizePt, start.frames[0].sizePt);
    EXPECT_EQ(r.frames[1].sizePt, kMaxFrameSizePt);
    EXPECT_EQ(r.frames[2].sizePt, kMinFrameSizePt);
    EXPECT_EQ(r.frames[0].layoutKind, start.frames[0].layoutKind);
    EXPECT_EQ(r.frames[0].bold, start.frames[0].bold);
    EXPECT_FALSE(r.frames[1].bold);
    EXPECT_TRUE(r.frames[2].bold);
    EXPECT_EQ(r.frames[0].intervalIndex, start.frames[0].intervalIndex);
    // 12.5 goes to the even neighbour 12, where rounding halves up would give 13. The leading
    // space does no harm.
    EXPECT_EQ(r.frames[1].intervalIndex, 12);
    EXPECT_EQ(r.frames[0].leftMm, start.frames[0].leftMm);
    EXPECT_EQ(p.unreadLines, (QList<int>{5, 7, 9, 10, 12, 47, 48, 75}));
    EXPECT_EQ(p.clampedLines, (QList<int>{14, 19}));
    // Everything after the bad lines was still read.
    EXPECT_EQ(r.frames[6].topMm, 18);
}

TEST(DocumentFormat, ShortFilesAndTheOldFormat)
{
    QStringList lines = writeDocument(sampleRecord());
    DocumentRecord start;
    start.frames[3].leftMm = 99;

    const DocumentParse upTo74 = parseDocument(lines.mid(0, 74), start);
    EXPECT_FALSE(upTo74.positionsRead);
    EXPECT_TRUE(upTo74.unreadLines.isEmpty());
    // The start value 99 stays. The full document would have given 30.
    EXPECT_EQ(upTo74.record.frames[3].leftMm, 99);

    const DocumentParse upTo20 = parseDocument(lines.mid(0, 20), start);
    EXPECT_TRUE(upTo20.paperRead);
    EXPECT_EQ(upTo20.record.frames[2].sizePt, 22);
    EXPECT_EQ(upTo20.record.frames[3].text, start.frames[3].text);
    // Twenty lines end with frame 2, so the first line missed is the text of frame 3.
    EXPECT_EQ(upTo20.unreadLines.first(), 21);

    const DocumentParse none = parseDocument({}, start);
    EXPECT_FALSE(none.paperRead);

    lines[0] = kOldDocumentMarker;
    const DocumentParse old = parseDocument(lines, start);
    EXPECT_TRUE(old.oldFormat);
    EXPECT_EQ(old.record.frames[0].text, start.frames[0].text);
}

TEST(PlacementFormat, LinesAndRoundTrip)
{
    PlacementRecord r;
    r.scaleTenths = 15;
    r.imageTop = 12.5f;
    r.imageLeft = -3.25f;
    const QStringList l = writePlacement(r);
    // Seven lines, of which only 2 to 4 carry values: scale, top, left.
    EXPECT_EQ(l, (QStringList{"", " 15 ", " 12.5 ", "-3.25 ", "", "", ""}));
    const PlacementParse p = parsePlacement(l);
    EXPECT_EQ(p.record.scaleTenths, 15);
    EXPECT_FLOAT_EQ(p.record.imageTop, 12.5f);
    EXPECT_FLOAT_EQ(p.record.imageLeft, -3.25f);
    EXPECT_TRUE(p.unreadLines.isEmpty());
}

TEST(PlacementFormat, AbsurdNumbersAreClampedOrIgnored)
{
    // The expected lists hold line numbers from 1. A scale outside 1 to 20 is clamped, and an
    // offset stops at kMaxPlacementOffset. " 1e30 " reads as 1 because the number ends at the "e".
    // Words such as "nan" and a number of a million digits are unread and leave the defaults 10, 0
    // and 0, as do missing lines.
    struct Case {
        QStringList lines;
        int scale;
        float top, left;
        QList<int> unread, clamped;
    } cases[] = {
        {{"", " 1000000000 ", " 5 ", " 6 "}, 20, 5, 6, {}, {2}},
        {{"", "-3 ", "-99999999 ", " 1e30 "}, 1, -kMaxPlacementOffset, 1, {}, {2, 3}},
        {{"", "NaN", "nan", "inf"}, 10, 0, 0, {2, 3, 4}, {}},
        {{"", " 0 ", " 1", QString(1000000, u'9')}, 1, 1, 0, {4}, {2}},
        {{""}, 10, 0, 0, {2, 3, 4}, {}},
    };
    for (const Case &c : cases) {
        const PlacementParse p = parsePlacement(c.lines);
        // The message is cut to 40 characters, or the million-digit case would flood the log.
        EXPECT_EQ(p.record.scaleTenths, c.scale) << c.lines.join('|').left(40).toStdString();
        EXPECT_FLOAT_EQ(p.record.imageTop, c.top);
        EXPECT_FLOAT_EQ(p.record.imageLeft, c.left);
        EXPECT_EQ(p.unreadLines, c.unread);
        EXPECT_EQ(p.clampedLines, c.clamped);
    }
}

} // namespace
} // namespace ozn::test
