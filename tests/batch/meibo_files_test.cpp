/*
 * Exercises the files the batch printer keeps: where its folders lie, the saved list, the order
 * choice, the paper and inscription names taken from ozn's settings, and the run log. Each test
 * works in its own temporary tree and often compares raw bytes, because encoding and line ends are
 * part of what is promised. Text is written in code page 932 where possible, and the log changes
 * to UTF-8 as a whole once a line needs it. Missing or damaged input must give defaults, and an
 * unreadable log must stay as it is.
 */
#include "batch/meibo_files.h"
#include "common/folders.h"
#include "common/textfile.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ozn;

// GoogleTest builds a new fixture for each test, so each gets an empty root that QTemporaryDir
// removes afterwards. The config folder is deliberately left out of SetUp: the folder test expects
// resolveMeiboPaths to create the settings folder below it, and tests that write settings directly
// make the folder themselves.
class MeiboFiles : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString home() const { return root.filePath("home"); }
    QString program() const { return root.filePath("opt/ozn30"); }
    QString config() const { return root.filePath("config"); }
    void SetUp() override
    {
        QDir().mkpath(home());
        QDir().mkpath(program());
    }
};

TEST_F(MeiboFiles, FoldersIgnoreOzpathAndCreateTheWorkFolder)
{
    QDir().mkpath(root.filePath("elsewhere"));
    // The redirect points at a folder that really exists, so it is passed over because it is
    // ignored and not because its target is unusable.
    writeTextLines(home() + "/ozpath.txt", {root.filePath("elsewhere") + "/"});
    const MeiboPaths p = resolveMeiboPaths(program(), home(), config());
    EXPECT_EQ(p.dataFolder, home() + QString::fromUtf8("/熨斗紙_Data"));
    EXPECT_EQ(p.settingsFolder, config() + "/ozn30");
    EXPECT_EQ(p.workFolder, p.dataFolder + "/MEIBO");
    EXPECT_TRUE(QFileInfo(p.workFolder).isDir());
    EXPECT_TRUE(QFileInfo(p.settingsFolder).isDir());

    // Shared settings for all users live in the data folder.
    QDir().mkpath(p.dataFolder + "/oznAllUsers");
    // The mere presence of this folder switches the settings location, so the per-user result had
    // to be checked before the folder was made.
    EXPECT_EQ(resolveMeiboPaths(program(), home(), config()).settingsFolder, p.dataFolder + "/oznAllUsers");
}

TEST_F(MeiboFiles, ListFileRoundTripsInCp932AndSkipsEmptyLines)
{
    const QString work = root.path();
    EXPECT_TRUE(readListFile(work).isEmpty()); // no file yet
    // The \\n is the two-character escape, which keeps an entry with a two-line name on one line
    // of the file. 髙 is in code page 932 although plain JIS X 0208 lacks it, so a narrower encoder
    // would fail here.
    const QStringList entries{QString::fromUtf8("03,,1,,01:御祝,,,,山田\\n太郎,,,,, "),
                              QString::fromUtf8("01,,2,,寿,,,,髙橋,,,,1, ")};
    ASSERT_TRUE(writeListFile(work, entries));
    QFile f(work + "/list.lst");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared as bytes: CRLF after the last entry too, and no byte order mark.
    EXPECT_EQ(bytes, encodeCp932(entries.join("\r\n") + "\r\n"));
    EXPECT_EQ(readListFile(work), entries);

    QFile g(work + "/list.lst");
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Blank lines at the start and in the middle, and a last entry without a line end, must not
    // add or lose entries.
    g.write("\r\n" + encodeCp932(entries[0]) + "\r\n\r\n\r\n" + encodeCp932(entries[1]));
    g.close();
    EXPECT_EQ(readListFile(work), entries);
}

TEST_F(MeiboFiles, ListFileKeepsNamesOutsideCp932)
{
    const QString work = root.path();
    // 𠮷 has no code in page 932, so the list has to be stored in some other way that the reader
    // recognises by itself.
    const QStringList entries{QString::fromUtf8("03,,1,,01:御祝,,,,𠮷野,,,,, ")};
    ASSERT_TRUE(writeListFile(work, entries));
    EXPECT_EQ(readListFile(work), entries);
}

TEST_F(MeiboFiles, OrderChoiceFile)
{
    const QString work = root.path();
    // -1 stands for no stored choice, whether the file is missing or its first line is unusable.
    EXPECT_EQ(readOrderChoice(work), -1);
    ASSERT_TRUE(writeOrderChoice(work, 1));
    const TextReadResult r = readTextLines(work + "/meibo.ini");
    // The choice is the first of seven lines; the other six are written empty.
    EXPECT_EQ(r.lines, QStringList({"1", "", "", "", "", "", ""}));
    EXPECT_EQ(readOrderChoice(work), 1);
    for (const char *bad : {"2", "x", "", "-1"}) {
        writeTextLines(work + "/meibo.ini", {bad});
        EXPECT_EQ(readOrderChoice(work), -1) << bad;
    }
}

TEST_F(MeiboFiles, RegistriesComeFromOznsSettingsFile)
{
    const QString settings = config() + "/ozn30";
    QDir().mkpath(settings);
    Model m = defaultModel();
    // First and last rows of both tables are changed, so an index off by one or a list cut short
    // would show. Row 3 keeps its default to prove that untouched rows come through.
    m.paperTable[0].name = QString::fromUtf8("角形");
    m.paperTable[23].name = QString::fromUtf8("特大");
    m.omotegakiTable[0].text = QString::fromUtf8("御供");
    m.omotegakiTable[35].text = QString::fromUtf8("志");
    ASSERT_TRUE(writeTextLines(settings + "/ozn.ini", settingsLines(m)).written);

    const MeiboRegistries r = readRegistries(settings);
    ASSERT_EQ(r.papers.size(), 24);
    ASSERT_EQ(r.inscriptions.size(), 36);
    // An entry is the row's index plus one in two digits, a colon and the name: index 23 gives
    // "24:特大".
    EXPECT_EQ(r.papers[0], QString::fromUtf8("01:角形"));
    EXPECT_EQ(r.papers[2], QString::fromUtf8("03:A4"));
    EXPECT_EQ(r.papers[23], QString::fromUtf8("24:特大"));
    EXPECT_EQ(r.inscriptions[0], QString::fromUtf8("01:御供"));
    EXPECT_EQ(r.inscriptions[35], QString::fromUtf8("36:志"));
}

TEST_F(MeiboFiles, MissingOrDamagedSettingsFileGivesOznsOwnRowsAndLeavesItsFilesAlone)
{
    const QString settings = config() + "/ozn30";
    QDir().mkpath(settings);
    const MeiboRegistries none = readRegistries(settings);
    // value() returns an empty string for a missing index, so a list that is too short fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(none.papers.value(2), QString::fromUtf8("03:A4"));
    EXPECT_EQ(none.inscriptions.value(0), QString::fromUtf8("01:御祝"));
    // Reading must not create the settings file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(settings + "/ozn.ini"));

    // A short file: its rows are read, the rest are the rows ozn itself would keep.
    Model m = defaultModel();
    m.omotegakiTable[1].text = QString::fromUtf8("御供");
    // The changed inscription row lies within the first twenty lines, so it must be taken from the
    // cut file even though the file as a whole is incomplete.
    QStringList lines = settingsLines(m).mid(0, 20);
    ASSERT_TRUE(writeTextLines(settings + "/ozn.ini", lines).written);
    const MeiboRegistries shortFile = readRegistries(settings);
    EXPECT_EQ(shortFile.inscriptions.value(1), QString::fromUtf8("02:御供"));
    EXPECT_EQ(shortFile.papers.value(2), QString::fromUtf8("03:A4"));
    // The batch printer's read neither logs nor writes a backup.
    EXPECT_FALSE(QFileInfo::exists(settings + "/inierr.log"));
    EXPECT_FALSE(QFileInfo::exists(settings + "/ozn.bak"));
}

TEST_F(MeiboFiles, RunLogIsAppendedInCp932)
{
    const QString work = root.path();
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(appendRunLog(work, {runLogHeader(when)}));
    // A second call, so that the check below also proves the header from the first call was kept.
    ASSERT_TRUE(appendRunLog(work, {QString::fromUtf8("03,,1,,寿,,,,山田,,,,, ")}));
    const TextReadResult r = readTextLines(work + "/meibo.log");
    EXPECT_EQ(r.undecodable, 0);
    EXPECT_EQ(r.lines, QStringList({"-----" + stampText(when) + "   -----", QString::fromUtf8("03,,1,,寿,,,,山田,,,,, ")}));
}

TEST_F(MeiboFiles, RunLogTurnsUtf8WholeWhenALineNeedsIt)
{
    const QString work = root.path();
    const QString log = work + "/meibo.log";
    // Opens the log afresh on each call, so it sees what is on disk at that moment; a log that
    // can't be opened yields no bytes and fails the comparison.
    auto bytes = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // 髙 takes different bytes in the two encodings, so copying the old lines unconverted behind a
    // UTF-8 mark would be caught.
    const QString first = QString::fromUtf8("03,,1,,寿,,,,髙橋,,,,, ");
    const QString wide = QString::fromUtf8("03,,1,,寿,,,,𠮷田,,,,, ");
    const QString after = QString::fromUtf8("04,,2,,御祝,,,,山田,,,,, ");
    ASSERT_TRUE(appendRunLog(work, {"-----a-----", first}));
    EXPECT_EQ(bytes(), encodeCp932("-----a-----\r\n" + first + "\r\n"));

    // The first line code page 932 cannot hold: the lines before it are rewritten in UTF-8.
    ASSERT_TRUE(appendRunLog(work, {wide}));
    EXPECT_EQ(bytes(), "\xEF\xBB\xBF" + ("-----a-----\r\n" + first + "\r\n" + wide + "\r\n").toUtf8());
    // From then on UTF-8, even for lines that would fit code page 932.
    ASSERT_TRUE(appendRunLog(work, {after}));
    const QByteArray b = bytes();
    EXPECT_EQ(b, "\xEF\xBB\xBF" + ("-----a-----\r\n" + first + "\r\n" + wide + "\r\n" + after + "\r\n").toUtf8());
    // The mark belongs at the very start only; appending to a log already in UTF-8 must not write
    // another.
    EXPECT_EQ(b.count("\xEF\xBB\xBF"), 1);
    const TextReadResult r = readTextLines(log, TextDecoding::Utf8OrCp932);
    EXPECT_EQ(r.encoding, TextEncoding::Utf8);
    EXPECT_EQ(r.lines, QStringList({"-----a-----", first, wide, after}));

    // A first run that already needs UTF-8 starts the log in it.
    QFile::remove(log);
    ASSERT_TRUE(appendRunLog(work, {wide}));
    EXPECT_EQ(bytes(), "\xEF\xBB\xBF" + (wide + "\r\n").toUtf8());
}

TEST_F(MeiboFiles, UnreadableRunLogIsNeverReplaced)
{
    // Permission bits don't keep root from reading, so the situation could not be set up.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QString log = root.path() + "/meibo.log";
    const QByteArray old = encodeCp932(QString::fromUtf8("-----古い-----\r\n"));
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Write permission alone would still allow appending or overwriting. The new line needs UTF-8,
    // which means converting the old lines, and those can't be read, so the call must fail without
    // touching the file.
    QFile::setPermissions(log, QFileDevice::WriteOwner);
    EXPECT_FALSE(appendRunLog(root.path(), {QString::fromUtf8("𠮷田")}));
    // Read permission is needed again for the test itself to compare the content.
    QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}
