// MEIBO's "list.lst" and "meibo.ini" as its window reads them at start, and the records ozn
// hands back that it takes into its list.
#include "batch/batch_record.h"
#include "batch/meibo_files.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFileInfo>

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString folder = fuzz::scratchFolder();
    fuzz::inputFile(data, size, kListFileName);
    const QStringList entries = readListFile(folder);
    for (const QString &e : entries)
        if (e.isEmpty()) fuzz::broken("an empty list entry");
    fuzz::inputFile(data, size, kMeiboIniName);
    const int order = readOrderChoice(folder);
    if (order < -1 || order > 1) fuzz::broken("print order out of range");
    fuzz::inputFile(data, size, kUnprintedFileName);
    const QStringList back = takeHandedBackRecords(folder);
    for (const QString &line : back)
        if (line.trimmed().isEmpty()) fuzz::broken("an empty record handed back");
    if (QFileInfo::exists(QDir(folder).filePath(kUnprintedFileName))) fuzz::broken("the hand-back file was not taken");
    return 0;
}
