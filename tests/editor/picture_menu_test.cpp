// The pasted picture on the main window: drop, the picture menu, turning, dragging, and
// the files that cannot be pasted.
#include "editor_fixture.h"
#include "support/home_paths.h"
#include "picture_fixtures.h"

#include "documents/document_files.h"
#include "editor/picture_file.h"
#include "editor/picture_menu.h"
#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "support/window_parts.h"

#include <QDir>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace ozn::test {
namespace {

// Runs each test on a main window whose paths lead to the staged rotation tool, with a picture
// menu built on that window. A picture arrives by menu->paste(), with its place and scale given,
// or by drop(), which goes through the preview's own event handling. Results are then read on two
// sides that must agree: image() is the picture held in the model, and pv().pasted is the box the
// preview laid out for it. Refusals and failed turns show up as records in prompts.
class PictureMenuTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        // Has to come first: the home folder and the window used below are set up by the base
        // fixture.
        EditorWindowTest::SetUp();
        files = home.path() + "/pictures";
        QDir().mkpath(files);
        paths = homePaths(home, QStringLiteral(OZN_STAGE_DIR), QStringLiteral("Orizen"));
        // The paths can be replaced after the menu is built and still take effect; the test
        // without the tool relies on this.
        window->setPaths(paths);
        menu = new PictureMenu(*window);
    }

    // Returns the full path, ready for paste() or drop(). A second call with the same name
    // overwrites the file. If writing fails, the assertion leaves only writeBytes, so the path
    // still comes back and the test goes on, already marked as failed.
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString p = files + "/" + QString::fromUtf8(name);
        writeBytes(p, bytes);
        return p;
    }
    // Drops files on the preview at a point of the widget, as the desktop does.
    void drop(const QStringList &paths, const QPointF &at)
    {
        // QDropEvent keeps only a pointer to the mime data, so it has to live until the event has
        // been delivered.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths) urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        QDropEvent e(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // event() is protected in QWidget but public in QObject; the cast makes it callable, and
        // virtual dispatch still reaches the preview's own handler.
        static_cast<QObject *>(window->preview())->event(&e); // straight to the widget: no drag is running
        QApplication::processEvents(); // the paste runs once the drop is over
    }
    const Preview &pv() const { return window->sheetView().preview(); }
    PastedImage &image() { return model.sheet.image; }
    MenuBarItem *pictureItem() { return child<MenuBarItem>("menuPicture"); }
    // The middle of the picture box, in widget pixels.
    QPointF pictureCentre() const
    {
        // The pasted box is in paper units while mouse events take widget pixels, hence fromPaper.
        // The box is read anew at each call, so a point taken before a move or a resize is out of
        // date afterwards.
        return window->preview()->fromPaper({pv().pasted.left + pv().pasted.width / 2, pv().pasted.top + pv().pasted.height / 2});
    }
    QString title() const { return window->windowTitle(); }

    AppPaths paths;
    QString files;
    PictureMenu *menu = nullptr;
};

TEST_F(PictureMenuTest, DroppedPngSitsAtTheDropPointAtActualSize)
{
    EXPECT_FALSE(pictureItem()->isVisible());
    const QString png = file("logo.png", encoded(patternPicture(), "png"));
    // A point on the paper, left of the middle, clear of the edges.
    const QPointF at = window->preview()->fromPaper({pv().paper.width * 0.2, pv().paper.height * 0.3});
    ASSERT_TRUE(window->preview()->onDropTarget(at));
    drop({png}, at);

    EXPECT_TRUE(prompts.shown().isEmpty());
    // The scale is counted in tenths, so 10 is the actual size and 15 would be one and a half
    // times.
    EXPECT_EQ(image().scaleTenths, 10);
    EXPECT_EQ(image().picture, patternPicture());
    // The expected corner is mapped back from the widget point, because that point is all the drop
    // event carries.
    const QPointF units = window->preview()->toPaper(at);
    EXPECT_NEAR(image().imageLeft, units.x(), 1e-3);
    EXPECT_NEAR(image().imageTop, units.y(), 1e-3);
    // Natural size: 96 pixels to the inch, times the preview's scale.
    ASSERT_TRUE(pv().pasted.visible);
    // One pixel is 25.4 / 96 = about 0.264584 mm, so 300 pixels are about 79.4 mm and 100 pixels
    // about 26.5 mm, before the factor f.
    EXPECT_NEAR(pv().pasted.width, 300 * 0.264584 * pv().f, 0.01);
    EXPECT_NEAR(pv().pasted.height, 100 * 0.264584 * pv().f, 0.01);
    EXPECT_NEAR(pv().pasted.left, image().imageLeft, 1e-4);
    EXPECT_TRUE(pictureItem()->isVisible());
    EXPECT_TRUE(pictureItem()->isEnabled());
    EXPECT_TRUE(pictureItem()->toolTip().isEmpty());
}

// Across, every item gives (300 - 60) / 2 = 120. Down, Upper centres in the top half, (100 - 40) /
// 2 = 30; Whole uses the full height, (200 - 40) / 2 = 80; Lower is the Upper place moved down by
// half the paper, 100 + 30 = 130.
TEST(PictureCentring, TableOfTheThreeItems)
{
    // A paper of 300 x 200 units and a picture box of 60 x 40.
    EXPECT_EQ(centredPicturePlace(PictureCentre::Upper, 300, 200, 60, 40), QPointF(120, 30));
    EXPECT_EQ(centredPicturePlace(PictureCentre::Whole, 300, 200, 60, 40), QPointF(120, 80));
    EXPECT_EQ(centredPicturePlace(PictureCentre::Lower, 300, 200, 60, 40), QPointF(120, 130));
}

TEST_F(PictureMenuTest, MenuHoldsEveryItemInOrder)
{
    QStringList texts;
    for (QAction *a : menu->menu()->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The first 21 entries stand at the index that equals their scale in tenths: 0 hides, 10 is
    // the actual size, 20 is double.
    const QStringList expected = {
        "非表示", "0.1倍", "0.2倍", "0.3倍", "0.4倍", "0.5倍", "0.6倍", "0.7倍", "0.8倍", "0.9倍", "実寸",
        "1.1倍", "1.2倍", "1.3倍", "1.4倍", "1.5倍", "1.6倍", "1.7倍", "1.8倍", "1.9倍", "2倍",
        "-", "画像を回転", "-", "上段中心へ移動", "中央中心へ移動", "下段中心へ移動"};
    EXPECT_EQ(texts, expected);
}

TEST_F(PictureMenuTest, CentringItemsPlaceThePictureByTheTable)
{
    ASSERT_TRUE(menu->paste(file("logo.png", encoded(patternPicture(), "png")), 3, 4, 10));
    // Both numbers are fractions of the paper height: topOf is the height of the band the picture
    // is centred in, offset is where that band starts. Lower is therefore a band of 0.5 starting
    // at 0.5.
    struct Case {
        PictureCentre centre;
        double topOf; // imageTop = (PH * topOf - h) / 2 + PH * offset
        double offset;
    };
    const Case cases[] = {{PictureCentre::Upper, 0.5, 0}, {PictureCentre::Whole, 1, 0}, {PictureCentre::Lower, 0.5, 0.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.centre));
        menu->centreAction(c.centre)->trigger();
        // Read after the trigger, so the expected place is worked out from the layout the action
        // left behind.
        const double PW = pv().paper.width, PH = pv().paper.height, w = pv().pasted.width, h = pv().pasted.height;
        EXPECT_NEAR(image().imageLeft, (PW - w) / 2, 1e-3);
        EXPECT_NEAR(image().imageTop, PH * c.offset + (PH * c.topOf - h) / 2, 1e-3);
        EXPECT_NEAR(pv().pasted.left, image().imageLeft, 1e-4);
        EXPECT_NEAR(pv().pasted.top, image().imageTop, 1e-4);
    }
}

TEST_F(PictureMenuTest, ScalesResizeAndHidingEndsTheMenuUntilTheNextPaste)
{
    const QString png = file("logo.png", encoded(patternPicture(), "png"));
    ASSERT_TRUE(menu->paste(png, 10, 10, 10));
    // The width at scale 10 is the base for the checks below: scale 5 must give half of it and
    // scale 20 twice.
    const double natural = pv().pasted.width;
    menu->scaleAction(5)->trigger();
    EXPECT_EQ(image().scaleTenths, 5);
    EXPECT_NEAR(pv().pasted.width, natural / 2, 1e-6);
    menu->scaleAction(20)->trigger();
    EXPECT_NEAR(pv().pasted.width, natural * 2, 1e-6);
    // The menu shows the scale in use.
    menu->popUp(window->mapToGlobal(QPoint(400, 300)));
    EXPECT_TRUE(menu->menu()->isVisible());
    // 20 is the scale triggered last, so its entry must carry the check mark while the menu is
    // open.
    EXPECT_TRUE(menu->scaleAction(20)->isChecked());
    menu->menu()->hide();

    // Entry 0 hides the picture. Hidden is stored as scale 0 in the model, and the menu-bar item
    // follows it.
    menu->scaleAction(0)->trigger();
    EXPECT_EQ(image().scaleTenths, 0);
    EXPECT_FALSE(pv().pasted.visible);
    EXPECT_FALSE(pictureItem()->isVisible());
    // Neither the item's hook nor the right button reach a menu now.
    window->hooks().pictureMenu(window->mapToGlobal(QPoint(400, 300)));
    EXPECT_FALSE(menu->menu()->isVisible());
    // Five units inside the corner where the picture was pasted, so the press lands where the
    // picture was shown before it was hidden.
    const QPointF where = window->preview()->fromPaper({15, 15});
    sendMouse(window->preview(), QEvent::MouseButtonPress, where, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(menu->menu()->isVisible());
    // A window resize does not bring it back; a paste does.
    window->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_FALSE(pv().pasted.visible);
    EXPECT_FALSE(pictureItem()->isVisible());
    ASSERT_TRUE(menu->paste(png, 10, 10, 10));
    EXPECT_TRUE(pv().pasted.visible);
    EXPECT_TRUE(pictureItem()->isVisible());
}

TEST_F(PictureMenuTest, TurnedPictureKeepsItsTopLeftCornerAndScale)
{
    const QImage pattern = patternPicture();
    // Uneven values for place and scale, so that a turn which reset either one would be noticed.
    ASSERT_TRUE(menu->paste(file("logo.png", encoded(pattern, "png")), 20, 15, 15));
    menu->rotateAction()->trigger();
    EXPECT_TRUE(prompts.shown().isEmpty());
    ASSERT_EQ(image().picture.size(), QSize(100, 300));
    // QImage equality also compares the pixel format, so the expected picture is converted to
    // RGB32 first.
    EXPECT_EQ(image().picture, pattern.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_RGB32));
    EXPECT_FLOAT_EQ(image().imageLeft, 20);
    EXPECT_FLOAT_EQ(image().imageTop, 15);
    EXPECT_EQ(image().scaleTenths, 15);
    // The sides are swapped: the width now comes from the 100 pixels that were the height, 100 *
    // 0.264584 * 1.5 = about 39.7 mm before f.
    EXPECT_NEAR(pv().pasted.width, 100 * 0.264584 * 1.5 * pv().f, 0.01);
    EXPECT_NEAR(pv().pasted.height, 300 * 0.264584 * 1.5 * pv().f, 0.01);
    // Both exchange files must be gone from the settings folder once the turn is over.
    EXPECT_FALSE(QFile::exists(paths.settingsFolder + "/vuvazuv0.bmp"));
    EXPECT_FALSE(QFile::exists(paths.settingsFolder + "/vuvazuv.bmp"));
    // Four turns bring the picture back.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(menu->rotate());
    // With the turn above this makes four quarter turns. Quarter turns only move pixels, so the
    // result must equal the source exactly.
    EXPECT_EQ(image().picture, pattern);
}

TEST_F(PictureMenuTest, TurnWithoutTheToolSaysSoAndKeepsThePicture)
{
    const QImage pattern = patternPicture();
    ASSERT_TRUE(menu->paste(file("logo.png", encoded(pattern, "png")), 20, 15, 15));
    AppPaths noTool = paths;
    // Only the program folder changes, to an existing but empty one, so the settings folder for
    // the exchange files is still there and the tool alone is missing.
    noTool.programFolder = home.path() + "/empty";
    QDir().mkpath(noTool.programFolder);
    window->setPaths(noTool);
    // Keeps the test short should the turn wait for an answer.
    menu->turnTimeLimitMs = 300;
    EXPECT_FALSE(menu->rotate());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(prompts.shown()[0].caption, title());
    EXPECT_TRUE(prompts.shown()[0].text.startsWith(QStringLiteral("画像を回転できませんでした")));
    // The failed turn must leave picture, place and scale as they were, not clear them.
    EXPECT_EQ(image().picture, pattern);
    EXPECT_FLOAT_EQ(image().imageLeft, 20);
    EXPECT_EQ(image().scaleTenths, 15);
    EXPECT_TRUE(pv().pasted.visible);
}

TEST_F(PictureMenuTest, FilesThatCannotBePastedKeepTheSheetAndItsPicture)
{
    const QByteArray jpeg = encoded(patternPicture(), "jpeg");
    // The message starts with the window title, so the expected text is built from the title in
    // use.
    const QString unreadable = title() + QStringLiteral(" では読み込めないファイルです");
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text; // empty: the size message
    };
    // Two ways of being too large: claims.png is a tiny file with a header announcing 65535 x
    // 65535, while huge.png really holds 20000 x 20000 pixels. Both must end in the size message,
    // the others in the unreadable one.
    const Case cases[] = {
        {"memo.png", "熨斗のメモ\r\n", unreadable},
        {"memo.txt", "熨斗のメモ\r\n", unreadable},
        {"claims.png", pngClaiming(65535, 65535), {}},
        {"cut.jpg", jpeg.left(jpeg.size() / 2), unreadable},
        {"huge.png", hugeRealPng(), {}},
    };
    const QImage kept(40, 30, QImage::Format_RGB32);
    QImage keptPicture = kept;
    keptPicture.fill(qRgb(200, 30, 60));
    ASSERT_TRUE(menu->paste(file("kept.bmp", encoded(keptPicture, "bmp")), 30, 20, 12));
    // Taken after the paste, so it is the state that each refused drop has to leave behind.
    const Sheet before = model.sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since exactly one message is expected per drop.
        prompts.clear();
        drop({file(c.name, c.bytes)}, window->preview()->fromPaper({50, 40}));
        ASSERT_EQ(prompts.shown().size(), 1);
        const PromptRecord &shown = prompts.shown()[0];
        EXPECT_EQ(shown.kind, PromptKind::Message);
        EXPECT_EQ(shown.icon, PromptIcon::Warning);
        EXPECT_EQ(shown.caption, title());
        if (!c.text.isEmpty()) {
            EXPECT_EQ(shown.text, c.text);
        } else {
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("画像が大きすぎるため貼り付けできません"))) << shown.text.toStdString();
            // The file size tells the two size cases apart. The 8 x 8 picture behind claims.png
            // stays below 1000 bytes; the 50 MB of one-bit pixels in huge.png cannot deflate below
            // roughly 48 KB, as deflate reaches about 1032 to 1 at best. The message must name the
            // size announced by the header.
            EXPECT_TRUE(shown.text.contains(c.bytes.size() > 1000 ? QStringLiteral("20000") : QStringLiteral("65535")));
        }
        EXPECT_EQ(image().picture, keptPicture);
        EXPECT_EQ(image().scaleTenths, 12);
        EXPECT_FLOAT_EQ(image().imageLeft, 30);
        EXPECT_FLOAT_EQ(image().imageTop, 20);
        EXPECT_EQ(model.sheet.frame(FrameSlot::Omotegaki).text, before.frame(FrameSlot::Omotegaki).text);
        EXPECT_EQ(model.sheet.paperIndex, before.paperIndex);
        EXPECT_TRUE(pv().pasted.visible);
        EXPECT_TRUE(pictureItem()->isVisible());
    }
    // With no picture before, none appears.
    menu->setScale(0);
    prompts.clear();
    // The picture has just been hidden through scale 0; a refused drop still reports once but must
    // not bring it back.
    drop({file("memo2.png", "x")}, window->preview()->fromPaper({50, 40}));
    EXPECT_EQ(prompts.shown().size(), 1);
    EXPECT_FALSE(pv().pasted.visible);
    EXPECT_FALSE(pictureItem()->isVisible());
}

TEST_F(PictureMenuTest, LeftButtonDragsTheRightButtonOpensTheMenu)
{
    ASSERT_TRUE(menu->paste(file("logo.png", encoded(patternPicture(60, 40), "png")), 4, 4, 10));
    const QPointF grab = pictureCentre();
    // The point must lie on the picture and on no text frame, or the press could be taken as meant
    // for the frame.
    ASSERT_FALSE(window->preview()->frameAt(grab));
    // 38 x 19 pixels: about 10 x 5 preview millimetres at 96 dpi.
    sendMouse(window->preview(), QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window->preview(), QEvent::MouseMove, grab + QPointF(20, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(window->preview(), QEvent::MouseMove, grab + QPointF(38, 19), Qt::NoButton, Qt::LeftButton);
    // The shift is counted from the press, not added up per move: 38 pixels in all, not 20 + 38.
    // At 96 / 25.4 = 3.77953 pixels per millimetre the left edge goes from 4 to about 14.05, and
    // the top from 4 to about 9.03.
    EXPECT_NEAR(image().imageLeft, 4 + 38 / 3.77953, 1e-3);
    EXPECT_NEAR(image().imageTop, 4 + 19 / 3.77953, 1e-3);
    EXPECT_NEAR(pv().pasted.left, image().imageLeft, 1e-4);
    sendMouse(window->preview(), QEvent::MouseButtonRelease, grab + QPointF(38, 19), Qt::LeftButton, Qt::NoButton);
    // A release over the paper must not shift the picture any further.
    EXPECT_NEAR(image().imageLeft, 4 + 38 / 3.77953, 1e-3);
    EXPECT_FALSE(parts::frameDialog(*window)->isVisible());
    EXPECT_FALSE(menu->menu()->isVisible());

    // A drag off the paper comes back at the release.
    const QPointF from = pictureCentre();
    // The grab point was taken again just before, because the first drag moved the box.
    sendMouse(window->preview(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window->preview(), QEvent::MouseMove, from - QPointF(2000, 0), Qt::NoButton, Qt::LeftButton);
    // During the drag the place is not limited: 2000 pixels are about 529 units, which puts the
    // whole box beyond the left edge. Only the release brings the left edge back to 0.
    EXPECT_LT(image().imageLeft, -pv().pasted.width);
    sendMouse(window->preview(), QEvent::MouseButtonRelease, from - QPointF(2000, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(image().imageLeft, 0);

    sendMouse(window->preview(), QEvent::MouseButtonPress, pictureCentre(), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(menu->menu()->isVisible());
    menu->menu()->hide();
    // The menu-bar item opens it too.
    window->hooks().pictureMenu(window->mapToGlobal(QPoint(400, 60)));
    EXPECT_TRUE(menu->menu()->isVisible());
    menu->menu()->hide();
}

TEST_F(PictureMenuTest, PastedPictureIsPrintedAndKeptInDocuments)
{
    // A single colour, so the sampled pixel is the same whichever way round the picture is
    // printed.
    QImage red(120, 80, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QString png = file("red.png", encoded(red, "png"));
    drop({png}, window->preview()->fromPaper({10, 10}));
    ASSERT_TRUE(pv().pasted.visible);

    // Printed: the picture reaches the page through the rotation tool.
    EngineResources res;
    res.programFolder = paths.programFolder;
    res.dataFolder = paths.dataFolder;
    res.settingsFolder = paths.settingsFolder;
    PageRaster page;
    Preview &preview = window->sheetView().preview();
    const RenderReport rep = renderSheet(page, model, preview, res, window->sheetView().layoutEnv());
    EXPECT_TRUE(rep.pastedDrawn);
    // Its middle on the turned page: (top / f, W - (left + width / 2) / f) in millimetres.
    const double f = preview.f;
    // The page is the sheet turned by a quarter, so the distance from the top becomes x and the
    // distance from the left counts back from W. With f = 0.5, W = 200 and a box at left 10, top
    // 20, sized 40 x 30, x = (20 + 15) / 0.5 = 70 and y = 200 - (10 + 20) / 0.5 = 140.
    const double x = (preview.pasted.top + preview.pasted.height / 2) / f;
    const double y = preview.W - (preview.pasted.left + preview.pasted.width / 2) / f;
    const QImage raster = page.image();
    const QPoint px(int(x * kPixelsPerMm), int(y * kPixelsPerMm));
    // Reading a pixel outside the image gives no meaningful colour, so the test stops here if the
    // point misses the page.
    ASSERT_TRUE(raster.rect().contains(px));
    EXPECT_EQ(raster.pixel(px), qRgb(255, 0, 0));

    // Kept: saved and opened again with its place and scale.
    menu->scaleAction(7)->trigger();
    // Read after the scale change, so these are the values that are about to be saved.
    const float left = image().imageLeft, top = image().imageTop;
    const DocumentEnv env{paths.dataFolder, {}};
    ASSERT_EQ(FileSave(model, QStringLiteral("画像付き"), env).status, SaveStatus::Saved);
    // Opened into a separate default model, so everything checked below must have come from the
    // document.
    Model opened = defaultModel();
    ASSERT_EQ(FileLoad(opened, QStringLiteral("画像付き"), LoadMode::Normal, env).status, LoadStatus::Loaded);
    // Picture and scale must come back exactly; the place may differ by up to 0.01.
    EXPECT_EQ(opened.sheet.image.picture, red);
    EXPECT_EQ(opened.sheet.image.scaleTenths, 7);
    EXPECT_NEAR(opened.sheet.image.imageLeft, left, 0.01);
    EXPECT_NEAR(opened.sheet.image.imageTop, top, 0.01);
}

} // namespace
} // namespace ozn::test
