// MEIBO's import: a CSV file of ten thousand lines read, parsed and registered, in both
// line formats and both encodings. The list window must take such a file in well under a second.
#include "batch/meibo_list.h"
#include "common/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ozn;

namespace {

// Measures the import of a generated 10000-line list against a fixed table of 24 papers. The file
// is written once per benchmark call, before the loop, so only importListFile and the count check
// are timed. The table's entries run from "01:豆判" to "24:No.24"; the 13 names cover the first
// entries.
const QStringList kPapers = [] {
    QStringList p;
    const char *names[] = {"豆判", "A5", "A4", "A3", "B5", "B4", "半紙判", "美濃判", "中杉判", "熨斗袋（最小）",
                           "熨斗袋(小)", "熨斗袋(中)", "短冊"};
    for (int i = 0; i < 24; ++i)
        p << QStringLiteral("%1:").arg(i + 1, 2, 10, QLatin1Char('0')) +
                 (i < 13 ? QString::fromUtf8(names[i]) : QStringLiteral("No.%1").arg(i + 1));
    return p;
}();

QString makeFile(const QTemporaryDir &dir, bool shortFormat, bool utf8)
{
    QString text;
    for (int i = 0; i < 10000; ++i) {
        // The long format cycles through papers 01 to 13: i = 14 gives paper "02", then 14 % 5 + 1
        // = 5 in the third field, and the name 太郎14.
        if (shortFormat)
            text += QString::fromUtf8("Ａ４,御祝,山田/太郎%1,%2,1\r\n").arg(i).arg(i % 5 + 1);
        else
            text += QString::fromUtf8("%1,,%2,株式会社,01:御祝,,,代表取締役,山田 太郎%3,,,,2, \r\n")
                        .arg(i % 13 + 1, 2, 10, QLatin1Char('0')).arg(i % 5 + 1).arg(i);
    }
    const QString path = dir.filePath(QStringLiteral("list%1%2.csv").arg(shortFormat).arg(utf8));
    QFile f(path);
    // The file is closed, and so flushed, when f goes out of scope at the return, before the
    // import opens it.
    if (f.open(QIODevice::WriteOnly)) f.write(utf8 ? text.toUtf8() : encodeCp932(text));
    return path;
}

void BM_ImportTenThousandLines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        const ListFileImport r = importListFile(path, kPapers);
        if (r.outcome.registered.size() != 10000) state.SkipWithError("lines failed to import");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ImportTenThousandLines)
    ->ArgNames({"short", "utf8"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
