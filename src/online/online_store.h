#pragma once

#include <QList>
#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::online {

struct OddsPage;
struct RacePayout;

// One meeting of the day as the downloads use it.
struct IpatMeeting {
    QString venue;      // kaisaiti, as in W_DEN1.basyo
    QString code;       // kai: the meeting code sent to the service
    QString racePrefix; // the first ten characters of the meeting's race codes
};

// The meetings of T_kaisaiti in import order, at most three; a Null code or
// prefix reads as a full-width space.
QList<IpatMeeting> GetKaisaichiIpat(db::Database& database);

// True when the race still needs its odds of that kind: it exists in W_DEN1,
// has runners, and its flag is Null, blank or 0. Unknown flag names give false.
bool GetRno(db::Database& database, const QString& date, const QString& venue, int race, const QString& flag);

// Marks the race prefix + two-digit race number as having final odds of that
// kind. The date is not needed to find the race.
void SetRnoIpat(db::Database& database, const QString& date, const QString& prefix, int race, const QString& flag);

// The race code of a race from W_DEN1; empty when the race is not there.
QString raceCodeOf(db::Database& database, const QString& date, const QString& venue, int race);

// The race's runner count on the card (W_DEN1.TOSU); 0 when the race is not
// there or has none.
int runnersOnCard(db::Database& database, const QString& date, const QString& venue, int race);

// How many races the card holds for the venue on the date (W_DEN1).
qsizetype racesOnCard(db::Database& database, const QString& date, const QString& venue);

// Replaces the downloaded (kind 1) win odds of one race by the page's.
void storeWinOdds(db::Database& database, const OddsPage& page, const QString& date, const QString& venue, int race);

// Writes one race of the payout page into K_seiseki and its finishing
// positions 1 to 3 into W_DEN2.
void storeRacePayout(db::Database& database, const RacePayout& race, const QString& date, const QString& venue);

} // namespace tarbek::online
