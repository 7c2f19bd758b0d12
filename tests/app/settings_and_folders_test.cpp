/*
 * Runs the settings store and the folder layout against temporary directories, so the tests work
 * on files they made themselves. The settings tests write through one UserSettings and mostly read
 * back through a second one built on the same folder, which passes only if the value can be found
 * outside the first object. The clean-up tests plant files with chosen names and ages, call
 * removeLeftovers and look at what is still there. The remaining folder tests check how paths are
 * put together and what ensureWorkingFolders creates, keeps or reports.
 */
#include "app/app_folders.h"
#include "app/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarbek::app;

namespace {

// Returns the permission bits, with set-user-id, set-group-id and sticky among them. A path that
// cannot be examined gives 0, which matches neither 0600 nor 0700, so a missing file fails the
// comparison.
unsigned fileMode(const QString& path)
{
    // The word struct is needed here, because the function stat hides the type of the same name.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // The mask drops the file type: a regular file with mode 0100600 comes out as 0600.
    return info.st_mode & 07777;
}

TEST(Settings, MissingKeysReadAsTheirDefaults)
{
    QTemporaryDir config;
    const UserSettings settings(config.path());
    // The two defaults differ: a missing ID reads as "0", a missing token as an empty string.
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
    // The first object is still alive here, so a value must be readable by others as soon as
    // setValue returns.
    EXPECT_EQ(UserSettings(config.path()).loginToken(), "secret-token");
    EXPECT_EQ(UserSettings(config.path()).inetId(), "AB123456");
    // The comparison is exact, so one extra bit for group or others fails it. The folder has 0700
    // and not 0600 because its owner needs the execute bit to enter it.
    EXPECT_EQ(fileMode(settings.filePath()), 0600);
    EXPECT_EQ(fileMode(config.path() + "/tpro"), 0700);
}

// The typed setters write the sections and keys the file has always had, so
// that a settings file of an earlier version reads the same.
TEST(Settings, TypedSettersWriteTheKeysOfTheFile)
{
    struct Case {
        // Pointers to members let one loop drive each setter with its getter and its place in the
        // file.
        void (UserSettings::*set)(const QString&);
        QString (UserSettings::*get)() const;
        const char* section;
        const char* key;
    };
    const Case cases[] = {
        {&UserSettings::setInetId, &UserSettings::inetId, "ID", "ID"},
        {&UserSettings::setLoginToken, &UserSettings::loginToken, "ID", "ZID"},
        {&UserSettings::setIpatAddress, &UserSettings::ipatAddress, "IPAT", "Address"},
    };
    QTemporaryDir config;
    UserSettings settings(config.path());
    for (const Case& key : cases) {
        // The text contains the key, "value of ID" or "value of ZID", so a setter that wrote to
        // another setter's key would be noticed.
        const QString written = QStringLiteral("value of ") + QLatin1String(key.key);
        (settings.*key.set)(written);
        // The raw read pins the section and key in the file. The getter is checked separately,
        // since a setter and getter that agreed on a wrong key would pass on their own.
        EXPECT_EQ(UserSettings(config.path()).value(key.section, key.key, QString()), written) << key.key;
        EXPECT_EQ((UserSettings(config.path()).*key.get)(), written) << key.key;
    }
    EXPECT_EQ(fileMode(settings.filePath()), 0600);
}

// オッズ自動更新 is off and every five minutes until the user chooses.
TEST(Settings, TheAutomaticOddsRefreshIsKeptWithItsInterval)
{
    QTemporaryDir config;
    UserSettings settings(config.path());
    EXPECT_FALSE(settings.autoOddsRefresh());
    EXPECT_EQ(settings.autoOddsMinutes(), 5);
    // Text that is no number falls back to 5, just as a missing key does.
    settings.setValue("IPAT", "AutoOddsMinutes", "many");
    EXPECT_EQ(settings.autoOddsMinutes(), 5) << "an unreadable interval";

    settings.setAutoOddsRefresh(true);
    // 12 differs from the default of 5, so a value that was never stored cannot pass below.
    settings.setAutoOddsMinutes(12);
    const UserSettings again(config.path());
    EXPECT_TRUE(again.autoOddsRefresh());
    EXPECT_EQ(again.autoOddsMinutes(), 12);
    EXPECT_EQ(again.value("IPAT", "AutoOdds", QString()), "1");
    settings.setAutoOddsRefresh(false);
    EXPECT_FALSE(UserSettings(config.path()).autoOddsRefresh());
}

// A kill in the middle of a write leaves a temporary copy beside the file; the
// next start removes it once it is old enough not to be another copy's write
// in progress, and never touches the settings themselves.
TEST(Settings, WritesLeaveNoCopyBehindAndOldLeftoversAreRemoved)
{
    QTemporaryDir config;
    UserSettings settings(config.path());
    settings.setValue("ID", "ID", "AB123456");
    settings.setValue("IPAT", "Address", "https://example.invalid/p/s");
    const QDir folder(config.path() + "/tpro");
    // Hidden files are listed too, so a temporary copy whose name starts with a dot would also
    // show up.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"tpro.ini"});

    // Creates a half-written settings file whose modification time lies ageSeconds in the past.
    const auto leftover = [&](const QString& name, int ageSeconds) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ID]\nID=half");
        file.flush(); // a write after the time stamp would renew it
        EXPECT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    // One hour counts as old and zero seconds as fresh. The exact age limit between them is not
    // pinned.
    leftover("tpro.ini.Ab12Cd", 3600);
    leftover("tpro.ini.Ef34Gh", 0);
    settings.removeLeftovers();
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"tpro.ini", "tpro.ini.Ef34Gh"}));
    EXPECT_EQ(settings.inetId(), "AB123456");
}

TEST(Folders, LeftoversOfAKilledRunAreRemovedOnceSettled)
{
    QTemporaryDir install;
    const AppFolders folders(install.path());
    const auto place = [](const QString& path, int ageSeconds) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
        file.flush(); // a write after the time stamp would renew it
        EXPECT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    // Files that creations and schema upgrades cut short were writing, under
    // names of their own, and their journals; the compacted copy of earlier
    // versions.
    const QStringList partial{folders.appFolder() + "tbekTMP.mdb",
                              folders.dbPath() + ".new",
                              folders.historyPath() + ".new",
                              folders.dbPath() + ".new.Ab12Cd",
                              folders.dbPath() + ".new.Ab12Cd-journal",
                              folders.historyPath() + ".new.Ef34Gh",
                              folders.historyPath() + ".new.Ef34Gh-journal",
                              folders.dbPath() + ".v1.bak.new.Ij56Kl",
                              folders.historyPath() + ".v1.bak.new.Mn78Op"};
    // Whole files, and a journal SQLite rolls back itself.
    const QStringList whole{folders.dbPath(), folders.dbPath() + "-journal", folders.historyPath(),
                            folders.historyPath() + ".v1.bak"};
    // Everything is made equally old, so only the name can decide which files survive.
    for (const QString& path : partial + whole)
        place(path, 3600);
    folders.removeLeftovers();
    for (const QString& path : partial)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : whole)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    // The same names return with an age of zero, so now only the age can save them.
    for (const QString& path : partial)
        place(path, 0);
    folders.removeLeftovers();
    for (const QString& path : partial)
        EXPECT_TRUE(QFile::exists(path)) << "a fresh file may be another process's work: " << path.toStdString();
}

TEST(Folders, AppFolderEndsInOneSlashAndNamesTheFixedFiles)
{
    // A missing slash is added, an existing one is kept, and the root folder does not become "//".
    EXPECT_EQ(AppFolders("/opt/tarbek").appFolder(), "/opt/tarbek/");
    EXPECT_EQ(AppFolders("/opt/tarbek/").appFolder(), "/opt/tarbek/");
    EXPECT_EQ(AppFolders("/").appFolder(), "/");
    const AppFolders folders("/opt/tarbek");
    EXPECT_EQ(folders.dataFolder(), QString::fromUtf16(u"/opt/tarbek/競馬道データ/"));
    EXPECT_EQ(folders.workFolder(), "/opt/tarbek/dat/");
    EXPECT_EQ(folders.dbPath(), "/opt/tarbek/tbekPro.mdb");
}

TEST(Folders, WorkingFoldersAreCreatedAndExistingOnesKeepTheirContents)
{
    QTemporaryDir install;
    const AppFolders folders(install.path());
    // The work folder exists beforehand and the data folder does not, so one call covers both
    // situations.
    QDir().mkpath(folders.workFolder());
    QFile kept(folders.workFolder() + "kol_den1.kd3");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();

    // An empty string means success; otherwise the text describes the problem.
    EXPECT_EQ(folders.ensureWorkingFolders(), "");
    EXPECT_TRUE(QFileInfo(folders.dataFolder()).isDir());
    EXPECT_TRUE(QFile::exists(folders.workFolder() + "kol_den1.kd3"));
}

TEST(Folders, AFileInTheWayIsReportedWithItsPath)
{
    QTemporaryDir install;
    const AppFolders folders(install.path());
    // A plain file takes the data folder's name, so a folder of that name cannot be created.
    QFile blocker(install.path() + QString::fromUtf16(u"/競馬道データ"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString error = folders.ensureWorkingFolders();
    EXPECT_TRUE(error.contains(folders.dataFolder())) << error.toStdString();
}

} // namespace
