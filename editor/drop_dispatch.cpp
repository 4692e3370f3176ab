/*
 * Sorts a drop by its first path alone: a ".csv" ending means import, any other non-empty path a
 * picture.
 */
#include "editor/drop_dispatch.h"

#include "common/widths.h"

namespace ozn {

DropDecision dispatchDrop(const QStringList &files)
{
    DropDecision d;
    if (files.isEmpty()) return d;
    d.path = files.first();
    // Done before the ending is tested, as a closing quote would hide ".csv".
    d.path.remove(u'"');
    if (d.path.isEmpty()) return d;
    d.kind = toHalfWidth(d.path.right(4)) == QLatin1String(".csv") ? DropKind::CsvImport : DropKind::Picture;
    return d;
}

} // namespace ozn
