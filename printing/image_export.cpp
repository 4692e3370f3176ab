/*
 * Picks the lowest free numbered name, announces it, and saves the page raster under it. The name
 * is sought before the folder is created, so a folder that does not exist yet yields number 000.
 * Each failure has its own message and result.
 */
#include "printing/image_export.h"

#include "common/folders.h"
#include "platform/prompts.h"
#include "printing/png_library.h"

#include <QDir>
#include <QFileInfo>

namespace ozn {

QString freeExportName(const QString &desktopFolder, const QString &suffix)
{
    for (int n = 0; n < kExportNames; ++n) {
        // The number is padded with zeros to three digits: n = 7 with suffix "png" gives
        // 熨斗007.png.
        const QString path =
            joinPath(desktopFolder, QStringLiteral("熨斗%1.%2").arg(n, 3, 10, QChar(u'0')).arg(suffix));
        if (!QFileInfo::exists(path)) return path;
    }
    return {};
}

ExportResult exportSheetImage(const QImage &pageRaster, const QString &desktopFolder, QString *writtenPath)
{
    const QString path = freeExportName(desktopFolder);
    if (path.isEmpty()) {
        prompts().message(kExportCaption,
                          QStringLiteral("デスクトップの画像ファイル名（熨斗000.png～熨斗999.png）がすべて使われています。\r\n"
                                         "不要な画像ファイルを移動または削除してから、もう一度作成してください。"),
                          PromptIcon::Warning);
        return ExportResult::NoFreeName;
    }
    prompts().message(kExportCaption,
                      QStringLiteral("デスクトップに画像ファイルを作成します\r\n\r\n\t") + QFileInfo(path).fileName(),
                      PromptIcon::None);
    QDir().mkpath(desktopFolder);
    const std::int32_t r = pngLibrary().DCSavetoPNG(pageRaster, pageRaster.width(), pageRaster.height(), path, 0);
    // A good return code alone is not enough; the file must also exist afterwards.
    if (pngSaveFailed(r) || !QFileInfo::exists(path)) {
        prompts().message(kExportCaption,
                          QStringLiteral("画像ファイルを作成できませんでした\r\n\r\n\t") + path, PromptIcon::Error);
        return ExportResult::WriteFailed;
    }
    // Set on success only; after a failure the caller's string keeps its old value.
    if (writtenPath) *writtenPath = path;
    return ExportResult::Written;
}

} // namespace ozn
