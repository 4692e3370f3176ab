/*
 * Checks how a path is taken out of a command line and how its count is kept in a text table of
 * "count, tab, path" lines. The first tests call the library's functions directly on byte strings.
 * The later ones start the built program as a child process, tell it through an environment
 * variable where its table lies, and compare the table's bytes after it has ended. Each of them
 * works in its own temporary folder, so counts carry over between runs within a test but not
 * between tests.
 */
#include "libenroll/enroll.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn::enroll;

namespace {

TEST(EnrollCommandLine, EveryDoubleQuoteIsRemoved)
{
    EXPECT_EQ(pathFromCommandLine("\"/opt/a b/c.ocx\""), "/opt/a b/c.ocx");
    EXPECT_EQ(pathFromCommandLine("/opt/a\"b\".dll"), "/opt/ab.dll");
    EXPECT_EQ(pathFromCommandLine("/opt/x.dll"), "/opt/x.dll");
}

TEST(EnrollCommandLine, ComponentLibrariesByTheirLastFourCharactersInAnyCase)
{
    // Just the last four characters decide: ".dll" alone is enough, while "/a/x.dll " ends in "dll
    // " and fails.
    for (const char *yes : {"/a/x.dll", "/a/X.OCX", "/a/x.Dll", "C:/A/B.oCx", ".dll"})
        EXPECT_TRUE(isComponentLibrary(yes)) << yes;
    for (const char *no : {"/a/x.exe", "/a/x.dll ", "/a/xdll", "/a/x.ocx.txt", "dll", ""})
        EXPECT_FALSE(isComponentLibrary(no)) << no;
}

TEST(EnrollCount, MissingOrNotPositiveCountsAsOneThenOneMore)
{
    EXPECT_EQ(nextCount(std::nullopt), 2);
    EXPECT_EQ(nextCount(0), 2);
    EXPECT_EQ(nextCount(-7), 2);
    EXPECT_EQ(nextCount(1), 2);
    EXPECT_EQ(nextCount(3), 4);
    EXPECT_EQ(nextCount(INT32_MAX), INT32_MAX); // never wraps round to a negative count
}

TEST(EnrollTable, AnyPathSurvivesALine)
{
    const QList<QByteArray> paths{
        "/opt/a b/c.dll", "/opt/k=v/x.ocx", QString::fromUtf8("/opt/熨斗紙/部品.dll").toUtf8(),
        "C:\\Windows\\system32\\x.ocx", "/opt/tab\there", "/opt/line\nbreak", "/opt/cr\r", "/opt/\\n literal",
        " leading blank", "/opt/\xff\xfe not utf-8"};
    for (const QByteArray &p : paths) {
        // An entry must stay on one line, so a line break in the path has to be written in another
        // form. The path with a literal backslash and n must not come back as a line break, and
        // the bytes that are not UTF-8 show that a path is kept as bytes, not as decoded text.
        const QByteArray line = tableLine(p, 5);
        EXPECT_FALSE(line.contains('\n')) << p.constData();
        EXPECT_FALSE(line.contains('\r')) << p.constData();
        const auto e = parseTableLine(line);
        ASSERT_TRUE(e) << p.constData();
        EXPECT_EQ(e->path, p);
        EXPECT_EQ(e->count, 5);
    }
}

TEST(EnrollTable, UnreadableCountsAreNoCount)
{
    EXPECT_EQ(storedCount("x\t/a\n", "/a"), std::nullopt);
    // Too large for 32 bits: it reads as no count rather than as a truncated number.
    EXPECT_EQ(storedCount("99999999999\t/a\n", "/a"), std::nullopt);
    // A negative number is still readable; it is nextCount that turns it into 2.
    EXPECT_EQ(storedCount("-3\t/a\n", "/a"), -3);
    EXPECT_EQ(storedCount("3\t/a\r\n", "/a"), 3); // a table edited with CR LF
    EXPECT_EQ(storedCount("3\t/a\n", "/A"), std::nullopt);
    // Without a tab a line is no entry, even when its whole text equals the path asked for.
    EXPECT_EQ(storedCount("no tab here\n", "no tab here"), std::nullopt);
}

TEST(EnrollTable, SettingACountKeepsEveryOtherLine)
{
    const QByteArray table = "# hand-written note\n3\t/a\n7\t/b c\n\ngarbage\n9\t/a\n";
    // "/a" stands twice: the first entry is rewritten in place, and the later one keeps its 9.
    EXPECT_EQ(withCount(table, "/a", 4), "# hand-written note\n4\t/a\n7\t/b c\n\ngarbage\n9\t/a\n");
    EXPECT_EQ(withCount(table, "/new", 2), table + "2\t/new\n");
    EXPECT_EQ(withCount("5\t/x", "/y", 2), "5\t/x\n2\t/y\n"); // last line had no line end
    EXPECT_EQ(withCount("", "/y", 2), "2\t/y\n");
    // Other lines stay byte for byte, their line ends too: a line whose path ends in a raw CR
    // would otherwise lose it and say something else after the rewrite.
    EXPECT_EQ(withCount("3\t/a\r\n7\t/b\r\r\n", "/a", 4), "4\t/a\n7\t/b\r\r\n");
    // Here the path is a single raw CR, the second one belonging to the line end. If the rewrite
    // dropped a CR, the line would turn into an unreadable entry for the empty path, standing
    // ahead of the one just appended.
    const QByteArray crs = "x\t\r\r\n";
    EXPECT_EQ(storedCount(withCount(crs, "", 2), ""), 2);
}

TEST(EnrollTable, PlaceFollowsTheEnvironment)
{
    const QByteArray old = qgetenv(kTablePathVariable);
    qunsetenv(kTablePathVariable);
    EXPECT_EQ(sharedFileTablePath(), "/var/lib/orizen/shared-files.txt");
    qputenv(kTablePathVariable, "/tmp/elsewhere/table.txt");
    EXPECT_EQ(sharedFileTablePath(), "/tmp/elsewhere/table.txt");
    // qgetenv gives a null array for an unset variable, so unset and set to nothing are restored
    // differently. The environment belongs to the whole process, and later tests would see a
    // leftover value.
    if (old.isNull()) qunsetenv(kTablePathVariable);
    else qputenv(kTablePathVariable, old);
}

// Runs the staged program against a table in a temporary folder.
class EnrollProgram : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The subfolder does not exist until setTable or the program creates it.
    QString table() const { return dir.filePath(QString::fromUtf8("共有/shared-files.txt")); }

    QByteArray makeFile(const QString &relative) const
    {
        const QString full = dir.filePath(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return full.toUtf8();
    }

    // Returns once the program has ended, so the table can be read straight afterwards. A failed
    // ASSERT leaves only this function; the calling test goes on.
    void run(const QStringList &args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kTablePathVariable, table());
        // With neither variable set, the program has to do its work without being given a display.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OZN_STAGE_DIR "/libenroll"), args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    }

    QByteArray tableText() const
    {
        QFile f(table());
        // A missing table reads as empty, so a test that cares about the difference must ask
        // QFile::exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void setTable(const QByteArray &text) const
    {
        QDir().mkpath(QFileInfo(table()).path());
        QFile f(table());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(EnrollProgram, NewFileCountsTwoThenThreeAndTheFolderIsCreated)
{
    // An .exe is no component library by isComponentLibrary, yet it is counted. With no entry the
    // count is taken as 1 and written as 2; the second run finds 2 and writes 3.
    const QByteArray path = makeFile("lib/a.exe");
    run({QString::fromUtf8(path)});
    EXPECT_EQ(tableText(), "2\t" + path + "\n");
    run({QString::fromUtf8(path)});
    EXPECT_EQ(tableText(), "3\t" + path + "\n");
}

TEST_F(EnrollProgram, CountOfThreeBecomesFourAndOtherLinesStay)
{
    const QByteArray path = makeFile("lib/b.dll");
    // The zero stays zero: only the count of the file named on the command line is raised.
    const QByteArray other = "12\t/usr/lib/other.dll\n0\t/opt/zero=count.ocx\n";
    setTable(other + "3\t" + path + "\n# note\n");
    run({QString::fromUtf8(path)});
    EXPECT_EQ(tableText(), other + "4\t" + path + "\n# note\n");
    // Written through a temporary file: nothing but the table is left beside it.
    EXPECT_EQ(QDir(QFileInfo(table()).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"shared-files.txt"});
}

TEST_F(EnrollProgram, QuotedPathCountsLikeThePlainOne)
{
    const QByteArray path = makeFile(QString::fromUtf8("部品 フォルダ/k=v.OCX"));
    run({"\"" + QString::fromUtf8(path) + "\""});
    run({QString::fromUtf8(path)});
    // The shell split a path with a blank into two arguments: joined again by a space.
    const qsizetype blank = path.indexOf(' ');
    // The blank itself is dropped from both halves, so the path matches only if the program puts
    // it back. All three spellings must reach one entry: 2, 3, then 4.
    run({"\"" + QString::fromUtf8(path.left(blank)), QString::fromUtf8(path.mid(blank + 1)) + "\""});
    EXPECT_EQ(tableText(), "4\t" + path + "\n");
}

TEST_F(EnrollProgram, NothingIsCountedForAMissingPathOrAnEmptyCommandLine)
{
    run({dir.filePath("missing.dll")});
    run({});
    run({dir.path()}); // a folder is no file
    // None of the three runs may even create the table.
    EXPECT_FALSE(QFile::exists(table()));
    setTable("5\t/x\n");
    run({dir.filePath("missing.dll")});
    EXPECT_EQ(tableText(), "5\t/x\n");
}

TEST_F(EnrollProgram, TableThatCannotBeReadIsLeftAlone)
{
    // Opening a folder as a file fails although the path exists, which must not be taken for a
    // missing table that can be started afresh.
    QDir().mkpath(table()); // a folder where the table should be
    const QByteArray path = makeFile("c.dll");
    run({QString::fromUtf8(path)});
    EXPECT_TRUE(QFileInfo(table()).isDir());
    EXPECT_TRUE(QDir(table()).isEmpty());
}

} // namespace
