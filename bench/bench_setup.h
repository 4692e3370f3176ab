#pragma once
// What the benchmarks share: the staged program folder with scratch data and settings
// folders beside it, a sheet with every frame written, the preview area of the main window,
// and a main that runs without a screen.
#include "engine/geometry.h"
#include "engine/pictures.h"
#include "sheet/model.h"
#include "sheet/startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace ozn::bench {

// The preview of a 1024 x 720 main window, in millimetres.
inline constexpr double kWindowPreviewWidthMm = 738 / 3.77953;
inline constexpr double kWindowPreviewHeightMm = 640 / 3.77953;

// The staged program folder (the real pictures and tools) with fresh data and settings
// folders in a temporary folder.
struct StagedFolders {
    QTemporaryDir dir;
    QString programFolder = QStringLiteral(OZN_STAGE_DIR);
    QString dataFolder = dir.path() + "/data";
    QString settingsFolder = dir.path() + "/settings";

    explicit StagedFolders(const QString &dataSubfolder = QStringLiteral("簡易包装紙画像"))
    {
        QDir().mkpath(dataFolder + "/" + dataSubfolder);
        QDir().mkpath(settingsFolder);
    }
    EngineResources resources() const
    {
        EngineResources res;
        res.programFolder = programFolder;
        res.dataFolder = dataFolder;
        res.settingsFolder = settingsFolder;
        return res;
    }
    AppPaths appPaths() const
    {
        AppPaths paths;
        paths.programFolder = programFolder;
        paths.dataFolder = dataFolder;
        paths.settingsFolder = settingsFolder;
        return paths;
    }
    bool picturesStaged() const { return QFile::exists(programFolder + "/0.gif"); }
};

// The default sheet with the mizuhiki printed and text in all seven frames, previewed in
// a 400 x 300 area (the paper is still to be applied).
inline void writeSampleSheet(Model &m, Preview &pv)
{
    m = defaultModel();
    m.print.printMizuhiki = true;
    pv.areaWidth = 400;
    pv.areaHeight = 300;
    const char *texts[kFrameCount] = {"令和六年十月吉日", "御祝", "東京都千代田区", "壱",
                                      "記念品", "山田太郎", "株式会社\r\n山田商店"};
    for (int i = 0; i < kFrameCount; ++i) m.sheet.frames[i].text = QString::fromUtf8(texts[i]);
}

// Points HOME and the settings folder into a temporary folder for the whole run.
inline void useTemporaryHome(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
}

// The body of every benchmark main: no screen unless one is asked for, the application
// object App, then `ready` before the benchmarks run.
template <typename App> int runBenchmarks(int argc, char **argv, const std::function<void()> &ready = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    if (ready) ready();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ozn::bench
