#pragma once
// A stand-in for the rotation tool: a shell script written as "turn" in a program folder.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace ozn::test {

// Writes "turn" into folder: "#!/bin/sh" and then the body; only the owner may run it.
inline void writeTurnTool(const QString &folder, const QString &body)
{
    QFile f(folder + "/turn");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("#!/bin/sh\n" + body).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace ozn::test
