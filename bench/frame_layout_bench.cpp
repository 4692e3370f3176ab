// What the preview does on every keystroke in the name box: re-lay the edited frame and
// re-place all frames. And the first layout of a run, before any font is cached.
#include "engine/frame_layout.h"
#include "engine/geometry.h"
#include "engine/text_shaping.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

// Times laying out the Name frame and placing the frames again, once with the font cache warm and
// once with it emptied. Each benchmark builds its own fixture, whose constructor fits the preview
// and lays out all the frames, so the fonts are already cached when a loop starts. main times one
// layout by hand before it runs the benchmarks, because a fixture built earlier would have loaded
// the face.
struct Fixture {
    ozn::Model model = ozn::defaultModel();
    ozn::Preview pv;
    ozn::LayoutEnv env;
    Fixture()
    {
        model.sheet.frame(ozn::FrameSlot::Name).text = QStringLiteral("山田太郎\r\n花子");
        pv.ratios = ozn::ratiosOfRow(model.ratios, model.sheet.paperIndex); // A4 row
        ozn::fitPreview(pv, 400, 300);
        ozn::layoutAllFramesPreview(model, pv, env);
        ozn::placeFrames(pv, model.sheet);
    }
};

void BM_KeystrokeRelayout(benchmark::State &state)
{
    Fixture fx;
    for (auto _ : state) {
        ozn::layoutFramePreview(fx.model, fx.pv, ozn::FrameSlot::Name, fx.env);
        ozn::placeFrames(fx.pv, fx.model.sheet);
        benchmark::DoNotOptimize(fx.pv.frames[5].image.constBits());
    }
}
BENCHMARK(BM_KeystrokeRelayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ColdLayout(benchmark::State &state)
{
    Fixture fx;
    for (auto _ : state) {
        // Emptying the cache stays off the clock. It has to happen in each pass, since the layout
        // below fills the cache again.
        state.PauseTiming();
        ozn::text::clearFontCache();
        state.ResumeTiming();
        ozn::layoutFramePreview(fx.model, fx.pv, ozn::FrameSlot::Name, fx.env);
        ozn::placeFrames(fx.pv, fx.model.sheet);
        benchmark::DoNotOptimize(fx.pv.frames[5].image.constBits());
    }
}
BENCHMARK(BM_ColdLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first. A non-empty value from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    {
        // The very first layout of the process: nothing of the face is loaded yet.
        ozn::Model model = ozn::defaultModel();
        model.sheet.frame(ozn::FrameSlot::Name).text = QStringLiteral("山田太郎\r\n花子");
        ozn::Preview pv;
        pv.ratios = ozn::ratiosOfRow(model.ratios, model.sheet.paperIndex);
        ozn::fitPreview(pv, 400, 300);
        // Building the model and fitting the preview stay outside the interval; only the layout
        // and the placing are timed.
        const auto t0 = std::chrono::steady_clock::now();
        ozn::layoutFramePreview(model, pv, ozn::FrameSlot::Name, ozn::LayoutEnv{});
        ozn::placeFrames(pv, model.sheet);
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("first layout in this process: %.2f ms\n",
                    std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
