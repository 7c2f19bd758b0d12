#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace tarbek::app {

QString SingleInstanceLock::lockPathFor(const QString& installationFolder)
{
    // The session's runtime folder when there is one (it is private to the
    // user), else the temporary folder.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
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
