#pragma once
// The print dialog's two small files in the settings folder: the last printer and paper
// choice ("ozprt" + program name) and the print-log settings (the same name + "-LogPng").
// Each is a pair of pure functions over the file's lines plus its path.
#include <QString>
#include <QStringList>

namespace ozn {

// The program file's name without extension ("ozn" for the editor).
QString programFileBaseName();

QString lastPrinterPath(const QString &settingsFolder, const QString &programName = programFileBaseName());
QString printLogSettingsPath(const QString &settingsFolder, const QString &programName = programFileBaseName());

struct LastPrinter {
    QString printer;     // as listed
    QString paperChoice; // the paper choice text as listed
};
// Missing lines read as empty.
LastPrinter parseLastPrinter(const QStringList &lines);
// Five lines: the printer, the paper choice, three empty lines.
QStringList writeLastPrinter(const LastPrinter &last);

struct PrintLogSettings {
    bool savePicture = false; // "熨斗紙印刷時に画像ファイルを保存する"
    bool printPage = false;   // "印刷時にダイアログを印刷する"
    QString printer;          // the log printer
};
// Read value by value: a value ends at a comma or at the end of a line. Values that are
// missing keep the defaults given (the log printer defaults to the program's printer).
PrintLogSettings parsePrintLogSettings(const QStringList &lines, const PrintLogSettings &defaults);
QStringList writePrintLogSettings(const PrintLogSettings &s);

// The settings as the file holds them, with the defaults of a missing file.
PrintLogSettings readPrintLogSettings(const QString &settingsFolder);
bool savePrintLogSettings(const QString &settingsFolder, const PrintLogSettings &s);

} // namespace ozn
