/*
 * Drives the editor window's two pop-up pickers, one for the paper and one for the inscription,
 * with simulated keys and clicks and checks what reaches the sheet. A choice goes from the picker
 * to the window, which updates the sheet model, the input fields and the frame boxes of the
 * preview. A closed picker is deleted through the event loop, so the tests hold it in a QPointer
 * and run the events before expecting null. The modifier number recorded at a paper pick outlives
 * the picker and decides whether later picks and resizes keep the frames where they are.
 */
#include "editor_fixture.h"

#include "editor/pickers.h"
#include "support/window_parts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <functional>

namespace ozn::test {
namespace {

// from and to are entry indexes counted from 0.
struct KeyCase { int from; int key; int to; };

TEST_F(EditorWindowTest, PaperPickerKeys)
{
    // The 24 papers stand in two columns of 12. Up and Down step by one and wrap at the ends. Left
    // and Right both move by 12 modulo 24, so from 5 either gives 17, and from 17 either gives 5.
    const KeyCase cases[] = {
        {23, Qt::Key_Down, 0}, {0, Qt::Key_Up, 23}, {5, Qt::Key_Down, 6}, {6, Qt::Key_Up, 5},
        {5, Qt::Key_Left, 17}, {5, Qt::Key_Right, 17}, {17, Qt::Key_Left, 5}, {17, Qt::Key_Right, 5},
        {0, Qt::Key_Left, 12}, {12, Qt::Key_Left, 0}, {23, Qt::Key_Right, 11}, {11, Qt::Key_Right, 23},
    };
    for (const KeyCase &c : cases) {
        QPointer<PaperPicker> p = window->openPaperPicker();
        p->setHighlighted(c.from);
        sendKey(p, c.key);
        EXPECT_EQ(p->highlighted(), c.to) << c.from << " key " << c.key;
        // Closes the picker and lets its deletion run, so the next case opens on a fresh one.
        sendKey(p, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

TEST_F(EditorWindowTest, InscriptionPickerKeys)
{
    // With 36 entries in columns of 9, Left and Right differ: Right adds 9 and Left takes 9 away,
    // modulo 36. From 30, Right gives 39 - 36 = 3; from 4, Left gives -5 + 36 = 31.
    const KeyCase cases[] = {
        {30, Qt::Key_Right, 3}, {4, Qt::Key_Left, 31}, {35, Qt::Key_Down, 0}, {0, Qt::Key_Up, 35},
        {0, Qt::Key_Right, 9}, {26, Qt::Key_Right, 35}, {9, Qt::Key_Left, 0}, {8, Qt::Key_Down, 9},
    };
    for (const KeyCase &c : cases) {
        QPointer<InscriptionPicker> p = window->openInscriptionPicker();
        p->setHighlighted(c.from);
        sendKey(p, c.key);
        EXPECT_EQ(p->highlighted(), c.to) << c.from << " key " << c.key;
        sendKey(p, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

TEST_F(EditorWindowTest, PickersOpenOnTheRowInUseAndCloseOnEscape)
{
    // Both rows differ from the ones a new window starts with, so the pickers must take their
    // highlight from the current choice.
    window->choosePaper(7);
    window->pickInscriptionRow(20);
    QPointer<PaperPicker> p = window->openPaperPicker();
    EXPECT_EQ(p->highlighted(), 7);
    EXPECT_EQ(p->entryCount(), 24);
    EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);
    sendKey(p, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(model.sheet.paperIndex, 7);
    QPointer<InscriptionPicker> o = window->openInscriptionPicker();
    EXPECT_EQ(o->highlighted(), 20);
    EXPECT_EQ(o->entryCount(), 36);
    sendKey(o, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(o.isNull());
}

TEST_F(EditorWindowTest, EnterChoosesTheHighlightedEntry)
{
    QPointer<PaperPicker> p = window->openPaperPicker();
    sendKey(p, Qt::Key_Down); // A4 -> A3
    sendKey(p, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(model.sheet.paperIndex, 3);
    EXPECT_EQ(parts::paperLabel(*window)->text(), QStringLiteral("A3"));

    QPointer<InscriptionPicker> o = window->openInscriptionPicker();
    o->setHighlighted(27);
    // Key_Enter is the keypad's key and Key_Return the main one; each has to choose.
    sendKey(o, Qt::Key_Enter);
    QApplication::processEvents();
    EXPECT_TRUE(o.isNull());
    // An inscription entry carries a mizuhiki kind along with its text, so one pick changes both.
    EXPECT_EQ(model.sheet.mizuhikiKind, 3);
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("御供"));
}

TEST_F(EditorWindowTest, ClickingThePaperInUseAppliesItAgain)
{
    // A size set by hand makes the second application visible: picking paper 2 again puts it back
    // to 49. If the same row were ignored, it would stay at 80.
    model.sheet.frame(FrameSlot::Name).sizePt = 80;
    QPointer<PaperPicker> p = window->openPaperPicker();
    click(p, p->textRect(2).center());
    QApplication::processEvents();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).sizePt, 49);
}

TEST_F(EditorWindowTest, CtrlClickOnAPaperKeepsTheFramesInPlace)
{
    // A copy, because the pick rewrites the box itself.
    const FrameBox before = box(FrameSlot::UpperRight);
    QPointer<PaperPicker> p = window->openPaperPicker();
    click(p, p->textRect(3).center(), Qt::LeftButton, Qt::ControlModifier);
    QApplication::processEvents();
    // Ctrl alone is recorded as 2, and this number is what keeps the frames in place.
    EXPECT_EQ(window->recordedPaperModifiers(), 2);
    EXPECT_EQ(model.sheet.paperIndex, 3);
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).left, before.left);
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).top, before.top);
    EXPECT_NE(box(FrameSlot::UpperRight).width, before.width); // laid out for A3

    // A thumbnail click keeps the recorded Ctrl.
    p = window->openPaperPicker();
    // This click carries no modifier, yet the number stays 2. The placement is therefore kept for
    // paper 1 as well, unlike after a click on the text, which records its own modifiers.
    click(p, p->pictureRect(1).center());
    QApplication::processEvents();
    EXPECT_EQ(window->recordedPaperModifiers(), 2);
    EXPECT_EQ(model.sheet.paperIndex, 1);
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).left, before.left);

    // Shift with Ctrl is another number: the frames are placed again.
    p = window->openPaperPicker();
    // The right button chooses a paper too, while the inscription picker takes only the left one
    // for its texts.
    click(p, p->textRect(2).center(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(window->recordedPaperModifiers(), 3);
    EXPECT_EQ(model.sheet.paperIndex, 2);
    // The arrangement puts the top of this frame at 5% of the paper's height.
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).top, window->sheetView().preview().paper.height * 0.05);
}

TEST_F(EditorWindowTest, InscriptionPickerMouse)
{
    QPointer<InscriptionPicker> o = window->openInscriptionPicker();
    // The picker stays open after this, so the next click goes to the same one.
    click(o, o->textRect(14).center(), Qt::RightButton); // only the left button chooses a text
    EXPECT_FALSE(o.isNull());
    click(o, o->textRect(14).center());
    QApplication::processEvents();
    EXPECT_TRUE(o.isNull());
    EXPECT_EQ(model.sheet.mizuhikiKind, 5);
    EXPECT_EQ(model.sheet.frame(FrameSlot::Omotegaki).text, QStringLiteral("寿"));

    // An empty entry can be picked and empties the inscription.
    o = window->openInscriptionPicker();
    click(o, o->pictureRect(23).center());
    QApplication::processEvents();
    EXPECT_TRUE(model.sheet.frame(FrameSlot::Omotegaki).text.isEmpty());
    EXPECT_TRUE(parts::inscriptionEdit(*window)->text().isEmpty());
    // Even without a text the entry sets its mizuhiki kind.
    EXPECT_EQ(model.sheet.mizuhikiKind, 7);
}

TEST_F(EditorWindowTest, CloseImageClosesOrShowsOneRegistryItem)
{
    QPointer<PaperPicker> p = window->openPaperPicker();
    // On the close image a button other than the left opens the settings menu, cut down to the
    // item of this picker: the first for the paper, the second for the inscription.
    click(p, p->closeRect().center(), Qt::RightButton);
    EXPECT_FALSE(p.isNull());
    const QList<QAction *> actions = parts::settingsMenu(*window)->actions();
    EXPECT_TRUE(actions[0]->isVisible());
    EXPECT_FALSE(actions[1]->isVisible());
    EXPECT_FALSE(actions[2]->isVisible());
    parts::settingsMenu(*window)->hide();
    click(p, p->closeRect().center());
    QApplication::processEvents();
    EXPECT_TRUE(p.isNull());
    // Closing with the image chooses nothing.
    EXPECT_EQ(model.sheet.paperIndex, 2);

    QPointer<InscriptionPicker> o = window->openInscriptionPicker();
    click(o, o->closeRect().center(), Qt::MiddleButton);
    EXPECT_FALSE(actions[0]->isVisible());
    EXPECT_TRUE(actions[1]->isVisible());
    parts::settingsMenu(*window)->hide();
    // The hidden items come back after the menu has closed, so the events run before the check.
    QApplication::processEvents();
    // Once the pop-up is gone every item is back.
    EXPECT_TRUE(actions[0]->isVisible());
    EXPECT_TRUE(actions[2]->isVisible());
}

TEST_F(EditorWindowTest, CtrlPickKeepsThePlacementUntilTheNextPick)
{
    // Frames somewhere the arrangement would never put them.
    const Preview &pv = window->sheetView().preview();
    for (FrameSlot slot : {FrameSlot::UpperRight, FrameSlot::Name}) {
        // Written straight into the preview; the sheet model gets no stored place from this.
        FrameBox &b = window->sheetView().preview().box(slot);
        b.left = 7.5;
        b.top = 11.25;
    }
    QPointer<PaperPicker> p = window->openPaperPicker();
    click(p, p->textRect(3).center(), Qt::LeftButton, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(model.sheet.paperIndex, 3);
    // Copied before the resizes change the scale.
    const double f0 = pv.f;
    ASSERT_DOUBLE_EQ(box(FrameSlot::UpperRight).left, 7.5);

    // Every later application of the paper keeps the frames at their place on the sheet.
    struct Step { const char *what; std::function<void()> run; };
    const Step steps[] = {
        {"a larger window", [this] { window->resize(1400, 950); }},
        {"a smaller window", [this] { window->resize(900, 600); }},
        {"the window laid out again", [this] { window->relayout(); }},
    };
    for (const Step &step : steps) {
        step.run();
        QApplication::processEvents();
        for (FrameSlot slot : {FrameSlot::UpperRight, FrameSlot::Name}) {
            // Dividing by the scale gives the place on the sheet, which must not change. If f
            // doubled, left would have to become 15.
            EXPECT_NEAR(box(slot).left / pv.f, 7.5 / f0, 1e-9) << step.what;
            EXPECT_NEAR(box(slot).top / pv.f, 11.25 / f0, 1e-9) << step.what;
        }
    }
    EXPECT_NE(pv.f, f0); // the resizes did rescale the sheet

    // A pick from the drop-down ends it: the next resize arranges the frames again.
    window->setListWindowPickers(false);
    // Emitted by hand because Qt sends activated only for a user's choice, not when code sets the
    // index. The row is the same paper 3, so what ends the kept placement is the pick, not a
    // change of paper.
    emit window->paperCombo()->activated(3);
    window->resize(1200, 800);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).top, pv.paper.height * 0.05);
    // The arrangement centres the name across the paper.
    EXPECT_DOUBLE_EQ(box(FrameSlot::Name).left, (pv.paper.width - box(FrameSlot::Name).width) / 2);
}

// A loaded sheet is shown with its own placement even after a Ctrl pick kept the boxes:
// moved frames go to their stored places, the others into the arrangement.
TEST_F(EditorWindowTest, LoadedSheetAfterACtrlPickTakesItsStoredPlaces)
{
    const Preview &pv = window->sheetView().preview();
    for (FrameSlot slot : {FrameSlot::UpperRight, FrameSlot::Name}) {
        FrameBox &b = window->sheetView().preview().box(slot);
        b.left = 7.5;
        b.top = 11.25;
    }
    QPointer<PaperPicker> p = window->openPaperPicker();
    click(p, p->textRect(3).center(), Qt::LeftButton, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(model.sheet.paperIndex, 3);
    // Makes sure the kept placement is in force; otherwise the checks below would prove nothing
    // about leaving it.
    ASSERT_DOUBLE_EQ(box(FrameSlot::Name).left, 7.5);
    // What opening a document leaves in the sheet: the name moved, the upper right not.
    TextFrame &name = model.sheet.frame(FrameSlot::Name);
    // Stored places are in millimetres, and the preview multiplies them by f to get the box.
    name.leftMm = 40;
    name.topMm = 60;
    window->showPaper(3);
    EXPECT_NEAR(box(FrameSlot::Name).left / pv.f, 40, 1e-6);
    EXPECT_NEAR(box(FrameSlot::Name).top / pv.f, 60, 1e-6);
    // This frame was given no stored place, so it leaves 11.25 and returns to the arrangement.
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).top, pv.paper.height * 0.05);
}

TEST_F(EditorWindowTest, PickerClosesWhenItLosesTheFocus)
{
    QPointer<PaperPicker> p = window->openPaperPicker();
    // Lets the picker become active first, so that activating the window really takes the focus
    // away.
    QApplication::processEvents();
    window->activateWindow();
    QApplication::processEvents();
    QApplication::processEvents();
    // A picker already deleted and one merely hidden both count as closed.
    EXPECT_TRUE(p.isNull() || !p->isVisible());
    EXPECT_EQ(model.sheet.paperIndex, 2);
}

TEST_F(EditorWindowTest, PaperPickerTextsAndThumbnails)
{
    EXPECT_EQ(PaperPicker::thumbnailSize(model.paperTable[2]), QSizeF(29.7, 21.0));
    // An empty row gets the same landscape A4 size, in centimetres, as row 2.
    EXPECT_EQ(PaperPicker::thumbnailSize(model.paperTable[20]), QSizeF(29.7, 21.0)); // empty row
    EXPECT_TRUE(PaperPicker::thumbnailGrey(model.paperTable[12]));
    EXPECT_FALSE(PaperPicker::thumbnailGrey(model.paperTable[9]));
    EXPECT_FALSE(PaperPicker::thumbnailGrey(model.paperTable[20]));
    // The flags add up: Shift is 1, Ctrl 2 and Alt 4, so Shift with Alt gives 5 and Ctrl with
    // Shift gives 3.
    EXPECT_EQ(modifierNumber(Qt::ShiftModifier | Qt::AltModifier), 5);
}

} // namespace
} // namespace ozn::test
