/*
 * Drives runBatchList with a port that answers from a script and keeps what it was told, so no
 * printer or window is needed. Each run takes a list of registered lines, offers them by paper or
 * one by one, and removes from the list what was handed over. The tests then compare the port's
 * prompts, batch files, starts and log with the lines left in the list. A record leaves the list
 * only when its batch file was written, its prompt accepted and its batch started; a failure or a
 * cancel at one of these steps keeps it.
 */
#include "batch/meibo_files.h"
#include "batch/meibo_list.h"
#include "meibo/meibo_run.h"

#include <QList>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

// Answers prompts from a queue (cancel once it runs dry) and records every step.
class RecordingPort : public HandOffPort {
public:
    // Taken from the front, one per prompt, so a test lists them in the order the prompts are
    // expected.
    QList<bool> answers;
    QList<QStringList> batchFiles;  // as written, one per prompt
    QStringList prompts;
    QList<int> started;             // paper rows
    QStringList log;
    bool failStart = false;
    bool failWrite = false;

    // A refused write is not recorded, so batchFiles holds successful writes only. Each call adds
    // one inner list, which keeps the batches apart.
    bool writeBatchFile(const QStringList &lines) override
    {
        if (failWrite) return false;
        batchFiles << lines;
        return true;
    }
    bool askPaper(const QString &text) override
    {
        prompts << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    // The second number is ignored; the tests check only which paper was started, and a refused
    // start leaves no trace in started.
    bool startBatch(int paperRow, int) override
    {
        if (failStart) return false;
        started << paperRow;
        return true;
    }
    // The lines are appended one by one, so log is a single flat list however many calls delivered
    // it.
    void appendLog(const QStringList &lines) override { log << lines; }
};

// The paper is counted from 1 here but from 0 in the panel: rec(3, 2, "甲") sets position 2 and is
// later prompted for as 03:A4.
QString rec(int paper, int copies, const char *name)
{
    EntryPanel p;
    p.paperPosition = paper - 1;
    p.copies = QString::number(copies);
    p.text(EntryPanel::kName) = QString::fromUtf8(name);
    return registerLine(p);
}

const QStringList kPapers{"01:豆判", "02:A5", "03:A4", "04:A3"};
// A fixed time makes the expected log header predictable.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0, 0));

} // namespace

TEST(MeiboRun, PromptText)
{
    EXPECT_EQ(paperPromptText("03:A4", 5),
              QString::fromUtf8("03:A4 紙を\r\n\r\n5 枚プリンタにセットして下さい\r\n\r\n用意ができれば [O K] をクリックして下さい"));
}

TEST(MeiboRun, ByPaperGroupsEachPaperInListOrder)
{
    // Paper 1 is asked for first although b stands second in the list, since groups follow the
    // paper order. Its prompt counts 4 sheets; a and c share paper 3, so theirs counts 2 + 5 = 7.
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙"), c = rec(3, 5, "丙");
    QStringList list{a, b, c};
    RecordingPort port;
    port.answers = {true, true};
    const RunSummary s = runBatchList(list, kPapers, PrintOrder::ByPaper, port, kNow);

    ASSERT_EQ(port.prompts.size(), 2);
    EXPECT_TRUE(port.prompts[0].startsWith(QString::fromUtf8("01:豆判 紙を\r\n\r\n4 枚")));
    EXPECT_TRUE(port.prompts[1].startsWith(QString::fromUtf8("03:A4 紙を\r\n\r\n7 枚")));
    ASSERT_EQ(port.batchFiles.size(), 2);
    EXPECT_EQ(port.batchFiles[0], QStringList{b});
    EXPECT_EQ(port.batchFiles[1], QStringList({a, c}));
    EXPECT_EQ(port.started, QList<int>({1, 3}));
    EXPECT_TRUE(list.isEmpty());
    // Counts batches, not records: three records left in two groups.
    EXPECT_EQ(s.handOffs, 2);
    // The log: the header, then each handed-over line once, as removed (last to first).
    EXPECT_EQ(port.log, QStringList({runLogHeader(kNow), b, c, a}));
}

TEST(MeiboRun, CancellingAGroupKeepsItsRecordsAndOffersTheNext)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙"), c = rec(3, 5, "丙");
    QStringList list{a, b, c};
    RecordingPort port;
    // The first answer declines paper 1 and so keeps b; the second accepts paper 3 with a and c.
    port.answers = {false, true};
    runBatchList(list, kPapers, PrintOrder::ByPaper, port, kNow);
    EXPECT_EQ(port.prompts.size(), 2);
    EXPECT_EQ(port.started, QList<int>({3}));
    EXPECT_EQ(list, QStringList{b});
    EXPECT_EQ(port.log.mid(1), QStringList({c, a}));
}

TEST(MeiboRun, EntriesOnNoListedPaperAreNeverOffered)
{
    // Paper 9 is beyond the four in kPapers, and 00 lies below the first. The second line is typed
    // out by hand rather than built through a panel.
    const QString odd = rec(9, 1, "甲"), zero = QString::fromUtf8("00,,1,,,,,,乙,,,,, ");
    QStringList list{odd, zero};
    RecordingPort port;
    runBatchList(list, kPapers, PrintOrder::ByPaper, port, kNow);
    EXPECT_TRUE(port.prompts.isEmpty());
    EXPECT_EQ(list.size(), 2);
}

TEST(MeiboRun, RegistrationOrderWithEveryPromptCancelledAsksOncePerRecordForTheFirst)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙"), c = rec(2, 1, "丙");
    QStringList list{a, b, c};
    // With no answers queued, each prompt is cancelled. Record a stays at the head of the list, so
    // all three passes ask for it again and b and c are not reached.
    RecordingPort port;
    runBatchList(list, kPapers, PrintOrder::Registration, port, kNow);
    ASSERT_EQ(port.prompts.size(), 3);
    for (const QString &p : port.prompts) EXPECT_TRUE(p.startsWith(QString::fromUtf8("03:A4 紙を\r\n\r\n2 枚")));
    for (const QStringList &f : port.batchFiles) EXPECT_EQ(f, QStringList{a});
    EXPECT_TRUE(port.started.isEmpty());
    EXPECT_EQ(list, QStringList({a, b, c}));
    EXPECT_EQ(port.log.size(), 1); // the header only
}

TEST(MeiboRun, RegistrationOrderHandsEachRecordAlone)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙"), c = rec(3, 1, "丙");
    QStringList list{a, b, c};
    RecordingPort port;
    port.answers = {true, false, true, true};
    runBatchList(list, kPapers, PrintOrder::Registration, port, kNow);
    // a goes; b is cancelled once and asked again; then c is never reached (three passes).
    EXPECT_EQ(port.started, QList<int>({3, 1}));
    // b appears twice because the batch file is written before the answer is known; a cancelled
    // prompt has already had its file.
    EXPECT_EQ(port.batchFiles, QList<QStringList>({{a}, {b}, {b}}));
    EXPECT_EQ(list, QStringList{c});
    EXPECT_EQ(port.log.mid(1), QStringList({a, b}));
}

TEST(MeiboRun, AHandOffThatCannotStartOrBeWrittenKeepsItsRecords)
{
    const QString a = rec(3, 2, "甲");
    // The first round fails at the start, after the prompt was accepted; the second fails when the
    // batch file is written. Both must end alike: the record kept, no hand-off counted, and only
    // the header in the log.
    for (int failure = 0; failure < 2; ++failure) {
        QStringList list{a};
        RecordingPort port;
        port.answers = {true};
        (failure == 0 ? port.failStart : port.failWrite) = true;
        const RunSummary s = runBatchList(list, kPapers, PrintOrder::ByPaper, port, kNow);
        EXPECT_EQ(list, QStringList{a});
        EXPECT_EQ(s.handOffs, 0);
        EXPECT_EQ(port.log.size(), 1);
    }
}
