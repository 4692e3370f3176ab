#include "platform/processes.h"

#include "support/late_key_press.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ozn;

TEST(Processes, ArgumentsReachTheProgramUntouched)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src.txt");
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A name a shell would split, expand or run: it must arrive as one argument.
    const QString target = dir.filePath("a b \"q\" $HOME;touch evil `x`.txt");
    const QString cp = QStandardPaths::findExecutable("cp");
    ASSERT_FALSE(cp.isEmpty());
    ASSERT_TRUE(startProgram(cp, {src, target}, true));
    EXPECT_TRUE(waitForFile(target, 20000));
    EXPECT_FALSE(QFile::exists(dir.filePath("evil")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("evil")));
}

TEST(Processes, MissingProgramFailsToStart)
{
    EXPECT_FALSE(startProgram("/nonexistent/program-that-is-not-there", {"x"}));
}

TEST(Processes, WaitForFile)
{
    QTemporaryDir dir;
    const QString there = dir.filePath("there");
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(waitForFile(there, 0));
    // A file that never comes: the wait gives up and says so.
    EXPECT_FALSE(waitForFile(dir.filePath("never"), 30));
}

TEST(Processes, WaitForFileHandlesNoUserEventUntilItEnds)
{
    QTemporaryDir dir;
    const QString late = dir.filePath("late");
    const QString sh = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());
    ASSERT_TRUE(startProgram(sh, {"-c", "sleep 0.6; : > \"$0\"", late}));
    test::KeyCounter receiver;
    // A key press arrives while the wait is running.
    test::LateKeyPress typist(receiver, 150);
    EXPECT_TRUE(waitForFile(late, 20000));
    const bool posted = typist.join();
    ASSERT_TRUE(posted);
    EXPECT_EQ(receiver.presses, 0) << "a user event was handled inside the wait";
    // It is still queued and handled once the caller returns to the event loop.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.presses, 1);
}

TEST(Processes, WholeCommandLine)
{
    EXPECT_EQ(wholeCommandLine({"MEIBO,2,1,0"}), "MEIBO,2,1,0");
    EXPECT_EQ(wholeCommandLine({"C:/a", "b.csv"}), "C:/a b.csv");
    EXPECT_EQ(wholeCommandLine({}), "");
}
