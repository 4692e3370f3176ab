/*
 * Launches ozn through the watched-process calls and holds MEIBO in a modal note until that
 * process ends. The note takes a launcher and a process id, and waitForEnd polls that id, once
 * directly and then on each timer tick. Every poll overwrites status_, which is what waitForEnd
 * finally returns.
 */
#include "meibo/meibo_launcher.h"

#include "batch/meibo_files.h"
#include "common/folders.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace ozn {

long long ProcessOznLauncher::start(const QStringList &arguments)
{
    return startWatchedProgram(programPath(), arguments, programFolder_);
}

ProcessStatus ProcessOznLauncher::poll(long long id) { return pollProgram(id); }

QString ProcessOznLauncher::programPath() const { return joinPath(programFolder_, kOznProgramName); }

QString waitNoteText(int records, bool toFile)
{
    if (toFile)
        return QStringLiteral("Orizen がPDFファイルに書き出しています（残り %1 件）\n書き出しが終わるまでお待ち下さい").arg(records);
    return QStringLiteral("Orizen が印刷しています（残り %1 件）\n印刷が終わるまでお待ち下さい").arg(records);
}

OznWaitNote::OznWaitNote(OznLauncher &launcher, long long id, const QString &text, QWidget *parent, int pollIntervalMs)
    : QDialog(parent), launcher_(launcher), id_(id)
{
    setObjectName(QStringLiteral("FormWaitOzn"));
    setWindowTitle(kMeiboCaption);
    setModal(true);
    // CustomizeWindowHint turns off the default title-bar buttons; only the title itself is asked
    // for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("LabelWait"));
    label->setMargin(12);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    timer_ = new QTimer(this);
    timer_->setInterval(pollIntervalMs);
    connect(timer_, &QTimer::timeout, this, &OznWaitNote::check);
}

void OznWaitNote::check()
{
    status_ = launcher_.poll(id_);
    if (status_.state != ProcessState::Running) {
        // Stopping the timer first means no further poll can replace the final status_; accept
        // then ends the exec in waitForEnd.
        timer_->stop();
        accept();
    }
}

ProcessStatus OznWaitNote::waitForEnd()
{
    // An ozn that has already ended is caught here, so no window flashes up and the timer is not
    // started.
    status_ = launcher_.poll(id_);
    if (status_.state != ProcessState::Running) return status_;
    timer_->start();
    exec();
    return status_;
}

} // namespace ozn
