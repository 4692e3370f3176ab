#pragma once
// The component registration tool: counts one more user of a shared file in the machine's
// shared-file table, so that an uninstaller leaves alone a file other programs still use.
//
// The table is a plain text file, one line per file: the count, a tab, then the file's path
// exactly as given (UTF-8 bytes; "\" is written "\\", a line feed "\n" and a carriage return
// "\r", so that any path fits on one line). Its place is machine-wide,
// /var/lib/orizen/shared-files.txt, unless the environment variable OZN_SHARED_FILE_TABLE
// names another file (tests use a temporary one).
//
// Component libraries (".dll", ".ocx") have no registration service on Linux: the extension
// is still recognised, but nothing is started for it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace ozn::enroll {

inline constexpr char kDefaultTablePath[] = "/var/lib/orizen/shared-files.txt";
inline constexpr char kTablePathVariable[] = "OZN_SHARED_FILE_TABLE";

// The table's place: the environment variable when set and not empty, else the default.
QString sharedFileTablePath();

// The path of the command line: the whole line with every double quote removed.
QByteArray pathFromCommandLine(const QByteArray &commandLine);

// True when something that is not a folder exists at the path.
bool fileExists(const QByteArray &path);

// True when the last four characters, in lower case, are ".dll" or ".ocx".
bool isComponentLibrary(const QByteArray &path);

// One table line for a path and back. A line that is no count, tab and path gives nothing.
QByteArray tableLine(const QByteArray &path, qint64 count);
struct TableEntry {
    QByteArray path;
    std::optional<qint64> count; // empty when the count is no 32-bit number
};
std::optional<TableEntry> parseTableLine(const QByteArray &line);

// The count stored for the path in the table's text; empty when the path has no line or
// its count is unreadable.
std::optional<qint64> storedCount(const QByteArray &table, const QByteArray &path);

// The count to store: a missing count, or one of 0 or less, is taken as 1; then one more.
// The largest 32-bit count stays as it is.
qint64 nextCount(std::optional<qint64> stored);

// The table's text with the path's count set: its first line for the path is replaced,
// every other line kept as it was; a path without a line gets one at the end.
QByteArray withCount(const QByteArray &table, const QByteArray &path, qint64 count);

// Reads the table, adds one user of the path and writes the table back through a
// temporary file in the same folder (created, with its folder, when missing).
// False when the table could not be written.
bool countOneMoreUser(const QString &tablePath, const QByteArray &path);

// The whole program.
void runEnroll(const QByteArray &commandLine, const QString &tablePath);

} // namespace ozn::enroll
