#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// 成績検証: how the ratings of the stored race days have done. Load the races
// of a filter once (loadReportData), then build the table for any grouping
// (buildReport) and the cumulative profit of any line (cumulativeProfit)
// from the same data without reading the file again.

// Distance bands of the filter.
enum class DistanceBand {
    Any,
    Sprint,       // up to 1400 m
    Mile,         // 1401–1800 m
    Intermediate, // 1801–2200 m
    Long,         // 2201 m and over
};

// Which races count. Empty texts and 0 mean "all".
struct ReportFilter {
    QString from;    // yyyymmdd, inclusive
    QString to;      // yyyymmdd, inclusive
    QString venue;   // venue name, such as 東京
    QString surface; // 芝 or ダ
    DistanceBand distance = DistanceBand::Any;
    QString classCode;   // JYOKEN1, such as 00001
    int oddsPattern = 0; // 1, 3 or 4
    // 単勝オッズ from/to, inclusive, by the runner's last live odds where the
    // history has them, else its forecast odds; 0 means no bound. Only the
    // groupings' runners are filtered: the formations take the whole race.
    double oddsMin = 0;
    double oddsMax = 0;
};

// How the runners are grouped: by their place in the card's order (総合率
// rank; runners without a total rate, those of newcomer races, are left
// out), by 予想人気 (the rank of the forecast odds), by RT順位, by WP順位, or
// by 単勝人気: the rank of the last live win odds (ties by horse number),
// which leaves out the races without live odds. Their names and
// explanations: groupings() in report_captions.h.
// By 印, the user's own marks: one line per mark in the order ◎ ○ ▲ △ ☆ ×
// (ranks 1 to 6) and one of the runners without a mark (rank 7).
// By 期待値, the stored 勝率 times the runner's 単勝 odds (the last live odds,
// else the forecast): one line per band, ranks 1 to 4 from the lowest. By
// 勝率順位, the rank of the stored 勝率 within the race (ties by horse number).
// Both leave out the runners without a stored 勝率, and 期待値 those without
// odds.
enum class Grouping {
    TotalRateRank,
    Popularity,
    RatingRank,
    WinPotentialRank,
    LiveOddsRank,
    Mark,
    ExpectedValue,
    WinProbabilityRank
};

// The rank of the runners without a mark in the grouping by 印.
inline constexpr int kNoMarkRank = 7;

// The bands of 期待値 (%), each from its lower bound (included) to the next
// one: under 80, 80 to 100, 100 to 120, 120 and over. A figure of exactly 100
// is in the band from 100, where the card marks it too.
inline constexpr int kExpectedValueBands = 4;
inline constexpr double kExpectedValueBandFloors[kExpectedValueBands] = {0, 80, 100, 120};

// 期待値 in % of a win probability (0–1) and 単勝 odds; 0 without odds.
double expectedValuePercent(double winProbability, double odds);
// The band (1 to 4) of a 期待値 in %.
int expectedValueBand(double percent);

// One line of the table: the runners of one rank. Returns are the yen paid
// back for 100 yen on each runner, staked only where the bet kind was sold
// (paid in the race): 複勝 is not sold with four or fewer starters, and a
// race may lack a kind's payouts. Scratched runners are refunds: they are in
// no line.
struct GroupLine {
    int rank = 0;
    int runners = 0;
    int wins = 0;
    int seconds = 0;
    int thirds = 0;
    int winStakes = 0;   // runners staked 100 yen on 単勝
    int placeStakes = 0; // runners staked 100 yen on 複勝
    qint64 winReturn = 0;
    qint64 placeReturn = 0;

    double winRate() const;       // %
    double topTwoRate() const;    // %
    double topThreeRate() const;  // %
    double winRecovery() const;   // 単勝回収率, %
    double placeRecovery() const; // 複勝回収率, %
};

// The four formations of the bet suggestions.
enum class Formation { Quinella, Trio, Exacta, Trifecta };

// One formation over the races: every race where it was suggested and its
// bet kind paid, its tickets at 100 yen each, and what came back. Tickets
// that name a scratched runner are refunded: neither staked nor counted.
struct FormationLine {
    Formation formation = Formation::Quinella;
    int races = 0;
    int hits = 0; // races with at least one winning ticket
    qint64 tickets = 0;
    qint64 payback = 0;

    qint64 cost() const { return tickets * 100; }
    double hitRate() const;  // %
    double recovery() const; // 回収率, %
};

struct Report {
    Grouping grouping = Grouping::TotalRateRank;
    int days = 0;                // race days with at least one race counted
    int races = 0;               // races with results, counted
    int racesWithoutResults = 0; // left out
    // Counted 新馬 races in which no runner has a rank of the grouping: their
    // runners have no index (総合率, RT, WP), so no line holds them.
    int newcomerRacesWithoutIndex = 0;
    int scratchedRunners = 0;        // refunded, in no line
    int daysWithoutScratchInfo = 0;  // 取消不明の日: no live download that day
    int racesWithoutWin = 0;         // counted races where 単勝 was not sold
    int racesWithoutPlace = 0;       // counted races where 複勝 was not sold
    int racesWithoutLiveOdds = 0;    // counted races left out of 単勝人気
    int runnersByLiveOdds = 0;       // with an odds filter: runners judged by
    int runnersByForecastOdds = 0;   // their live odds, or by the forecast
    int runnersWithoutWinProb = 0;   // left out of 期待値 and 勝率順位
    int runnersWithoutOdds = 0;      // with a 勝率 but no odds: left out of 期待値
    QList<GroupLine> groups;         // by rank, 1 first; ranks without runners left out
    QList<FormationLine> formations; // 馬連, ３連複, 馬単, ３連単
};

// The loaded races of a filter; opaque to its users.
class ReportData {
public:
    ReportData();
    ~ReportData();
    ReportData(ReportData&&) noexcept;
    ReportData& operator=(ReportData&&) noexcept;

    struct Races;
    const Races& races() const { return *m_races; }
    Races& races() { return *m_races; }

private:
    std::unique_ptr<Races> m_races;
};

// Reads the races of the filter, with their runners and payouts. Throws
// db::DbError.
ReportData loadReportData(db::Database& history, const ReportFilter& filter);

Report buildReport(const ReportData& data, Grouping grouping);

// Both steps at once.
Report runReport(db::Database& history, const ReportFilter& filter, Grouping grouping);

// A line whose profit is followed over the days: 単勝 or 複勝 of one rank of
// a grouping (for example 単勝 of 総合率 rank 1), or one formation.
struct ProfitLine {
    enum class Bet { Win, Place, Formation };
    Bet bet = Bet::Win;
    Grouping grouping = Grouping::TotalRateRank;
    int rank = 1;
    Formation formation = Formation::Quinella;
};

// One race day of the chart: that day's stake and return, and the profit
// (return − stake, yen) summed from the first day to this one.
struct ProfitPoint {
    QDate date;
    qint64 cost = 0;
    qint64 payback = 0;
    qint64 cumulativeProfit = 0;
};

// The cumulative profit of a line, one point per race day with results, in
// date order.
QList<ProfitPoint> cumulativeProfit(const ReportData& data, const ProfitLine& line);

// What the history holds, for the filter's choices: the first and last race
// day (yyyymmdd, empty when there is none), the number of days, and the venue
// names and class codes met, sorted.
struct HistoryOverview {
    QString firstDay;
    QString lastDay;
    int days = 0;
    QStringList venues;
    QStringList classCodes;
};
HistoryOverview historyOverview(db::Database& history);

} // namespace tarbek::history
