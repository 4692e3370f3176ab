// A file of records imported into MEIBO's list, and each registered line clicked back into
// the entry panel.
#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "fuzz_support.h"

using namespace ozn;

namespace {
const QStringList kPapers = [] {
    QStringList p;
    for (int i = 0; i < 24; ++i) p << registryEntry(i, QStringLiteral("用紙%1").arg(i + 1));
    return p;
}();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ListFileImport r = importListFile(fuzz::inputFile(data, size, QStringLiteral("import.csv")), kPapers);
    if (!r.opened) fuzz::broken("the file did not open");
    for (const QString &line : r.outcome.registered) {
        const EntryPanel panel = panelFromEntry(line);
        if (panel.paperPosition < -1 || panel.paperPosition >= kPapers.size())
            fuzz::broken("paper position out of the list");
        entryPaperNumber(line);
        entryCopies(line);
        // A registered line registers again as itself.
        if (registerLine(panel) != line) fuzz::broken("registered line does not come back");
    }
    failureReport(r.outcome.failed, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    return 0;
}
