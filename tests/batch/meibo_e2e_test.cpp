// End to end: MEIBO's window (offscreen, its prompts scripted) hands a list of five records
// on two papers to the staged ozn, which prints them on the cups-pdf queue. The queue
// comes from scripts/start-cups.sh.
#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "batch/meibo_print_prompt.h"
#include "batch/meibo_window.h"
#include "common/textfile.h"
#include "platform/prompts.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QPushButton>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

const QString kQueue = qEnvironmentVariableIsSet("OZN_E2E_QUEUE") ? qEnvironmentVariable("OZN_E2E_QUEUE")
                                                                   : QStringLiteral("ozn-e2e-pdf");

bool queueReady() { return !QPrinterInfo::printerInfo(kQueue).isNull(); }

QString queueOutFolder()
{
    QFile conf(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(kQueue));
    if (!conf.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray &line : conf.readAll().split('\n'))
        if (line.startsWith("Out ")) return QString::fromUtf8(line.mid(4).trimmed());
    return {};
}

bool queueEmpty()
{
    QProcess p;
    p.start("lpstat", {"-o", kQueue});
    p.waitForFinished(10000);
    return p.readAllStandardOutput().trimmed().isEmpty();
}

class AlwaysOk : public PaperPrompter {
public:
    QStringList asked;
    bool askPaper(const QString &text) override
    {
        asked << text;
        return true;
    }
    bool printMizuhiki() const override { return false; }
    bool automatic() const override { return true; }
};

// The page size of each page of a PDF, in whole millimetres.
QList<QSize> pageSizesMm(const QString &pdf)
{
    QProcess p;
    p.start("pdfinfo", {"-f", "1", "-l", "99", pdf});
    p.waitForFinished(30000);
    QList<QSize> sizes;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // "Page    1 size: 595.276 x 841.89 pts (A4)"
        const QList<QByteArray> w = line.simplified().split(' ');
        if (w.size() >= 7 && w[0] == "Page" && w[2] == "size:")
            sizes << QSize(qRound(w[3].toDouble() * 25.4 / 72), qRound(w[5].toDouble() * 25.4 / 72));
    }
    return sizes;
}

} // namespace

class MeiboEndToEnd : public ::testing::Test {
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
        out = queueOutFolder();
        ASSERT_FALSE(out.isEmpty());
        oldPrinter = qgetenv("PRINTER");
        qputenv("PRINTER", kQueue.toUtf8()); // the ozn started inherits it as its default printer
    }
    void TearDown() override
    {
        qputenv("PRINTER", oldPrinter);
        for (const QString &f : made) QFile::remove(f);
    }

    test::TempHome home;
    QString out;
    QByteArray oldPrinter;
    QStringList made;
};

TEST_F(MeiboEndToEnd, FiveRecordsOnTwoPapersPrintThroughTheStagedOzn)
{
    const QString stage = QStringLiteral(OZN_STAGE_DIR);
    ASSERT_TRUE(QFileInfo::exists(stage + "/ozn"));
    ASSERT_FALSE(QFileInfo::exists(stage + QStringLiteral("/熨斗紙_Data")));
    const MeiboPaths paths = resolveMeiboPaths(stage, home.path(), home.configHome());
    ASSERT_TRUE(writeTextLines(paths.settingsFolder + "/ozn.ini", settingsLines(defaultModel())).written);

    // A token in every name finds this run's PDFs: cups-pdf names a file after its job.
    const QString token = QStringLiteral("mb%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    const struct { int paper; const char *name; } records[] = {
        {3, "山田"}, {2, "鈴木"}, {3, "佐藤"}, {2, "髙橋"}, {3, "田中"},
    };
    QStringList list;
    int i = 0;
    for (const auto &r : records) {
        EntryPanel p;
        p.paperPosition = r.paper - 1;
        p.text(EntryPanel::kInscription) = QStringLiteral("01:御祝");
        p.text(EntryPanel::kName) = QString::fromUtf8(r.name) + token + QChar('A' + i++);
        list << registerLine(p);
    }
    ASSERT_TRUE(writeListFile(paths.workFolder, list));

    ScopedScriptedPrompts prompts;
    AlwaysOk prompter;
    MeiboWindow w(paths, readRegistries(paths.settingsFolder));
    w.setPaperPrompter(&prompter);
    w.loadSavedState();
    w.show();
    ASSERT_EQ(w.entries().size(), 5);
    w.findChild<QPushButton *>("ButtonPrint")->click();

    ASSERT_EQ(prompter.asked.size(), 2);
    EXPECT_TRUE(prompter.asked[0].startsWith(QString::fromUtf8("02:A5 紙を\r\n\r\n2 枚")));
    EXPECT_TRUE(prompter.asked[1].startsWith(QString::fromUtf8("03:A4 紙を\r\n\r\n3 枚")));
    ASSERT_EQ(prompts.shown().size(), 1) << prompts.shown().value(0).text.toStdString();
    EXPECT_EQ(prompts.shown()[0].text, QString::fromUtf8("印刷完了"));
    EXPECT_TRUE(w.entries().isEmpty());
    ASSERT_TRUE(w.close());
    EXPECT_TRUE(readListFile(paths.workFolder).isEmpty());

    // Five pages on their records' papers. A batch may send its records as one job, so the
    // pages are counted across every PDF of this run (cups-pdf names a file after its job's
    // first record).
    QStringList pdfs;
    QList<QPair<QString, int>> pages; // file and page number
    QList<QSize> sizes;
    QDeadlineTimer deadline(240000);
    while (!deadline.hasExpired()) {
        pdfs = QDir(out).entryList({"*" + token + "*.pdf"}, QDir::Files, QDir::Name);
        pages.clear();
        sizes.clear();
        if (queueEmpty()) {
            for (const QString &f : pdfs) {
                const QList<QSize> s = pageSizesMm(out + "/" + f);
                for (int n = 0; n < s.size(); ++n) pages.append({f, n + 1});
                sizes += s;
            }
            if (sizes.size() >= 5) break;
        }
        QThread::msleep(300);
    }
    for (const QString &p : pdfs) made << out + "/" + p;
    ASSERT_EQ(sizes.size(), 5) << pdfs.join(", ").toStdString();
    int a4 = 0, a5 = 0;
    for (int n = 0; n < sizes.size(); ++n) {
        const QSize s = sizes[n];
        const auto near = [](QSize a, QSize b) { return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1; };
        if (near(s, QSize(210, 297)) || near(s, QSize(297, 210))) ++a4;
        else if (near(s, QSize(148, 210)) || near(s, QSize(210, 148))) ++a5;
        else ADD_FAILURE() << "page " << n << ": " << s.width() << "x" << s.height();
        // Something was printed on it.
        const QString prefix = home.path() + QStringLiteral("/page%1").arg(n);
        const QString pageNo = QString::number(pages[n].second);
        QProcess ppm;
        ppm.start("pdftoppm", {"-r", "20", "-png", "-singlefile", "-f", pageNo, "-l", pageNo,
                               out + "/" + pages[n].first, prefix});
        ASSERT_TRUE(ppm.waitForFinished(60000));
        const QImage img(prefix + ".png");
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 200) ++inked;
        EXPECT_GT(inked, 10) << "page " << n << " came out blank";
    }
    EXPECT_EQ(a4, 3);
    EXPECT_EQ(a5, 2);

    // The log holds the header and each record once.
    const QStringList log = readTextLines(paths.workFolder + "/meibo.log").lines;
    ASSERT_EQ(log.size(), 6);
    for (const QString &l : list) EXPECT_EQ(log.count(l), 1);
}
