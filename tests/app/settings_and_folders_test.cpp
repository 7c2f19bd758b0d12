#include "app/app_folders.h"
#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarbek::app;

namespace {

unsigned fileMode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

TEST(Settings, MissingKeysReadAsTheirDefaults)
{
    QTemporaryDir config;
    const UserSettings settings(config.path());
    EXPECT_EQ(settings.inetId(), "0");
    EXPECT_EQ(settings.loginToken(), "");
    EXPECT_EQ(settings.value("MAIN_FRM", "Top", "0"), "0");
    EXPECT_FALSE(QFile::exists(settings.filePath())) << "reading creates nothing";
}

TEST(Settings, StoredUnderTheApplicationNameTproAndReadableByItsOwnerOnly)
{
    QTemporaryDir config;
    UserSettings settings(config.path());
    settings.setValue("ID", "ZID", "secret-token");
    settings.setValue("ID", "ID", "AB123456");

    EXPECT_EQ(settings.filePath(), config.path() + "/tpro/tpro.ini");
    EXPECT_EQ(UserSettings(config.path()).loginToken(), "secret-token");
    EXPECT_EQ(UserSettings(config.path()).inetId(), "AB123456");
    EXPECT_EQ(fileMode(settings.filePath()), 0600);
    EXPECT_EQ(fileMode(config.path() + "/tpro"), 0700);
}

TEST(Folders, AppFolderEndsInOneSlashAndNamesTheFixedFiles)
{
    EXPECT_EQ(AppFolders("/opt/tarbek").appFolder(), "/opt/tarbek/");
    EXPECT_EQ(AppFolders("/opt/tarbek/").appFolder(), "/opt/tarbek/");
    EXPECT_EQ(AppFolders("/").appFolder(), "/");
    const AppFolders folders("/opt/tarbek");
    EXPECT_EQ(folders.dataFolder(), QString::fromUtf16(u"/opt/tarbek/競馬道データ/"));
    EXPECT_EQ(folders.workFolder(), "/opt/tarbek/dat/");
    EXPECT_EQ(folders.dbPath(), "/opt/tarbek/tbekPro.mdb");
    EXPECT_EQ(folders.tempDbPath(), "/opt/tarbek/tbekTMP.mdb");
}

TEST(Folders, WorkingFoldersAreCreatedAndExistingOnesKeepTheirContents)
{
    QTemporaryDir install;
    const AppFolders folders(install.path());
    QDir().mkpath(folders.workFolder());
    QFile kept(folders.workFolder() + "kol_den1.kd3");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();

    EXPECT_EQ(folders.ensureWorkingFolders(), "");
    EXPECT_TRUE(QFileInfo(folders.dataFolder()).isDir());
    EXPECT_TRUE(QFile::exists(folders.workFolder() + "kol_den1.kd3"));
}

TEST(Folders, AFileInTheWayIsReportedWithItsPath)
{
    QTemporaryDir install;
    const AppFolders folders(install.path());
    QFile blocker(install.path() + QString::fromUtf16(u"/競馬道データ"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString error = folders.ensureWorkingFolders();
    EXPECT_TRUE(error.contains(folders.dataFolder())) << error.toStdString();
}

} // namespace
