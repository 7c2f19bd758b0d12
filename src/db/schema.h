#pragma once

#include <QString>

namespace tarbek::db {

class Database;

// Writes a new race database at path from the schema and the lookup data that
// ship inside the program. The file is built under a name of its own and moved
// into place when whole, unless another process created it meanwhile; it is
// readable by its owner only. Throws DbError.
void createRaceDatabase(const QString& path);

// Keeps the connection's rollback journal file between its transactions
// (journal_mode PERSIST), within a bound, instead of deleting it at each commit.
void keepJournalBetweenWrites(Database& database);

// Removes the journal kept between writes, when the connection's last write
// is behind it (a command of tarbek-cli that ends): none stays beside the
// database. The connection deletes its journals from then on. Nothing is done
// while a transaction is open, or while another connection writes (the
// engine then keeps the file).
void releaseKeptJournal(Database& database);

// Opens the race database at path, creating it first when the file is missing
// and upgrading an older schema version; a newer file is refused (DbError).
void openRaceDatabase(Database& database, const QString& path);

} // namespace tarbek::db
