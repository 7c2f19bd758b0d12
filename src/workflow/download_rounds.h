#pragma once

#include "common/clock.h"
#include "online/downloads.h"
#include "workflow/outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarbek::app {
struct AppState;
}
namespace tarbek::online {
class IpatClient;
}

namespace tarbek::workflow {

// What a download needs besides the installation: the client, the service
// address, the login token and the clock that stamps what was fetched.
struct DownloadSetup {
    online::IpatClient& client;
    QString address;
    QString token;
    const common::Clock* clock = &common::systemClock();
};

struct DownloadRound {
    // How the download ended; nothing when no race day is imported.
    std::optional<online::DownloadEnd> end;
    // The meeting date the download worked on (yyyymmdd).
    QString date;
    // Nothing to do, with noDayText() as its reason, when no race day is
    // imported. Refused when the service's marker or an address that cannot
    // be used ended it: the reason is the marker's message (its title in
    // reasonTitle) or the status text. Done otherwise, also when the user
    // stopped it (end says so). A line of problems per race or meeting that
    // failed, its error as the status text showed it.
    Outcome outcome;
    // The title of the message that gave the reason; empty when the status
    // text gave it.
    QString reasonTitle;
    // A line per race whose odds were stored but not kept in the history,
    // and the reason why the history could not be opened (also among the
    // outcome's warnings).
    QStringList snapshotFailures;
};

// The imported day's meeting date (yyyymmdd) that the downloads and the export work on;
// empty when no day is imported.
QString meetingDate(app::AppState& installation);
QString noDayText();

// "単勝", `tarbek-cli odds` and each round of `odds --every`: the history
// catches up, then the win odds of every race not yet final are fetched and
// stored, and each race's odds are appended to the history (opened anew for
// each round) as a snapshot of the moment they were fetched. A snapshot that
// cannot be written never undoes the odds: it is kept in snapshotFailures,
// and from then on every status text of the download carries it.
DownloadRound downloadWinOdds(app::AppState& installation, const DownloadSetup& setup,
                              const online::DownloadHooks& hooks);

// "払戻" and `tarbek-cli payouts`: the history catches up, the payouts of
// every meeting of the day are fetched and stored, and what was stored (even
// by a download cut short) is written into the history. A history that
// cannot be written is a warning, shown through hooks.showMessage too.
DownloadRound downloadPayouts(app::AppState& installation, const DownloadSetup& setup,
                              const online::DownloadHooks& hooks);

} // namespace tarbek::workflow
