#pragma once
// Writing the page raster as a PNG picture on the desktop, named 熨斗000.png .. 熨斗999.png.
#include <QImage>
#include <QString>

namespace ozn {

inline const QString kExportCaption = QStringLiteral("pngファイル");
inline constexpr int kExportNames = 1000;

// The free export name with the lowest number in the folder (a full path); empty when all
// thousand names exist. The PDF export counts its own names (熨斗000.pdf ..).
QString freeExportName(const QString &desktopFolder, const QString &suffix = QStringLiteral("png"));

enum class ExportResult { Written, NoFreeName, WriteFailed };

// Announces the file, then writes the raster pixel for pixel. When no name is free, or the
// file cannot be written, the user is told instead of nothing being written silently.
ExportResult exportSheetImage(const QImage &pageRaster, const QString &desktopFolder, QString *writtenPath = nullptr);

} // namespace ozn
