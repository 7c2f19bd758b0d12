#pragma once

#include <QString>

#include <functional>

namespace tarbek::db {

class Database;

// Writes a new database file at path. build fills it in one transaction, on a
// file of this creator's own beside path (partialFilePrefix(path) and six
// random characters, owner-only from its first byte), which is put in place
// when whole and only where no file is yet. When another process put its file
// there first, ours is dropped and theirs is the one to open: two first starts
// at once leave one whole file. A failure leaves no file of ours behind and
// throws DbError: failureText, the path and the reason.
void createDatabaseFile(const QString& path, const std::function<void(Database&)>& build, const QString& failureText);

// The start of the names under which a file for path is written before it is
// put in place. A killed writer leaves such a file (and its journal) behind.
QString partialFilePrefix(const QString& path);

} // namespace tarbek::db
