/*
 * Checks reading and writing of text files in code page 932 and UTF-8. Most tests write a file
 * into a temporary folder and read it back, comparing the lines, the encoding that was chosen and
 * the counts of characters that did not survive. Plain calls stay with code page 932; UTF-8 comes
 * into play only when the caller passes the mode that allows it.
 */
#include "common/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;

// Gives the raw bytes, so the written form can be checked without passing through the decoder that
// is also under test.
static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TextFile, WritesCp932WithCrLfAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    const QStringList lines = {QString::fromUtf8("[表書き]"), QString::fromUtf8("御祝"), "", "0", QString::fromUtf8("ｱｲｳ～￥")};
    const TextWriteResult w = writeTextLines(path, lines);
    ASSERT_TRUE(w.written);
    EXPECT_EQ(w.replaced, 0);
    const QByteArray bytes = readAll(path);
    // 御 is 0x8C 0xE4 in code page 932.
    EXPECT_TRUE(bytes.startsWith(QByteArray("[\x95\x5c\x8f\x91\x82\xab]\r\n\x8c\xe4", 11)));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const TextReadResult r = readTextLines(path);
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(r.lines, lines);
    EXPECT_EQ(r.undecodable, 0);
}

TEST(TextFile, ToleratesLastLineWithoutLineEndAndEmptyLines)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("b.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two line ends in a row make an empty line, and text after the last line end is still a line,
    // so these bytes give four lines.
    f.write("a\r\n\r\n\r\nb");
    f.close();
    const TextReadResult r = readTextLines(dir.filePath("b.txt"));
    EXPECT_EQ(r.lines, (QStringList{"a", "", "", "b"}));
}

TEST(TextFile, CharactersOutsideCp932AreReplacedAndCounted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.txt");
    // 𠮷 and 😀 cannot be held; the rest of the line and the next line must survive.
    const TextWriteResult w = writeTextLines(path, {QString::fromUtf8("山𠮷田😀様"), QString::fromUtf8("次")});
    ASSERT_TRUE(w.written);
    // The count goes by characters, not by QChars: 𠮷 and 😀 take two QChars each, yet each counts
    // once and leaves a single question mark.
    EXPECT_EQ(w.replaced, 2);
    EXPECT_EQ(readTextLines(path).lines, (QStringList{QString::fromUtf8("山?田?様"), QString::fromUtf8("次")}));
    EXPECT_FALSE(fitsCp932(QString::fromUtf8("𠮷")));
    EXPECT_TRUE(fitsCp932(QString::fromUtf8("髙﨑")));
}

TEST(TextFile, MisfitsAreListedOnceInOrder)
{
    // The second 𠮷 is not listed again, and each entry holds the whole surrogate pair, not its
    // halves.
    EXPECT_EQ(cp932Misfits(QString::fromUtf8("山𠮷田😀様𠮷")), (QStringList{QString::fromUtf8("𠮷"), QString::fromUtf8("😀")}));
    EXPECT_TRUE(cp932Misfits(QString::fromUtf8("髙﨑①")).isEmpty());
}

TEST(TextFile, FilesBetweenTheProgramsKeepWhatCp932CannotHold)
{
    QTemporaryDir dir;
    struct Case { const char *name; QStringList lines; TextEncoding written; };
    const Case cases[] = {
        {"fits.txt", {QString::fromUtf8("御祝"), QString::fromUtf8("髙橋")}, TextEncoding::Cp932},
        {"misfit.txt", {QString::fromUtf8("御祝"), QString::fromUtf8("𠮷野")}, TextEncoding::Utf8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        // One character outside the code page turns the whole file to UTF-8, so nothing is
        // replaced; otherwise it stays code page 932. The reader has to be asked for the matching
        // mode, because a plain read takes any file as code page 932.
        const TextWriteResult w = writeTextLines(path, c.lines, TextWriting::Cp932OrUtf8);
        ASSERT_TRUE(w.written);
        EXPECT_EQ(w.replaced, 0);
        EXPECT_EQ(w.encoding, c.written);
        const TextReadResult r = readTextLines(path, TextDecoding::Utf8OrCp932);
        EXPECT_EQ(r.encoding, c.written);
        EXPECT_EQ(r.lines, c.lines);
    }
}

TEST(TextFile, BadBytesDecodeAsReplacementCharacters)
{
    int bad = 0;
    // The literal is split after \x81 because b is a hex digit and would be drawn into the escape.
    // Only the count and the two ends are checked; how the middle decodes is left open.
    const QString s = decodeCp932(QByteArray("a\x81" "b\xA0", 4) + QByteArray("c"), &bad);
    EXPECT_GT(bad, 0);
    EXPECT_TRUE(s.startsWith("a"));
    EXPECT_TRUE(s.endsWith("c"));
}

TEST(TextFile, MissingFileIsNotOpened)
{
    EXPECT_FALSE(readTextLines("/nonexistent/dir/x.txt").opened);
    EXPECT_FALSE(writeTextLines("/nonexistent/dir/x.txt", {"a"}).written);
}

TEST(TextFile, StrictUtf8RefusesMalformedOverlongAndSurrogateForms)
{
    EXPECT_TRUE(isStrictUtf8(QString::fromUtf8("御祝 ｶﾅ 𠮷").toUtf8()));
    EXPECT_TRUE(isStrictUtf8("plain ascii"));
    // In order: overlong forms in two and three bytes, a surrogate, a code point above U+10FFFF, a
    // sequence cut short, a continuation byte on its own, and a byte that UTF-8 does not use. A
    // loose decoder could accept the first four.
    const char *bad[] = {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE5\xBE", "\x80", "\xFF"};
    for (const char *b : bad) EXPECT_FALSE(isStrictUtf8(QByteArray(b))) << b;
    // Code page 932 text is seldom valid UTF-8: 御祝 is 8C E4 8F 6A.
    EXPECT_FALSE(isStrictUtf8(encodeCp932(QString::fromUtf8("御祝"))));
}

TEST(TextFile, Utf8IsTakenOnlyWhenAskedFor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("u.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + QString::fromUtf8("御祝\r\n山田").toUtf8());
    f.close();
    const TextReadResult asked = readTextLines(path, TextDecoding::Utf8OrCp932);
    EXPECT_EQ(asked.encoding, TextEncoding::Utf8);
    EXPECT_EQ(asked.lines, (QStringList{QString::fromUtf8("御祝"), QString::fromUtf8("山田")}));
    // Even with the byte-order mark in front, a read that did not ask for UTF-8 takes the bytes as
    // code page 932, so the names come out wrong.
    const TextReadResult plain = readTextLines(path);
    EXPECT_EQ(plain.encoding, TextEncoding::Cp932);
    EXPECT_NE(plain.lines.value(1), QString::fromUtf8("山田"));
    // A marked file with a broken sequence stays UTF-8; the break is counted.
    TextEncoding enc = TextEncoding::Cp932;
    int bad = 0;
    // The mark settles the encoding and is not part of the text. FF turns into one replacement
    // character, and the b after it is kept.
    const QString s = decodeUtf8OrCp932(QByteArray("\xEF\xBB\xBF" "a\xFF" "b"), &enc, &bad);
    EXPECT_EQ(enc, TextEncoding::Utf8);
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(s, QString::fromUtf8("a\xEF\xBF\xBD" "b"));
}

// A bad byte costs itself only: the line end or comma after it stays, and the lines that
// hold it are named. The encoding goes to the side with more evidence.
TEST(TextFile, BadBytesNeverSwallowLineEndsAndTheEvidenceDecides)
{
    const QByteArray tanaka = QString::fromUtf8("田中美咲").toUtf8();
    const QByteArray yamada = QString::fromUtf8("山田太郎").toUtf8();
    const QByteArray sjisTanaka = encodeCp932(QString::fromUtf8("田中美咲"));
    struct Case {
        const char *what;
        QByteArray bytes;
        TextEncoding decided;
        QStringList lines;
        QList<int> badLines;
    };
    const QString r = QString(QChar::ReplacementCharacter);
    // Each undecodable byte gives one replacement character, so FF FE and the cut E5 BE leave two
    // each. In code page 932 the second byte of a pair is 0x40 or higher; LF and the comma lie
    // below that, so they cannot complete the lead byte in front and must stay as they are.
    // badLines counts lines from 0, so {0, 1} means both lines were hit.
    const Case cases[] = {
        {"UTF-8 with a stray FF FE",
         "03,," + tanaka + "\xFF\xFE\r\n03,," + yamada + "\r\n", TextEncoding::Utf8,
         {"03,," + QString::fromUtf8("田中美咲") + r + r, "03,," + QString::fromUtf8("山田太郎")}, {0}},
        {"UTF-8 with a cut sequence before CR LF",
         "03,," + tanaka + "\xE5\xBE\r\n03,," + yamada + "\r\n", TextEncoding::Utf8,
         {"03,," + QString::fromUtf8("田中美咲") + r + r, "03,," + QString::fromUtf8("山田太郎")}, {0}},
        {"code page 932 with a lead byte before LF",
         sjisTanaka + "\x81\n" + sjisTanaka + "\x9F,x\r\n", TextEncoding::Cp932,
         {QString::fromUtf8("田中美咲") + r, QString::fromUtf8("田中美咲") + r + ",x"}, {0, 1}},
        {"code page 932 with a lead byte before a comma",
         sjisTanaka + "\xE0,1\r\n", TextEncoding::Cp932, {QString::fromUtf8("田中美咲") + r + ",1"}, {0}},
        {"clean code page 932", sjisTanaka + "\r\n", TextEncoding::Cp932, {QString::fromUtf8("田中美咲")}, {}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("in.csv");
        QFile f(path);
        // The cases share one file name, so the bytes of the case before must be cleared away.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing flushes the buffered bytes; readTextLines opens the path anew and could
        // otherwise find the file still empty.
        f.close();
        const TextReadResult read = readTextLines(path, TextDecoding::Utf8OrCp932);
        EXPECT_EQ(read.encoding, c.decided);
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.undecodableLines, c.badLines);
        // The total and the list of lines must agree: bytes are counted as undecodable exactly
        // when some line is named.
        EXPECT_EQ(read.undecodable > 0, !c.badLines.isEmpty());
    }
}
