#pragma once

#include "common/progress_observer.h"
#include "import/day_import.h"
#include "import/record_format.h"

#include <QString>
#include <QStringList>

namespace tarbek::app {
class AppFolders;
}
namespace tarbek::db {
class Database;
}

namespace tarbek::results {

// The results archives of the data folder, one list per format: names
// matching "ab*.LZH" (KD2) and "kd3_ib*.LZH" (KD3) without regard to case,
// newest day first, as the race-card archives are listed.
struct ResultsArchives {
    QStringList kd2;
    QStringList kd3;
};
ResultsArchives listResultsArchives(const QString& dataFolder);

// The question asked before a registration.
import::ImportMessage registrationQuestion(const QString& archive);

enum class RegistrationOutcome {
    Registered,
    ExtractionFailed,
};

// What a registration did, besides the messages it showed.
struct Registration {
    RegistrationOutcome outcome = RegistrationOutcome::ExtractionFailed;
    // Why it did not register, as its message said it.
    QString reason;
    // What went wrong without stopping it (the results file missing), a line
    // each, as its message said it.
    QStringList problems;
    // Every message shown through the observer, in order, for a run of many
    // days that tells them itself.
    QList<import::ImportMessage> shown;

    bool registered() const { return outcome == RegistrationOutcome::Registered; }
};

// The registration of one results archive after the user said yes: the work
// folder is emptied, the archive unpacked, its results file read into
// K_seiseki (one transaction) and the completion message shown. A missing
// results file is the reader's problem, shown as it ends, and the
// registration still completes.
Registration registerResults(db::Database& database, const app::AppFolders& folders, const QString& archive,
                             import::RecordFormat format, common::ProgressObserver& observer);

// The same registration without its completion message, for a run of many
// days that sums up its work at its end.
Registration registerResultsOfRun(db::Database& database, const app::AppFolders& folders, const QString& archive,
                                  import::RecordFormat format, common::ProgressObserver& observer);

} // namespace tarbek::results
