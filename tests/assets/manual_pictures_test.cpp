// The manual's pictures lie beside it in the program folder and are real pictures.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(ManualPictures, EveryPictureTheManualShowsIsStagedBesideIt)
{
    QFile f(QStringLiteral(OZN_STAGE_DIR "/hlp.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    static const QRegularExpression img(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\"[^>]*>"));
    int pictures = 0;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString src = m.captured(1);
        EXPECT_FALSE(src.contains(u'/')) << src.toStdString(); // beside the manual, nowhere else
        const QImage picture(QStringLiteral(OZN_STAGE_DIR "/") + src);
        EXPECT_FALSE(picture.isNull()) << src.toStdString();
        EXPECT_GT(picture.width(), 300) << src.toStdString();
        EXPECT_TRUE(m.captured(0).contains(QStringLiteral("alt=\""))) << src.toStdString();
        ++pictures;
    }
    EXPECT_TRUE(html.contains(QStringLiteral("hlp-meibo-mapping.png"))); // the column mapping window
    EXPECT_TRUE(html.contains(QStringLiteral("hlp-meibo-pdf.png")));     // MEIBO's window with its PDF button
    EXPECT_GE(pictures, 1);
}

} // namespace
