// Where the programs keep their data: beside themselves in a portable folder,
// else in the user's data folder; and where they find their shipped files.

#include "app/folder_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::app::FolderEnvironment;
using tarbek::app::locateFolders;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FolderLocation, TheDataStaysBesideAWritableProgramThatHoldsADatabaseOrTheMarker)
{
    const struct {
        const char* what;
        const char* file; // in the program's folder, or none
        bool writable;
        const char* xdgDataHome;
        bool portable;
        const char* dataFolder; // relative to the temporary root
    } cases[] = {
        {"a database beside the program", "tbekPro.mdb", true, "/xdg", true, "prog"},
        {"the portable marker", "portable", true, "/xdg", true, "prog"},
        {"nothing of its own", nullptr, true, "/xdg", false, "/xdg/tarbek"},
        {"a database in a folder the user cannot write", "tbekPro.mdb", false, "/xdg", false, "/xdg/tarbek"},
        {"no XDG_DATA_HOME", nullptr, false, "", false, "home/.local/share/tarbek"},
        {"a relative XDG_DATA_HOME is ignored", nullptr, false, "xdg", false, "home/.local/share/tarbek"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString program = root.filePath(QStringLiteral("prog"));
        QDir().mkpath(program);
        if (c.file)
            touch(program + u'/' + QString::fromLatin1(c.file));
        const FolderEnvironment environment{program, c.writable, QString::fromLatin1(c.xdgDataHome),
                                            root.filePath(QStringLiteral("home"))};
        const auto location = locateFolders(environment);
        EXPECT_EQ(location.portable, c.portable);
        const QString expected = QString::fromLatin1(c.dataFolder).startsWith(u'/')
                                     ? QString::fromLatin1(c.dataFolder)
                                     : root.filePath(QString::fromLatin1(c.dataFolder));
        EXPECT_EQ(location.dataFolder, QDir::cleanPath(expected));
    }
}

TEST(FolderLocation, ShippedFilesAreBesideTheProgramOrUnderShareOfAnInstallation)
{
    QTemporaryDir root;
    // An installed package: usr/bin/tarbek and usr/share/tarbek/help.
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    QDir().mkpath(bin);
    touch(root.filePath(QStringLiteral("usr/share/tarbek/help/index.html")));
    EXPECT_EQ(locateFolders({bin, false, QStringLiteral("/xdg"), root.path()}).shareFolder,
              root.filePath(QStringLiteral("usr/share/tarbek")));

    // A portable folder: help/ beside the programs wins.
    const QString portable = root.filePath(QStringLiteral("portable-folder"));
    touch(portable + QStringLiteral("/help/index.html"));
    EXPECT_EQ(locateFolders({portable, true, QStringLiteral("/xdg"), root.path()}).shareFolder, portable);

    // A build folder without either: the program's own folder.
    const QString build = root.filePath(QStringLiteral("build/src"));
    QDir().mkpath(build);
    EXPECT_EQ(locateFolders({build, true, QStringLiteral("/xdg"), root.path()}).shareFolder, build);
}

} // namespace
