#include "app/app_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace tarbek::app {

namespace {

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString ensureFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    if (info.exists())
        return QStringLiteral("フォルダを作成できません: %1 (同じ名前のファイルがあります)").arg(folder);
    if (!QDir().mkpath(folder))
        return QStringLiteral("フォルダを作成できません: %1 (%2)")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// How old a leftover must be before a start removes it: a younger one may
// belong to another copy of the program at work just now.
constexpr qint64 kLeftoverAgeSeconds = 60;

} // namespace

AppFolders::AppFolders(const QString& installationFolder)
    : m_appFolder(withTrailingSlash(QDir::cleanPath(QDir(installationFolder).absolutePath())))
{
}

QString AppFolders::ensureWorkingFolders() const
{
    QString error = ensureFolder(dataFolder());
    if (error.isEmpty())
        error = ensureFolder(workFolder());
    return error;
}

void AppFolders::removeLeftovers() const
{
    // The compaction's copy and a database creation cut short. Neither is
    // ever opened as data; a rollback journal beside the database is left
    // alone, SQLite rolls it back when the database is next opened.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    for (const QString& leftover :
         {tempDbPath(), dbPath() + QStringLiteral(".new"), historyPath() + QStringLiteral(".new")}) {
        const QFileInfo info(leftover);
        if (info.isFile() && info.lastModified().toUTC() < settled)
            QFile::remove(leftover);
    }
}

} // namespace tarbek::app
