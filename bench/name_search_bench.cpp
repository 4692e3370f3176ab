// The name helper's search over the staged name table: each key press searches again, so
// one search (and the list refill) must stay well under 10 ms.
#include "editor/name_search.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

const ozn::NameTable &realTable()
{
    static const ozn::NameTable table = ozn::loadNameTable(QStringLiteral(OZN_STAGE_DIR "/name_db.csv"));
    return table;
}

const char16_t *const kReadings[] = {u"さ", u"たな", u"わたなべ", u"しよう", u"んん"};

// state.range(0): which reading of kReadings.
void BM_SearchNames(benchmark::State &state)
{
    const ozn::NameTable &table = realTable();
    if (table.lines.isEmpty()) {
        state.SkipWithError("name_db.csv is not staged");
        return;
    }
    const QString reading = QString::fromUtf16(kReadings[state.range(0)]);
    qsizetype found = 0;
    for (auto _ : state) {
        const QStringList names = ozn::searchNames(table, reading);
        found = names.size();
        benchmark::DoNotOptimize(names.constData());
    }
    state.counters["found"] = double(found);
    state.SetLabel(reading.toStdString());
}
BENCHMARK(BM_SearchNames)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One key press in the helper window: the reading box changes, the list is filled again.
void BM_KeyPressFillsTheList(benchmark::State &state)
{
    if (realTable().lines.isEmpty()) {
        state.SkipWithError("name_db.csv is not staged");
        return;
    }
    ozn::NameSearchDialog helper(realTable());
    helper.show();
    QApplication::processEvents();
    for (auto _ : state) {
        helper.restart();
        helper.pressKey(QStringLiteral("さ")); // the widest first key
        benchmark::DoNotOptimize(helper.results().size());
    }
}
BENCHMARK(BM_KeyPressFillsTheList)->Unit(benchmark::kMillisecond);

// Reading the table, as each opening of the helper does.
void BM_LoadNameTable(benchmark::State &state)
{
    for (auto _ : state) {
        const ozn::NameTable table = ozn::loadNameTable(QStringLiteral(OZN_STAGE_DIR "/name_db.csv"));
        benchmark::DoNotOptimize(table.lines.size());
    }
}
BENCHMARK(BM_LoadNameTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
