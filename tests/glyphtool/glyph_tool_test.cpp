// The glyph tool: which face draws a character, and the staged program run on real fonts.
#include "common/folders.h"
#include "glyphtool/glyph_face.h"
#include "platform/fonts.h"
#include "platform/known_folders.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ozn::glyph;

namespace {

constexpr char32_t kYoshi = 0x20BB7; // 𠮷, only in the Noto CJK faces here
constexpr char32_t kHokke = 0x29E3D; // 𩸽, in IPA明朝 too

const QString kIpaMincho = QString::fromUtf8("IPA明朝");
const QString kKouzan = QString::fromUtf8("衡山毛筆フォント行書");

TEST(GlyphFace, TheAskedFaceDrawsWhatItHas)
{
    // The last argument asks for an upright or vertical check in the same way for both spellings
    // below, so the two results can be compared.
    const QString family = familyForCharacter(kIpaMincho, kHokke, true);
    EXPECT_EQ(family, ozn::qtFamilyFor(kIpaMincho));
    // Named in English, the same face.
    EXPECT_EQ(familyForCharacter("IPAMincho", kHokke, true), family);
}

TEST(GlyphFace, AFaceWithoutTheCharacterFallsBackToAJapaneseFaceThatHasIt)
{
    // The third name belongs to no installed face, so an unknown face must take the same fallback
    // as one that merely lacks the character.
    for (const QString &face : {kIpaMincho, kKouzan, QString::fromUtf8("存在しない書体")}) {
        const QString family = familyForCharacter(face, kYoshi, true);
        ASSERT_FALSE(family.isEmpty()) << face.toStdString();
        // The fallback has to be a different family, or the asked face would be drawn without the
        // glyph.
        EXPECT_NE(family, ozn::qtFamilyFor(face));
        EXPECT_TRUE(familyHasCharacter(family, kYoshi, true)) << family.toStdString();
        EXPECT_TRUE(ozn::isVerticalFaceInstalled(family)) << family.toStdString();
    }
    // Confirms what the loop relies on: this face really lacks the character.
    EXPECT_FALSE(familyHasCharacter(ozn::qtFamilyFor(kIpaMincho), kYoshi, true));
}

TEST(GlyphFace, AMissingCharacterComesFromTheFaceOfTheSameStyle)
{
    // As on the sheet: a brush or Mincho face borrows a Mincho glyph, a Gothic face a Gothic one.
    EXPECT_EQ(familyForCharacter(kKouzan, kYoshi, false), ozn::qtFamilyFor(QStringLiteral("Noto Serif CJK JP")));
    EXPECT_EQ(familyForCharacter(QStringLiteral("IPAゴシック"), kYoshi, false),
              ozn::qtFamilyFor(QStringLiteral("Noto Sans CJK JP")));
    // The brush face borrows from the IPA face here because that one has this character, unlike
    // the one above.
    EXPECT_EQ(familyForCharacter(kKouzan, kHokke, false), ozn::qtFamilyFor(kIpaMincho));
}

TEST(GlyphFace, NoFaceForACharacterNoFontHas)
{
    // 0x10FFFD is a private-use code point, valid as a number, so the refusal comes from the font
    // search and not from parsing.
    EXPECT_TRUE(familyForCharacter(kIpaMincho, 0x10FFFD, true).isEmpty());
}

struct InkBox {
    int inkPixels = 0;   // exactly the ink colour
    int marked = 0;      // anything but the background
    QRect box;           // of everything but the background
};

// Counts exact ink separately from everything that is not background, because smoothed edges have
// colours in between.
InkBox inkOf(const QImage &img, QRgb background, QRgb ink)
{
    InkBox r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Alpha is forced to opaque on both sides of the comparisons, so a caller may pass
            // plain 0 for black.
            const QRgb p = img.pixel(x, y) | 0xFF000000;
            if (p == (ink | 0xFF000000)) ++r.inkPixels;
            if (p != (background | 0xFF000000)) {
                ++r.marked;
                // Uniting with an empty rectangle gives the pixel itself, so the box starts at the
                // first mark and stays empty on a blank cell.
                r.box |= QRect(x, y, 1, 1);
            }
        }
    return r;
}

class GlyphProgram : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so every test has its own home.
    ozn::test::TempHome home;

    // Resolved again at each call instead of being stored, so a shared folder that a test creates
    // later is taken into account.
    QString settingsFolder() const
    {
        const QString program = QStringLiteral(OZN_STAGE_DIR);
        return ozn::resolveSettingsFolder(ozn::appDataFolder(), program,
                                          ozn::resolveDataFolder(program, ozn::driveRoot(), true));
    }
    QString picturePath() const { return settingsFolder() + "/vuVezer.bmp"; }
    QString markerPath() const { return settingsFolder() + "/vuVezer.txt"; }

    // Runs the program as ozn starts it, in the C locale and with no display at all.
    void run(const QStringList &args) const
    {
        // Output of an earlier run is removed first, so a file found afterwards was written by
        // this one.
        QFile::remove(picturePath());
        QFile::remove(markerPath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed so that neither the locale nor a display or platform setting of the test's own
        // environment reaches the program.
        for (const char *name : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "QT_QPA_PLATFORM",
                                 "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        env.insert("LC_ALL", "C");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(OZN_STAGE_DIR "/vuVezer"), args);
        // Waits up to 60 seconds. A failed ASSERT here leaves only this function; the calling test
        // goes on.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().constData();
        // The marker is required after every run, also when the arguments are bad.
        ASSERT_TRUE(QFile::exists(markerPath()));
    }

    // `pixels` serves as both width and height, so these cells are square.
    QImage cell(const QString &code, const QString &face, const QString &size = "72",
                const QString &pixels = "100", const QString &background = "FFFFFF",
                const QString &ink = "000000")
    {
        // QProcess starts the program without a shell, so the quotes around the face arrive as
        // part of the argument.
        run({"/" + code, "/\"" + face + "\"", "/" + size, "/" + pixels, "/" + pixels, "/" + background, "/" + ink});
        // A missing or unreadable picture gives a null image, which the size and ink checks of the
        // callers catch.
        return QImage(picturePath(), "BMP");
    }
};

TEST_F(GlyphProgram, DrawsYoshiInTheDefaultFaceByFallingBack)
{
    const QImage img = cell("20BB7", kKouzan);
    ASSERT_EQ(img.size(), QSize(100, 100));
    const InkBox ink = inkOf(img, qRgb(255, 255, 255), qRgb(0, 0, 0));
    EXPECT_GT(ink.inkPixels, 1000); // a bold character covers a good part of the cell
    // At the top-left: from the left offset on, and wholly inside the cell.
    EXPECT_GE(ink.box.left(), 2);
    EXPECT_LE(ink.box.left(), 15);
    EXPECT_LE(ink.box.top(), 15);
    // In a cell of 100 pixels the last column and row are 99; ink there would mean a glyph cut off
    // at the edge.
    EXPECT_LT(ink.box.right(), 99);
    EXPECT_LT(ink.box.bottom(), 99);
    EXPECT_GT(ink.box.width(), 60);
    EXPECT_GT(ink.box.height(), 60);
    // Hidden files are listed too, so a leftover with a leading dot would also fail.
    EXPECT_EQ(QDir(settingsFolder()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"vuVezer.bmp", "vuVezer.txt"})); // no temporary file left
}

TEST_F(GlyphProgram, TheFaceAndTheCodeChooseWhatIsDrawn)
{
    const QImage hokkeMincho = cell("29E3D", kIpaMincho);
    const QImage hokkeGothic = cell("29E3D", "Noto Sans CJK JP");
    // Lower-case digits must work as well. The Mincho face lacks this character, so the glyph
    // comes from a fallback face.
    const QImage yoshiMincho = cell("20bb7", kIpaMincho);
    for (const QImage *img : {&hokkeMincho, &hokkeGothic, &yoshiMincho})
        EXPECT_GT(inkOf(*img, qRgb(255, 255, 255), qRgb(0, 0, 0)).inkPixels, 500);
    // One pair differs only in the face and the next only in the code, so an ignored argument
    // would give equal pictures.
    EXPECT_NE(hokkeMincho, hokkeGothic);
    EXPECT_NE(hokkeMincho, yoshiMincho);
}

TEST_F(GlyphProgram, PrinterCellIsTwiceThePreviewCell)
{
    const QRect small = inkOf(cell("29E3D", kIpaMincho), qRgb(255, 255, 255), 0).box;
    // Twice the point size in twice the cell, so offsets and glyph should both double.
    const QImage big = cell("29E3D", kIpaMincho, "144", "200");
    ASSERT_EQ(big.size(), QSize(200, 200));
    const QRect large = inkOf(big, qRgb(255, 255, 255), 0).box;
    // The tolerance covers rounding to whole pixels: a small box 65 wide allows 126 to 134 in the
    // large one.
    EXPECT_NEAR(large.width(), 2 * small.width(), 4);
    EXPECT_NEAR(large.height(), 2 * small.height(), 4);
    EXPECT_NEAR(large.left(), 2 * small.left(), 3);
    EXPECT_NEAR(large.top(), 2 * small.top(), 3);
}

TEST_F(GlyphProgram, InkOnBackgroundInBlueGreenRedOrder)
{
    // Background 0000FF is red, ink FF0000 is blue.
    const QImage img = cell("29E3D", kIpaMincho, "72", "100", "0000FF", "FF0000");
    // The corners lie outside the glyph and so show the plain background.
    EXPECT_EQ(img.pixel(99, 99), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_GT(inkOf(img, qRgb(255, 0, 0), qRgb(0, 0, 255)).inkPixels, 500);
}

TEST_F(GlyphProgram, ArgumentsSplitByAShellAreJoinedAgain)
{
    const QImage whole = cell("29E3D", "Noto Sans CJK JP");
    // The quoted face arrives in four pieces, which must be joined with blanks to name the same
    // face.
    run({"/29E3D", "/\"Noto", "Sans", "CJK", "JP\"", "/72", "/100", "/100", "/FFFFFF", "/000000"});
    EXPECT_EQ(QImage(picturePath(), "BMP"), whole);
    // Without quotes, the blanks in the name must not end the argument.
    run({"/29E3D", "/Noto Sans CJK JP", "/72", "/100", "/100", "/FFFFFF", "/000000"});
    EXPECT_EQ(QImage(picturePath(), "BMP"), whole);
    // The whole line as a single argument has to be split by the program itself.
    run({"/29E3D /\"Noto Sans CJK JP\" /72 /100 /100 /FFFFFF /000000"});
    EXPECT_EQ(QImage(picturePath(), "BMP"), whole);
}

TEST_F(GlyphProgram, SharedSettingsFolderOfAllUsersIsUsed)
{
    const QString shared = home.path() + QString::fromUtf8("/熨斗紙_Data/oznAllUsers");
    // The folder has to exist before settingsFolder() is asked, since its presence is what makes
    // the shared place win.
    QDir().mkpath(shared);
    ASSERT_EQ(settingsFolder(), shared);
    cell("29E3D", kIpaMincho);
    EXPECT_TRUE(QFile::exists(shared + "/vuVezer.bmp"));
    // The user's own folder must stay without a marker, or the output went to both places.
    EXPECT_FALSE(QFile::exists(home.configHome() + "/ozn30/vuVezer.txt"));
}

struct BadRun {
    const char *name;
    QStringList args;
    QSize size;
    // The background expected in the picture, not the one asked for.
    QRgb background;
};

// gtest finds this by its name and prints the case's label instead of the raw bytes of the struct.
void PrintTo(const BadRun &b, std::ostream *os) { *os << b.name; }

class GlyphProgramBadArguments : public GlyphProgram, public ::testing::WithParamInterface<BadRun> {};

TEST_P(GlyphProgramBadArguments, WriteABlankCellAndTheMarker)
{
    const BadRun &b = GetParam();
    run(b.args);
    const QImage img(picturePath(), "BMP");
    // The blank cell still has the expected size, so unusable sizes must have been replaced before
    // drawing.
    ASSERT_EQ(img.size(), b.size);
    // Background is passed as the ink too, since only `marked` counts: zero means that every pixel
    // has the background colour.
    EXPECT_EQ(inkOf(img, b.background, b.background).marked, 0);
}

// Starts from seven good arguments with a red background and replaces one, so each case has a
// single fault and red shows that the rest was still read.
QStringList argsWith(int index, const QString &value)
{
    QStringList a{"/29E3D", "/\"IPA明朝\"", "/72", "/100", "/100", "/0000FF", "/000000"};
    a[index] = value;
    return a;
}

// A bad or absent background turns white, while the other faults keep the red one. The labels
// become part of the test names, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphProgramBadArguments,
    ::testing::Values(BadRun{"NotHex", argsWith(0, "/2X0B7"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"BeyondUnicode", argsWith(0, "/110000"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"NoFontHasIt", argsWith(0, "/10FFFD"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"EmptyFace", argsWith(1, "/\"\""), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"ZeroSize", argsWith(2, "/0"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"HugeSize", argsWith(2, "/99999999"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"NegativeWidth", argsWith(3, "/-100"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"HugeHeight", argsWith(4, "/2000000000"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"BadInk", argsWith(6, "/black"), {100, 100}, qRgb(255, 0, 0)},
                      BadRun{"BadBackground", argsWith(5, "/red"), {100, 100}, qRgb(255, 255, 255)},
                      BadRun{"TooFew", QStringList{"/29E3D", "/\"IPA明朝\""}, {100, 100}, qRgb(255, 255, 255)},
                      BadRun{"Empty", QStringList{}, {100, 100}, qRgb(255, 255, 255)}),
    [](const ::testing::TestParamInfo<BadRun> &i) { return std::string(i.param.name); });

} // namespace
