#pragma once
// Starting other programs and waiting for the files they leave behind.
#include <QString>
#include <QStringList>

namespace ozn {

// Starts a program with an argument list (never through a shell) and does not wait for
// it. There is no minimised start on the desktop here; the flag is kept for the callers'
// sake and does nothing. Returns false when the program could not be started.
bool startProgram(const QString &program, const QStringList &arguments, bool minimised = false,
                  const QString &workingFolder = {});

// A program started and then watched rather than waited for: the caller asks from time
// to time whether it still runs. Ending the caller neither ends nor waits for the program.
enum class ProcessState {
    Running,
    Exited,  // ended by itself; exitCode holds its code
    Crashed, // ended by a signal (a crash, or killed)
    Unknown, // not a program this process started, or already asked about after its end
};
struct ProcessStatus {
    ProcessState state = ProcessState::Unknown;
    int exitCode = 0;
};
// Starts the program with an argument list, never through a shell. Returns its process id,
// or -1 when it could not be started.
long long startWatchedProgram(const QString &program, const QStringList &arguments,
                              const QString &workingFolder = {});
// Whether a program started by startWatchedProgram still runs. Once it has ended, the
// first call says how; the program is then gone and later calls say Unknown.
ProcessStatus pollProgram(long long processId);

// Polls until the file exists or the time limit (milliseconds) has passed. The caller is
// blocked meanwhile: no event is processed, so nothing else runs until the wait ends. True
// when the file is there.
bool waitForFile(const QString &path, int timeLimitMs, int pollIntervalMs = 50);

// A whole command line: the program's arguments joined by single spaces.
QString wholeCommandLine(const QStringList &arguments);

} // namespace ozn
