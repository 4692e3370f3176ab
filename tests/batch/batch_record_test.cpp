/*
 * Pins down how a comma-separated line becomes a BatchRecord and back, and how files of such lines
 * are found, decoded and written. The BatchRecord tests stay in memory: readRecord splits a line,
 * recordPaperRow, recordCopies and recordInkSlot turn its texts into numbers, and writeRecord goes
 * the other way. The BatchRecordFile tests work in temporary folders, where writeBytes mostly lays
 * down the exact bytes that readRecordFile or findBatchFile then meets. Papers and inks count from
 * one in the text but from zero as rows and slots. Each test builds its own data, so their order
 * does not matter.
 */
#include "batch/batch_record.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

const QString kBs = QStringLiteral("\\n"); // the two characters backslash and n

QString u(const char *s) { return QString::fromUtf8(s); }

// Returns void because ASSERT_TRUE needs that; a failed open leaves this helper only, not the
// calling test. The QFile closes on return, so the bytes are on file before the test reads them.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(BatchRecord, ReadsTheThirteenFieldsOfAMeiboLine)
{
    // The blank after the thirteenth comma is the line's tail and not a field: the ink is the "2"
    // before it. The name holds a backslash and an n, which readRecord keeps as they are; only
    // frameTextFromField turns them into a line break.
    const QString line = u("03,,2,上段,01:御祝,左,中,下右,山田" ) + kBs + u("太郎,下左,賞味期限,端左,2, ");
    const RecordRead r = readRecord(line);
    EXPECT_TRUE(r.issues.isEmpty());
    EXPECT_EQ(r.record.paper, "03");
    EXPECT_EQ(r.record.reserved, "");
    EXPECT_EQ(r.record.copies, "2");
    EXPECT_EQ(r.record.frames[slotIndex(FrameSlot::UpperRight)], u("上段"));
    EXPECT_EQ(r.record.frames[slotIndex(FrameSlot::Omotegaki)], u("01:御祝"));
    EXPECT_EQ(r.record.frames[slotIndex(FrameSlot::Name)], u("山田") + kBs + u("太郎"));
    EXPECT_EQ(r.record.frames[slotIndex(FrameSlot::LowerLeft)], u("下左"));
    EXPECT_EQ(r.record.endTexts[0], u("賞味期限"));
    EXPECT_EQ(r.record.endTexts[1], u("端左"));
    EXPECT_EQ(r.record.ink, "2");
    EXPECT_EQ(recordPaperRow(r.record), 2);
    EXPECT_EQ(recordCopies(r.record), 2);
    EXPECT_EQ(recordInkSlot(r.record), 1);
}

TEST(BatchRecord, ShortLinesReadAsEmptyFields)
{
    const RecordRead r = readRecord(u("05,,1,,寿"));
    EXPECT_EQ(r.record.frames[slotIndex(FrameSlot::Omotegaki)], u("寿"));
    // Slot 1, the Omotegaki, is missing from this list because it is the one frame the short line
    // fills.
    for (int s : {0, 2, 3, 4, 5, 6}) EXPECT_TRUE(r.record.frames[s].isEmpty()) << s;
    EXPECT_TRUE(r.record.endTexts[0].isEmpty());
    EXPECT_TRUE(r.record.ink.isEmpty());
    EXPECT_EQ(recordInkSlot(r.record), -1);
    // An empty line is a record of empty fields, its paper unusable.
    const RecordRead empty = readRecord(QString());
    EXPECT_EQ(empty.record, BatchRecord{});
    EXPECT_TRUE(empty.has(RecordIssueKind::PaperOutOfRange));
}

TEST(BatchRecord, WriterAndReaderFollowTheSameTable)
{
    BatchRecord rec;
    // Every field gets a text made from its own enum value, so two fields swapped in the table or
    // in the writer would show up in the expected line below.
    for (const RecordFieldRow &entry : recordFields())
        entry.at(rec) = QStringLiteral("f%1").arg(static_cast<int>(entry.field));
    rec.paper = "07";
    const QString line = writeRecord(rec);
    EXPECT_TRUE(line.startsWith("07,f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,f12"));
    EXPECT_TRUE(line.endsWith(", "));
    // Thirteen fields give thirteen commas, not twelve, since the last field is followed by one
    // too, before the closing blank.
    EXPECT_EQ(line.count(u','), kRecordFieldCount);
    EXPECT_EQ(readRecord(line).record, rec);
    EXPECT_EQ(recordField(RecordField::Name).label, u("お名前"));
    EXPECT_EQ(recordField(RecordField::EndTextLeft).label, u("端（下段左）"));
}

TEST(BatchRecord, WrittenFieldsNeverSplitTheLine)
{
    BatchRecord rec;
    rec.paper = "01";
    // Both the ASCII comma and the full-width one are written as a dot, and CR LF as backslash and
    // n. The commas are lost for good: reading back restores the line break but leaves the dots.
    rec.frames[slotIndex(FrameSlot::Name)] = u("山田,太郎，様\r\n次の行");
    const QString line = writeRecord(rec);
    EXPECT_FALSE(line.contains(u'\n'));
    const RecordRead back = readRecord(line);
    EXPECT_EQ(back.record.frames[slotIndex(FrameSlot::Name)], u("山田.太郎.様") + kBs + u("次の行"));
    EXPECT_EQ(frameTextFromField(back.record.frames[slotIndex(FrameSlot::Name)]), u("山田.太郎.様\r\n次の行"));
}

TEST(BatchRecord, InscriptionNumberForms)
{
    struct Case {
        const char *field;
        bool numbered;
        int row; // -1: no registry row
        const char *text;
        bool inRange;
    };
    // A number needs two ASCII digits at the start and something after them. The text loses its
    // first three characters only when a colon follows the digits, so "01御祝" selects row 0 yet
    // keeps its digits. 00 is in range but has no row, 36 is the last number with one (row 35),
    // and from 37 on the field is out of range.
    const Case cases[] = {
        {"01:御祝", true, 0, "御祝", true},
        {"01御祝", true, 0, "01御祝", true},
        {"00:御祝", true, -1, "御祝", true},
        {"36:志", true, 35, "志", true},
        {"37:志", true, -1, "志", false},
        {"40:御祝", true, -1, "御祝", false},
        {"99", false, -1, "99", true},      // two characters only: no number
        {"1:御祝", false, -1, "1:御祝", true},
        {"０１:御祝", false, -1, "０１:御祝", true}, // full-width digits are no number
        {"御祝", false, -1, "御祝", true},
        {"", false, -1, "", true},
    };
    for (const Case &c : cases) {
        const InscriptionField f = readInscriptionField(u(c.field));
        EXPECT_EQ(f.numbered, c.numbered) << c.field;
        EXPECT_EQ(f.row(), c.row) << c.field;
        EXPECT_EQ(f.text, u(c.text)) << c.field;
        EXPECT_EQ(f.inRange(), c.inRange) << c.field;
    }
    EXPECT_TRUE(readRecord(u("01,,1,,40:御祝")).has(RecordIssueKind::InscriptionOutOfRange));
    EXPECT_FALSE(readRecord(u("01,,1,,36:御祝")).has(RecordIssueKind::InscriptionOutOfRange));
}

TEST(BatchRecord, LineBreakEscapesInFrameFields)
{
    EXPECT_EQ(frameTextFromField(u("寿") + kBs + u("山田")), u("寿\r\n山田"));
    // Two pairs: one empty line between the two.
    EXPECT_EQ(frameTextFromField(u("寿") + kBs + kBs + u("山田")), u("寿\r\n\r\n山田"));
    // A pair of bare LF characters becomes one.
    EXPECT_EQ(frameTextFromField(u("a\n\nb")), u("a\nb"));
    // A backslash cannot be escaped: the n of "new" is taken as part of a line break, leaving
    // "C:", CR LF and "ew".
    EXPECT_EQ(frameTextFromField(u("C:\\new")), u("C:\r\new"));
    EXPECT_EQ(fieldFromFrameText(u("寿\r\n\r\n山田")), u("寿") + kBs + kBs + u("山田"));
}

TEST(BatchRecord, InkFieldMustBeExactlyOneDigit)
{
    // Unlike paper and copies, ink is compared as text: a blank on either side or a full-width
    // digit gives -1 instead of being read as a number.
    const struct {
        const char *ink;
        int slot;
    } cases[] = {{"1", 0}, {"2", 1}, {"3", 2}, {" 1", -1}, {"１", -1}, {"1 ", -1}, {"0", -1}, {"4", -1}, {"", -1}, {"12", -1}};
    for (const auto &c : cases) {
        BatchRecord r;
        r.ink = u(c.ink);
        EXPECT_EQ(recordInkSlot(r), c.slot) << c.ink;
    }
}

TEST(BatchRecord, PaperAndCopiesAreNumericValues)
{
    // Halves round to the even number, so "2.5" is paper 2 (row 1) and "3.5" is paper 4 (row 3).
    // Text that is no number counts as 0 and gives row -1. Rows 0 to 23 are usable; "25" still
    // yields row 24, so callers must ask paperRowInRange before using a row. 4294967297 is 2^32 +
    // 1 and would wrap to paper 1; held at the largest int, it gives row 2147483646.
    const struct {
        const char *paper;
        int row;
        bool ok;
    } cases[] = {{"01", 0, true}, {"24", 23, true}, {" 3", 2, true}, {"00", -1, false}, {"0", -1, false},
                 {"25", 24, false}, {"", -1, false}, {"A4", -1, false}, {"2.5", 1, true}, {"3.5", 3, true},
                 // Far too large numbers stay out of range instead of wrapping round to row 1.
                 {"4294967297", 2147483646, false}, {"-4294967295", -2147483647 - 1, false},
                 {"111111111111111111111111111111111111111111111111111111", 2147483646, false}};
    for (const auto &c : cases) {
        BatchRecord r;
        r.paper = u(c.paper);
        EXPECT_EQ(recordPaperRow(r), c.row) << c.paper;
        EXPECT_EQ(paperRowInRange(recordPaperRow(r)), c.ok) << c.paper;
        EXPECT_EQ(readRecord(u(c.paper) + u(",,1")).has(RecordIssueKind::PaperOutOfRange), !c.ok) << c.paper;
    }
    BatchRecord r;
    r.copies = "2.5";
    EXPECT_EQ(recordCopies(r), 2);
    r.copies = "3.5";
    EXPECT_EQ(recordCopies(r), 4);
    r.copies = "x";
    EXPECT_EQ(recordCopies(r), 0);
    // 2^32 + 2 would wrap to 2 copies; it stops at the largest int instead.
    r.copies = "4294967298";
    EXPECT_EQ(recordCopies(r), 2147483647);
}

TEST(BatchRecordFile, Utf8WithByteOrderMarkReadsAsItsCp932Twin)
{
    QTemporaryDir dir;
    const QString text = u("03,,1,,01:御祝,,,,山田") + kBs + u("花子,,ｶﾅ賞味期限,,1, \r\n04,,2,,寿,,,,髙橋,,,,, \r\n");
    // One text in three encodings. Half-width kana and 髙 are in it because they must also come out
    // the same from either encoding, and the file without a byte-order mark must be recognised as
    // UTF-8 by its content alone.
    writeBytes(dir.filePath("sjis.csv"), encodeCp932(text));
    writeBytes(dir.filePath("bom.csv"), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    writeBytes(dir.filePath("utf8.csv"), text.toUtf8());
    const RecordFileRead sjis = readRecordFile(dir.filePath("sjis.csv"));
    ASSERT_TRUE(sjis.opened);
    EXPECT_EQ(sjis.encoding, TextEncoding::Cp932);
    ASSERT_EQ(sjis.records.size(), 2);
    EXPECT_EQ(sjis.records[1].read.record.frames[slotIndex(FrameSlot::Name)], u("髙橋"));
    for (const char *name : {"bom.csv", "utf8.csv"}) {
        const RecordFileRead other = readRecordFile(dir.filePath(name));
        EXPECT_EQ(other.encoding, TextEncoding::Utf8) << name;
        EXPECT_EQ(other.undecodable, 0) << name;
        ASSERT_EQ(other.records.size(), 2) << name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(other.records[i].read.record, sjis.records[i].read.record) << name << i;
            EXPECT_EQ(other.records[i].lineNumber, sjis.records[i].lineNumber);
        }
    }
    // The byte-order mark is not part of the first field.
    EXPECT_EQ(readRecordFile(dir.filePath("bom.csv")).records[0].read.record.paper, "03");
}

TEST(BatchRecordFile, OneFileIsNeverHalfUtf8)
{
    QTemporaryDir dir;
    // A UTF-8 line followed by a code page 932 line: the file is not strict UTF-8, so the
    // whole of it reads as code page 932 (the first line garbled, never a mix).
    const QByteArray bytes = u("01,,1,,御祝\r\n").toUtf8() + encodeCp932(u("02,,1,,寿\r\n"));
    writeBytes(dir.filePath("mixed.csv"), bytes);
    const RecordFileRead r = readRecordFile(dir.filePath("mixed.csv"));
    EXPECT_EQ(r.encoding, TextEncoding::Cp932);
    // Two records show that the line break survives even though the first line is decoded wrongly.
    ASSERT_EQ(r.records.size(), 2);
    EXPECT_EQ(r.records[1].read.record.frames[1], u("寿"));
    EXPECT_NE(r.records[0].read.record.frames[1], u("御祝"));
}

TEST(BatchRecordFile, BlankLinesAreNoRecordsAndLineNumbersCountThem)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("a.csv"), encodeCp932(u("01,,1,,御祝\r\n\r\n  \r\n02,,1,,寿\r\n")));
    const RecordFileRead all = readRecordFile(dir.filePath("a.csv"));
    ASSERT_EQ(all.records.size(), 2);
    EXPECT_EQ(all.records[0].lineNumber, 1);
    EXPECT_EQ(all.records[1].lineNumber, 4);
    // With true as second argument, reading stops at the first record.
    const RecordFileRead first = readRecordFile(dir.filePath("a.csv"), true);
    ASSERT_EQ(first.records.size(), 1);
    EXPECT_EQ(first.records[0].read.record.frames[1], u("御祝"));
    EXPECT_FALSE(readRecordFile(dir.filePath("missing.csv")).opened);
}

TEST(BatchRecordFile, WritesCodePage932WithCrLf)
{
    QTemporaryDir dir;
    BatchRecord rec;
    rec.paper = "03";
    rec.copies = "1";
    rec.frames[1] = u("御祝");
    ASSERT_TRUE(writeRecordFile(dir.filePath("meibo.csv"), {rec, rec}).written);
    QFile f(dir.filePath("meibo.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The four bytes are 御祝 in code page 932, spelled out so that the check does not depend on
    // encodeCp932. Nine commas follow, to close the inscription and the eight empty fields after
    // it.
    const QByteArray one = "03,,1,," + QByteArray("\x8c\xe4\x8f\x6a") + ",,,,,,,,, \r\n";
    EXPECT_EQ(bytes, one + one);
}

TEST(BatchRecordFile, BatchFileIsFoundWhateverTheCaseOfItsNames)
{
    QTemporaryDir dir;
    const QString data = dir.path();
    // Nothing there: the path MEIBO writes, and nothing is created.
    EXPECT_EQ(findBatchFile(data), data + "/MEIBO/meibo.csv");
    EXPECT_FALSE(QDir(data).exists("MEIBO"));

    QDir(data).mkpath("meibo");
    // Needs a file system that tells upper from lower case, since meibo and MEIBO later stand side
    // by side in the same folder.
    writeBytes(data + "/meibo/MEIBO.CSV", "x");
    EXPECT_EQ(findBatchFile(data), data + "/meibo/MEIBO.CSV");

    // MEIBO's own spelling wins over another one.
    QDir(data).mkpath("MEIBO");
    writeBytes(data + "/MEIBO/meibo.csv", "y");
    EXPECT_EQ(findBatchFile(data), data + "/MEIBO/meibo.csv");

    // A file named like the folder is no folder.
    QTemporaryDir other;
    writeBytes(other.path() + "/meibo", "z");
    QDir(other.path()).mkpath("Meibo");
    // The plain file meibo is passed over for the folder Meibo. That folder is empty, so the file
    // name falls back to meibo.csv.
    EXPECT_EQ(findBatchFile(other.path()), other.path() + "/Meibo/meibo.csv");
}
