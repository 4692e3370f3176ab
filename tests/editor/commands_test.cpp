/*
 * Checks how the main window ties commands to its buttons, menu entries and menu-bar items. A
 * command gets its work through provideCommand, which enables the action and the elements bound to
 * it; an empty function takes the work away and disables them again. A table pairs commands with
 * elements, and two tests walk it, pressing or inspecting one element at a time. The remaining
 * tests cover elements that share a command and the steps the window itself takes before and after
 * the provided work.
 */
#include "editor_fixture.h"
#include "support/window_parts.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>

namespace ozn::test {
namespace {

// Where a command that other windows provide shows in the main window.
struct Placement {
    Command id;
    const char *widget; // the button or menu-bar item, or the menu holding the entry
    // Decides how the row is pressed and checked. For an entry the widget is the whole menu, so
    // its enabled state says nothing about the command and the action has to be asked.
    bool menuEntry;
};

// The strings are object names used to look the widgets up. A command with two elements has two
// rows, as Print does, so tests that walk the table must leave a command as they found it.
const Placement kPlacements[] = {
    {Command::OpenDocument, "buttonOpen", false},
    {Command::SaveDocument, "buttonSave", false},
    {Command::Print, "buttonPrint", false},
    {Command::Print, "buttonPrintCompact", false},
    {Command::PaperRegistry, "settingsMenu", true},
    {Command::InscriptionRegistry, "settingsMenu", true},
    {Command::BasicSettings, "settingsMenu", true},
    {Command::FrameLayoutSettings, "menuFrameLayout", false},
    {Command::NameSearch, "buttonNameSearch", false},
    {Command::VariantSearch, "buttonVariant", false},
    {Command::PrivateCharacters, "privateCharacterMenu", true},
};

// The settings windows the main window opens itself.
const QList<Command> kBuiltSettingsWindows = {Command::PaperRegistry, Command::InscriptionRegistry,
                                              Command::BasicSettings, Command::FrameLayoutSettings};

// Adds the ways a user reaches a command to the window fixture, so that the tests go through the
// visible element and do not trigger the action directly.
class CommandTest : public EditorWindowTest {
protected:
    // Clicks the entry of an open pop-up menu the way a user does.
    void clickMenuEntry(QMenu *menu, QAction *action)
    {
        // popup() returns at once, unlike exec(), so the test stays in control. The events are
        // processed before the geometry is read, because the menu must be shown and laid out
        // first.
        menu->popup(window->mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        ASSERT_TRUE(menu->isVisible());
        const QPointF at = menu->actionGeometry(action).center();
        // The move makes the entry the current one, as a real pointer would, before the button
        // goes down on it.
        sendMouse(menu, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        click(menu, at);
        QApplication::processEvents();
        menu->hide();
    }

    // The tooltip a user sees when resting the pointer on a menu entry.
    QString menuTooltip(QMenu *menu, QAction *action)
    {
        menu->popup(window->mapToGlobal(QPoint(40, 40)));
        QApplication::processEvents();
        const QPoint at = menu->actionGeometry(action).center();
        QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
        QApplication::sendEvent(menu, &help);
        // Read before the tip and the menu are hidden. The result is empty when the menu shows no
        // tip for the entry.
        const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        menu->hide();
        QApplication::processEvents();
        return shown;
    }

    // Presses a command's element once.
    void press(const Placement &p)
    {
        // Three kinds of element are told apart: menu entries by the flag, buttons because the
        // lookup finds a QAbstractButton, and the rest as menu-bar items. Those have no click()
        // here and get a mouse click near their corner.
        if (p.menuEntry) {
            clickMenuEntry(child<QMenu>(p.widget), window->command(p.id));
        } else if (auto *button = window->findChild<QAbstractButton *>(QLatin1String(p.widget))) {
            button->click();
        } else {
            click(child<MenuBarItem>(p.widget), QPointF(5, 5));
        }
    }
};

// A command nobody provides is disabled, and otherwise shows as it does when provided.
TEST_F(CommandTest, UnprovidedCommandsAreDisabled)
{
    for (const Placement &p : kPlacements) {
        SCOPED_TRACE(p.widget);
        // These are enabled from the start, so they are skipped here and join the ready list
        // further down.
        if (kBuiltSettingsWindows.contains(p.id)) continue;
        QAction *action = window->command(p.id);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        const auto shownTip = [&] {
            return p.menuEntry ? menuTooltip(child<QMenu>(p.widget), action) : child<QWidget>(p.widget)->toolTip();
        };
        if (p.menuEntry) EXPECT_TRUE(child<QMenu>(p.widget)->actions().contains(action));
        else EXPECT_FALSE(child<QWidget>(p.widget)->isEnabled());
        const QString tip = action->toolTip();
        const QString shown = shownTip();
        // The caption is compared without the & that marks its keyboard letter, which a tooltip
        // would show as a plain character.
        EXPECT_EQ(tip, action->text().remove(u'&')) << "a command's tooltip is its caption unless it has its own";
        window->provideCommand(p.id, [] {});
        EXPECT_EQ(action->toolTip(), tip);
        EXPECT_EQ(shownTip(), shown);
        // Withdrawn so that the next row starts from a disabled command. Without this the second
        // Print row would find its button enabled by the first.
        window->provideCommand(p.id, {});
    }
    // What the window serves itself is ready.
    QList<Command> ready = {Command::NewSheet, Command::SupportPage, Command::Manual, Command::Settings,
                            Command::CycleInk, Command::OneTouchAdjust, Command::PrivateCharacterPage,
                            Command::WrappingPictures};
    ready += kBuiltSettingsWindows;
    for (Command id : ready) {
        EXPECT_TRUE(window->command(id)->isEnabled()) << window->command(id)->objectName().toStdString();
    }
    // The picture item has no menu yet either.
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    model.sheet.image.picture = photo;
    model.sheet.image.scaleTenths = 10;
    // The picture was put straight into the model; relayout() makes the window take notice and
    // show the picture item.
    window->relayout();
    auto *picture = child<MenuBarItem>("menuPicture");
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(picture->isEnabled());
    EXPECT_TRUE(picture->toolTip().isEmpty());
}

TEST_F(CommandTest, ProvidedCommandRunsOnceFromEachOfItsElements)
{
    for (const Placement &p : kPlacements) {
        SCOPED_TRACE(p.widget);
        // With an empty name the window warns and does not run the converter, so the count would
        // stay at 0.
        if (p.id == Command::VariantSearch) window->nameBox()->setPlainText(QStringLiteral("斉藤"));
        int runs = 0;
        window->provideCommand(p.id, [&runs] { ++runs; });
        QAction *action = window->command(p.id);
        EXPECT_TRUE(action->isEnabled());
        if (!p.menuEntry) EXPECT_TRUE(child<QWidget>(p.widget)->isEnabled());
        const QString tip = action->toolTip();
        press(p);
        EXPECT_EQ(runs, 1);
        // Withdrawn again, the element is inert.
        window->provideCommand(p.id, {});
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), tip);
        // The same press as before must now do nothing: the count stays at 1.
        press(p);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(CommandTest, BothPrintButtonsFollowTheOnePrintCommand)
{
    QPushButton *large = parts::printButton(*window);
    QPushButton *compact = parts::compactPrintButton(*window);
    EXPECT_FALSE(large->isEnabled());
    EXPECT_FALSE(compact->isEnabled());
    int runs = 0;
    window->provideCommand(Command::Print, [&runs] { ++runs; });
    EXPECT_TRUE(large->isEnabled());
    EXPECT_TRUE(compact->isEnabled());
    large->click();
    EXPECT_EQ(runs, 1);
    window->resize(900, 500); // the compact button takes over in a low window
    // The switch between the two buttons follows the new window size, so the resize has to be
    // processed before visibility is checked.
    QApplication::processEvents();
    ASSERT_TRUE(compact->isVisible());
    compact->click();
    EXPECT_EQ(runs, 2);
    // Disabling the command disables both.
    window->command(Command::Print)->setEnabled(false);
    EXPECT_FALSE(large->isEnabled());
    EXPECT_FALSE(compact->isEnabled());
}

TEST_F(CommandTest, WindowStepsAroundTheProvidedWork)
{
    // The frame layout dialog opens on cleared positions, and the frames are placed after it.
    frame(FrameSlot::Name).leftMm = 30;
    frame(FrameSlot::Name).topMm = 30;
    window->sheetView().placeFrames();
    const double movedLeft = box(FrameSlot::Name).left;
    // Starts at -1 so that 0 can only mean that the work ran and found the position already
    // cleared.
    int seenLeft = -1;
    window->provideCommand(Command::FrameLayoutSettings, [&] { seenLeft = frame(FrameSlot::Name).leftMm; });
    click(child<MenuBarItem>("menuFrameLayout"), QPointF(5, 5));
    EXPECT_EQ(seenLeft, 0);
    // The box was placed with the position of 30 mm. It differs now because the frames were placed
    // again after the work, with that position cleared.
    EXPECT_NE(box(FrameSlot::Name).left, movedLeft);

    // After an open the loaded sheet is shown.
    window->provideCommand(Command::OpenDocument, [this] {
        // The work changes nothing but the model, so the texts seen in the fields below were put
        // there by the window afterwards. The model's \r\n appears as \n in the name box.
        frame(FrameSlot::Name).text = QStringLiteral("佐藤\r\n花子");
        frame(FrameSlot::Omotegaki).text = QStringLiteral("御礼");
    });
    child<QToolButton>("buttonOpen")->click();
    EXPECT_EQ(window->nameBox()->toPlainText(), QStringLiteral("佐藤\n花子"));
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("御礼"));
    EXPECT_EQ(frame(FrameSlot::Name).text, QStringLiteral("佐藤\r\n花子")); // not echoed back

    // The variant converter is not run on an empty name.
    int converted = 0;
    window->provideCommand(Command::VariantSearch, [&] { ++converted; });
    window->nameBox()->clear();
    // The button can still be pressed with an empty name; the window answers with a warning in
    // place of the provided work.
    parts::variantSearchButton(*window)->click();
    EXPECT_EQ(converted, 0);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
}

TEST_F(CommandTest, CtrlGOpensThePrivateCharacterList)
{
    int runs = 0;
    window->provideCommand(Command::PrivateCharacters, [&runs] { ++runs; });
    auto *shortcut = window->findChild<QShortcut *>();
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // The signal is emitted directly, so this covers the link from shortcut to command, while the
    // key itself is checked above. After the withdrawal the same signal must leave the count at 1.
    emit shortcut->activated();
    EXPECT_EQ(runs, 1);
    window->provideCommand(Command::PrivateCharacters, {});
    emit shortcut->activated();
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace ozn::test
