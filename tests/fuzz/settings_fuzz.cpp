// The settings file "ozn.ini" as ozn reads it at start-up: read, applied and logged.
#include "fuzz_support.h"
#include "sheet/settings_file.h"

#include <QFile>

using namespace ozn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureGuiApp();
    const QString folder = fuzz::scratchFolder();
    fuzz::inputFile(data, size, kSettingsFileName);
    Model m = defaultModel();
    SettingsContext ctx;
    ctx.settingsFolder = folder;
    ctx.desktopFolder = folder;
    readSettings(m, SettingsMode::Normal, ctx);
    // Whatever was read must write back as the whole layout.
    if (settingsLines(m).size() != kSettingsLineCount) fuzz::broken("settings do not write back whole");
    // The log and the backup the read leaves behind would pile up over the run.
    QFile::remove(folder + u'/' + kSettingsErrorLogName);
    QFile::remove(folder + u'/' + kSettingsBackupName);
    return 0;
}
