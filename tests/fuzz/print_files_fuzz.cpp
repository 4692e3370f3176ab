// The print dialog's last-printer file and print-log settings file, read from the settings
// folder as the dialog reads them, and written back.
#include "common/textfile.h"
#include "fuzz_support.h"
#include "printing/print_files.h"

#include <QFile>
#include <QFileInfo>

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString folder = fuzz::scratchFolder();

    const QString lastPath = lastPrinterPath(folder);
    QFile::remove(lastPath);
    fuzz::inputFile(data, size, QFileInfo(lastPath).fileName());
    const LastPrinter last = parseLastPrinter(readTextLines(lastPath).lines);
    const QStringList lastLines = writeLastPrinter(last);
    if (lastLines.size() != 5) fuzz::broken("last printer does not write five lines");

    const QString logPath = printLogSettingsPath(folder);
    QFile::remove(logPath);
    fuzz::inputFile(data, size, QFileInfo(logPath).fileName());
    const PrintLogSettings s = readPrintLogSettings(folder);
    // What was read writes back and reads again as the same settings.
    PrintLogSettings defaults;
    defaults.printer = QStringLiteral("default");
    const PrintLogSettings back = parsePrintLogSettings(writePrintLogSettings(s), defaults);
    if (back.savePicture != s.savePicture || back.printPage != s.printPage)
        fuzz::broken("print-log flags do not read back");
    return 0;
}
