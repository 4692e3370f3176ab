// The end-text, colour and wrapping-picture windows, driven as a user would.
#include "editor_fixture.h"

#include "editor/basic_settings_dialog.h"
#include "editor/colour_dialog.h"
#include "editor/end_text_dialog.h"
#include "editor/wrapping_dialog.h"
#include "engine/surface.h"
#include "sheet/settings_file.h"
#include "sheet/startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace ozn::test {
namespace {

// Types text into a widget as key presses.
void typeText(QWidget *w, const QString &text)
{
    // The key code is 0 and only the text is filled in, which is enough for an edit field to
    // insert the character. Each character is a separate event, so handlers run on every
    // intermediate text, as with real typing.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The first key replaces the selection, so the old text never mixes with the new. An empty text
// sends no keys at all, so the selection has to be deleted explicitly.
void replaceText(QLineEdit *box, const QString &text)
{
    box->selectAll();
    typeText(box, text);
    if (text.isEmpty()) sendKey(box, Qt::Key_Delete);
}

// Runs `act` on the colour dialog once it is shown modally.
void whenColourDialogShows(std::function<void(ColourDialog *)> act)
{
    // Must be called before the step that opens the dialog: that step blocks in the dialog's own
    // event loop, and the zero timer fires inside it. The action is captured by value because this
    // function has returned by then.
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<ColourDialog *>(QApplication::activeModalWidget());
        // ASSERT leaves only the lambda here, so the action is skipped when some other window, or
        // none, is modal.
        ASSERT_NE(d, nullptr);
        act(d);
    });
}

QPoint swatchCentre(int row, int column) // 1-based, as the palette is described
{
    // Row 3, column 6 gives x = 5 sides and a half, y = 2 sides and a half, well away from the
    // outlines.
    return {(column - 1) * kSwatchSide + kSwatchSide / 2, (row - 1) * kSwatchSide + kSwatchSide / 2};
}

// ---- colour dialog ----

TEST(ColourPaletteTest, SwatchesByRowAndColumn)
{
    // Colours keep red in the lowest byte, then green, then blue: 0x0000FF is full red and
    // 0xE00000 is blue 224. Rows and columns count from 1 here.
    struct Case { int row, column; Colour colour; } cases[] = {
        {1, 1, 0x000000}, {1, 2, 0x202020}, {1, 9, 0xFFFFFF},
        {2, 1, 0x000060}, {2, 6, 0x0000FF}, {2, 7, 0x4040FF},   // red
        {3, 6, 0x00FFFF}, {3, 9, 0xC0FFFF},                     // yellow
        {4, 3, 0x00A000}, {5, 4, 0xC0C000}, {6, 5, 0xE00000},   // green, cyan, blue
        {7, 8, 0xFF80FF},                                       // magenta
    };
    ColourPalette palette;
    for (const Case &c : cases) {
        // The colour table counts from 0 and the widget is asked by pixel, so checking both shows
        // that the table and the hit test agree on the same swatch.
        EXPECT_EQ(paletteColour(c.row - 1, c.column - 1), c.colour) << c.row << "," << c.column;
        EXPECT_EQ(palette.colourAt(swatchCentre(c.row, c.column)), c.colour) << c.row << "," << c.column;
    }
    // The outlines are black, and a click on one takes black.
    EXPECT_EQ(palette.colourAt(QPoint(kSwatchSide * 4, kSwatchSide * 2 + 10)), 0u);
}

TEST(ColourDialogTest, PaletteClickFillsTheBoxes)
{
    ColourDialog d;
    // The preset is red 0x56, green 0x34, blue 0x12, which differs from yellow in all three
    // channels, so each box has to change for the test to pass.
    d.setBoxes(0x123456);
    click(d.palette(), swatchCentre(3, 6));
    EXPECT_EQ(d.box(0)->text(), "255");
    EXPECT_EQ(d.box(1)->text(), "255");
    EXPECT_EQ(d.box(2)->text(), "0");
    EXPECT_EQ(d.swatchColour(), 0x00FFFFu);
}

// OK above キャンセル in one vertical button box, as the dialog always showed them.
TEST(ColourDialogTest, OkAboveCancelInOneButtonBox)
{
    ColourDialog d;
    EXPECT_EQ(d.objectName(), QStringLiteral("FormCol"));
    d.show();
    // The buttons have positions to compare only after the layout has run.
    QApplication::processEvents();
    auto *box = d.findChild<QDialogButtonBox *>(QStringLiteral("buttons"));
    ASSERT_NE(box, nullptr);
    auto *ok = d.findChild<QPushButton *>(QStringLiteral("buttonOK"));
    auto *cancel = d.findChild<QPushButton *>(QStringLiteral("buttonCancel"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(box->buttonRole(ok), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(cancel), QDialogButtonBox::RejectRole);
    // Both positions are mapped into the dialog's coordinates, so the comparison holds whatever
    // parents the buttons have.
    EXPECT_LT(ok->mapTo(&d, QPoint()).y(), cancel->mapTo(&d, QPoint()).y());
    EXPECT_TRUE(ok->isDefault());
    d.hide();
}

TEST(ColourDialogTest, BoxesAreClampedAndRead)
{
    ColourDialog d;
    EXPECT_EQ(d.box(0)->text(), "255"); // at creation
    // Clears the 255 from creation so that the cases start from black.
    d.setBoxes(0x000000);
    // One dialog serves all cases in order, and a channel keeps its last value when the next one
    // is tested. 12.6 rounds to 13, which is 0x0D in the green byte, hence 0x000D00.
    struct Case { int channel; QString typed; QString shown; Colour swatch; } cases[] = {
        {0, "300", "255", 0x0000FF},
        {0, "-5", "0", 0x000000},
        {1, "12.6", "12.6", 0x000D00},  // rounded for the swatch, kept as typed
        {1, "abc", "abc", 0x000000},    // letters count as 0
        {2, "", "", 0x000000},          // so does an empty box
        {2, "128", "128", 0x800000},
    };
    for (const Case &c : cases) {
        replaceText(d.box(c.channel), c.typed);
        EXPECT_EQ(d.box(c.channel)->text(), c.shown) << c.typed.toStdString();
        // The mask keeps only the byte of the channel being typed into: channel 1 gives 0xFF
        // shifted by 8, so leftovers in red and blue do not count.
        EXPECT_EQ(d.swatchColour() & (0xFFu << (8 * c.channel)), c.swatch) << c.typed.toStdString();
    }
}

TEST(ColourDialogTest, RoundTripAnswers)
{
    // OK: the swatch's colour, preset from the current colour.
    whenColourDialogShows([](ColourDialog *d) {
        // 0x011234 splits from the low byte up: 0x34 is 52 for red, 0x12 is 18 for green, 0x01 is
        // 1 for blue.
        EXPECT_EQ(d->box(0)->text(), "52");
        EXPECT_EQ(d->box(1)->text(), "18");
        EXPECT_EQ(d->box(2)->text(), "1");
        EXPECT_EQ(d->resultText(), "-1");
        d->okButton()->click();
    });
    // Blocks until the scheduled action closes the dialog. Nothing was edited, so the preset has
    // to come back exactly, which also checks that splitting and joining the channels are inverse.
    EXPECT_EQ(chooseColour(0x011234), std::optional<Colour>(0x011234));

    whenColourDialogShows([](ColourDialog *d) {
        replaceText(d->box(2), "200");
        d->okButton()->click();
    });
    // Blue 200 is 0xC8 and goes into the top byte, while the red 0x10 of the preset stays.
    EXPECT_EQ(chooseColour(0x000010), std::optional<Colour>(0xC80010));

    // Cancel, Escape and the close box give no colour.
    whenColourDialogShows([](ColourDialog *d) {
        // A swatch is picked first, so the test shows that Cancel drops a changed colour and not
        // merely an untouched one.
        click(d->palette(), swatchCentre(2, 6));
        d->cancelButton()->click();
    });
    EXPECT_EQ(chooseColour(0x000010), std::nullopt);
    whenColourDialogShows([](ColourDialog *d) { sendKey(d, Qt::Key_Escape); });
    EXPECT_EQ(chooseColour(0x000010), std::nullopt);
    whenColourDialogShows([](ColourDialog *d) { d->close(); });
    EXPECT_EQ(chooseColour(0x000010), std::nullopt);
}

// ---- end-text dialog in the main window ----

class EndTextWindowTest : public EditorWindowTest {
protected:
    // Looked up afresh on each call; null as long as the window has no such dialog.
    EndTextDialog *dialog() { return window->findChild<EndTextDialog *>(); }
    // Returns a reference into the live preview, so its values follow each new layout. Tests copy
    // what they want to compare with later.
    const EndTextBox &endBox(int i) { return window->sheetView().preview().endTexts[i]; }
    void openByDoubleClick(int i)
    {
        const EndTextBox &b = endBox(i);
        ASSERT_TRUE(b.visible);
        // The box is in paper coordinates, while mouse events need widget coordinates; fromPaper
        // converts its centre.
        const QPointF at = window->preview()->fromPaper(QPointF(b.left + b.width / 2, b.top + b.height / 2));
        // The sequence Qt delivers for a real double click: the second press arrives as
        // MouseButtonDblClick, and each press has its own release. Sending the double click alone
        // would leave out the first click's handling.
        sendMouse(window->preview(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(window->preview(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(window->preview(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(window->preview(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
};

TEST_F(EndTextWindowTest, DoubleClickOpensTheDialogAtTheScreenCorner)
{
    // The model is written directly here, past the dialog, so the end texts have to be laid out by
    // hand before there is a visible box to click.
    model.endTexts[0].enabled = true;
    model.endTexts[0].text = QStringLiteral("賞味期限");
    window->sheetView().layoutEndTexts();
    openByDoubleClick(0);
    EndTextDialog *d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("端テキスト"));
    // The available geometry leaves out space reserved by the desktop, such as a task bar, so the
    // corner is not simply the origin of the screen.
    EXPECT_EQ(d->pos(), d->screen()->availableGeometry().topLeft());
    EXPECT_TRUE(d->enabledBox(0)->isChecked());
    // Index 0 is the right-hand block and index 1 the left-hand one; the other tests rely on this
    // order.
    EXPECT_EQ(d->enabledBox(0)->text(), QStringLiteral("右下段-端テキスト"));
    EXPECT_EQ(d->enabledBox(1)->text(), QStringLiteral("左下段-端テキスト"));
    EXPECT_EQ(d->textBox(0)->text(), QStringLiteral("賞味期限"));
    EXPECT_EQ(d->sizeBox(0)->currentText(), "12");
    EXPECT_EQ(d->sizeBox(0)->count(), endTextSizeList().size());
    EXPECT_EQ(d->faceList(0)->currentText(), model.endTexts[0].faceName);
    EXPECT_FALSE(d->faceList(0)->isEditable());
    // Closing only hides it; the next double click finds the same window.
    d->close();
    EXPECT_FALSE(d->isVisible());
    openByDoubleClick(0);
    // Comparing pointers proves that closing did not delete the dialog, so state held in its
    // controls outlives a close.
    EXPECT_EQ(dialog(), d);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(EndTextWindowTest, TypingSwitchesTheBlockOnAndDrawsIt)
{
    // Opened through the hook, because an empty block has no visible box that could be double
    // clicked.
    window->hooks().endTextDialog(1);
    EndTextDialog *d = dialog();
    ASSERT_TRUE(d->isVisible());
    EXPECT_FALSE(d->enabledBox(1)->isChecked());
    EXPECT_FALSE(endBox(1).visible);
    typeText(d->textBox(1), QStringLiteral("株式会社"));
    // Nobody ticked the box: entering text is what switches the block on, in the control and in
    // the model alike.
    EXPECT_TRUE(d->enabledBox(1)->isChecked());
    EXPECT_TRUE(model.endTexts[1].enabled);
    EXPECT_EQ(model.endTexts[1].text, QStringLiteral("株式会社"));
    ASSERT_TRUE(endBox(1).visible);
    EXPECT_FALSE(endBox(0).visible);
    // The left one keeps 5 % of the sheet's width from the left edge.
    const PreviewPaper &paper = window->sheetView().preview().paper;
    EXPECT_NEAR(endBox(1).left, 0.05 * paper.width, 1e-6);
    // Switched off again: the box goes, the text stays.
    d->enabledBox(1)->click();
    EXPECT_FALSE(model.endTexts[1].enabled);
    EXPECT_FALSE(endBox(1).visible);
    EXPECT_EQ(model.endTexts[1].text, QStringLiteral("株式会社"));
}

TEST_F(EndTextWindowTest, EveryControlRedrawsTheEndTextsButNotTheFrames)
{
    window->hooks().endTextDialog(0);
    EndTextDialog *d = dialog();
    typeText(d->textBox(0), QStringLiteral("山田商店"));
    // The text runs down the sheet, so the box's height is the length of the run and its width the
    // thickness. Both are copied as numbers because endBox refers to live data.
    const double length12 = endBox(0).height, thickness12 = endBox(0).width;
    ASSERT_GT(length12, 0);
    // A copy of the name frame's picture, compared at the end to show that no end-text control
    // touched it.
    const QImage nameImage = box(FrameSlot::Name).image;

    // A size typed into the box.
    replaceText(d->sizeBox(0)->lineEdit(), "24");
    EXPECT_EQ(model.endTexts[0].sizePt, "24");
    EXPECT_NEAR(endBox(0).height, 2 * length12, 0.1 * length12);
    // A size picked from the list.
    d->sizeBox(0)->setCurrentIndex(0); // 8
    EXPECT_EQ(model.endTexts[0].sizePt, "8");
    EXPECT_LT(endBox(0).height, length12);
    d->sizeBox(0)->setCurrentIndex(4); // 12
    // Back at 12 points the length must match the first one almost exactly, so going through 24
    // and 8 has left nothing behind.
    EXPECT_NEAR(endBox(0).height, length12, 1e-6);

    // Horizontal writing turned down the sheet: the same run, another thickness.
    const QImage upright = endBox(0).image;
    d->verticalBox(0)->click();
    EXPECT_FALSE(model.endTexts[0].vertical);
    EXPECT_NEAR(endBox(0).width, thickness12, 0.5);
    EXPECT_NE(endBox(0).image, upright);
    d->verticalBox(0)->click();
    EXPECT_TRUE(model.endTexts[0].vertical);

    // Another face.
    QComboBox *faces = d->faceList(0);
    // Needs at least two faces on the machine, otherwise there is nothing to switch to.
    ASSERT_GT(faces->count(), 1);
    const int other = faces->currentIndex() == 0 ? 1 : 0;
    faces->setCurrentIndex(other);
    EXPECT_EQ(model.endTexts[0].faceName, faces->itemText(other));

    EXPECT_EQ(box(FrameSlot::Name).image, nameImage);
}

TEST_F(EndTextWindowTest, OverlongTextRunsFortyPercentOfTheHeight)
{
    window->hooks().endTextDialog(0);
    EndTextDialog *d = dialog();
    // Forty full-width characters at 36 points ask for about 40 × 36 = 1440 points, so the limit
    // decides the length and not the size.
    replaceText(d->sizeBox(0)->lineEdit(), "36");
    typeText(d->textBox(0), QString(40, QChar(0x5C71)));
    const Preview &pv = window->sheetView().preview();
    // The expected lengths below are worked out from this sheet height: 0.4 × 210 = 84, scaled by
    // the preview factor f.
    ASSERT_EQ(pv.H, 210);
    EXPECT_NEAR(endBox(0).height, 0.4 * 210 * pv.f, 0.5);
    // An absurd size typed by mistake is shrunk the same way.
    replaceText(d->sizeBox(0)->lineEdit(), "99999999");
    // The model keeps the size just as typed; only the drawing is shrunk.
    EXPECT_EQ(model.endTexts[0].sizePt, "99999999");
    ASSERT_TRUE(endBox(0).visible);
    EXPECT_NEAR(endBox(0).height, 0.4 * 210 * pv.f, 0.5);
}

TEST_F(EndTextWindowTest, ColourButtonTakesTheChosenColourOnly)
{
    window->hooks().endTextDialog(0);
    EndTextDialog *d = dialog();
    typeText(d->textBox(0), QStringLiteral("御菓子"));
    // The close box leaves the colour as it was.
    whenColourDialogShows([](ColourDialog *c) {
        // Picks red before closing, so a colour that leaked out of an abandoned dialog would show
        // up as a change from black.
        click(c->palette(), swatchCentre(2, 6));
        c->close();
    });
    d->colourButton(0)->click();
    EXPECT_EQ(model.endTexts[0].colour, 0u);

    // A palette colour and OK: the model, the button and the drawn text follow.
    whenColourDialogShows([](ColourDialog *c) {
        EXPECT_EQ(c->box(0)->text(), "0");
        click(c->palette(), swatchCentre(2, 6));
        c->okButton()->click();
    });
    d->colourButton(0)->click();
    EXPECT_EQ(model.endTexts[0].colour, 0x0000FFu);
    // The style sheet writes red first and the model keeps it in the low byte, so 0x0000FF has to
    // appear as #ff0000.
    EXPECT_TRUE(d->colourButton(0)->styleSheet().contains("#ff0000"));
    const QImage img = endBox(0).image;
    bool red = false;
    // One clearly red pixel is enough and ends the scan. The limits are loose because smoothed
    // glyph edges blend with their surroundings.
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width() && !red; ++x) {
            const QColor c = img.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
}

TEST_F(EndTextWindowTest, NothingShownOnATanzaku)
{
    // Ends up as the last tanzaku row of the paper table; -1 means there is none and stops the
    // test before it is used as a row.
    int tanzaku = -1;
    for (int row = 0; row < kPaperRows; ++row)
        if (isTanzaku(model.paperTable[row])) tanzaku = row;
    ASSERT_GE(tanzaku, 0);
    window->hooks().endTextDialog(0);
    typeText(dialog()->textBox(0), QStringLiteral("店名"));
    // Confirms that the text was drawn on the first paper; without this the check after the change
    // of paper could pass for a block that was never shown.
    ASSERT_TRUE(endBox(0).visible);
    window->choosePaper(tanzaku);
    EXPECT_FALSE(endBox(0).visible);
    // Only the drawing is suppressed: the paper change leaves the setting on.
    EXPECT_TRUE(model.endTexts[0].enabled);
}

// The basic settings reach all three windows: the end texts, the wrapping pictures and,
// through the ink buttons, the colour dialog.
TEST_F(EndTextWindowTest, BasicSettingsOpenTheWindows)
{
    bool ran = false;
    // Runs inside the modal loop that the command starts below. Capturing locals by reference
    // works because trigger does not return until the dialog is closed. With the window as context
    // object, the timer is dropped if the window goes first.
    QTimer::singleShot(0, window.get(), [&] {
        auto *basic = window->findChild<BasicSettingsDialog *>();
        ASSERT_NE(basic, nullptr);
        basic->endTextButton()->click();
        ASSERT_NE(dialog(), nullptr);
        EXPECT_TRUE(dialog()->isVisible());
        dialog()->close();

        basic->wrappingButton()->click();
        auto *wrapping = window->findChild<WrappingPictureDialog *>();
        ASSERT_NE(wrapping, nullptr);
        EXPECT_TRUE(wrapping->isVisible());
        wrapping->close();

        // Armed before the ink button is clicked, since that click blocks in the colour dialog. By
        // then the active modal widget is the colour dialog on top of the basic settings.
        whenColourDialogShows([](ColourDialog *c) {
            // Preset to the free ink, red.
            EXPECT_EQ(c->box(0)->text(), "255");
            EXPECT_EQ(c->box(1)->text(), "0");
            // Row 4, column 6 is full green, 0x00FF00, which differs from the red preset in both
            // channels.
            click(c->palette(), swatchCentre(4, 6));
            c->okButton()->click();
        });
        basic->inkButton(2)->click();
        EXPECT_EQ(model.inks[2].colour, 0x00FF00u);
        basic->close();
        // Set last, so it stays false when an ASSERT above leaves the lambda early.
        ran = true;
    });
    window->command(Command::BasicSettings)->trigger();
    EXPECT_TRUE(ran);
}

// The end texts are settings: they are written when the window closes and come back at
// the next start.
TEST(EndTextRestartTest, EditsSurviveARestart)
{
    // Built without the fixture, because two windows have to live one after the other over the
    // same home folder.
    TempHome home;
    ScopedScriptedPrompts prompts;
    const QString program = home.path() + "/ozn30";
    QDir().mkpath(program);
    // Both runs take their inputs from here, so the second start looks in the very folders the
    // first one used; only the window differs.
    auto inputs = [&](MainWindow &w) {
        StartupInputs in;
        in.programFolder = program;
        in.driveRoot = home.path();
        in.appDataFolder = home.configHome();
        in.desktopFolder = home.desktop();
        in.view = &w;
        return in;
    };
    QString otherFace;
    {
        // The inner scope destroys the first model and window before the second start, so the
        // edits can come back only from what was written to disk.
        Model model = defaultModel();
        MainWindow w(model);
        w.setPaths(runStartup(model, inputs(w)).paths);
        w.show();
        QApplication::processEvents();
        w.hooks().endTextDialog(1);
        auto *d = w.findChild<EndTextDialog *>();
        typeText(d->textBox(1), QStringLiteral("〒100 東京都"));
        replaceText(d->sizeBox(1)->lineEdit(), "10.5");
        d->verticalBox(1)->click();
        // Takes a neighbouring face, so the value differs from the one selected at the start and a
        // face that was not saved cannot pass.
        otherFace = d->faceList(1)->itemText(d->faceList(1)->currentIndex() == 0 ? 1 : 0);
        d->faceList(1)->setCurrentText(otherFace);
        whenColourDialogShows([](ColourDialog *c) {
            // Only green is changed; red and blue keep the black preset.
            replaceText(c->box(1), "128");
            c->okButton()->click();
        });
        d->colourButton(1)->click();
        w.close();
    }
    // A fresh default model, in which the left block does not yet hold the edits; runStartup has
    // to bring them in.
    Model model = defaultModel();
    MainWindow w(model);
    w.setPaths(runStartup(model, inputs(w)).paths);
    const EndText &et = model.endTexts[1];
    EXPECT_TRUE(et.enabled);
    EXPECT_EQ(et.text, QStringLiteral("〒100 東京都"));
    EXPECT_EQ(et.sizePt, "10.5");
    EXPECT_FALSE(et.vertical);
    EXPECT_EQ(et.faceName, otherFace);
    EXPECT_EQ(et.colour, 0x008000u); // black, then green 128
    // The right block was never touched, so saving must not have switched it on or mixed up the
    // two indexes.
    EXPECT_FALSE(model.endTexts[0].enabled);
    w.show();
    QApplication::processEvents();
    // The restored block must be drawn without opening its dialog first.
    EXPECT_TRUE(w.sheetView().preview().endTexts[1].visible);
    w.hooks().endTextDialog(1);
    auto *d = w.findChild<EndTextDialog *>();
    EXPECT_EQ(d->textBox(1)->text(), QStringLiteral("〒100 東京都"));
    EXPECT_EQ(d->sizeBox(1)->currentText(), "10.5");
    EXPECT_FALSE(d->verticalBox(1)->isChecked());
    EXPECT_EQ(d->faceList(1)->currentText(), otherFace);
    w.close();
}

} // namespace
} // namespace ozn::test
