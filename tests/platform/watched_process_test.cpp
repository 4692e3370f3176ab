/*
 * Starts real programs and checks how their end is reported: an exit code, death by a signal, or
 * an unknown process. Starting gives a pid, or -1 on failure, and that value is what gets polled.
 * An end is told only once, so a test keeps the status waitForEnd returns instead of polling
 * again.
 */
#include "platform/processes.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

// Polls until the program has ended (or ten seconds have passed).
ProcessStatus waitForEnd(long long pid)
{
    QDeadlineTimer deadline(10000);
    for (;;) {
        const ProcessStatus s = pollProgram(pid);
        // On timeout the last status, still Running, goes back, so the caller's check fails
        // instead of hanging.
        if (s.state != ProcessState::Running || deadline.hasExpired()) return s;
        QThread::msleep(20);
    }
}

} // namespace

TEST(WatchedProcess, TellsRunningFromEndedAndHow)
{
    const QString sh = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());

    // The 0.3 seconds leave time for the first poll to find it running.
    const long long sleeper = startWatchedProgram(sh, {"-c", "sleep 0.3"});
    ASSERT_GT(sleeper, 0);
    EXPECT_EQ(pollProgram(sleeper).state, ProcessState::Running);
    const ProcessStatus done = waitForEnd(sleeper);
    EXPECT_EQ(done.state, ProcessState::Exited);
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_EQ(pollProgram(sleeper).state, ProcessState::Unknown); // asked once after its end

    const ProcessStatus failed = waitForEnd(startWatchedProgram(sh, {"-c", "exit 3"}));
    EXPECT_EQ(failed.state, ProcessState::Exited);
    EXPECT_EQ(failed.exitCode, 3);

    // $$ is the shell's own pid: it dies by signal 9 and leaves no exit code.
    const ProcessStatus killed = waitForEnd(startWatchedProgram(sh, {"-c", "kill -9 $$"}));
    EXPECT_EQ(killed.state, ProcessState::Crashed);
}

TEST(WatchedProcess, StartsInTheWorkingFolderWithArgumentsUntouched)
{
    QTemporaryDir dir;
    const QString touch = QStandardPaths::findExecutable("touch");
    // A shell would split or expand this name; the file appears under it only if it arrives as one
    // argument.
    const QString name = "a b $HOME;x `y`.txt";
    const long long pid = startWatchedProgram(touch, {name}, dir.path());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForEnd(pid).state, ProcessState::Exited);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(name)));
}

TEST(WatchedProcess, MissingProgramIsNotStarted)
{
    EXPECT_EQ(startWatchedProgram("/nonexistent/ozn", {}), -1);
    EXPECT_EQ(pollProgram(-1).state, ProcessState::Unknown);
    EXPECT_EQ(pollProgram(0).state, ProcessState::Unknown);
}
