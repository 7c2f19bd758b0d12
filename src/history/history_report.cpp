/*
 * Measures how rankings, the user's marks and the suggested bet formations did against the stored
 * results. loadReportData reads the filter's races in several queries that share one WHERE clause,
 * ties their rows together through an index by race_id, then derives ranks, bands, returns and
 * formation outcomes. The order counts: races come first, then runners, which the later readers
 * fill in, and scratches must be known before ranks and tickets are worked out. buildReport and
 * cumulativeProfit just add up the loaded figures, so one load serves several groupings. Money is
 * in yen, at 100 a ticket.
 */
#include "history/history_report.h"

#include "codes/race_classes.h"
#include "codes/user_marks.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_store.h"
#include "history/race_results.h"
#include "rating/bet_formations.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>

namespace tarbek::history {

// The figures the report keeps between its reads and its derivations. They
// are named, not file-local: ReportData::Races, which the header declares,
// holds them.
namespace report_figures {

// Must match the Formation values, taken as 0 to 3: loops cast their index to Formation, and the
// outcome arrays are indexed by it.
constexpr int kFormations = 4;

// A runner as the report needs it.
struct RunnerFigures {
    int umaban = 0;
    // Orders the runners for the formations, also for a runner that is not rated.
    int cardRank = 0;
    // Whether total_rate is stored. Without it, rankOf gives no rank for the 総合率 grouping,
    // whatever cardRank says.
    bool rated = false;
    int popularity = 0;
    int ratingRank = 0;
    int winPotentialRank = 0;
    int liveOddsRank = 0;       // 単勝人気, 0 without live odds
    int markRank = kNoMarkRank; // the user's 印, 1 (◎) to 6 (×)
    double winProb = -1;        // the stored 勝率 (0–1), -1 when none
    int winProbRank = 0;        // 勝率順位 among the race's starters
    int expectedValueBand = 0;  // 1 to 4, 0 without 勝率 or odds
    double forecastOdds = 0;
    double liveOdds = 0;    // of the race's last live download, 0 when none
    double marketOdds = 0;  // those its day's figures went by, 0 when the forecast odds
    bool scratched = false; // 取消 (odds 0) in the race's last live download
    // Stays true when the filter sets no odds limits, since applyOddsFilter then returns early.
    bool inOddsRange = true;
    int place = 0; // 1, 2, 3, or 0 when unplaced
    // What a 100 yen 単勝 ticket on this runner returned; 0 when it lost or when the race has no
    // results.
    qint64 winYen = 0;
    qint64 placeYen = 0;
};

// What one formation did in one race.
struct FormationOutcome {
    bool counted = false; // suggested, and its bet kind paid in the race
    // Counted after the tickets on scratched horses are taken out. It is filled in even when
    // counted is false, so readers test counted first.
    int tickets = 0;
    qint64 payback = 0;
};

// One race with what the queries found for it and what settleRaces worked out. For a race without
// results, the sold flags stay false and the formations uncounted, even if payouts were read.
struct RaceFigures {
    qint64 raceId = 0;
    int day = 0; // index into Races::days
    int raceNumber = 0;
    int venueRaces = 0;
    QString classCode;
    bool hasResults = false;
    bool liveKnown = false; // a live download of the race is in the history
    // Set when a payout of that kind is found. Where it stays false, the race adds no stakes of
    // that kind, so a bet that paid nobody does not lower the recovery.
    bool winSold = false;
    bool placeSold = false;
    std::vector<RunnerFigures> runners;
    QList<Payout> payouts;
    std::array<FormationOutcome, kFormations> formations;
};

} // namespace report_figures

using namespace report_figures;

// What ReportData owns. The races are in date order and days lists their distinct dates in the
// same order; cumulativeProfit and buildReport rely on races of one day being neighbours.
struct ReportData::Races {
    QList<QDate> days;
    std::vector<RaceFigures> races;
    bool oddsFiltered = false;
};

// These members are defined here and not in the header because a unique_ptr needs the complete
// Races type to create, destroy or replace it.
ReportData::ReportData() : m_races(std::make_unique<Races>()) {}
ReportData::~ReportData() = default;
ReportData::ReportData(ReportData&&) noexcept = default;
ReportData& ReportData::operator=(ReportData&&) noexcept = default;

namespace {

// 3 of 12 gives 25.0. An empty whole gives 0 instead of a division by zero, so lines without
// runners or stakes show 0.
double percent(qint64 part, qint64 whole)
{
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// The filter as a WHERE clause over hist_races (alias ra) whose values are
// all bound: an empty text or 0 switches its test off.
const QString kFilterClause = QStringLiteral(
    " WHERE (:from = '' OR ra.ymd >= :from) AND (:to = '' OR ra.ymd <= :to) AND (:venue = '' OR ra.venue = :venue)"
    " AND (:surface = '' OR ra.surface = :surface) AND (:band = 0 OR ra.distance BETWEEN :low AND :high)"
    " AND (:class = '' OR ra.class_code = :class) AND (:pattern = 0 OR ra.odds_pattern = :pattern)");

// The payouts the report reads: 単勝 and 複勝 for the runners, and the bet
// kinds of the four formations; 枠連 and ワイド stay in the file.
const QString kReportedBets = QStringLiteral(" AND p.bet IN (1, 2, 4, 6, 7, 8)");

// Gives a value for every name in kFilterClause. The bands meet without overlapping in whole
// metres: 1400 is Sprint, 1401 to 1800 Mile, 1801 to 2200 Intermediate, and 2201 upwards Long.
db::NamedValues filterValues(const ReportFilter& filter)
{
    int low = 0;
    int high = 0;
    switch (filter.distance) {
    case DistanceBand::Any:
        break;
    case DistanceBand::Sprint:
        high = 1400;
        break;
    case DistanceBand::Mile:
        low = 1401;
        high = 1800;
        break;
    case DistanceBand::Intermediate:
        low = 1801;
        high = 2200;
        break;
    case DistanceBand::Long:
        low = 2201;
        high = 99999;
        break;
    }
    // With 0 the clause skips the distance test, so the low and high of 0 left by Any do not
    // matter.
    const int band = filter.distance == DistanceBand::Any ? 0 : 1;
    // A null text would bind as NULL, which never equals ''.
    const auto text = [](const QString& value) { return value.isEmpty() ? QStringLiteral("") : value; };
    return {
        {QStringLiteral(":from"), text(filter.from)},
        {QStringLiteral(":to"), text(filter.to)},
        {QStringLiteral(":venue"), text(filter.venue)},
        {QStringLiteral(":surface"), text(filter.surface)},
        {QStringLiteral(":band"), band},
        {QStringLiteral(":low"), low},
        {QStringLiteral(":high"), high},
        {QStringLiteral(":class"), text(filter.classCode)},
        {QStringLiteral(":pattern"), filter.oddsPattern},
    };
}

// Runs a query that ends in kFilterClause and so must name hist_races as ra. The caller steps
// through the returned statement and calls finish() on it when done.
db::Statement& run(db::Database& history, const QString& sql, const ReportFilter& filter)
{
    db::Statement& query = history.prepared(sql);
    db::bindNamedAndExec(query, filterValues(filter));
    return query;
}

// Reads a stored list such as 3,7 into its numbers. Empty parts are skipped, so an empty text
// gives an empty list.
QList<int> numbersOf(const QString& text)
{
    QList<int> numbers;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        numbers.append(part.toInt());
    return numbers;
}

// Packs a ticket into one number, two decimal digits a horse: 3, 7 and 11 give 30711, and the pair
// 3 and 7 gives 30700. This holds for horse numbers below 100. evaluateFormations takes the key
// apart the same way.
quint32 ticketKey(int a, int b, int c = 0)
{
    return static_cast<quint32>(a * 10000 + b * 100 + c);
}

// The distinct tickets of a formation, keyed as its payouts are.
std::vector<quint32> formationTickets(Formation formation, const rating::BetFormations& legs)
{
    std::vector<quint32> tickets;
    switch (formation) {
    case Formation::Quinella:
        // Order does not matter in this bet, so the smaller number goes first: 3 with 5 and 5 with
        // 3 both give 30500, and the duplicate is dropped at the end.
        for (int a : legs.quinellaFirst) {
            for (int b : legs.quinellaSecond) {
                if (a != b)
                    tickets.push_back(ticketKey(std::min(a, b), std::max(a, b)));
            }
        }
        break;
    case Formation::Exacta:
        // The finishing order counts here, so 3 then 5 and 5 then 3 remain two tickets.
        for (int a : legs.exactaFirst) {
            for (int b : legs.exactaSecond) {
                if (a != b)
                    tickets.push_back(ticketKey(a, b));
            }
        }
        break;
    case Formation::Trio:
        for (int a : legs.trioFirst) {
            for (int b : legs.trioSecond) {
                for (int c : legs.trioThird) {
                    // The legs may share horses; a ticket needs three different ones.
                    if (a == b || a == c || b == c)
                        continue;
                    // Sorted, so that the up to six orders in which the legs can give the same
                    // three horses become one key.
                    std::array<int, 3> sorted{a, b, c};
                    std::sort(sorted.begin(), sorted.end());
                    tickets.push_back(ticketKey(sorted[0], sorted[1], sorted[2]));
                }
            }
        }
        break;
    case Formation::Trifecta:
        for (int a : legs.trifectaFirst) {
            for (int b : legs.trifectaSecond) {
                for (int c : legs.trifectaThird) {
                    if (a != b && a != c && b != c)
                        tickets.push_back(ticketKey(a, b, c));
                }
            }
        }
        break;
    }
    // unique drops neighbours only, hence the sort first. evaluateFormations also needs the sorted
    // order for its binary search.
    std::sort(tickets.begin(), tickets.end());
    tickets.erase(std::unique(tickets.begin(), tickets.end()), tickets.end());
    return tickets;
}

// The bet kind whose payouts settle a formation.
BetKind betOf(Formation formation)
{
    switch (formation) {
    case Formation::Quinella:
        return BetKind::Quinella;
    case Formation::Trio:
        return BetKind::Trio;
    case Formation::Exacta:
        return BetKind::Exacta;
    case Formation::Trifecta:
        return BetKind::Trifecta;
    }
    return BetKind::Quinella;
}

// The payout's ticket key: unordered bets with their numbers sorted.
quint32 payoutKey(const Payout& payout)
{
    // A copy, since the sort must not change the order kept in the payout.
    QList<int> numbers = payout.numbers;
    if (payout.bet == BetKind::Quinella || payout.bet == BetKind::Trio)
        std::sort(numbers.begin(), numbers.end());
    // value() gives 0 for a position that does not exist, so a two-horse payout gets the same
    // empty third place as ticketKey's default.
    return ticketKey(numbers.value(0), numbers.value(1), numbers.value(2));
}

// Rebuilds the tickets the formations would have suggested for the race and compares them with its
// payouts. It needs the scratches from readLiveOdds and the payouts from readPayouts. The odds
// filter has no say here: a formation is judged with all its horses.
void evaluateFormations(RaceFigures& race)
{
    std::vector<const RunnerFigures*> order;
    for (const RunnerFigures& runner : race.runners)
        order.push_back(&runner);
    // betFormations takes horse numbers from best to worst, so the runners are put in card order
    // first. Pointers are sorted, which leaves the race's own list as it was.
    std::sort(order.begin(), order.end(),
              [](const RunnerFigures* a, const RunnerFigures* b) { return a->cardRank < b->cardRank; });
    QList<int> ranking;
    for (const RunnerFigures* runner : order)
        ranking.append(runner->umaban);
    // Held at 0 for a venue with fewer than three races, where the subtraction would go negative.
    const int lateRaceFrom = std::max(0, race.venueRaces - 3);
    const std::optional<rating::BetFormations> legs =
        rating::betFormations(ranking, race.raceNumber, lateRaceFrom, race.classCode);
    // No formation is suggested for this race; its outcomes keep counted at false and enter no
    // line.
    if (!legs)
        return;
    QList<int> scratched;
    for (const RunnerFigures& runner : race.runners) {
        if (runner.scratched)
            scratched.append(runner.umaban);
    }
    for (int f = 0; f < kFormations; ++f) {
        const Formation formation = static_cast<Formation>(f);
        std::vector<quint32> tickets = formationTickets(formation, *legs);
        // A ticket naming a scratched horse is refunded.
        std::erase_if(tickets, [&](quint32 ticket) {
            // Takes the three numbers back out of the key: 30711 gives 3, 7 and 11. A pair has 0
            // in the last position, which matches no horse numbered from 1. Removing tickets keeps
            // the rest sorted, as the search below requires.
            return std::any_of(scratched.begin(), scratched.end(), [ticket](int number) {
                return int(ticket / 10000) == number || int(ticket / 100 % 100) == number ||
                       int(ticket % 100) == number;
            });
        });
        const BetKind bet = betOf(formation);
        FormationOutcome& outcome = race.formations[static_cast<size_t>(f)];
        bool sold = false;
        for (const Payout& payout : race.payouts) {
            if (payout.bet != bet)
                continue;
            // Any payout of the kind shows that the bet was settled in this race, whether or not a
            // suggested ticket won.
            sold = true;
            // A dead heat pays every winning ticket.
            if (std::binary_search(tickets.begin(), tickets.end(), payoutKey(payout)))
                outcome.payback += payout.yen;
        }
        // If scratches removed all the tickets, nothing was staked, and the race does not count as
        // a miss.
        outcome.counted = sold && !tickets.empty();
        outcome.tickets = static_cast<int>(tickets.size());
        if (!outcome.counted)
            outcome.payback = 0;
    }
}

// The single place where a grouping is turned into a runner's figure. 0 means that the runner has
// none in that grouping, and buildReport leaves such runners out of the groups.
int rankOf(const RunnerFigures& runner, Grouping grouping)
{
    switch (grouping) {
    case Grouping::TotalRateRank:
        return runner.rated ? runner.cardRank : 0;
    case Grouping::Popularity:
        return runner.popularity;
    case Grouping::RatingRank:
        return runner.ratingRank;
    case Grouping::WinPotentialRank:
        return runner.winPotentialRank;
    case Grouping::LiveOddsRank:
        return runner.liveOddsRank;
    case Grouping::Mark:
        return runner.markRank;
    case Grouping::ExpectedValue:
        return runner.expectedValueBand;
    case Grouping::WinProbabilityRank:
        return runner.winProbRank;
    }
    return 0;
}

// The filter's races, each under its race_id, in date order, and their days.
QHash<qint64, size_t> readRaces(db::Database& history, const ReportFilter& filter, ReportData::Races& loaded)
{
    // Ordered by day and then by race_id. The loop below finds a new day by comparing with the
    // previous row, so without this order a date could be listed twice.
    db::Statement& races = run(history,
                               QStringLiteral("SELECT ra.race_id AS race_id, ra.ymd AS ymd, ra.race_no AS race_no,"
                                              " ra.venue_races AS venue_races, ra.class_code AS class_code,"
                                              " EXISTS (SELECT 1 FROM hist_results AS re WHERE re.race_id = ra.race_id)"
                                              " AS has_results FROM hist_races AS ra") +
                                   kFilterClause + QStringLiteral(" ORDER BY ra.ymd, ra.race_id"),
                               filter);
    const int raceId = races.columnIndex(u"race_id");
    const int date = races.columnIndex(u"ymd");
    const int raceNumber = races.columnIndex(u"race_no");
    const int venueRaces = races.columnIndex(u"venue_races");
    const int classCode = races.columnIndex(u"class_code");
    const int hasResults = races.columnIndex(u"has_results");
    QHash<qint64, size_t> raceIndex;
    QString lastDay;
    while (races.next()) {
        RaceFigures race;
        race.raceId = races.int64(raceId);
        const QString day = races.text(date);
        if (day != lastDay) {
            loaded.days.append(QDate::fromString(day, QStringLiteral("yyyyMMdd")));
            lastDay = day;
        }
        // The day of this race was appended just now or by an earlier row, so it is the last in
        // the list.
        race.day = static_cast<int>(loaded.days.size()) - 1;
        race.raceNumber = static_cast<int>(races.int64(raceNumber));
        race.venueRaces = static_cast<int>(races.int64(venueRaces));
        race.classCode = races.text(classCode);
        race.hasResults = (races.int64(hasResults) != 0);
        // Taken before the push, the size is the position the race is about to get. Positions stay
        // valid while the vector grows, which pointers would not.
        raceIndex.insert(race.raceId, loaded.races.size());
        loaded.races.push_back(std::move(race));
    }
    races.finish();
    return raceIndex;
}

// The runners of the races read, with their figures and the stored forecast.
void readRunners(db::Database& history, const ReportFilter& filter, std::vector<RaceFigures>& races,
                 const QHash<qint64, size_t>& raceIndex)
{
    // Must run before the readers of odds, marks and results: they search race.runners and would
    // find nobody to fill in.
    db::Statement& runners =
        run(history,
            QStringLiteral("SELECT ru.race_id AS race_id, ru.umaban AS umaban, ru.card_rank AS card_rank,"
                           " ru.total_rate IS NOT NULL AS rated, ru.ninki_rank AS ninki_rank, ru.rt_rank AS rt_rank,"
                           " ru.wp_rank AS wp_rank, ru.forecast_odds AS forecast_odds, ru.win_prob AS win_prob,"
                           " ru.market_odds AS market_odds"
                           " FROM hist_races AS ra JOIN hist_runners AS ru ON ru.race_id = ra.race_id") +
                kFilterClause,
            filter);
    const int raceId = runners.columnIndex(u"race_id");
    const int horseNumber = runners.columnIndex(u"umaban");
    const int cardRank = runners.columnIndex(u"card_rank");
    const int rated = runners.columnIndex(u"rated");
    const int popularity = runners.columnIndex(u"ninki_rank");
    const int ratingRank = runners.columnIndex(u"rt_rank");
    const int winPotentialRank = runners.columnIndex(u"wp_rank");
    const int forecastOdds = runners.columnIndex(u"forecast_odds");
    const int winProb = runners.columnIndex(u"win_prob");
    const int marketOdds = runners.columnIndex(u"market_odds");
    while (runners.next()) {
        const auto found = raceIndex.constFind(runners.int64(raceId));
        if (found == raceIndex.constEnd())
            continue;
        RunnerFigures runner;
        runner.umaban = static_cast<int>(runners.int64(horseNumber));
        runner.cardRank = static_cast<int>(runners.int64(cardRank));
        runner.rated = (runners.int64(rated) != 0);
        runner.popularity = static_cast<int>(runners.int64(popularity));
        runner.ratingRank = static_cast<int>(runners.int64(ratingRank));
        runner.winPotentialRank = static_cast<int>(runners.int64(winPotentialRank));
        runner.forecastOdds = runners.real(forecastOdds);
        // A null 勝率 keeps the default of -1, which tells no forecast from a forecast of 0.
        if (!runners.isNull(winProb))
            runner.winProb = runners.real(winProb);
        runner.marketOdds = runners.isNull(marketOdds) ? 0.0 : runners.real(marketOdds);
        races[*found].runners.push_back(runner);
    }
    runners.finish();
}

// The user's 印 of the runners, as ranks in the order of codes::userMarks().
void readUserMarks(db::Database& history, const ReportFilter& filter, std::vector<RaceFigures>& races,
                   const QHash<qint64, size_t>& raceIndex)
{
    // Marks are joined by race code, not by race_id. A mark for a horse that is not among the
    // race's runners changes nothing.
    db::Statement& marks = run(history,
                               QStringLiteral("SELECT ra.race_id AS race_id, m.umaban AS umaban, m.mark AS mark"
                                              " FROM hist_races AS ra JOIN hist_marks AS m ON m.racecd = ra.racecd") +
                                   kFilterClause,
                               filter);
    const int raceId = marks.columnIndex(u"race_id");
    const int horseNumber = marks.columnIndex(u"umaban");
    const int mark = marks.columnIndex(u"mark");
    while (marks.next()) {
        const auto found = raceIndex.constFind(marks.int64(raceId));
        // indexOf gives -1 for an unknown mark, which becomes rank 0 and is skipped below; the
        // first mark of the list gets rank 1.
        const int rank = static_cast<int>(codes::userMarks().indexOf(marks.text(mark))) + 1;
        if (found == raceIndex.constEnd() || rank <= 0)
            continue;
        for (RunnerFigures& runner : races[*found].runners) {
            if (runner.umaban == static_cast<int>(marks.int64(horseNumber)))
                runner.markRank = rank;
        }
    }
    marks.finish();
}

// Whether a runner is in the lines of a grouping at all: not scratched, and
// within the odds filter.
bool staked(const RunnerFigures& runner)
{
    return !runner.scratched && runner.inOddsRange;
}

// The last live download of each race: the runners' last live odds and the
// scratches (odds 0).
void readLiveOdds(db::Database& history, const ReportFilter& filter, std::vector<RaceFigures>& races,
                  const QHash<qint64, size_t>& raceIndex)
{
    // The subquery picks the latest live download, so the rows of earlier ones do not mix in.
    // Forecast odds in the same table are kept out by forecast = 0.
    db::Statement& live = run(history,
                              QStringLiteral("SELECT ra.race_id AS race_id, o.umaban AS umaban, o.odds AS odds"
                                             " FROM hist_races AS ra"
                                             " JOIN hist_odds AS o ON o.racecd = ra.racecd AND o.forecast = 0"
                                             " AND o.taken_at = (SELECT max(l.taken_at) FROM hist_odds AS l"
                                             " WHERE l.racecd = ra.racecd AND l.forecast = 0)") +
                                  kFilterClause,
                              filter);
    const int raceId = live.columnIndex(u"race_id");
    const int horseNumber = live.columnIndex(u"umaban");
    const int oddsColumn = live.columnIndex(u"odds");
    while (live.next()) {
        const auto found = raceIndex.constFind(live.int64(raceId));
        if (found == raceIndex.constEnd())
            continue;
        RaceFigures& race = races[*found];
        // Set by any row of the download. A race that keeps false has no information on scratches,
        // which the report counts separately.
        race.liveKnown = true;
        const int number = static_cast<int>(live.int64(horseNumber));
        const double odds = live.real(oddsColumn);
        for (RunnerFigures& runner : race.runners) {
            if (runner.umaban != number)
                continue;
            runner.liveOdds = odds;
            // A runner absent from the download is not touched: it keeps live odds of 0 without
            // being scratched, and its forecast odds stand in for the filter.
            runner.scratched = odds <= 0;
        }
    }
    live.finish();
}

// The 単勝 payouts and those of the formations' bet kinds of the races read.
void readPayouts(db::Database& history, const ReportFilter& filter, std::vector<RaceFigures>& races,
                 const QHash<qint64, size_t>& raceIndex)
{
    // The condition on the bet kinds starts with AND and so has to follow the filter's WHERE.
    db::Statement& payouts = run(
        history,
        QStringLiteral("SELECT p.race_id AS race_id, p.bet AS bet, p.combination AS combination,"
                       " p.payout AS payout FROM hist_races AS ra JOIN hist_payouts AS p ON p.race_id = ra.race_id") +
            kFilterClause + kReportedBets,
        filter);
    const int raceId = payouts.columnIndex(u"race_id");
    const int betColumn = payouts.columnIndex(u"bet");
    const int combination = payouts.columnIndex(u"combination");
    const int yen = payouts.columnIndex(u"payout");
    while (payouts.next()) {
        const auto found = raceIndex.constFind(payouts.int64(raceId));
        if (found == raceIndex.constEnd())
            continue;
        const BetKind bet = static_cast<BetKind>(static_cast<int>(payouts.int64(betColumn)));
        const QList<int> numbers = combinationNumbers(bet, payouts.text(combination));
        // A combination that gives no numbers is dropped, and settleRaces counts on this when it
        // takes the first number of a payout.
        if (!numbers.isEmpty())
            races[*found].payouts.append(Payout{bet, numbers, payouts.int64(yen)});
    }
    payouts.finish();
}

// The places of the runners, from the races' results.
void readResults(db::Database& history, const ReportFilter& filter, std::vector<RaceFigures>& races,
                 const QHash<qint64, size_t>& raceIndex)
{
    db::Statement& results =
        run(history,
            QStringLiteral("SELECT re.race_id AS race_id, re.first AS first, re.second AS second, re.third AS third"
                           " FROM hist_races AS ra JOIN hist_results AS re ON re.race_id = ra.race_id") +
                kFilterClause,
            filter);
    const int raceId = results.columnIndex(u"race_id");
    const std::array<int, 3> placed{results.columnIndex(u"first"), results.columnIndex(u"second"),
                                    results.columnIndex(u"third")};
    while (results.next()) {
        const auto found = raceIndex.constFind(results.int64(raceId));
        if (found == raceIndex.constEnd())
            continue;
        RaceFigures& race = races[*found];
        for (size_t place = 0; place < placed.size(); ++place) {
            // In a dead heat a column holds several numbers: 3,7 in first gives both horses place
            // 1. Runners not named in the three columns keep 0.
            for (int number : numbersOf(results.text(placed[place]))) {
                for (RunnerFigures& runner : race.runners) {
                    if (runner.umaban == number)
                        runner.place = static_cast<int>(place) + 1;
                }
            }
        }
    }
    results.finish();
}

// The 単勝人気 ranks from the races' last live odds (ties by horse number).
void rankByLiveOdds(std::vector<RaceFigures>& races)
{
    // Needs the live odds of readLiveOdds. Runners without them, the scratched ones included, keep
    // rank 0 and do not push the others down.
    for (RaceFigures& race : races) {
        std::vector<RunnerFigures*> priced;
        for (RunnerFigures& runner : race.runners) {
            if (runner.liveOdds > 0)
                priced.push_back(&runner);
        }
        // Equal odds still get different ranks: horses 5, 9 and 2 at 2.1, 4.0 and 4.0 become 1st,
        // 3rd and 2nd.
        std::sort(priced.begin(), priced.end(), [](const RunnerFigures* a, const RunnerFigures* b) {
            return a->liveOdds != b->liveOdds ? a->liveOdds < b->liveOdds : a->umaban < b->umaban;
        });
        for (size_t i = 0; i < priced.size(); ++i)
            priced[i]->liveOddsRank = static_cast<int>(i) + 1;
    }
}

// The odds a runner is filtered by: its last live odds, else the forecast.
double filterOdds(const RunnerFigures& runner)
{
    return runner.liveOdds > 0 ? runner.liveOdds : runner.forecastOdds;
}

// Both limits are inclusive, and a limit of 0 or less is switched off.
bool withinOdds(const ReportFilter& filter, double odds)
{
    return (filter.oddsMin <= 0 || odds >= filter.oddsMin) && (filter.oddsMax <= 0 || odds <= filter.oddsMax);
}

// 勝率順位 and the 期待値 band of each starter with a stored 勝率, once the
// scratches and the live odds are known: a runner scratched after its day's
// forecast was stored takes no rank.
void applyWinProbabilities(std::vector<RaceFigures>& races)
{
    for (RaceFigures& race : races) {
        std::vector<RunnerFigures*> forecast;
        for (RunnerFigures& runner : race.runners) {
            // Runners skipped here keep rank 0 and band 0, and so fall out of the two groupings by
            // 勝率.
            if (runner.winProb < 0 || runner.scratched)
                continue;
            forecast.push_back(&runner);
            // 期待値 by the odds the day's figures went by: known before post time.
            const double odds = runner.marketOdds > 0 ? runner.marketOdds : runner.forecastOdds;
            // With no odds of either kind the band stays 0, though the runner still takes its
            // 勝率順位.
            if (odds > 0)
                runner.expectedValueBand = expectedValueBand(expectedValuePercent(runner.winProb, odds));
        }
        // Highest 勝率 first, with ties going to the smaller horse number, so that the ranks do not
        // depend on the order of the rows.
        std::sort(forecast.begin(), forecast.end(), [](const RunnerFigures* a, const RunnerFigures* b) {
            return a->winProb != b->winProb ? a->winProb > b->winProb : a->umaban < b->umaban;
        });
        for (size_t i = 0; i < forecast.size(); ++i)
            forecast[i]->winProbRank = static_cast<int>(i) + 1;
    }
}

// Which runners the odds filter lets into the groupings' lines.
void applyOddsFilter(const ReportFilter& filter, ReportData::Races& loaded)
{
    // One limit is enough to switch the filter on. buildReport reads the flag to decide whether to
    // count by which odds the runners were filtered.
    loaded.oddsFiltered = filter.oddsMin > 0 || filter.oddsMax > 0;
    if (!loaded.oddsFiltered)
        return;
    for (RaceFigures& race : loaded.races) {
        for (RunnerFigures& runner : race.runners)
            runner.inOddsRange = withinOdds(filter, filterOdds(runner));
    }
}

// What the races with results paid: whether 単勝 and 複勝 were sold, each
// runner's 単勝 and 複勝 return, and each formation's outcome.
void settleRaces(std::vector<RaceFigures>& races)
{
    // Comes last, since the formations need the scratches. A race without results is left
    // unsettled, and both buildReport and cumulativeProfit pass over it.
    for (RaceFigures& race : races) {
        if (!race.hasResults)
            continue;
        for (const Payout& payout : race.payouts) {
            if (payout.bet != BetKind::Win && payout.bet != BetKind::Place)
                continue;
            (payout.bet == BetKind::Win ? race.winSold : race.placeSold) = true;
            for (RunnerFigures& runner : race.runners) {
                // Adds instead of assigning, so several payouts for the same horse are summed.
                if (runner.umaban == payout.numbers.at(0))
                    (payout.bet == BetKind::Win ? runner.winYen : runner.placeYen) += payout.yen;
            }
        }
        evaluateFormations(race);
    }
}

} // namespace

// The expected return in percent of the stake: 0.25 at odds of 5.0 gives 125. Odds of 0 or less
// give 0.
double expectedValuePercent(double winProbability, double odds)
{
    return odds > 0 ? 100.0 * winProbability * odds : 0.0;
}

int expectedValueBand(double percent)
{
    // A product that is 100 % but for the last bit of its rounding (1/3.7 at
    // odds of 3.7 gives 99.99999999999999) is 100 %.
    constexpr double kRounding = 1e-9;
    // Starts in band 1, which has no floor to reach, and climbs to the last band whose floor is
    // met. The floors must therefore rise with their index.
    int band = 1;
    for (int b = 1; b < kExpectedValueBands; ++b) {
        if (percent + kRounding >= kExpectedValueBandFloors[b])
            band = b + 1;
    }
    return band;
}

double GroupLine::winRate() const
{
    return percent(wins, runners);
}

double GroupLine::topTwoRate() const
{
    return percent(wins + seconds, runners);
}

double GroupLine::topThreeRate() const
{
    return percent(wins + seconds + thirds, runners);
}

// The return over the money staked, in percent: 640 yen back from 5 tickets of 100 yen is 128.
// winStakes counts tickets and can be below runners, as races that did not sell 単勝 add none.
double GroupLine::winRecovery() const
{
    return percent(winReturn, winStakes * 100LL);
}

// Has its own stakes, because a race may have paid 単勝 and not 複勝.
double GroupLine::placeRecovery() const
{
    return percent(placeReturn, placeStakes * 100LL);
}

// The share of counted races with at least one winning ticket, not the share of tickets that won.
double FormationLine::hitRate() const
{
    return percent(hits, races);
}

double FormationLine::recovery() const
{
    return percent(payback, cost());
}

// Reads everything the reports need in one go. The returned data no longer depends on the database
// and can be given to buildReport with different groupings; a changed filter needs a new load,
// since ranges and races are fixed here.
ReportData loadReportData(db::Database& history, const ReportFilter& filter)
{
    ReportData data;
    ReportData::Races& loaded = data.races();
    // What the file holds of the filter's races...
    const QHash<qint64, size_t> raceIndex = readRaces(history, filter, loaded);
    readRunners(history, filter, loaded.races, raceIndex);
    readLiveOdds(history, filter, loaded.races, raceIndex);
    readUserMarks(history, filter, loaded.races, raceIndex);
    readPayouts(history, filter, loaded.races, raceIndex);
    readResults(history, filter, loaded.races, raceIndex);
    // ... and what follows from it: 単勝人気 and 勝率順位 leave the scratched
    // runners out, and the formations refund their tickets.
    rankByLiveOdds(loaded.races);
    applyWinProbabilities(loaded.races);
    // Needs the live odds, and comes after the ranks on purpose of their meaning: a filtered-out
    // runner still holds its rank, so the others do not move up.
    applyOddsFilter(filter, loaded);
    settleRaces(loaded.races);
    return data;
}

// Adds the loaded races up for one grouping in a single pass. The data is not changed, and the
// formation lines come out the same for all groupings.
Report buildReport(const ReportData& data, Grouping grouping)
{
    Report report;
    report.grouping = grouping;
    std::map<int, GroupLine> groups;
    std::array<FormationLine, kFormations> formations;
    for (int f = 0; f < kFormations; ++f)
        formations[static_cast<size_t>(f)].formation = static_cast<Formation>(f);
    int lastDay = -1;
    bool dayLiveKnown = false;
    // Closes the day that has just been summed: if none of its counted races had a live download,
    // its scratches are unknown. The -1 before the first day keeps that from being counted.
    const auto closeDay = [&] {
        if (lastDay >= 0 && !dayLiveKnown)
            ++report.daysWithoutScratchInfo;
    };
    for (const RaceFigures& race : data.races().races) {
        // Races without results are counted and otherwise ignored; a day made up of such races
        // does not enter the number of days.
        if (!race.hasResults) {
            ++report.racesWithoutResults;
            continue;
        }
        ++report.races;
        // A change of index means a new day, which holds because the races are in date order. The
        // previous day is closed before its flag is reset.
        if (race.day != lastDay) {
            closeDay();
            ++report.days;
            lastDay = race.day;
            dayLiveKnown = false;
        }
        dayLiveKnown = dayLiveKnown || race.liveKnown;
        report.racesWithoutWin += race.winSold ? 0 : 1;
        report.racesWithoutPlace += race.placeSold ? 0 : 1;
        report.racesWithoutLiveOdds += race.liveKnown ? 0 : 1;
        // Newcomer races in which no runner has a rank in this grouping; they add nothing to the
        // groups, and the count accounts for that.
        if (race.classCode == codes::kNewcomerClass &&
            std::none_of(race.runners.begin(), race.runners.end(),
                         [grouping](const RunnerFigures& runner) { return rankOf(runner, grouping) > 0; }))
            ++report.newcomerRacesWithoutIndex;
        for (const RunnerFigures& runner : race.runners) {
            // A scratched runner is counted once here and leaves the rest of the sums, as its
            // stake would be refunded.
            if (runner.scratched) {
                ++report.scratchedRunners;
                continue;
            }
            // Counted before the range is tested, so these two figures cover all starters the
            // filter looked at, the excluded ones too.
            if (data.races().oddsFiltered)
                ++(runner.liveOdds > 0 ? report.runnersByLiveOdds : report.runnersByForecastOdds);
            // One runner enters at most one of the two counts: a missing 勝率 goes first, and
            // missing odds are counted just for runners that have one.
            if (staked(runner) && runner.winProb < 0)
                ++report.runnersWithoutWinProb;
            else if (staked(runner) && filterOdds(runner) <= 0)
                ++report.runnersWithoutOdds;
            const int rank = rankOf(runner, grouping);
            if (rank <= 0 || !staked(runner))
                continue;
            // The first runner of a rank creates its line.
            GroupLine& line = groups[rank];
            line.rank = rank;
            ++line.runners;
            line.wins += runner.place == 1 ? 1 : 0;
            line.seconds += runner.place == 2 ? 1 : 0;
            line.thirds += runner.place == 3 ? 1 : 0;
            // Stakes grow just where the bet was sold, while runners grows regardless; rates
            // divide by runners and recoveries by stakes.
            line.winStakes += race.winSold ? 1 : 0;
            line.placeStakes += race.placeSold ? 1 : 0;
            line.winReturn += runner.winYen;
            line.placeReturn += runner.placeYen;
        }
        for (size_t f = 0; f < formations.size(); ++f) {
            const FormationOutcome& outcome = race.formations[f];
            if (!outcome.counted)
                continue;
            FormationLine& line = formations[f];
            ++line.races;
            line.tickets += outcome.tickets;
            line.payback += outcome.payback;
            // One hit a race at most, even when a dead heat paid several tickets.
            line.hits += outcome.payback > 0 ? 1 : 0;
        }
    }
    // The loop closes a day when the next one begins, so the last day has to be closed here.
    closeDay();
    // The map is ordered by rank, so the lines come out from the smallest rank up; a rank without
    // runners has no line.
    for (const auto& [rank, line] : groups)
        report.groups.append(line);
    // All four lines are returned, in enum order, even those with no counted race.
    report.formations = QList<FormationLine>(formations.begin(), formations.end());
    return report;
}

Report runReport(db::Database& history, const ReportFilter& filter, Grouping grouping)
{
    return buildReport(loadReportData(history, filter), grouping);
}

// Builds one point for each day with results, first with the day's own cost and payback, then with
// the running total. A day on which the line staked nothing still gets its point, so the curve
// stays level there.
QList<ProfitPoint> cumulativeProfit(const ReportData& data, const ProfitLine& line)
{
    QList<ProfitPoint> points;
    for (const RaceFigures& race : data.races().races) {
        if (!race.hasResults)
            continue;
        const QDate date = data.races().days.at(race.day);
        // Comparing with the last point is enough, because the races are in date order.
        if (points.isEmpty() || points.last().date != date)
            points.append(ProfitPoint{date, 0, 0, 0});
        ProfitPoint& point = points.last();
        if (line.bet == ProfitLine::Bet::Formation) {
            const FormationOutcome& outcome = race.formations[static_cast<size_t>(line.formation)];
            if (outcome.counted) {
                point.cost += outcome.tickets * 100LL;
                point.payback += outcome.payback;
            }
        } else {
            // Follows the same rules as the group lines of buildReport: unsold bets, scratched
            // runners and those outside the odds range cost nothing. The curve therefore ends at
            // the profit the matching line shows.
            const bool sold = line.bet == ProfitLine::Bet::Win ? race.winSold : race.placeSold;
            for (const RunnerFigures& runner : race.runners) {
                if (!sold || !staked(runner) || rankOf(runner, line.grouping) != line.rank)
                    continue;
                point.cost += 100;
                point.payback += line.bet == ProfitLine::Bet::Win ? runner.winYen : runner.placeYen;
            }
        }
    }
    // A second pass, once the days are complete: days of -300 and +500 yen give totals of -300 and
    // then 200.
    qint64 running = 0;
    for (ProfitPoint& point : points) {
        running += point.payback - point.cost;
        point.cumulativeProfit = running;
    }
    return points;
}

// Gives the range of days and the venues and classes that occur in the whole history, whatever the
// filter.
HistoryOverview historyOverview(db::Database& history)
{
    HistoryOverview overview;
    // An aggregate without GROUP BY returns one row even from an empty table, so row 0 exists; the
    // dates are then null and become empty texts, with a count of 0.
    const db::Snapshot days = history.query(QStringLiteral("SELECT min(ymd), max(ymd), count(*) FROM hist_days"));
    overview.firstDay = days.row(0).at(0).toString();
    overview.lastDay = days.row(0).at(1).toString();
    overview.days = days.row(0).at(2).toInt();
    // Collects the first column of a query; null and empty values are kept out by the queries
    // themselves.
    const auto distinct = [&history](const QString& sql) {
        QStringList values;
        const db::Snapshot rows = history.query(sql);
        for (qsizetype i = 0; i < rows.rowCount(); ++i)
            values.append(rows.row(i).at(0).toString());
        return values;
    };
    overview.venues = distinct(
        QStringLiteral("SELECT DISTINCT venue FROM hist_races WHERE venue IS NOT NULL AND venue <> '' ORDER BY venue"));
    overview.classCodes = distinct(
        QStringLiteral("SELECT DISTINCT class_code FROM hist_races WHERE class_code IS NOT NULL AND class_code <> ''"
                       " ORDER BY class_code"));
    return overview;
}

} // namespace tarbek::history
