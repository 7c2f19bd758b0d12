#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

SingleInstanceLock::SingleInstanceLock(const QString& installationFolder) : m_lockPath(lockPathFor(installationFolder))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor); // lets go of the lock
}

bool SingleInstanceLock::tryAcquire()
{
    if (m_descriptor >= 0)
        return true;
    const int descriptor =
        ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return false;
    // flock belongs to this open file: a second open of the same file, in
    // this process or another, cannot take it while this one holds it.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    // The holder's process number, for a person looking at the file; the lock
    // holds without it.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(descriptor, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(descriptor, pid.constData(), static_cast<size_t>(pid.size()));
    }
    m_descriptor = descriptor;
    return true;
}

} // namespace tarbek::app
