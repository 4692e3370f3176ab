#pragma once
// Where the data folder and the settings folder lie; shared by ozn and MEIBO.
#include <QString>

namespace ozn {

inline const QString kDataFolderName = QStringLiteral("熨斗紙_Data");
inline const QString kAllUsersFolderName = QStringLiteral("oznAllUsers");
inline const QString kOzpathFileName = QStringLiteral("ozpath.txt");

// The data folder: "熨斗紙_Data" in the drive root, or (ozn only) in the folder named by
// the first line of "ozpath.txt" in the drive root, or — winning over both — the one inside
// the program folder. Created one level deep when missing; a missing parent leaves it
// uncreated and the path is still returned.
QString resolveDataFolder(const QString &programFolder, const QString &driveRoot, bool consultOzpath);

// The settings folder: the application-data folder plus the program folder's last
// component, or "oznAllUsers" inside the data folder when that exists. Created if missing.
QString resolveSettingsFolder(const QString &appDataFolder, const QString &programFolder,
                              const QString &dataFolder);

// Joins a folder and a name with exactly one "/" between them.
QString joinPath(const QString &folder, const QString &name);

} // namespace ozn
