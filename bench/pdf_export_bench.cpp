// One A4 sheet with mizuhiki, a pasted picture and all seven frames written as a PDF file
// the way the print dialog's "PDFファイル" writes it (renderer, subset tags, atomic write).
// Target: well under a second, at most 1 MB.
#include "engine/geometry.h"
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

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ozn::bench::useTemporaryHome(home);
    return ozn::bench::runBenchmarks<QApplication>(argc, argv);
}
