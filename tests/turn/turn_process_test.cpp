// Runs the staged turn program on real files.
#include "turn/bmp_bytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ozn::test::makeBmp;
using ozn::test::makeRle8;

namespace {

// Gives neighbouring and distant pixels different colours, so a misplaced pixel cannot pass
// unnoticed. Red and green hold the low bytes of x and y, and blue packs the high parts, four bits
// apiece, which keeps colours unique while both coordinates stay below 4096. For (299, 99), 299 is
// 256 + 43, giving red 43, green 99, blue 16.
QRgb uniqueColour(int x, int y) { return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)); }

// GoogleTest builds a new fixture for each test, so each one gets its own temporary directory,
// removed again when the fixture is destroyed.
class TurnProgram : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder; // with a blank and Japanese in its name, as user folders have

    // The pictures go into a subfolder while run uses dir itself as working directory. A result
    // written to the working directory instead of beside the input can therefore be told apart.
    void SetUp() override
    {
        folder = dir.filePath(QString::fromUtf8("設定 フォルダ"));
        QDir().mkpath(folder);
    }

    QString file(const QString &name) const { return folder + "/" + name; }
    QString result() const { return file("vuvazuv.bmp"); }

    // The file is flushed and closed when f goes out of scope, so its content is complete before
    // run starts the program. A failed ASSERT_TRUE leaves just this method; the calling test goes
    // on.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void writePicture(const QString &name, int w, int h) const
    {
        write(name, makeBmp(w, h, 24, false, {}, uniqueColour));
    }

    // Runs the program with no display server at all.
    QProcess::ExitStatus run(const QStringList &args, int *exitCode = nullptr) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        // The arguments go over as a list with no shell between, so blanks need no quoting and any
        // quote characters in them are left for the program to handle.
        p.start(QStringLiteral(OZN_STAGE_DIR "/turn"), args);
        // A program that cannot be started, or is still running after 60 seconds, is reported
        // here.
        EXPECT_TRUE(p.waitForFinished(60000));
        if (exitCode) *exitCode = p.exitCode();
        return p.exitStatus();
    }

    // Hidden files are included so that a leftover temporary file with a leading dot is seen too.
    // QDir sorts by name by default, which the comparison with a fixed list relies on.
    QStringList folderEntries() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
};

// A 300 x 100 picture becomes 100 x 300, and the source's bottom left pixel (0, 99) lands at (0,
// 0). The width above 255 brings the blue part of uniqueColour into play.
TEST_F(TurnProgram, ClockwiseWithoutPrefixTopRowIsLeftColumnFromTheBottom)
{
    writePicture("vuvazuv0.bmp", 300, 100);
    EXPECT_EQ(run({file("vuvazuv0.bmp")}), QProcess::NormalExit);
    const QImage out(result());
    ASSERT_EQ(out.size(), QSize(100, 300));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out.pixel(i, 0), uniqueColour(0, 99 - i)) << i;
    for (int y = 0; y < 100; ++y) // every pixel: (x, y) goes to (H - 1 - y, x)
        for (int x = 0; x < 300; ++x) ASSERT_EQ(out.pixel(99 - y, x), uniqueColour(x, y)) << x << "," << y;
}

// Here the top right pixel (299, 0) lands at (0, 0). The prefix and the path must mean the same
// whether they arrive as one argument or as two.
TEST_F(TurnProgram, CounterClockwiseTopRowIsRightColumnFromTheTop)
{
    writePicture("vuvazuv0.bmp", 300, 100);
    // As ozn composes it, and as a shell would split it.
    for (const QStringList &args : {QStringList{"1," + file("vuvazuv0.bmp")},
                                    QStringList{"1,", file("vuvazuv0.bmp")}}) {
        // Without this the second round could pass on the picture left by the first.
        QFile::remove(result());
        EXPECT_EQ(run(args), QProcess::NormalExit);
        const QImage out(result());
        ASSERT_EQ(out.size(), QSize(100, 300));
        for (int i = 0; i < 100; ++i) EXPECT_EQ(out.pixel(i, 0), uniqueColour(299, i)) << i;
        for (int y = 0; y < 100; ++y) // (x, y) goes to (y, W - 1 - x)
            for (int x = 0; x < 300; ++x) ASSERT_EQ(out.pixel(y, 299 - x), uniqueColour(x, y)) << x << "," << y;
    }
}

TEST_F(TurnProgram, QuotedPathIsAcceptedAndResultIsA24BitBmpReplacingAnOldOne)
{
    writePicture(QString::fromUtf8("写 真.bmp"), 5, 3);
    // The old content is no BMP, so the signature check below fails if it survives.
    write("vuvazuv.bmp", "left from an earlier run");
    EXPECT_EQ(run({"1,\"" + file(QString::fromUtf8("写 真.bmp")) + "\""}), QProcess::NormalExit);
    QFile f(result());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), "BM");
    // Byte 28 is the low byte of the bits-per-pixel field: 14 bytes of file header, then offset 14
    // in the info header.
    EXPECT_EQ(int(quint8(bytes[28])), 24);
    EXPECT_EQ(QImage::fromData(bytes, "BMP").size(), QSize(3, 5));
    // Written under a temporary name and renamed: nothing else is left in the folder.
    EXPECT_EQ(folderEntries(), (QStringList{"vuvazuv.bmp", QString::fromUtf8("写 真.bmp")}));
}

struct DepthCase {
    int bits;
    bool topDown;
};

class TurnDepths : public TurnProgram, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(TurnDepths, EveryPixelKeepsItsExactColour)
{
    const DepthCase c = GetParam();
    const int w = 13, h = 6; // odd sizes, so every row is padded
    QList<QRgb> palette;
    // A full palette for the depth. Blue is 255 - i, so no two entries are alike and a wrong index
    // shows as a wrong colour.
    if (c.bits <= 8)
        for (int i = 0; i < (1 << c.bits); ++i) palette << qRgb((i * 37) & 0xFF, (i * 91 + 7) & 0xFF, 255 - i);
    auto value = [&](int x, int y) -> quint32 {
        // The remainder keeps the index inside the palette. At 4 bits, (12, 5) gives 60 + 15 + 60
        // = 135, and 135 % 16 = 7.
        if (c.bits <= 8) return quint32((x * 5 + y * 3 + x * y) % (1 << c.bits));
        return uniqueColour(x, y);
    };
    // The colour expected in the result: value yields a palette index up to 8 bits and the colour
    // itself above that.
    auto colour = [&](int x, int y) { return c.bits <= 8 ? palette[int(value(x, y))] : QRgb(value(x, y)); };
    write("p.bmp", makeBmp(w, h, c.bits, c.topDown, palette, value));
    EXPECT_EQ(run({"0," + file("p.bmp")}), QProcess::NormalExit);
    const QImage out(result());
    ASSERT_EQ(out.size(), QSize(h, w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(out.pixel(h - 1 - y, x), colour(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, TurnDepths,
                         ::testing::Values(DepthCase{1, false}, DepthCase{4, false}, DepthCase{8, false},
                                           DepthCase{24, false}, DepthCase{32, false}, DepthCase{8, true},
                                           DepthCase{24, true}, DepthCase{32, true}));

// The pixel with alpha 0 is the telling one, since premultiplying would turn it black. Turned
// counter-clockwise, the row becomes a column with its last pixel on top.
TEST_F(TurnProgram, AlphaChannelIsDroppedAndTheColoursKept)
{
    write("a.bmp", ozn::test::makeBmpWithAlpha({qRgba(200, 100, 50, 0), qRgba(1, 2, 3, 128), qRgba(9, 8, 7, 255)}));
    EXPECT_EQ(run({"1," + file("a.bmp")}), QProcess::NormalExit);
    const QImage out(result());
    ASSERT_EQ(out.size(), QSize(1, 3));
    EXPECT_EQ(out.pixel(0, 0), qRgb(9, 8, 7));
    EXPECT_EQ(out.pixel(0, 1), qRgb(1, 2, 3));
    EXPECT_EQ(out.pixel(0, 2), qRgb(200, 100, 50));
}

// In the data, 04 01 is a run of four, 00 00 ends the row, 00 04 announces four literal indices
// and 00 01 ends the picture. The length 12 is given because the zero bytes would otherwise end
// the string.
TEST_F(TurnProgram, RunLengthCodedPictureIsTurned)
{
    const QList<QRgb> pal{qRgb(0, 0, 0), qRgb(10, 20, 30), qRgb(200, 0, 90)};
    // Bottom row: four of colour 1; top row: 2, 0, 2, 0.
    write("r.bmp", makeRle8(4, 2, pal, QByteArray("\x04\x01\x00\x00\x00\x04\x02\x00\x02\x00\x00\x01", 12)));
    EXPECT_EQ(run({"1," + file("r.bmp")}), QProcess::NormalExit);
    const QImage out(result());
    ASSERT_EQ(out.size(), QSize(2, 4));
    EXPECT_EQ(out.pixel(0, 0), pal[0]); // source (3, 0)
    EXPECT_EQ(out.pixel(0, 1), pal[2]); // source (2, 0)
    EXPECT_EQ(out.pixel(1, 0), pal[1]); // source (3, 1)
}

// A null bytes function means no file is written, while one returning an empty array makes a file
// of length zero. The name becomes part of the test's name, so it must be unique and a valid
// identifier part.
struct BadCase {
    const char *name;
    std::function<QByteArray()> bytes; // empty: no file
    const char *fileName;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class TurnBadInput : public TurnProgram, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TurnBadInput, EndsWithoutOutputAndWithoutCrash)
{
    const BadCase &c = GetParam();
    if (c.bytes) write(QString::fromUtf8(c.fileName), c.bytes());
    int code = 0;
    EXPECT_EQ(run({"0,\"" + file(QString::fromUtf8(c.fileName)) + "\""}, &code), QProcess::NormalExit);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(QFile::exists(result()));
    EXPECT_EQ(folderEntries().size(), c.bytes ? 1 : 0); // no temporary file left either
}

// A sound picture of 54 + 20 * 92 = 1894 bytes from which broken ones are cut. The two extension
// cases use it whole, so the file name alone is the reason for refusal.
QByteArray goodBmp() { return makeBmp(30, 20, 24, false, {}, uniqueColour); }

// Overwrites the declared width at bytes 18 to 21 and the height at 22 to 25, low byte first,
// leaving the pixel data as it was. It needs at least 26 bytes. A width of 0xFFFFFFF0 reads as -16
// when signed.
QByteArray withSize(QByteArray b, quint32 w, quint32 h)
{
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = char((w >> (8 * i)) & 0xFF);
        b[22 + i] = char((h >> (8 * i)) & 0xFF);
    }
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnBadInput,
    ::testing::Values(
        BadCase{"MissingFile", nullptr, "none.bmp"},
        BadCase{"NoPicture", [] { return QByteArray("just text\r\n"); }, "t.bmp"},
        BadCase{"EmptyFile", [] { return QByteArray(); }, "e.bmp"},
        BadCase{"PngNamedBmp", [] {
                    // A valid picture in another format: the content must be BMP, not just the
                    // name.
                    QByteArray png;
                    QImage img(4, 4, QImage::Format_RGB32);
                    img.fill(Qt::red);
                    QBuffer buf(&png);
                    buf.open(QIODevice::WriteOnly);
                    img.save(&buf, "PNG");
                    return png;
                }, "p.bmp"},
        BadCase{"Truncated", [] { return goodBmp().left(goodBmp().size() / 2); }, "cut.bmp"},
        BadCase{"HeaderOnly", [] { return goodBmp().left(54); }, "h.bmp"},
        BadCase{"HugeDeclaredSize", [] { return withSize(goodBmp(), 100000, 100000); }, "huge.bmp"},
        BadCase{"NegativeWidth", [] { return withSize(goodBmp(), 0xFFFFFFF0u, 20); }, "neg.bmp"},
        // Complete as run-length data, but far beyond the image allocation limit.
        BadCase{"HugeRunLength", [] {
                    // The two bytes are just the end-of-picture mark, standing for 900 million
                    // declared pixels.
                    return makeRle8(30000, 30000, {qRgb(0, 0, 0)}, QByteArray("\x00\x01", 2));
                }, "rle.bmp"},
        BadCase{"UpperCaseExtension", [] { return goodBmp(); }, "good.BMP"},
        BadCase{"OtherExtension", [] { return goodBmp(); }, "good.png"}),
    [](const ::testing::TestParamInfo<BadCase> &i) { return std::string(i.param.name); });

// A picture lies ready in the folder, so a program falling back on a default name would leave a
// result in one of the two places checked.
TEST_F(TurnProgram, EmptyCommandLineWritesNothing)
{
    writePicture("vuvazuv0.bmp", 3, 2);
    EXPECT_EQ(run({}), QProcess::NormalExit);
    EXPECT_FALSE(QFile::exists(result()));
    EXPECT_FALSE(QFile::exists(dir.filePath("vuvazuv.bmp")));
}

// The path exists and has the right extension, so neither check is enough to refuse it.
TEST_F(TurnProgram, DirectoryNamedLikeAPictureIsRefused)
{
    QDir().mkpath(file("d.bmp"));
    EXPECT_EQ(run({file("d.bmp")}), QProcess::NormalExit);
    EXPECT_FALSE(QFile::exists(result()));
}

} // namespace
