// End to end: the staged ozn started as MEIBO starts it, with a batch file of three records
// in code page 932, prints three sheets on the cups-pdf queue and ends by itself without
// touching the settings file. The queue comes from scripts/start-cups.sh.
#include "common/textfile.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"
#include "support/temp_home.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

const QString kQueue = qEnvironmentVariableIsSet("OZN_E2E_QUEUE") ? qEnvironmentVariable("OZN_E2E_QUEUE")
                                                                   : QStringLiteral("ozn-e2e-pdf");

bool queueReady() { return !QPrinterInfo::printerInfo(kQueue).isNull(); }

QString outFolder()
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(kQueue));
    if (!conf.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : conf.readAll().split('\n'))
        if (line.startsWith("Out ")) return QString::fromUtf8(line.mid(4).trimmed());
    return {};
}

bool jobsDone()
{
    QProcess p;
    p.start("lpstat", {"-o", kQueue});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().trimmed().isEmpty();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pages of a PDF file as poppler reads them; 0 when it cannot.
int pdfPages(const QString &path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    if (!p.waitForFinished(30000)) return 0;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return 0;
}

class BatchEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!queueReady()) {
            QProcess p;
            p.start("bash", {QStringLiteral(OZN_SOURCE_DIR) + "/scripts/start-cups.sh"});
            p.waitForFinished(300000);
        }
    }
    void SetUp() override
    {
        if (!queueReady()) {
            if (qEnvironmentVariableIsSet("OZN_E2E_ALLOW_SKIP"))
                GTEST_SKIP() << "no CUPS queue " << kQueue.toStdString() << " (OZN_E2E_ALLOW_SKIP is set)";
            FAIL() << "the CUPS queue " << kQueue.toStdString() << " is missing and scripts/start-cups.sh could not add it";
        }
        out = outFolder();
        ASSERT_FALSE(out.isEmpty());
    }
    void TearDown() override
    {
        for (const QString &f : made) QFile::remove(f);
    }

    test::TempHome home;
    QString out;
    QStringList made;
};

TEST_F(BatchEndToEnd, MeiboCommandLinePrintsEveryRecordAndEnds)
{
    const QString stage = QStringLiteral(OZN_STAGE_DIR);
    ASSERT_TRUE(QFileInfo::exists(stage + "/ozn"));
    ASSERT_FALSE(QFileInfo::exists(stage + QStringLiteral("/熨斗紙_Data")));
    // The data folder in the drive root (the home folder here); the batch folder as MEIBO names it.
    const QString data = home.path() + QStringLiteral("/熨斗紙_Data");
    ASSERT_TRUE(QDir().mkpath(data + "/MEIBO"));
    // A token in every name finds this run's PDFs: cups-pdf names a file after its job.
    const QString token = QStringLiteral("e2e%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    const QStringList names = {QStringLiteral("山田") + token + "A", QStringLiteral("鈴木") + token + "B",
                               QStringLiteral("髙橋") + token + "C"};
    const QStringList lines = {
        QStringLiteral("03,,1,,01:御祝,,,,%1,,賞味期限,,, ").arg(names[0]),
        QStringLiteral("03,,1,,寿,,,,%1,,,,2, ").arg(names[1]),
        QStringLiteral("03,,1,,30:御霊前,,,,%1,,,,, ").arg(names[2]),
    };
    ASSERT_TRUE(writeTextLines(data + "/MEIBO/meibo.csv", lines).written);
    ASSERT_EQ(readAll(data + "/MEIBO/meibo.csv").left(3), QByteArray("03,"));

    // A settings file that must come out of the batch untouched.
    const QString settings = home.configHome() + "/ozn30";
    ASSERT_TRUE(QDir().mkpath(settings));
    ASSERT_TRUE(writeTextLines(settings + "/ozn.ini", settingsLines(defaultModel())).written);
    const QByteArray iniBefore = readAll(settings + "/ozn.ini");
    const QDateTime iniTime = QFileInfo(settings + "/ozn.ini").lastModified();
    QThread::msleep(20);

    QProcess ozn;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.configHome());
    env.insert("XDG_DESKTOP_DIR", home.desktop());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PRINTER", kQueue); // the queue is this run's default printer
    ozn.setProcessEnvironment(env);
    ozn.start(stage + "/ozn", {"MEIBO,3,0,1"});
    ASSERT_TRUE(ozn.waitForStarted(10000));
    ASSERT_TRUE(ozn.waitForFinished(180000)) << "ozn did not end by itself";
    const QString log = QString::fromUtf8(ozn.readAllStandardError());
    EXPECT_EQ(ozn.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ozn.exitCode(), 0) << log.toStdString();
    // One line per record on standard error.
    for (const QString &n : names) EXPECT_TRUE(log.contains(n)) << log.toStdString();

    // Three A4 pages with ink on them, one per record, however the jobs took them (one PDF
    // per job, named after its first record).
    QStringList pdfs;
    QDeadlineTimer deadline(120000);
    int pages = 0;
    while (!deadline.hasExpired()) {
        pdfs = QDir(out).entryList({"*" + token + "*.pdf"}, QDir::Files, QDir::Name);
        if (!pdfs.isEmpty() && jobsDone()) {
            pages = 0;
            for (const QString &p : pdfs) pages += pdfPages(out + "/" + p);
            if (pages >= 3) break;
        }
        QThread::msleep(300);
    }
    for (const QString &p : pdfs) made << out + "/" + p;
    ASSERT_EQ(pages, 3) << pdfs.join(", ").toStdString();
    // The first record's name leads, whether it names the one job or the first of three.
    EXPECT_EQ(pdfs.filter(token + "A").size(), 1) << pdfs.join(", ").toStdString();
    QStringList pngs;
    for (int i = 0; i < pdfs.size(); ++i) {
        const QString prefix = home.path() + QStringLiteral("/pdf%1").arg(i);
        QProcess p;
        p.start("pdftoppm", {"-r", "30", "-png", out + "/" + pdfs[i], prefix});
        ASSERT_TRUE(p.waitForFinished(60000));
        for (const QString &png : QDir(home.path()).entryList({QStringLiteral("pdf%1-*.png").arg(i)}, QDir::Files, QDir::Name))
            pngs << home.path() + "/" + png;
    }
    ASSERT_EQ(pngs.size(), 3) << "one page per record";
    for (int i = 0; i < 3; ++i) {
        const QImage img(pngs[i]);
        EXPECT_NEAR(img.width(), 210 * 30 / 25.4, 2);
        EXPECT_NEAR(img.height(), 297 * 30 / 25.4, 2);
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 220) ++inked; // the mourning ink is a light grey
        EXPECT_GT(inked, 20) << "page " << i << " came out blank";
    }

    // The settings file is as it was; the only file beside it is the backup that a clean
    // read leaves, a byte copy of it.
    EXPECT_EQ(readAll(settings + "/ozn.ini"), iniBefore);
    EXPECT_EQ(QFileInfo(settings + "/ozn.ini").lastModified(), iniTime);
    if (QFileInfo::exists(settings + "/ozn.bak")) EXPECT_EQ(readAll(settings + "/ozn.bak"), iniBefore);
}

} // namespace
