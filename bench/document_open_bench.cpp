// Opening a document up to new preview data: the file read, the paper change it brings
// and the preview's layout of every frame (no widget paint). Two documents on different
// papers take turns, so every open changes the paper.
#include "bench_setup.h"
#include "documents/document_files.h"
#include "editor/sheet_view.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_OpenDocument(benchmark::State &state)
{
    QTemporaryDir data;
    ozn::ScopedScriptedPrompts prompts; // a message, if any, must not wait for a click
    ozn::DocumentEnv env;
    env.dataFolder = data.path();

    ozn::Model model = ozn::defaultModel();
    const QString texts[7] = {QStringLiteral("令和七年十二月吉日"), QStringLiteral("御祝"), QStringLiteral("株式会社 折善"),
                              QStringLiteral("内"), QStringLiteral("代表取締役"), QStringLiteral("山田太郎"),
                              QStringLiteral("営業部一同")};
    for (int s = 0; s < ozn::kFrameCount; ++s) model.sheet.frames[s].text = texts[s];
    model.sheet.frame(ozn::FrameSlot::UpperRight).leftMm = 240;
    model.sheet.frame(ozn::FrameSlot::UpperRight).topMm = 15;
    model.sheet.paperIndex = 2;
    ozn::FileSave(model, QStringLiteral("A4"), env);
    model.sheet.paperIndex = 5;
    ozn::FileSave(model, QStringLiteral("B4"), env);

    ozn::Model open = ozn::defaultModel();
    ozn::SheetView view(open);
    view.setArea(ozn::bench::kWindowPreviewWidthMm, ozn::bench::kWindowPreviewHeightMm);
    view.applyPaper(open.sheet.paperIndex, false);
    const QString names[2] = {QStringLiteral("Ａ４"), QStringLiteral("Ｂ４")};
    int i = 0;
    for (auto _ : state) {
        ozn::FileLoad(open, names[i++ & 1], ozn::LoadMode::Normal, env);
        view.applyPaper(open.sheet.paperIndex, false);
        benchmark::DoNotOptimize(view.preview().box(ozn::FrameSlot::Name).image.constBits());
    }
    if (open.sheet.frame(ozn::FrameSlot::Name).text != texts[5]) state.SkipWithError("the document did not open");
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) { return ozn::bench::runBenchmarks<QApplication>(argc, argv); }
