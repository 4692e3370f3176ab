/*
 * Runs the basic settings dialog against a real start-up on a temporary home and checks that its
 * choices reach the model, the drawn sheet and the settings file. A test hands over steps, the
 * command opens the dialog, the steps run while it is open, and the checks that follow read the
 * model or the recorded prompts. Answers to prompts have to be queued before the step that raises
 * the question. Persistence is tested by closing the window and starting again on the same home
 * with a default model, so a value that survives must have come from disk.
 */
#include "editor_fixture.h"
#include "editor/basic_settings_dialog.h"
#include "editor/frame_layout_dialog.h"
#include "editor/inscription_registry_dialog.h"
#include "editor/paper_registry_dialog.h"
#include "common/textfile.h"
#include "sheet/startup.h"
#include "support/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace ozn::test {
namespace {

// ozn started on a temporary home as a user starts it: the real start-up, then the window.
class SettingsSession : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override
    {
        // Destroys the window first and then lets the event loop handle what it left queued, so
        // that no leftover work runs in the next test.
        window.reset();
        QApplication::processEvents();
    }

    // Points start-up at folders of the temporary home. Option files are created empty in the
    // program folder, so their presence is the whole message. Nothing here removes them, so a
    // later start on the same home finds them again even when it names none.
    StartupInputs inputs(const QStringList &optionFiles = {})
    {
        const QString program = home.path() + "/ozn30";
        QDir().mkpath(program);
        for (const QString &name : optionFiles) home.writeFile("ozn30/" + name, QByteArray());
        StartupInputs in;
        in.programFolder = program;
        in.driveRoot = home.path();
        in.appDataFolder = home.configHome();
        in.desktopFolder = home.desktop();
        return in;
    }
    // Starts ozn (again) on the same home.
    StartupResult start(const QStringList &optionFiles = {})
    {
        // The old window was built on the model that is overwritten next, so it has to go first.
        // On the first start there is no window and this does nothing.
        window.reset();
        model = defaultModel();
        window = std::make_unique<MainWindow>(model);
        StartupInputs in = inputs(optionFiles);
        in.view = window.get();
        // The adjustment works on the window, which is why the window is created before runStartup
        // is called. The lambda looks it up through the fixture at the moment it runs.
        in.hooks.oneTouchAdjust = [this] { window->runOneTouchAdjust(); };
        const StartupResult r = runStartup(model, in);
        // The paths are a result of start-up, so the window can be given them no earlier than
        // this, and it gets them before it is shown.
        window->setPaths(r.paths);
        window->resize(1024, 720);
        window->show();
        QApplication::processEvents();
        return r;
    }
    // Closing the main window writes the settings file; then ozn starts anew.
    StartupResult restart()
    {
        // The order matters: start() puts the default model in place, so values not written by
        // then would be lost.
        window->close();
        return start();
    }
    QString settingsFolder() const { return home.configHome() + "/ozn30"; }

    // Opens a settings dialog through its command, runs the steps in it, closes it.
    template <class Dialog> void inDialog(Command id, const std::function<void(Dialog *)> &steps)
    {
        bool ran = false;
        // The timer is queued before the command is triggered because trigger() does not return
        // until the dialog has closed. The zero timeout then fires inside the dialog's own event
        // loop. Holding ran and steps by reference works because this function is still waiting in
        // trigger() at that time.
        QTimer::singleShot(0, window.get(), [&] {
            auto *d = window->findChild<Dialog *>();
            // A fatal assertion leaves just the lambda it stands in. If the dialog is missing, ran
            // stays false and the check after trigger() reports that the steps did not run. An
            // assertion that fails inside steps ends the steps alone, and the dialog is still
            // closed.
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->isVisible());
            steps(d);
            ran = true;
            // Closing ends the dialog's event loop and lets trigger() return; without it the test
            // would hang.
            d->close();
        });
        window->command(id)->trigger();
        EXPECT_TRUE(ran);
    }
    void inBasic(const std::function<void(BasicSettingsDialog *)> &steps)
    {
        inDialog<BasicSettingsDialog>(Command::BasicSettings, steps);
    }
    // A vertical face other than the one given.
    static QString otherFace(BasicSettingsDialog *d, const QString &than)
    {
        // Takes the first list entry that differs, so the result depends on the installed fonts.
        // It is empty when the list offers no other face, which callers have to expect.
        for (int i = 0; i < d->faceList()->count(); ++i)
            if (d->faceList()->itemText(i) != than) return d->faceList()->itemText(i);
        return {};
    }
    TextFrame &frame(FrameSlot s) { return model.sheet.frame(s); }

    // Members are destroyed in reverse order, so the window, declared last, goes before the model
    // it was built on and before the prompts and the home.
    TempHome home;
    ScopedScriptedPrompts prompts;
    Model model;
    std::unique_ptr<MainWindow> window;
};

TEST_F(SettingsSession, GroupsCaptionsAndHelp)
{
    inBasic([&](BasicSettingsDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("基本設定"));
        const char *captions[] = {"基本書体設定", "すべての設定をリセット", "墨色設定", "端テキスト",
                                  "操作設定", "簡易包装紙", "印刷ログ設定"};
        // The captions stand in group order, and the other tests address groups by the same index:
        // 1 is the reset and 5 the wrapping paper. A new group needs its caption at the matching
        // place in the array.
        for (int i = 0; i < kBasicGroupCount; ++i) {
            EXPECT_EQ(d->group(i)->title(), QString::fromUtf8(captions[i]));
            EXPECT_TRUE(d->group(i)->isVisible()) << i;
        }
        EXPECT_EQ(d->intervalList()->count(), 21);
        EXPECT_EQ(d->intervalList()->currentText(), QStringLiteral("30%"));
        EXPECT_EQ(d->factorList()->count(), 16);
        EXPECT_EQ(d->factorList()->currentText(), QStringLiteral("1.2"));
        EXPECT_EQ(d->faceList()->currentText(), model.basic.baseFace);
        EXPECT_TRUE(d->listWindowBox()->isChecked());
        EXPECT_EQ(d->inkButton(0)->text(), QStringLiteral("変更"));
        EXPECT_EQ(d->inkButton(1)->property("colour").toUInt(), 0xA0A0A0u);

        // The first group's help at first, at its size, without the size prefix.
        EXPECT_EQ(d->helpCaption()->text(), QStringLiteral("基本書体設定"));
        EXPECT_TRUE(d->helpText()->text().startsWith(QStringLiteral("基本書体設定：標準で使用する")));
        // Four line breaks mean a help text of five lines.
        EXPECT_EQ(d->helpText()->text().count(u'\n'), 4);
        EXPECT_EQ(d->helpText()->font().pointSize(), 10);
        struct Case { int group; QString first; int size; };
        const Case cases[] = {{2, "墨色は3色登録できますが", 12}, {4, "操作設定", 10}, {6, "印刷ログの設定をします", 12},
                              {1, "すべての設定をリセットします", 12}, {3, "熨斗紙の端(下段)に", 12}};
        // Group 0 is left out because its help was already checked as the one shown on opening.
        // Group 3 comes last on purpose: the leave event below goes to it, and its caption is the
        // one that has to remain.
        for (const Case &c : cases) {
            // The events are sent straight to the group box, so the result does not depend on
            // where the real pointer is.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(d->group(c.group), &enter);
            EXPECT_EQ(d->helpCaption()->text(), d->group(c.group)->title());
            EXPECT_TRUE(d->helpText()->text().startsWith(c.first)) << c.group;
            EXPECT_EQ(d->helpText()->font().pointSize(), c.size);
        }
        // Leaving keeps the last help shown.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(d->group(3), &leave);
        EXPECT_EQ(d->helpCaption()->text(), QStringLiteral("端テキスト"));
    });
}

TEST_F(SettingsSession, DoorsToOtherWindowsSayWhetherTheyAreThere)
{
    int wrapping = 0;
    QList<int> endTexts;
    inBasic([&](BasicSettingsDialog *d) {
        for (QPushButton *b : {d->printLogButton(), d->endTextButton(), d->wrappingButton()}) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->text(), QStringLiteral("編集"));
        }
        // No print-log window linked here: disabled.
        EXPECT_FALSE(d->printLogButton()->isEnabled());
        // The main window brings its end-text and wrapping-picture windows.
        EXPECT_TRUE(d->endTextButton()->isEnabled());
        EXPECT_TRUE(d->wrappingButton()->isEnabled());
    });
    // From here on counters take the place of the window's own handlers, so the clicks below open
    // no further windows. The dialog is opened a second time to show that it works with the
    // handlers as they are now.
    window->provideCommand(Command::WrappingPictures, [&] { ++wrapping; });
    window->hooks().endTextDialog = [&](int i) { endTexts << i; };
    inBasic([&](BasicSettingsDialog *d) {
        EXPECT_TRUE(d->wrappingButton()->isEnabled());
        EXPECT_TRUE(d->endTextButton()->isEnabled());
        EXPECT_FALSE(d->printLogButton()->isEnabled());
        d->wrappingButton()->click();
        d->endTextButton()->click();
    });
    EXPECT_EQ(wrapping, 1);
    // The list holds one entry, 0: the button called the hook once and passed index 0.
    EXPECT_EQ(endTexts, QList<int>{0});
}

// Changing the base face always changes the base setting; the answer decides only whether the
// frames of the current sheet follow. The test goes from the original face to another with No,
// then back again with Yes.
TEST_F(SettingsSession, BaseFaceAsksWhetherEveryFrameTakesIt)
{
    const QString before = model.basic.baseFace;
    QString first, second;
    frame(FrameSlot::Name).text = QStringLiteral("山田");
    prompts.answer(false);
    inBasic([&](BasicSettingsDialog *d) {
        first = otherFace(d, before);
        // With a single face installed there is nothing to switch to. This ends the steps, and the
        // prompt count after them then fails as well, since no question was asked.
        ASSERT_FALSE(first.isEmpty());
        d->faceList()->setCurrentText(first);
    });
    ASSERT_EQ(prompts.shown().size(), 1);
    const PromptRecord &q = prompts.shown()[0];
    EXPECT_EQ(q.kind, PromptKind::Question);
    EXPECT_EQ(q.caption, QStringLiteral("基本設定"));
    EXPECT_EQ(q.text, QStringLiteral("現在編集中のすべての文字枠の書体を\n選択した書体に変更しますか？"));
    EXPECT_EQ(q.icon, PromptIcon::None);
    // No: the frames keep their faces, but a new sheet takes the new one.
    EXPECT_EQ(model.basic.baseFace, first);
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.faceName, before);
    // This answer is queued for a question that newSheet() may ask.
    prompts.answer(true);
    window->newSheet();
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.faceName, first);

    // Yes: every frame takes it and is laid out again.
    prompts.clear();
    prompts.answer(true);
    frame(FrameSlot::Name).text = QStringLiteral("山田");
    inBasic([&](BasicSettingsDialog *d) {
        // After the new sheet the frames carry the first replacement face, so going back to the
        // original is a real change for them.
        second = before;
        d->faceList()->setCurrentText(second);
    });
    EXPECT_EQ(prompts.shown().size(), 1);
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.faceName, before);
    EXPECT_EQ(model.basic.baseFace, before);
}

TEST_F(SettingsSession, BaseIntervalAsksToo)
{
    prompts.answer(false);
    inBasic([&](BasicSettingsDialog *d) { d->intervalList()->setCurrentText(QStringLiteral("-50%")); });
    // The model keeps the row of the list and not the percentage: 60% is stored as 6, but -50% as
    // 16. With No the base setting moves to 16 while the frames stay at 3.
    EXPECT_EQ(model.basic.baseIntervalIndex, 16);
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.intervalIndex, 3);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("現在編集中のすべての文字枠の行間設定を\n選択した設定に変更しますか？"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("基本設定"));
    prompts.answer(true);
    inBasic([&](BasicSettingsDialog *d) { d->intervalList()->setCurrentText(QStringLiteral("60%")); });
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.intervalIndex, 6);
}

// The factor multiplies the base font of the chosen paper, and ties round to the even number: 23 ×
// 1.5 = 34.5 gives 34, while 23 × 0.5 = 11.5 gives 12. Unlike the face and the interval, it
// applies to the current sheet without a question.
TEST_F(SettingsSession, SizeFactorResizesTheInscriptionOnly)
{
    frame(FrameSlot::Omotegaki).text = QStringLiteral("御祝");
    struct Case { int paper; QString factor; int size; };
    const Case cases[] = {
        {2, "2.0", 98},  // A4, base 49
        {0, "1.5", 34},  // base 23: 34.5 rounds to the even 34
        {0, "0.5", 12},  // 11.5 rounds to 12
        {13, "1.0", 49}, // an empty base font counts as 49
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor.toStdString());
        window->choosePaper(c.paper);
        // Read after the paper is chosen, so that a size that changes with the paper is not
        // mistaken for an effect of the factor.
        const int name = frame(FrameSlot::Name).sizePt;
        const double before = window->sheetView().preview().box(FrameSlot::Omotegaki).width;
        inBasic([&](BasicSettingsDialog *d) { d->factorList()->setCurrentText(c.factor); });
        EXPECT_EQ(frame(FrameSlot::Omotegaki).sizePt, c.size);
        EXPECT_EQ(frame(FrameSlot::Name).sizePt, name);
        // The list runs downwards from 2.0 in steps of 0.1, so 2.0 is row 0, 1.5 is row 5 and 0.5
        // is row 15. The factors used here multiply by ten without a rounding error, so the cast
        // to int cuts nothing off.
        EXPECT_EQ(model.basic.omotegakiSizeFactorIndex, int(20 - c.factor.toDouble() * 10));
        // The drawn width is compared in the first case, where the factor rises from the default
        // 1.2 to 2.0. The factor carries over from case to case, and the next two cases lower it,
        // so a wider box could not be expected there.
        if (c.paper == 2) EXPECT_GT(window->sheetView().preview().box(FrameSlot::Omotegaki).width, before);
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(SettingsSession, BoldAndAutomaticConversionsRelayEveryFrame)
{
    frame(FrameSlot::Name).text = QStringLiteral("abc");
    // The text was written straight into the model, so the frames are laid out here to get its
    // image before the dialog changes anything.
    window->sheetView().relayAll();
    const QImage widened = window->sheetView().preview().box(FrameSlot::Name).image;
    inBasic([&](BasicSettingsDialog *d) {
        d->boldBox()->setChecked(true);
        // Checked while the dialog is still open: a tick takes effect at once and does not wait
        // for the dialog to close.
        for (const TextFrame &f : model.sheet.frames) EXPECT_TRUE(f.bold);
        d->autoFullWidthOffBox()->setChecked(true);
        EXPECT_TRUE(model.basic.autoFullWidthOff);
        // Half-width letters are no longer widened: the name is drawn anew, differently.
        EXPECT_NE(window->sheetView().preview().box(FrameSlot::Name).image, widened);
        d->autoSizeOffBox()->setChecked(true);
        EXPECT_TRUE(model.basic.autoSizeOff);
        d->boldBox()->setChecked(false);
        for (const TextFrame &f : model.sheet.frames) EXPECT_FALSE(f.bold);
    });
    EXPECT_FALSE(model.basic.bold);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(SettingsSession, PickerStyleRearrangesTheWindowAtOnce)
{
    inBasic([&](BasicSettingsDialog *d) {
        d->listWindowBox()->setChecked(false);
        EXPECT_TRUE(window->paperCombo()->isVisible());
        EXPECT_FALSE(parts::paperLabel(*window)->isVisible());
        d->sizeScrollBarBox()->setChecked(true);
    });
    EXPECT_FALSE(model.basic.listWindowPickers);
    EXPECT_TRUE(model.basic.sizeScrollBar);
}

TEST_F(SettingsSession, InkButtonsRecolourTheSheet)
{
    // The one-touch adjustment at start-up inked every frame for 御祝: black.
    frame(FrameSlot::Name).colour = 0xA0A0A0;      // mourning grey
    // Given the free ink's own colour, so that the check at the end shows that even a matching
    // frame is left alone when that ink changes. Red sits in the lowest byte: 255 is 0x0000FF.
    frame(FrameSlot::UpperLeft).colour = 255;      // free red
    QList<Colour> offered;
    std::optional<Colour> answer;
    inBasic([&](BasicSettingsDialog *d) {
        // Replaces the colour chooser for this opening of the dialog. It records the colour it is
        // offered and returns whatever answer holds at the time of the click, so answer has to be
        // set before each click.
        d->links().chooseColour = [&](Colour c) {
            offered << c;
            return answer;
        };
        answer = std::nullopt; // cancelled: nothing changes
        d->inkButton(1)->click();
        EXPECT_EQ(model.inks[1].colour, 0xA0A0A0u);
        answer = 0x606060;
        d->inkButton(1)->click();
        EXPECT_EQ(d->inkButton(1)->property("colour").toUInt(), 0x606060u);
        answer = 0x0000C0; // a darker red for the free ink
        d->inkButton(2)->click();
        answer = 0x202020;
        d->inkButton(0)->click();
    });
    // The chooser is offered the current colour of the clicked ink. 0xA0A0A0 appears twice because
    // the first click was cancelled and left the ink as it was; 255 and 0 are the free ink and the
    // black one.
    EXPECT_EQ(offered, (QList<Colour>{0xA0A0A0, 0xA0A0A0, 255, 0}));
    EXPECT_EQ(model.inks[1].colour, 0x606060u);
    EXPECT_EQ(model.inks[2].colour, 0x0000C0u);
    EXPECT_EQ(model.inks[0].colour, 0x202020u);
    EXPECT_EQ(frame(FrameSlot::Name).colour, 0x606060u);     // grey frames followed the mourning ink
    EXPECT_EQ(frame(FrameSlot::UpperLeft).colour, 255u);     // the free ink recolours nothing
    EXPECT_EQ(frame(FrameSlot::Omotegaki).colour, 0x202020u); // black frames followed the celebration ink
}

TEST_F(SettingsSession, OptionFilesHideTheResetAndSetTheInkTips)
{
    window->close();
    // Written into the program folder before the start, because start-up is what reads it. A comma
    // and a line end both separate values, so the two lines give three tips, one for each ink
    // button.
    home.writeFile("ozn30/Op_#Color.txt", "10,-20\r\n5");
    // start() is called directly here because restart() takes no option files.
    start({QStringLiteral("Op_noCommandReset.txt")});
    inBasic([&](BasicSettingsDialog *d) {
        EXPECT_FALSE(d->group(1)->isVisible());
        EXPECT_TRUE(d->group(5)->isVisible());
        EXPECT_EQ(d->inkButton(0)->toolTip(), QStringLiteral("10"));
        EXPECT_EQ(d->inkButton(1)->toolTip(), QStringLiteral("-20"));
        EXPECT_EQ(d->inkButton(2)->toolTip(), QStringLiteral("5"));
    });
}

TEST_F(SettingsSession, ResetAnsweredNoDoesNothing)
{
    int quits = 0;
    prompts.answer(false);
    inBasic([&](BasicSettingsDialog *d) {
        // Both links are replaced, so that an unwanted reset would show up in the counter and
        // would not end the test run or launch a program.
        d->links().quit = [&] { ++quits; };
        d->links().startProgram = [](const QString &, const QStringList &) { return true; };
        // Enter in a list is no click on the reset.
        d->intervalList()->setFocus();
        // Return in a dialog can press its default button. The reset must not be reached this way,
        // so no prompt may appear before the real click.
        sendKey(d->intervalList(), Qt::Key_Return);
        EXPECT_TRUE(prompts.shown().isEmpty());
        EXPECT_TRUE(d->isVisible());
        d->resetButton()->click();
    });
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Orizen30"));
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("すべての設定がリセットされます\n")));
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(QFile::exists(settingsFolder() + "/ozn.rst"));
}

TEST_F(SettingsSession, ResetRestartsIntoTheDefaults)
{
    // A shop's own settings, saved.
    model.paperTable[13].name = QStringLiteral("店の袋");
    model.omotegakiTable[17].text = QStringLiteral("御入学御祝");
    model.basic.bold = true;
    model.inks[1].colour = 0x606060;
    // The values were written straight into the model; closing the window puts them into the
    // settings file and the new start reads them back. Without this step there would be no saved
    // file for the reset to set aside.
    restart();
    ASSERT_EQ(model.paperTable[13].name, QStringLiteral("店の袋"));
    QFile ini(settingsFolder() + "/ozn.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    ini.close();

    QStringList started;
    int quits = 0;
    prompts.answer(true);
    inBasic([&](BasicSettingsDialog *d) {
        d->links().startProgram = [&](const QString &program, const QStringList &arguments) {
            // Program and arguments go into one flat list, so the later comparison with a single
            // entry also shows that no arguments were passed.
            started << program << arguments;
            return true;
        };
        d->links().quit = [&] { ++quits; };
        d->resetButton()->click();
    });
    // The question, then the restart message, both under the main window's title.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Orizenを再起動します"));
    EXPECT_EQ(prompts.shown()[1].kind, PromptKind::Message);
    EXPECT_EQ(prompts.shown()[1].caption, QStringLiteral("Orizen30"));
    // The marker holds the version label; the program starts again from its own folder.
    const TextReadResult marker = readTextLines(settingsFolder() + "/ozn.rst");
    ASSERT_TRUE(marker.opened);
    EXPECT_EQ(marker.lines, QStringList{QStringLiteral("Ver. 30.01   ")});
    // The expected file name is that of the running test program, joined to the program folder of
    // the temporary home.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(started, QStringList{home.path() + "/ozn30/" + exe});
    EXPECT_EQ(quits, 1);
    // Ending this way writes no settings: the file is as it was.
    window.reset();
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), saved);
    ini.close();

    // The new instance starts from the defaults and keeps the old file as the backup.
    const StartupResult r = start();
    // The marker steers this start and is used up by it: the source is Reset although a settings
    // file was present, and the marker is gone afterwards, so the next start is an ordinary one.
    EXPECT_EQ(r.settingsSource, SettingsSource::Reset);
    EXPECT_EQ(model.paperTable[13].name, QStringLiteral("No.14"));
    EXPECT_EQ(model.omotegakiTable[17].text, QString());
    EXPECT_FALSE(model.basic.bold);
    EXPECT_EQ(model.inks[1].colour, 0xA0A0A0u);
    EXPECT_FALSE(QFile::exists(settingsFolder() + "/ozn.rst"));
    EXPECT_TRUE(QFile::exists(settingsFolder() + "/ozn.bak"));
}

TEST_F(SettingsSession, ResetWithoutAWritableSettingsFolderSaysSoAndStays)
{
    int quits = 0;
    prompts.answer(true);
    // A file where the settings folder should be: the marker cannot be written.
    QDir(settingsFolder()).removeRecursively();
    home.writeFile(".config/ozn30", "not a folder");
    inBasic([&](BasicSettingsDialog *d) {
        d->links().quit = [&] { ++quits; };
        d->links().startProgram = [](const QString &, const QStringList &) { return true; };
        d->resetButton()->click();
    });
    EXPECT_EQ(quits, 0);
    // The question comes first and the error second. The program must not quit after a failed
    // marker, because the next start would then not know of the reset.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[1].icon, PromptIcon::Error);
}

TEST_F(SettingsSession, EveryChangeIsSeenAgainAfterARestart)
{
    QString face;
    // Answers are used in the order they are queued, so the face has to be changed before the
    // interval in the steps below.
    prompts.answer(true);  // base face for every frame
    prompts.answer(false); // base interval for new frames only
    inBasic([&](BasicSettingsDialog *d) {
        face = otherFace(d, model.basic.baseFace);
        d->faceList()->setCurrentText(face);
        d->intervalList()->setCurrentText(QStringLiteral("50%"));
        d->factorList()->setCurrentText(QStringLiteral("1.5"));
        d->boldBox()->setChecked(true);
        d->autoFullWidthOffBox()->setChecked(true);
        d->autoSizeOffBox()->setChecked(true);
        d->listWindowBox()->setChecked(false);
        d->sizeScrollBarBox()->setChecked(true);
        d->links().chooseColour = [](Colour) { return std::optional<Colour>(0x3060C0); };
        d->inkButton(2)->click();
    });
    inDialog<PaperRegistryDialog>(Command::PaperRegistry, [](PaperRegistryDialog *d) {
        d->nameField(13)->setText(QStringLiteral("店の袋"));
        d->heightField(13)->setText(QStringLiteral("240"));
        d->widthField(13)->setText(QStringLiteral("80"));
    });
    inDialog<InscriptionRegistryDialog>(Command::InscriptionRegistry, [](InscriptionRegistryDialog *d) {
        d->textField(17)->setText(QStringLiteral("御入学御祝"));
        // Two clicks step the kind on to "2", which is the value expected after the restart.
        d->kindButton(17)->click();
        d->kindButton(17)->click();
    });
    // Ratios are kept for each paper, so the paper is chosen before the layout dialog is opened;
    // the changes then land in ratios[13].
    window->choosePaper(13);
    inDialog<FrameLayoutDialog>(Command::FrameLayoutSettings, [](FrameLayoutDialog *d) {
        d->ratioList(2)->setCurrentText(QStringLiteral("20%"));
        d->ratioList(0)->setCurrentText(QStringLiteral("12%"));
    });

    restart();
    EXPECT_EQ(model.basic.baseFace, face);
    EXPECT_EQ(model.basic.baseIntervalIndex, 5);
    EXPECT_EQ(model.basic.omotegakiSizeFactorIndex, 5);
    EXPECT_TRUE(model.basic.bold);
    EXPECT_TRUE(model.basic.autoFullWidthOff);
    EXPECT_TRUE(model.basic.autoSizeOff);
    EXPECT_FALSE(model.basic.listWindowPickers);
    EXPECT_TRUE(model.basic.sizeScrollBar);
    EXPECT_EQ(model.inks[2].colour, 0x3060C0u);
    EXPECT_EQ(model.paperTable[13].name, QStringLiteral("店の袋"));
    EXPECT_EQ(model.paperTable[13].heightMm, QStringLiteral("240"));
    EXPECT_EQ(model.paperTable[13].widthMm, QStringLiteral("80"));
    // No step typed a base font for this paper. The 56 came with the changed entry and has to
    // survive the restart like the typed values.
    EXPECT_EQ(model.paperTable[13].baseFontPt, QStringLiteral("56"));
    EXPECT_EQ(model.omotegakiTable[17].text, QStringLiteral("御入学御祝"));
    EXPECT_EQ(model.omotegakiTable[17].mizuhikiKind, QStringLiteral("2"));
    EXPECT_EQ(model.sheet.paperIndex, 13);
    // The numbers are not percentages, and their meaning differs by list: 7 reads back as 12% in
    // list 0, 9 as 19% in list 1 and 10 as 20% in list 2. Lists 0 and 2 were set above; the other
    // three values were not touched.
    EXPECT_EQ(model.ratios[13], (std::array<int, 5>{7, 9, 10, 4, 5}));
    // The window shows them too: drop-down pickers, the dialogs on the saved values.
    EXPECT_TRUE(window->paperCombo()->isVisible());
    EXPECT_EQ(window->paperCombo()->currentText(), QStringLiteral("店の袋"));
    inBasic([&](BasicSettingsDialog *d) {
        EXPECT_EQ(d->faceList()->currentText(), face);
        EXPECT_EQ(d->intervalList()->currentText(), QStringLiteral("50%"));
        EXPECT_EQ(d->factorList()->currentText(), QStringLiteral("1.5"));
        EXPECT_TRUE(d->boldBox()->isChecked());
        EXPECT_FALSE(d->listWindowBox()->isChecked());
        EXPECT_EQ(d->inkButton(2)->property("colour").toUInt(), 0x3060C0u);
    });
    inDialog<FrameLayoutDialog>(Command::FrameLayoutSettings, [](FrameLayoutDialog *d) {
        EXPECT_EQ(d->ratioList(1)->currentText(), QStringLiteral("19%"));
        EXPECT_EQ(d->ratioList(2)->currentText(), QStringLiteral("20%"));
        EXPECT_EQ(d->ratioList(0)->currentText(), QStringLiteral("12%"));
    });
}

} // namespace
} // namespace ozn::test
