#pragma once
// A fresh home folder per test: HOME, XDG_CONFIG_HOME and the desktop point into it.
#include "support/scoped_env.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ozn::test {

class TempHome {
public:
    TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return dir_.path(); }
    QString configHome() const { return dir_.path() + "/.config"; }
    QString desktop() const { return dir_.path() + "/Desktop"; }
    // Creates a file (and its folders) holding the given bytes.
    void writeFile(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir dir_;
    ScopedEnv home_, config_, desktop_;
};

} // namespace ozn::test
