#pragma once
// The intake's log: one line each on standard error, read when a batch runs without windows.
#include <QString>

namespace ozn {

void logLine(const QString &text);

} // namespace ozn
