#pragma once

#include "common/clock.h"
#include "online/downloads.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::online {

// The moment an unattended run of win-odds downloads stops on the meeting
// date "yyyymmdd": `until` when given, else the start time (column HASOU,
// "HH:MM") of the day's last race, both on Japan's clock whatever the
// computer's zone. Nothing when neither is known.
std::optional<QDateTime> oddsRoundsStop(db::Database& database, const QString& date, std::optional<QTime> until);

// What one round of an unattended run did.
struct OddsRound {
    int number = 0;
    QDateTime startedAt;
    DownloadEnd end = DownloadEnd::Completed;
    int stored = 0;
    int alreadyFinal = 0;
    int failed = 0;
    QString error; // what made the round end early, if anything
};

enum class OddsRoundsEnd {
    Stopped,      // the stop time was reached, and the last round got every race
    StoppedShort, // the stop time was reached, but the last round missed races
    NoAddress,    // no usable service address
};

// True when the round got every race of the card: stored, or final before.
bool gotEveryRace(const OddsRound& round);

// Runs a download round at once and then every `everyMinutes`, and one last
// round at `stop`, then ends; a round that fails is reported and the next
// one still runs, also after the service refused the login token (a new
// login, by the window or tarbek-cli login, reaches the next round). `round`
// runs one download with the given hooks' fetched callback already counting;
// `report` gets each round when it has ended.
OddsRoundsEnd runOddsRounds(common::Clock& clock, const QDateTime& stop, int everyMinutes,
                            const std::function<DownloadEnd(const DownloadHooks&)>& round,
                            const std::function<void(const OddsRound&)>& report, DownloadHooks hooks = {});

// One summary line of a round, for a terminal or a log.
QString oddsRoundSummary(const OddsRound& round);

} // namespace tarbek::online
