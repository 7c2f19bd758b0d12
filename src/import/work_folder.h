#pragma once

#include <QString>
#include <QtGlobal>

namespace tarbek::import {

// Result codes of the work-folder functions. Failures are reported with the
// classic runtime error numbers: 53 file not found, 70 permission denied,
// 75 path/file access error.
inline constexpr qint16 kWorkFolderNotAbsolute = 0; // the folder is not an absolute path: nothing done
inline constexpr qint16 kFileAbsent = 0;            // DeleteFileForced: nothing of that name
inline constexpr qint16 kNoFilesFound = 53;         // ClearWorkFolder: no plain file in the folder
inline constexpr qint16 kAllDeleted = -1;
inline constexpr qint16 kPermissionDenied = 70;
inline constexpr qint16 kFileAccessError = 75;

// Removes a name as unlink(2) does: 0, or -1 with errno set. Null stands for
// unlink itself. A test passes its own to make a removal fail, which file
// modes cannot do when the tests run as the superuser.
using RemoveName = int (*)(const char* path);

// Deletes every plain file of the folder: regular files (read-only ones too)
// and symbolic links, which are removed as links and never followed. Folders
// and hidden files (names starting with ".") stay. The path is trimmed of
// blanks and must be absolute. Returns kWorkFolderNotAbsolute, kNoFilesFound,
// kAllDeleted, or the error number of the last file that could not be deleted.
qint16 ClearWorkFolder(const QString& folder, RemoveName removeName = nullptr);

// Deletes one file of a folder; the same path rule as ClearWorkFolder.
qint16 DeleteFolderFile(const QString& folder, const QString& fileName, RemoveName removeName = nullptr);

// Deletes a file or a symbolic link (not its target). Returns kFileAbsent
// when nothing of that name exists, kAllDeleted when it was deleted, else
// the error number of the second attempt.
qint16 DeleteFileForced(const QString& path, RemoveName removeName = nullptr);

} // namespace tarbek::import
