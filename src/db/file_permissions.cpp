#include "db/file_permissions.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tarbek::db {

namespace {

bool syncPath(const QString& path, int flags)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace

bool makeOwnerOnly(const QString& path)
{
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool syncFile(const QString& path)
{
    return syncPath(path, O_RDONLY);
}

bool syncFolder(const QString& path)
{
    return syncPath(path, O_RDONLY | O_DIRECTORY);
}

bool createOwnerOnlyFile(const QString& path)
{
    // The mode is given at creation, so the file is never readable by others,
    // whatever the process's umask.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return makeOwnerOnly(path);
}

QString createUniqueOwnerOnlyFile(const QString& prefix)
{
    // mkostemp creates the file with mode 0600 and fails rather than reuse a
    // name.
    QByteArray name = QFile::encodeName(prefix) + "XXXXXX";
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return {};
    ::close(descriptor);
    return QFile::decodeName(name);
}

Placement moveUnlessTaken(const QString& from, const QString& to, QString* failure)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Placement::Placed;
    int error = errno;
    // A file system without renameat2's flag: a hard link is made only where
    // no name is, and the old name is then dropped.
    if (error == EINVAL || error == ENOSYS) {
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return Placement::Placed;
        }
        error = errno;
    }
    // Only a file of another creator counts as taken; a folder in the way is
    // a failure.
    if (error == EEXIST && QFileInfo(to).isFile())
        return Placement::Taken;
    if (failure)
        *failure = QString::fromLocal8Bit(std::strerror(error));
    return Placement::Failed;
}

} // namespace tarbek::db
