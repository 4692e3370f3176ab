// Reading picture files for pasting, and turning a picture through the rotation tool.
#include "editor/picture_file.h"
#include "printing/png_library.h"
#include "picture_fixtures.h"
#include "support/late_key_press.h"
#include "support/scoped_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace ozn::test {
namespace {

struct ReadCase {
    const char *name;      // the file name: its ending decides the PNG-only rule
    QByteArray bytes;
    PictureProblem problem;
    QSize size;            // the picture's size when read, else the size announced (if any)
};

class PictureFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.path() + "/" + QString::fromUtf8(name); }
    QTemporaryDir dir;
};

TEST_F(PictureFileTest, ReadsByTheNameRuleAndRefusesBrokenFiles)
{
    const QImage pattern = patternPicture();
    const QByteArray png = encoded(pattern, "png");
    const QByteArray jpeg = encoded(pattern, "jpeg");
    const QByteArray bmp = encoded(pattern, "bmp");
    const QByteArray text = "お歳暮 山田様\r\n熨斗の書き方メモ\r\n";
    const QSize s(300, 100);
    const ReadCase cases[] = {
        {"logo.png", png, PictureProblem::None, s},
        {"LOGO.PNG", png, PictureProblem::None, s},           // upper case is PNG too
        {"logo.jpg", png, PictureProblem::None, s},           // a PNG by another name: by content
        {"photo.PNG", jpeg, PictureProblem::Unreadable, {}},  // ".png" is read as PNG only
        {"photo.jpg", jpeg, PictureProblem::None, s},
        {"progressive.jpg", encoded(pattern, "jpeg", true), PictureProblem::None, s},
        {"cut.jpg", jpeg.left(jpeg.size() * 6 / 10), PictureProblem::Unreadable, s},
        {"noend.jpg", jpeg.left(jpeg.size() - 2), PictureProblem::Unreadable, s},
        {"cut.png", png.left(png.size() * 7 / 10), PictureProblem::Unreadable, s},
        {"stamp.bmp", bmp, PictureProblem::None, s},
        {"cut.bmp", bmp.left(bmp.size() - 300), PictureProblem::Unreadable, {}},
        {"rle.bmp", rle8Bitmap(), PictureProblem::None, QSize(4, 2)},
        {"cutrle.bmp", rle8Bitmap().left(rle8Bitmap().size() - 4), PictureProblem::Unreadable, {}},
        {"dot.gif", tinyGif(), PictureProblem::None, QSize(1, 1)},
        {"cut.gif", tinyGif().left(32), PictureProblem::Unreadable, {}},
        {"memo.png", text, PictureProblem::Unreadable, {}},
        {"memo.txt", text, PictureProblem::Unreadable, {}},
        {"empty.png", QByteArray(), PictureProblem::Unreadable, {}},
        {"drawing.emf", QByteArray::fromHex("0100000084000000") + QByteArray(200, '\0'), PictureProblem::Unreadable, {}},
        {"claims.png", pngClaiming(65535, 65535), PictureProblem::TooLarge, QSize(65535, 65535)},
        {"claims.jpg", pngClaiming(65535, 65535), PictureProblem::TooLarge, QSize(65535, 65535)},
        // A header that lies in the other direction is caught by the decoded size.
        {"small.png", pngClaiming(4, 4), PictureProblem::Unreadable, QSize(4, 4)},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(c.name), c.bytes);
        const PictureRead r = readPictureFile(path(c.name));
        EXPECT_EQ(r.problem, c.problem);
        if (c.problem == PictureProblem::None) {
            EXPECT_EQ(r.picture.size(), c.size);
            EXPECT_EQ(r.picture.format(), QImage::Format_RGB32);
        } else {
            EXPECT_TRUE(r.picture.isNull());
            if (c.size.isValid()) {
                EXPECT_EQ(r.announced, c.size);
            }
        }
    }
    EXPECT_EQ(readPictureFile(path("missing.png")).problem, PictureProblem::Unreadable);
}

TEST_F(PictureFileTest, DecodedPixelsAreThePicture)
{
    const QImage pattern = patternPicture();
    writeBytes(path("a.png"), encoded(pattern, "png"));
    EXPECT_EQ(readPictureFile(path("a.png")).picture, pattern);
    writeBytes(path("rle.bmp"), rle8Bitmap());
    const QImage back = readPictureFile(path("rle.bmp")).picture;
    ASSERT_EQ(back.size(), QSize(4, 2));
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(3, 1), qRgb(0, 0, 255));
    // Transparent parts become white.
    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixel(5, 5, qRgba(0, 0, 0, 255));
    writeBytes(path("clear.png"), encoded(clear, "png"));
    const QImage flat = readPictureFile(path("clear.png")).picture;
    EXPECT_EQ(flat.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(flat.pixel(5, 5), qRgb(0, 0, 0));
}

// A pasted PNG is drawn by the PNG library, never decoded beside it: what the library draws
// is the picture, and a library that fails the read makes the file unreadable.
TEST_F(PictureFileTest, PngIsPastedThroughThePngLibrary)
{
    class StampingPng : public PngLibrary {
    public:
        std::int32_t result = 0;
        QStringList reads;
        std::int32_t DCSavetoPNG(const QImage &, std::int32_t, std::int32_t, const QString &, std::int32_t) override
        {
            return 1;
        }
        std::int32_t DCReadPNG(const QString &path, QImage &target) override
        {
            reads << path;
            if (result == 0) target.fill(qRgb(10, 200, 30));
            return result;
        }
    } library;
    writeBytes(path("a.png"), encoded(patternPicture(), "png"));
    writeBytes(path("a.bmp"), encoded(patternPicture(), "bmp"));
    PictureRead drawn, bitmap, failed;
    {
        const test::ScopedService<PngLibrary, setPngLibrary> png(library);
        drawn = readPictureFile(path("a.png"));
        bitmap = readPictureFile(path("a.bmp"));
        library.result = 3;
        failed = readPictureFile(path("a.png"));
    }
    EXPECT_EQ(library.reads, QStringList({path("a.png"), path("a.png")})); // never for the bitmap
    ASSERT_EQ(drawn.problem, PictureProblem::None);
    EXPECT_EQ(drawn.picture.size(), QSize(300, 100));
    EXPECT_EQ(drawn.picture.pixel(150, 50), qRgb(10, 200, 30));
    EXPECT_EQ(bitmap.picture, patternPicture());
    EXPECT_EQ(failed.problem, PictureProblem::Unreadable);
    EXPECT_TRUE(failed.picture.isNull());
}

TEST_F(PictureFileTest, PngWiderThan65535IsTakenAtItsFullWidth)
{
    // The header's full 32-bit width counts, not its low 16 bits (which would be 1 here).
    writeBytes(path("strip.png"), encoded(patternPicture(65537, 2), "png"));
    const PictureRead r = readPictureFile(path("strip.png"));
    EXPECT_EQ(r.problem, PictureProblem::None);
    EXPECT_EQ(r.picture.size(), QSize(65537, 2));
    EXPECT_EQ(pngHeaderSize(pngClaiming(0x12345, 7)), QSize(0x12345, 7));
    EXPECT_TRUE(pngHeaderSize(pngClaiming(0, 7)).isEmpty());
    EXPECT_TRUE(pngHeaderSize("\x89PNG").isEmpty());
}

TEST_F(PictureFileTest, RealPictureOf20000SquareIsRefusedByItsHeader)
{
    const QByteArray huge = hugeRealPng();
    ASSERT_EQ(pngHeaderSize(huge), QSize(20000, 20000));
    for (const char *name : {"huge.png", "huge.bin"}) {
        SCOPED_TRACE(name);
        writeBytes(path(name), huge);
        const PictureRead r = readPictureFile(path(name));
        EXPECT_EQ(r.problem, PictureProblem::TooLarge);
        EXPECT_EQ(r.announced, QSize(20000, 20000));
        EXPECT_TRUE(r.picture.isNull());
    }
}

// ---- the rotation tool ----

class TurnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings = dir.path() + "/settings";
        fakeProgram = dir.path() + "/prog";
        QDir().mkpath(settings);
        QDir().mkpath(fakeProgram);
    }
    bool exchangeFilesGone() const
    {
        return !QFile::exists(settings + "/vuvazuv0.bmp") && !QFile::exists(settings + "/vuvazuv.bmp");
    }
    QTemporaryDir dir;
    QString settings, fakeProgram;
    const QString stage = QStringLiteral(OZN_STAGE_DIR);
};

TEST_F(TurnTest, StagedToolTurnsAQuarterClockwise)
{
    const QImage pattern = patternPicture();
    // A result left by an interrupted run, of the very size a turn gives, is never taken.
    QImage stale(100, 300, QImage::Format_RGB32);
    stale.fill(Qt::magenta);
    ASSERT_TRUE(stale.save(settings + "/vuvazuv.bmp", "BMP"));
    const TurnResult r = turnByTool(pattern, TurnDirection::Clockwise, stage, settings, 10000);
    ASSERT_EQ(r.problem, TurnProblem::None);
    ASSERT_EQ(r.picture.size(), QSize(100, 300));
    // The top row is the source's left column read from bottom to top.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(r.picture.pixel(x, 0), pattern.pixel(0, 99 - x)) << x;
    EXPECT_EQ(r.picture, pattern.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(exchangeFilesGone());
}

TEST_F(TurnTest, MissingSilentOrWrongToolGivesNoPicture)
{
    const QImage pattern = patternPicture();
    // No tool at all.
    TurnResult r = turnByTool(pattern, TurnDirection::Clockwise, fakeProgram, settings, 300);
    EXPECT_EQ(r.problem, TurnProblem::ToolMissing);
    EXPECT_TRUE(exchangeFilesGone());
    // A tool that writes nothing.
    writeTurnTool(fakeProgram, "exit 0\n");
    r = turnByTool(pattern, TurnDirection::Clockwise, fakeProgram, settings, 300);
    EXPECT_EQ(r.problem, TurnProblem::NoAnswer);
    EXPECT_TRUE(r.picture.isNull());
    EXPECT_TRUE(exchangeFilesGone());
    // A tool that answers with the picture unturned: not a turn.
    writeTurnTool(fakeProgram, "cp \"$1\" \"$(dirname \"$1\")/vuvazuv.bmp\"\n");
    r = turnByTool(pattern, TurnDirection::Clockwise, fakeProgram, settings, 300);
    EXPECT_EQ(r.problem, TurnProblem::NoAnswer);
    EXPECT_TRUE(exchangeFilesGone());
    // No settings folder to hand the picture over in.
    r = turnByTool(pattern, TurnDirection::Clockwise, stage, dir.path() + "/absent", 300);
    EXPECT_EQ(r.problem, TurnProblem::CannotWrite);
}

TEST_F(TurnTest, WaitHandlesNoUserEvent)
{
    // A slow tool: it hands over the staged tool's answer after 0.6 s.
    writeTurnTool(fakeProgram, QStringLiteral("sleep 0.6\nexec '%1/turn' \"$1\"\n").arg(stage));
    test::KeyCounter receiver;
    test::LateKeyPress typist(receiver, 150);
    const TurnResult r = turnByTool(patternPicture(), TurnDirection::Clockwise, fakeProgram, settings, 10000);
    const bool posted = typist.join();
    ASSERT_EQ(r.problem, TurnProblem::None);
    ASSERT_TRUE(posted);
    EXPECT_EQ(receiver.presses, 0) << "a user event was handled during the wait";
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.presses, 1);
}

} // namespace
} // namespace ozn::test
