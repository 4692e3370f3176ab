// The main window's open command through the file window: the loaded sheet is shown, with
// its texts in the boxes, its moved frames in place and the picture item following the picture.
#include "documents/file_window.h"
#include "editor/main_window.h"

#include "platform/prompts.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace ozn::test {
namespace {

// Runs the open command of the main window with the real file window behind it and checks what the
// main window shows afterwards. Both windows work on one model: the file window loads into it,
// then the main window refreshes its boxes, preview and picture item from it. As the command stays
// inside the file window's run(), each test queues its input with a zero timer before triggering
// the command. Documents to open are written directly with FileSave.
class OpenCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = home.path() + QStringLiteral("/熨斗紙_Data");
        QDir().mkpath(data);
        env.dataFolder = data;
        model = defaultModel();
        window = std::make_unique<MainWindow>(model);
        window->resize(1024, 720);
        window->show();
        QApplication::processEvents();
        // The main window is the parent of the file window, which makes the order of destruction
        // matter.
        files = std::make_unique<FileWindow>(model, window.get());
        files->setDataFolder(data);
        files->env().verticalFaces = QStringList{model.sheet.frames[0].faceName};
        // FileSave and the file window each get their own environment, so both must name the same
        // folder and faces.
        env.verticalFaces = files->env().verticalFaces;
        // The command does nothing but run the file window. The refresh that follows is the main
        // window's part.
        window->provideCommand(Command::OpenDocument, [this] { files->run(FileWindow::Role::Open); });
    }
    void TearDown() override
    {
        // The file window goes first. Deleting its parent would delete it too, and its own pointer
        // would then free it a second time.
        files.reset();
        window.reset();
        QApplication::processEvents();
    }
    // Triggers the open command and, once the file window is up, opens `name` with Enter.
    void openThroughTheWindow(const QString &name)
    {
        // The timer fires once run() is processing events, when the window is up. With the file
        // window as context, it is dropped if that window is gone.
        QTimer::singleShot(0, files.get(), [this, name] {
            ASSERT_TRUE(files->isVisible());
            files->nameEdit()->setText(name);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(files->nameEdit(), &enter);
        });
        // Comes back after the queued Enter has closed the file window.
        window->command(Command::OpenDocument)->trigger();
        QApplication::processEvents();
    }
    // Looked up by object name, and null if there is no such widget, hence the check before its
    // first use.
    QWidget *pictureItem() const { return window->findChild<QWidget *>(QStringLiteral("menuPicture")); }

    TempHome home;
    ScopedScriptedPrompts prompts;
    QString data;
    DocumentEnv env;
    Model model;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<FileWindow> files;
};

TEST_F(OpenCommandTest, ShowsTheLoadedSheet)
{
    // The sheet is built in a model of its own, so the windows' model keeps its defaults until the
    // load.
    Model saved = defaultModel();
    saved.sheet.paperIndex = 5;
    saved.sheet.frame(FrameSlot::Omotegaki).text = QStringLiteral("御\r\n祝");
    saved.sheet.frame(FrameSlot::Name).text = QStringLiteral("山田\r\n花子");
    saved.sheet.frame(FrameSlot::UpperRight).text = QStringLiteral("右");
    saved.sheet.frame(FrameSlot::UpperRight).leftMm = 300;
    saved.sheet.frame(FrameSlot::UpperRight).topMm = 20;
    saved.sheet.image.picture = QImage(60, 30, QImage::Format_RGB32);
    saved.sheet.image.picture.fill(Qt::darkGreen);
    saved.sheet.image.scaleTenths = 10;
    saved.sheet.image.imageTop = 15;
    saved.sheet.image.imageLeft = 25;
    ASSERT_EQ(FileSave(saved, QStringLiteral("見本"), env).status, SaveStatus::Saved);
    // The same sheet saved without its picture, for the second opening.
    saved.sheet.image = PastedImage();
    ASSERT_EQ(FileSave(saved, QStringLiteral("絵なし"), env).status, SaveStatus::Saved);
    ASSERT_TRUE(pictureItem());
    // isHidden() tells whether the item itself was hidden. It doesn't depend on the menu around it
    // being open.
    EXPECT_TRUE(pictureItem()->isHidden());

    openThroughTheWindow(QStringLiteral("見本"));
    EXPECT_FALSE(files->isVisible());
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(model.sheet.paperIndex, 5);
    // One break in the frame, two forms on screen: a tab in the single-line box and a plain "\n"
    // in the name box.
    EXPECT_EQ(parts::inscriptionEdit(*window)->text(), QStringLiteral("御\t祝"));
    EXPECT_EQ(window->nameBox()->toPlainText(), QStringLiteral("山田\n花子"));
    // Writing the boxes did not write back into the frames.
    EXPECT_EQ(model.sheet.frame(FrameSlot::Omotegaki).text, QStringLiteral("御\r\n祝"));
    EXPECT_EQ(model.sheet.frame(FrameSlot::Name).text, QStringLiteral("山田\r\n花子"));
    // The moved frame sits at its stored place on the preview.
    const Preview &pv = window->sheetView().preview();
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).left / pv.f, 300, 1.0);
    EXPECT_NEAR(pv.box(FrameSlot::UpperRight).top / pv.f, 20, 1.0);
    EXPECT_TRUE(pv.pasted.visible);
    // The picture's place is held to a thousandth, while the frame's box may be off by up to 1.
    EXPECT_NEAR(pv.pasted.left, 25, 1e-3);
    EXPECT_FALSE(pictureItem()->isHidden());

    openThroughTheWindow(QStringLiteral("絵なし"));
    EXPECT_FALSE(window->sheetView().preview().pasted.visible);
    // A sheet without a picture has to take the previous one off the preview and hide the item
    // again.
    EXPECT_TRUE(pictureItem()->isHidden());
}

TEST_F(OpenCommandTest, ClosingTheWindowStillShowsTheSheet)
{
    // Changed directly in the model, so the name box still shows the old text when the command
    // starts.
    model.sheet.frame(FrameSlot::Name).text = QStringLiteral("変わった名前");
    // Closes the window from inside run(), which otherwise would not return.
    QTimer::singleShot(0, files.get(), [this] { files->close(); });
    window->command(Command::OpenDocument)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(files->acted());
    // The refresh follows the command even when nothing was opened, so the box catches up with the
    // model.
    EXPECT_EQ(window->nameBox()->toPlainText(), QStringLiteral("変わった名前"));
}

} // namespace
} // namespace ozn::test
