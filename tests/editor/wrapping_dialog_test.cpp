// The wrapping-picture window: restoring the defaults, drops, the rotation tool, err-1/err-2.
#include "editor_fixture.h"

#include "editor/wrapping_dialog.h"
#include "engine/surface.h"
#include "support/window_parts.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace ozn::test {
namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WrappingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        paths.programFolder = QStringLiteral(OZN_STAGE_DIR);
        paths.dataFolder = home.path() + "/data";
        paths.settingsFolder = home.path() + "/settings";
        paths.desktopFolder = home.desktop();
        QDir().mkpath(paths.dataFolder);
        QDir().mkpath(paths.settingsFolder);
    }
    QString stored(const QString &name) const { return QDir(wrappingPictureFolder(paths)).filePath(name); }
    QString programFile(const QString &name) const { return QDir(paths.programFolder).filePath(name); }

    TempHome home;
    ScopedScriptedPrompts prompts;
    AppPaths paths;
};

TEST_F(WrappingDialogTest, OpeningPutsBackMissingDefaults)
{
    for (const QString &name : kWrappingPictureNames)
        ASSERT_TRUE(QFileInfo::exists(programFile(name))) << "the build did not stage " << name.toStdString();
    {
        WrappingPictureDialog first(paths, "Orizen30");
    }
    for (const QString &name : kWrappingPictureNames)
        EXPECT_EQ(fileBytes(stored(name)), fileBytes(programFile(name))) << name.toStdString();
    // A file the user replaced stays; a deleted one comes back.
    QFile::remove(stored("Hm01"));
    QFile h00(stored("H00"));
    ASSERT_TRUE(h00.open(QIODevice::WriteOnly));
    h00.write("mine");
    h00.close();
    WrappingPictureDialog d(paths, "Orizen30");
    EXPECT_EQ(fileBytes(stored("Hm01")), fileBytes(programFile("Hm01")));
    EXPECT_EQ(fileBytes(stored("H00")), QByteArray("mine"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("簡易包装紙"));
    EXPECT_FALSE(d.slotArea(1)->pixmap().isNull());
    EXPECT_NE(d.findChild<QLabel *>("hint"), nullptr);
    EXPECT_EQ(d.findChild<QLabel *>("hint")->text(), QStringLiteral("※ドラッグ＆ドロップして下さい"));
}

// A default that cannot be put back is reported once, in the window's caption, and the
// window still opens.
TEST_F(WrappingDialogTest, ADefaultThatCannotBeWrittenIsReported)
{
    paths.programFolder = home.path() + "/ozn30";
    for (const QString &name : kWrappingPictureNames) home.writeFile("ozn30/" + name, "default " + name.toUtf8());
    // A file where the picture folder belongs: nothing can be written into it.
    home.writeFile("data/" + QFileInfo(wrappingPictureFolder(paths)).fileName(), "in the way");
    WrappingPictureDialog d(paths, "Orizen30");
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Orizen30"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("簡易包装紙の画像 ") + kWrappingPictureNames[0] +
                                           QStringLiteral(" を書き込めません\r\n\r\n") + wrappingPictureFolder(paths) +
                                           QStringLiteral(" に書き込めるか、ディスクの空き容量が足りているかをご確認ください。"));
    EXPECT_EQ(fileBytes(wrappingPictureFolder(paths)), QByteArray("in the way"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("簡易包装紙"));
}

TEST_F(WrappingDialogTest, DroppedPictureIsStoredWithATurnedQuarterCopy)
{
    ASSERT_TRUE(QFileInfo(programFile("turn")).isExecutable()) << "the build did not stage turn";
    // 80 x 40 with a red top-left quarter block and a blue bottom-left one.
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            picture.setPixel(x, y, qRgb(255, 0, 0));
            picture.setPixel(x, y + 20, qRgb(0, 0, 255));
        }
    const QString dropped = home.path() + "/pattern.png";
    ASSERT_TRUE(picture.save(dropped, "PNG"));

    WrappingPictureDialog d(paths, "Orizen30");
    d.show();
    int changed = 0;
    QObject::connect(&d, &WrappingPictureDialog::picturesChanged, [&] { ++changed; });
    // A real drop on the mourning slot; the second file is not used.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(home.path() + "/other.png")});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the area: the application filters drops when no drag is under way.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(d.slotArea(1))->event(&enter);
    EXPECT_TRUE(enter.isAccepted());
    static_cast<QObject *>(d.slotArea(1))->event(&drop);
    // The drop is over before the picture is taken in (its source is never kept waiting).
    EXPECT_EQ(changed, 0);
    QApplication::processEvents();

    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(d.isVisible());
    const QImage full = loadPicture(stored("H01"));
    ASSERT_EQ(full.size(), QSize(80, 40));
    EXPECT_EQ(full.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(full.pixel(5, 35), qRgb(0, 0, 255));
    EXPECT_EQ(fileBytes(stored("H01")).left(2), QByteArray("BM"));
    // The quarter copy (20 x 10) turned clockwise: 10 wide, 20 high; the source's left
    // column, read upwards, is the top row, so blue is at the top left and red at the top right.
    const QImage small = loadPicture(stored("Hm01"));
    ASSERT_EQ(small.size(), QSize(10, 20));
    EXPECT_EQ(fileBytes(stored("Hm01")).left(2), QByteArray("BM"));
    const QColor topLeft = small.pixelColor(1, 1), topRight = small.pixelColor(8, 1);
    EXPECT_GT(topLeft.blue(), 200);
    EXPECT_LT(topLeft.red(), 60);
    EXPECT_GT(topRight.red(), 200);
    EXPECT_LT(topRight.blue(), 60);
    EXPECT_GT(small.pixelColor(5, 18).green(), 200); // the white right part, now at the bottom
    // The tool's exchange files are gone; the celebration slot is untouched.
    EXPECT_FALSE(QFileInfo::exists(paths.settingsFolder + "/vuvazuv0.bmp"));
    EXPECT_FALSE(QFileInfo::exists(paths.settingsFolder + "/vuvazuv.bmp"));
    EXPECT_EQ(fileBytes(stored("H00")), fileBytes(programFile("H00")));
    EXPECT_EQ(d.slotArea(1)->pixmap().size(), QSize(10, 20).scaled(256, 186, Qt::KeepAspectRatio));
}

TEST_F(WrappingDialogTest, FileThatIsNoPictureGivesErr1AndKeepsTheSlot)
{
    const QString dropped = home.path() + "/notes.bmp";
    home.writeFile("notes.bmp", "これは画像ではありません");
    WrappingPictureDialog d(paths, "Orizen30");
    d.show();
    const QByteArray h00 = fileBytes(stored("H00")), hm00 = fileBytes(stored("Hm00"));
    EXPECT_EQ(d.dropFiles(0, {dropped}), WrappingDropResult::NotLoaded);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, "Orizen30");
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Orizen30 では読み込めないファイルです err-1"));
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(fileBytes(stored("H00")), h00);
    EXPECT_EQ(fileBytes(stored("Hm00")), hm00);
}

TEST_F(WrappingDialogTest, MissingRotationToolGivesErr2AndKeepsTheSlot)
{
    // A program folder with the pictures but without the tool.
    paths.programFolder = home.path() + "/ozn30";
    QDir().mkpath(paths.programFolder);
    for (const QString &name : kWrappingPictureNames) home.writeFile("ozn30/" + name, "default " + name.toUtf8());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString dropped = home.path() + "/red.png";
    ASSERT_TRUE(picture.save(dropped, "PNG"));

    WrappingPictureDialog d(paths, "Orizen30");
    d.setTurnTimeLimit(300);
    d.show();
    EXPECT_EQ(d.dropFiles(0, {dropped}), WrappingDropResult::NotWritten);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Orizen30 では読み込めないファイルです err-2"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(fileBytes(stored("H00")), QByteArray("default H00"));
    EXPECT_EQ(fileBytes(stored("Hm00")), QByteArray("default Hm00"));
    EXPECT_FALSE(QFileInfo::exists(paths.settingsFolder + "/vuvazuv0.bmp"));
}

// From the main window's command: the new picture reaches the preview of the simple wrapping mode.
TEST_F(WrappingDialogTest, CommandOpensTheDialogAndThePreviewFollows)
{
    ASSERT_TRUE(QFileInfo(programFile("turn")).isExecutable()) << "the build did not stage turn";
    Model model = defaultModel();
    MainWindow w(model);
    w.setPaths(paths);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.command(Command::WrappingPictures)->isEnabled());
    parts::simpleWrappingBox(w)->click();
    ASSERT_TRUE(w.sheetView().simpleWrapping());
    w.command(Command::WrappingPictures)->trigger();
    auto *d = w.findChild<WrappingPictureDialog *>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);

    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    const QString dropped = home.path() + "/green.png";
    ASSERT_TRUE(picture.save(dropped, "PNG"));
    ASSERT_EQ(d->dropFiles(0, {dropped}), WrappingDropResult::Replaced);
    const QImage bg = w.sheetView().preview().background.image;
    ASSERT_FALSE(bg.isNull());
    EXPECT_EQ(bg.size(), QSize(50, 100));
    EXPECT_EQ(bg.pixelColor(25, 50).green(), 160);
    // Closing discards the window.
    d->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.findChild<WrappingPictureDialog *>(), nullptr);
}

} // namespace
} // namespace ozn::test
