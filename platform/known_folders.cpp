/*
 * Finds the program, home, settings and desktop folders, reading the environment afresh on each
 * call. An empty variable counts as unset.
 */
#include "platform/known_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ozn {

QString programFolderOfExecutable()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without an application object the kernel's link to the executable is resolved and its last
    // part dropped: /opt/a/b gives /opt/a.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString driveRoot()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString appDataFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? driveRoot() + QStringLiteral("/.config") : xdg;
}

QString desktopFolder()
{
    const QString env = qEnvironmentVariable("XDG_DESKTOP_DIR");
    if (!env.isEmpty()) return env;
    const QString std = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return std.isEmpty() ? driveRoot() + QStringLiteral("/Desktop") : std;
}

} // namespace ozn
