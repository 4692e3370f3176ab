#include "printing/print_log.h"

#include "common/atomic_file.h"
#include "common/folders.h"
#include "engine/surface.h"
#include "platform/printers.h"
#include "platform/prompts.h"
#include "printing/png_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace ozn {

QString logFolder(const QString &driveRoot)
{
    return joinPath(joinPath(driveRoot, kDataFolderName), kLogFolderName);
}

QString logStamp(const QDateTime &when) { return when.toString(QStringLiteral("yyyy年MM月dd日 HH時mm分ss秒")); }

QString logPicturePath(const QString &folder, const QString &stamp)
{
    QString path = joinPath(folder, stamp + QStringLiteral(".png"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = joinPath(folder, stamp + QStringLiteral("(%1).png").arg(n));
    return path;
}

namespace {

// The log page: the stamp, and below it the dialog at its natural size, on A4.
void printLogPage(const QString &printerName, const QString &stamp, const QImage &picture, const QString &faceName)
{
    QPrinter printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("印刷ログ ") + stamp);
    PrinterPage page(printer);
    // One portrait A4 page in colour, whatever the log printer was left with.
    page.setCopies(1);
    page.setColourMode(2);
    page.setOrientation(1);
    page.setPaperCode(9);
    page.FontName = faceName;
    page.FontSize = 12;
    page.ForeColor = 0;
    page.CurrentX = 10;
    page.CurrentY = 10;
    page.PrintText(stamp);
    page.PaintPicture(picture, 10, 25);
    page.endDocument();
}

} // namespace

PrintLogReport takePrintLog(const PrintLogShot &logShot, const QString &driveRoot)
{
    PrintLogReport report;
    // 1. The settings. 2. The stamp.
    const PrintLogSettings &s = logShot.settings;
    if (!s.savePicture && !s.printPage) return report;
    const QString stamp = logStamp(QDateTime::currentDateTime());
    const QString folder = logFolder(driveRoot);
    const QImage shot = logShot.picture.convertToFormat(QImage::Format_RGB32);

    // 3. The picture. The folder is made with its parent, so a missing data folder at the
    // drive root does not lose the log.
    if (s.savePicture) {
        QDir().mkpath(folder);
        const QString path = logPicturePath(folder, stamp);
        const std::int32_t r = pngLibrary().DCSavetoPNG(shot, shot.width(), shot.height(), path, 0);
        if (pngSaveFailed(r) || !QFileInfo::exists(path)) prompts().message(kPngSaveCaption, kPngSaveFailed, PromptIcon::Error);
        else report.picturePath = path;
    }

    // 4. The page on the log printer, through a bitmap in the log folder.
    if (s.printPage) {
        QDir().mkpath(folder);
        const QString bitmap = joinPath(folder, kLogBitmapName);
        QImage picture = shot;
        if (writeFileAtomically(bitmap, [&shot](QIODevice &out) { return QImageWriter(&out, "bmp").write(shot); })) {
            const QImage read(bitmap);
            if (!read.isNull()) picture = read;
        }
        const QString &dialogPrinter = logShot.dialogPrinter;
        if (s.printer != programPrinter()) setProgramPrinter(s.printer);
        printLogPage(programPrinter(), stamp, picture, logShot.faceName);
        report.pagePrinted = true;
        report.pagePrinter = programPrinter();
        QFile::remove(bitmap);
        // Back to the printer chosen in the dialog.
        if (!dialogPrinter.isEmpty() && programPrinter() != dialogPrinter) setProgramPrinter(dialogPrinter);
    }
    return report;
}

} // namespace ozn
