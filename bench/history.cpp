// Times the race history:
//   write       the import of a full demo day (3 venues × 12 races × 18
//               runners) with its history write, and the history write alone,
//               so that the write's share of the import shows;
//   report      the report over one season of 100 race days (3,600 races,
//               about 50,000 runners, with payouts) and over ten seasons,
//               filled straight into a history file;
//   week        the first import of a meeting week, which fits the week,
//               beside the same import with the fit stored, at 240 race days
//               of history and at ten seasons;
//   import-all  import-all of 100 demo days with their results archives
//               (a second argument sets the number of days);
//   refit       `model --refit` over 240 race days of history and over ten
//               seasons: every week fitted again, every day's forecast
//               stored anew.
// Without an argument all of them run; one of the names runs that one. Each
// figure is printed beside its goal where it has one.

#include "app/app_state.h"
#include "common/clock.h"
#include "common/progress_observer.h"
#include "db/database.h"
#include "db/schema.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "forecast/week_model.h"
#include "history/forecast_store.h"
#include "history/history_report.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "import/day_import.h"
#include "workflow/import_all.h"
#include "workflow/import_day.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace tarbek;

namespace {

// benchWrite makes, names and imports its archive in this one format; with two formats the name
// handed to importDay might not be that of the file written.
constexpr auto kFormat = import::RecordFormat::KD3;

// Runs the task once, in the caller's thread, so what it fills through its captures can be read
// after the call. Nanoseconds are divided down to fractional milliseconds because some timed steps
// are short.
double milliseconds(const std::function<void()>& task)
{
    QElapsedTimer timer;
    timer.start();
    task();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The table name is joined into the SQL text because SQLite cannot bind an identifier; pass fixed
// names only.
int rowCount(db::Database& database, const char* table)
{
    return database.query(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).row(0).at(0).toInt();
}

// Takes a copy, so sorting leaves the caller's run order alone. Five values give the third
// smallest; an even count gives the upper of the middle two. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void benchWrite()
{
    QTemporaryDir dir;
    app::AppState state(dir.path());
    state.folders.ensureWorkingFolders();
    db::openRaceDatabase(state.database, state.folders.dbPath());
    demo::DemoDayOptions options;
    options.fullDay = true;
    const demo::DemoDay day = demo::generateDemoDay(options);
    demo::writeDemoArchives(demo::demoArchives(day, kFormat), state.folders.dataFolder(), day.madeAt);
    const QString archive = demo::raceCardArchiveName(day.date, kFormat);

    common::SilentProgressObserver silent;
    std::vector<double> imports;
    std::vector<double> writes;
    for (int run = 0; run < 5; ++run) {
        imports.push_back(milliseconds([&] {
            workflow::DayRun day{.clock = common::systemClock()};
            workflow::importDay(state, {.archive = archive, .format = kFormat}, silent, day);
        }));
        writes.push_back(milliseconds([&] {
            if (!history::recordDay(state.folders, state.database, common::systemClock()).written())
                std::fprintf(stderr, "history write failed\n");
        }));
    }
    const double withHistory = median(imports);
    const double write = median(writes);
    const double without = withHistory - write;
    std::printf("write: import of a full day with its history %.0f ms (median of 5); history write alone %.1f ms;"
                " the write adds %.1f %% to the import without it (%.0f ms)\n",
                withHistory, write, 100.0 * write / without, without);
}

// A history of `days` race days of 36 races each, 10 to 18 runners (about
// 14), every race with results and payouts but one in fifty.
void fillHistory(db::Database& history, int days)
{
    std::mt19937 random(7);
    db::Database::Transaction transaction(history);
    QDate date(2015, 1, 3);
    const QString venues[] = {QString::fromUtf16(u"東京"), QString::fromUtf16(u"京都"), QString::fromUtf16(u"函館")};
    const QString surfaces[] = {QString::fromUtf16(u"芝"), QString::fromUtf16(u"ダ")};
    qint64 raceId = 0;
    for (int d = 0; d < days; ++d) {
        const QString ymd = date.toString(QStringLiteral("yyyyMMdd"));
        history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES (?, '')"), {ymd});
        for (int v = 0; v < 3; ++v) {
            for (int r = 1; r <= 12; ++r) {
                ++raceId;
                const int runners = 10 + static_cast<int>(random() % 9);
                history.execute(
                    QStringLiteral("INSERT INTO hist_races (race_id, racecd, ymd, venue_code, venue, race_no,"
                                   " surface, distance, class_code, runner_count, odds_pattern, venue_races)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 12)"),
                    {raceId, QStringLiteral("%1%2").arg(raceId, 12, 10, QLatin1Char('0')).right(12), ymd,
                     QStringLiteral("0%1").arg(v + 4), venues[v], r, surfaces[random() % 2],
                     1000 + 200 * static_cast<int>(random() % 10), QStringLiteral("05000"), runners,
                     static_cast<int>(random() % 3) == 0 ? 1 : 3});
                std::vector<int> numbers(static_cast<size_t>(runners));
                for (int i = 0; i < runners; ++i)
                    numbers[static_cast<size_t>(i)] = i + 1;
                std::shuffle(numbers.begin(), numbers.end(), random); // card order
                std::vector<int> popularity = numbers;
                std::shuffle(popularity.begin(), popularity.end(), random);
                for (int i = 0; i < runners; ++i) {
                    const double speed = 60.0 - i + static_cast<double>(random() % 100) / 10;
                    history.execute(
                        QStringLiteral("INSERT INTO hist_runners (race_id, umaban, total_rate, base_index, card_rank,"
                                       " ninki_rank, rt_rank, wp_rank, forecast_odds, rating, best_speed, last_speed,"
                                       " mean_speed, speed_runs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {raceId, numbers[static_cast<size_t>(i)], 100.0 - i, 100.0 - i, i + 1,
                         popularity[static_cast<size_t>(i)], (i + 3) % runners + 1, (i + 5) % runners + 1, 2.0 + i,
                         90.0 - i + static_cast<double>(random() % 10), speed + 3, speed - 2, speed,
                         1 + static_cast<int>(random() % 5)});
                }
                if (random() % 50 == 0)
                    continue;
                std::vector<int> order = numbers;
                std::shuffle(order.begin(), order.end(), random);
                const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
                history.execute(
                    QStringLiteral("INSERT INTO hist_results VALUES (?, ?, ?, ?)"),
                    {raceId, QString::number(order[0]), QString::number(order[1]), QString::number(order[2])});
                const auto pay = [&](history::BetKind bet, const QString& combination, int yen) {
                    history.execute(QStringLiteral("INSERT INTO hist_payouts VALUES (?, ?, ?, ?)"),
                                    {raceId, static_cast<int>(bet), combination, yen});
                };
                pay(history::BetKind::Win, QString::number(order[0]), 300);
                for (int k = 0; k < 3; ++k)
                    pay(history::BetKind::Place, QString::number(order[static_cast<size_t>(k)]), 150);
                pay(history::BetKind::BracketQuinella, QStringLiteral("12"), 900);
                pay(history::BetKind::Quinella, two(std::min(order[0], order[1])) + two(std::max(order[0], order[1])),
                    1500);
                for (int k = 0; k < 3; ++k)
                    pay(history::BetKind::QuinellaPlace, two(order[0]) + two(order[static_cast<size_t>(k)]), 400);
                pay(history::BetKind::Exacta, two(order[0]) + two(order[1]), 3000);
                std::array<int, 3> trio{order[0], order[1], order[2]};
                std::sort(trio.begin(), trio.end());
                pay(history::BetKind::Trio, two(trio[0]) + two(trio[1]) + two(trio[2]), 5000);
                pay(history::BetKind::Trifecta, two(order[0]) + two(order[1]) + two(order[2]), 25000);
            }
        }
        date = date.addDays(date.dayOfWeek() == Qt::Saturday ? 1 : 6);
    }
    transaction.commit();
}

// Fills a file for each season count, closes it, then times the report on new connections and
// further groupings on data already in memory.
void benchReport()
{
    for (int seasons : {1, 10}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        db::Database history;
        history::openHistory(history, path);
        const double fill = milliseconds([&] { fillHistory(history, 100 * seasons); });
        const int races = rowCount(history, "hist_races");
        const int runners = rowCount(history, "hist_runners");
        history.close();

        // A fresh connection, as the report opens the file: nothing cached but
        // what the operating system keeps.
        std::vector<double> reports;
        std::vector<double> charts;
        for (int run = 0; run < 5; ++run) {
            db::Database reader;
            history::openHistory(reader, path);
            // Lives outside the timed task because the chart series below is computed from the
            // same loaded data.
            history::ReportData data;
            // The report time covers both reading the file and building one grouping.
            reports.push_back(milliseconds([&] {
                data = history::loadReportData(reader, {});
                history::buildReport(data, history::Grouping::TotalRateRank);
            }));
            charts.push_back(milliseconds([&] { history::cumulativeProfit(data, {}); }));
        }
        // Loading stays outside the clock here. The three groupings are timed together once, and
        // the printout divides by three.
        std::vector<double> grouped;
        {
            db::Database reader;
            history::openHistory(reader, path);
            const history::ReportData data = history::loadReportData(reader, {});
            grouped.push_back(milliseconds([&] {
                for (auto grouping : {history::Grouping::Popularity, history::Grouping::RatingRank,
                                      history::Grouping::WinPotentialRank})
                    history::buildReport(data, grouping);
            }));
        }
        std::printf("report: %d season(s), %d races, %d runners (filled in %.1f s): report %.0f ms (median of 5),"
                    " three more groupings from the loaded data %.0f ms (%.1f ms each), chart series %.1f ms\n",
                    seasons, races, runners, fill / 1000.0, median(reports), grouped.front(), grouped.front() / 3,
                    median(charts));
        // Only the ten-season pass is judged, and the limits are strict: three groupings in 150 ms
        // make 50 ms each, which counts as missed.
        if (seasons == 10)
            std::printf("report: goals over ten seasons (from the file under 1000 ms; another grouping under 50 ms):"
                        " %s, %s\n",
                        median(reports) < 1000 ? "met" : "missed", grouped.front() / 3 < 50 ? "met" : "missed");
    }
}

// The first import of a meeting week, which fits the week on the latest
// races of the history, beside the same import once the week's fit is
// stored, at a history of 240 race days and of ten seasons (960 days).
void benchWeekFit()
{
    for (int days : {240, 960}) {
        QTemporaryDir dir;
        app::AppState state(dir.path());
        state.folders.ensureWorkingFolders();
        db::openRaceDatabase(state.database, state.folders.dbPath());
        {
            db::Database history;
            history::openHistory(history, state.folders.historyPath());
            fillHistory(history, days);
        }
        // Full demo days on the Sundays one and two weeks after the history's
        // last day (a Sunday): the first is imported before, so that its
        // week's fit is the last one stored, as on a race day.
        QDate last(2015, 1, 3);
        for (int d = 1; d < days; ++d)
            last = last.addDays(last.dayOfWeek() == Qt::Saturday ? 1 : 6);
        QString archives[2];
        QString secondWeek;
        for (int week = 0; week < 2; ++week) {
            demo::DemoDayOptions options;
            options.fullDay = true;
            options.date = last.addDays(7 * (week + 1));
            options.seed = static_cast<quint32>(week + 1);
            const demo::DemoDay day = demo::generateDemoDay(options);
            demo::writeDemoArchives(demo::demoArchives(day, kFormat), state.folders.dataFolder(), day.madeAt);
            archives[week] = demo::raceCardArchiveName(day.date, kFormat);
            secondWeek = forecast::meetingWeek(day.date.toString(QStringLiteral("yyyyMMdd")));
        }
        common::SilentProgressObserver silent;
        const auto import = [&](const QString& archive) {
            return milliseconds([&] {
                workflow::DayRun run{.clock = common::systemClock()};
                workflow::importDay(state, {.archive = archive, .format = kFormat}, silent, run);
            });
        };
        const double choosing = import(archives[0]);
        // Each run of the first import finds its week's fit gone again.
        std::vector<double> anew;
        std::vector<double> stored;
        for (int run = 0; run < 5; ++run) {
            {
                db::Database history;
                history::openHistory(history, state.folders.historyPath());
                history.execute(QStringLiteral("DELETE FROM hist_model_fits WHERE week = ?"), {secondWeek});
            }
            anew.push_back(import(archives[1]));
            stored.push_back(import(archives[1]));
        }
        const double first = median(anew);
        const double again = median(stored);
        std::printf("week: %d race days of history: the first import of a week, its week fitted anew, %.0f ms;"
                    " the same import with the fit stored %.0f ms (medians of 5): %.2f times; goal (at most twice):"
                    " %s; a week that chooses the penalty, the divisors and the second stage afresh (once a quarter,"
                    " here from nothing) %.0f ms\n",
                    days, first, again, first / again, first <= 2 * again ? "met" : "missed", choosing);
    }
}

// This is the process's high-water mark, which does not fall when memory is freed.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// import-all of `dayCount` demo days, each with its results archive, as a
// user loads a season at once. The archives are made first; the peak memory
// is the process's, so run this part alone (`bench_history import-all`) to
// read it for the import.
void benchImportAll(int dayCount)
{
    QTemporaryDir dir;
    app::AppState state(dir.path());
    state.folders.ensureWorkingFolders();
    db::openRaceDatabase(state.database, state.folders.dbPath());
    // A Sunday; the days are made backwards from here: 2 June, 1 June, 26 May, 25 May.
    QDate date(2024, 6, 2);
    const double made = milliseconds([&] {
        for (int d = 0; d < dayCount; ++d) {
            demo::DemoDayOptions options;
            options.date = date;
            // A seed of its own for each day makes the days differ yet come out the same in every
            // run.
            options.seed = static_cast<quint32>(d + 1);
            const demo::DemoDay day = demo::generateDemoDay(options);
            demo::writeDemoArchives(demo::demoArchives(day, kFormat) + QList{demo::resultsArchive(day, kFormat)},
                                    state.folders.dataFolder(), day.madeAt);
            date = date.addDays(date.dayOfWeek() == Qt::Sunday ? -1 : -6);
        }
    });
    // Read after the archives are made. If making them used more memory than the import, both
    // figures are equal and the import's own need stays hidden.
    const double before = peakMegabytes();
    workflow::ImportAllSummary summary;
    const double elapsed =
        milliseconds([&] { summary = workflow::importAllArchives(state, {}, common::systemClock()); });
    // The divisor is the number of days imported, not made; the lower limit of 1 avoids dividing
    // by zero when none was. For 100 days, 11 s is 110 ms a day and still meets the goal.
    const double perDay = elapsed / std::max(1, summary.imported);
    const double peak = peakMegabytes();
    std::printf("import-all: %d demo days (%d imported, %d results; archives made in %.1f s) in %.1f s:"
                " %.1f ms a day with the walk-forward forecast; goal (at most 110 ms a day): %s\n",
                summary.days, summary.imported, summary.results, made / 1000.0, elapsed / 1000.0, perDay,
                perDay <= 110 ? "met" : "missed");
    std::printf("import-all: peak memory (ru_maxrss) %.1f MB (%.1f MB before the import); goal (under 200 MB): %s\n",
                peak, before, peak < 200 ? "met" : "missed");
}

// `model --refit` over a history of 240 race days and of ten seasons: the
// read of every race with a result, the walk and the writes of every day's
// figures, in one transaction.
void benchRefit()
{
    for (int days : {240, 960}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        db::Database history;
        history::openHistory(history, path);
        fillHistory(history, days);
        std::vector<double> runs;
        for (int run = 0; run < 3; ++run) {
            runs.push_back(milliseconds([&] {
                db::Database::Transaction transaction(history);
                history::refitAllWeeks(history);
                transaction.commit();
            }));
        }
        std::printf("refit: %d race days of history (%d races): model --refit %.0f ms (median of 3)\n", days,
                    rowCount(history, "hist_races"), median(runs));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == u"write")
        benchWrite();
    if (only.isEmpty() || only == u"report")
        benchReport();
    if (only.isEmpty() || only == u"week")
        benchWeekFit();
    if (only.isEmpty() || only == u"import-all")
        benchImportAll(argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 100);
    if (only.isEmpty() || only == u"refit")
        benchRefit();
    return 0;
}
