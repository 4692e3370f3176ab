/*
 * Converts the last-printer choice and the print-log settings to and from lines of text, and names
 * the file for each after the running program. Reading and saving the log settings goes through
 * these conversions; for the last printer, only the conversion and the path are here, so the
 * caller does the file access. Line order is the whole format, so each writer and its parser must
 * change together.
 */
#include "printing/print_files.h"

#include "common/folders.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "platform/printers.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ozn {

QString programFileBaseName()
{
    // Only the last extension is dropped: "ozn.v2.exe" gives "ozn.v2".
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return base.isEmpty() ? QStringLiteral("ozn") : base;
}

QString lastPrinterPath(const QString &settingsFolder, const QString &programName)
{
    return joinPath(settingsFolder, QStringLiteral("ozprt") + programName);
}

QString printLogSettingsPath(const QString &settingsFolder, const QString &programName)
{
    return joinPath(settingsFolder, QStringLiteral("ozprt") + programName + QStringLiteral("-LogPng"));
}

LastPrinter parseLastPrinter(const QStringList &lines)
{
    LastPrinter last;
    if (lines.size() > 0) last.printer = lines[0];
    if (lines.size() > 1) last.paperChoice = lines[1];
    return last;
}

QStringList writeLastPrinter(const LastPrinter &last)
{
    return {last.printer, last.paperChoice, QString(), QString(), QString()};
}

PrintLogSettings parsePrintLogSettings(const QStringList &lines, const PrintLogSettings &defaults)
{
    // The two flags end at a comma or a line end; the printer is the rest of its line, so
    // a printer name holding a comma survives.
    QStringList values;
    for (const QString &line : lines) {
        if (values.size() >= 3) break;
        // With both flags known, the whole line is the printer, commas included.
        if (values.size() == 2) {
            values << line;
            break;
        }
        const QStringList parts = line.split(u',');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (values.size() < 2) {
                values << parts[i];
            } else {
                // Rejoins what the split cut apart: "1,0,Office,2F" gives "1", "0" and
                // "Office,2F".
                values << parts.mid(i).join(u',');
                break;
            }
        }
    }
    PrintLogSettings s = defaults;
    auto flag = [](const QString &v) { return leadingNumber(v) == 1; };
    if (values.size() > 0) s.savePicture = flag(values[0]);
    if (values.size() > 1) s.printPage = flag(values[1]);
    // An empty printer entry counts as missing, so the default printer stays.
    if (values.size() > 2 && !values[2].isEmpty()) s.printer = values[2];
    return s;
}

QStringList writePrintLogSettings(const PrintLogSettings &s)
{
    return {s.savePicture ? QStringLiteral("1") : QStringLiteral("0"), s.printPage ? QStringLiteral("1") : QStringLiteral("0"),
            s.printer, QString(), QString()};
}

PrintLogSettings readPrintLogSettings(const QString &settingsFolder)
{
    PrintLogSettings defaults;
    // Set before the file is read, so it also serves a file without a printer entry.
    defaults.printer = programPrinter();
    const TextReadResult r = readTextLines(printLogSettingsPath(settingsFolder));
    if (!r.opened) return defaults;
    return parsePrintLogSettings(r.lines, defaults);
}

bool savePrintLogSettings(const QString &settingsFolder, const PrintLogSettings &s)
{
    return writeTextLines(printLogSettingsPath(settingsFolder), writePrintLogSettings(s)).written;
}

} // namespace ozn
