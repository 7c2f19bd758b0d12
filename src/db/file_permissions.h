#pragma once

#include <QString>

namespace tarbek::db {

// Restricts a file to read and write by its owner (mode 0600).
bool makeOwnerOnly(const QString& path);

// Flushes a file's contents to disk, so that a rename after it is durable.
bool syncFile(const QString& path);

} // namespace tarbek::db
