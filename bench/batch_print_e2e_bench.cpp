// A 300-record batch end to end, as a shop sends its お歳暮 sheets at night: the staged ozn
// started with "MEIBO,3,1,1" in a fresh home, every record laid out and handed to the real
// print service on the sheet queue of scripts/start-cups.sh, the service's answer looked at,
// the program ended. Reports the wall time from start to exit, the records the service took
// and the program's peak resident memory. The queue's PDFs of the run are removed after.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const char *const kFamily[] = {"山田", "鈴木", "佐藤", "髙橋", "田中", "渡辺", "伊藤", "中村", "小林", "加藤"};
const char *const kGiven[] = {"太郎", "花子", "一郎", "美咲", "健一", "由美", "翔太", "陽子", "大輔", "直樹"};

QString queue() { return qEnvironmentVariable("OZN_E2E_QUEUE", QStringLiteral("ozn-e2e-pdf")); }
QString queueOut() { return qEnvironmentVariable("OZN_E2E_OUT", QStringLiteral("/var/spool/cups-pdf-ozn")); }

bool writeCp932(const QString &path, const QStringList &lines)
{
    QStringEncoder enc("Shift_JIS");
    QByteArray bytes;
    for (const QString &l : lines) bytes += enc.encode(l + QStringLiteral("\r\n"));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void BM_Batch300EndToEnd(benchmark::State &state)
{
    const QString program = QStringLiteral(OZN_STAGE_DIR "/ozn");
    if (!QFile::exists(program)) return state.SkipWithError("no staged ozn; build it");
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        const QString token = QStringLiteral("b300x%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(home.path() + QStringLiteral("/熨斗紙_Data/MEIBO"));
        QStringList lines;
        for (int i = 0; i < 300; ++i) {
            const QString name = QString::fromUtf8(kFamily[i % 10]) + QStringLiteral("\\n") +
                                 QString::fromUtf8(kGiven[(i / 10) % 10]) + (i == 0 ? token : QString());
            lines << QStringLiteral("03,,1,令和六年十二月吉日,01:御祝,,,,%1,株式会社山田商店,,,, ").arg(name);
        }
        if (!writeCp932(home.path() + QStringLiteral("/熨斗紙_Data/MEIBO/meibo.csv"), lines))
            return state.SkipWithError("cannot write the batch file");
        QProcess ozn;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PRINTER", queue());
        ozn.setProcessEnvironment(env);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        ozn.start(program, {QStringLiteral("MEIBO,3,1,1")});
        if (!ozn.waitForFinished(600000)) {
            ozn.kill();
            return state.SkipWithError("ozn did not end");
        }
        const double seconds = clock.elapsed() / 1000.0;

        state.PauseTiming();
        const QString log = QString::fromUtf8(ozn.readAllStandardError());
        const QRegularExpressionMatch end =
            QRegularExpression(QStringLiteral("印刷 (\\d+) 件、プリンタ待ち (\\d+) 件")).match(log);
        state.counters["seconds"] = seconds;
        state.counters["printed"] = end.hasMatch() ? end.captured(1).toDouble() : -1;
        state.counters["waiting"] = end.hasMatch() ? end.captured(2).toDouble() : -1;
        state.counters["exit"] = ozn.exitCode();
        rusage use{};
        getrusage(RUSAGE_CHILDREN, &use);
        state.counters["peak_MB"] = use.ru_maxrss / 1024.0;
        // The run's PDF: the job is named after its first record, which carries the token.
        QDeadlineTimer deadline(300000);
        bool removed = false;
        while (!removed && !deadline.hasExpired()) {
            for (const QString &f : QDir(queueOut()).entryList({QStringLiteral("*") + token + QStringLiteral("*")}))
                removed = QFile::remove(queueOut() + "/" + f) || removed;
            if (!removed) QThread::msleep(500);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Batch300EndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
