#include "common/folders.h"

#include "common/textfile.h"

#include <QDir>
#include <QFileInfo>

namespace ozn {

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty()) return name;
    if (folder.endsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

QString resolveDataFolder(const QString &programFolder, const QString &driveRoot, bool consultOzpath)
{
    QString folder = joinPath(driveRoot, kDataFolderName);
    if (consultOzpath) {
        const TextReadResult oz = readTextLines(joinPath(driveRoot, kOzpathFileName));
        if (oz.opened && !oz.lines.isEmpty() && !oz.lines.first().trimmed().isEmpty()) {
            // The line is meant to end with a separator; one is added when it does not,
            // rather than gluing the folder name onto the last component.
            folder = joinPath(oz.lines.first().trimmed(), kDataFolderName);
        }
    }
    const QString inProgram = joinPath(programFolder, kDataFolderName);
    if (QFileInfo(inProgram).isDir()) folder = inProgram;
    if (!QFileInfo(folder).isDir()) QDir().mkdir(folder); // one level only
    return folder;
}

QString resolveSettingsFolder(const QString &appDataFolder, const QString &programFolder,
                              const QString &dataFolder)
{
    QString folder = joinPath(appDataFolder, QFileInfo(QDir::cleanPath(programFolder)).fileName());
    const QString allUsers = joinPath(dataFolder, kAllUsersFolderName);
    if (QFileInfo(allUsers).isDir()) folder = allUsers;
    QDir().mkpath(folder);
    return folder;
}

} // namespace ozn
