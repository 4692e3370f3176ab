/*
 * Tests the text form of list entries and the import of entries from CSV files. registerLine turns
 * a panel into one comma-separated line, panelFromEntry reverses it, and two parsers fill a panel
 * from a short or a full input line, whose result is checked by registering it again. importLines
 * picks one of the two formats for a whole file and sorts lines into registered and failed, while
 * importListFile adds opening and decoding. The failure report and the file name check complete
 * the import.
 */
#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "common/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

const QString BS = QStringLiteral("\\n"); // the two-character line-break escape

// Parsers report a paper by its position in this list, so the row order and the count of six are
// built into the expected lines below.
QStringList papers()
{
    // As the paper list shows ozn's rows; row 5 repeats row 2's name in full width.
    return {"01:豆判", "02:A5", "03:A4", "04:A3", "05:Ａ４", "06:短冊"};
}

QStringList lines(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *s : l) out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST(MeiboRegister, JoinsThirteenFieldsReplacingCommasInTexts)
{
    EntryPanel p;
    p.paperPosition = 2;
    p.reserved = "r";
    p.copies = "3";
    // The index given to text() is also the field's place in the line, counted from zero: 4 is the
    // inscription, 8 the name and 12 the ink. Position 2 is written as "03".
    p.text(4) = "01:御祝";
    p.text(8) = "山田,太郎";
    p.text(3) = "上，右";
    p.text(10) = "a,b，c";
    p.text(12) = "2";
    // Both the ASCII and the full-width comma become a full stop, since a comma left in a text
    // would shift the fields after it. The line ends with a comma and a space after field 12.
    EXPECT_EQ(registerLine(p), QString("03,r,3,上.右,01:御祝,,,,山田.太郎,,a.b.c,,2, "));
}

TEST(MeiboRegister, CopiesAreTheNumericValueEvenZeroOrNonsense)
{
    // Reading skips leading spaces and stops at the first character that is no part of a number,
    // so "7部" gives 7 and "abc" gives 0. No range is applied here: 1000 stays, whereas the import
    // parsers turn it into 1.
    const struct { const char *typed; const char *written; } cases[] = {
        {"0", "0"}, {"", "0"}, {"abc", "0"}, {" 12", "12"}, {"7部", "7"}, {"2.5", "2.5"}, {"1000", "1000"},
    };
    for (const auto &c : cases) {
        EntryPanel p;
        p.copies = QString::fromUtf8(c.typed);
        EXPECT_EQ(registerLine(p).section(u',', 2, 2), QString(c.written)) << c.typed;
    }
}

TEST(MeiboRegister, ClickOnEntryGivesBackThePanelThatRegistersTheSameLine)
{
    EntryPanel p;
    p.paperPosition = 11;
    // The panel comes back equal only if its copies are already in the written form; "7部" would
    // return as "7".
    p.copies = "4";
    p.text(4) = "15:寿";
    p.text(8) = "山田" + BS + "花子";
    p.text(11) = "賞味期限";
    p.text(12) = "1";
    const QString line = registerLine(p);
    EXPECT_EQ(panelFromEntry(line), p);
    EXPECT_EQ(registerLine(panelFromEntry(line)), line);
}

TEST(MeiboImport, ShortLineFindsPaperIgnoringCaseAndWidth)
{
    // "a4" matches both "A4" (row 3) and "Ａ４" (row 5): the last match wins.
    const ImportOutcome r = importLines(lines({"a4,御祝,山田/太郎,3"}), papers());
    ASSERT_EQ(r.registered.size(), 1);
    EXPECT_TRUE(r.failed.isEmpty());
    // The slash in the imported name becomes the line-break escape, and an inscription typed
    // without a number stays without one.
    EXPECT_EQ(r.registered[0], QString("05,,3,,御祝,,,,山田" + BS + "太郎,,,,, "));
}

TEST(MeiboImport, ShortLineRules)
{
    // Short lines hold paper, inscription, name, copies and an optional ink. Unusable copies or
    // ink are corrected and the line is kept; an unknown paper or too few fields reject it.
    const struct { const char *line; const char *expect; } cases[] = {
        {"豆判,寿,鈴木,2,3", "01,,2,,寿,,,,鈴木,,,,3, "},
        {"豆判,寿,鈴木,2,４", "01,,2,,寿,,,,鈴木,,,,, "},        // ink other than 1..3: none
        {"豆判,寿,鈴木,0", "01,,1,,寿,,,,鈴木,,,,, "},            // copies out of range: 1
        {"豆判,寿,鈴木,1000,1,x,y", "01,,1,,寿,,,,鈴木,,,,1, "}, // fields after the fifth ignored
        {"短冊,寿,鈴木", nullptr},                                 // fewer than four fields
        {"B9,寿,鈴木,1", nullptr},                                 // no such paper
    };
    for (const auto &c : cases) {
        EntryPanel p;
        const bool ok = parseShortLine(QString::fromUtf8(c.line), papers(), &p);
        EXPECT_EQ(ok, c.expect != nullptr) << c.line;
        // A wrong result above doesn't end the loop, so the null text is guarded against here.
        if (ok && c.expect) EXPECT_EQ(registerLine(p), QString::fromUtf8(c.expect)) << c.line;
    }
}

TEST(MeiboImport, FullLineRules)
{
    // The paper is a number from 1 to the count passed in, here 6, and is rewritten with two
    // digits. An entry needs some text to print, and neither an ink nor an end text alone counts
    // as that.
    const struct { const char *line; const char *expect; } cases[] = {
        {"03,,2,右,01:御祝,左,中,下右,山田,下左,端右,端左,2, ", "03,,2,右,01:御祝,左,中,下右,山田,下左,端右,端左,2, "},
        {"3,1,5,,,,,,名", "03,,5,,,,,,名,,,,, "},            // short line; reserved 1 allowed, emptied
        {"06,,0,,,,,,名,,,,x", "06,,1,,,,,,名,,,,, "},        // copies 0 corrected; bad ink emptied
        {"01,,1000,,,,,,名", "01,,1,,,,,,名,,,,, "},
        {"07,,1,,,,,,名", nullptr},                            // paper beyond the list
        {"00,,1,,,,,,名", nullptr},
        {"01,2,1,,,,,,名", nullptr},                           // reserved beyond 1
        {"01,,1", nullptr},                                    // fewer than four fields
        {"01,,1,,,,,,,,,,1", nullptr},                         // no text at all
        {"01,,1,,,,,,,,賞味期限,,", nullptr},                  // only an end text
    };
    for (const auto &c : cases) {
        EntryPanel p;
        const bool ok = parseFullLine(QString::fromUtf8(c.line), 6, &p);
        EXPECT_EQ(ok, c.expect != nullptr) << c.line;
        if (ok && c.expect) EXPECT_EQ(registerLine(p), QString::fromUtf8(c.expect)) << c.line;
    }
}

TEST(MeiboImport, FirstLineDecidesTheFormatForTheWholeFile)
{
    // A non-empty second field on the first line: every line is read as short format,
    // so the full-format lines fail on their paper name.
    const ImportOutcome r = importLines(
        lines({"", "A4,寿,鈴木,2", "03,,2,,01:御祝,,,,山田,,,,, ", "", "03,,1,,,,,,佐藤"}), papers());
    EXPECT_EQ(r.registered, QStringList{QString::fromUtf8("05,,2,,寿,,,,鈴木,,,,, ")});
    EXPECT_EQ(r.failed, lines({"03,,2,,01:御祝,,,,山田,,,,, ", "03,,1,,,,,,佐藤"}));

    const ImportOutcome full = importLines(lines({"03,,2,,01:御祝,,,,山田,,,,, ", "A4,寿,鈴木,2"}), papers());
    EXPECT_EQ(full.registered.size(), 1);
    EXPECT_EQ(full.failed, lines({"A4,寿,鈴木,2"}));
}

TEST(MeiboImport, FileInCp932OrUtf8WithOrWithoutMark)
{
    QTemporaryDir dir;
    const QString text = QString::fromUtf8("A4,御祝,山田/太郎,3\r\n短冊,寿,鈴木,1\r\n");
    // UTF-8 without a mark has to be told from code page 932 by its content alone.
    const QByteArray variants[] = {encodeCp932(text), text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8()};
    for (const QByteArray &bytes : variants) {
        const QString path = dir.filePath("in.csv");
        QFile f(path);
        // The variants share one path, so each run must start from an emptied file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const ListFileImport r = importListFile(path, papers());
        ASSERT_TRUE(r.opened);
        EXPECT_TRUE(r.outcome.failed.isEmpty());
        EXPECT_EQ(r.outcome.registered,
                  QStringList({"05,,3,,御祝,,,,山田" + BS + "太郎,,,,, ", QString::fromUtf8("06,,1,,寿,,,,鈴木,,,,, ")}));
    }
    // opened separates a file that can't be read from one that was read but held no usable line.
    EXPECT_FALSE(importListFile(dir.filePath("missing.csv"), papers()).opened);
}

TEST(MeiboImport, FailureReportListsEveryLineUnderAStampedRule)
{
    const QDateTime when(QDate(2026, 12, 16), QTime(9, 5, 7));
    const QString r = failureReport(lines({"x,y", "B9,寿,鈴木,1"}), when);
    // The report starts and ends with an empty line, which keeps several reports apart when they
    // follow one another.
    EXPECT_EQ(r, "\r\n" + QString(20, u'-') + "\r\n" + stampText(when) + QString::fromUtf8("   インポート失敗\r\n") +
                     QString::fromUtf8("x,y\r\nB9,寿,鈴木,1\r\n\r\n"));
    // Either form of the hour is accepted, with or without a leading zero.
    EXPECT_TRUE(stampText(when).contains("9:05:07") || stampText(when).contains("09:05:07"));
}

TEST(MeiboImport, CsvExtensionCheck)
{
    EXPECT_TRUE(hasCsvExtension(unquotedPath("\"/tmp/名簿.csv\"")));
    // Full-width letters and dot are accepted, but capitals are not, unlike the paper lookup,
    // which ignores both width and case. A bare "csv" fails for lack of a dot.
    EXPECT_TRUE(hasCsvExtension(QString::fromUtf8("/tmp/名簿．ｃｓｖ")));
    EXPECT_FALSE(hasCsvExtension("/tmp/list.CSV"));
    EXPECT_FALSE(hasCsvExtension("/tmp/list.txt"));
    EXPECT_FALSE(hasCsvExtension("csv"));
}
