/*
 * Writes a message to standard error as UTF-8, prefixed "ozn: ", and flushes at once.
 */
#include "intake/intake_log.h"

#include <cstdio>

namespace ozn {

void logLine(const QString &text)
{
    const QByteArray bytes = (QStringLiteral("ozn: ") + text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace ozn
