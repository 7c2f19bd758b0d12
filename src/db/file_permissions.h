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

// Creates an empty owner-only file under a name no other process or thread
// uses: prefix followed by six random characters. Returns its path, or an
// empty text with errno telling why it could not be created.
QString createUniqueOwnerOnlyFile(const QString& prefix);

// Moves the file at from to the name to in one step, unless a file is there
// already: then from stays and Taken is returned. The text of a failure says
// why.
enum class Placement { Placed, Taken, Failed };
Placement moveUnlessTaken(const QString& from, const QString& to, QString* failure);

} // namespace tarbek::db
