// End to end: the staged ozn started as MEIBO starts it, with a batch file of three records
// in code page 932, prints three sheets on the cups-pdf queue and ends by itself without
// touching the settings file. The queue comes from scripts/start-cups.sh.
#include "common/textfile.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"
#include "support/end_to_end.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pages of a PDF file as poppler reads them; 0 when it cannot.
int pdfPageCount(const QString &path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    if (!p.waitForFinished(30000)) return 0;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return 0;
}

class BatchEndToEnd : public test::PdfQueueTest {
protected:
    test::TempHome home;
};

TEST_F(BatchEndToEnd, MeiboCommandLinePrintsEveryRecordAndEnds)
{
    const QString stage = test::stageFolder();
    ASSERT_TRUE(QFileInfo::exists(test::stagedProgram("ozn")));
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
    QProcessEnvironment env = test::stagedEnvironment(home);
    env.insert("PRINTER", test::kSheetQueue); // the queue is this run's default printer
    ozn.setProcessEnvironment(env);
    ozn.start(test::stagedProgram("ozn"), {"MEIBO,3,0,1"});
    ASSERT_TRUE(ozn.waitForStarted(10000));
    ASSERT_TRUE(ozn.waitForFinished(180000)) << "ozn did not end by itself";
    const QString log = QString::fromUtf8(ozn.readAllStandardError());
    EXPECT_EQ(ozn.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ozn.exitCode(), 0) << log.toStdString();
    // One line per record on standard error.
    for (const QString &n : names) EXPECT_TRUE(log.contains(n)) << log.toStdString();

    // Three A4 pages with ink on them, one per record, however the jobs took them (one PDF
    // per job, named after its first record).
    int pages = 0;
    const QStringList pdfs = test::waitForPdfs(
        test::kSheetQueue, token,
        [&pages](const QStringList &found) {
            pages = 0;
            for (const QString &p : found) pages += pdfPageCount(p);
            return pages >= 3;
        },
        120000);
    made << pdfs;
    ASSERT_EQ(pages, 3) << pdfs.join(", ").toStdString();
    // The first record's name leads, whether it names the one job or the first of three.
    EXPECT_EQ(pdfs.filter(token + "A").size(), 1) << pdfs.join(", ").toStdString();
    QList<QImage> images;
    for (int i = 0; i < pdfs.size(); ++i) images << test::pdfPages(pdfs[i], 30, home.path() + QStringLiteral("/pdf%1").arg(i));
    ASSERT_EQ(images.size(), 3) << "one page per record";
    for (int i = 0; i < 3; ++i) {
        const QImage &img = images[i];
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
