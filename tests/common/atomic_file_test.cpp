// Whole-file writes of bytes: complete or not at all.
#include "common/atomic_file.h"
#include "common/textfile.h"
#include "support/scoped_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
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

// Every way a program writes a whole file goes through the one writer: bytes, contents an
// encoder makes, and text lines. Each meets a good folder, a missing one, a folder in the
// way and a disk too small, and either writes the file whole or leaves the old one.
struct Writer {
    const char *name;
    // Writes about n bytes to path; true when it says the file was written.
    std::function<bool(const QString &path, int n)> write;
};

const Writer kWriters[] = {
    {"bytes", [](const QString &path, int n) { return writeFileAtomically(path, QByteArray(n, 'b')); }},
    {"encoder",
     [](const QString &path, int n) {
         return writeFileAtomically(path, [n](QIODevice &out) { return out.write(QByteArray(n, 'b')) == n; });
     }},
    {"text lines",
     [](const QString &path, int n) {
         return writeTextLines(path, {QString(n - 2, u'b')}).written; // CR LF ends the line
     }},
};

enum class Place { Folder, MissingFolder, FolderInTheWay, FullDisk };
struct PlaceCase {
    const char *name;
    Place place;
    bool written;
};
const PlaceCase kPlaces[] = {
    {"a writable folder", Place::Folder, true},
    {"a missing folder", Place::MissingFolder, false},
    {"a folder where the file belongs", Place::FolderInTheWay, false},
    {"a disk that fills up part way", Place::FullDisk, false},
};

TEST(AtomicFile, EveryWriterWritesWholeFilesOrKeepsTheOldOne)
{
    bool fullDiskMet = true;
    for (const Writer &w : kWriters) {
        for (const PlaceCase &c : kPlaces) {
            SCOPED_TRACE(std::string(w.name) + " into " + c.name);
            QTemporaryDir dir;
            QString folder = dir.path() + "/place";
            QDir().mkpath(folder);
            std::unique_ptr<ScopedTmpfs> disk;
            int size = 3000;
            if (c.place == Place::FullDisk) {
                disk = std::make_unique<ScopedTmpfs>(folder, "size=8k");
                if (!disk->mounted()) {
                    fullDiskMet = false;
                    continue;
                }
                size = 10000;
            }
            if (c.place == Place::MissingFolder) folder += "/missing";
            const QString path = folder + "/file";
            const QByteArray old(3000, 'a');
            if (c.place == Place::FolderInTheWay) QDir().mkpath(path);
            else if (c.place != Place::MissingFolder) ASSERT_TRUE(writeFileAtomically(path, old));

            EXPECT_EQ(w.write(path, size), c.written);
            if (c.written) {
                const QByteArray now = readAll(path);
                EXPECT_EQ(now.size(), size);
                EXPECT_TRUE(now.startsWith('b'));
            } else if (c.place == Place::FolderInTheWay) {
                EXPECT_TRUE(QFileInfo(path).isDir());
            } else if (c.place == Place::FullDisk) {
                EXPECT_EQ(readAll(path), old);
            } else {
                EXPECT_FALSE(QFileInfo::exists(path));
            }
            // No temporary file is left beside the target.
            const QStringList left = QDir(QFileInfo(path).absolutePath())
                                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            EXPECT_TRUE(left.isEmpty() || left == QStringList{"file"}) << left.join(", ").toStdString();
        }
    }
    if (!fullDiskMet) GTEST_SKIP() << "a tmpfs cannot be mounted here: the full-disk cases were not run";
}

// An encoder that gives up writes nothing and keeps the old file.
TEST(AtomicFile, AFailedEncoderWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/picture.png";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    QString why;
    EXPECT_FALSE(writeFileAtomically(path, [](QIODevice &out) { return out.write("half") < 0; }, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"picture.png"});
}

} // namespace
} // namespace ozn::test
