#pragma once

#include <QString>

namespace tarbek::db {

// Restricts a file to read and write by its owner (mode 0600).
bool makeOwnerOnly(const QString& path);

// Flushes a file's contents to disk, so that a rename after it is durable.
bool syncFile(const QString& path);

// Flushes a folder's entries to disk, so that a rename inside it is durable.
bool syncFolder(const QString& path);

// Creates an empty file readable and writable by its owner only. Fails when
// the file exists already.
bool createOwnerOnlyFile(const QString& path);

} // namespace tarbek::db
