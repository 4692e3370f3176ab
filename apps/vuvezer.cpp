// vuVezer: draws one character (beyond the Basic Multilingual Plane) into "vuVezer.bmp" in
// ozn's settings folder and then creates "vuVezer.txt". It needs no display.
#include "common/folders.h"
#include "glyphtool/glyph_cell.h"
#include "platform/known_folders.h"

#include <QGuiApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    // The whole command line, as the caller composed it: the arguments joined by spaces.
    // Taken before Qt looks at the arguments.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    const QString programFolder = ozn::programFolderOfExecutable();
    const QString settingsFolder = ozn::resolveSettingsFolder(
        ozn::appDataFolder(), programFolder, ozn::resolveDataFolder(programFolder, ozn::driveRoot(), true));
    return ozn::glyph::runGlyphTool(args.join(u' '), settingsFolder) ? 0 : 1;
}
