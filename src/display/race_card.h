#pragma once

#include "display/grid_data.h"

#include <QHash>
#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The race card grid Spread1V2: a header row and up to 18 runner rows, 50
// columns of which 32–50 are hidden but for the user's 印 and the forecast. The hidden columns carry the codes and
// names the click actions read back.
inline constexpr int kCardColumns = 50;
inline constexpr int kCardRows = 19;
inline constexpr int kCardMaxRunners = kCardRows - 1;
// Runners shown while the check box "目隠し" is checked.
inline constexpr int kBlindfoldRunners = 7;

// Columns of the card that other code refers to.
namespace card_column {
inline constexpr int Detail = 1; // button: opens the runner panel
inline constexpr int Umaban = 2;
inline constexpr int Name = 3; // horse or sire name; its header is a button
inline constexpr int Jockey = 5;
inline constexpr int Trainer = 6;
inline constexpr int Training = 9; // button: opens the training records
inline constexpr int ForecastOdds = 17;
inline constexpr int LiveOdds = 18;
inline constexpr int FirstSpeedFigure = 19;
// The user's own 印 of the runner, shown right after the name (see
// card_marks.h), and the note of the horse it reads back.
inline constexpr int UserMark = 32;
inline constexpr int HorseNote = 33;
// The forecast's 勝率, 複勝率 and 期待値, shown right after the 印 (see
// card_forecast.h).
inline constexpr int WinProbability = 34;
inline constexpr int PlaceProbability = 35;
inline constexpr int ExpectedValue = 36;
// The 単勝 stake Kelly's rule gives a runner, right of 期待値 (see
// card_stakes.h).
inline constexpr int WinStake = 37;
inline constexpr int HorseCode = 41;
inline constexpr int HorseName = 42;
inline constexpr int SireName = 43;
inline constexpr int JockeyCode = 47;
inline constexpr int TrainerCode = 48;
inline constexpr int SireCode = 49;
} // namespace card_column

// Captions of the header button of column 3.
inline const QString kHorseNameCaption = QStringLiteral("馬名");
inline const QString kSireNameCaption = QStringLiteral("種牡馬");

// What a race click draws: the race card and the race-development grid.
struct RaceCardView {
    GridData card;        // Spread1V2
    GridData development; // vaSpread7
    // The 単勝 odds of every runner of the race by horse number, shown or not:
    // the live odds stored (none yet: empty) and the forecast odds (予想単勝).
    QHash<int, float> liveOdds;
    QHash<int, double> forecastOdds;
};

// The card without runners: header row, column widths, row heights, the block
// colours of the runner rows and the (disabled) button cells. The user's 印
// column is shown right after 馬名, and 勝率, 複勝率, 期待値 and 賭け金 after
// it; 詳細, 馬番, 馬名, 印 and those four stay in view while the card scrolls
// sideways.
GridData emptyRaceCard();

// Draws the card and the race development of a race code. Runners are listed
// by 総合率, highest first, ties by horse number; at most 18, or 7 when
// `blindfold` (the check box "目隠し") is set. A race without runners gives the
// empty card; one without W_DEN1 row gives an empty race development and
// shows no live odds.
RaceCardView sp_set(db::Database& database, const QString& raceCode, bool blindfold);

// The live win odds (kaisu 1, downloaded from IPAT) of one runner, 0 when
// none are stored.
float GetTanOdds(db::Database& database, const QString& date, const QString& venue, int raceNumber, int horseNumber);

// The live win odds of every runner of a race by horse number, read with one
// query; a runner missing from it has none.
QHash<int, float> liveWinOddsOfRace(db::Database& database, const QString& date, const QString& venue, int raceNumber);

} // namespace tarbek::display
