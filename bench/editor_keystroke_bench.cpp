// One keystroke in the name box up to new preview data (no widget paint): the frame's
// text is written, the frame laid out again and the frames placed again.
#include "bench_setup.h"
#include "editor/main_window.h"
#include "editor/sheet_view.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

const QString kNames[2] = {QStringLiteral("山田太郎"), QStringLiteral("山田太郎様")};

// state.range(0): the screen's device pixel ratio (1 or 2).
void BM_KeystrokeSheetView(benchmark::State &state)
{
    ozn::Model model = ozn::defaultModel();
    ozn::SheetView view(model);
    view.setDevicePixelRatio(double(state.range(0)));
    view.setArea(ozn::bench::kWindowPreviewWidthMm, ozn::bench::kWindowPreviewHeightMm);
    view.applyPaper(model.sheet.paperIndex, false);
    int i = 0;
    for (auto _ : state) {
        model.sheet.frame(ozn::FrameSlot::Name).text = kNames[i++ & 1];
        view.layoutFrame(ozn::FrameSlot::Name);
        view.placeFrames();
        benchmark::DoNotOptimize(view.preview().box(ozn::FrameSlot::Name).image.constBits());
    }
}
BENCHMARK(BM_KeystrokeSheetView)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same through the name box's change handling of the real window.
void BM_KeystrokeNameBox(benchmark::State &state)
{
    ozn::Model model = ozn::defaultModel();
    ozn::MainWindow window(model);
    window.resize(1024, 720);
    window.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        window.nameBox()->setPlainText(kNames[i++ & 1]);
        benchmark::DoNotOptimize(window.sheetView().preview().box(ozn::FrameSlot::Name).image.constBits());
    }
}
BENCHMARK(BM_KeystrokeNameBox)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) { return ozn::bench::runBenchmarks<QApplication>(argc, argv); }
