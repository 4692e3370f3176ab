#pragma once
// The one way the programs write a whole file: the bytes go to a temporary file in the same
// folder, unbuffered, which is renamed over the target, so a failed or interrupted write
// (a full disk included) leaves the previous file as it was and is reported at once.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace ozn {

// True when the whole file was written and is in place; errorText (optional) says why not.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

// The same for contents an encoder makes (a picture through QImageWriter, say): fill writes
// them into memory and returns false when it cannot, and nothing is written then.
bool writeFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &fill,
                         QString *errorText = nullptr);

} // namespace ozn
