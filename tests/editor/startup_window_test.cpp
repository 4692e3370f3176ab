/*
 * Checks the state of the main window after start-up, then how it answers pointer events. The
 * start-up tests build a window on the fixture's model, run runStartup on it before it is shown,
 * and then read the result from the window, the model and the returned paths. Options are given as
 * files in a temporary program folder. The last two tests take the ready window of
 * EditorWindowTest and send events straight to its widgets.
 */
#include "editor_fixture.h"

#include "sheet/startup.h"
#include "support/window_parts.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace ozn::test {
namespace {

// The window is a local of each test and refers to the fixture's model, so it is destroyed before
// the model and the temporary home.
class StartupWindowTest : public ::testing::Test {
protected:
    TempHome home;
    ScopedScriptedPrompts prompts;
    Model model = defaultModel();

    // The option files are written with no content, so an option is recognised by its file name
    // alone. The hook holds the window by reference, so w must outlive the returned inputs.
    StartupInputs inputs(MainWindow &w, const QStringList &optionFiles)
    {
        const QString program = home.path() + "/ozn30";
        QDir().mkpath(program);
        for (const QString &name : optionFiles) home.writeFile("ozn30/" + name, QByteArray());
        StartupInputs in;
        in.programFolder = program;
        in.driveRoot = home.path();
        in.appDataFolder = home.configHome();
        in.desktopFolder = home.desktop();
        in.view = &w;
        in.hooks.oneTouchAdjust = [&w] { w.runOneTouchAdjust(); };
        return in;
    }
};

TEST_F(StartupWindowTest, WindowStepsOfStartUp)
{
    MainWindow w(model);
    const StartupResult r = runStartup(model, inputs(w, {QStringLiteral("Op_noozlink.txt"),
                                                       QStringLiteral("Op_CenterLine.txt")}));
    // The window gets the paths that start-up worked out; the settings file is looked for under
    // the same paths after closing.
    w.setPaths(r.paths);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orizen30"));
    EXPECT_EQ(parts::versionLabel(w)->text(), QStringLiteral("Ver. 30.01   "));
    EXPECT_TRUE(w.findChild<QToolButton *>(QStringLiteral("buttonSupport"))->isHidden());
    EXPECT_TRUE(w.sheetView().preview().guidesVisible);
    const auto tips = frameBoxTooltips();
    EXPECT_EQ(w.preview()->tooltips[3], tips[3]);
    EXPECT_TRUE(w.preview()->tooltips[3].endsWith(
        QStringLiteral(" ※この文字枠に関しては、文字を入力するとレイアウトされます")));
    // No private-character editor here: the 外字 entry and its separator are hidden.
    const QList<QAction *> actions = parts::settingsMenu(w)->actions();
    // This must stop the test on a mismatch, since the next lines index entries 3 and 4.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_FALSE(actions[3]->isVisible());
    EXPECT_FALSE(actions[4]->isVisible());
    // Defaults chosen: A4 and 御祝.
    EXPECT_EQ(parts::paperLabel(w)->text(), QStringLiteral("A4"));
    EXPECT_EQ(parts::inscriptionEdit(w)->text(), QStringLiteral("御祝"));
    // focusWidget() tells which child holds the focus within this window, even if the window
    // itself is not active.
    EXPECT_EQ(w.focusWidget(), w.nameBox());
    // Closing writes the settings file into the settings folder.
    w.close();
    EXPECT_TRUE(QFile::exists(r.paths.settingsFolder + "/ozn.ini"));
}

TEST_F(StartupWindowTest, VersionHiddenAndSizePanelForcedByOptions)
{
    MainWindow w(model);
    const StartupResult r = runStartup(model, inputs(w, {QStringLiteral("Op_noVer.txt"),
                                                       QStringLiteral("Op_FontSizeScrollBar.txt")}));
    w.setPaths(r.paths);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(parts::versionLabel(w)->text().isEmpty());
    EXPECT_TRUE(model.basic.sizeScrollBar);
    // A move with no button pressed is a plain hover over the name frame, which is enough to bring
    // up the size panel.
    sendMouse(w.preview(), QEvent::MouseMove, w.preview()->boxRect(FrameSlot::Name).center(), Qt::NoButton,
              Qt::NoButton);
    EXPECT_TRUE(parts::sizePanel(w)->isVisible());
}

TEST_F(StartupWindowTest, AlwaysOnTopIsTakenAwayBeforeWindowsOpen)
{
    MainWindow w(model);
    runStartup(model, inputs(w, {QStringLiteral("Op_topmost.txt")}));
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    // The activation event is sent by hand, here and again after the print, so that the window
    // reconsiders its topmost state at a known moment.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&w, &activation);
    if (!w.isActiveWindow()) GTEST_SKIP() << "the platform gave the window no activation";
    EXPECT_TRUE(w.isTopmostNow());
    int printed = 0;
    // A counter stands in for printing, so the click shows both that the command ran and that
    // topmost was dropped.
    w.provideCommand(Command::Print, [&] { ++printed; });
    parts::printButton(w)->click();
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(w.isTopmostNow());
    QApplication::sendEvent(&w, &activation);
    EXPECT_TRUE(w.isTopmostNow());
    w.openFrameDialog(FrameSlot::Name);
    EXPECT_FALSE(w.isTopmostNow());
    parts::frameDialog(w)->close();
}

TEST_F(EditorWindowTest, HoverHighlightCoversTheItem)
{
    QWidget *item = child<MenuBarItem>("menuFrameLayout");
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(item, &enter);
    ASSERT_TRUE(parts::highlight(*window)->isVisible());
    EXPECT_EQ(parts::highlight(*window)->size(), item->size());
    // Positions are compared in global coordinates, so the check does not depend on the two
    // widgets sharing a parent.
    EXPECT_EQ(parts::highlight(*window)->mapToGlobal(QPoint(0, 0)), item->mapToGlobal(QPoint(0, 0)));
    // The item shows through: the highlight darkens only the blue of a white background.
    const QImage shot = window->grab().toImage();
    // A point near the lower left corner keeps clear of the item's caption, so the background
    // colour is what gets measured.
    const QPoint inside = window->mapFromGlobal(item->mapToGlobal(QPoint(1, item->height() - 2)));
    const QColor c = shot.pixelColor(inside);
    EXPECT_LE(c.blue(), 128);
    EXPECT_GT(c.red(), 128);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(item, &leave);
    EXPECT_FALSE(parts::highlight(*window)->isVisible());
    auto *newButton = child<QToolButton>("buttonNew");
    QApplication::sendEvent(newButton, &enter);
    EXPECT_TRUE(parts::highlight(*window)->isVisible());
    EXPECT_EQ(parts::highlight(*window)->size(), newButton->size());
}

TEST_F(EditorWindowTest, EndTextDoubleClickOpensItsDialog)
{
    model.endTexts[0].enabled = true;
    model.endTexts[0].text = QStringLiteral("御中元用");
    // The end text was changed directly in the model, so the layout must run again before its box
    // is read.
    window->relayout();
    const EndTextBox &b = window->sheetView().preview().endTexts[0];
    ASSERT_TRUE(b.visible);
    int opened = -1;
    // The hook records the index it is given; -1 would mean that it was not called.
    window->hooks().endTextDialog = [&](int i) { opened = i; };
    PreviewWidget *pv = window->preview();
    // The box is in paper units and mouse events are in widget pixels, so its centre is converted
    // first.
    const QPointF centre = pv->fromPaper(QPointF(b.left + b.width / 2, b.top + b.height / 2));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, centre, pv->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(pv, &dbl);
    EXPECT_EQ(opened, 0);
}

} // namespace
} // namespace ozn::test
