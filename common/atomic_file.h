#pragma once
// Whole-file writes of bytes (pictures and other binary files): written to a temporary
// file in the same folder and renamed over the target, so a failed or interrupted write
// leaves the previous file as it was. Text files go through writeTextLines, which does the same.
#include <QByteArray>
#include <QString>

namespace ozn {

// True when the whole file was written and is in place; errorText (optional) says why not.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

} // namespace ozn
