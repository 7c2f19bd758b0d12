/*
 * Decides where the data and the shipped files lie. currentFolderEnvironment() takes a snapshot of
 * the program folder and the variables, and needs the application object for it. locateFolders()
 * then works from that snapshot and from which files exist; it creates nothing, so the data folder
 * it names may not exist yet.
 */
#include "app/folder_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace tarbek::app {

namespace {

// Making files in a folder takes write and search permission, hence both flags.
bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // access() asks the kernel, which knows read-only mounts and ACLs.
    return info.isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString perUserDataFolder(const FolderEnvironment& environment)
{
    // XDG base directories: a relative XDG_DATA_HOME is ignored.
    if (!environment.xdgDataHome.isEmpty() && QDir::isAbsolutePath(environment.xdgDataHome))
        return QDir::cleanPath(environment.xdgDataHome + QStringLiteral("/tarbek"));
    return QDir::cleanPath(environment.home + QStringLiteral("/.local/share/tarbek"));
}

} // namespace

FolderEnvironment currentFolderEnvironment()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program, isWritableFolder(program), qEnvironmentVariable("XDG_DATA_HOME"),
            qEnvironmentVariable("HOME", QDir::homePath())};
}

FolderLocation locateFolders(const FolderEnvironment& environment)
{
    const QDir program(environment.programFolder);
    FolderLocation location;
    // A writable program folder is not enough: it must also hold a database or the marker file,
    // otherwise the data goes to the user's own folder.
    location.portable = environment.programFolderWritable &&
                        (QFileInfo::exists(program.filePath(QStringLiteral("tbekPro.mdb"))) ||
                         QFileInfo::exists(program.filePath(QString::fromLatin1(kPortableMarker))));
    location.dataFolder = location.portable ? program.absolutePath() : perUserDataFolder(environment);

    // For a program in /usr/bin this is /usr/share/tarbek. Help beside the program wins over it,
    // and with neither present the program folder is used.
    const QString installed = QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/tarbek")));
    const bool helpBeside = QFileInfo::exists(program.filePath(QStringLiteral("help/index.html")));
    location.shareFolder = !helpBeside && QFileInfo(installed).isDir() ? installed : program.absolutePath();
    return location;
}

} // namespace tarbek::app
