// Opening the print dialog for a sheet, as a shop clerk does for every sheet: the page
// raster drawn, the paper's profile applied, the dialog shown with its preview, then closed
// by its close box. Target: under 150 ms. Also the first opening of a run, which prepares
// the dialog (printer list, papers of the printer from CUPS).
#include "engine/geometry.h"
#include "platform/printers.h"
#include "printing/print_command.h"
#include "printing/print_dialog.h"
#include "printing/printer_profile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

using namespace ozn;

namespace {

struct Fixture {
    QTemporaryDir dir;
    AppPaths paths;
    EngineResources res;
    LayoutEnv env;
    Model m;
    Preview pv;

    Fixture()
    {
        // The staged program folder: the real mizuhiki pictures.
        paths.programFolder = QStringLiteral(OZN_STAGE_DIR);
        paths.dataFolder = dir.path() + "/data";
        paths.settingsFolder = dir.path() + "/settings";
        paths.desktopFolder = dir.path() + "/Desktop";
        QDir().mkpath(paths.dataFolder + "/簡易包装紙画像");
        QDir().mkpath(paths.settingsFolder);
        res.programFolder = paths.programFolder;
        res.dataFolder = paths.dataFolder;
        res.settingsFolder = paths.settingsFolder;
        m = defaultModel();
        m.print.printMizuhiki = true;
        pv.areaWidth = 400;
        pv.areaHeight = 300;
        const char *texts[kFrameCount] = {"令和六年十月吉日", "御祝", "東京都千代田区", "壱",
                                          "記念品", "山田太郎", "株式会社\r\n山田商店"};
        for (int i = 0; i < kFrameCount; ++i) m.sheet.frames[i].text = QString::fromUtf8(texts[i]);
        applyPaper(m, pv, res, env, 2, true);
        PrinterProfile p;
        p.savedAt = QDateTime::currentDateTime();
        p.printMizuhiki = true;
        p.tagCount = "5";
        p.horizontalMm = "1";
        p.verticalMm = "-1";
        p.printerName = programPrinter();
        m.paperTable[2].printerProfile = writeProfile(p);
    }
};

// Closes the dialog by its close box as soon as it is on screen.
void openAndClose(FormPrt &dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
    PrintCommandHooks hooks;
    hooks.paperName = [] { return QStringLiteral("A4"); };
    benchmark::DoNotOptimize(runPrintCommand(dialog, hooks).outcome);
}

void BM_OpenPrintDialog(benchmark::State &state)
{
    Fixture fx;
    if (!QFile::exists(fx.paths.programFolder + "/0.gif")) state.SkipWithError("no staged pictures; build the assets");
    FormPrt dialog(fx.m, fx.pv, fx.env);
    dialog.setPaths(fx.paths);
    dialog.takePrintLog = nullptr;
    dialog.prepare();
    for (auto _ : state) openAndClose(dialog);
}
BENCHMARK(BM_OpenPrintDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FirstOpenOfARun(benchmark::State &state)
{
    Fixture fx;
    if (!QFile::exists(fx.paths.programFolder + "/0.gif")) state.SkipWithError("no staged pictures; build the assets");
    for (auto _ : state) {
        FormPrt dialog(fx.m, fx.pv, fx.env);
        dialog.setPaths(fx.paths);
        dialog.takePrintLog = nullptr;
        dialog.prepare();
        openAndClose(dialog);
    }
}
BENCHMARK(BM_FirstOpenOfARun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    setProgramPrinter(chooseStartupPrinter(printerService().defaultPrinter(), printerService().installedPrinters()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
