// The batch hand-off: 100 records of MEIBO's batch file put into the sheet one after
// another and printed onto a PDF printer (default face, A4, mizuhiki on), through the
// real main window, as `ozn MEIBO,3,1,1` does. Target: the whole batch under 2 s.
#include "bench_setup.h"
#include "intake/intake.h"
#include "common/textfile.h"
#include "editor/main_window.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ozn;

namespace {

const char *const kFamily[] = {"山田", "鈴木", "佐藤", "髙橋", "田中", "渡辺", "伊藤", "中村", "小林", "加藤"};
const char *const kGiven[] = {"太郎", "花子", "一郎", "美咲", "健一", "由美", "翔太", "陽子", "大輔", "直樹"};

// Each print job goes to its own PDF file, named after its first record; records that
// share a job are its pages. state.range(0): the mizuhiki flag of the command line (1 as
// targeted; 0 shows what the picture costs).
void BM_BatchHandOff100(benchmark::State &state)
{
    const bench::StagedFolders folders(QStringLiteral("MEIBO"));
    const QTemporaryDir &dir = folders.dir;
    Model model = defaultModel();
    MainWindow window(model);
    window.resize(1024, 720);
    window.setPaths(folders.appPaths());
    window.sheetView().preview().windowShown = true;

    QStringList lines;
    for (int i = 0; i < 100; ++i) {
        const QString name = QString::fromUtf8(kFamily[i % 10]) + QStringLiteral("\\n") + QString::fromUtf8(kGiven[(i / 10) % 10]);
        lines << QStringLiteral("03,,1,令和六年十月吉日,01:御祝,,,,%1,株式会社山田商店,,,, ").arg(name);
    }
    if (!writeTextLines(folders.dataFolder + "/MEIBO/meibo.csv", lines).written) state.SkipWithError("cannot write the batch file");

    ScopedScriptedPrompts quiet;
    BatchOptions options;
    options.tellUser = false;
    options.showProgress = false;
    int jobs = 0;
    options.preparePrinter = [&](QPrinter &p, int i) {
        ++jobs;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(dir.path() + QStringLiteral("/sheet%1.pdf").arg(i));
    };
    int printed = 0;
    for (auto _ : state) {
        jobs = 0;
        const BatchReport r = runBatchHandOff(window, QStringLiteral("MEIBO,3,%1,1").arg(state.range(0)), options);
        printed = r.count(RecordOutcome::Printed);
    }
    if (printed != 100) state.SkipWithError("not every record was printed");
    state.counters["sheets"] = printed;
    state.counters["jobs"] = jobs;
}
BENCHMARK(BM_BatchHandOff100)->Arg(1)->Arg(0)->ArgName("mizuhiki")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv) { return ozn::bench::runBenchmarks<QApplication>(argc, argv); }
