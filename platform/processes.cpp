#include "platform/processes.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace ozn {

bool startProgram(const QString &program, const QStringList &arguments, bool minimised,
                  const QString &workingFolder)
{
    Q_UNUSED(minimised);
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    if (!workingFolder.isEmpty()) p.setWorkingDirectory(workingFolder);
    return p.startDetached();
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
        QThread::msleep(static_cast<unsigned long>(left >= 0 && left < step ? left : step));
    }
}

QString wholeCommandLine(const QStringList &arguments) { return arguments.join(u' '); }

} // namespace ozn
