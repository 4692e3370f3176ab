#include "libenroll/enroll.h"

#include "common/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <sys/stat.h>

namespace ozn::enroll {
namespace {

QByteArray escapePath(const QByteArray &path)
{
    QByteArray out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

QByteArray unescapePath(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char n = text[i + 1];
            if (n == '\\' || n == 'n' || n == 'r') {
                out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The table's lines as they stand, a CR before the line feed included; a last line
// without a line feed is kept. Lines are rewritten as they were read, so that a rewrite
// never changes what another line says.
QList<QByteArray> rawTableLines(const QByteArray &table)
{
    QList<QByteArray> lines = table.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A raw line as it is read: without the CR of a CR LF line end.
QByteArray lineText(const QByteArray &raw) { return raw.endsWith('\r') ? raw.chopped(1) : raw; }

} // namespace

QString sharedFileTablePath()
{
    const QString env = qEnvironmentVariable(kTablePathVariable);
    return env.isEmpty() ? QString::fromLatin1(kDefaultTablePath) : env;
}

QByteArray pathFromCommandLine(const QByteArray &commandLine)
{
    QByteArray path = commandLine;
    path.replace("\"", "");
    return path;
}

bool fileExists(const QByteArray &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isComponentLibrary(const QByteArray &path)
{
    // ASCII letters are single bytes in UTF-8, so the last four bytes are the last four characters.
    const QByteArray ext = path.right(4).toLower();
    return ext == ".dll" || ext == ".ocx";
}

QByteArray tableLine(const QByteArray &path, qint64 count)
{
    return QByteArray::number(count) + '\t' + escapePath(path);
}

std::optional<TableEntry> parseTableLine(const QByteArray &line)
{
    const qsizetype tab = line.indexOf('\t');
    if (tab < 0) return std::nullopt;
    TableEntry e;
    e.path = unescapePath(line.mid(tab + 1));
    bool ok = false;
    const qint64 n = line.left(tab).trimmed().toLongLong(&ok);
    if (ok && n >= INT32_MIN && n <= INT32_MAX) e.count = n;
    return e;
}

std::optional<qint64> storedCount(const QByteArray &table, const QByteArray &path)
{
    for (const QByteArray &l : rawTableLines(table)) {
        const std::optional<TableEntry> e = parseTableLine(lineText(l));
        if (e && e->path == path) return e->count;
    }
    return std::nullopt;
}

qint64 nextCount(std::optional<qint64> stored)
{
    const qint64 n = (!stored || *stored <= 0) ? 1 : *stored;
    return n >= INT32_MAX ? qint64(INT32_MAX) : n + 1;
}

QByteArray withCount(const QByteArray &table, const QByteArray &path, qint64 count)
{
    QList<QByteArray> lines = rawTableLines(table);
    bool replaced = false;
    for (QByteArray &l : lines) {
        const std::optional<TableEntry> e = parseTableLine(lineText(l));
        if (e && e->path == path) {
            l = tableLine(path, count);
            replaced = true;
            break;
        }
    }
    if (!replaced) lines.append(tableLine(path, count));
    QByteArray out;
    for (const QByteArray &l : lines) out += l + '\n';
    return out;
}

bool countOneMoreUser(const QString &tablePath, const QByteArray &path)
{
    QByteArray table;
    const QFileInfo info(tablePath);
    if (info.exists()) {
        // A table that is there but cannot be read is left alone: writing it back would
        // drop every other file's count.
        QFile f(tablePath);
        if (info.isDir() || !f.open(QIODevice::ReadOnly)) return false;
        table = f.readAll();
        if (f.error() != QFileDevice::NoError) return false;
    }
    QDir().mkpath(info.absolutePath());
    return writeFileAtomically(tablePath, withCount(table, path, nextCount(storedCount(table, path))));
}

void runEnroll(const QByteArray &commandLine, const QString &tablePath)
{
    if (commandLine.isEmpty()) return;
    const QByteArray path = pathFromCommandLine(commandLine);
    if (!fileExists(path)) return;
    if (isComponentLibrary(path)) {
        // Component libraries are registered with the system elsewhere; Linux has no
        // registration service for them, so nothing is started.
    }
    countOneMoreUser(tablePath, path);
}

} // namespace ozn::enroll
