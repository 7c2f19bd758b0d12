// Times the index computation over a full synthetic race day: 3 venues × 12
// races × 18 runners, with jockey statistics and the user's points, written
// straight into a fresh database. Prints the median of several runs.

#include "common/progress_observer.h"
#include "db/database.h"
#include "db/schema.h"
#include "rating/make_ranking.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tarbek;

namespace {

constexpr int kVenues = 3;
constexpr int kRaces = 12;
constexpr int kRunners = 18;
// An odd count makes the median one measured run: index 7 of the sorted 15.
constexpr int kRuns = 15;

// Names and codes are paired by index, so a new venue needs an entry in both arrays and a higher
// kVenues.
const char16_t* const kVenueNames[kVenues] = {u"東京", u"京都", u"福島"};
const char* const kVenueCodes[kVenues] = {"05", "08", "03"};

// Counts the processor time of all threads of the process, not only the calling one.
double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Writes 648 runners with one horse row and two odds rows each, then the jockey statistics and the
// user's points. The codes are drawn from ranges that overlap those of the lookup rows only in
// part, so the computation meets both hits and misses.
void fillDay(db::Database& database)
{
    // The fixed seed repeats the same day on every start. The draws follow one another in code
    // order, so adding or moving one changes all later values.
    QRandomGenerator random(20240601);
    // One transaction spans the whole fill, which spares a commit for every inserted row.
    db::Database::Transaction transaction(database);
    for (int v = 0; v < kVenues; ++v) {
        const QString venue = QString::fromUtf16(kVenueNames[v]);
        for (int r = 1; r <= kRaces; ++r) {
            const QString raceCode = QStringLiteral("%1202403%2%3")
                                         .arg(QLatin1String(kVenueCodes[v]))
                                         .arg(v + 1, 2, 10, QLatin1Char('0'))
                                         .arg(r, 2, 10, QLatin1Char('0'));
            // One newcomer race per venue.
            database.execute(
                QStringLiteral(
                    "INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, JYOKEN1) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {raceCode, venue, QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0')), 2024, 6, 1,
                 r == 1 ? QStringLiteral("00001") : QStringLiteral("00010")});
            for (int n = 1; n <= kRunners; ++n) {
                // Venue, race and runner number make the code unique, so each horse gets exactly
                // one W_UMA row: venue 0, race 3, runner 7 gives H00307.
                const QString horse =
                    QStringLiteral("H%1%2%3").arg(v).arg(r, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0'));
                // Numbers run from 00000 to 00119, but statistics exist only up to 00099, so about
                // one jockey in six has none.
                const QString jockey = QStringLiteral("%1").arg(random.bounded(120), 5, 10, QLatin1Char('0'));
                // The last runner of each race has a blank rating of three spaces. The others get
                // 40 to 119, padded on the left to the same width, such as " 57".
                const QString rating =
                    n == kRunners ? QStringLiteral("   ") : QStringLiteral("%1").arg(40 + random.bounded(80), 3);
                database.execute(QStringLiteral("INSERT INTO W_DEN2 (RACECD, umaban, UMACD, RATING, BKISYCD, BKYUSCD) "
                                                "VALUES (?, ?, ?, ?, ?, ?)"),
                                 {raceCode, n, horse, rating, jockey, QStringLiteral("T%1").arg(random.bounded(200))});
                database.execute(QString::fromUtf16(u"INSERT INTO W_UMA (UMACD, SYUBOCD, TNIGE, TSENKO, 前走タイム差) "
                                                    u"VALUES (?, ?, ?, ?, ?)"),
                                 {horse, QStringLiteral("S%1").arg(random.bounded(150)), random.bounded(12),
                                  random.bounded(15), random.bounded(31)});
                // Gives odds from 1.5 to 201.4, stored alike under kaisu 0 and 1.
                const double odds = (15 + random.bounded(2000)) / 10.0;
                for (int kaisu : {0, 1}) {
                    database.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                     {raceCode, QStringLiteral("20240601"), venue, r, n, kaisu, odds});
                }
            }
        }
        // Every venue gets its own 100 rows, with the same five-digit form as the runners' BKISYCD
        // so that the two can match.
        for (int j = 0; j < 100; ++j) {
            database.execute(
                QString::fromUtf16(u"INSERT INTO S1_騎手sub (無視, 区分, 場所, BKISYCD, 万馬券３連複) "
                                   u"VALUES (?, ?, ?, ?, ?)"),
                {0, 2, venue, QStringLiteral("%1").arg(j, 5, 10, QLatin1Char('0')), random.bounded(2000000)});
        }
    }
    // The kind cycles through 1 to 4 and decides the form of the code: i = 0 gives kind 1 with S0,
    // 1 gives kind 2 with 00001, 2 gives kind 3 with T2, and 3 gives kind 4 with S3.
    for (int i = 0; i < 200; ++i) {
        const int kind = 1 + i % 4;
        const QString code = kind == 2 ? QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))
                                       : QStringLiteral("%1%2").arg(kind == 3 ? u'T' : u'S').arg(i);
        // No columns are named, so the five values must follow the column order of MY_data. The
        // last one runs from -5 to 5.
        database.execute(QStringLiteral("INSERT INTO MY_data VALUES (?, ?, ?, ?, ?)"),
                         {kind, code, QStringLiteral("name"), 1 + i % 4, i % 11 - 5});
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Declared before the database, so it is destroyed after it: the folder is removed only once
    // the database object is gone.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench_ranking: cannot create a temporary folder\n");
        return 1;
    }
    db::Database database;
    db::openRaceDatabase(database, folder.filePath(QStringLiteral("tbekPro.mdb")));
    // Filled once and outside the timing; all runs share this database.
    fillDay(database);

    common::SilentProgressObserver silent;
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        // Read before the timer starts and again after it is read, so the processor time encloses
        // the elapsed span.
        const double cpuBefore = processCpuMilliseconds();
        timer.start();
        rating::MakeRanking(database, rating::RankingMode::Recompute, true, silent);
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        cpuMilliseconds.push_back(processCpuMilliseconds() - cpuBefore);
    }
    // Sorting puts the minimum first and the maximum last for the report. The two lists are sorted
    // apart, so their medians may come from different runs.
    std::sort(milliseconds.begin(), milliseconds.end());
    std::sort(cpuMilliseconds.begin(), cpuMilliseconds.end());
    // The processor time shows the cost apart from other load on the machine.
    std::printf("MakeRanking, %d venues x %d races x %d runners, %d runs: median %.1f ms (min %.1f, max %.1f), "
                "processor time median %.1f ms\n",
                kVenues, kRaces, kRunners, kRuns, milliseconds[milliseconds.size() / 2], milliseconds.front(),
                milliseconds.back(), cpuMilliseconds[cpuMilliseconds.size() / 2]);
    return 0;
}
