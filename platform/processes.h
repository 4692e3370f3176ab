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

// Polls until the file exists or the time limit (milliseconds) has passed. The caller is
// blocked meanwhile: no event is processed, so nothing else runs until the wait ends. True
// when the file is there.
bool waitForFile(const QString &path, int timeLimitMs, int pollIntervalMs = 50);

// A whole command line: the program's arguments joined by single spaces.
QString wholeCommandLine(const QStringList &arguments);

} // namespace ozn
