#include "app/single_instance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarbek::app {

namespace {

// The folder's path with every symlink resolved; the cleaned absolute path
// when it cannot be resolved (the folder is missing), so that opening the lock
// file then fails with the system's reason.
QString realFolder(const QString& installationFolder)
{
    const QString absolute = QDir::cleanPath(QDir(installationFolder).absolutePath());
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(absolute).constData(), resolved) == nullptr)
        return absolute;
    return QFile::decodeName(resolved);
}

QString lockFileIn(const QString& folder)
{
    return folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + QStringLiteral(".tarbek.lock");
}

} // namespace

QString SingleInstanceLock::lockPathFor(const QString& installationFolder)
{
    return lockFileIn(realFolder(installationFolder));
}

SingleInstanceLock::SingleInstanceLock(const QString& installationFolder)
    : m_folder(realFolder(installationFolder)), m_lockPath(lockFileIn(m_folder))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor); // lets go of the lock
}

SingleInstanceLock::Outcome SingleInstanceLock::tryAcquire()
{
    if (m_descriptor >= 0)
        return Outcome::Acquired;
    const auto unavailable = [this](int error) {
        m_problem = QStringLiteral("ロックファイルを作成できません: %1 (%2)")
                        .arg(m_lockPath, QString::fromLocal8Bit(std::strerror(error)));
        return Outcome::Unavailable;
    };
    // O_NOFOLLOW: the lock is this folder's own file, never one a link points
    // to elsewhere.
    const int descriptor =
        ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return unavailable(errno);
    // flock belongs to this open file of this inode: a second open of the
    // same file, in this process or another and by any path, cannot take it
    // while this one holds it.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        return error == EWOULDBLOCK ? Outcome::HeldElsewhere : unavailable(error);
    }
    // The holder's process number, for a person looking at the file; the lock
    // holds without it.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(descriptor, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(descriptor, pid.constData(), static_cast<size_t>(pid.size()));
    }
    m_problem.clear();
    m_descriptor = descriptor;
    return Outcome::Acquired;
}

} // namespace tarbek::app
