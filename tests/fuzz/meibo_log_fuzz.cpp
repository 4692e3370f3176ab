// MEIBO's run log "meibo.log" as it stands, appended to with a line code page 932 cannot
// hold: the log turns into UTF-8 whole and keeps every line it had.
#include "batch/meibo_files.h"
#include "common/folders.h"
#include "common/textfile.h"
#include "fuzz_support.h"

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString folder = fuzz::scratchFolder();
    fuzz::inputFile(data, size, kRunLogName);
    const QString log = joinPath(folder, kRunLogName);
    const TextReadResult before = readTextLines(log, TextDecoding::Utf8OrCp932);
    const QString wide = QString::fromUcs4(U"\U00020BB7\u7530");
    if (!appendRunLog(folder, {wide})) fuzz::broken("the run log could not be appended to");
    const TextReadResult after = readTextLines(log, TextDecoding::Utf8OrCp932);
    if (after.encoding != TextEncoding::Utf8 || after.lines.isEmpty() || !after.lines.last().endsWith(wide))
        fuzz::broken("the run log does not end with the new line in UTF-8");
    for (qsizetype i = 0; i + 1 < before.lines.size(); ++i)
        if (i >= after.lines.size() || after.lines[i] != before.lines[i]) fuzz::broken("the run log lost a line");
    return 0;
}
