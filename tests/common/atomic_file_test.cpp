// Whole-file writes of bytes: complete or not at all.
#include "common/atomic_file.h"
#include "support/scoped_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ozn::test {
namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(AtomicFile, WritesAndReplacesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/picture.bmp";
    const QByteArray first("BM\0\x01 first", 10);
    ASSERT_TRUE(writeFileAtomically(path, first));
    EXPECT_EQ(readAll(path), first);
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(readAll(path), "second");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"picture.bmp"});
}

TEST(AtomicFile, AFailedWriteSaysWhyAndLeavesNothing)
{
    QTemporaryDir dir;
    QString why;
    EXPECT_FALSE(writeFileAtomically(dir.path() + "/missing/file", "x", &why));
    EXPECT_FALSE(why.isEmpty());
    // A folder in the way is not replaced.
    QDir().mkpath(dir.path() + "/taken");
    EXPECT_FALSE(writeFileAtomically(dir.path() + "/taken", "x"));
    EXPECT_TRUE(QFileInfo(dir.path() + "/taken").isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"taken"});
}

// A disk that fills up part way through: the write fails and the old file stays whole.
TEST(AtomicFile, AFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    ScopedTmpfs disk(dir.path() + "/disk", "size=8k");
    if (!disk.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    const QString path = dir.path() + "/disk/file";
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(3000, 'a')));
    QString why;
    EXPECT_FALSE(writeFileAtomically(path, QByteArray(10000, 'b'), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray(3000, 'a'));
    EXPECT_EQ(QDir(dir.path() + "/disk").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"file"});
}

} // namespace
} // namespace ozn::test
