/*
 * Points the home variables of the test process into a temporary folder and fills that folder.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ozn::test {

// dir_ is declared before the variables, so its path exists when they are set.
TempHome::TempHome()
    : home_("HOME", dir_.path().toUtf8()), config_("XDG_CONFIG_HOME", configHome().toUtf8()),
      desktop_("XDG_DESKTOP_DIR", desktop().toUtf8())
{
    QDir(dir_.path()).mkpath(".config");
    QDir(dir_.path()).mkpath("Desktop");
}

void TempHome::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString full = dir_.path() + "/" + relative;
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

} // namespace ozn::test
