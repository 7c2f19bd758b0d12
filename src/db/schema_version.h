#pragma once

#include <QString>

#include <functional>
#include <span>

namespace tarbek::db {

class Database;

// One step of a database file's schema: it brings a file of version - 1 to
// version. It runs inside the upgrade's transaction. Its statements that
// create tables and indexes say IF NOT EXISTS, so that a step meeting what it
// makes already present (run twice) does no harm.
struct Migration {
    int version;
    std::function<void(Database&)> apply;
};

// The versions a kind of database file has known, and the steps between them.
struct SchemaHistory {
    int currentVersion;
    std::span<const Migration> migrations;
};

// The race database: version 1 is the schema of the first release; version 2
// adds tarbek_history_pending.
SchemaHistory raceSchemaHistory();

// The schema version a file carries (PRAGMA user_version); a file from before
// versions were kept counts as version 1.
int schemaVersionOf(Database& database);

// Brings an open file up to the current version of its history. An older file
// is copied beside itself (path + ".v<old>.bak", whole or not at all) and
// upgraded in one write transaction that also reads its version, so that a
// failure or a kill leaves the old file untouched, and a second process
// upgrading the same file at the same time waits, then finds it upgraded. A
// newer file is refused with a DbError that names both versions; nothing is
// written to it.
void upgradeSchema(Database& database, const SchemaHistory& history);

} // namespace tarbek::db
