/*
 * Computes the day's rankings in memory and writes them back within one transaction. A run loads
 * the lookup rows and the runners, then takes each race with odds through the rating, jockey,
 * popularity and index passes. That order matters, because later passes read ranks and figures
 * that earlier ones left in the runner objects. Win potentials follow for all loaded race codes
 * and build on those ranks. Most results are staged per runner and flushed race by race, and a
 * global flag refuses a second run while events are processed.
 */
#include "rating/make_ranking.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "rating/index_formula.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

namespace tarbek::rating {

namespace {

using common::MessageIcon;

// Guards against re-entry: the run processes events between its statements, and one of those
// events could ask for another run.
bool g_running = false;

// Rows of the rate table, the jockey statistics and the user's points, read
// once per run: they do not change while it works, and a lookup per runner
// and table would cost a query each. Each answers as its one-row query would.
class LookupCache {
public:
    void load(db::Database& database, bool withPoints)
    {
        const db::Snapshot rates =
            database.query(QStringLiteral("SELECT 識別, oddsptn, 順位, 率 FROM T_指数 ORDER BY rowid"));
        for (qsizetype i = 0; i < rates.rowCount(); ++i) {
            const QVariantList& row = rates.row(i);
            // In SQL a comparison with NULL matches nothing, so the one-row query would never find
            // such a row. Without this test toInt() would turn a NULL into 0 and the row could
            // answer for rank 0.
            if (row.at(0).isNull() || row.at(1).isNull() || row.at(2).isNull())
                continue;
            // The query of a single rate reads the last matching row.
            m_rates.insert(rateKey(row.at(0).toString(), row.at(1).toInt(), row.at(2).toInt()), row.at(3).toFloat());
        }

        const db::Snapshot jockeys = database.query(
            QStringLiteral(
                "SELECT 場所, BKISYCD, 万馬券３連複 FROM [S1_騎手sub] WHERE 無視=? AND 区分=? ORDER BY rowid"),
            {0, 2});
        for (qsizetype i = 0; i < jockeys.rowCount(); ++i) {
            const QVariantList& row = jockeys.row(i);
            if (row.at(0).isNull() || row.at(1).isNull())
                continue;
            const QString key = pairKey(row.at(0).toString(), row.at(1).toString());
            // The first matching row gives the figure.
            if (!m_jockeyFigures.contains(key))
                m_jockeyFigures.insert(key, jockeyTenThousands(row.at(2).toDouble()));
        }

        // With the additions off, ratingPass writes 0 without asking for points, so MY_data need
        // not be read.
        if (!withPoints)
            return;
        const db::Snapshot points =
            database.query(QStringLiteral("SELECT 区分, CODE, ポイント FROM MY_data ORDER BY rowid"));
        for (qsizetype i = 0; i < points.rowCount(); ++i) {
            const QVariantList& row = points.row(i);
            if (row.at(0).isNull() || row.at(1).isNull())
                continue;
            // The kind goes through toInt() so that the key is spelt as points() builds it, for
            // example "2" for a jockey.
            const QString key = pairKey(QString::number(row.at(0).toInt()), row.at(1).toString());
            if (!m_points.contains(key))
                m_points.insert(key, row.at(2).toInt());
        }
    }

    int points(int kind, const QString& code) const { return m_points.value(pairKey(QString::number(kind), code), 0); }

    float rate(const QString& kind, int pattern, int rank, float value) const
    {
        if (value == 0)
            return 0;
        return m_rates.value(rateKey(kind, pattern, rank), 0.0f);
    }

    int jockeyFigure(const QString& venue, const QString& jockeyCode) const
    {
        // The -1 marks a jockey without statistics at this venue; jockeyPass gives such a runner
        // no position.
        return m_jockeyFigures.value(pairKey(venue, jockeyCode), -1);
    }

private:
    // The separator keeps the parts apart: without it "1" with "23" and "12" with "3" would share
    // the key "123".
    static QString pairKey(const QString& first, const QString& second) { return first + u'\x1f' + second; }
    static QString rateKey(const QString& kind, int pattern, int rank)
    {
        return kind + u'\x1f' + QString::number(pattern) + u'\x1f' + QString::number(rank);
    }

    QHash<QString, float> m_rates;
    QHash<QString, int> m_jockeyFigures;
    QHash<QString, int> m_points;
};

// One row of Q_DEN2, with the figures this run has written so far.
struct Runner {
    // These five stay as the variants the query returned, so that the UPDATE statements bind the
    // very values that were read.
    QVariant raceCode;
    QVariant horseNumber;
    QVariant date;
    QVariant venue;
    QVariant raceNumber;
    std::optional<int> rating; // empty when the runner file gave none
    double odds = 0;           // as stored, for ordering
    QString horseCode, jockeyCode, trainerCode, sireCode;
    // Empty means that no figure was ever stored, -1 that the statistics have no row. An unrated
    // runner keeps the loaded value, a rated one gets a fresh value in ratingPass.
    std::optional<int> jockeyFigure;
    int leadCount = 0;
    int prominentCount = 0;
    float lastTimeDifference = 0;
    std::optional<int> popularityRank;
    std::optional<int> ratingRank;
    std::optional<int> winPotential;
    // The first four are rewritten for rated runners from the points of horse, jockey, trainer and
    // sire. The fifth, 加算5, is only read from the table and handed to the index.
    int additions[5] = {0, 0, 0, 0, 0};

    // Patterns, rates and indices use single precision, while the sorts compare the stored double.
    float singleOdds() const { return static_cast<float>(odds); }
};

std::optional<int> optionalInt(const QVariant& value)
{
    // NULL must stay distinct from 0: the passes skip a runner without a rating but would rank one
    // rated 0.
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

// Orders as the database does: NULL below every number.
template <typename T> int compareNullable(const std::optional<T>& left, const std::optional<T>& right)
{
    // With one side empty the difference of the two flags decides: 0 - 1 = -1 when only the left
    // is empty, 1 when only the right is, and 0 when both are.
    if (!left || !right)
        return int(bool(left)) - int(bool(right));
    return *left < *right ? -1 : (*right < *left ? 1 : 0);
}

int compareValues(double left, double right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

// The code finds the race's runners for the rating side, the other three fields find them for the
// odds side.
struct RaceWithOdds {
    QString raceCode;
    QVariant date;
    QVariant venue;
    QVariant raceNumber;
};

// A key for the race a runner's odds name: date, venue and race number.
std::optional<QString> oddsRaceKey(const QVariant& date, const QVariant& venue, const QVariant& raceNumber)
{
    // A NULL part gives no key, as it would match nothing in SQL. Such a runner takes no part in
    // the popularity ranking.
    if (date.isNull() || venue.isNull() || raceNumber.isNull())
        return std::nullopt;
    // The race number is normalised through an integer, so that a stored 5 and a text "05" give
    // the same key.
    return date.toString() + u'\x1f' + venue.toString() + u'\x1f' + QString::number(raceNumber.toLongLong());
}

// The values of 識別 in T_指数: "R" rows hold rates by rating rank, "N" rows by popularity rank.
const QString kRatingKind = QStringLiteral("R");
const QString kPopularityKind = QStringLiteral("N");

// One object serves one run. The group tables hold positions in m_runners, so that vector must not
// be reordered or shortened once loadRunners() has filled it.
class RankingRun {
public:
    RankingRun(db::Database& database, RankingMode mode, bool applyAdditions, common::ProgressObserver& progress)
        : m_database(database), m_mode(mode), m_applyAdditions(applyAdditions), m_progress(progress)
    {
    }

    void run()
    {
        m_progress.setPanelText(QString::fromUtf16(u"ランキング作成中"));
        db::Database::Transaction writes(m_database);
        m_lookups.load(m_database, m_applyAdditions);
        loadRunners();

        const QList<RaceWithOdds> races = racesWithOdds();
        for (qsizetype n = 0; n < races.size(); ++n) {
            showRaceProgress(QString::number(n + 1) + QString::fromUtf16(u"R目を作成中"));
            rankRace(races.at(n));
        }
        // Comes after the loop because it uses the rating and popularity ranks that rankRace()
        // sets.
        rankWinPotential();
        // Runs after the last pass, so none of the figures written above can overwrite its effect,
        // and it shares their commit.
        m_database.executeStoredAction(QString::fromUtf16(u"Q_新馬戦指数クリア"));
        writes.commit();

        // Follows the commit, so the message never announces figures that could still be rolled
        // back.
        if (m_mode == RankingMode::Recompute) {
            m_progress.showMessage(QString::fromUtf16(u"指数の再計算が完了しました。") + u'\n',
                                   QString::fromUtf16(u"終了確認"), common::MessageIcon::Information);
            m_progress.setPanelText(QString());
        }
    }

private:
    // The import dialog's bar starts from 0 for every race; the status bar
    // shows only the text.
    void showRaceProgress(const QString& text)
    {
        m_progress.setPanelText(text);
        if (m_mode == RankingMode::Import)
            m_progress.setProgress(0);
    }

    void loadRunners()
    {
        // The columns are read by position below, so this list and the row.at() numbers must
        // change together: 加算1 is 17 and WP is 22.
        const db::Snapshot rows = m_database.query(QString::fromUtf16(
            u"SELECT RACECD, ymd, basyo, rno, umaban, RATING, odds, UMACD, BKISYCD, BKYUSCD, SYUBOCD, 騎手万指数, "
            u"TNIGE, TSENKO, 前走タイム差, 人気順位, RT順位, 加算1, 加算2, 加算3, 加算4, 加算5, WP "
            u"FROM Q_DEN2 ORDER BY RACECD, umaban"));
        m_runners.reserve(rows.rowCount());
        for (qsizetype i = 0; i < rows.rowCount(); ++i) {
            const QVariantList& row = rows.row(i);
            Runner runner;
            runner.raceCode = row.at(0);
            runner.date = row.at(1);
            runner.venue = row.at(2);
            runner.raceNumber = row.at(3);
            runner.horseNumber = row.at(4);
            runner.rating = optionalInt(row.at(5));
            runner.odds = row.at(6).toDouble();
            runner.horseCode = row.at(7).toString();
            runner.jockeyCode = row.at(8).toString();
            runner.trainerCode = row.at(9).toString();
            runner.sireCode = row.at(10).toString();
            runner.jockeyFigure = optionalInt(row.at(11));
            runner.leadCount = row.at(12).toInt();
            runner.prominentCount = row.at(13).toInt();
            runner.lastTimeDifference = row.at(14).toFloat();
            // The stored ranks are the starting point. A race without odds gets no new ones, and
            // its win potential is then computed from these.
            runner.popularityRank = optionalInt(row.at(15));
            runner.ratingRank = optionalInt(row.at(16));
            for (int a = 0; a < 5; ++a)
                runner.additions[a] = row.at(17 + a).toInt();
            runner.winPotential = optionalInt(row.at(22));

            // The position the runner will take, read before push_back() at the end of the loop
            // adds it.
            const int index = static_cast<int>(m_runners.size());
            // Without a race code a runner joins no rating or win potential group, but its date,
            // venue and number can still place it in an odds group.
            if (!runner.raceCode.isNull()) {
                const QString raceCode = runner.raceCode.toString();
                if (!m_byRaceCode.contains(raceCode))
                    m_raceCodes.append(raceCode);
                m_byRaceCode[raceCode].append(index);
            }
            if (const auto key = oddsRaceKey(runner.date, runner.venue, runner.raceNumber))
                m_byOddsRace[*key].append(index);
            m_runners.push_back(std::move(runner));
        }
    }

    QList<RaceWithOdds> racesWithOdds()
    {
        const db::Snapshot rows = m_database.query(
            QStringLiteral("SELECT RACECD, ymd, basyo, rno, count(*) AS Rcnt FROM K_odds WHERE kaisu=? "
                           "GROUP BY RACECD, ymd, basyo, rno ORDER BY ymd, basyo, rno"),
            {0});
        QList<RaceWithOdds> races;
        for (qsizetype i = 0; i < rows.rowCount(); ++i) {
            const QVariantList& row = rows.row(i);
            races.append({row.at(0).toString(), row.at(1), row.at(2), row.at(3)});
        }
        return races;
    }

    // The runners of a group in the order of two sort keys; the load order
    // (race code, horse number) decides what the keys leave equal.
    template <typename Compare> QList<int> ordered(QList<int> indexes, Compare compare) const
    {
        // Sorts the copy passed by value, so the stored group keeps its load order for the next
        // sort.
        std::stable_sort(indexes.begin(), indexes.end(),
                         [&](int left, int right) { return compare(m_runners[left], m_runners[right]) < 0; });
        return indexes;
    }

    static int byRatingThenOddsDescending(const Runner& left, const Runner& right)
    {
        // Swapping the sides turns the order round: for 75 on the left and 80 on the right the
        // result is 1, which puts 80 first. Empty ratings end up last.
        if (const int c = compareNullable(right.rating, left.rating))
            return c;
        return compareValues(right.odds, left.odds);
    }

    static int byJockeyFigureThenOddsDescending(const Runner& left, const Runner& right)
    {
        if (const int c = compareNullable(right.jockeyFigure, left.jockeyFigure))
            return c;
        return compareValues(right.odds, left.odds);
    }

    static int byOddsThenRatingDescending(const Runner& left, const Runner& right)
    {
        // The lowest odds come first, so position 1 is the favourite. At equal odds a rating of 60
        // goes before one of 55.
        if (const int c = compareValues(left.odds, right.odds))
            return c;
        return compareNullable(right.rating, left.rating);
    }

    static int byWinPotentialDescendingThenRatingRank(const Runner& left, const Runner& right)
    {
        // Potential descends and runners without one come last, while the rank ascends: at equal
        // potential, rating rank 2 goes before 5.
        if (const int c = compareNullable(right.winPotential, left.winPotential))
            return c;
        return compareNullable(left.ratingRank, right.ratingRank);
    }

    // The passes stage their figures per runner; each runner touched by a
    // race's passes is then written with one statement. The figures are those
    // the passes would write one by one: no pass reads a figure back from the
    // table, they read it from the runner's row here.
    void stage(int index, const QString& assignments, const QVariantList& values)
    {
        // Assignments and values grow side by side, so each call must bring as many values as
        // question marks, in the same order. Staging "RT順位=?" with 1 and then "騎手万指数no=?" with 3
        // gives one SET list with the values 1, 3.
        Staged& staged = m_staged[index];
        if (staged.assignments.isEmpty())
            m_stagedOrder.append(index);
        else
            staged.assignments += QStringLiteral(", ");
        staged.assignments += assignments;
        staged.values += values;
    }

    void writeStaged()
    {
        for (int index : std::as_const(m_stagedOrder)) {
            Staged& staged = m_staged[index];
            const Runner& runner = m_runners[index];
            // The WHERE values go in last, behind those of the SET list, because placeholders are
            // filled from left to right.
            staged.values << runner.raceCode << runner.horseNumber;
            m_database.execute(QStringLiteral("UPDATE W_DEN2 SET ") + staged.assignments +
                                   QStringLiteral(" WHERE RACECD=? AND umaban=?"),
                               staged.values);
            m_progress.processEvents();
        }
        // The same runner is staged again for its win potential. Left uncleared, the old entry
        // would grow further behind its WHERE values and the placeholders would no longer line up.
        m_staged.clear();
        m_stagedOrder.clear();
    }

    void rankRace(const RaceWithOdds& race)
    {
        const QList<int> sameRace = m_byRaceCode.value(race.raceCode);
        const auto oddsKey = oddsRaceKey(race.date, race.venue, race.raceNumber);
        // Sorted ahead of the passes, because the favourite's odds at its head give the pattern
        // that selects the rates of both rankings.
        const QList<int> popularity =
            ordered(oddsKey ? m_byOddsRace.value(*oddsKey) : QList<int>(), byOddsThenRatingDescending);
        // A race whose odds name no runner has no favourite and counts as open.
        const quint8 pattern =
            popularity.isEmpty() ? oddsPattern(9999.9f) : oddsPattern(m_runners[popularity.first()].singleOdds());

        // Also serves the index pass, since no pass changes a rating or the odds this order rests
        // on.
        const QList<int> byRating = ordered(sameRace, byRatingThenOddsDescending);
        ratingPass(byRating, pattern);
        // This order can only be built now: ratingPass has just refreshed the jockey figures it
        // sorts by.
        jockeyPass(ordered(sameRace, byJockeyFigureThenOddsDescending));
        popularityPass(popularity, pattern, race.raceCode);
        // Needs the rating rank and the popularity rank, so it runs after both passes.
        indexPass(byRating);
        writeStaged();
    }

    void ratingPass(const QList<int>& order, quint8 pattern)
    {
        for (int k = 1; k <= order.size(); ++k) {
            const int index = order.at(k - 1);
            Runner& runner = m_runners[index];
            // Unrated runners stand at the end of this order, so skipping them leaves no gap:
            // ratings 80, none and 75 give the ranks 1, none and 2.
            if (!runner.rating)
                continue;
            runner.ratingRank = k;
            runner.jockeyFigure = m_lookups.jockeyFigure(runner.venue.toString(), runner.jockeyCode);
            const QString* codes[4] = {&runner.horseCode, &runner.jockeyCode, &runner.trainerCode, &runner.sireCode};
            // The codes stand in the order of the kinds in MY_data, so a + 1 is the kind: 1 horse
            // up to 4 sire. With the additions off the 0 is still written, which clears the points
            // of an earlier run.
            for (int a = 0; a < 4; ++a)
                runner.additions[a] = m_applyAdditions ? m_lookups.points(a + 1, *codes[a]) : 0;
            const float rate = m_lookups.rate(kRatingKind, pattern, k, static_cast<float>(*runner.rating));
            stage(index, QString::fromUtf16(u"RT順位=?, RT率=?, 騎手万指数=?, 加算1=?, 加算2=?, 加算3=?, 加算4=?"),
                  {k, storedSingle(rate), *runner.jockeyFigure, runner.additions[0], runner.additions[1],
                   runner.additions[2], runner.additions[3]});
        }
    }

    void jockeyPass(const QList<int>& order)
    {
        for (int k = 1; k <= order.size(); ++k) {
            const Runner& runner = m_runners[order.at(k - 1)];
            // Only a real figure gets a position. An unrated runner can have one too, if its
            // figure was loaded from the table.
            if (!runner.jockeyFigure || *runner.jockeyFigure == -1)
                continue;
            stage(order.at(k - 1), QString::fromUtf16(u"騎手万指数no=?"), {k});
        }
    }

    void popularityPass(const QList<int>& order, quint8 pattern, const QString& raceCode)
    {
        for (int k = 1; k <= order.size(); ++k) {
            const int index = order.at(k - 1);
            Runner& runner = m_runners[index];
            // The rank goes to the runner's odds rows of every kind, downloaded ones included.
            m_database.execute(
                QStringLiteral("UPDATE K_odds SET jyuni=? WHERE ymd=? AND basyo=? AND rno=? AND umaban=?"),
                {k, runner.date, runner.venue, runner.raceNumber, runner.horseNumber});
            // Kept in the runner as well, because the index pass and the win potential read the
            // rank from there.
            runner.popularityRank = k;
            const float rate = m_lookups.rate(kPopularityKind, pattern, k, runner.singleOdds());
            stage(index, QString::fromUtf16(u"人気順位=?, oddsptn=?, 人気率=?"), {k, int(pattern), storedSingle(rate)});
        }
        // With no runner found through the odds, the pattern served only the rating rates, and
        // W_DEN1 keeps the パターン it has.
        if (order.isEmpty())
            return;
        m_database.execute(QString::fromUtf16(u"UPDATE W_DEN1 SET パターン=? WHERE RACECD=?"),
                           {int(pattern), raceCode});
        m_progress.processEvents();
    }

    void indexPass(const QList<int>& order)
    {
        for (int index : order) {
            const Runner& runner = m_runners[index];
            if (!runner.rating)
                continue;
            IndexInputs inputs;
            inputs.rating = *runner.rating;
            inputs.leadCount = runner.leadCount;
            inputs.prominentCount = runner.prominentCount;
            // ratingPass has filled the figure of each rated runner, so the 0 covers only an empty
            // value; the -1 for no statistics row goes in unchanged.
            inputs.jockeyFigure = runner.jockeyFigure.value_or(0);
            inputs.lastTimeDifference = runner.lastTimeDifference;
            // A runner outside the odds group brings the rank loaded from the table, or none.
            inputs.popularityRank = runner.popularityRank;
            inputs.odds = runner.singleOdds();
            inputs.ratingRank = runner.ratingRank;
            std::copy(std::begin(runner.additions), std::end(runner.additions), std::begin(inputs.additions));
            const IndexFigures figures = computeIndex(inputs);
            stage(index, QString::fromUtf16(u"基準指数=?, 総合率=?"),
                  {storedSingle(figures.baseIndex), storedSingle(figures.totalRate)});
        }
    }

    // Every race of the day's runners, with or without forecast odds.
    void rankWinPotential()
    {
        QStringList raceCodes = m_raceCodes;
        std::sort(raceCodes.begin(), raceCodes.end());
        for (const QString& raceCode : raceCodes) {
            const QList<int> runners = m_byRaceCode.value(raceCode);
            for (int index : runners) {
                Runner& runner = m_runners[index];
                if (!runner.rating)
                    continue;
                runner.winPotential =
                    winPotential(*runner.rating, runner.singleOdds(), runner.ratingRank, runner.popularityRank);
                stage(index, QStringLiteral("WP=?"), {*runner.winPotential});
            }
            // Sorted only after the loop, since the order needs the new potential of each rated
            // runner in the race.
            const QList<int> order = ordered(runners, byWinPotentialDescendingThenRatingRank);
            // Unrated runners are numbered as well, by the potential loaded for them, or at the
            // end when they have none.
            for (int k = 1; k <= order.size(); ++k)
                stage(order.at(k - 1), QString::fromUtf16(u"WP順位=?"), {k});
            writeStaged();
        }
    }

    db::Database& m_database;
    RankingMode m_mode;
    bool m_applyAdditions;
    common::ProgressObserver& m_progress;
    LookupCache m_lookups;
    // Filled once by loadRunners(); the passes hold references into it, which a later append could
    // invalidate.
    std::vector<Runner> m_runners;
    QStringList m_raceCodes;
    QHash<QString, QList<int>> m_byRaceCode;
    QHash<QString, QList<int>> m_byOddsRace;

    struct Staged {
        QString assignments;
        QVariantList values;
    };
    QHash<int, Staged> m_staged;
    // A QHash has no fixed order, so this list keeps the order of first staging for the writes.
    QList<int> m_stagedOrder;
};

} // namespace

bool MakeRanking(db::Database& database, RankingMode mode, bool applyAdditions, common::ProgressObserver& progress)
{
    // Returns before the guard below exists, so a refused call does not clear the flag of the run
    // in progress.
    if (g_running)
        return false;
    g_running = true;
    // The destructor clears the flag on every way out, including an exception from run();
    // otherwise all later calls would be refused.
    struct Reset {
        ~Reset() { g_running = false; }
    } reset;
    RankingRun(database, mode, applyAdditions, progress).run();
    return true;
}

bool rankingRunning()
{
    return g_running;
}

} // namespace tarbek::rating
