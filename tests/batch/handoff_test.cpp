/*
 * Checks both ends of a batch run as MEIBO sees it: the command line that starts it and the
 * message that closes it. parseHandOff turns "MEIBO,paper,mizuhiki,automatic" into a HandOff, and
 * batchEndMessage turns a BatchReport into a text and a warning flag. Both are driven by tables of
 * cases on plain values, with no window, printer or batch file involved.
 */
#include "intake/intake.h"

#include <QDir>
#include <gtest/gtest.h>
#include <limits>

using namespace ozn;

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(HandOff, ParsesPaperMizuhikiAndAutomatic)
{
    // The paper number becomes a row counted from zero and is not checked for range here: -1 gives
    // row -2. 4294967299 is 2^32 + 3 and would wrap to paper 3. A flag is set by a number other
    // than 0, so "2" sets mizuhiki while "x" or a missing part leaves a flag off.
    const struct {
        const char *line;
        int row;
        bool mizuhiki;
        bool automatic;
    } cases[] = {
        {"MEIBO,3,1,1", 2, true, true},
        {"MEIBO,03,0,1", 2, false, true},
        {"MEIBO,24,1,0", 23, true, false},
        {"MEIBO,2.5,0,0", 1, false, false},
        {"MEIBO,4294967299,1,1", std::numeric_limits<int>::max() - 1, true, true}, // never paper 3
        {"MEIBO,-1,0,0", -2, false, false},
        {"MEIBO,x,2,x", -1, true, false},
        {"MEIBO", -1, false, false},
        {"", -1, false, false},
    };
    for (const auto &c : cases) {
        const HandOff h = parseHandOff(u(c.line));
        EXPECT_EQ(h.paperRow, c.row) << c.line;
        EXPECT_EQ(h.mizuhiki, c.mizuhiki) << c.line;
        EXPECT_EQ(h.automatic, c.automatic) << c.line;
        // The paper's text is kept as typed, even when it is no number; value(1) gives an empty
        // string when the line has no second part.
        EXPECT_EQ(h.paperText, u(c.line).split(u',').value(1)) << c.line;
    }
}

namespace {
BatchRecordReport record(int line, const char *name, RecordOutcome outcome, const char *reason = "")
{
    BatchRecordReport r;
    r.lineNumber = line;
    r.name = u(name);
    r.outcome = outcome;
    r.reason = u(reason);
    return r;
}
} // namespace

TEST(HandOff, EndMessageNamesWhatDidNotComeOut)
{
    const QString file = QDir::toNativeSeparators(QStringLiteral("/data/MEIBO/meibo.csv"));
    const QString fileLine = u("一括印刷のファイル: ") + file;
    const QString handedBack = u("印刷できなかった 2 件は MEIBO の一覧に戻ります。");
    // Printed, exported and cancelled records are not mentioned. Failed and skipped ones are
    // listed with their reasons, unreached ones only by line number, and both make the message a
    // warning. Waiting ones do not, because they will still print; their reason stands once above
    // the list. The handedBack sentence is passed in ready-made and appears unchanged before the
    // file line.
    const struct {
        const char *what;
        QList<BatchRecordReport> records;
        QString handedBack;
        QStringList parts; // empty: no message
        bool warning;
    } cases[] = {
        {"all printed", {record(1, "一郎", RecordOutcome::Printed), record(2, "二郎", RecordOutcome::Exported)}, {}, {}, false},
        {"cancelled by the user", {record(1, "一郎", RecordOutcome::Cancelled)}, {}, {}, false},
        {"one failed, one skipped",
         {record(1, "一郎", RecordOutcome::Failed, "拒否"), record(2, "二郎", RecordOutcome::Printed),
          record(3, "三郎", RecordOutcome::Skipped, "表書き")},
         handedBack,
         {u("次のデータは印刷できませんでした\r\n\r\n1行目 一郎: 拒否\r\n3行目 三郎: 表書き"), handedBack, fileLine},
         true},
        {"stopped",
         {record(1, "一郎", RecordOutcome::Printed), record(4, "", RecordOutcome::NotReached),
          record(5, "", RecordOutcome::NotReached)},
         handedBack,
         {u("一括印刷を中止しました。2 件（4行目、5行目）は印刷していません"), handedBack, fileLine},
         true},
        {"waiting only",
         {record(1, "一郎", RecordOutcome::Waiting, "停止中"), record(2, "二郎", RecordOutcome::Waiting)},
         {},
         {u("次のデータはプリンタに送りましたが、まだ印刷されていません（プリンタ待ち）。"
            "プリンタが動き出すと印刷されます\r\n（停止中）\r\n\r\n1行目 一郎\r\n2行目 二郎"),
          fileLine},
         false},
    };
    for (const auto &c : cases) {
        BatchReport report;
        report.batchFile = QStringLiteral("/data/MEIBO/meibo.csv");
        report.records = c.records;
        const BatchMessage m = batchEndMessage(report, c.handedBack);
        // Parts are separated by an empty line; joining no parts gives an empty text, which is how
        // "no message" is expressed.
        EXPECT_EQ(m.text, c.parts.join(u("\r\n\r\n"))) << c.what;
        EXPECT_EQ(m.warning, c.warning) << c.what;
    }
}
