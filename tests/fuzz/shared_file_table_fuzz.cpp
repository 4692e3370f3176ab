// The component registration tool's shared-file table and its command line: the path taken
// from the line, then one more user of it counted in the table's text. The input is the
// command line, a zero byte, then the table.
#include "fuzz_support.h"
#include "libenroll/enroll.h"

#include <QList>

using namespace ozn::enroll;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = ozn::fuzz::bytesOf(data, size);
    const qsizetype split = input.indexOf('\0');
    const QByteArray commandLine = split < 0 ? input : input.left(split);
    const QByteArray table = split < 0 ? QByteArray() : input.mid(split + 1);

    const QByteArray path = pathFromCommandLine(commandLine);
    if (path.contains('"')) ozn::fuzz::broken("a double quote stays in the path");
    isComponentLibrary(path);
    for (const QByteArray &line : table.split('\n')) parseTableLine(line);

    // A path's own line reads back as written.
    const std::optional<TableEntry> own = parseTableLine(tableLine(path, 7));
    if (!own || own->path != path || own->count != 7) ozn::fuzz::broken("a table line does not read back");

    const qint64 next = nextCount(storedCount(table, path));
    const QByteArray updated = withCount(table, path, next);
    if (storedCount(updated, path) != next) ozn::fuzz::broken("the new count does not read back");
    // Every other path keeps its count.
    for (const QByteArray &line : table.split('\n')) {
        const std::optional<TableEntry> e = parseTableLine(line);
        if (e && e->path != path && storedCount(updated, e->path) != storedCount(table, e->path))
            ozn::fuzz::broken("another path's count changed");
    }
    return 0;
}
