// The name of MEIBO's list PDF and ozn's arguments for it.
#include "meibo/meibo_pdf.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ozn;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

// Leftover files would shift later results, so existing files are created just before a case runs
// and removed right after it.
TEST(ListPdfPath, NamedAfterTheListAndTheDateNeverAnEarlierFile)
{
    test::TempHome home;
    const QString folder = home.path() + "/desk";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDate day(2026, 12, 16);
    // An empty or blank name falls back to 名簿. In the last row the three characters : * ? each
    // turn into an underscore, and the separator before the date adds one more, hence
    // a_b_c__20261216.pdf.
    const struct { const char *name; QStringList existing; const char *want; } cases[] = {
        {"", {}, "名簿_20261216.pdf"},
        {"  ", {}, "名簿_20261216.pdf"},
        {"山田家 御中元", {}, "山田家 御中元_20261216.pdf"},
        {"名簿", {u8("名簿_20261216.pdf")}, "名簿_20261216_2.pdf"},
        {"名簿", {u8("名簿_20261216.pdf"), u8("名簿_20261216_2.pdf")}, "名簿_20261216_3.pdf"},
        // A name is never a path, nor a hidden file.
        {"../上/名簿", {}, "名簿_20261216.pdf"},
        {"上/名簿", {}, "上_名簿_20261216.pdf"},
        {".名簿", {}, "名簿_20261216.pdf"},
        {"a:b*c?", {}, "a_b_c__20261216.pdf"},
    };
    for (const auto &c : cases) {
        for (const QString &e : c.existing) {
            QFile f(folder + "/" + e);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(listPdfPath(folder, u8(c.name), day), folder + "/" + u8(c.want)) << c.name;
        // Without this the .名簿 case would find both earlier files still there and get
        // 名簿_20261216_3.pdf.
        for (const QString &e : c.existing) QFile::remove(folder + "/" + e);
    }
}

TEST(ListPdfPath, ADanglingLinkIsNotAFreeName)
{
    test::TempHome home;
    const QString folder = home.path();
    // The link's target does not exist, and QFile::exists follows links, so that check alone would
    // call the name free.
    ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + u8("/名簿_20261216.pdf")));
    EXPECT_EQ(listPdfPath(folder, {}, QDate(2026, 12, 16)), folder + u8("/名簿_20261216_2.pdf"));
}

TEST(ListPdfArguments, TheFileIsOneArgumentBeforeTheBatch)
{
    // The comma and the space in the path stay inside the first argument, apart from the
    // comma-separated MEIBO triple, where true is written as 1.
    EXPECT_EQ(listPdfArguments(u8("/home/a b/デスクトップ/名簿,1_20261216.pdf"), 3, true),
              QStringList({u8("--pdf=/home/a b/デスクトップ/名簿,1_20261216.pdf"), "MEIBO,3,1"}));
    EXPECT_EQ(listPdfArguments("/d/x.pdf", 13, false), QStringList({"--pdf=/d/x.pdf", "MEIBO,13,0"}));
}

} // namespace
