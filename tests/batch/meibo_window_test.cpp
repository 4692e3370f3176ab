/*
 * Drives a real MeiboWindow through its widgets and checks what reaches the screen, the files on
 * disk and the ozn program. A fixture gives each test a temporary home, scripted answers for
 * message boxes and the paper prompt, and a launcher that starts nothing but keeps the arguments
 * and batch contents. Tests write saved files first, then call open(), then click buttons found by
 * object name. Hand-offs run through polling: the fake launcher decides how long an ozn seems to
 * run and how it ends, and hooks on its polls and on the paper prompt inspect the window in
 * mid-run.
 */
#include "batch/batch_record.h"
#include "batch/meibo_files.h"
#include "meibo/meibo_launcher.h"
#include "batch/meibo_list.h"
#include "meibo/meibo_pdf.h"
#include "meibo/meibo_print_prompt.h"
#include "meibo/meibo_window.h"
#include "common/textfile.h"
#include "platform/prompts.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>

using namespace ozn;

namespace {

// Answers the print prompt from a queue (cancel once it runs dry).
class ScriptedPaperPrompter : public PaperPrompter {
public:
    // Taken from the front, one per prompt. A test that leaves this empty therefore cancels at
    // each prompt, which the all-cancelled test relies on.
    QList<bool> answers;
    QStringList asked;
    bool mizuhiki = false;
    bool automaticOn = true;
    // Runs before the answer is taken, so a test can capture the list exactly as it stands while
    // the user would be looking at the prompt.
    std::function<void()> onAsk;
    bool askPaper(const QString &text) override
    {
        asked << text;
        if (onAsk) onAsk();
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    bool printMizuhiki() const override { return mizuhiki; }
    bool automatic() const override { return automaticOn; }
};

// Records what would be started, with the batch file as it stood at that moment; each
// started program runs for a scripted number of polls and then ends as scripted.
class FakeLauncher : public OznLauncher {
public:
    // The batch file's path, set by the fixture's SetUp(). It is rewritten between hand-offs, so
    // its contents have to be captured at each start and cannot be checked afterwards.
    QString batchFile;
    QList<QStringList> started;
    // Runs parallel to started, index for index. A start made by "Orizenへ" also adds an item here,
    // although its record travels in TOOZN.csv, so a print that follows such a start is found at
    // index 1.
    QStringList batchAtStart;
    bool refuse = false;
    // Copied for a program when it starts, so a later change affects the next start and not one
    // already running. With 2, the first two polls say Running and the third reports the end; with
    // 0, the first poll already reports the end.
    int runningPolls = 0;
    // Read together with exitCode at the moment a program ends, not when it starts. Changing
    // either one also changes the outcome of programs that are still running.
    ProcessState endState = ProcessState::Exited;
    int exitCode = 0;
    // Called at the start of each poll, before the status is worked out, so it also sees the poll
    // that will report the end.
    std::function<void(long long id)> onPoll;

    long long start(const QStringList &arguments) override
    {
        // A refused start leaves no trace in started or batchAtStart, so their sizes count
        // successful starts.
        if (refuse) return -1;
        started << arguments;
        batchAtStart << readFile(batchFile);
        // The size is taken after the append, so the first program gets id 101 and the second 102.
        // Hooks in the tests compare against 101 to pick out the first hand-off.
        const long long id = 100 + started.size();
        left_[id] = runningPolls;
        return id;
    }
    ProcessStatus poll(long long id) override
    {
        if (onPoll) onPoll(id);
        ProcessStatus s;
        auto it = left_.find(id);
        // An id that was never given out, or whose end has already been reported, gets a
        // default-constructed status.
        if (it == left_.end()) return s;
        if (it->second > 0) {
            --it->second;
            s.state = ProcessState::Running;
            return s;
        }
        // The end is reported once; forgetting the id here makes later polls take the branch for
        // unknown ids.
        left_.erase(it);
        s.state = endState;
        s.exitCode = exitCode;
        return s;
    }
    QString programPath() const override { return QStringLiteral("/stage/ozn"); }

    static QString readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as an empty string, so a comparison with this result
        // does not tell a missing file from an empty one.
        return f.open(QIODevice::ReadOnly) ? decodeUtf8OrCp932(f.readAll()) : QString(); // as ozn reads it
    }

private:
    std::map<long long, int> left_;
};

QString u8(const char *s) { return QString::fromUtf8(s); }

// The text of MEIBO's wait note while it is up; empty otherwise.
QString waitNoteShown()
{
    // The note is recognised by its LabelWait child, so another modal dialog without such a label
    // counts as no note.
    if (auto *note = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        if (auto *l = note->findChild<QLabel *>("LabelWait")) return l->text();
    return {};
}

} // namespace

// Shared setup for the window tests. The window gets raw pointers to prompter and launcher, so w
// is declared last: members are destroyed in reverse order, and the window goes before the objects
// it points to and before the temporary home.
class MeiboWindowTest : public ::testing::Test {
protected:
    test::TempHome home;
    ScopedScriptedPrompts prompts;
    ScriptedPaperPrompter prompter;
    FakeLauncher launcher;
    MeiboPaths paths;
    std::unique_ptr<MeiboWindow> w;

    // Prepares folders and paths but creates no window, which leaves each test room to write list,
    // order or handed-back files that the window should find when it starts.
    void SetUp() override
    {
        QDir().mkpath(home.path() + "/opt/ozn30");
        paths = resolveMeiboPaths(home.path() + "/opt/ozn30", home.path(), home.configHome());
        launcher.batchFile = paths.workFolder + "/meibo.csv";
    }
    // Builds the window and loads its saved state. The fakes and the short poll interval are
    // installed before loadSavedState(), so whatever loading sets off already meets them. Files
    // meant to be seen at start must exist before this call.
    void open()
    {
        w = std::make_unique<MeiboWindow>(paths, readRegistries(paths.settingsFolder));
        w->setPaperPrompter(&prompter);
        w->setLauncher(&launcher);
        w->setWaitPollInterval(5);
        w->loadSavedState();
    }
    template <class T> T *child(const char *name) const
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        // A non-fatal check, because the ASSERT macros can only be used in functions returning
        // void. The failure names the missing widget, but the caller still receives the null
        // pointer.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char *button) { child<QPushButton>(button)->click(); }
    QListWidget *list() const { return child<QListWidget>("ListMeibo"); }
    void select(int row) { list()->setCurrentRow(row); }
    // Gives the message texts in the order they were shown. Kind, icon and caption are dropped, so
    // tests that care about those look at prompts.shown() directly.
    QStringList shownTexts() const
    {
        QStringList t;
        for (const PromptRecord &r : prompts.shown()) t << r.text;
        return t;
    }
    // Builds a list line with the same registerLine() format the list files use. The paper is
    // given as its printed number, while the panel holds a zero-based position: rec(3, 2, name)
    // sets position 2 and yields a line beginning "03,,2".
    QString rec(int paper, int copies, const char *name) const
    {
        EntryPanel p;
        p.paperPosition = paper - 1;
        p.copies = QString::number(copies);
        p.text(EntryPanel::kName) = u8(name);
        return registerLine(p);
    }
    // Sends one mouse event to the middle of a row. It goes to the viewport, because item
    // rectangles are in viewport coordinates and the viewport is what receives mouse input in an
    // item view. Tests using it show the window first.
    void mouse(QEvent::Type type, int row, Qt::MouseButton button, Qt::KeyboardModifiers mods = {})
    {
        const QPoint pos = list()->visualItemRect(list()->item(row)).center();
        // The last button argument is the set of buttons held after the event. On release the
        // button is no longer down, hence NoButton.
        QMouseEvent e(type, pos, list()->viewport()->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
        QApplication::sendEvent(list()->viewport(), &e);
        QApplication::processEvents();
    }
};

TEST_F(MeiboWindowTest, StartsWithCaptionsRegistriesAndSavedState)
{
    // Both files are written before open(), which reads them. The order choice 1 has to differ
    // from the combo's first item, or the check on currentIndex() could pass without anything
    // being loaded.
    writeListFile(paths.workFolder, {rec(3, 1, "甲"), rec(1, 2, "乙")});
    writeOrderChoice(paths.workFolder, 1);
    open();
    EXPECT_EQ(w->windowTitle(), "MEIBO - Orizen");
    const struct { const char *name; const char *text; } buttons[] = {
        {"ButtonClipboard", "クリップボードからインポート"}, {"ButtonRemove", "リストから削除"},
        {"ButtonUp", "▲"}, {"ButtonDown", "▼"}, {"ButtonClear", "全削除"}, {"ButtonToOzn", "Orizenへ"},
        {"ButtonRegister", "登録"}, {"ButtonPrint", "印　　刷"}, {"ButtonCopiesUp", "▲"}, {"ButtonCopiesDown", "▼"},
    };
    for (const auto &b : buttons) EXPECT_EQ(child<QPushButton>(b.name)->text(), u8(b.text)) << b.name;
    QStringList labels;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->buddy() || !l->text().isEmpty()) labels << l->text();
    for (const char *l : {"用紙", "予約", "部数", "上段右側", "表書き", "上段左側", "中央小枠", "下段右側", "お名前",
                          "下段左側", "端（下段右）", "端（下段左）"})
        EXPECT_TRUE(labels.contains(u8(l))) << l;
    EXPECT_EQ(child<QLabel>("LabelVersion")->text(), "Ver. 30.01   ");

    auto *paper = child<QComboBox>("ComboPaper");
    EXPECT_EQ(paper->count(), 24);
    EXPECT_EQ(paper->currentText(), "03:A4");
    EXPECT_FALSE(paper->isEditable());
    auto *insc = child<QComboBox>("ComboInscription");
    EXPECT_EQ(insc->count(), 36);
    EXPECT_EQ(insc->itemText(0), u8("01:御祝"));
    EXPECT_TRUE(insc->isEditable());
    EXPECT_FALSE(child<QLineEdit>("TextReserved")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("TextCopies")->text(), "1");

    auto *order = child<QComboBox>("ComboOrder");
    EXPECT_EQ(order->count(), 2);
    EXPECT_EQ(order->itemText(0), u8("用紙サイズ順"));
    EXPECT_EQ(order->itemText(1), u8("登録順"));
    EXPECT_EQ(order->currentIndex(), 1);
    EXPECT_EQ(w->entries(), QStringList({rec(3, 1, "甲"), rec(1, 2, "乙")}));
}

TEST_F(MeiboWindowTest, RegisterAppendsThePanelAndKeepsIt)
{
    open();
    // Combo positions are zero-based while the line carries the numbers: position 5 becomes "06",
    // and position 14 of the inscriptions becomes "15:寿".
    child<QComboBox>("ComboPaper")->setCurrentIndex(5);
    // Zero copies is accepted on registering and written as typed; the range from 1 to 999 is
    // enforced by the up and down buttons.
    child<QLineEdit>("TextCopies")->setText("0");
    child<QComboBox>("ComboInscription")->setCurrentIndex(14);
    child<QLineEdit>("TextField8")->setText(u8("山田,太郎"));
    child<QLineEdit>("TextField3")->setText(u8("株式会社，本社"));
    child<QLineEdit>("TextInk")->setText("2");
    click("ButtonRegister");
    click("ButtonRegister");
    // A comma inside a field would split the record, so both the plain comma and the full-width
    // one come out as a full stop. The second click adds an equal line, which shows that
    // duplicates are kept and that the panel survived the first click.
    const QString line = u8("06,,0,株式会社.本社,15:寿,,,,山田.太郎,,,,2, ");
    EXPECT_EQ(w->entries(), QStringList({line, line}));
    EXPECT_EQ(child<QLineEdit>("TextField8")->text(), u8("山田,太郎")); // the panel is not cleared
}

TEST_F(MeiboWindowTest, CopiesButtonsStayWithinOneTo999)
{
    open();
    auto *copies = child<QLineEdit>("TextCopies");
    // Covers both ends and unusable input. At 1 and at 999 the buttons stop, "abc" falls back to
    // 1, and 5000 stepped down lands on 999 and not 4999, since the result is brought into range.
    const struct { const char *start; const char *button; const char *after; } cases[] = {
        {"1", "ButtonCopiesDown", "1"}, {"1", "ButtonCopiesUp", "2"}, {"999", "ButtonCopiesUp", "999"},
        {"0", "ButtonCopiesUp", "1"}, {"abc", "ButtonCopiesDown", "1"}, {"5000", "ButtonCopiesDown", "999"},
    };
    for (const auto &c : cases) {
        copies->setText(c.start);
        click(c.button);
        EXPECT_EQ(copies->text(), QString(c.after)) << c.start << " " << c.button;
    }
}

TEST_F(MeiboWindowTest, ClickFillsThePanelAndShiftRightButtonCopiesTheLine)
{
    // The name holds a backslash followed by the letter n, two characters that mark a line break
    // inside a one-line record. They must reach the panel and the clipboard unchanged.
    const QString line = u8("12,,4,右,15:寿,左,中,下右,山田\\n花子,下左,端右,端左,1, ");
    writeListFile(paths.workFolder, {rec(1, 1, "甲"), line});
    open();
    w->show();
    mouse(QEvent::MouseButtonPress, 1, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 1, Qt::LeftButton);
    EXPECT_EQ(child<QComboBox>("ComboPaper")->currentIndex(), 11);
    EXPECT_EQ(child<QLineEdit>("TextCopies")->text(), "4");
    EXPECT_EQ(child<QComboBox>("ComboInscription")->currentText(), u8("15:寿"));
    EXPECT_EQ(child<QLineEdit>("TextField8")->text(), u8("山田\\n花子"));
    EXPECT_EQ(child<QLineEdit>("TextField11")->text(), u8("端左"));
    EXPECT_EQ(child<QLineEdit>("TextInk")->text(), "1");
    click("ButtonRegister"); // registering again adds a copy; the clicked entry stays
    EXPECT_EQ(w->entries(), QStringList({rec(1, 1, "甲"), line, line}));

    QClipboard *cb = QGuiApplication::clipboard();
    // A known text goes in first, so the two clicks that must not copy can be told apart from one
    // that does.
    cb->setText("before");
    mouse(QEvent::MouseButtonPress, 0, Qt::RightButton, Qt::ShiftModifier); // not the selected entry
    EXPECT_EQ(cb->text(), "before");
    mouse(QEvent::MouseButtonPress, 1, Qt::RightButton); // without Shift
    EXPECT_EQ(cb->text(), "before");
    // Row 1 is the entry selected by the earlier left click. Copying needs all three together: the
    // right button, Shift, and the selected row.
    mouse(QEvent::MouseButtonPress, 1, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(cb->text(), line);
}

// A hand-edited paper number beyond int names no paper in the panel, as the run refuses it
// (it once wrapped round to paper 3).
TEST_F(MeiboWindowTest, ClickOnAnEntryWithAFarTooLargePaperShowsNoPaper)
{
    // The number is 2^32 + 3, so keeping just its low 32 bits would give 3, a valid paper.
    writeListFile(paths.workFolder, {u8("4294967299,,1,,御祝,,,,山田,,,,, "), rec(3, 1, "甲")});
    open();
    w->show();
    // The ordinary entry is clicked first to put the combo at position 2. The -1 checked later
    // must then come from the second click and not from an earlier state.
    mouse(QEvent::MouseButtonPress, 1, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 1, Qt::LeftButton);
    ASSERT_EQ(child<QComboBox>("ComboPaper")->currentIndex(), 2);
    mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 0, Qt::LeftButton);
    EXPECT_EQ(child<QComboBox>("ComboPaper")->currentIndex(), -1);
    EXPECT_EQ(child<QLineEdit>("TextField8")->text(), u8("山田"));
}

TEST_F(MeiboWindowTest, ListButtonsNeedASelection)
{
    open();
    for (const char *b : {"ButtonRemove", "ButtonUp", "ButtonDown"}) click(b);
    // An empty list is refused before any question is asked: "ButtonClear" gives a warning here,
    // whereas with entries present it asks for confirmation.
    click("ButtonClear");
    click("ButtonToOzn");
    EXPECT_EQ(shownTexts(), QStringList({u8("データを選択してからやり直して下さい"), u8("データを選択してからやり直して下さい"),
                                         u8("データを選択してからやり直して下さい"), u8("データ項目がありません"),
                                         u8("Orizen へ送るデータをリストから選択してやり直して下さい")}));
    for (const PromptRecord &r : prompts.shown()) {
        EXPECT_EQ(r.icon, PromptIcon::Warning);
        EXPECT_EQ(r.caption, "MEIBO - Orizen");
    }
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST_F(MeiboWindowTest, RemoveAsksAndSelectsTheNextOrLastEntry)
{
    const QString a = rec(1, 1, "甲"), b = rec(2, 1, "乙"), c = rec(3, 1, "丙");
    writeListFile(paths.workFolder, {a, b, c});
    open();
    select(1);
    // With no answer queued, the scripted prompts reply No, so the entry stays and just the
    // question is recorded.
    click("ButtonRemove"); // answered No
    EXPECT_EQ(w->entries().size(), 3);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Question);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompts.shown()[0].text, b + u8("\r\n\r\n　を削除しますか？"));

    prompts.answer(true);
    // Removing row 1 of a, b, c moves c up into that row and selects it. The next removal takes
    // the last row, so the selection falls back to a. This lets a user delete several entries in a
    // row without selecting again.
    click("ButtonRemove");
    EXPECT_EQ(w->entries(), QStringList({a, c}));
    EXPECT_EQ(list()->selectedItems().value(0)->text(), c);
    prompts.answer(true);
    click("ButtonRemove");
    EXPECT_EQ(w->entries(), QStringList({a}));
    EXPECT_EQ(list()->selectedItems().value(0)->text(), a);
}

TEST_F(MeiboWindowTest, MoveAndClear)
{
    const QString a = rec(1, 1, "甲"), b = rec(2, 1, "乙"), c = rec(3, 1, "丙");
    writeListFile(paths.workFolder, {a, b, c});
    open();
    select(0);
    // Moving the first entry up, like moving the last one down further below, changes nothing. The
    // selection travels with the moved entry, which is why repeated clicks keep carrying a.
    click("ButtonUp");
    EXPECT_EQ(w->entries(), QStringList({a, b, c}));
    click("ButtonDown");
    click("ButtonDown");
    EXPECT_EQ(w->entries(), QStringList({b, c, a}));
    click("ButtonDown");
    EXPECT_EQ(w->entries(), QStringList({b, c, a}));
    EXPECT_EQ(list()->selectedItems().value(0)->text(), a);
    click("ButtonUp");
    EXPECT_EQ(w->entries(), QStringList({b, a, c}));
    EXPECT_EQ(list()->selectedItems().value(0)->text(), a);

    click("ButtonClear"); // No
    EXPECT_EQ(w->entries().size(), 3);
    prompts.answer(true);
    click("ButtonClear");
    EXPECT_TRUE(w->entries().isEmpty());
    EXPECT_EQ(prompts.shown().last().text, u8("リスト項目をすべて削除しますか？"));
}

TEST_F(MeiboWindowTest, CommandLineImportsACsvFileAndListsFailures)
{
    // Four cases in one file: a lower-case paper name with "/" as the line break in the name, a
    // paper name that is not known, a blank line, and a record with an ink digit in the fifth
    // column.
    home.writeFile("名簿.csv", encodeCp932(u8("a4,御祝,山田/太郎,3\r\nB9,寿,鈴木,1\r\n\r\n豆判,寿,佐藤,2,3\r\n")));
    open();
    // The file name's extension is judged before the file is read: this .txt does not exist, yet
    // the message is about the extension. The path with .csv in the next call gets as far as the
    // read error.
    w->handleCommandLine("\"" + home.path() + u8("/名簿.txt\""));
    w->handleCommandLine("\"" + home.path() + u8("/ない.csv\""));
    EXPECT_EQ(shownTexts(), QStringList({u8("インポートできるファイル拡張子ではありません"), u8("ファイル読み込みエラー")}));
    EXPECT_EQ(prompts.shown()[1].icon, PromptIcon::Error);
    prompts.clear();

    child<QLineEdit>("TextField8")->setText("x");
    w->handleCommandLine("\"" + home.path() + u8("/名簿.csv\""));
    // For the first record, "a4" turns into paper 03, the 3 into the copies field and "/" into the
    // two characters \n. In the last, 豆判 turns into 01 and the fifth column, 3, into the ink
    // field. The blank line adds no entry.
    EXPECT_EQ(w->entries(), QStringList({u8("03,,3,,御祝,,,,山田\\n太郎,,,,, "), u8("01,,2,,寿,,,,佐藤,,,,3, ")}));
    EXPECT_EQ(shownTexts(), QStringList{u8("インポートに失敗したデータがあります")});
    const QString box = child<QPlainTextEdit>("TextFailures")->toPlainText();
    EXPECT_TRUE(box.contains(QString(20, u'-'))) << box.toStdString();
    EXPECT_TRUE(box.contains(u8("   インポート失敗\nB9,寿,鈴木,1\n"))) << box.toStdString();
    EXPECT_EQ(w->panel(), clearedPanel()); // the panel is cleared after an import
}

TEST_F(MeiboWindowTest, DroppedFileImportsOnlyTheFirst)
{
    home.writeFile("a.csv", encodeCp932(u8("A4,御祝,山田,1\r\n")));
    home.writeFile("b.csv", encodeCp932(u8("A5,御祝,鈴木,1\r\n")));
    open();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(home.path() + "/a.csv"), QUrl::fromLocalFile(home.path() + "/b.csv")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The events go to the list's viewport, where Qt delivers drags over an item view. The enter
    // event must be accepted first, since a real drag would otherwise never lead to a drop.
    QApplication::sendEvent(list()->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list()->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Lets anything the drop has queued on the event loop run before the list is compared.
    QApplication::processEvents();
    EXPECT_EQ(w->entries(), QStringList{u8("03,,1,,御祝,,,,山田,,,,, ")});
}

TEST_F(MeiboWindowTest, ClipboardImportTakesTabSeparatedText)
{
    open();
    QGuiApplication::clipboard()->setText(u8("A4\t御祝\t山田/太郎\t3\r\n短冊\t寿\t鈴木\t2\t1\r\n"));
    QString seen;
    // Stands in for the dialog in which the user edits the clipboard text. Returning true accepts
    // the text and false cancels; seen keeps what the dialog would have displayed.
    w->setClipboardEditor([&](QString &text) {
        seen = text;
        return true;
    });
    click("ButtonClipboard");
    // Tabs are already commas when the editor gets the text, so the user edits the same form that
    // CSV import reads. The accepted text is also written to Clipboard.txt, which is checked
    // below.
    EXPECT_EQ(seen, u8("A4,御祝,山田/太郎,3\r\n短冊,寿,鈴木,2,1\r\n"));
    EXPECT_EQ(w->entries(), QStringList({u8("03,,3,,御祝,,,,山田\\n太郎,,,,, "), u8("13,,2,,寿,,,,鈴木,,,,1, ")}));
    EXPECT_EQ(readTextLines(paths.workFolder + "/Clipboard.txt").lines,
              QStringList({u8("A4,御祝,山田/太郎,3"), u8("短冊,寿,鈴木,2,1")}));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(MeiboWindowTest, ClipboardImportBlankOrCancelled)
{
    open();
    // The first case is accepted text made of blanks alone, including the ideographic space
    // U+3000. In the second the clipboard is empty, and the warning comes although the editor
    // would cancel. The third has usable text, and cancelling it stays silent.
    const struct { const char *clip; bool run; bool warned; } cases[] = {
        {" \u3000\r\n", true, true}, {"", false, true}, {"A4,御祝,山田,1", false, false},
    };
    for (const auto &c : cases) {
        // Prompts accumulate over the whole test, so they are dropped for each case to compare its
        // messages alone.
        prompts.clear();
        QGuiApplication::clipboard()->setText(u8(c.clip));
        w->setClipboardEditor([&](QString &) { return c.run; });
        click("ButtonClipboard");
        EXPECT_EQ(shownTexts(), c.warned ? QStringList{u8("データがありません")} : QStringList{}) << c.clip;
        EXPECT_TRUE(w->entries().isEmpty());
    }
}

TEST_F(MeiboWindowTest, ClosingWritesTheListAndTheOrder)
{
    open();
    child<QComboBox>("ComboOrder")->setCurrentIndex(1);
    click("ButtonRegister");
    EXPECT_TRUE(w->close());
    EXPECT_EQ(readListFile(paths.workFolder), QStringList{u8("03,,1,,,,,,,,,,, ")});
    // The order choice is the first of the seven lines, and the rest are blank here. The line
    // count is part of the expected format.
    EXPECT_EQ(readTextLines(paths.workFolder + "/meibo.ini").lines, QStringList({"1", "", "", "", "", "", ""}));
}

TEST_F(MeiboWindowTest, PrintByPaperHandsEachPaperToOzn)
{
    // No order was saved, so the paper size order applies: paper 1 goes first although its record
    // stands second. The prompt adds up the copies per paper, which gives 4 sheets for b and 2 + 5
    // = 7 for a and c.
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙"), c = rec(3, 5, "丙");
    writeListFile(paths.workFolder, {a, b, c});
    open();
    prompter.answers = {true, true};
    prompter.mizuhiki = true;
    QList<QStringList> onScreen; // the list as each prompt shows over it
    prompter.onAsk = [&] { onScreen << w->entries(); };
    click("ButtonPrint");
    ASSERT_EQ(prompter.asked.size(), 2);
    // Paper 1's record left the list as soon as it was handed over.
    EXPECT_EQ(onScreen, QList<QStringList>({{a, b, c}, {a, c}}));
    EXPECT_TRUE(prompter.asked[0].startsWith(u8("01:豆判 紙を\r\n\r\n4 枚")));
    EXPECT_TRUE(prompter.asked[1].startsWith(u8("03:A4 紙を\r\n\r\n7 枚")));
    // One start per paper, with the paper as the first number. The other two are 1 while both
    // mizuhiki and automatic are on in the prompter.
    EXPECT_EQ(launcher.started, QList<QStringList>({{"MEIBO,1,1,1"}, {"MEIBO,3,1,1"}}));
    // The same batch file served both starts. Within a paper the records keep list order, a before
    // c.
    EXPECT_EQ(launcher.batchAtStart, QStringList({b + "\r\n", a + "\r\n" + c + "\r\n"}));
    EXPECT_TRUE(w->entries().isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, u8("印刷完了"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompts.shown()[0].caption, "MEIBO - Orizen");
    const QStringList log = readTextLines(paths.workFolder + "/meibo.log").lines;
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[0].startsWith("-----") && log[0].endsWith("   -----"));
    // After the header line, the log has paper 3's records last one first, c before a, unlike the
    // batch file. A change to the order in which records are taken off the list may show up here.
    EXPECT_EQ(log.mid(1), QStringList({b, c, a}));
}

TEST_F(MeiboWindowTest, PrintOnAnEmptyListOnlyWarns)
{
    open();
    click("ButtonPrint");
    EXPECT_EQ(shownTexts(), QStringList{u8("データがありません")});
    EXPECT_TRUE(prompter.asked.isEmpty());
    // The check for an empty list comes before the log is opened, so a click with nothing to print
    // does not leave a header behind.
    EXPECT_FALSE(QFileInfo::exists(paths.workFolder + "/meibo.log"));
}

TEST_F(MeiboWindowTest, RegistrationOrderAllCancelledRemovesNothing)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙");
    writeListFile(paths.workFolder, {a, b});
    open();
    child<QComboBox>("ComboOrder")->setCurrentIndex(1);
    click("ButtonPrint");
    // No answers are queued, so both prompts are cancelled. Two prompts show that cancelling one
    // record moves on to the next and does not end the run.
    EXPECT_EQ(prompter.asked.size(), 2);
    EXPECT_EQ(w->entries(), QStringList({a, b}));
    EXPECT_TRUE(launcher.started.isEmpty());
    // Nothing went to ozn: no "印刷完了".
    EXPECT_EQ(shownTexts(), QStringList{u8("印刷を中止しました")});
}

TEST_F(MeiboWindowTest, RegistrationOrderTakesEachRecordOutRightAfterItsHandOff)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙");
    writeListFile(paths.workFolder, {a, b});
    open();
    child<QComboBox>("ComboOrder")->setCurrentIndex(1);
    // The first record is printed and the second cancelled. At the second prompt a is already gone
    // from the list, and one successful hand-off is enough for the closing message to say the run
    // is complete.
    prompter.answers = {true, false};
    QList<QStringList> onScreen;
    prompter.onAsk = [&] { onScreen << w->entries(); };
    click("ButtonPrint");
    EXPECT_EQ(onScreen, QList<QStringList>({{a, b}, {b}}));
    EXPECT_EQ(w->entries(), QStringList{b});
    EXPECT_EQ(shownTexts(), QStringList{u8("印刷完了")});
}

// After an import the panel is cleared to 03:A4, where the window starts; a file that
// cannot be read leaves the half-typed entry alone. The ink field says what its digits mean.
TEST_F(MeiboWindowTest, ClearingReturnsToA4AndAFailedImportKeepsTheEntry)
{
    home.writeFile("a.csv", encodeCp932(u8("B5,御祝,山田,1\r\n")));
    open();
    auto *paper = child<QComboBox>("ComboPaper");
    EXPECT_EQ(paper->currentIndex(), 2);
    EXPECT_EQ(child<QLineEdit>("TextInk")->toolTip(), u8("墨色: 1 慶事 2 仏事 3 自由"));
    // A paper other than the starting one, so that an unwanted reset after the failed import would
    // be visible.
    paper->setCurrentIndex(5);
    child<QLineEdit>("TextField8")->setText(u8("打ちかけ"));
    w->handleCommandLine(home.path() + u8("/ない.csv"));
    EXPECT_EQ(shownTexts(), QStringList{u8("ファイル読み込みエラー")});
    EXPECT_EQ(paper->currentIndex(), 5);
    EXPECT_EQ(child<QLineEdit>("TextField8")->text(), u8("打ちかけ"));
    // The imported record is for B5, but the panel goes back to A4: clearing does not take over
    // the paper of the import. The path is given without quotes here, and that form works as well.
    w->handleCommandLine(home.path() + "/a.csv");
    EXPECT_EQ(w->entries().size(), 1);
    EXPECT_EQ(paper->currentIndex(), 2);
    EXPECT_TRUE(paper->currentText().startsWith("03:"));
    EXPECT_TRUE(child<QLineEdit>("TextField8")->text().isEmpty());
}

// A record the ozn started before has not read yet is never overwritten, and the window
// does not wait for it.
TEST_F(MeiboWindowTest, SendOneNeverReplacesARecordOznHasNotReadYet)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙");
    writeListFile(paths.workFolder, {a, b});
    open();
    launcher.runningPolls = 1000; // the first ozn keeps running without reading its file
    select(0);
    click("ButtonToOzn");
    const QString handOff = paths.settingsFolder + "/TOOZN.csv";
    select(1);
    QElapsedTimer clock;
    clock.start();
    click("ButtonToOzn");
    // The running ozn would need 1000 polls to end, so a window that waited for it would exceed
    // this limit. The unread file alone decides: the second record is refused at once with a
    // warning.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(FakeLauncher::readFile(handOff), a + "\r\n");
    EXPECT_EQ(launcher.started.size(), 1);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u8("まだ読み込んでいません")));
    // Once ozn has read (and removed) it, the next record goes.
    QFile::remove(handOff);
    // The first ozn is still running at this point. The removed hand-off file is what allows the
    // next record through, not the end of the process.
    click("ButtonToOzn");
    EXPECT_EQ(FakeLauncher::readFile(handOff), b + "\r\n");
    EXPECT_EQ(launcher.started.size(), 2);
}

TEST_F(MeiboWindowTest, NextHandOffWaitsForTheRunningOznWithANote)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙"), c = rec(3, 5, "丙");
    writeListFile(paths.workFolder, {a, b, c});
    open();
    prompter.answers = {true, true};
    // Keeps the ozn for paper 1 busy while the run wants to hand over paper 3. Both use the same
    // batch file, so writing it too early would replace records still being read.
    launcher.runningPolls = 4;
    QString noteText;
    bool rewrittenWhileRunning = false;
    launcher.onPoll = [&](long long id) {
        // Checked at each poll of the first ozn, including the one that reports its end. Until the
        // window has seen that end, the file must still hold b alone.
        if (id == 101 && FakeLauncher::readFile(launcher.batchFile) != b + "\r\n") rewrittenWhileRunning = true;
        if (const QString shown = waitNoteShown(); !shown.isEmpty()) noteText = shown;
    };
    click("ButtonPrint");
    EXPECT_FALSE(rewrittenWhileRunning);
    EXPECT_EQ(noteText, waitNoteText(1));
    EXPECT_TRUE(noteText.contains(u8("残り 1 件")));
    EXPECT_EQ(launcher.started.size(), 2);
    EXPECT_EQ(launcher.batchAtStart.value(1), a + "\r\n" + c + "\r\n");
}

TEST_F(MeiboWindowTest, ACrashedOznEndsTheWaitAndIsReported)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙");
    writeListFile(paths.workFolder, {a, b});
    open();
    prompter.answers = {true, true};
    // The first ozn crashes on its third poll, during the wait before the second hand-off. The
    // second is still running when the click returns, so one crash is reported, ahead of the
    // closing message.
    launcher.runningPolls = 2;
    launcher.endState = ProcessState::Crashed;
    click("ButtonPrint");
    // A crash ends the wait but not the run: the records for paper 3 are handed over all the same.
    EXPECT_EQ(launcher.started.size(), 2);
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u8("渡した 1 件"))) << prompts.shown()[0].text.toStdString();
    EXPECT_EQ(prompts.shown()[1].text, u8("印刷完了"));
}

TEST_F(MeiboWindowTest, OznThatCannotStartKeepsTheRecords)
{
    const QString a = rec(3, 2, "甲");
    writeListFile(paths.workFolder, {a});
    open();
    prompter.answers = {true};
    launcher.refuse = true;
    click("ButtonPrint");
    // A record leaves the list after a successful start, not when its prompt is answered, so a
    // failed start loses nothing.
    EXPECT_EQ(w->entries(), QStringList{a});
    EXPECT_TRUE(shownTexts().value(0).startsWith(u8("Orizen を起動できません")));
}

TEST_F(MeiboWindowTest, SendOneWritesTheHandOffFileAndStartsOzn)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙");
    writeListFile(paths.workFolder, {a, b});
    open();
    select(1);
    click("ButtonToOzn");
    const QString handOff = paths.settingsFolder + "/TOOZN.csv";
    // For a single record the path of the hand-off file is the one argument; no "MEIBO,..."
    // argument is passed.
    EXPECT_EQ(launcher.started, QList<QStringList>{{handOff}});
    EXPECT_EQ(FakeLauncher::readFile(handOff), b + "\r\n");
    EXPECT_EQ(w->entries().size(), 2); // the record stays in the list

    // The file of the first click is still there, but its ozn ends at the first poll. The second
    // click therefore gets as far as starting ozn, unlike in the test where the earlier ozn keeps
    // running.
    launcher.refuse = true;
    click("ButtonToOzn");
    EXPECT_FALSE(QFileInfo::exists(handOff)); // nobody would read it
    EXPECT_TRUE(shownTexts().value(0).startsWith(u8("Orizen を起動できません")));
}

TEST_F(MeiboWindowTest, NamesOutsideCp932ReachOznWhole)
{
    // 𠮷 has no code page 932 form: the files between MEIBO and ozn keep it anyway.
    const QString a = rec(3, 1, "𠮷野"), b = rec(3, 1, "甲");
    writeListFile(paths.workFolder, {a, b});
    // Checks the list file on its own first, so a failure in the later steps can be pinned on the
    // hand-off or the log and not on the saved list.
    EXPECT_EQ(readListFile(paths.workFolder), QStringList({a, b}));
    open();
    EXPECT_EQ(w->entries(), QStringList({a, b}));
    select(0);
    click("ButtonToOzn");
    EXPECT_EQ(FakeLauncher::readFile(paths.settingsFolder + "/TOOZN.csv"), a + "\r\n");
    prompter.answers = {true};
    click("ButtonPrint");
    ASSERT_EQ(launcher.started.size(), 2);
    // Index 1, because the "Orizenへ" click above was the first start.
    EXPECT_EQ(launcher.batchAtStart.value(1), a + "\r\n" + b + "\r\n");
    // The run log keeps the name whole too, the whole log in UTF-8.
    const TextReadResult log = readTextLines(paths.workFolder + "/meibo.log", TextDecoding::Utf8OrCp932);
    EXPECT_EQ(log.encoding, TextEncoding::Utf8);
    ASSERT_EQ(log.lines.size(), 3);
    EXPECT_EQ(log.lines.mid(1), QStringList({b, a}));
}

TEST_F(MeiboWindowTest, OznEndingLaterIsNoticedWithoutAnotherHandOff)
{
    const QString a = rec(3, 2, "甲");
    writeListFile(paths.workFolder, {a});
    open();
    prompter.answers = {true};
    launcher.runningPolls = 1;
    launcher.endState = ProcessState::Crashed;
    click("ButtonPrint");
    // The run ends without waiting for its last ozn, so the crash is not yet known and the closing
    // message stands alone.
    ASSERT_EQ(shownTexts(), QStringList{u8("印刷完了")});

    // An "Orizenへ" whose ozn ends without having read its file.
    w->setEntries({a});
    select(0);
    click("ButtonToOzn");
    const QString handOff = paths.settingsFolder + "/TOOZN.csv";
    ASSERT_TRUE(QFileInfo::exists(handOff));

    // Pumps events for the full 2.5 seconds without clicking anything, so the end can only be
    // noticed by the window's own polling. Because the loop does not stop at the first message, a
    // repeated report would break the count of 2 checked next.
    QDeadlineTimer deadline(2500);
    while (!deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[1].icon, PromptIcon::Error);
    EXPECT_TRUE(prompts.shown()[1].text.contains(u8("渡した 1 件")));
    EXPECT_FALSE(QFileInfo::exists(handOff));
}

// One stray byte in a UTF-8 list: the file stays UTF-8, the line holding it is named before
// anything enters the list, and it lands in the failure box instead of the list.
TEST_F(MeiboWindowTest, ImportNamesUndecodableLinesFirst)
{
    // The stray bytes sit in the middle of the first line and the second line is valid, so the
    // file tests both outcomes at once.
    home.writeFile("名簿.csv", u8("A4,御祝,田中").toUtf8() + "\xFF\xFE" + u8("美咲,1\r\nA4,御祝,山田太郎,2\r\n").toUtf8());
    open();
    w->handleCommandLine(home.path() + u8("/名簿.csv"));
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].kind, PromptKind::Question);
    EXPECT_TRUE(prompts.shown()[0].text.contains(u8("1行目: A4,御祝,田中"))) << prompts.shown()[0].text.toStdString();
    EXPECT_TRUE(w->entries().isEmpty()); // "No": nothing imported
    // The same file is imported again, now answered Yes. The question is again the first message,
    // which puts the notice about failed records at index 1.
    prompts.clear();
    prompts.answer(true);
    w->handleCommandLine(home.path() + u8("/名簿.csv"));
    EXPECT_EQ(w->entries(), QStringList{u8("03,,2,,御祝,,,,山田太郎,,,,, ")});
    EXPECT_EQ(shownTexts().value(1), u8("インポートに失敗したデータがあります"));
    EXPECT_TRUE(child<QPlainTextEdit>("TextFailures")->toPlainText().contains(u8("A4,御祝,田中")));
}

TEST_F(MeiboWindowTest, RecordsOznCouldNotPrintComeBackMarkedAndARerunHandsOverOnlyThose)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙"), c = rec(3, 5, "丙");
    writeListFile(paths.workFolder, {a, b, c});
    open();
    prompter.answers = {true, true};
    launcher.runningPolls = 1;
    launcher.exitCode = 1;
    // The ozn of the first hand-off (paper 1: 乙) could not print it and hands it back.
    bool handed = false;
    // Plays the part of ozn by writing the unprinted records while the window polls it. The flag
    // stops a second write, since the first ozn is polled twice: once as running and once as
    // ended.
    launcher.onPoll = [&](long long id) {
        if (id == 101 && !handed) handed = handBackRecords(paths.workFolder, {b}).written;
    };
    click("ButtonPrint");
    ASSERT_TRUE(handed);
    EXPECT_EQ(launcher.started.size(), 2);
    // Back at the top of the list, marked, saved; the run's end is still told.
    EXPECT_EQ(w->entries(), QStringList{b});
    EXPECT_EQ(list()->item(0)->foreground().color(), QColor(0xc0, 0, 0));
    EXPECT_EQ(readListFile(paths.workFolder), QStringList{b});
    // The file is removed once its records are in the saved list. If it stayed, the next start
    // would add them a second time.
    EXPECT_FALSE(QFileInfo::exists(paths.workFolder + "/" + kUnprintedFileName));
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(u8("Orizen が印刷できなかった 1 件を、一覧の先頭に赤い文字で戻しました。")))
        << prompts.shown()[0].text.toStdString();
    EXPECT_FALSE(prompts.shown()[0].text.contains(u8("途中で終了しました")));
    EXPECT_EQ(prompts.shown()[1].text, u8("印刷完了"));

    // Printing again hands over that record alone.
    prompts.clear();
    launcher.onPoll = nullptr;
    // The exit code is read when a program ends, so this also covers the second ozn if it is still
    // running from the first print.
    launcher.exitCode = 0;
    prompter.answers = {true};
    click("ButtonPrint");
    ASSERT_EQ(launcher.started.size(), 3);
    // The launcher's lists are not reset between the two prints, so the rerun is the third start,
    // at index 2.
    EXPECT_EQ(launcher.batchAtStart.value(2), b + "\r\n");
    EXPECT_TRUE(w->entries().isEmpty());
}

TEST_F(MeiboWindowTest, RecordsHandedBackWhileMeiboWasClosedComeBackAtStart)
{
    const QString a = rec(3, 2, "甲"), x = rec(3, 1, "戊"), y = rec(2, 1, "己");
    writeListFile(paths.workFolder, {a});
    // Written before open() to stand for an ozn that finished while no window existed to collect
    // its records.
    ASSERT_TRUE(handBackRecords(paths.workFolder, {x, y}).written);
    open();
    // The returned records go on top in the order they were handed back, ahead of the saved list.
    // Red marks them alone, and the merged list is saved at once.
    EXPECT_EQ(w->entries(), QStringList({x, y, a}));
    EXPECT_EQ(list()->item(1)->foreground().color(), QColor(0xc0, 0, 0));
    EXPECT_NE(list()->item(2)->foreground().color(), QColor(0xc0, 0, 0));
    EXPECT_EQ(readListFile(paths.workFolder), QStringList({x, y, a}));
    EXPECT_FALSE(QFileInfo::exists(paths.workFolder + "/" + kUnprintedFileName));
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().value(0).contains(u8("2 件")));
}

// A print started while ozn still writes the list's PDF waits with a note about the file.
TEST_F(MeiboWindowTest, NextHandOffAfterAPdfWaitsWithANoteAboutTheFile)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 4, "乙");
    writeListFile(paths.workFolder, {a, b});
    open();
    prompter.answers = {true};
    launcher.runningPolls = 4; // the ozn writing the file is still running at the next click
    click("ButtonPdf");
    ASSERT_EQ(launcher.started.size(), 1);
    // The PDF hand-off emptied the list, so there has to be a new entry to print. The list now
    // holds one record while the running ozn has two.
    w->setEntries({a});
    prompter.answers = {true};
    QString noteText;
    launcher.onPoll = [&](long long) {
        if (const QString shown = waitNoteShown(); !shown.isEmpty()) noteText = shown;
    };
    click("ButtonPrint");
    // The 2 is the number of records given to the ozn that is still running, not the length of the
    // current list, and true selects the wording for a PDF file.
    EXPECT_EQ(noteText, waitNoteText(2, true));
    EXPECT_TRUE(noteText.contains(u8("PDFファイルに書き出しています"))) << noteText.toStdString();
    EXPECT_FALSE(noteText.contains(u8("印刷しています")));
    EXPECT_EQ(launcher.started.size(), 2);
}

// "PDFファイル" hands the whole list over in list order, as one batch, with the file on the
// desktop as ozn's own argument.
TEST_F(MeiboWindowTest, PdfButtonHandsTheWholeListToOznForOneFileOnTheDesktop)
{
    const QString a = rec(3, 2, "甲"), b = rec(1, 1, "乙"), c = rec(6, 1, "丙");
    writeListFile(paths.workFolder, {a, b, c});
    open();
    QPushButton *pdf = child<QPushButton>("ButtonPdf");
    EXPECT_EQ(pdf->text(), u8("PDFファイル"));
    EXPECT_TRUE(pdf->toolTip().contains(u8("PDFファイル"))) << pdf->toolTip().toStdString();
    // An earlier file of the day stays.
    const QString desktop = home.desktop();
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    QDir().mkpath(desktop);
    // Takes the plain name of the day. The window must then choose the name ending in "_2" and not
    // overwrite this file.
    QFile earlier(desktop + u8("/名簿_") + today + ".pdf");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    prompter.answers = {true};
    prompter.mizuhiki = true;
    click("ButtonPdf");
    const QString file = desktop + u8("/名簿_") + today + "_2.pdf";
    ASSERT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(prompter.asked[0].contains(u8("一覧の 3 件を一つのPDFファイルにして"))) << prompter.asked[0].toStdString();
    EXPECT_TRUE(prompter.asked[0].contains(QFileInfo(file).fileName()));
    EXPECT_EQ(launcher.started, QList<QStringList>({{"--pdf=" + file, "MEIBO,3,1"}}));
    // Papers 3, 1 and 6 go out in one batch in list order, even though the order choice is still
    // at paper size. The log below has the same order, unlike a print by paper.
    EXPECT_EQ(launcher.batchAtStart, QStringList{a + "\r\n" + b + "\r\n" + c + "\r\n"});
    EXPECT_TRUE(w->entries().isEmpty());
    EXPECT_EQ(readTextLines(paths.workFolder + "/meibo.log").lines.mid(1), QStringList({a, b, c}));
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.contains(file)) << prompts.shown()[0].text.toStdString();
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
}

TEST_F(MeiboWindowTest, PdfButtonCancelledOrOnAnEmptyListHandsNothingOver)
{
    open();
    click("ButtonPdf");
    EXPECT_EQ(shownTexts(), QStringList{u8("データがありません")});
    // The list was empty for the first click, which warned without asking. With a record present
    // the prompt appears, and cancelling it leaves the list as it was and shows no message.
    const QString a = rec(3, 2, "甲");
    w->setEntries({a});
    prompts.clear();
    prompter.answers = {false};
    click("ButtonPdf");
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(w->entries(), QStringList{a});
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(MeiboWindowTest, PdfButtonOnAnUnwritableDesktopSaysSoAndKeepsTheList)
{
    // The desktop lies under a file: it can neither exist nor be made.
    QFile blocker(home.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray old = qgetenv("XDG_DESKTOP_DIR");
    // Set before the window is opened, so the path under the plain file applies from the start.
    qputenv("XDG_DESKTOP_DIR", (home.path() + "/blocker/Desktop").toUtf8());
    const QString a = rec(3, 2, "甲");
    writeListFile(paths.workFolder, {a});
    open();
    // A yes is queued so that a prompt shown by mistake would go on to a hand-off. The desktop is
    // checked before the user is asked.
    prompter.answers = {true};
    click("ButtonPdf");
    // Put back straight after the click and ahead of the checks, because a failing ASSERT leaves
    // the test at once and would pass the changed variable on to later tests.
    qputenv("XDG_DESKTOP_DIR", old);
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(w->entries(), QStringList{a});
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Error);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(u8("デスクトップにPDFファイルを作成できません")));
    EXPECT_TRUE(prompts.shown()[0].text.contains(home.path() + "/blocker/Desktop"));
}
