// vuVezer: draws one character (beyond the Basic Multilingual Plane) into "vuVezer.bmp" in
// ozn's settings folder and then creates "vuVezer.txt". It needs no display.
#include "apps/command_line.h"
#include "common/folders.h"
#include "glyphtool/glyph_cell.h"
#include "platform/known_folders.h"

#include <QGuiApplication>
#include <QStringList>

namespace {

const ozn::cli::Usage usage{
    QStringLiteral("vuVezer"),
    {QStringLiteral("/符号 /\"書体\" /大きさ /幅 /高さ /背景色 /墨色")},
    QStringLiteral("基本多言語面の外の文字を一字、ozn の設定フォルダーの vuVezer.bmp に描き、\n"
                   "描き終えると vuVezer.txt を作ります。ozn が使います。"),
    {},
    false,
};

} // namespace

int main(int argc, char **argv)
{
    // Taken before Qt looks at the arguments.
    const ozn::cli::Parsed commandLine = ozn::cli::parseCommandLine(usage, ozn::cli::argumentsOf(argc, argv));
    if (commandLine.exitStatus) {
        ozn::cli::print(commandLine);
        return *commandLine.exitStatus;
    }
    // The whole command line, as the caller composed it: the arguments joined by spaces.
    const QStringList &args = commandLine.arguments;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    const QString programFolder = ozn::programFolderOfExecutable();
    const QString settingsFolder = ozn::resolveSettingsFolder(
        ozn::appDataFolder(), programFolder, ozn::resolveDataFolder(programFolder, ozn::driveRoot(), true));
    return ozn::glyph::runGlyphTool(args.join(u' '), settingsFolder) ? 0 : 1;
}
