// The forecast as the history stores it: each day by the fit of its meeting
// week, learnt on the races with results before the week and never after.

#include "history_fixture.h"

#include "db/snapshot.h"
#include "forecast/week_model.h"
#include "history/forecast_evaluation.h"
#include "history/forecast_store.h"
#include "history/odds_snapshots.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

using namespace tarbek;
using test::HandMadeDay;

namespace {

const QString kVenues[] = {QString::fromUtf16(u"東京"), QString::fromUtf16(u"中山"), QString::fromUtf16(u"京都"),
                           QString::fromUtf16(u"阪神")};
constexpr int kRacesPerVenue = 12;
constexpr int kRunners = 10;

// Saturdays and Sundays from 2026-01-03 on: 48 races a day, ten runners
// each, whose 総合率 says something of how they finish.
// Run twice: reading the training days afresh for every week, and keeping
// them in memory across the weeks as import-all does, where a day whose
// results change must be read again.
class ForecastHistory : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        history::openHistory(m_history, m_install.folders().historyPath());
        if (GetParam())
            m_kept.emplace();
    }

    static QString dayOf(int n) // n = 0, 1, 2 …: Sat, Sun, Sat …
    {
        return QDate(2026, 1, 3).addDays((n / 2) * 7 + n % 2).toString(QStringLiteral("yyyyMMdd"));
    }

    static QString raceCode(int venue, const QString& date, int race)
    {
        return QStringLiteral("%1%2%3%4")
            .arg(venue + 5, 2, 10, QLatin1Char('0'))
            .arg(date.left(4))
            .arg(date.mid(4, 4))
            .arg(race, 2, 10, QLatin1Char('0'));
    }

    // Imports day n into the race database and writes it to the history.
    void writeDay(int n)
    {
        HandMadeDay day(m_install.database());
        // One transaction: the race database syncs to disk once, not per row.
        db::Database::Transaction building(m_install.database());
        day.clear();
        std::mt19937 random(1000u + static_cast<unsigned>(n));
        std::normal_distribution<double> noise(0.0, 8.0);
        const QString date = dayOf(n);
        for (int venue = 0; venue < 4; ++venue) {
            for (int race = 1; race <= kRacesPerVenue; ++race) {
                const QString code = raceCode(venue, date, race);
                day.addRace(code, date, kVenues[venue], QStringLiteral("1"), 1600);
                std::vector<std::pair<double, int>> finish;
                for (int horse = 1; horse <= kRunners; ++horse) {
                    const double rate = 80.0 - 3.0 * horse;
                    day.addRunners(code, {{horse, rate, horse, horse, horse, 2.0 + horse}});
                    finish.emplace_back(rate + noise(random), horse);
                }
                std::sort(finish.rbegin(), finish.rend());
                addFinish(day, code, finish[0].second, finish[1].second, finish[2].second);
            }
        }
        building.commit();
        history::writeDay(m_history, m_install.database(), QDateTime(QDate(2026, 2, 1), QTime(9, 0)), kept());
    }

    // The training days of the run, in the test that keeps them.
    history::TrainingDays* kept() { return m_kept ? &*m_kept : nullptr; }

    static void addFinish(HandMadeDay& day, const QString& code, int first, int second, int third)
    {
        const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        day.addResults(code, {{"tanno1", first},
                              {"tanhaito1", 300},
                              {"ut1", two(first) + two(second)},
                              {"uthaito1", 900},
                              {"t31", two(first) + two(second) + two(third)},
                              {"t3haito1", 5000}});
    }

    // The stored 勝率 of a day, by race code and horse number.
    QMap<QString, QVariant> storedWinProbabilities(const QString& date)
    {
        QMap<QString, QVariant> stored;
        const db::Snapshot rows =
            m_history.query(QStringLiteral("SELECT r.racecd, u.umaban, u.win_prob FROM hist_runners AS u"
                                           " JOIN hist_races AS r ON r.race_id = u.race_id WHERE r.ymd = ?"),
                            {date});
        for (qsizetype i = 0; i < rows.rowCount(); ++i)
            stored.insert(rows.row(i).at(0).toString() + u'/' + rows.row(i).at(1).toString(), rows.row(i).at(2));
        return stored;
    }

    test::TempInstall m_install;
    db::Database m_history;
    std::optional<history::TrainingDays> m_kept;
};

INSTANTIATE_TEST_SUITE_P(TrainingDays, ForecastHistory, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "KeptInMemory" : "ReadEachWeek";
                         });

TEST_P(ForecastHistory, EachWeekLearnsFromTheWeeksBeforeItOnly)
{
    for (int n = 0; n < 7; ++n)
        writeDay(n);
    // Three weeks (288 races) before the fourth: too little.
    const std::optional<forecast::WeekModel> fourth =
        history::storedWeekModel(m_history, forecast::meetingWeek(dayOf(6)));
    ASSERT_TRUE(fourth.has_value());
    EXPECT_EQ(fourth->trainingRaces, 288);
    EXPECT_FALSE(fourth->ready());
    EXPECT_TRUE(storedWinProbabilities(dayOf(6)).first().isNull());

    // The fifth week learns from 336 races.
    writeDay(8);
    const QString day = dayOf(8);
    const std::optional<forecast::WeekModel> fifth = history::storedWeekModel(m_history, forecast::meetingWeek(day));
    ASSERT_TRUE(fifth.has_value());
    EXPECT_EQ(fifth->trainingRaces, 336);
    EXPECT_EQ(fifth->lastDay, dayOf(6));
    ASSERT_TRUE(fifth->ready());
    const QMap<QString, QVariant> stored = storedWinProbabilities(day);
    double firstRace = 0;
    for (int horse = 1; horse <= kRunners; ++horse)
        firstRace += stored.value(raceCode(0, day, 1) + u'/' + QString::number(horse)).toDouble();
    EXPECT_NEAR(firstRace, 1.0, 1e-9);
    EXPECT_GT(stored.value(raceCode(0, day, 1) + QStringLiteral("/1")).toDouble(),
              stored.value(raceCode(0, day, 1) + QStringLiteral("/10")).toDouble());

    // Out of sample, the forecast of day 8 is judged against its results.
    const history::ForecastEvaluation judged = history::evaluateForecasts(m_history);
    EXPECT_EQ(judged.races, 48);
    EXPECT_EQ(judged.firstDay, day);
    EXPECT_EQ(judged.forecast.races, 48);
    EXPECT_GT(judged.forecast.perRace, 0);
    int counted = 0;
    for (const model::CalibrationBin& bin : judged.win)
        counted += bin.count;
    EXPECT_EQ(counted, 480);
    EXPECT_EQ(history::evaluateForecasts(m_history, dayOf(9)).races, 0);

    // What the card reads: the stored figures while no live odds came, a
    // scratching once they do, and why there is none in the fourth week.
    history::WeekModelCache models;
    const forecast::RaceForecast read = history::readRaceForecast(m_history, raceCode(0, day, 1), {}, models);
    ASSERT_EQ(read.runners.size(), kRunners);
    EXPECT_NEAR(read.runners.value(1).win, stored.value(raceCode(0, day, 1) + QStringLiteral("/1")).toDouble(), 1e-12);
    ASSERT_EQ(read.featureCaptions.size(), fifth->features.size() + 1) << "the features', then the market's share";
    EXPECT_EQ(read.featureCaptions.last(), forecast::marketCaption());
    QHash<int, float> live;
    for (int horse = 1; horse <= kRunners; ++horse)
        live.insert(horse, horse == 1 ? 0.0f : 5.0f);
    const forecast::RaceForecast scratched = history::readRaceForecast(m_history, raceCode(0, day, 1), live, models);
    EXPECT_TRUE(scratched.runners.value(1).scratched);
    EXPECT_GT(scratched.runners.value(2).win, read.runners.value(2).win);
    EXPECT_EQ(history::readRaceForecast(m_history, raceCode(0, dayOf(6), 1), {}, models).notice,
              QString::fromUtf16(u"学習データ不足（288 / 300 レース）"));
    EXPECT_TRUE(history::readRaceForecast(m_history, QStringLiteral("999999999999"), {}, models).runners.isEmpty());

    // The next week, then day 8's results change: day 8 keeps what it had,
    // the next week learns again.
    writeDay(10);
    const QString nextWeekDay = dayOf(10);
    const QMap<QString, QVariant> nextBefore = storedWinProbabilities(nextWeekDay);
    db::Database& raceDb = m_install.database();
    db::Database::Transaction correcting(raceDb);
    for (int venue = 0; venue < 4; ++venue) {
        for (int race = 1; race <= kRacesPerVenue; ++race) {
            HandMadeDay changed(raceDb);
            // Races registered again as if the outsiders had run first, as a
            // corrected results archive would.
            changed.addRace(raceCode(venue, day, race), day, kVenues[venue], QStringLiteral("1"), 1600);
            addFinish(changed, raceCode(venue, day, race), 10, 9, 8);
            raceDb.execute(QStringLiteral("DELETE FROM W_DEN1 WHERE RACECD = ?"), {raceCode(venue, day, race)});
        }
    }
    correcting.commit();
    history::writeResults(m_history, raceDb, QDateTime(QDate(2026, 2, 20), QTime(9, 0)), {day}, kept());
    EXPECT_EQ(storedWinProbabilities(day), stored) << "a day's results never reach its own forecast";
    const QMap<QString, QVariant> nextAfter = storedWinProbabilities(nextWeekDay);
    EXPECT_NE(nextAfter, nextBefore);

    // Writing the race database's day again gives the same figures.
    history::writeDay(m_history, raceDb, QDateTime(QDate(2026, 2, 21), QTime(9, 0)), kept());
    EXPECT_EQ(storedWinProbabilities(nextWeekDay), nextAfter);
}

// Day 8's first race goes off at 15:40 in Japan: the odds its figures go by
// are those of the last download before then, whatever zone a download's
// stamp is written in, and a download after it changes nothing stored.
TEST_P(ForecastHistory, TheFiguresGoByTheLastOddsDownloadedBeforePostTime)
{
    for (int n = 0; n <= 8; ++n)
        writeDay(n);
    db::Database& raceDb = m_install.database();
    const QString day = dayOf(8);
    const QString race = raceCode(0, day, 1);
    raceDb.execute(QStringLiteral("UPDATE W_DEN1 SET HASOU = '15:40' WHERE RACECD = ?"), {race});
    const QTimeZone japan(9 * 3600);
    const auto download = [&](const QDateTime& at, double favourite) {
        raceDb.execute(QStringLiteral("DELETE FROM K_odds WHERE kaisu = 1"));
        for (int horse = 1; horse <= kRunners; ++horse)
            raceDb.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds)"
                                          " VALUES (?, ?, ?, 1, ?, 1, ?)"),
                           {race, day, kVenues[0], horse, horse == 1 ? favourite : 4.0 + horse});
        history::appendOddsSnapshot(m_history, raceDb, race, at);
        history::writeDay(m_history, raceDb, at.addSecs(1), kept());
    };
    const auto stored = [&](const char* column) {
        return m_history
            .query(QStringLiteral("SELECT u.%1 FROM hist_runners AS u JOIN hist_races AS r ON r.race_id = u.race_id"
                                  " WHERE r.racecd = ? AND u.umaban = 1")
                       .arg(QLatin1String(column)),
                   {race})
            .row(0)
            .at(0);
    };
    EXPECT_TRUE(stored("market_odds").isNull()) << "no download yet: the forecast odds";

    download(QDateTime(QDate::fromString(day, QStringLiteral("yyyyMMdd")), QTime(15, 30), japan), 2.5);
    EXPECT_EQ(m_history.query(QStringLiteral("SELECT post_time FROM hist_races WHERE racecd = ?"), {race})
                  .row(0)
                  .at(0)
                  .toString(),
              QStringLiteral("15:40"));
    EXPECT_EQ(stored("market_odds").toDouble(), 2.5);
    const QVariant before = stored("win_prob");
    const QMap<QString, QVariant> dayBefore = storedWinProbabilities(day);

    // 15:45 in Japan, stamped in UTC: after the off.
    download(QDateTime(QDate::fromString(day, QStringLiteral("yyyyMMdd")), QTime(6, 45), QTimeZone::utc()), 30.0);
    EXPECT_EQ(stored("live_odds").toDouble(), 30.0) << "the odds' movement keeps every download";
    EXPECT_EQ(stored("market_odds").toDouble(), 2.5);
    EXPECT_EQ(stored("win_prob"), before);
    EXPECT_EQ(storedWinProbabilities(day), dayBefore);

    // 15:39 in Japan, stamped in UTC: the last before the off decides.
    download(QDateTime(QDate::fromString(day, QStringLiteral("yyyyMMdd")), QTime(6, 39), QTimeZone::utc()), 3.5);
    EXPECT_EQ(stored("market_odds").toDouble(), 3.5);
    EXPECT_NE(stored("win_prob"), before);

    // 15:39:30, stamped by an earlier version without an offset: Japan's
    // time on a computer of any zone, so the last before the off.
    const QString legacyStamp =
        QDate::fromString(day, QStringLiteral("yyyyMMdd")).toString(Qt::ISODate) + QStringLiteral("T15:39:30");
    for (int horse = 1; horse <= kRunners; ++horse)
        m_history.execute(QStringLiteral("INSERT INTO hist_odds (racecd, umaban, taken_at, forecast, odds)"
                                         " VALUES (?, ?, ?, 0, ?)"),
                          {race, horse, legacyStamp, horse == 1 ? 3.2 : 4.0 + horse});
    history::writeDay(m_history, raceDb, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), kept());
    EXPECT_EQ(stored("market_odds").toDouble(), 3.2);
}

// A refit walks the history in memory, modelling each race once; it must
// reach to the last digit what the days stored when written one by one, and
// store the same week fits.
TEST_P(ForecastHistory, ARefitReachesExactlyWhatTheDaysStoredOneByOne)
{
    for (int n = 0; n <= 12; ++n)
        writeDay(n);
    std::vector<QMap<QString, QVariant>> written;
    for (int n = 0; n <= 12; ++n)
        written.push_back(storedWinProbabilities(dayOf(n)));
    const auto fits = [this] {
        QStringList models;
        const db::Snapshot rows =
            m_history.query(QStringLiteral("SELECT week, model FROM hist_model_fits ORDER BY week"));
        for (qsizetype i = 0; i < rows.rowCount(); ++i)
            models.append(rows.row(i).at(0).toString() + u' ' + rows.row(i).at(1).toString());
        return models;
    };
    const QStringList weeks = fits();
    ASSERT_GE(weeks.size(), 6);
    {
        db::Database::Transaction refit(m_history);
        history::refitAllWeeks(m_history);
        refit.commit();
    }
    for (int n = 0; n <= 12; ++n)
        EXPECT_EQ(storedWinProbabilities(dayOf(n)), written[static_cast<size_t>(n)]) << dayOf(n).toStdString();
    EXPECT_FALSE(written[12].first().isNull());
    const QStringList refitted = fits();
    ASSERT_EQ(refitted.size(), weeks.size() + 1) << "and the week after the last day";
    EXPECT_EQ(refitted.mid(0, weeks.size()), weeks);
}

// The training days a run keeps, seen from outside: each read gives what a
// read of the file gives, a day comes from memory while its revision stays,
// and a day written again is read again.
class TrainingDaysOfARun : public ForecastHistory {
protected:
    // Every figure the weeks learn from, a line a runner, to compare two
    // reads to the last digit.
    static QStringList figuresOf(const std::vector<forecast::RaceFigures>& races)
    {
        const auto number = [](const std::optional<double>& value) {
            return value ? QString::number(*value, 'g', 17) : QStringLiteral("-");
        };
        QStringList lines;
        for (const forecast::RaceFigures& race : races) {
            for (const forecast::RunnerFigures& runner : race.runners) {
                QStringList fields{race.date,
                                   race.raceCode,
                                   QString::number(runner.horseNumber),
                                   number(runner.baseIndex),
                                   number(runner.rating),
                                   number(runner.bestSpeed),
                                   number(runner.lastSpeed),
                                   number(runner.meanSpeed),
                                   QString::number(runner.speedRuns),
                                   number(runner.ratingRank),
                                   number(runner.popularityRank),
                                   QString::number(runner.forecastOdds, 'g', 17),
                                   QString::number(runner.liveOdds, 'g', 17),
                                   QString::number(runner.position)};
                for (double points : runner.points)
                    fields.append(QString::number(points, 'g', 17));
                lines.append(fields.join(u' '));
            }
        }
        return lines;
    }

    qint64 revisionOf(const QString& date)
    {
        return m_history
            .queryNamed(QStringLiteral("SELECT revision FROM hist_days WHERE ymd = :day"),
                        {{QStringLiteral(":day"), date}})
            .value(0, QStringLiteral("revision"))
            .toLongLong();
    }

    // Registers day n's results again as if the outsiders had run first, as
    // a corrected results archive would (the race database no longer holds
    // the day's cards).
    void correctResults(int n, int first, int second, int third)
    {
        const QString date = dayOf(n);
        db::Database& raceDb = m_install.database();
        db::Database::Transaction correcting(raceDb);
        for (int venue = 0; venue < 4; ++venue) {
            for (int race = 1; race <= kRacesPerVenue; ++race) {
                const QString code = raceCode(venue, date, race);
                raceDb.execute(QStringLiteral("DELETE FROM W_DEN1 WHERE RACECD = ?"), {code});
                HandMadeDay changed(raceDb);
                changed.addRace(code, date, kVenues[venue], QStringLiteral("1"), 1600);
                addFinish(changed, code, first, second, third);
                raceDb.execute(QStringLiteral("DELETE FROM W_DEN1 WHERE RACECD = ?"), {code});
            }
        }
        correcting.commit();
        history::writeResults(m_history, raceDb, QDateTime(QDate(2026, 2, 20), QTime(9, 0)), {date}, kept());
    }
};

INSTANTIATE_TEST_SUITE_P(Kept, TrainingDaysOfARun, ::testing::Values(true));

TEST_P(TrainingDaysOfARun, ADayWrittenAgainIsReadAgainAndTheOthersComeFromMemory)
{
    for (int n = 0; n <= 8; ++n)
        writeDay(n);
    history::TrainingDays& run = *m_kept;
    const QString next = dayOf(10);
    QStringList read = figuresOf(run.racesWithResultsBefore(m_history, next));
    ASSERT_EQ(read.size(), 9 * 48 * kRunners);
    EXPECT_EQ(read, figuresOf(history::racesWithResultsBefore(m_history, next)));
    const int daysRead = run.daysRead();
    EXPECT_EQ(figuresOf(run.racesWithResultsBefore(m_history, next)), read);
    EXPECT_EQ(run.daysRead(), daysRead) << "nothing written since: every day from memory";

    struct Case {
        const char* rewrite;
        std::function<void()> write;
    };
    db::Database& raceDb = m_install.database();
    const Case cases[] = {
        {"results corrected", [&] { correctResults(4, 10, 9, 8); }},
        {"the day written whole with other figures",
         [&] {
             writeDay(4);
             raceDb.execute(QStringLiteral("UPDATE W_DEN2 SET \"基準指数\" = \"基準指数\" + 5"));
             history::writeDay(m_history, raceDb, QDateTime(QDate(2026, 2, 22), QTime(9, 0)), kept());
         }},
        {"results corrected twice", [&] { correctResults(4, 1, 2, 3); }},
    };
    for (const Case& rewrite : cases) {
        SCOPED_TRACE(rewrite.rewrite);
        const qint64 before = revisionOf(dayOf(4));
        rewrite.write();
        EXPECT_GT(revisionOf(dayOf(4)), before);
        const QStringList again = figuresOf(run.racesWithResultsBefore(m_history, next));
        EXPECT_EQ(again, figuresOf(history::racesWithResultsBefore(m_history, next)));
        EXPECT_NE(again, read) << "the day's new rows, not those kept";
        const int afterRewrite = run.daysRead();
        EXPECT_EQ(figuresOf(run.racesWithResultsBefore(m_history, next)), again);
        EXPECT_EQ(run.daysRead(), afterRewrite);
        read = again;
    }
}

// A write that fails rolls its revisions back: what the run read inside it
// must go, or the day's next write, raising the revision to the same number
// with other rows, would be served from memory.
TEST_P(TrainingDaysOfARun, AFailedWriteLeavesNothingStaleBehind)
{
    for (int n = 0; n <= 8; ++n)
        writeDay(n);
    history::TrainingDays& run = *m_kept;
    const QString next = dayOf(10);
    run.racesWithResultsBefore(m_history, next);
    const qint64 revision = revisionOf(dayOf(4));

    // The weeks after day 4 learn again from its corrected results, through
    // the run's days, then their fits cannot be stored.
    m_history.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_fits BEFORE INSERT ON main.hist_model_fits"
                                     " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(correctResults(4, 10, 9, 8), db::DbError);
    EXPECT_EQ(revisionOf(dayOf(4)), revision) << "rolled back";
    m_history.execute(QStringLiteral("DROP TRIGGER refuse_fits"));

    correctResults(4, 1, 2, 3);
    EXPECT_EQ(revisionOf(dayOf(4)), revision + 1) << "the revision the failed write had read at";
    EXPECT_EQ(figuresOf(run.racesWithResultsBefore(m_history, next)),
              figuresOf(history::racesWithResultsBefore(m_history, next)));
}

// Every write of a day's races, runners, results or odds raises its
// revision, and a day written again goes on from it.
TEST_P(TrainingDaysOfARun, EveryWriteOfADayRaisesItsRevision)
{
    for (int n = 0; n <= 1; ++n)
        writeDay(n);
    db::Database& raceDb = m_install.database();
    const QDateTime at(QDate(2026, 1, 4), QTime(10, 0), QTimeZone(9 * 3600));
    struct Case {
        const char* write;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the day written again", [&] { history::writeDay(m_history, raceDb, at); }},
        {"its results", [&] { history::writeResults(m_history, raceDb, at, {dayOf(1)}); }},
        {"its forecasts", [&] { history::writeDayForecasts(m_history, dayOf(1), *m_kept); }},
        {"a download of odds",
         [&] {
             raceDb.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds)"
                                           " VALUES (?, ?, ?, 1, 1, 1, 3.5)"),
                            {raceCode(0, dayOf(1), 1), dayOf(1), kVenues[0]});
             history::appendOddsSnapshot(m_history, raceDb, raceCode(0, dayOf(1), 1), at);
         }},
        {"the forecast odds' first points", [&] { history::writeForecastPoints(m_history, raceDb, at); }},
    };
    const qint64 otherDay = revisionOf(dayOf(0));
    for (const Case& write : cases) {
        const qint64 before = revisionOf(dayOf(1));
        write.run();
        EXPECT_GT(revisionOf(dayOf(1)), before) << write.write;
    }
    EXPECT_EQ(revisionOf(dayOf(0)), otherDay) << "a day not written keeps its revision";
}

} // namespace
