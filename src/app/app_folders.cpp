#include "app/app_folders.h"

#include "app/leftover_age.h"
#include "db/database_file.h"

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

} // namespace

AppFolders::AppFolders(const QString& installationFolder, const QString& shareFolder)
    : m_appFolder(withTrailingSlash(QDir::cleanPath(QDir(installationFolder).absolutePath()))),
      m_shareFolder(shareFolder.isEmpty() ? m_appFolder
                                          : withTrailingSlash(QDir::cleanPath(QDir(shareFolder).absolutePath())))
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
    // Files a creation or a schema upgrade was still writing under a name of
    // its own (with their journals), and the compacted copy that earlier
    // versions wrote beside the database. None is ever opened as data; a
    // rollback journal beside a database is left alone, SQLite rolls it back
    // when the database is next opened.
    QStringList patterns{QStringLiteral("tbekTMP.mdb")};
    for (const QString& database : {dbPath(), historyPath()}) {
        patterns.append(QFileInfo(db::partialFilePrefix(database)).fileName() + u'*');
        patterns.append(QFileInfo(db::partialFilePrefix(database + QStringLiteral(".v*.bak"))).fileName() + u'*');
        // The one name earlier versions of the program created under.
        patterns.append(QFileInfo(database).fileName() + QStringLiteral(".new"));
    }
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    const QDir folder(m_appFolder);
    for (const QFileInfo& leftover : folder.entryInfoList(patterns, QDir::Files | QDir::Hidden)) {
        if (leftover.lastModified().toUTC() < settled)
            QFile::remove(leftover.filePath());
    }
}

} // namespace tarbek::app
