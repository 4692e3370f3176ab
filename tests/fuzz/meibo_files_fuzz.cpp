// MEIBO's "list.lst" and "meibo.ini" as its window reads them at start.
#include "batch/meibo_files.h"
#include "fuzz_support.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString folder = fuzz::scratchFolder();
    // The readers take the folder and not a path, so the input has to lie there under the exact
    // name.
    fuzz::inputFile(data, size, kListFileName);
    const QStringList entries = readListFile(folder);
    for (const QString &e : entries)
        if (e.isEmpty()) fuzz::broken("an empty list entry");
    fuzz::inputFile(data, size, kMeiboIniName);
    const int order = readOrderChoice(folder);
    // The accepted results are -1, 0 and 1.
    if (order < -1 || order > 1) fuzz::broken("print order out of range");
    return 0;
}
