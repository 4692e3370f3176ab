/*
 * Checks where the data folder and the settings folder are found. Each test gets a fresh temporary
 * tree with a drive folder and a program folder, adds the folders or the ozpath.txt its case
 * needs, and then asks for the path. The data folder is resolved first, because the settings
 * folder may lie inside it.
 */
#include "common/folders.h"
#include "common/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ozn;

class Folders : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString drive() const { return root.filePath("home"); }
    QString program() const { return root.filePath("opt/ozn30"); }
    void SetUp() override
    {
        QDir().mkpath(drive());
        QDir().mkpath(program());
    }
};

TEST_F(Folders, DataFolderDefaultsToDriveRootAndIsCreated)
{
    const QString d = resolveDataFolder(program(), drive(), true);
    EXPECT_EQ(d, drive() + QString::fromUtf8("/熨斗紙_Data"));
    EXPECT_TRUE(QFileInfo(d).isDir());
}

TEST_F(Folders, OzpathMovesTheDataFolderWithOrWithoutSeparator)
{
    QDir().mkpath(root.filePath("share"));
    // Only the first line of the file counts. In the second round the data folder under share
    // already exists, and the same path must come back.
    for (const QString &line : {root.filePath("share") + "/", root.filePath("share")}) {
        writeTextLines(drive() + "/ozpath.txt", {line, "ignored"});
        EXPECT_EQ(resolveDataFolder(program(), drive(), true), root.filePath("share") + QString::fromUtf8("/熨斗紙_Data"));
        // MEIBO does not consult the file.
        EXPECT_EQ(resolveDataFolder(program(), drive(), false), drive() + QString::fromUtf8("/熨斗紙_Data"));
    }
}

TEST_F(Folders, ProgramFolderDataWinsEvenOverOzpath)
{
    QDir().mkpath(drive() + QString::fromUtf8("/熨斗紙_Data"));
    QDir().mkpath(program() + QString::fromUtf8("/熨斗紙_Data"));
    writeTextLines(drive() + "/ozpath.txt", {root.filePath("share") + "/"});
    EXPECT_EQ(resolveDataFolder(program(), drive(), true), program() + QString::fromUtf8("/熨斗紙_Data"));
}

TEST_F(Folders, MissingParentOfOzpathFolderCreatesNothing)
{
    writeTextLines(drive() + "/ozpath.txt", {root.filePath("no/such") + "/"});
    const QString d = resolveDataFolder(program(), drive(), true);
    // The path is returned although nothing stands there, so a caller cannot take a returned path
    // as proof that the folder exists.
    EXPECT_EQ(d, root.filePath("no/such") + QString::fromUtf8("/熨斗紙_Data"));
    EXPECT_FALSE(QFileInfo(d).exists());
}

TEST_F(Folders, SettingsFolderFollowsProgramFolderNameOrAllUsers)
{
    const QString data = resolveDataFolder(program(), drive(), true);
    const QString appData = root.filePath("config");
    EXPECT_EQ(resolveSettingsFolder(appData, program(), data), appData + "/ozn30");
    EXPECT_TRUE(QFileInfo(appData + "/ozn30").isDir());
    // From here on the shared folder wins, even though the settings folder named after the program
    // folder was made just before and still exists.
    QDir().mkpath(data + "/oznAllUsers");
    EXPECT_EQ(resolveSettingsFolder(appData, program(), data), data + "/oznAllUsers");
}
