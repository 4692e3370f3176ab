#pragma once
// MEIBO's folders and files: the list file, "meibo.ini", the run log, and the two
// registries it borrows from ozn's settings file.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ozn {

inline const QString kListFileName = QStringLiteral("list.lst");
inline const QString kMeiboIniName = QStringLiteral("meibo.ini");
inline const QString kClipboardFileName = QStringLiteral("Clipboard.txt");
inline const QString kRunLogName = QStringLiteral("meibo.log");
inline const QString kMeiboCaption = QStringLiteral("MEIBO - Orizen");
// The program MEIBO starts, beside it in the program folder.
inline const QString kOznProgramName = QStringLiteral("ozn");

// The folders MEIBO resolves once at start.
struct MeiboPaths {
    QString programFolder;
    QString dataFolder;     // as ozn's, without "ozpath.txt"
    QString settingsFolder; // ozn's settings folder for a program installed beside it
    QString workFolder;     // "MEIBO" in the data folder, where the batch file lies
};

// Resolves (and creates where missing) the three folders.
MeiboPaths resolveMeiboPaths(const QString &programFolder, const QString &driveRoot,
                             const QString &appDataFolder);
// The same for this desktop's known folders.
MeiboPaths meiboPathsFromEnvironment();

// "list.lst": every non-empty line is an entry. A missing file is an empty list. Written in
// code page 932, or in UTF-8 with a byte-order mark when an entry does not fit it.
QStringList readListFile(const QString &workFolder);
// Whole or not at all (temporary file, then rename). False when it could not be written.
bool writeListFile(const QString &workFolder, const QStringList &entries);

// "meibo.ini": line 1 the print order (0 by paper, 1 in registration order), then six
// empty lines.
QStringList meiboIniLines(int order);
// The order the file holds; -1 when the file is missing or its first line is no order.
int readOrderChoice(const QString &workFolder);
bool writeOrderChoice(const QString &workFolder, int order);

// A registry row as the lists show it: two digits (row + 1), ":" and the text ("01:御祝").
QString registryEntry(int row, const QString &text);

// The paper and inscription lists, as ozn holds its registries after reading its own
// settings file: rows the file does not hold (a missing or short file) keep ozn's
// built-in rows, which is what the ozn MEIBO starts will use too.
struct MeiboRegistries {
    QStringList papers;       // 24 entries "03:A4"
    QStringList inscriptions; // 36 entries "01:御祝"
};
MeiboRegistries readRegistries(const QString &settingsFolder);

// The date and time as the run log and the failure box write them: the system's short
// date, three spaces, its long time.
QString stampText(const QDateTime &when);
// Appends lines (each with CR LF) to the run log: code page 932 while every line fits it;
// the first line that does not turns the whole log into UTF-8 with a byte-order mark
// (rewritten once, never two encodings in one file). False when it could not.
bool appendRunLog(const QString &workFolder, const QStringList &lines);
// The header line of one run: "-----", the stamp, "   -----".
QString runLogHeader(const QDateTime &when);

} // namespace ozn
