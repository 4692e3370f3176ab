#pragma once
// The engine's folders made fresh below a test's temporary folder: "prog" for the program's
// pictures, "data" with its wrapping-picture folder, and "settings".
#include "engine/pictures.h"
#include "sheet/startup.h"

#include <QDir>

namespace ozn::test {

inline EngineResources resourcesIn(const QString &root)
{
    EngineResources res;
    res.programFolder = root + "/prog";
    res.dataFolder = root + "/data";
    res.settingsFolder = root + "/settings";
    for (const QString &f : {res.programFolder, res.dataFolder + "/" + kWrappingFolderName, res.settingsFolder})
        QDir().mkpath(f);
    return res;
}

} // namespace ozn::test
