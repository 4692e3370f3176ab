// The PNG writer and reader, and the image export onto the desktop.
#include "platform/prompts.h"
#include "printing/image_export.h"
#include "printing/png_library.h"
#include "support/scoped_service.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

// The factors 7 and 13 are odd, so red does not repeat within 256 columns nor green within 256
// rows: at x = 40 red is 280 % 256 = 24. A shifted or swapped pixel therefore shows up in a
// comparison.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
    return img;
}

TEST(PngLibrary, WritesTheTopLeftRectanglePixelForPixelAndReadsItBack)
{
    test::TempHome home;
    const QImage src = pattern(60, 40);
    const QString path = home.path() + "/a.png";
    // The source is 60 x 40, so 50 x 30 makes the writer cut at the right and at the bottom.
    EXPECT_EQ(pngLibrary().DCSavetoPNG(src, 50, 30, path, 0), 0);
    EXPECT_EQ(pngSize(path), QSize(50, 30));
    // Images of different formats compare unequal, so the loaded one is brought to the source's
    // format first.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), src.copy(0, 0, 50, 30));

    QImage target(50, 30, QImage::Format_RGB32);
    // Black beforehand, so that a match can only come from the pixels read.
    target.fill(Qt::black);
    EXPECT_EQ(pngLibrary().DCReadPNG(path, target), 0);
    EXPECT_EQ(target, src.copy(0, 0, 50, 30));

    // An existing file is replaced.
    EXPECT_EQ(pngLibrary().DCSavetoPNG(src, 10, 10, path, 0), 0);
    EXPECT_EQ(pngSize(path), QSize(10, 10));
}

TEST(PngLibrary, FailuresAreSignalledAsTheCallersCheckThem)
{
    test::TempHome home;
    const QImage src = pattern(20, 20);
    // Each case breaks one condition: the folder, the width (21 against a source of 20), or a
    // width of zero. None may leave a file behind.
    const struct {
        const char *why;
        QString path;
        int w, h;
    } cases[] = {
        {"no such folder", home.path() + "/missing/a.png", 20, 20},
        {"larger than the source", home.path() + "/b.png", 21, 20},
        {"empty rectangle", home.path() + "/c.png", 0, 20},
    };
    for (const auto &c : cases) {
        const std::int32_t r = pngLibrary().DCSavetoPNG(src, c.w, c.h, c.path, 0);
        EXPECT_TRUE(pngSaveFailed(r)) << c.why;
        EXPECT_FALSE(QFile::exists(c.path)) << c.why;
    }
    EXPECT_FALSE(pngSaveFailed(0));
    // The verdict rests on the low 16 bits taken as a signed number: here they are 1, a failure,
    // while 0xFFFF below is -1 and passes, although the whole value is positive.
    EXPECT_TRUE(pngSaveFailed(0x00010001));
    EXPECT_FALSE(pngSaveFailed(0x0001FFFF)); // low half negative

    QImage target(5, 5, QImage::Format_RGB32);
    target.fill(Qt::white);
    const QImage before = target;
    // The name ends in .png but the bytes do not, so the reader has to judge by the content.
    home.writeFile("not.png", "GIF89a not a png");
    EXPECT_NE(pngLibrary().DCReadPNG(home.path() + "/not.png", target), 0);
    EXPECT_NE(pngLibrary().DCReadPNG(home.path() + "/none.png", target), 0);
    // Neither failed read may touch the caller's image.
    EXPECT_EQ(target, before);
    EXPECT_TRUE(pngSize(home.path() + "/none.png").isEmpty());
}

TEST(ImageExport, LowestFreeNameAndTheMessageBeforeWriting)
{
    test::TempHome home;
    ScopedScriptedPrompts prompts;
    const QImage raster = pattern(120, 90);
    QString written;
    ASSERT_EQ(exportSheetImage(raster, home.desktop(), &written), ExportResult::Written);
    EXPECT_EQ(written, home.desktop() + "/熨斗000.png");
    ASSERT_EQ(exportSheetImage(raster, home.desktop(), &written), ExportResult::Written);
    EXPECT_EQ(written, home.desktop() + "/熨斗001.png");
    for (const char *name : {"熨斗000.png", "熨斗001.png"})
        EXPECT_EQ(QImage(home.desktop() + "/" + QString::fromUtf8(name)).convertToFormat(QImage::Format_RGB32), raster);
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].caption, "pngファイル");
    EXPECT_EQ(prompts.shown()[0].text, "デスクトップに画像ファイルを作成します\r\n\r\n\t熨斗000.png");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::None);
    EXPECT_EQ(prompts.shown()[1].text, "デスクトップに画像ファイルを作成します\r\n\r\n\t熨斗001.png");

    // With 000 gone and 001 still there, the next export takes 000: the number comes from what is
    // in the folder, not from the last one written.
    ASSERT_TRUE(QFile::remove(home.desktop() + "/熨斗000.png"));
    ASSERT_EQ(exportSheetImage(raster, home.desktop(), &written), ExportResult::Written);
    EXPECT_EQ(written, home.desktop() + "/熨斗000.png");
    // Gaps are filled from the lowest: 000..002 taken, 004 taken -> 003.
    home.writeFile("Desktop/熨斗002.png", "x");
    home.writeFile("Desktop/熨斗004.png", "x");
    EXPECT_EQ(freeExportName(home.desktop()), home.desktop() + "/熨斗003.png");
}

TEST(ImageExport, AllThousandNamesTakenTellsTheUserAndWritesNothing)
{
    test::TempHome home;
    ScopedScriptedPrompts prompts;
    // Padded to three digits as the export names are: 7 gives 熨斗007.png.
    for (int n = 0; n < 1000; ++n) home.writeFile(QStringLiteral("Desktop/熨斗%1.png").arg(n, 3, 10, QChar('0')), "x");
    EXPECT_TRUE(freeExportName(home.desktop()).isEmpty());
    EXPECT_EQ(exportSheetImage(pattern(10, 10), home.desktop()), ExportResult::NoFreeName);
    // One box only: the warning comes in place of the announcement, since there is no name to
    // announce.
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, "pngファイル");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(prompts.shown()[0].text.contains("熨斗999.png"));
    EXPECT_EQ(QDir(home.desktop()).entryList(QDir::Files).size(), 1000);
    // Still the single "x" written above, so no taken name was overwritten.
    EXPECT_EQ(QFile(home.desktop() + "/熨斗000.png").size(), 1);
}

// A library that fails every call.
class BrokenPng : public PngLibrary {
public:
    // 3 is positive in its low half, which pngSaveFailed counts as a failure.
    std::int32_t DCSavetoPNG(const QImage &, std::int32_t, std::int32_t, const QString &, std::int32_t) override { return 3; }
    std::int32_t DCReadPNG(const QString &, QImage &) override { return 1; }
};

TEST(ImageExport, AFailedWriteIsReportedNotPassedOffAsWritten)
{
    test::TempHome home;
    ScopedScriptedPrompts prompts;
    // Declared outside the block below, so that it outlives the scope in which it is installed.
    BrokenPng broken;
    ExportResult r;
    {
        const test::ScopedService<PngLibrary, setPngLibrary> png(broken);
        r = exportSheetImage(pattern(10, 10), home.desktop());
    }
    EXPECT_EQ(r, ExportResult::WriteFailed);
    // The announcement is shown before writing, so a failed write adds a second box, the error,
    // after it.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[1].icon, PromptIcon::Error);
    EXPECT_EQ(prompts.shown()[1].caption, "pngファイル");
    EXPECT_FALSE(QFile::exists(home.desktop() + "/熨斗000.png"));
}

} // namespace
