// The sheet renderer: an A4 sheet with mizuhiki, pasted picture and all seven frames onto
// the page raster, and onto a PDF file through QPrinter's own PDF output (no CUPS).
// Targets: page raster under 40 ms; 100 sheets to a PDF file under 4 s.
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "bench_setup.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ozn;

namespace {

struct Fixture {
    // The staged program folder: the real pictures and the real rotation tool.
    bench::StagedFolders folders;
    EngineResources res = folders.resources();
    LayoutEnv env;
    Model m;
    Preview pv;

    explicit Fixture(bool pasted)
    {
        bench::writeSampleSheet(m, pv);
        m.endTexts[0].enabled = true;
        m.endTexts[0].text = QStringLiteral("品番１２３４");
        m.endTexts[0].faceName = m.basic.baseFace;
        if (pasted) {
            QImage pic(300, 200, QImage::Format_RGB32);
            pic.fill(0xFF3080C0);
            m.sheet.image.picture = pic;
            m.sheet.image.scaleTenths = 10;
            m.sheet.image.imageLeft = 20;
            m.sheet.image.imageTop = 20;
        }
        applyPaper(m, pv, res, env, 2, true);
    }
};

void BM_PageRaster(benchmark::State &state)
{
    Fixture fx(state.range(0) != 0);
    if (!fx.folders.picturesStaged()) state.SkipWithError("no staged pictures; build the assets");
    PageRaster page;
    for (auto _ : state) {
        const RenderReport rep = renderSheet(page, fx.m, fx.pv, fx.res, fx.env);
        benchmark::DoNotOptimize(rep.pages);
    }
}
BENCHMARK(BM_PageRaster)->Arg(0)->Arg(1)->ArgName("pasted")->Unit(benchmark::kMillisecond);

// The largest papers the registry takes onto the page raster, as the print dialog's preview
// draws them: 0 a 9999 x 9999 mm sheet, 1 a strip of 999 tanzaku 55 x 210 mm. Target: under
// a second and a bounded raster (the counter raster_MB), whatever the paper.
void BM_HugePageRaster(benchmark::State &state)
{
    Fixture fx(false);
    if (!fx.folders.picturesStaged()) state.SkipWithError("no staged pictures; build the assets");
    const bool strip = state.range(0) != 0;
    fx.m.paperTable[2].widthMm = strip ? QStringLiteral("55") : QStringLiteral("9999");
    fx.m.paperTable[2].heightMm = strip ? QStringLiteral("210") : QStringLiteral("9999");
    applyPaper(fx.m, fx.pv, fx.res, fx.env, 2, true);
    fx.m.print.multiTag = strip;
    fx.m.print.tagCount = QStringLiteral("999");
    fx.m.print.printMizuhiki = true;
    PageRaster page;
    for (auto _ : state) {
        const RenderReport rep = renderSheet(page, fx.m, fx.pv, fx.res, fx.env);
        benchmark::DoNotOptimize(rep.pages);
    }
    state.counters["raster_MB"] = double(page.image().sizeInBytes()) / (1024 * 1024);
    state.counters["px_per_mm"] = page.pixelsPerUnit();
}
BENCHMARK(BM_HugePageRaster)->Arg(0)->Arg(1)->ArgName("strip")->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 separate print jobs, each one sheet, each to its own PDF file.
void BM_HundredSheetsToPdf(benchmark::State &state)
{
    Fixture fx(state.range(0) != 0);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(fx.folders.dir.path() + QStringLiteral("/sheet%1.pdf").arg(i));
            PrinterPage page(printer);
            benchmark::DoNotOptimize(renderSheet(page, fx.m, fx.pv, fx.res, fx.env).pages);
        }
    }
}
BENCHMARK(BM_HundredSheetsToPdf)->Arg(0)->Arg(1)->ArgName("pasted")->Unit(benchmark::kMillisecond)->Iterations(1);

// One job of 100 pages (copies made by repeating the page); 1: without the mizuhiki,
// 2: without the frames, to see what the pages cost.
void BM_HundredPagesOneJob(benchmark::State &state)
{
    Fixture fx(false);
    if (state.range(0) == 1) fx.m.print.printMizuhiki = false;
    if (state.range(0) == 2) for (auto &f : fx.m.sheet.frames) f.text.clear();
    fx.m.print.copies = "100";
    fx.m.print.copiesByRepeat = true;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fx.folders.dir.path() + "/hundred.pdf");
        PrinterPage page(printer);
        benchmark::DoNotOptimize(renderSheet(page, fx.m, fx.pv, fx.res, fx.env).pages);
    }
}
BENCHMARK(BM_HundredPagesOneJob)->Arg(0)->Arg(1)->Arg(2)->ArgName("leaving_out")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ozn::bench::useTemporaryHome(home);
    return ozn::bench::runBenchmarks<QGuiApplication>(argc, argv);
}
