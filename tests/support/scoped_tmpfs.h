#pragma once
// A small tmpfs mounted for the life of the object, to meet a full or read-only disk for
// real. Mounting needs root; mounted() is false where the system does not allow it.
#include <QDir>
#include <QProcess>
#include <QString>

namespace ozn::test {

class ScopedTmpfs {
public:
    ScopedTmpfs(const QString &where, const QString &options) : where_(where)
    {
        QDir().mkpath(where);
        QProcess p;
        p.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", options, "tmpfs", where});
        mounted_ = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    ~ScopedTmpfs()
    {
        if (mounted_) QProcess::execute(QStringLiteral("umount"), {where_});
    }
    ScopedTmpfs(const ScopedTmpfs &) = delete;
    ScopedTmpfs &operator=(const ScopedTmpfs &) = delete;
    bool mounted() const { return mounted_; }

private:
    QString where_;
    bool mounted_ = false;
};

} // namespace ozn::test
