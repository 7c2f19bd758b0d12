#pragma once

#include "common/progress_observer.h"
#include "import/import_message.h"
#include "import/record_format.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarbek::app {
class AppFolders;
}
namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// Checks a click on an archive of the list before anything is asked: the
// date of a KD2 archive (2002 on) and the presence of its forecast-odds
// archive. Returns the refusal to show, or nothing when the import may go on.
std::optional<ImportMessage> checkSelection(const QString& dataFolder, const QString& archive, RecordFormat format);

// The question asked before an import.
ImportMessage confirmationQuestion(const QString& archive);

enum class ImportOutcome {
    Imported,
    RaceCardExtractionFailed,
    OddsExtractionFailed,
    AlreadyRunning,
};

// What to import: the race-card archive of the data folder, its format,
// whether the index computation adds the user's points, and whether the
// database may be compacted first (import-all compacts once, after its last
// day).
struct DayImportRequest {
    QString archive;
    RecordFormat format = RecordFormat::KD3;
    bool applyAdditions = false;
    bool compact = true;
    // A folder where unpackDayArchives already unpacked both archives: their
    // files move into the work folder instead of being unpacked again. Empty
    // when the import unpacks them itself.
    QString unpackedFolder{};
};

// What the import of a day did: how it ended, why no day was read (as the
// message shown said it; nothing is shown when another import runs), what
// went wrong without stopping it (a record file missing), as each message
// said it, and every message shown through the observer, in order, for a
// run of many days that tells them itself.
struct DayImportResult {
    ImportOutcome outcome = ImportOutcome::Imported;
    QString reason;
    QStringList problems;
    QList<ImportMessage> shown;

    bool imported() const { return outcome == ImportOutcome::Imported; }
};

// Unpacks a day's race-card archive and its forecast-odds archive into a
// folder of their own, ahead of its import (import-all unpacks the next day
// on a second thread while the current one is written). The folder is
// emptied first. Touches no database. Returns Imported when both unpacked.
ImportOutcome unpackDayArchives(const app::AppFolders& folders, const QString& archive, RecordFormat format,
                                const QString& folder);

// The import of one race day after the user said yes: the work folder is
// emptied, both archives are unpacked (on a thread of their own, or taken
// from request.unpackedFolder) while the database is compacted in place (when
// a quarter of it or more is free) and, in the transaction of the new day,
// the odds and day tables are emptied; then, in that same transaction, the
// four readers run in their order, the index is computed and
// `withinDayTransaction` runs (work that must be stored with the day or not
// at all). Each archive unpacks whole or not at all, and the readers start
// only once both have. Until that transaction commits the previous day stays
// whole: a failed extraction, an error (thrown as db::DbError) or a kill
// leaves it as it was. A missing record file is its reader's problem, shown
// as the reader ends, and the import goes on. While the archives unpack, the observer's events keep
// being processed. Only one import runs at a time in a process.
DayImportResult importRaceDay(db::Database& database, const app::AppFolders& folders, const DayImportRequest& request,
                              common::ProgressObserver& observer,
                              const std::function<void()>& withinDayTransaction = {});

// True while an import runs.
bool importRunning();

// Empties the odds tables and the tables the four readers fill, as one
// transaction (or within the caller's).
void EmptyDayTables(db::Database& database);

} // namespace tarbek::import
