#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace tarbek::app {

QString SingleInstanceLock::lockPathFor(const QString& installationFolder)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QByteArray key = QDir::cleanPath(QDir(installationFolder).absolutePath()).toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    return runtime + QStringLiteral("/tarbek-") + hash + QStringLiteral(".lock");
}

SingleInstanceLock::SingleInstanceLock(const QString& installationFolder)
    : m_lockPath(lockPathFor(installationFolder))
{
}

bool SingleInstanceLock::tryAcquire()
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Only a lock whose process has gone is stale; a running copy never is,
    // however long it runs.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

} // namespace tarbek::app
