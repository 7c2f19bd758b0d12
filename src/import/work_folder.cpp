#include "import/work_folder.h"

#include "common/trim.h"

#include <QFile>
#include <QStringList>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarbek::import {

namespace {

qint16 errorNumber(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return kPermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return kNoFilesFound;
    default:
        return kFileAccessError;
    }
}

// On a system without drive letters the drive test becomes a test for an
// absolute path; a relative path would depend on the current folder.
bool isAbsoluteFolder(const QString& folder)
{
    return folder.startsWith(u'/');
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Names of the regular files and symbolic links of a folder, hidden ones
// excluded. Returns 0, or the error number when the folder cannot be read; a
// missing folder simply has no files.
qint16 listPlainFiles(const QString& folder, QStringList* names)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr)
        return (errno == ENOENT || errno == ENOTDIR) ? 0 : errorNumber(errno);
    const int fd = ::dirfd(dir);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat status {};
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since it was listed
        if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
            names->append(QFile::decodeName(entry->d_name));
    }
    const int error = errno;
    ::closedir(dir);
    return error == 0 ? 0 : errorNumber(error);
}

} // namespace

qint16 ClearWorkFolder(const QString& folder, RemoveName removeName)
{
    const QString path = common::trimHalfWidth(folder);
    if (!isAbsoluteFolder(path))
        return kWorkFolderNotAbsolute;
    QStringList names;
    if (const qint16 error = listPlainFiles(withSlash(path), &names))
        return error;
    if (names.isEmpty())
        return kNoFilesFound;
    qint16 result = kAllDeleted;
    for (const QString& name : std::as_const(names)) {
        const qint16 code = DeleteFolderFile(path, name, removeName);
        // A file that vanished meanwhile is as good as deleted.
        if (code != kAllDeleted && code != kFileAbsent)
            result = code;
    }
    return result;
}

qint16 DeleteFolderFile(const QString& folder, const QString& fileName, RemoveName removeName)
{
    const QString path = common::trimHalfWidth(folder);
    if (!isAbsoluteFolder(path))
        return kWorkFolderNotAbsolute;
    return DeleteFileForced(withSlash(path) + common::trimHalfWidth(fileName), removeName);
}

qint16 DeleteFileForced(const QString& path, RemoveName removeName)
{
    if (removeName == nullptr)
        removeName = ::unlink;
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? kFileAbsent : errorNumber(errno);
    // Unlike on Windows, a read-only file needs no attribute change: deleting
    // depends on the folder's permissions only. unlink removes a symbolic
    // link itself.
    if (removeName(native.constData()) == 0)
        return kAllDeleted;
    if (removeName(native.constData()) == 0)
        return kAllDeleted;
    return errorNumber(errno);
}

} // namespace tarbek::import
