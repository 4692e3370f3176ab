// Opening the print dialog for a sheet, as a shop clerk does for every sheet: the page
// raster drawn, the paper's profile applied, the dialog shown with its preview, then closed
// by its close box. Target: under 150 ms. Also the first opening of a run, which prepares
// the dialog (printer list, papers of the printer from CUPS).
#include "bench_setup.h"
#include "engine/geometry.h"
#include "platform/printers.h"
#include "printing/print_command.h"
#include "printing/print_dialog.h"
#include "printing/printer_profile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

using namespace ozn;

namespace {

struct Fixture {
    // The staged program folder: the real mizuhiki pictures.
    bench::StagedFolders folders;
    AppPaths paths = folders.appPaths();
    EngineResources res = folders.resources();
    LayoutEnv env;
    Model m;
    Preview pv;

    Fixture()
    {
        paths.desktopFolder = folders.dir.path() + "/Desktop";
        bench::writeSampleSheet(m, pv);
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
void openAndClose(PrintDialog &dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
    PrintCommandHooks hooks;
    hooks.paperName = [] { return QStringLiteral("A4"); };
    benchmark::DoNotOptimize(runPrintCommand(dialog, hooks).outcome);
}

void BM_OpenPrintDialog(benchmark::State &state)
{
    Fixture fx;
    if (!fx.folders.picturesStaged()) state.SkipWithError("no staged pictures; build the assets");
    PrintDialog dialog(fx.m, fx.pv, fx.env);
    dialog.setPaths(fx.paths);
    dialog.takePrintLog = nullptr;
    dialog.prepare();
    for (auto _ : state) openAndClose(dialog);
}
BENCHMARK(BM_OpenPrintDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FirstOpenOfARun(benchmark::State &state)
{
    Fixture fx;
    if (!fx.folders.picturesStaged()) state.SkipWithError("no staged pictures; build the assets");
    for (auto _ : state) {
        PrintDialog dialog(fx.m, fx.pv, fx.env);
        dialog.setPaths(fx.paths);
        dialog.takePrintLog = nullptr;
        dialog.prepare();
        openAndClose(dialog);
    }
}
BENCHMARK(BM_FirstOpenOfARun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The first opening as the user meets it: ozn prepares the dialog (printer list and papers)
// during start-up, so the first press of the print button pays only the opening itself, on
// a fresh dialog.
void BM_FirstOpenAfterStartUp(benchmark::State &state)
{
    Fixture fx;
    if (!fx.folders.picturesStaged()) state.SkipWithError("no staged pictures; build the assets");
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<PrintDialog>(fx.m, fx.pv, fx.env);
        dialog->setPaths(fx.paths);
        dialog->takePrintLog = nullptr;
        dialog->prepare();
        state.ResumeTiming();
        openAndClose(*dialog);
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpenAfterStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ozn::bench::useTemporaryHome(home);
    return ozn::bench::runBenchmarks<QApplication>(argc, argv, [] {
        ozn::setProgramPrinter(
            ozn::chooseStartupPrinter(ozn::printerService().defaultPrinter(), ozn::printerService().installedPrinters()));
    });
}
