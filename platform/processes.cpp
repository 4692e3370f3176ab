/*
 * Starts programs either detached or as child processes that can be polled, and waits for files by
 * sleeping. An id from startWatchedProgram() goes to pollProgram(), which also collects the ended
 * child.
 */
#include "platform/processes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace ozn {

bool startProgram(const QString &program, const QStringList &arguments, bool minimised,
                  const QString &workingFolder)
{
    Q_UNUSED(minimised);
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    // The process id is not kept, so a program started here cannot be polled.
    return p.startDetached();
}

long long startWatchedProgram(const QString &program, const QStringList &arguments,
                              const QString &workingFolder)
{
    const QByteArray path = QFile::encodeName(program);
    struct stat st {};
    // Checked beforehand so that an unusable path gives -1 at once. Folders can carry the execute
    // bit too, hence the regular-file test. PATH is not searched.
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.constData(), X_OK) != 0)
        return -1;
    QList<QByteArray> args{path};
    for (const QString &a : arguments) args << a.toLocal8Bit();
    std::vector<char *> argv;
    // argv points into the byte arrays in args, which must stay unchanged until the spawn.
    for (QByteArray &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray dir = QFile::encodeName(workingFolder);
    if (!workingFolder.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? static_cast<long long>(pid) : -1;
}

ProcessStatus pollProgram(long long processId)
{
    ProcessStatus s;
    // waitpid() reads 0 and negative ids as groups or any child, so a -1 from a failed start must
    // not reach it.
    if (processId <= 0) return s;
    int status = 0;
    // An ended child is reported once. Later polls find no such child and return the default
    // status, so the caller has to keep the first final answer.
    const pid_t r = ::waitpid(static_cast<pid_t>(processId), &status, WNOHANG);
    if (r == 0) {
        s.state = ProcessState::Running;
    } else if (r == static_cast<pid_t>(processId)) {
        if (WIFEXITED(status)) {
            s.state = ProcessState::Exited;
            s.exitCode = WEXITSTATUS(status);
        } else {
            s.state = ProcessState::Crashed;
        }
    }
    return s;
}

bool waitForFile(const QString &path, int timeLimitMs, int pollIntervalMs)
{
    // The event loop is not run: a click or an edit handled here would change the sheet
    // while the caller is drawing it.
    QDeadlineTimer deadline(timeLimitMs < 0 ? 0 : timeLimitMs);
    const int step = pollIntervalMs < 1 ? 1 : pollIntervalMs;
    for (;;) {
        if (QFileInfo::exists(path)) return true;
        if (deadline.hasExpired()) return false;
        const qint64 left = deadline.remainingTime();
        // The last sleep is shortened: a limit of 250 with a step of 100 sleeps about 100, 100 and
        // 50 ms, then checks once more.
        QThread::msleep(static_cast<unsigned long>(left >= 0 && left < step ? left : step));
    }
}

QString wholeCommandLine(const QStringList &arguments) { return arguments.join(u' '); }

} // namespace ozn
