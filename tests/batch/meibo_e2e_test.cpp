// End to end: MEIBO's window (offscreen, its prompts scripted) hands a list of five records
// on two papers to the staged ozn, which prints them on the cups-pdf queue. The queue
// comes from scripts/start-cups.sh.
#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "batch/meibo_e2e_fixture.h"
#include "meibo/meibo_window.h"
#include "common/textfile.h"
#include "platform/prompts.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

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

class MeiboEndToEnd : public test::MeiboPrintTest {};

TEST_F(MeiboEndToEnd, FiveRecordsOnTwoPapersPrintThroughTheStagedOzn)
{
    const QString stage = test::stageFolder();
    ASSERT_TRUE(QFileInfo::exists(test::stagedProgram("ozn")));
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
    test::AlwaysOk prompter;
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

    // Five pages, however the jobs took them (one PDF per job, named after its first
    // record); every page of a PDF on the paper of the record that names it.
    int pageCount = 0;
    const QStringList pdfs = test::waitForPdfs(
        test::kSheetQueue, token,
        [&pageCount](const QStringList &found) {
            pageCount = 0;
            for (const QString &pdf : found) pageCount += int(pageSizesMm(pdf).size());
            return pageCount >= 5;
        },
        240000);
    made << pdfs;
    ASSERT_EQ(pageCount, 5) << pdfs.join(", ").toStdString();
    // The first record of each paper leads its run.
    EXPECT_EQ(pdfs.filter(token + "A").size(), 1) << pdfs.join(", ").toStdString();
    EXPECT_EQ(pdfs.filter(token + "B").size(), 1) << pdfs.join(", ").toStdString();
    int a4 = 0, a5 = 0;
    for (int i = 0; i < pdfs.size(); ++i) {
        int r = 0;
        while (r < 5 && !pdfs[i].contains(token + QChar('A' + r))) ++r;
        ASSERT_LT(r, 5) << pdfs[i].toStdString();
        const QSize want = records[r].paper == 3 ? QSize(210, 297) : QSize(148, 210);
        const auto near = [](QSize a, QSize b) { return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1; };
        for (const QSize &s : pageSizesMm(pdfs[i])) {
            EXPECT_TRUE(near(s, want) || near(s, want.transposed())) << "record " << r << ": " << s.width() << "x" << s.height();
            (s.width() * s.height() > 40000 ? a4 : a5) += 1;
        }
        // Something was printed on every page.
        const QList<QImage> images = test::pdfPages(pdfs[i], 20, home.path() + QStringLiteral("/pdf%1").arg(i));
        ASSERT_FALSE(images.isEmpty()) << pdfs[i].toStdString();
        for (const QImage &img : images) {
            int inked = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 200) ++inked;
            EXPECT_GT(inked, 10) << "a page of " << pdfs[i].toStdString() << " came out blank";
        }
    }
    EXPECT_EQ(a4, 3);
    EXPECT_EQ(a5, 2);

    // The log holds the header and each record once.
    const QStringList log = readTextLines(paths.workFolder + "/meibo.log").lines;
    ASSERT_EQ(log.size(), 6);
    for (const QString &l : list) EXPECT_EQ(log.count(l), 1);
}
