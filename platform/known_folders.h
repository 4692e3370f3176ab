#pragma once
// Known folders of the desktop, on Linux. Each follows the environment, so tests can
// move them into a temporary home.
#include <QString>

namespace ozn {

// The folder the running program lies in.
QString programFolderOfExecutable();
// The equivalent of the program folder's drive root: the user's home ($HOME).
QString driveRoot();
// The roaming application-data folder: $XDG_CONFIG_HOME, else ~/.config.
QString appDataFolder();
// The desktop: $XDG_DESKTOP_DIR when set, else what the desktop reports (~/Desktop).
QString desktopFolder();

} // namespace ozn
