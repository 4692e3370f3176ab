// The generated pictures in the staged program folder: present, readable, and shaped
// for the way the preview and the printer use them.
#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPxPerMm = 3.77953;

QString staged(const QString &name) { return QStringLiteral(OZN_STAGE_DIR "/") + name; }

const QImage &picture(const QString &name)
{
    static QMap<QString, QImage> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, QImage(staged(name)).convertToFormat(QImage::Format_RGB32));
    return *it;
}

bool isPaper(QRgb c) { return qRed(c) > 243 && qGreen(c) > 243 && qBlue(c) > 243; }


// Undoes the printed picture's quarter turn: upright (x, y) = printed (y, W - 1 - x).
QImage upright(const QImage &printed) { return printed.transformed(QTransform().rotate(90)); }

double meanDifference(const QImage &a, const QImage &b, int size = 48)
{
    const QImage sa = a.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = sa.pixel(x, y), q = sb.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (double(size) * size * 3);
}

// Rows of an upright picture that the straight cords cover in column x.
std::pair<int, int> cordSpan(const QImage &img, int x)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        if (!isPaper(img.pixel(x, y))) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    return {top, bottom};
}

// Every ink outside the columns [x0, x1) lies within the straight cords' rows (with a
// margin for their soft shadow): the knot and the ornament stay inside the band.
void expectOnlyCordsOutside(const QImage &img, int x0, int x1, const QString &what)
{
    const auto [top, bottom] = cordSpan(img, 0);
    ASSERT_GE(top, 0) << qPrintable(what) << ": no cords at the edge";
    const int margin = std::max(3, (bottom - top) / 3);
    int stray = 0;
    for (int x = 0; x < img.width(); ++x) {
        if (x >= x0 && x < x1)
            continue;
        for (int y = 0; y < img.height(); ++y)
            if ((y < top - margin || y > bottom + margin) && !isPaper(img.pixel(x, y)))
                ++stray;
    }
    EXPECT_EQ(stray, 0) << qPrintable(what);
}

bool hasNoshi(int kind) { return kind == 0 || kind == 1 || kind == 5 || kind == 6 || kind == 7 || kind == 9; }

// Ink and noshi-yellow in the upper right of an upright picture, where the ornament sits
// and no cord reaches.
struct Ornament {
    int ink = 0, yellow = 0, red = 0;
};
Ornament ornamentArea(const QImage &img)
{
    Ornament o;
    for (int y = int(img.height() * 0.10); y < int(img.height() * 0.30); ++y)
        for (int x = int(img.width() * 0.64); x < int(img.width() * 0.80); ++x) {
            const QColor c = img.pixelColor(x, y);
            o.ink += !isPaper(c.rgb());
            o.yellow += c.hue() >= 38 && c.hue() <= 56 && c.saturation() > 140 && c.value() > 180;
            o.red += (c.hue() >= 340 || (c.hue() >= 0 && c.hue() <= 10)) && c.saturation() > 140;
        }
    return o;
}

class MizuhikiKind : public ::testing::TestWithParam<int> {};

TEST_P(MizuhikiKind, AllPicturesOfTheKindLoad)
{
    const int kind = GetParam();
    for (const QString &name : {QString("v%1.gif").arg(kind), QString("vo%1.gif").arg(kind),
                                QString("%1.gif").arg(kind), QString("vm%1.gif").arg(kind),
                                QString("v%1.gif").arg(kind + 10), QString("%1.gif").arg(kind + 10)}) {
        EXPECT_TRUE(QFile::exists(staged(name))) << qPrintable(name);
        EXPECT_FALSE(picture(name).isNull()) << qPrintable(name);
        QFile f(staged(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(6).startsWith("GIF8")) << qPrintable(name);
    }
}

TEST_P(MizuhikiKind, PrintedPictureIsTheTurnedPreviewSharpEnoughForA3)
{
    const int kind = GetParam();
    const QImage &printed = picture(QString("%1.gif").arg(kind));
    const QImage &preview = picture(QString("v%1.gif").arg(kind));
    EXPECT_EQ(printed.width(), printed.height());
    EXPECT_EQ(preview.width(), preview.height());
    // 297 mm at 300 dpi.
    EXPECT_GE(printed.width(), 3508);
    EXPECT_LT(meanDifference(upright(printed), preview), 6.0);
    EXPECT_GT(meanDifference(printed, preview), 6.0) << "the printed picture is not turned";
}

TEST_P(MizuhikiKind, OrnamentSitsUpperRightOnItsKindsOnly)
{
    const int kind = GetParam();
    // The printed picture turned back upright must show the same ornament.
    for (const QImage &img : {picture(QString("v%1.gif").arg(kind)), upright(picture(QString("%1.gif").arg(kind)))}) {
        const Ornament o = ornamentArea(img);
        const int area = img.width() * img.height() / 40;
        if (hasNoshi(kind)) {
            EXPECT_GT(o.ink, area / 10) << kind;
            EXPECT_GT(o.yellow, 0) << kind;
            EXPECT_GT(o.red, 0) << kind;
        } else if (kind == 8) {
            EXPECT_GT(o.ink, area / 20) << "the lotus is missing";
            EXPECT_EQ(o.yellow + o.red, 0) << "the lotus is no noshi";
        } else {
            EXPECT_EQ(o.ink, 0) << kind << " carries an ornament";
        }
    }
}

TEST_P(MizuhikiKind, EdgeStripsOfThePrintedPictureHoldOnlyStraightCords)
{
    const QImage &printed = picture(QString("%1.gif").arg(GetParam()));
    const int strip = int(std::ceil(4 * kPxPerMm)) + 1;
    for (int base : {0, printed.height() - strip}) {
        int ink = 0;
        for (int y = base; y < base + strip; ++y)
            for (int x = 0; x < printed.width(); ++x) {
                ASSERT_EQ(printed.pixel(x, y), printed.pixel(x, base)) << "row " << y << " differs at " << x;
                ink += !isPaper(printed.pixel(x, y));
            }
        // The cords cross the middle of the sheet's height and nothing else is there.
        const int mid = printed.width() / 2;
        EXPECT_FALSE(isPaper(printed.pixel(mid, base)));
        EXPECT_TRUE(isPaper(printed.pixel(printed.width() / 3, base)));
        EXPECT_TRUE(isPaper(printed.pixel(printed.width() * 2 / 3, base)));
        EXPECT_GT(ink, 0);
    }
}

TEST_P(MizuhikiKind, KnotAndOrnamentStayInsideTheBandOfTallSheets)
{
    const int kind = GetParam();
    // The tallest ordinary sheets print the middle 1 / 1.7 of the picture's width.
    for (const QImage &img : {picture(QString("v%1.gif").arg(kind)), upright(picture(QString("%1.gif").arg(kind)))}) {
        const int band = int(img.width() / 1.7);
        expectOnlyCordsOutside(img, (img.width() - band) / 2, (img.width() + band) / 2, QString::number(kind));
    }
}

TEST_P(MizuhikiKind, BackgroundContinuesTheCordsToBothEdges)
{
    const int kind = GetParam();
    const QImage &back = picture(QString("vo%1.gif").arg(kind));
    const QImage &preview = picture(QString("v%1.gif").arg(kind));
    ASSERT_EQ(back.height(), preview.height());
    for (int y = 0; y < back.height(); ++y) {
        EXPECT_EQ(back.pixel(0, y), preview.pixel(0, y)) << y;
        EXPECT_EQ(back.pixel(back.width() - 1, y), preview.pixel(preview.width() - 1, y)) << y;
    }
    const auto [top, bottom] = cordSpan(back, 0);
    EXPECT_GT(top, back.height() * 2 / 5);
    EXPECT_LT(bottom, back.height() * 3 / 5);
    // Each side keeps its colour all the way.
    for (int x = 0; x < back.width(); ++x)
        ASSERT_EQ(back.pixel(x, (top + bottom) / 2),
                  back.pixel(x < back.width() / 2 ? 0 : back.width() - 1, (top + bottom) / 2));
}

TEST_P(MizuhikiKind, TanzakuPicturesAreStripsWithTheKnotInTheirBand)
{
    const int kind = GetParam();
    const QImage &preview = picture(QString("v%1.gif").arg(kind + 10));
    const QImage &printed = picture(QString("%1.gif").arg(kind + 10));
    EXPECT_EQ(preview.height(), 3 * preview.width());
    EXPECT_EQ(printed.width(), 3 * printed.height());
    EXPECT_GE(printed.width(), 2480);   // 210 mm at 300 dpi
    EXPECT_LT(meanDifference(upright(printed), preview), 6.0);
    // A strip no taller than four times its width prints the middle three quarters.
    const QImage up = upright(printed);
    const int band = up.width() * 3 / 4;
    expectOnlyCordsOutside(up, (up.width() - band) / 2, (up.width() + band) / 2, QString::number(kind + 10));
}

TEST_P(MizuhikiKind, SampleIsSmallAndShowsTheCords)
{
    const QImage &sample = picture(QString("vm%1.gif").arg(GetParam()));
    EXPECT_LE(sample.width(), 128);
    EXPECT_LE(sample.height(), 128);
    int ink = 0;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x)
            ink += !isPaper(sample.pixel(x, y));
    EXPECT_GT(ink, sample.width() * sample.height() / 12);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MizuhikiKind, ::testing::Range(0, 10));

enum class Tone { White, Red, Black, Yellow };

// The colour of the straight cords in column x: the average over their strongly inked rows.
Tone toneAt(const QImage &img, int x)
{
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb c = img.pixel(x, y);
        if (765 - qRed(c) - qGreen(c) - qBlue(c) > 150) {
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            ++n;
        }
    }
    if (n == 0)
        return Tone::White;
    const QColor avg(r / n, g / n, b / n);
    if (avg.value() < 90)
        return Tone::Black;
    if (avg.saturation() < 40)
        return Tone::White;
    if (avg.hue() >= 30 && avg.hue() <= 60)
        return Tone::Yellow;   // yellow and gold alike
    return (avg.hue() >= 330 || avg.hue() <= 12) ? Tone::Red : Tone::White;
}

TEST(MizuhikiColours, CordsCarryTheColoursOfTheirKind)
{
    // The paler colour runs out to the left, the deeper one to the right.
    struct Case {
        int kind;
        Tone left, right;
    };
    const Case cases[] = {{0, Tone::White, Tone::Red}, {1, Tone::White, Tone::Red}, {2, Tone::White, Tone::Red},
                          {3, Tone::White, Tone::Black}, {4, Tone::White, Tone::Yellow},
                          {5, Tone::White, Tone::Red}, {6, Tone::Red, Tone::Yellow}, {7, Tone::Red, Tone::Red},
                          {8, Tone::White, Tone::Black}, {9, Tone::Red, Tone::Yellow}};
    for (const Case &c : cases) {
        for (const QString &name : {QString("v%1.gif").arg(c.kind), QString("v%1.gif").arg(c.kind + 10)}) {
            const QImage &img = picture(name);
            EXPECT_EQ(int(toneAt(img, 2)), int(c.left)) << qPrintable(name);
            EXPECT_EQ(int(toneAt(img, img.width() - 3)), int(c.right)) << qPrintable(name);
        }
    }
}

TEST(WrappingPapers, PrintedPapersAreTurnedBitmapsCoveringA3)
{
    for (const QString &name : {QString("H00"), QString("H01")}) {
        QFile f(staged(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        EXPECT_EQ(f.read(2), QByteArray("BM")) << qPrintable(name);
        const QImage &paper = picture(name);
        ASSERT_FALSE(paper.isNull());
        // Printed page orientation: the width runs down an A3 sheet (297 mm), the height
        // across it (420 mm), at no less than 200 dpi.
        EXPECT_LT(paper.width(), paper.height());
        EXPECT_NEAR(double(paper.height()) / paper.width(), 420.0 / 297.0, 0.01);
        EXPECT_GE(paper.width(), int(297 / 25.4 * 200));
    }
}

TEST(WrappingPapers, PreviewCopiesAreQuarterSizeAndTurnedClockwise)
{
    for (int i = 0; i < 2; ++i) {
        const QImage &paper = picture(QString("H0%1").arg(i));
        const QImage &small = picture(QString("Hm0%1").arg(i));
        QFile f(staged(QString("Hm0%1").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(2), QByteArray("BM"));
        EXPECT_EQ(small.width(), paper.height() / 4);
        EXPECT_EQ(small.height(), paper.width() / 4);
        // The preview copy is the printed paper turned clockwise, detail for detail.
        const QImage turned = paper.transformed(QTransform().rotate(90));
        const double right = meanDifference(turned, small, 200);
        EXPECT_LT(right, 4.0) << i;
        if (i == 0) {
            // The waves of the celebration paper rise: turned the other way they fall.
            EXPECT_GT(meanDifference(turned.mirrored(true, true), small, 200), right + 4.0);
        }
    }
}

TEST(WrappingPapers, CelebrationIsColourfulAndMourningIsGrey)
{
    auto saturation = [](const QImage &img) {
        const QImage s = img.scaled(64, 64);
        double sum = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                sum += s.pixelColor(x, y).hsvSaturation();
        return sum / (64 * 64);
    };
    EXPECT_GT(saturation(picture("H00")), 40);
    EXPECT_LT(saturation(picture("H01")), 25);
}

} // namespace
