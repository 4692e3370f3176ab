#pragma once
// The program's folders in a temporary home, laid out as an installation has them: the data
// folder at the home's root, the settings below the configuration folder, the desktop.
#include "common/folders.h"
#include "sheet/startup.h"
#include "support/temp_home.h"

#include <QDir>

namespace ozn::test {

// Makes the data and settings folders; the program folder is the caller's.
inline AppPaths homePaths(const TempHome &home, const QString &programFolder,
                          const QString &settingsName = QStringLiteral("ozn30"))
{
    AppPaths paths;
    paths.programFolder = programFolder;
    paths.dataFolder = home.path() + "/" + kDataFolderName;
    paths.settingsFolder = home.configHome() + "/" + settingsName;
    paths.desktopFolder = home.desktop();
    QDir().mkpath(paths.dataFolder);
    QDir().mkpath(paths.settingsFolder);
    return paths;
}

} // namespace ozn::test
