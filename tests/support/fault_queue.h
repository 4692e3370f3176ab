#pragma once
// A print queue of the test's own on the real scheduler, for the faults the shared queues
// must never see (refusing, stopped, deleted). It is removed with its jobs when the test
// ends, however the test ends.
#include <QMap>
#include <QString>
#include <QStringList>

namespace ozn::test {

class FaultQueue {
public:
    // Adds a queue with a unique name on the cups-pdf driver; ok() says whether it is there.
    FaultQueue();
    ~FaultQueue();
    FaultQueue(const FaultQueue &) = delete;
    FaultQueue &operator=(const FaultQueue &) = delete;

    bool ok() const { return ok_; }
    const QString &name() const { return name_; }

    // The faults, as an administrator makes them.
    bool reject();  // cupsreject: the queue takes no new job
    bool disable(); // cupsdisable: jobs are taken and wait
    bool remove();  // lpadmin -x: the queue is gone

    // The ids of the queue's jobs that have not finished.
    QList<int> openJobs() const;

private:
    QString name_;
    bool ok_ = false;
    bool removed_ = false;
};

// Runs a command (no shell); true when it ended with status 0.
bool runCommand(const QString &program, const QStringList &arguments, QString *output = nullptr);

// A job's attributes as the print service holds them: name -> value(s), joined by ",".
QMap<QString, QString> jobAttributes(int id);

} // namespace ozn::test
