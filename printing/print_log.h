#pragma once
// The print log: each time the print dialog is closed with one of its buttons, a picture of
// the dialog as the user left it is saved under the home folder and/or printed with a time
// stamp on a log printer, as the print-log settings say.
#include "printing/print_files.h"

#include <QDateTime>
#include <QImage>
#include <QString>

namespace ozn {

inline const QString kLogFolderName = QStringLiteral("LogPng");
inline const QString kLogBitmapName = QStringLiteral("tmp.bmp");
inline const QString kPngSaveCaption = QStringLiteral("png保存");
inline const QString kPngSaveFailed = QStringLiteral("正しく保存できていない可能性があります");

// "熨斗紙_Data/LogPng" directly under the drive root (the home folder).
QString logFolder(const QString &driveRoot);
// The stamp of a moment: "2024年03月05日 09時07分30秒".
QString logStamp(const QDateTime &when);
// The picture's path for a stamp. A second log within the same second does not replace
// the first: it is named "<stamp>(2).png", then "(3)", and so on.
QString logPicturePath(const QString &folder, const QString &stamp);

struct PrintLogReport {
    QString picturePath; // the picture written, empty when none
    bool pagePrinted = false;
    QString pagePrinter; // the printer the log page went to
};

// What a log records of the dialog as the user left it.
struct PrintLogShot {
    PrintLogSettings settings;
    QImage picture;        // the dialog's client area as shown; null when nothing is logged
    QString dialogPrinter; // the printer chosen in the dialog, set again after the log page
    QString faceName;      // the face of the stamp on the log page
};

// Saves and/or prints the log as the shot's settings say.
PrintLogReport takePrintLog(const PrintLogShot &shot, const QString &driveRoot);

} // namespace ozn
