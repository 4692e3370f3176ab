// The file window driven through its widgets, with scripted prompts.
#include "documents/file_window.h"

#include "platform/prompts.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace ozn::test {
namespace {

// Drives the file window by mouse and key events sent straight to its widgets, and checks the
// outcome in the data folder, the list, the prompts shown and the shared model. The fixture sets
// up a temporary home, scripted prompt answers, a default model and a window working on that
// model. A test usually saves some files, opens the window in one role, fills the name field or
// selects an entry, then clicks. Since the events are handled before the helper returns, an answer
// to a prompt has to be queued before the click that raises it.
void click(QWidget *w, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    // The modifiers travel in the events themselves, so a Ctrl click needs no real key held down.
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &press);
    // A push button acts on the release, and only after a press inside it. By then no button is
    // held, hence NoButton for the state.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
}

void pressEnter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The press may already have hidden the window, but it isn't destroyed, so the widget can
    // still receive the release.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Fresh home, model and window for each test. The tests share nothing on disk or in memory.
class FileWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = home.path() + QStringLiteral("/熨斗紙_Data");
        QDir().mkpath(data);
        // The model has to be filled before the window is built on it and before its face name is
        // used below.
        model = defaultModel();
        window = std::make_unique<FileWindow>(model);
        window->setDataFolder(data);
        // The face list is fixed to the default sheet's own face instead of whatever fonts the
        // machine has.
        window->env().verticalFaces = QStringList{model.sheet.frames[0].faceName};
    }
    // Prepares the role first and then shows the window. The name field comes out empty, so a test
    // sets the name after this call.
    void open(FileWindow::Role role)
    {
        window->prepare(role);
        window->show();
        // Lets the show and activation events arrive, on which the focus and the file list may
        // depend.
        QApplication::processEvents();
    }
    // Writes the model as it stands through FileSave, bypassing the window, so a test can lay down
    // files without touching the widgets.
    void save(const QString &name)
    {
        prompts.answer(true);
        const SaveOutcome r = FileSave(model, name, window->env());
        // A fatal check leaves only this helper, not the test that called it.
        ASSERT_EQ(r.status, SaveStatus::Saved);
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < window->fileList()->count(); ++i) out << window->fileList()->item(i)->text();
        return out;
    }
    // Makes the entry current without a mouse event. The size check guards the access to the first
    // match.
    void select(const QString &name)
    {
        const auto items = window->fileList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        window->fileList()->setCurrentItem(items[0]);
    }

    // Members are destroyed from the bottom up: the window goes before the model it works on, and
    // the temporary home goes last.
    TempHome home;
    ScopedScriptedPrompts prompts;
    QString data;
    Model model;
    std::unique_ptr<FileWindow> window;
};

TEST_F(FileWindowTest, CaptionsOfBothRoles)
{
    // Text is planted before each showing to prove that opening clears the field and not just that
    // it starts empty.
    window->nameEdit()->setText("left over");
    open(FileWindow::Role::Open);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("開く"));
    // The button captions carry a full-width space between the characters. The window titles
    // don't.
    EXPECT_EQ(window->actionButton()->text(), QStringLiteral("開　く"));
    EXPECT_EQ(window->deleteButton()->text(), QStringLiteral("削　除"));
    EXPECT_EQ(window->searchButton()->text(), QStringLiteral("検索"));
    EXPECT_TRUE(window->nameEdit()->text().isEmpty());
    QStringList labels;
    // The labels are found by their text among all descendants, so their order and nesting don't
    // matter.
    for (QLabel *l : window->findChildren<QLabel *>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("ファイル一覧")));
    EXPECT_TRUE(labels.contains(QStringLiteral("ファイル名")));
    window->hide();

    window->nameEdit()->setText("left over");
    open(FileWindow::Role::Save);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("保存"));
    EXPECT_EQ(window->actionButton()->text(), QStringLiteral("保　存"));
    EXPECT_TRUE(window->nameEdit()->text().isEmpty());
}

TEST_F(FileWindowTest, SaveThroughTheWindowShowsTheFullWidthName)
{
    open(FileWindow::Role::Save);
    // focusWidget() asks for the window's own focus child, which doesn't require the window to be
    // the active one.
    EXPECT_EQ(window->focusWidget(), window->nameEdit());
    // An empty name: the message, and the window stays.
    click(window->actionButton());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("ファイル名を指定して下さい"));
    // This caption is the button's text with the wide space, whereas the warning for a missing
    // selection uses the window title.
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("保　存"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(window->isVisible());
    // A blank one too.
    window->nameEdit()->setText(QStringLiteral("　 "));
    click(window->actionButton());
    // The record of prompts grows through the test, so a second warning means a count of 2.
    EXPECT_EQ(prompts.shown().size(), 2);
    EXPECT_TRUE(window->isVisible());

    window->nameEdit()->setText("abc");
    // Enter in the name field does the same as the action button.
    pressEnter(window->nameEdit());
    EXPECT_FALSE(window->isVisible());
    // The half-width name is widened before saving, and the field and the file on disk must agree
    // on the result.
    EXPECT_EQ(window->nameEdit()->text(), QStringLiteral("ａｂｃ"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/ａｂｃ")).isFile());
    EXPECT_EQ(window->lastSave().status, SaveStatus::Saved);
}

TEST_F(FileWindowTest, ListClickFillsTheNameAndOpens)
{
    // The saved text and the later screen text differ, so the last check can tell a real load from
    // an untouched model.
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("保存した名前");
    save(QStringLiteral("一"));
    save(QStringLiteral("二"));
    // A plain folder next to the documents must stay out of the list, which is why two entries are
    // expected and not three.
    QDir().mkpath(data + QStringLiteral("/簡易包装紙画像"));
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("画面の名前");

    open(FileWindow::Role::Open);
    EXPECT_EQ(listed().size(), 2);
    const auto items = window->fileList()->findItems(QStringLiteral("二"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // The item's rectangle is in viewport coordinates, and the viewport is what takes the mouse in
    // a list widget, so the events go there.
    const QRect r = window->fileList()->visualItemRect(items[0]);
    QMouseEvent press(QEvent::MouseButtonPress, r.center(), window->fileList()->viewport()->mapToGlobal(r.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->fileList()->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, r.center(),
                        window->fileList()->viewport()->mapToGlobal(r.center()), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window->fileList()->viewport(), &release);
    EXPECT_EQ(window->nameEdit()->text(), QStringLiteral("二"));
    // After picking an entry the focus sits on the action button, ready for the next key.
    EXPECT_EQ(window->focusWidget(), window->actionButton());

    click(window->actionButton());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->lastLoad().status, LoadStatus::Loaded);
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, QStringLiteral("保存した名前"));
}

TEST_F(FileWindowTest, CtrlAloneKeepsTheTexts)
{
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("ファイルの名前");
    model.sheet.mizuhikiKind = 7;
    save(QStringLiteral("鍵"));
    // Only Ctrl by itself keeps the texts on screen. Ctrl together with Shift or Alt loads them
    // like a plain click.
    struct Case {
        Qt::KeyboardModifiers mods;
        bool kept;
    } cases[] = {
        {Qt::ControlModifier, true},
        {Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        // Reset each round, because the load before has overwritten both values.
        model.sheet.frame(FrameSlot::Name).text = QStringLiteral("画面の名前");
        model.sheet.mizuhikiKind = 0;
        open(FileWindow::Role::Open);
        window->nameEdit()->setText(QStringLiteral("鍵"));
        click(window->actionButton(), c.mods);
        EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text,
                  c.kept ? QStringLiteral("画面の名前") : QStringLiteral("ファイルの名前"));
        // The kind comes from the file in every case: Ctrl holds back the texts, not the rest of
        // the sheet.
        EXPECT_EQ(model.sheet.mizuhikiKind, 7);
    }
}

TEST_F(FileWindowTest, MissingNameIsReportedAndTheWindowCloses)
{
    open(FileWindow::Role::Open);
    window->nameEdit()->setText(QStringLiteral("無い"));
    click(window->actionButton());
    // Unlike an empty name, a name without a file closes the window after the message.
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("無い は存在しません"));
    EXPECT_EQ(window->lastLoad().status, LoadStatus::Missing);
}

TEST_F(FileWindowTest, DeleteAsksAndRemovesTheCompanionFolder)
{
    // A picture makes the save write a companion folder, the name plus ".files", with Image0.bmp
    // in it.
    model.sheet.image.picture = QImage(8, 8, QImage::Format_RGB32);
    // A new QImage of a given size has undefined pixels until it is filled.
    model.sheet.image.picture.fill(Qt::blue);
    model.sheet.image.scaleTenths = 10;
    save(QStringLiteral("消す"));
    save(QStringLiteral("残す"));
    open(FileWindow::Role::Save);
    // The delete question below has to meet no yes left over from save(), or the refusal would not
    // be tested.
    prompts.clear();

    // Nothing is selected yet, so this click gets a warning and no question.
    click(window->deleteButton());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("削除するファイルを選択して下さい"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("保存"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);

    // No, the preselected answer: nothing goes.
    select(QStringLiteral("消す"));
    click(window->deleteButton());
    ASSERT_EQ(prompts.shown().size(), 2);
    const PromptRecord &q = prompts.shown()[1];
    EXPECT_EQ(q.kind, PromptKind::Question);
    EXPECT_EQ(q.text, QStringLiteral("消す\n を削除しますか？"));
    EXPECT_EQ(q.caption, QStringLiteral("削　除"));
    EXPECT_EQ(q.icon, PromptIcon::Question);
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/消す")));

    // Selected afresh, so the step doesn't rely on what the refused deletion left selected.
    select(QStringLiteral("消す"));
    // Queued before the click, since the question is asked and answered while the click is being
    // handled.
    prompts.answer(true);
    click(window->deleteButton());
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/消す")));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/消す.files")));
    // The neighbour's picture proves that only the folder of the deleted name went.
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/残す.files/Image0.bmp")));
    // The list follows the deletion without the window being opened again.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("残す")});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FileWindowTest, SearchStepsWrapsAndSaysWhenNothingIsFound)
{
    for (const char *n : {"あいう", "ＡＢＣ", "山田", "あいうえ"}) save(QString::fromUtf8(n));
    open(FileWindow::Role::Open);
    const QStringList names = listed();
    ASSERT_EQ(names.size(), 4);
    // An empty name stands for no current entry, so a search that selects nothing fails the
    // comparisons instead of crashing.
    auto selectedName = [&] {
        return window->fileList()->currentItem() ? window->fileList()->currentItem()->text() : QString();
    };

    // Half-width katakana has to find hiragana names, so the search ignores both width and kana
    // form. It also matches part of a name: two entries contain these sounds.
    window->searchEdit()->setText(QStringLiteral("ｱｲｳ"));
    QStringList visited;
    // With two hits, three clicks give first, second, first.
    for (int i = 0; i < 3; ++i) {
        click(window->searchButton());
        visited << selectedName();
    }
    // Both hits in list order, then back to the first.
    EXPECT_EQ(visited[0], visited[2]);
    EXPECT_NE(visited[0], visited[1]);
    // Which hit comes first depends on the list order, so each is only required to be among the
    // two visited.
    EXPECT_TRUE(QStringList({visited[0], visited[1]}).contains(QStringLiteral("あいう")));
    EXPECT_TRUE(QStringList({visited[0], visited[1]}).contains(QStringLiteral("あいうえ")));
    // Wrapping round to the first hit raises no message.
    EXPECT_TRUE(prompts.shown().isEmpty());

    window->searchEdit()->setText("ABC");
    click(window->searchButton());
    EXPECT_EQ(selectedName(), QStringLiteral("ＡＢＣ"));
    // The one hit is the selected entry: not found, and the selection stays.
    click(window->searchButton());
    EXPECT_EQ(selectedName(), QStringLiteral("ＡＢＣ"));
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("検索しましたが、見つかりませんでした"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("検索"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Information);
}

// Coming back to the window from another one reads the folder again and gives the name
// field the keyboard, not only the first showing.
TEST_F(FileWindowTest, ActivatingTheWindowAgainRereadsTheFolderAndFocusesTheName)
{
    save(QStringLiteral("甲"));
    open(FileWindow::Role::Open);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("甲")});
    // The focus is moved off the name field first, or the last check would pass without anything
    // having happened.
    window->fileList()->setFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    // Sets the active window inside the application, without waiting for a window manager to
    // agree.
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    // If the window were still active, activating it below would be no change and the test would
    // prove nothing.
    ASSERT_FALSE(window->isActiveWindow());
    save(QStringLiteral("乙")); // written while another window was in front
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
    EXPECT_TRUE(listed().contains(QStringLiteral("乙"))) << listed().join(u' ').toStdString();
    EXPECT_EQ(window->focusWidget(), window->nameEdit());
}

TEST_F(FileWindowTest, TheCloseBoxOnlyHides)
{
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("そのまま");
    open(FileWindow::Role::Open);
    window->nameEdit()->setText(QStringLiteral("何か"));
    // close() sends the same close event as the box in the title bar.
    window->close();
    EXPECT_FALSE(window->isVisible());
    // acted() is how a caller tells a closed window from one whose button was used.
    EXPECT_FALSE(window->acted());
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, QStringLiteral("そのまま"));
    // The same window opens again.
    open(FileWindow::Role::Save);
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace ozn::test
