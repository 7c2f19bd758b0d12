#include "app/app_folders.h"

#include <QDir>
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
        return QStringLiteral("フォルダを作成できません: %1 (%2)").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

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

} // namespace tarbek::app
