#pragma once
// Starting ozn beside MEIBO and watching it; tests put a fake in its place.
#include "platform/processes.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QTimer;

namespace ozn {

class OznLauncher {
public:
    virtual ~OznLauncher() = default;
    // Starts ozn with an argument list; the process id, or -1 when it could not start.
    virtual long long start(const QStringList &arguments) = 0;
    // How a started ozn stands (see pollProgram).
    virtual ProcessStatus poll(long long id) = 0;
    // The program started, for messages.
    virtual QString programPath() const = 0;
};

// The ozn in MEIBO's own program folder, started there, never through a shell.
class ProcessOznLauncher : public OznLauncher {
public:
    explicit ProcessOznLauncher(const QString &programFolder) : programFolder_(programFolder) {}
    long long start(const QStringList &arguments) override;
    ProcessStatus poll(long long id) override;
    QString programPath() const override;

private:
    QString programFolder_;
};

// The small modal note shown while MEIBO waits for the ozn of the last hand-off: it
// closes by itself when that ozn has ended, however it ended.
class OznWaitNote : public QDialog {
    Q_OBJECT
public:
    OznWaitNote(OznLauncher &launcher, long long id, const QString &text, QWidget *parent = nullptr,
                int pollIntervalMs = 200);
    // Waits (the user can do nothing else in MEIBO meanwhile); returns how ozn ended.
    ProcessStatus waitForEnd();

protected:
    void reject() override {} // no closing by Esc or the close box: the wait protects the batch file

private:
    void check();

    OznLauncher &launcher_;
    long long id_;
    ProcessStatus status_;
    QTimer *timer_ = nullptr;
};

// The note's text for the records of the last hand-off, printed or written to a file.
QString waitNoteText(int records, bool toFile = false);

} // namespace ozn
