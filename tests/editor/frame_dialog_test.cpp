/*
 * Drives the frame edit dialog through its controls and checks what reaches the text frame in the
 * model and the preview. A frame is loaded into the controls when the dialog opens, so tests
 * prepare the model first and call open afterwards. Most edits are written back and laid out at
 * once, while the tag text waits for a timer. Frames store line breaks as CR LF and the edit boxes
 * show LF, so expected texts differ between the two sides. Answers to the yes/no questions are
 * queued in prompts before the step that asks.
 */
#include "editor_fixture.h"
#include "support/window_parts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

namespace ozn::test {
namespace {

class FrameDialogTest : public EditorWindowTest {
protected:
    // Opens through the main window, as the program does, and then looks the dialog up. A later
    // call loads the chosen slot into the controls again.
    FrameEditDialog *open(FrameSlot slot)
    {
        window->openFrameDialog(slot);
        return parts::frameDialog(*window);
    }
};

TEST_F(FrameDialogTest, LoadsEveryControlFromTheFrame)
{
    TextFrame &f = frame(FrameSlot::LowerLeft);
    // Every value set here should differ from an untouched control, so that a control which is not
    // loaded stands out.
    f.text = QStringLiteral("一行\r\n二行");
    f.sizePt = 31;
    f.colour = 255;
    f.bold = true;
    f.layoutKind = 1;
    // An index into the list of 21 entries and not a percentage; entry 12 reads -90%.
    f.intervalIndex = 12;
    f.tagText = QStringLiteral("甲\r\n#\r\n乙");
    FrameEditDialog *d = open(FrameSlot::LowerLeft);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("編集"));
    EXPECT_EQ(d->textBox()->toPlainText(), QStringLiteral("一行\n二行"));
    EXPECT_EQ(d->sizeBox()->currentText(), QStringLiteral("31"));
    EXPECT_EQ(d->buttonColour(), 255u);
    EXPECT_TRUE(d->boldButton()->isChecked());
    EXPECT_TRUE(d->layoutButton(1)->isChecked());
    EXPECT_EQ(d->intervalList()->currentIndex(), 12);
    EXPECT_EQ(d->intervalList()->currentText(), QStringLiteral("-90%"));
    EXPECT_EQ(d->tagBox()->toPlainText(), QStringLiteral("甲\n#\n乙"));
    EXPECT_EQ(d->faceList()->currentText(), f.faceName);
    EXPECT_EQ(d->sizeBox()->count(), 16);
    EXPECT_EQ(d->intervalList()->count(), 21);
    // Loading wrote nothing.
    EXPECT_EQ(f.reserved, 0);
    d->close();
}

TEST_F(FrameDialogTest, SizeTextIsReadAsALeadingNumberRoundedToEven)
{
    FrameEditDialog *d = open(FrameSlot::Name);
    struct Case { QString text; int size; };
    // A half goes to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Text after the
    // number is dropped, a leading blank is skipped, and text without a number gives 0.
    const Case cases[] = {{QStringLiteral("12pt"), 12}, {QStringLiteral("10.5"), 10}, {QStringLiteral("11.5"), 12},
                          {QStringLiteral("abc"), 0}, {QStringLiteral(" 36"), 36}, {QStringLiteral("72"), 72}};
    for (const Case &c : cases) {
        d->sizeBox()->setEditText(c.text);
        EXPECT_EQ(frame(FrameSlot::Name).sizePt, c.size) << c.text.toStdString();
    }
    d->close();
}

TEST_F(FrameDialogTest, EveryChangeWritesBackAndRelays)
{
    // A marker: writing the frame back resets this field, so finding 0 later proves that a write
    // took place.
    frame(FrameSlot::UpperRight).reserved = 7;
    FrameEditDialog *d = open(FrameSlot::UpperRight);
    // Copied before the edit, as the box is laid out again by the next line.
    const double width = box(FrameSlot::UpperRight).width;
    d->textBox()->setPlainText(QStringLiteral("謹呈\n贈"));
    EXPECT_EQ(frame(FrameSlot::UpperRight).text, QStringLiteral("謹呈\r\n贈"));
    EXPECT_EQ(frame(FrameSlot::UpperRight).reserved, 0);
    EXPECT_GT(box(FrameSlot::UpperRight).width, width);
    // A click rather than setChecked, so that the handler for a user's press runs.
    d->boldButton()->click();
    EXPECT_TRUE(frame(FrameSlot::UpperRight).bold);
    d->layoutButton(2)->click();
    EXPECT_EQ(frame(FrameSlot::UpperRight).layoutKind, 2);
    d->close();
    // Hidden, the dialog writes nothing.
    d->textBox()->setPlainText(QStringLiteral("変更"));
    EXPECT_EQ(frame(FrameSlot::UpperRight).text, QStringLiteral("謹呈\r\n贈"));
}

TEST_F(FrameDialogTest, ColourButtonCyclesTheInks)
{
    frame(FrameSlot::Name).colour = 0x123456;
    FrameEditDialog *d = open(FrameSlot::Name);
    // 0x123456 is none of the inks, so the first press starts the cycle at black. Grey and red
    // follow, and the fourth press is back at black.
    const Colour expected[] = {0, 0xA0A0A0, 255, 0};
    for (Colour c : expected) {
        d->colourButton()->click();
        EXPECT_EQ(frame(FrameSlot::Name).colour, c);
    }
    d->close();
}

TEST_F(FrameDialogTest, HashRuleShowsTagPanelOnlyWhenJustified)
{
    struct Case { int kind; QString text; bool panel; bool message; };
    // The mark counts in both its half-width and full-width forms. With it, justified layout shows
    // the panel and another layout shows the message; without it neither appears.
    const Case cases[] = {
        {int(LayoutKind::Justified), QStringLiteral("A#B"), true, false},
        {int(LayoutKind::Justified), QStringLiteral("山＃田"), true, false},
        {int(LayoutKind::AlignTop), QStringLiteral("A#B"), false, true},
        {int(LayoutKind::AlignTop), QStringLiteral("AB"), false, false},
        {int(LayoutKind::Justified), QStringLiteral("AB"), false, false},
    };
    for (const Case &c : cases) {
        frame(FrameSlot::UpperRight).layoutKind = c.kind;
        // Emptied before opening, so each case starts without a mark and setPlainText is a real
        // change.
        frame(FrameSlot::UpperRight).text.clear();
        FrameEditDialog *d = open(FrameSlot::UpperRight);
        d->textBox()->setPlainText(c.text);
        EXPECT_EQ(d->tagPanel()->isVisible(), c.panel) << c.text.toStdString() << " kind " << c.kind;
        EXPECT_EQ(d->messageLine()->isVisible(), c.message) << c.text.toStdString() << " kind " << c.kind;
        // The text is stored even when the message is shown: the message only informs and does not
        // refuse the input.
        EXPECT_EQ(frame(FrameSlot::UpperRight).text, c.text);
        // With the panel the two boxes have to share the dialog's width; without it the text box
        // takes back more than three quarters.
        if (c.panel) EXPECT_LT(d->textBox()->width() + d->tagPanel()->width(), d->width());
        else EXPECT_GT(d->textBox()->width(), d->width() * 3 / 4);
        d->close();
    }
    EXPECT_EQ(QStringLiteral("＃オプションを使用するにはレイアウトを「均等割付」にする必要があります"),
              parts::frameDialog(*window)->messageLine()->text());
}

TEST_F(FrameDialogTest, PressingJustifiedAfterAMarkShowsThePanel)
{
    frame(FrameSlot::UpperRight).layoutKind = 0;
    FrameEditDialog *d = open(FrameSlot::UpperRight);
    d->textBox()->setPlainText(QStringLiteral("A#B"));
    EXPECT_TRUE(d->messageLine()->isVisible());
    // The text is not touched again, so the press itself has to look for the mark and swap the
    // message for the panel.
    d->layoutButton(3)->click();
    EXPECT_EQ(frame(FrameSlot::UpperRight).layoutKind, 3);
    EXPECT_TRUE(d->tagPanel()->isVisible());
    EXPECT_FALSE(d->messageLine()->isVisible());
    d->close();
}

TEST_F(FrameDialogTest, TagTextReachesTheFrameAfterTheTimer)
{
    frame(FrameSlot::UpperRight).layoutKind = 3;
    FrameEditDialog *d = open(FrameSlot::UpperRight);
    // The mark brings up the tag panel, which this layout allows.
    d->textBox()->setPlainText(QStringLiteral("#様"));
    d->tagBox()->setPlainText(QStringLiteral("山"));
    EXPECT_TRUE(d->applyTimer().isActive());
    EXPECT_EQ(d->applyTimer().interval(), 1000);
    // Nothing is stored while the timer runs, and the second edit below must not flush the first
    // one either.
    EXPECT_TRUE(frame(FrameSlot::UpperRight).tagText.isEmpty());
    d->tagBox()->setPlainText(QStringLiteral("山田"));
    EXPECT_TRUE(frame(FrameSlot::UpperRight).tagText.isEmpty());
    // Raises the timer's signal by hand, so the test need not wait the full second. The direct
    // connection runs the handler before this line returns, and the handler is also what stops the
    // timer.
    QMetaObject::invokeMethod(&d->applyTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(frame(FrameSlot::UpperRight).tagText, QStringLiteral("山田"));
    EXPECT_FALSE(d->applyTimer().isActive());
    d->close();
}

TEST_F(FrameDialogTest, TagBoxHoldsAtMostThirtyCharacters)
{
    frame(FrameSlot::UpperRight).layoutKind = 3;
    FrameEditDialog *d = open(FrameSlot::UpperRight);
    d->textBox()->setPlainText(QStringLiteral("#様"));
    QPlainTextEdit *tag = d->tagBox();
    tag->setFocus();
    // Return needs its own key code and the text CR, while other characters are carried by their
    // text alone.
    auto type = [tag](const QString &keys) {
        for (const QChar c : keys) {
            const bool enter = c == u'\n';
            QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : 0, Qt::NoModifier,
                            enter ? QStringLiteral("\r") : QString(c));
            QApplication::sendEvent(tag, &press);
        }
    };
    // Typing stops at 30: the 31st key is refused.
    const QString thirty = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
    // 31 characters are typed, the last one different from the rest, so it would be seen if it got
    // in.
    type(thirty + QStringLiteral("超"));
    EXPECT_EQ(tag->toPlainText(), thirty);
    QMetaObject::invokeMethod(&d->applyTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(frame(FrameSlot::UpperRight).tagText, thirty);

    // A line break is stored as CR LF and counts two; a paste in the middle keeps what fits
    // and what follows the caret.
    struct Case { QString before; int caret; QString pasted; QString after; };
    // In the first case 甲, CR LF, #, CR LF, 乙 already take 1 + 2 + 1 + 2 + 1 = 7 of 30, so 23 of
    // the 40 pasted characters fit. With 28 taken, one line break fills the rest. The character 𠮷
    // is two UTF-16 units: after 29 it would make 31 and is refused whole, after 28 it makes
    // exactly 30 and the following お is dropped.
    const Case cases[] = {
        {QStringLiteral("甲\n#\n乙"), 1, QString(40, u'あ'), QStringLiteral("甲") + QString(23, u'あ') + QStringLiteral("\n#\n乙")},
        {QString(28, u'い'), 28, QStringLiteral("\n\n"), QString(28, u'い') + QStringLiteral("\n")},
        {QString(29, u'う'), 0, QStringLiteral("𠮷"), QString(29, u'う')}, // a pair never split
        {QString(28, u'え'), 28, QStringLiteral("𠮷お"), QString(28, u'え') + QStringLiteral("𠮷")},
    };
    for (const Case &c : cases) {
        tag->setPlainText(c.before);
        QTextCursor cursor = tag->textCursor();
        // The caret is set after the text, because setPlainText moves it to the start.
        cursor.setPosition(c.caret);
        tag->setTextCursor(cursor);
        tag->insertPlainText(c.pasted);
        EXPECT_EQ(tag->toPlainText(), c.after) << c.pasted.toStdString();
        QMetaObject::invokeMethod(&d->applyTimer(), "timeout", Qt::DirectConnection);
        // Measured in the stored form, where each line break takes two, and not in the length
        // shown in the box.
        EXPECT_LE(frame(FrameSlot::UpperRight).tagText.size(), 30);
    }
    // The last case left exactly 30 units in the box, so Return is refused like any other key.
    type(QStringLiteral("\n"));
    EXPECT_EQ(tag->toPlainText(), QString(28, u'え') + QStringLiteral("𠮷"));
    d->close();

    // A longer text from elsewhere is shown whole and kept, but grows no more.
    const QString long40 = QString(40, u'か');
    // Written while the dialog is closed, since the text is picked up on opening. The tag pointer
    // is still good because the same dialog is shown again.
    frame(FrameSlot::UpperRight).tagText = long40;
    d = open(FrameSlot::UpperRight);
    EXPECT_EQ(tag->toPlainText(), long40);
    tag->moveCursor(QTextCursor::End);
    type(QStringLiteral("き"));
    EXPECT_EQ(tag->toPlainText(), long40);
    // Deleting has to work above the limit too, one character at a time: 40 becomes 39, which is
    // still over 30.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(tag, &backspace);
    EXPECT_EQ(tag->toPlainText(), QString(39, u'か'));
    d->close();
}

TEST_F(FrameDialogTest, TagPrintSizeAppearsOnDoubleClick)
{
    FrameEditDialog *d = open(FrameSlot::UpperRight);
    QScrollBar *s = d->tagPrintSize();
    EXPECT_EQ(s->minimum(), 72);
    EXPECT_EQ(s->maximum(), 504);
    EXPECT_EQ(s->singleStep(), 72);
    // The scroll bar counts in points: it goes from 72 to 504 in steps of 72 and starts at the
    // fourth step, 4 × 72 = 288.
    EXPECT_EQ(d->tagPrintSizePt(), 288);
    // isHidden asks about this widget's own state, whereas isVisible would also depend on its
    // parents.
    EXPECT_TRUE(s->isHidden());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(d->tagLabel(), &dbl);
    EXPECT_FALSE(s->isHidden());
    s->setValue(144);
    EXPECT_EQ(window->sheetView().layoutEnv().tagPrintSizePt, 144);
    d->close();
}

TEST_F(FrameDialogTest, NoToTheFaceQuestionStillWritesTheFrame)
{
    FrameEditDialog *d = open(FrameSlot::Name);
    QComboBox *faces = d->faceList();
    ASSERT_GE(faces->count(), 2);
    const QString before = frame(FrameSlot::UpperRight).faceName;
    const int other = faces->currentIndex() == 0 ? 1 : 0;
    {
        // Ticks bold without its signal, so the frame does not hear of it yet. If the frame is
        // bold later on, the face handler must have written all the controls and not just the
        // face.
        const QSignalBlocker block(d->boldButton());
        d->boldButton()->setChecked(true);
    }
    faces->setCurrentIndex(other);
    // The answer has to be waiting before the signal, as the question is asked and answered inside
    // the handler.
    prompts.answer(false);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    emit faces->activated(other);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("現在編集中のすべての文字枠の書体を\n選択した書体に変更しますか？"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("編集"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::None);
    // No limits the change to the frame being edited: it takes the new face, while the other
    // frames and the base face keep the old one.
    EXPECT_EQ(frame(FrameSlot::Name).faceName, faces->itemText(other));
    EXPECT_TRUE(frame(FrameSlot::Name).bold);
    EXPECT_EQ(frame(FrameSlot::UpperRight).faceName, before);
    EXPECT_EQ(model.basic.baseFace, before);

    prompts.answer(true);
    emit faces->activated(other);
    // After Yes, the same choice reaches every frame of the sheet and also the base face.
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.faceName, faces->itemText(other));
    EXPECT_EQ(model.basic.baseFace, faces->itemText(other));
    d->close();
}

TEST_F(FrameDialogTest, YesToTheSpacingQuestionChangesAllFramesAndTheDefault)
{
    FrameEditDialog *d = open(FrameSlot::UpperLeft);
    d->intervalList()->setCurrentIndex(15);
    // Queued first for the same reason as with the face question.
    prompts.answer(true);
    emit d->intervalList()->activated(15);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("現在編集中のすべての文字枠の行間設定を\n選択した設定に変更しますか？"));
    for (const TextFrame &f : model.sheet.frames) EXPECT_EQ(f.intervalIndex, 15);
    EXPECT_EQ(model.basic.baseIntervalIndex, 15);
    // New frames take it.
    defaultFrame(model, FrameSlot::Name);
    EXPECT_EQ(frame(FrameSlot::Name).intervalIndex, 15);
    d->close();
}

TEST_F(FrameDialogTest, CentreSmallChangesRelayTheName)
{
    window->nameBox()->setPlainText(QStringLiteral("山田太郎"));
    // Position and height are copied while the centre frame is still empty, because its text
    // changes how the name is placed.
    const double nameTop = box(FrameSlot::Name).top;
    const double nameHeight = box(FrameSlot::Name).height;
    FrameEditDialog *d = open(FrameSlot::CentreSmall);
    d->textBox()->setPlainText(QStringLiteral("内"));
    // With text in the centre frame the name takes its own ratio and moves down.
    const Preview &pv = window->sheetView().preview();
    EXPECT_NE(box(FrameSlot::Name).top, nameTop);
    // The height is the sheet height H times the name's own share, scaled to the preview by f.
    EXPECT_NEAR(box(FrameSlot::Name).height, pv.H * pv.ratios.rName * pv.f, 0.01);
    EXPECT_NE(box(FrameSlot::Name).height, nameHeight);
    d->close();
}

TEST_F(FrameDialogTest, NameFrameEditsShowInTheNameBox)
{
    FrameEditDialog *d = open(FrameSlot::Name);
    d->textBox()->setPlainText(QStringLiteral("佐藤\n一郎"));
    // The edit has to reach three places: the dialog, the main window's name box with LF, and the
    // frame with CR LF.
    EXPECT_EQ(window->nameBox()->toPlainText(), QStringLiteral("佐藤\n一郎"));
    EXPECT_EQ(frame(FrameSlot::Name).text, QStringLiteral("佐藤\r\n一郎"));
    d->close();
}

} // namespace
} // namespace ozn::test
