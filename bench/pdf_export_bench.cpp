// One A4 sheet with mizuhiki, a pasted picture and all seven frames written as a PDF file
// the way the print dialog's "PDFファイル" writes it (renderer, subset tags, atomic write).
// Target: well under a second, at most 1 MB. And MEIBO's batch of 100 records written as
// one PDF file through the real main window, as `ozn --pdf=… MEIBO,3,1` does, all on A4 or
// each on its own paper (A5, A4 and B4 in turn). Target: under 1 s and 3 MB with the mizuhiki.
#include "intake/intake_pdf.h"
#include "common/textfile.h"
#include "editor/main_window.h"
#include "engine/geometry.h"
#include "platform/prompts.h"
#include "printing/pdf_export.h"
#include "bench_setup.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ozn;

namespace {

void BM_SheetToPdf(benchmark::State &state)
{
    bench::StagedFolders folders;
    const EngineResources res = folders.resources();
    LayoutEnv env;
    Model m;
    Preview pv;
    bench::writeSampleSheet(m, pv);
    m.print.printMizuhiki = true;
    if (state.range(0) != 0) {
        QImage pic(300, 200, QImage::Format_RGB32);
        pic.fill(0xFF3080C0);
        m.sheet.image.picture = pic;
        m.sheet.image.scaleTenths = 10;
        m.sheet.image.imageLeft = 20;
        m.sheet.image.imageTop = 20;
    }
    applyPaper(m, pv, res, env, 2, true);
    const QString path = folders.dir.path() + "/sheet.pdf";
    QString why;
    for (auto _ : state) {
        if (!writeSheetPdf(path, m, pv, res, env, &why)) state.SkipWithError(why.toUtf8().constData());
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SheetToPdf)->Arg(0)->Arg(1)->ArgName("pasted")->Unit(benchmark::kMillisecond);

void BM_HundredRecordsToOnePdf(benchmark::State &state)
{
    const bench::StagedFolders folders(QStringLiteral("MEIBO"));
    Model model = defaultModel();
    MainWindow window(model);
    window.resize(1024, 720);
    window.setPaths(folders.appPaths());
    window.sheetView().preview().windowShown = true;
    QStringList lines;
    const bool mixed = state.range(1) != 0;
    static const char *const papers[] = {"02", "03", "06"};
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("%1,,1,令和六年十月吉日,01:御祝,,,,山田\\n%2,株式会社山田商店,,,, ")
                     .arg(QLatin1String(mixed ? papers[i % 3] : "03"))
                     .arg(i);
    if (!writeTextLines(folders.dataFolder + "/MEIBO/meibo.csv", lines).written) state.SkipWithError("cannot write the batch file");
    ScopedScriptedPrompts quiet;
    BatchOptions options;
    options.tellUser = false;
    options.showProgress = false;
    const QString path = folders.dir.path() + "/list.pdf";
    int printed = 0;
    for (auto _ : state) {
        const BatchPdfResult r = writeBatchPdf(window, QStringLiteral("MEIBO,3,%1").arg(state.range(0)), path, options);
        if (!r.written) state.SkipWithError(r.problem.toUtf8().constData());
        printed = r.batch.count(RecordOutcome::Printed);
    }
    state.counters["sheets"] = printed;
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_HundredRecordsToOnePdf)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->ArgNames({"mizuhiki", "mixed"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ozn::bench::useTemporaryHome(home);
    return ozn::bench::runBenchmarks<QApplication>(argc, argv);
}
