#pragma once

#include <QString>

namespace tarbek::db {

class Database;

// Writes a compact, owner-only copy of the open database to copyPath,
// replacing a file there; a failed copy leaves no file behind. Throws DbError.
void CopyDatabaseCompactly(Database& database, const QString& copyPath);

// Rewrites the open race database into compact form in place (VACUUM), on the
// caller's own connection. The engine's rollback journal makes it all or
// nothing: a kill at any moment leaves the old file or the compacted one. The
// file is never replaced, so other processes' connections to it stay valid;
// they wait for it on their busy timeout. Refused inside a transaction.
// Throws DbError.
void CompactRaceDatabase(Database& database);

// Whether compacting would shrink the file by a quarter or more. An import
// deletes the previous day and writes the new one in the pages it freed, so
// the file only outgrows its biggest day when the pages of a smaller one lie
// free; rewriting a file with few free pages gives the same file back.
bool compactionWorthwhile(Database& database);

} // namespace tarbek::db
