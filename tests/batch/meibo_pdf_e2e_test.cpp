// End to end: MEIBO's window (offscreen, its prompts scripted) hands a list of three records
// on three papers to the staged ozn, which writes them as one PDF file on the desktop; on a
// desktop too full for the file every record comes back to the list.
#include "batch/batch_record.h"
#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "meibo/meibo_print_prompt.h"
#include "meibo/meibo_window.h"
#include "common/textfile.h"
#include "platform/prompts.h"
#include "sheet/model.h"
#include "sheet/settings_file.h"
#include "batch/meibo_e2e_fixture.h"
#include "support/end_to_end.h"
#include "support/scoped_tmpfs.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Waits with the window's events running until the condition holds.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

class MeiboPdfEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo::exists(test::stagedProgram("ozn")));
        paths = resolveMeiboPaths(test::stageFolder(), home.path(), home.configHome());
        ASSERT_TRUE(writeTextLines(paths.settingsFolder + "/ozn.ini", settingsLines(defaultModel())).written);
        const struct { int paper; const char *name; } records[] = {{2, "山田"}, {6, "鈴木"}, {13, "佐藤"}};
        for (const auto &r : records) {
            EntryPanel p;
            p.paperPosition = r.paper - 1;
            p.text(EntryPanel::kInscription) = QStringLiteral("01:御祝");
            p.text(EntryPanel::kName) = u8(r.name);
            list << registerLine(p);
        }
        ASSERT_TRUE(writeListFile(paths.workFolder, list));
        w = std::make_unique<MeiboWindow>(paths, readRegistries(paths.settingsFolder));
        w->setPaperPrompter(&prompter);
        w->loadSavedState();
        w->show();
        pdf = home.desktop() + u8("/名簿_") + QDate::currentDate().toString("yyyyMMdd") + ".pdf";
    }

    test::TempHome home;
    ScopedScriptedPrompts prompts;
    test::AlwaysOk prompter{true, false}; // with mizuhiki; a file never asks: ozn draws at once
    MeiboPaths paths;
    QStringList list;
    std::unique_ptr<MeiboWindow> w;
    QString pdf;
};

TEST_F(MeiboPdfEndToEnd, AListOnThreePapersBecomesOnePdfOnTheDesktop)
{
    QDir().mkpath(home.desktop());
    w->findChild<QPushButton *>("ButtonPdf")->click();
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(w->entries().isEmpty());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(pdf); }, 180000));

    const QString info = run("pdfinfo", {"-f", "1", "-l", "3", pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Orizen30\\n")));
    // A5 and B4 upright, the tanzaku on a paper of its own size, in list order.
    QStringList sizes;
    static const QRegularExpression size("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts");
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto mm = [](const QString &pts) { return QString::number(qRound(pts.toDouble() * 25.4 / 72)); };
        sizes << mm(m.captured(1)) + "x" + mm(m.captured(2));
    }
    EXPECT_EQ(sizes, QStringList({"148x210", "257x364", "210x55"})) << info.toStdString();
    QStringList names;
    for (int page = 1; page <= 3; ++page)
        names << run("pdftotext", {"-raw", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
                     .remove(QRegularExpression("\\s"))
                     .remove(u8("御祝"));
    EXPECT_EQ(names, QStringList({u8("山田"), u8("鈴木"), u8("佐藤")}));
    const QStringList fonts = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(fonts.isEmpty());
    for (const QString &line : fonts) EXPECT_TRUE(line.contains(QRegularExpression("yes\\s+yes\\s+yes"))) << line.toStdString();
    // Nothing comes back; no scratch file beside the PDF.
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(paths.workFolder + "/" + kUnprintedFileName); }, 1000));
    EXPECT_EQ(QDir(home.desktop()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(pdf).fileName()});
}

TEST_F(MeiboPdfEndToEnd, ADesktopTooFullForTheFileGetsNoFileAndTheListBack)
{
    test::ScopedTmpfs full(home.desktop(), "size=4k");
    if (!full.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    w->findChild<QPushButton *>("ButtonPdf")->click();
    ASSERT_EQ(prompter.asked.size(), 1);
    // ozn fails the records with the file and hands them back; MEIBO takes them back.
    ASSERT_TRUE(waitFor([&] { return w->entries().size() == 3; }, 180000)) << w->entries().join('\n').toStdString();
    EXPECT_EQ(w->entries(), list);
    EXPECT_TRUE(QDir(home.desktop()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    bool told = false;
    for (const PromptRecord &r : prompts.shown()) told |= r.text.startsWith(u8("Orizen がPDFファイルに書き出せなかった 3 件を、一覧の先頭に赤い文字で戻しました"));
    EXPECT_TRUE(told);
}

} // namespace
