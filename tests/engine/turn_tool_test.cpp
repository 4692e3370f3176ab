// The rotation tool as the printed page and the previews use it: the last turned picture is
// kept, so redrawing the same picture does not start the tool again.
#include "engine/geometry.h"
#include "engine/pictures.h"
#include "engine/renderer.h"
#include "engine/surface.h"
#include "support/turn_tool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ozn {
namespace {

constexpr QRgb kRed = 0xFFD00000;

class TurnToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tool in the program folder, its exchange files in the settings folder.
        res.programFolder = dir.path();
        res.settingsFolder = dir.path() + "/settings";
        res.turnTimeLimitMs = 3000;
        ASSERT_TRUE(QDir().mkpath(res.settingsFolder));
        // A tool that notes each start and turns by its direction ("1," counter-clockwise).
        const QString ccw = dir.path() + "/ccw.bmp", cw = dir.path() + "/cw.bmp";
        ASSERT_TRUE(picture.transformed(QTransform().rotate(-90)).save(ccw, "BMP"));
        ASSERT_TRUE(picture.transformed(QTransform().rotate(90)).save(cw, "BMP"));
        test::writeTurnTool(res.programFolder, QStringLiteral("echo \"$1\" >> '%1'\n"
                                                            "case \"$1\" in 1,*) src='%2' ;; *) src='%3' ;; esac\n"
                                                            "p=\"${1#1,}\"\n"
                                                            "cp \"$src\" \"$(dirname \"$p\")/vuvazuv.bmp\"\n")
                                                 .arg(startsLog(), ccw, cw));
    }

    QString startsLog() const { return dir.path() + "/starts.log"; }
    int toolStarts() const
    {
        QFile f(startsLog());
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

    QTemporaryDir dir;
    EngineResources res;
    const QImage picture = [] {
        QImage p(100, 50, QImage::Format_RGB32);
        p.fill(kRed);
        p.setPixel(0, 0, 0xFF0000FF); // a corner that shows the direction
        return p;
    }();
};

TEST_F(TurnToolTest, SamePictureAndDirectionStartTheToolOnce)
{
    const QImage first = turnedByTool(picture, res);
    ASSERT_EQ(first.size(), QSize(50, 100));
    EXPECT_EQ(first.pixel(0, 99), 0xFF0000FFu); // counter-clockwise: the top left goes to the bottom left
    EXPECT_EQ(toolStarts(), 1);

    // The same picture again, and a copy of it, are not turned again.
    const QImage copy = picture;
    EXPECT_EQ(turnedByTool(picture, res), first);
    EXPECT_EQ(turnedByTool(copy, res), first);
    EXPECT_EQ(toolStarts(), 1);

    // The other direction, and a changed picture, start the tool.
    const QImage clockwise = turnedByTool(picture, res, TurnDirection::Clockwise);
    ASSERT_EQ(clockwise.size(), QSize(50, 100));
    EXPECT_EQ(clockwise.pixel(49, 0), 0xFF0000FFu);
    EXPECT_EQ(toolStarts(), 2);
    QImage changed = picture;
    changed.setPixel(1, 1, 0xFF00FF00);
    EXPECT_FALSE(turnedByTool(changed, res).isNull());
    EXPECT_EQ(toolStarts(), 3);
    // Each start is told its direction.
    QFile log(startsLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("1,"));
    EXPECT_FALSE(lines[1].startsWith("1,"));
    EXPECT_TRUE(lines[2].startsWith("1,"));
}

TEST_F(TurnToolTest, RedrawingASheetWithAPastedPictureStartsTheToolOnce)
{
    Model m = defaultModel();
    Preview pv;
    LayoutEnv env;
    pv.areaWidth = 400;
    pv.areaHeight = 300;
    applyPaper(m, pv, res, env, 2, true);
    m.sheet.image.picture = picture;
    m.sheet.image.scaleTenths = 10;
    m.sheet.image.imageLeft = 100;
    m.sheet.image.imageTop = 20;
    fitPastedImage(pv, m.sheet);
    ASSERT_TRUE(pv.pasted.visible);
    for (int redraw = 0; redraw < 3; ++redraw) {
        PageRaster page;
        EXPECT_TRUE(renderSheet(page, m, pv, res, env).pastedDrawn) << redraw;
    }
    EXPECT_EQ(toolStarts(), 1);
}

TEST_F(TurnToolTest, AFailedTurnCostsItsTimeOnceAndIsTriedAgainWhenAskedTo)
{
    QFile::remove(dir.path() + "/ccw.bmp"); // the tool answers nothing
    res.turnTimeLimitMs = 300;
    EXPECT_TRUE(turnedByTool(picture, res).isNull());
    // Every redraw of the same opening goes on without starting (and waiting for) it again.
    EXPECT_TRUE(turnedByTool(picture, res).isNull());
    EXPECT_EQ(toolStarts(), 1);
    // The next opening of the print dialog asks the tool again.
    res.retryTurns();
    EXPECT_TRUE(turnedByTool(picture, res).isNull());
    EXPECT_EQ(toolStarts(), 2);
}

} // namespace
} // namespace ozn
