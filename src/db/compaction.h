#pragma once

#include <QString>

namespace tarbek::db {

class Database;

// Writes a compact, owner-only copy of the open database to copyPath,
// replacing a file there; a failed copy leaves no file behind. Throws DbError.
void CopyDatabaseCompactly(Database& database, const QString& copyPath);

// Rewrites the open race database into a fresh, compact copy at tempPath and
// puts it in place of the old file with one atomic rename, so that there is
// never a moment without a whole database file. A leftover copy at tempPath is
// removed first. On return the connection is closed; the caller reopens it.
void CompactRaceDatabase(Database& database, const QString& tempPath);

// The same for a database file that no connection of the caller holds open,
// through a connection of its own: it may run on a thread of its own.
void CompactDatabaseFile(const QString& dbPath, const QString& tempPath);

} // namespace tarbek::db
