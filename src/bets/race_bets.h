#pragma once

#include "bets/bet_probabilities.h"

#include <QHash>
#include <QString>

namespace tarbek::db {
class Database;
}
namespace tarbek::history {
class WeekModelCache;
}

namespace tarbek::bets {

// A race of the history as its bets see it: the forecast's 勝率 with the
// given live odds (by horse number; none yet: those the history holds), as
// the card shows them, the brackets of its card and the place powers of the
// fit its week goes by; or why there is none.
struct RaceBets {
    QString date; // yyyymmdd
    RaceField field;
    // Why the race has no probabilities: the week has too little history
    // ("学習データ不足（N / 300 レース）"), or the history does not hold the
    // race; empty when it has them.
    QString unavailable;
};

// Throws db::DbError.
RaceBets raceBets(db::Database& history, const QString& raceCode, const QHash<int, float>& liveOdds,
                  history::WeekModelCache& models);

} // namespace tarbek::bets
