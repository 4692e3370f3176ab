/*
 * Drives a complete editor window through its widgets, through made-up mouse, key and drop events
 * and through direct calls, then reads back the model, the preview and the prompts. The fixture
 * supplies the window with its model; frame() gives what is stored for a slot and box() where and
 * how the preview shows it. The usual path is that an input writes the stored frame, the preview
 * lays it out again and the other controls follow. The drop rule and the pixel density are tested
 * without a window.
 */
#include "editor_fixture.h"

#include "editor/drop_dispatch.h"
#include "common/numbers.h"
#include "editor/pickers.h"
#include "sheet/settings_file.h"
#include "support/window_parts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace ozn::test {
namespace {

TEST_F(EditorWindowTest, ElementsCarryTheirTexts)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orizen30"));
    EXPECT_EQ(parts::versionLabel(*window)->text(), QStringLiteral("Ver. 30.01   "));
    // The buttons the window serves itself carry their captions as tooltips.
    const std::pair<const char *, QString> tools[] = {
        {"buttonNew", QStringLiteral("新規")}, {"buttonSupport", QStringLiteral("サポートページ")},
        {"buttonManual", QStringLiteral("説明書")}, {"buttonSettings", QStringLiteral("設定")}};
    for (const auto &[name, tip] : tools) EXPECT_EQ(child<QToolButton>(name)->toolTip(), tip) << name;
    const std::pair<const char *, QString> items[] = {
        {"menuInk", QStringLiteral("墨　　色")}, {"menuMizuhiki", QStringLiteral("水　　引")},
        {"menuFrameLayout", QStringLiteral("文字枠レイアウト")}, {"menuOneTouch", QStringLiteral("ワンタッチ調整")},
        {"menuPicture", QStringLiteral("画像調整")}};
    for (const auto &[name, text] : items) EXPECT_EQ(child<MenuBarItem>(name)->text(), text) << name;
    EXPECT_EQ(parts::simpleWrappingBox(*window)->text(), QStringLiteral("簡易包装"));
    EXPECT_FALSE(child<MenuBarItem>("menuPicture")->isVisible()); // no pasted picture
    EXPECT_EQ(parts::paperLabel(*window)->text(), QStringLiteral("A4"));
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("御祝"));
    EXPECT_EQ(window->paperCombo()->count(), 24);
    EXPECT_EQ(parts::inscriptionCombo(*window)->count(), 36);
    // The order matters beyond the captions: the registry tests trigger these actions by position,
    // 0 for papers and 1 for inscriptions.
    const QStringList settings = {QStringLiteral("熨斗紙サイズ登録"), QStringLiteral("表書き登録"), QStringLiteral("基本設定")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parts::settingsMenu(*window)->actions()[i]->text(), settings[i]);
}

TEST_F(EditorWindowTest, TypingANameRelaysAndPlacesTheFrame)
{
    const double shortHeight = box(FrameSlot::Name).height;
    const double shortTop = box(FrameSlot::Name).top;
    window->nameBox()->setPlainText(QStringLiteral("山田太郎左衛門之助"));
    EXPECT_EQ(frame(FrameSlot::Name).text, QStringLiteral("山田太郎左衛門之助"));
    // A long name grows its frame up to 40 % of the height and moves it up to stay centred.
    const Preview &pv = window->sheetView().preview();
    EXPECT_GT(box(FrameSlot::Name).height, shortHeight);
    // H is the paper height in millimetres and f the preview units per millimetre, so the product
    // is the height on screen; nine characters are enough to reach the limit.
    EXPECT_NEAR(box(FrameSlot::Name).height, 0.4 * pv.H * pv.f, 0.01);
    EXPECT_NE(box(FrameSlot::Name).top, shortTop);
    EXPECT_FALSE(box(FrameSlot::Name).image.isNull());

    const double oneLine = box(FrameSlot::Name).width;
    window->nameBox()->setPlainText(QStringLiteral("山田\n花子"));
    // The edit box separates lines with LF, the stored frame with CRLF. Text runs in columns, so a
    // second line adds width rather than height.
    EXPECT_EQ(frame(FrameSlot::Name).text, QStringLiteral("山田\r\n花子"));
    EXPECT_GT(box(FrameSlot::Name).width, oneLine);
}

TEST_F(EditorWindowTest, InscriptionBoxesMirrorAndWriteTheFrame)
{
    parts::inscriptionEdit(*window)->setText(QStringLiteral("御中元"));
    EXPECT_EQ(parts::inscriptionCombo(*window)->currentText(), QStringLiteral("御中元"));
    EXPECT_EQ(frame(FrameSlot::Omotegaki).text, QStringLiteral("御中元"));
    parts::inscriptionCombo(*window)->setEditText(QStringLiteral("寿"));
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("寿"));
    EXPECT_EQ(frame(FrameSlot::Omotegaki).text, QStringLiteral("寿"));
    // Typing touches neither the kind nor the ink.
    EXPECT_EQ(model.sheet.mizuhikiKind, 0);
}

TEST_F(EditorWindowTest, TwoLineInscriptionShowsOneLineWithATab)
{
    FrameEditDialog *d = parts::frameDialog(*window);
    window->openFrameDialog(FrameSlot::Omotegaki);
    d->textBox()->setPlainText(QStringLiteral("御祝\n山田"));
    EXPECT_EQ(frame(FrameSlot::Omotegaki).text, QStringLiteral("御祝\r\n山田"));
    // A line edit holds a single line, so the CRLF pair shows as one TAB; the stored text keeps
    // its CRLF until somebody types in the box.
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("御祝\t山田"));
    EXPECT_EQ(parts::inscriptionCombo(*window)->currentText(), QStringLiteral("御祝\t山田"));
    d->close();
    // Typing in the box then copies the TAB form.
    parts::inscriptionEdit(*window)->setText(QStringLiteral("御祝\t山田様"));
    EXPECT_EQ(frame(FrameSlot::Omotegaki).text, QStringLiteral("御祝\t山田様"));
}

TEST_F(EditorWindowTest, PickingAnInscriptionSetsKindInkAndText)
{
    // Kind 4 brings grey to the frames, and from grey one ink step leads to red, 255.
    window->pickInscriptionRow(28);
    EXPECT_EQ(model.sheet.mizuhikiKind, 4);
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("粗供養"));
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.colour, 0xA0A0A0u);
    window->runCycleInk();
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.colour, 255u);
}

TEST_F(EditorWindowTest, DraggingAFrameStoresWholeMillimetres)
{
    PreviewWidget *pv = window->preview();
    const float f = window->sheetView().preview().f;
    struct Case { double leftMm; double topMm; int storedLeft; int storedTop; bool moved; };
    // Rounding takes 20.3 to 20 and 12.6 to 13. Both 0.4 and -0.3 are stored as 0, and with a left
    // of 0 the frame counts as not moved even though its top is 30 or 40.
    const Case cases[] = {
        {0.4, 30.2, 0, 30, false},  // within half a millimetre of the left edge
        {-0.3, 40.0, 0, 40, false},
        {20.3, 12.6, 20, 13, true},
    };
    for (const Case &c : cases) {
        // Read again in each pass, since the drag before left the box somewhere else.
        const QRectF r = pv->boxRect(FrameSlot::UpperLeft);
        // Grabbing away from the corner checks that the pointer's offset within the box is kept:
        // the corner, not the pointer, must land on the target place.
        const QPointF grab(r.width() / 2, r.height() / 3);
        sendMouse(pv, QEvent::MouseButtonPress, r.topLeft() + grab, Qt::RightButton, Qt::RightButton);
        const QPointF target = pv->fromPaper(QPointF(c.leftMm * f, c.topMm * f)) + grab;
        // A move event names no button of its own; the right button being held appears in the
        // button state.
        sendMouse(pv, QEvent::MouseMove, target, Qt::NoButton, Qt::RightButton);
        sendMouse(pv, QEvent::MouseButtonRelease, target, Qt::RightButton, Qt::NoButton);
        EXPECT_FALSE(pv->dragging());
        const TextFrame &fr = frame(FrameSlot::UpperLeft);
        EXPECT_EQ(fr.leftMm, c.storedLeft);
        EXPECT_EQ(fr.topMm, c.storedTop);
        EXPECT_EQ(fr.isMoved(), c.moved);
        // The preview keeps the exact drop place, 20.3 mm times f, while the model has 20.
        EXPECT_NEAR(box(FrameSlot::UpperLeft).left, c.leftMm * f, 1e-6);
    }
}

TEST_F(EditorWindowTest, NoDragWhileSimpleWrapping)
{
    parts::simpleWrappingBox(*window)->setChecked(true);
    // Stops here if the mode did not come on, since the rest would then test an ordinary drag.
    ASSERT_TRUE(window->sheetView().simpleWrapping());
    PreviewWidget *pv = window->preview();
    const QRectF r = pv->boxRect(FrameSlot::UpperLeft);
    sendMouse(pv, QEvent::MouseButtonPress, r.center(), Qt::RightButton, Qt::RightButton);
    sendMouse(pv, QEvent::MouseMove, r.center() + QPointF(40, 40), Qt::NoButton, Qt::RightButton);
    sendMouse(pv, QEvent::MouseButtonRelease, r.center() + QPointF(40, 40), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(frame(FrameSlot::UpperLeft).leftMm, 0);
}

TEST_F(EditorWindowTest, LeftReleaseOnAFrameOpensTheEditDialog)
{
    PreviewWidget *pv = window->preview();
    click(pv, pv->boxRect(FrameSlot::Name).center());
    EXPECT_TRUE(parts::frameDialog(*window)->isVisible());
    EXPECT_EQ(parts::frameDialog(*window)->slot(), FrameSlot::Name);
    parts::frameDialog(*window)->close();
}

TEST_F(EditorWindowTest, SizePanelRangeFollowsTheFrameSize)
{
    model.basic.sizeScrollBar = true;
    PreviewWidget *pv = window->preview();
    struct Case { FrameSlot slot; int size; int min; int max; };
    // The range reaches 20 points either side of the current size, with 8 as the lowest minimum:
    // 50 gives 30 to 70, 10 gives 8 to 30 rather than -10 to 30. Sizes 28 and 29 lie at the edge,
    // where the minimum becomes 8 and 9.
    const Case cases[] = {{FrameSlot::UpperRight, 10, 8, 30}, {FrameSlot::UpperLeft, 50, 30, 70},
                          {FrameSlot::Name, 28, 8, 48}, {FrameSlot::LowerLeft, 29, 9, 49}};
    for (const Case &c : cases) {
        frame(c.slot).sizePt = c.size;
        // The model was changed directly, so the boxes have to be laid out again before boxRect
        // can say where the pointer should go.
        window->sheetView().relayAll();
        // A visible panel stays with its first frame, so it has to be hidden before the next frame
        // can get it.
        parts::sizePanel(*window)->hide();
        sendMouse(pv, QEvent::MouseMove, pv->boxRect(c.slot).center(), Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(parts::sizePanel(*window)->isVisible());
        EXPECT_EQ(parts::sizePanel(*window)->slot(), c.slot);
        QScrollBar *bar = parts::sizePanel(*window)->scrollBar();
        EXPECT_EQ(bar->minimum(), c.min);
        EXPECT_EQ(bar->maximum(), c.max);
        EXPECT_EQ(bar->value(), c.size);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 5);
        EXPECT_EQ(parts::sizePanel(*window)->label()->text(), QString::number(c.size));
    }
}

TEST_F(EditorWindowTest, SizePanelSetsSizeAndNudges)
{
    model.basic.sizeScrollBar = true;
    PreviewWidget *pv = window->preview();
    sendMouse(pv, QEvent::MouseMove, pv->boxRect(FrameSlot::UpperRight).center(), Qt::NoButton, Qt::NoButton);
    SizePanel *panel = parts::sizePanel(*window);
    ASSERT_TRUE(panel->isVisible());
    // Holds the width before the change; the larger size must widen the box.
    const double height = box(FrameSlot::UpperRight).width;
    panel->scrollBar()->setValue(40);
    EXPECT_EQ(frame(FrameSlot::UpperRight).sizePt, 40);
    EXPECT_EQ(panel->label()->text(), QStringLiteral("40"));
    EXPECT_GT(box(FrameSlot::UpperRight).width, height);
    // Moving to another frame keeps the panel on the first one.
    sendMouse(pv, QEvent::MouseMove, pv->boxRect(FrameSlot::UpperLeft).center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel->slot(), FrameSlot::UpperRight);
    // A double click on the label puts the starting size back.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), panel->label()->mapToGlobal(QPointF(3, 3)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->label(), &dbl);
    EXPECT_EQ(frame(FrameSlot::UpperRight).sizePt, 34);
    // The arrows move the box by one preview millimetre and store the place.
    const double left = box(FrameSlot::UpperRight).left;
    const double top = box(FrameSlot::UpperRight).top;
    panel->arrow(3)->click(); // →
    panel->arrow(1)->click(); // ↓
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).left, left + 1);
    EXPECT_DOUBLE_EQ(box(FrameSlot::UpperRight).top, top + 1);
    const float f = window->sheetView().preview().f;
    // The stored place is worked out anew from the moved box, not raised by one millimetre: with f
    // at 0.5, a box at 11 units would be stored as 22. Halves round to the even number, so the
    // check uses the same rounding function.
    EXPECT_EQ(frame(FrameSlot::UpperRight).leftMm, int(roundHalfEven((left + 1) / f)));
    EXPECT_EQ(frame(FrameSlot::UpperRight).topMm, int(roundHalfEven((top + 1) / f)));
}

TEST_F(EditorWindowTest, SizePanelHidesOverTheMizuhiki)
{
    model.basic.sizeScrollBar = true;
    PreviewWidget *pv = window->preview();
    sendMouse(pv, QEvent::MouseMove, pv->boxRect(FrameSlot::Name).center(), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(parts::sizePanel(*window)->isVisible());
    const PreviewPaper &paper = window->sheetView().preview().paper;
    // A point at mid-width, two units below the top edge of the paper. Moving there closes a panel
    // that moving to another frame would leave open.
    sendMouse(pv, QEvent::MouseMove, pv->fromPaper(QPointF(paper.width / 2, 2)), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(parts::sizePanel(*window)->isVisible());
}

TEST_F(EditorWindowTest, SizePanelOnlyWhenSwitchedOn)
{
    PreviewWidget *pv = window->preview();
    // The same move opens the panel in the tests that set sizeScrollBar; here the setting has its
    // default.
    sendMouse(pv, QEvent::MouseMove, pv->boxRect(FrameSlot::Name).center(), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(parts::sizePanel(*window)->isVisible());
}

TEST_F(EditorWindowTest, MizuhikiItemCyclesOnLeftClick)
{
    struct Case { MizuhikiKind from; MizuhikiKind to; };
    // The steps follow the menu order 9, 0, 1, 2, 5, 6, 7, 3, 4, 8 and not the numbers, so 2 leads
    // to 5 and 7 to 3.
    for (const Case &c : {Case{9, 0}, Case{2, 5}, Case{7, 3}, Case{4, 8}}) {
        model.sheet.mizuhikiKind = c.from;
        // Red would be replaced if the click set the ink by kind, as picking an inscription does.
        for (TextFrame &f : model.sheet.frames) f.colour = 255;
        click(child<MenuBarItem>("menuMizuhiki"), QPointF(5, 5));
        EXPECT_EQ(model.sheet.mizuhikiKind, c.to);
        for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.colour, 255u); // no ink change
    }
}

TEST_F(EditorWindowTest, MizuhikiMenuListsKindsInMenuOrder)
{
    const QList<QAction *> actions = parts::mizuhikiMenu(*window)->actions();
    ASSERT_EQ(actions.size(), 10);
    const int order[10] = {9, 0, 1, 2, 5, 6, 7, 3, 4, 8};
    for (int i = 0; i < 10; ++i) {
        // Each action carries its kind as data, so the position in the menu does not give the
        // kind: action 7 sets kind 3.
        EXPECT_EQ(actions[i]->data().toInt(), order[i]);
        EXPECT_EQ(actions[i]->text(), mizuhikiCaption(order[i]));
    }
    click(child<MenuBarItem>("menuMizuhiki"), QPointF(5, 5), Qt::RightButton);
    EXPECT_TRUE(parts::mizuhikiMenu(*window)->isVisible());
    parts::mizuhikiMenu(*window)->hide();
    // The right click opens the menu and leaves the kind at 0; a left click would have cycled it
    // to 1.
    EXPECT_EQ(model.sheet.mizuhikiKind, 0);
    actions[7]->trigger();
    EXPECT_EQ(model.sheet.mizuhikiKind, 3);
}

TEST_F(EditorWindowTest, SimpleWrappingRefusedOnATallPaper)
{
    window->choosePaper(12); // 短冊 210 x 55
    // The window turns the check box back by itself, so both the box and the view have to show the
    // mode as off.
    parts::simpleWrappingBox(*window)->setChecked(true);
    EXPECT_FALSE(parts::simpleWrappingBox(*window)->isChecked());
    EXPECT_FALSE(window->sheetView().simpleWrapping());

    window->choosePaper(2);
    parts::simpleWrappingBox(*window)->setChecked(true);
    EXPECT_TRUE(parts::simpleWrappingBox(*window)->isChecked());
    EXPECT_TRUE(window->sheetView().simpleWrapping());
    // Half-size frames in the middle of the wrapping paper.
    const Preview &pv = window->sheetView().preview();
    EXPECT_NEAR(box(FrameSlot::UpperRight).top, pv.paper.height * 0.275, 1e-9);
    // A tall paper chosen later switches the mode off.
    window->choosePaper(9 + 3);
    EXPECT_FALSE(parts::simpleWrappingBox(*window)->isChecked());
}

// Opening a document of a tall paper while the simple wrapping mode is on ends the mode,
// and the check box says so.
TEST_F(EditorWindowTest, ALoadedTallSheetTurnsTheWrappingBoxOff)
{
    window->choosePaper(2);
    parts::simpleWrappingBox(*window)->setChecked(true);
    ASSERT_TRUE(window->sheetView().simpleWrapping());
    model.sheet.paperIndex = 12; // as opening a 短冊 document leaves it
    // The model already holds the new paper when it is shown, unlike with choosePaper, which is
    // given the index and stores it itself. The mode still on in the view has to be ended on this
    // path too.
    window->showPaper(12);
    EXPECT_FALSE(window->sheetView().simpleWrapping());
    EXPECT_FALSE(parts::simpleWrappingBox(*window)->isChecked());
}

TEST_F(EditorWindowTest, ChoosingAPaperResetsSizesAndPositions)
{
    // None of these values fits the start on the new paper, so the checks below prove a reset: 80
    // must give way to the base size 71 and 20 to 0.
    frame(FrameSlot::Name).sizePt = 80;
    frame(FrameSlot::Name).leftMm = 20;
    frame(FrameSlot::Name).topMm = 20;
    window->choosePaper(3); // A3, base 71
    EXPECT_EQ(model.sheet.paperIndex, 3);
    EXPECT_EQ(frame(FrameSlot::Name).sizePt, 71);
    EXPECT_EQ(frame(FrameSlot::Name).leftMm, 0);
    EXPECT_EQ(parts::paperLabel(*window)->text(), QStringLiteral("A3"));
    EXPECT_EQ(window->sheetView().preview().W, 420);
}

TEST_F(EditorWindowTest, ChooserStylesSwitchAtOnce)
{
    EXPECT_TRUE(parts::paperLabel(*window)->isVisible());
    EXPECT_TRUE(parts::inscriptionEdit(*window)->isVisible());
    EXPECT_FALSE(window->paperCombo()->isVisible());
    // Takes effect on the open window: the label, its button and the line edit give way to the two
    // drop-down lists.
    window->setListWindowPickers(false);
    EXPECT_FALSE(parts::paperLabel(*window)->isVisible());
    EXPECT_FALSE(parts::paperPickerButton(*window)->isVisible());
    EXPECT_TRUE(window->paperCombo()->isVisible());
    EXPECT_TRUE(parts::inscriptionCombo(*window)->isVisible());
    EXPECT_FALSE(parts::inscriptionEdit(*window)->isVisible());
    // The drop-down choice applies the paper.
    window->paperCombo()->setCurrentIndex(0);
    emit window->paperCombo()->activated(0);
    EXPECT_EQ(model.sheet.paperIndex, 0);
}

TEST_F(EditorWindowTest, CompactPrintButtonInALowWindow)
{
    EXPECT_TRUE(parts::printButton(*window)->isVisible());
    EXPECT_FALSE(parts::compactPrintButton(*window)->isVisible());
    window->resize(900, 500);
    // Lets the resize reach the layout before positions and visibility are read.
    QApplication::processEvents();
    EXPECT_FALSE(parts::printButton(*window)->isVisible());
    EXPECT_TRUE(parts::compactPrintButton(*window)->isVisible());
    // The preview starts 16 pixels right of the paper chooser and below the banner.
    const QRect chooser = parts::paperLabel(*window)->geometry().united(parts::paperPickerButton(*window)->geometry());
    // QRect::right() is the last pixel inside the rectangle, so 1 more is the first free pixel and
    // 16 is the gap.
    EXPECT_EQ(window->preview()->x(), chooser.right() + 1 + 16);
}

TEST_F(EditorWindowTest, NewSheetAsksFirst)
{
    window->nameBox()->setPlainText(QStringLiteral("山田"));
    frame(FrameSlot::UpperRight).text = QStringLiteral("謹呈");
    prompts.answer(false);
    window->newSheet();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("現在の編集を破棄しますか？"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(frame(FrameSlot::Name).text, QStringLiteral("山田"));

    // Gives the inscription and the kind values that a new sheet must keep, while the name and the
    // upper right text are cleared, the name in its edit box as well.
    window->pickInscriptionRow(14);
    prompts.answer(true);
    window->newSheet();
    EXPECT_TRUE(frame(FrameSlot::Name).text.isEmpty());
    EXPECT_TRUE(frame(FrameSlot::UpperRight).text.isEmpty());
    EXPECT_TRUE(window->nameBox()->toPlainText().isEmpty());
    EXPECT_EQ(frame(FrameSlot::Omotegaki).text, QStringLiteral("寿"));
    EXPECT_EQ(model.sheet.mizuhikiKind, 5);
}

TEST_F(EditorWindowTest, ManualAndSupportPageOpen)
{
    AppPaths paths;
    // The manual's address is built from this folder, so the paths must be handed to the window
    // before the button is clicked.
    paths.programFolder = home.path();
    window->setPaths(paths);
    child<QToolButton>("buttonManual")->click();
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], QUrl::fromLocalFile(QDir(home.path()).filePath(QStringLiteral("hlp.htm"))));
    child<QToolButton>("buttonSupport")->click();
    ASSERT_EQ(openedUrls.size(), 2);
    EXPECT_EQ(openedUrls[1], QUrl(kSupportPageUrl));
}

TEST_F(EditorWindowTest, SettingsButtonExportsWithCtrlShift)
{
    AppPaths paths;
    paths.settingsFolder = home.configHome() + "/ozn30";
    paths.desktopFolder = home.desktop();
    window->setPaths(paths);
    // The modifiers must be exactly Ctrl and Shift: with Alt added nothing is exported and no
    // prompt appears.
    window->settingsButtonReleased(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_FALSE(QFile::exists(home.desktop() + "/ozn.ini"));
    parts::settingsMenu(*window)->hide();
    window->settingsButtonReleased(Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("設定ファイルをデスクトップに出力します"));
    EXPECT_TRUE(QFile::exists(home.desktop() + "/ozn.ini"));
}

TEST_F(EditorWindowTest, VariantButtonWarnsOnAnEmptyName)
{
    int calls = 0;
    QString seen;
    // Takes the place of the search: it counts its runs, records the name it finds and reports a
    // hit.
    window->provideCommand(Command::VariantSearch, [&] {
        ++calls;
        seen = window->nameBox()->toPlainText();
        window->setVariantsFound(true);
    });
    parts::variantSearchButton(*window)->click();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("お名前欄（文字枠）に何も入力されていません"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(calls, 0);
    window->nameBox()->setPlainText(QStringLiteral("斉藤"));
    parts::variantSearchButton(*window)->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, QStringLiteral("斉藤"));
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("異字体変換 - 完了"));
    // The flag starts at "not found" on every run.
    window->provideCommand(Command::VariantSearch, [&] { ++calls; });
    parts::variantSearchButton(*window)->click();
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(prompts.shown().size(), 3);
    EXPECT_EQ(prompts.shown()[2].text, QStringLiteral("異字体に変換できる文字が見つかりません"));
    EXPECT_EQ(prompts.shown()[2].icon, PromptIcon::Information);
}

TEST_F(EditorWindowTest, OneTouchAdjustFromTheMenuBar)
{
    // No registered row has this text, so the keyword 霊 decides: kind 3 with grey ink.
    frame(FrameSlot::Omotegaki).text = QStringLiteral("御霊前様");
    frame(FrameSlot::Name).leftMm = 10;
    frame(FrameSlot::Name).topMm = 10;
    click(child<MenuBarItem>("menuOneTouch"), QPointF(5, 5));
    EXPECT_EQ(model.sheet.mizuhikiKind, 3);
    EXPECT_EQ(frame(FrameSlot::Name).leftMm, 0);
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.colour, 0xA0A0A0u);
}

TEST_F(EditorWindowTest, ClosingWritesTheSettingsFileThatTheNextStartReads)
{
    AppPaths paths;
    paths.settingsFolder = home.configHome() + "/ozn30";
    paths.desktopFolder = home.desktop();
    QDir().mkpath(paths.settingsFolder);
    window->setPaths(paths);
    window->choosePaper(5);
    window->pickInscriptionRow(22);
    // Has to follow the pick, which sets a kind of its own and would overwrite the 7.
    window->setMizuhikiKind(7);
    model.basic.sizeScrollBar = true;
    window->close();

    QFile file(paths.settingsFolder + "/ozn.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Counts the CRLF line ends, the last of which closes the file; a line added to or taken from
    // the format changes the number.
    EXPECT_EQ(bytes.count("\r\n"), 412);
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    // Starts from the defaults, so values that differ from them must have come from the file.
    Model next = defaultModel();
    SettingsContext ctx;
    ctx.settingsFolder = paths.settingsFolder;
    const SettingsReadResult r = readSettings(next, SettingsMode::Normal, ctx);
    EXPECT_TRUE(r.tags.isEmpty()) << r.tags.toStdString();
    EXPECT_EQ(next.sheet.paperIndex, 5);
    EXPECT_EQ(next.sheet.omotegakiIndex, 22);
    EXPECT_EQ(next.sheet.mizuhikiKind, 7);
    EXPECT_TRUE(next.basic.sizeScrollBar);
}

TEST_F(EditorWindowTest, DroppedFilesAreDispatched)
{
    QStringList imported;
    QStringList pasted;
    window->hooks().importCsv = [&](const QString &p) { imported.append(p); };
    window->hooks().pastePicture = [&](const QString &p, const QPointF &) { pasted.append(p); };
    // Quotes are removed even inside the path, and the first file decides, so b.png is ignored.
    // The second call has LIST.CSV in capitals, which counts as a picture.
    window->dispatchDroppedFiles({QStringLiteral("/tmp/\"list\".csv"), QStringLiteral("/tmp/b.png")}, {});
    window->dispatchDroppedFiles({QStringLiteral("/tmp/LIST.CSV")}, {});
    EXPECT_EQ(imported, QStringList{QStringLiteral("/tmp/list.csv")});
    EXPECT_EQ(pasted, QStringList{QStringLiteral("/tmp/LIST.CSV")});
}

TEST(DropDispatch, FirstFileDecides)
{
    struct Case { QStringList files; DropKind kind; QString path; };
    // The ending test respects case, so a.CSV and a.Csv go to the picture branch, while the
    // full-width ．ｃｓｖ counts as CSV and its path is passed on unchanged. An empty list gives
    // Nothing with an empty path.
    const Case cases[] = {
        {{QStringLiteral("a.csv")}, DropKind::CsvImport, QStringLiteral("a.csv")},
        {{QStringLiteral("\"C:/x/a.csv\"")}, DropKind::CsvImport, QStringLiteral("C:/x/a.csv")},
        {{QStringLiteral("a.CSV")}, DropKind::Picture, QStringLiteral("a.CSV")},
        {{QStringLiteral("a.Csv")}, DropKind::Picture, QStringLiteral("a.Csv")},
        {{QStringLiteral("名簿．ｃｓｖ")}, DropKind::CsvImport, QStringLiteral("名簿．ｃｓｖ")},
        {{QStringLiteral("p.bmp"), QStringLiteral("a.csv")}, DropKind::Picture, QStringLiteral("p.bmp")},
        {{}, DropKind::Nothing, QString()},
    };
    for (const Case &c : cases) {
        const DropDecision d = dispatchDrop(c.files);
        EXPECT_EQ(d.kind, c.kind) << c.path.toStdString();
        EXPECT_EQ(d.path, c.path);
    }
}

} // namespace
} // namespace ozn::test

namespace ozn::test {
namespace {

TEST_F(EditorWindowTest, PaperRegistryDropsProfilesOfResizedPapers)
{
    for (PaperSize &p : model.paperTable) p.printerProfile = QStringLiteral("profile");
    for (QString &s : model.startupProfiles) s = QStringLiteral("start-up profile");
    // Plays the part of the registry dialog: rows 2 and 5 change in size, row 7 in name and base
    // font, which must not cost it its profile.
    window->provideCommand(Command::PaperRegistry, [this] {
        model.paperTable[2].widthMm = QStringLiteral("300");
        model.paperTable[5].heightMm = QStringLiteral("250");
        model.paperTable[7].name = QStringLiteral("美濃");
        model.paperTable[7].baseFontPt = QStringLiteral("60");
    });
    parts::settingsMenu(*window)->actions()[0]->trigger();
    for (int row = 0; row < kPaperRows; ++row) {
        EXPECT_EQ(model.paperTable[row].printerProfile.isEmpty(), row == 2 || row == 5) << row;
        EXPECT_EQ(model.startupProfiles[row].isEmpty(), row == 2 || row == 5) << row;
    }
    // The list is refilled and the paper in use applied again.
    EXPECT_EQ(window->paperCombo()->itemText(7), QStringLiteral("美濃"));
    EXPECT_EQ(window->sheetView().preview().W, 300);
}

TEST_F(EditorWindowTest, InscriptionRegistryKeepsTheBoxText)
{
    // The line edit and the drop-down mirror each other, so refilling the list could carry another
    // text into the box and the frame; a free text shows that it does not.
    parts::inscriptionEdit(*window)->setText(QStringLiteral("自由な表書き"));
    window->provideCommand(Command::InscriptionRegistry,
                           [this] { model.omotegakiTable[0].text = QStringLiteral("御祝い"); });
    parts::settingsMenu(*window)->actions()[1]->trigger();
    EXPECT_EQ(parts::inscriptionCombo(*window)->itemText(0), QStringLiteral("御祝い"));
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("自由な表書き"));
    EXPECT_EQ(frame(FrameSlot::Omotegaki).text, QStringLiteral("自由な表書き"));
}

} // namespace
} // namespace ozn::test

#include <QMimeData>

namespace ozn::test {
namespace {

TEST_F(EditorWindowTest, FilesDroppedOnTheSheetReachTheDispatch)
{
    QStringList pasted;
    QPointF at;
    window->hooks().pastePicture = [&](const QString &p, const QPointF &units) {
        pasted.append(p);
        at = units;
    };
    PreviewWidget *pv = window->preview();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/写真.jpg"))});
    const QPointF onName = pv->boxRect(FrameSlot::Name).center();
    QDropEvent drop(onName, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected; through QObject it is public, and the virtual call still
    // reaches the widget.
    static_cast<QObject *>(pv)->event(&drop); // straight to the widget: no drag is running
    // The drop is over before the file is handled, so its source is never kept waiting.
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(pasted.isEmpty());
    // Runs the handling that the drop left in the event queue.
    QApplication::processEvents();
    EXPECT_EQ(pasted, QStringList{QStringLiteral("/tmp/写真.jpg")});
    EXPECT_NEAR(at.x(), pv->toPaper(onName).x(), 1e-9);
    // Outside the paper nothing is dropped.
    QDropEvent outside(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(pv)->event(&outside);
    QApplication::processEvents();
    EXPECT_EQ(pasted.size(), 1);
}

TEST_F(EditorWindowTest, PaperLabelAndInscriptionBoxOpenThePickers)
{
    // The paper label answers to a single click, the inscription box to a double click.
    click(parts::paperLabel(*window), QPointF(5, 5));
    auto *paper = window->findChild<PaperPicker *>();
    ASSERT_NE(paper, nullptr);
    EXPECT_TRUE(paper->isVisible());
    paper->close();
    QApplication::processEvents();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), parts::inscriptionEdit(*window)->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(parts::inscriptionEdit(*window), &dbl);
    auto *inscription = window->findChild<InscriptionPicker *>();
    ASSERT_NE(inscription, nullptr);
    EXPECT_TRUE(inscription->isVisible());
    inscription->close();
    // findChild would still return a picker left over from above, so the closed one must be gone
    // before the null check at the end.
    QApplication::processEvents();
    // In the drop-down style the box does not open a picker.
    window->setListWindowPickers(false);
    QApplication::sendEvent(parts::inscriptionEdit(*window), &dbl);
    EXPECT_EQ(window->findChild<InscriptionPicker *>(), nullptr);
}

} // namespace
} // namespace ozn::test

namespace ozn::test {
namespace {

TEST_F(EditorWindowTest, KeystrokesInTheNameBoxReachTheFrame)
{
    QPlainTextEdit *nameBox = window->nameBox();
    nameBox->setFocus();
    const QString keys[] = {QStringLiteral("山"), QStringLiteral("田"), QStringLiteral("\r"), QStringLiteral("様")};
    double oneLine = 0;
    for (const QString &k : keys) {
        // The text edit recognises Return by its key code; ordinary characters are inserted from
        // the event's text, so key 0 is enough.
        const int key = k == QStringLiteral("\r") ? Qt::Key_Return : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, k);
        QApplication::sendEvent(nameBox, &press);
        if (k == QStringLiteral("田")) {
            EXPECT_EQ(frame(FrameSlot::Name).text, QStringLiteral("山田"));
            oneLine = box(FrameSlot::Name).width;
        }
    }
    EXPECT_EQ(frame(FrameSlot::Name).text, QStringLiteral("山田\r\n様"));
    // The second line widened the box.
    EXPECT_GT(box(FrameSlot::Name).width, oneLine);
}

} // namespace
} // namespace ozn::test

namespace ozn::test {
namespace {

TEST(SheetViewDensity, ImagesFollowTheDevicePixelRatio)
{
    TempHome home;
    Model model = defaultModel();
    model.endTexts[0].enabled = true;
    model.endTexts[0].text = QStringLiteral("山田商店");
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("山田");
    // Both views read the same model, so the density is the one difference between them.
    SheetView plain(model), dense(model);
    // Set before the paper is applied, so that the images are drawn at this density from the
    // start.
    dense.setDevicePixelRatio(2);
    for (SheetView *v : {&plain, &dense}) {
        v->setArea(200, 150);
        v->applyPaper(2, false);
    }
    const FrameBox &a = plain.preview().box(FrameSlot::Name);
    const FrameBox &b = dense.preview().box(FrameSlot::Name);
    EXPECT_NEAR(a.width, b.width, 1e-3);
    EXPECT_NEAR(a.height, b.height, 1e-3);
    EXPECT_NEAR(a.top, b.top, 1e-3);
    // The image's width counts device pixels, hence twice as many, with 2 pixels left for
    // rounding.
    EXPECT_NEAR(b.image.width(), 2 * a.image.width(), 2);
    // Qt divides by this ratio when it draws, so the doubled image covers the same area.
    EXPECT_EQ(b.image.devicePixelRatio(), 2);
    const EndTextBox &e1 = plain.preview().endTexts[0];
    const EndTextBox &e2 = dense.preview().endTexts[0];
    // Without this, a pair of hidden end texts with equal places could pass the next check.
    ASSERT_TRUE(e1.visible && e2.visible);
    EXPECT_NEAR(e1.left, e2.left, 1e-6);
    EXPECT_NEAR(e2.image.height(), 2 * e1.image.height(), 2);
}

} // namespace
} // namespace ozn::test
