#include "common/atomic_file.h"

#include <QBuffer>
#include <QSaveFile>

namespace ozn {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorText)
{
    QSaveFile f(path);
    // Unbuffered: a buffered write that the disk cuts short (ENOSPC after a partial write)
    // is not reported by the flush at commit, and the cut file would replace the old one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (errorText) *errorText = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (errorText) *errorText = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (errorText) *errorText = f.errorString();
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &fill, QString *errorText)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !fill(buffer)) {
        if (errorText) *errorText = QStringLiteral("書き込む内容を作成できません");
        return false;
    }
    buffer.close();
    return writeFileAtomically(path, bytes, errorText);
}

} // namespace ozn
