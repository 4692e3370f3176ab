// Code cells: four digits drawn directly, five or six through the glyph tool and its files.
#include "engine/code_glyph.h"
#include "engine/frame_layout.h"
#include "engine/tag_cells.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "common/folders.h"
#include "platform/known_folders.h"
#include "support/temp_home.h"

namespace ozn {
namespace {

const QString kFace = QStringLiteral("IPA明朝");

// Colours hold red in the lowest byte, so 0x80 alone is a dark red, and the tool is given it as
// /000080.
TextFrame codeFrame()
{
    TextFrame f;
    f.faceName = kFace;
    f.colour = 0x00000080; // dark red
    return f;
}

// Counts pixels that differ from the background. The mask drops the alpha byte, so two pixels of
// the same colour with different alpha count as equal.
int inkPixels(const QImage &img, QRgb background)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    return n;
}

TEST(CodeGlyph, ArgumentsOfTheGlyphTool)
{
    // The size decides the picture: 72 goes with 100 x 100 pixels and 144 with 200 x 200.
    // Background comes before ink, both padded to six digits, so 0xFF becomes 0000FF. The code is
    // passed on in the case it was typed.
    EXPECT_EQ(glyphToolArguments("20B9F", "衡山毛筆フォント行書", 72, 0x0080FFFF, 0x000000FF),
              QStringList({"/20B9F", "/\"衡山毛筆フォント行書\"", "/72", "/100", "/100", "/80FFFF", "/0000FF"}));
    EXPECT_EQ(glyphToolArguments("2a6b2", "IPA明朝", 144, 0x00FFFFFF, 0x00000000),
              QStringList({"/2a6b2", "/\"IPA明朝\"", "/144", "/200", "/200", "/FFFFFF", "/000000"}));
}

TEST(CodeGlyph, FourDigitsArePairsOfHexBytes)
{
    // The first pair is the high byte and the second the low one: 5B and FF give U+5BFF.
    EXPECT_EQ(codeUnitOfFourDigits("5BFF"), u'\u5BFF');
    EXPECT_EQ(codeUnitOfFourDigits("5bff"), u'\u5BFF');
    EXPECT_EQ(codeUnitOfFourDigits("ZZ30"), u'\u0030'); // a pair that is not hex counts as 0
    // One bad digit spoils its whole pair: G1 counts as 0, although the 1 would be valid.
    EXPECT_EQ(codeUnitOfFourDigits("5BG1"), u'\u5B00');
}

// Replaces the start of the tool by a function that answers through the same two files in the
// settings folder. Every start is recorded, and clearing answer imitates a tool that starts but
// never delivers.
class GlyphToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.programFolder = programs.path();
        env.settingsFolder = settings.path();
        env.waitMs = 2000;
        // Stands in for the tool: draws a picture of a colour per code, then the marker.
        env.start = [this](const QString &program, const QStringList &args) {
            calls << args;
            programsStarted << program;
            // Reports a successful start but writes nothing, so the caller has to wait until its
            // limit.
            if (!answer) return true;
            // The fourth argument is the width, such as "/100"; without the slash it gives the
            // side of the picture.
            const int side = args.value(3).mid(1).toInt();
            QImage img(side, side, QImage::Format_RGB32);
            img.fill(args.value(0) == "/20B9F" ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
            img.save(QDir(settings.path()).filePath("vuVezer.bmp"), "BMP");
            // The marker comes after the picture, since its presence tells the waiting side that
            // the picture is complete. It stays empty.
            QFile marker(QDir(settings.path()).filePath("vuVezer.txt"));
            marker.open(QIODevice::WriteOnly);
            return true;
        };
    }
    QTemporaryDir programs, settings;
    GlyphToolEnv env;
    QList<QStringList> calls;
    QStringList programsStarted;
    bool answer = true;
};

TEST_F(GlyphToolTest, FourDigitsNeedNoTool)
{
    CellRaster cell;
    drawCodeCell(cell, codeFrame(), "5BFF", false, kWhite, env);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(cell.pixelWidth(), 100);
    // The exact shape depends on the font, so it is enough that more than 200 of the 10000 pixels
    // carry ink.
    EXPECT_GT(inkPixels(cell.image(), qRgb(255, 255, 255)), 200);
}

TEST_F(GlyphToolTest, EachFiveDigitCellStartsTheToolAndUsesItsOwnPicture)
{
    TextFrame f = codeFrame();
    f.text = "#一#";
    // A line with # separates the entries. Each takeEntry() hands out the next one, so the first
    // cell gets 20B9F and the second 2A6B2.
    f.tagText = "(20B9F)\r\n#\r\n(2A6B2)";
    f.layoutKind = static_cast<int>(LayoutKind::Justified);
    f.sizePt = 40;
    TagContext ctx;
    ctx.entries = tagEntries(f.tagText);
    ctx.glyphTool = env;
    CellRaster first, second;
    buildTagCell(first, ctx.takeEntry(), f, ctx);
    buildTagCell(second, ctx.takeEntry(), f, ctx);
    // Two cells, two starts: the picture of the first must not be used again for the second.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].value(0), "/20B9F");
    EXPECT_EQ(calls[1].value(0), "/2A6B2");
    EXPECT_EQ(programsStarted[0], QDir(programs.path()).filePath("vuVezer"));
    EXPECT_EQ(first.image().pixel(50, 50) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(second.image().pixel(50, 50) & 0xFFFFFF, 0x00FF00u);
    // The exchange files are gone afterwards.
    EXPECT_FALSE(QFileInfo::exists(QDir(settings.path()).filePath("vuVezer.txt")));
    EXPECT_FALSE(QFileInfo::exists(QDir(settings.path()).filePath("vuVezer.bmp")));
}

TEST_F(GlyphToolTest, PrinterCellsAreAskedForTwoHundredPixelsAtOneFortyFour)
{
    CellRaster cell;
    drawCodeCell(cell, codeFrame(), "20B9F", true, kWhite, env);
    ASSERT_EQ(calls.size(), 1);
    // The true passed above selects the printer size, twice the screen's in both point size and
    // pixels.
    EXPECT_EQ(calls[0].mid(2, 3), QStringList({"/144", "/200", "/200"}));
    EXPECT_EQ(calls[0].value(6), "/000080");
    EXPECT_EQ(cell.pixelWidth(), 200);
    // Cleared so that index 0 below is the screen call.
    calls.clear();
    drawCodeCell(cell, codeFrame(), "20B9F", false, kCentreFrameBackground, env);
    EXPECT_EQ(calls[0].mid(2, 4), QStringList({"/72", "/100", "/100", "/80FFFF"}));
    EXPECT_EQ(cell.pixelWidth(), 100);
}

TEST_F(GlyphToolTest, AStaleMarkerIsNotTakenForTheResult)
{
    // Left behind by an interrupted run.
    QImage old(100, 100, QImage::Format_RGB32);
    old.fill(qRgb(255, 0, 0));
    old.save(QDir(settings.path()).filePath("vuVezer.bmp"), "BMP");
    QFile marker(QDir(settings.path()).filePath("vuVezer.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    answer = false; // the tool never answers this time
    // This test waits out the whole limit, so it is kept short.
    env.waitMs = 200;
    CellRaster cell;
    drawCodeCell(cell, codeFrame(), "20B9F", false, kWhite, env);
    // The old marker must not keep the tool from being started.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(cell.pixelWidth(), 100);
    EXPECT_EQ(inkPixels(cell.image(), qRgb(255, 255, 255)), 0); // blank, not the old red
}

TEST_F(GlyphToolTest, AMissingToolLeavesTheCellBlank)
{
    // No start function is set here, so the environment's own way of starting a program is used.
    GlyphToolEnv real;
    real.programFolder = programs.path(); // holds no tool
    real.settingsFolder = settings.path();
    real.waitMs = 200;
    CellRaster cell;
    cell.BackColor = kWhite;
    drawCodeCell(cell, codeFrame(), "20B9F", false, kSideFrameBackground, real);
    EXPECT_EQ(cell.pixelWidth(), 100);
    // Blank means filled with the background passed to the call, not with the BackColor set before
    // it.
    EXPECT_EQ(inkPixels(cell.image(), qRgbFromColour(kSideFrameBackground)), 0);
}

TEST_F(GlyphToolTest, TheRealProcessIsStartedWithItsArgumentList)
{
    // A stand-in program: records its arguments and copies a prepared picture.
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(img.save(QDir(programs.path()).filePath("glyph.bmp"), "BMP"));
    // It carries the tool's name in the program folder, which is where the tool is looked up.
    const QString script = QDir(programs.path()).filePath("vuVezer");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes one argument per line, copies the picture and creates the marker last. Only %1 and %2
    // are filled in by arg(); the %s stays for the shell's printf, as Qt replaces only a percent
    // sign with a number.
    f.write(QStringLiteral("#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1/args.txt'\n"
                           "cp '%1/glyph.bmp' '%2/vuVezer.bmp'\n"
                           ": > '%2/vuVezer.txt'\n")
                .arg(programs.path(), settings.path())
                .toUtf8());
    // The script has to be completely written and closed before it can be run.
    f.close();
    // Without the execute bit the process could not start.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    GlyphToolEnv real;
    real.programFolder = programs.path();
    real.settingsFolder = settings.path();
    real.waitMs = 5000;
    CellRaster cell;
    drawCodeCell(cell, codeFrame(), "20B9F", false, kWhite, real);
    EXPECT_EQ(cell.image().pixel(50, 50) & 0xFFFFFF, 0x0000FFu);
    QFile args(QDir(programs.path()).filePath("args.txt"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // Comparing whole lists shows that no argument was split or joined on the way, including the
    // quoted face name. Skipping empty parts drops the piece after the last line break.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts),
              glyphToolArguments("20B9F", kFace, 72, kWhite, 0x00000080));
}

} // namespace
} // namespace ozn

namespace ozn {
namespace {

// With our own glyph tool staged beside the programs, a character beyond the BMP is drawn.
TEST(GlyphToolProcess, StagedToolDrawsTheCell)
{
    const QString stage = QStringLiteral(OZN_STAGE_DIR);
    ASSERT_TRUE(QFileInfo(QDir(stage).filePath("vuVezer")).isExecutable()) << "the build did not stage vuVezer";
    test::TempHome home;
    // The argument list names no folder, so tool and caller meet only if both arrive at the same
    // settings folder. It is resolved after the temporary home has been set up.
    const QString settings =
        resolveSettingsFolder(appDataFolder(), stage, resolveDataFolder(stage, driveRoot(), true));
    GlyphToolEnv env;
    env.programFolder = stage;
    env.settingsFolder = settings;
    env.waitMs = 20000;
    CellRaster cell;
    drawCodeCell(cell, codeFrame(), "20BB7", false, kCentreFrameBackground, env);
    EXPECT_EQ(cell.pixelWidth(), 100);
    // The last corner pixel must still be background: the glyph is drawn on the requested colour
    // and does not fill the cell.
    EXPECT_EQ(colourFromQRgb(cell.image().pixel(99, 99)), kCentreFrameBackground);
    EXPECT_GT(inkPixels(cell.image(), qRgbFromColour(kCentreFrameBackground)), 100);
    EXPECT_FALSE(QFileInfo::exists(QDir(settings).filePath("vuVezer.txt")));
}

} // namespace
} // namespace ozn
