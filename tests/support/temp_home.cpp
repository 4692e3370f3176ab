#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ozn::test {

TempHome::TempHome()
    : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")),
      oldDesktop_(qgetenv("XDG_DESKTOP_DIR"))
{
    QDir(dir_.path()).mkpath(".config");
    QDir(dir_.path()).mkpath("Desktop");
    qputenv("HOME", dir_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_DESKTOP_DIR", desktop().toUtf8());
}

TempHome::~TempHome()
{
    qputenv("HOME", oldHome_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DESKTOP_DIR", oldDesktop_);
}

void TempHome::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString full = dir_.path() + "/" + relative;
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

} // namespace ozn::test
