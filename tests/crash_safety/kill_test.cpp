// Crash safety of everything that writes, tested on the real program: tarbek-cli
// is started as its own process and killed with SIGKILL at many moments of an
// import, of a results registration and of a settings write. After each kill
// the files are opened the way the program opens them, and they must hold
// exactly the state before or the state after, never a mix.

#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "support/recording_observer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace tarbek;

namespace {

const QDate kFirstDay(2024, 6, 1);
const QDate kSecondDay(2024, 6, 2);
constexpr auto kFormat = import::RecordFormat::KD3;

// Kills spread evenly over the measured length of a run, from the first
// instant (the extraction) to well past its end (a run under load takes longer
// than the measured one), and kills right after chosen lines of its progress
// output.
constexpr int kTimedKills = 16;
constexpr int kLineKills = 10;

// The tables an import replaces, the payouts a registration writes.
const char* const kDayTables[] = {"T_kaisaiti",   "T_kaisaibiM", "W_DEN1",   "W_DEN2",    "W_SEI2調教",
                                  "W_UMA",        "W_SEI2",      "K_odds",   "K_oddsUma", "K_oddsUmaYoso",
                                  "K_oddsUmaTan", "K_odds3Uma",  "K_seiseki"};
const char* const kCheckedTables[] = {"W_DEN2", "K_odds", "K_seiseki"};

// Row counts of the day's tables, and a checksum over every value of the
// tables that carry the figures and the payouts (rows in any order).
struct DayState {
    std::map<QString, qint64> rows;
    QByteArray checksum;
    bool operator==(const DayState&) const = default;
};

DayState stateOf(db::Database& database)
{
    DayState state;
    for (const char* table : kDayTables) {
        state.rows[QString::fromUtf8(table)] =
            database.query(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table)))
                .row(0)
                .at(0)
                .toLongLong();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char* table : kCheckedTables) {
        const QStringList lines =
            test::sortedRows(database, QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(table)));
        hash.addData(QByteArray(table));
        hash.addData(lines.join(u'\x1e').toUtf8());
    }
    state.checksum = hash.result();
    return state;
}

// The moment of the kill-th of the timed kills: from 0 to 1.6 times the
// measured length of a run.
qint64 killMoment(qint64 runMs, int kill)
{
    return runMs * kill * 8 / (5 * (kTimedKills - 1));
}

// How one killed run ended.
enum class Found { Before, After };

class KilledRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_config = m_dir.path() + QStringLiteral("/config");
        QDir().mkpath(m_config);
        QDir().mkpath(dataFolder());
        for (const QDate& date : {kFirstDay, kSecondDay}) {
            // A day of two venues: long enough to kill at many moments, short
            // enough to import some fifty times.
            demo::DemoDayOptions options;
            options.date = date;
            options.venues = 2;
            options.racesPerVenue = 8;
            const demo::DemoDay day = demo::generateDemoDay(options);
            demo::writeDemoArchives(demo::demoArchives(day, kFormat) + QList{demo::resultsArchive(day, kFormat)},
                                    dataFolder(), day.madeAt);
        }
    }

    QString folder() const { return m_dir.path() + QStringLiteral("/install"); }
    QString dataFolder() const { return folder() + QStringLiteral("/競馬道データ/"); }
    QString dbPath() const { return folder() + QStringLiteral("/tbekPro.mdb"); }
    QString settingsPath() const { return m_config + QStringLiteral("/tpro/tpro.ini"); }

    void startCli(QProcess& process, const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TARBEK_CLI_PATH), QStringList{QStringLiteral("--folder"), folder()} + arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
    }

    // Runs tarbek-cli to its end; returns its exit status.
    int runCli(const QStringList& arguments, QString* output = nullptr) const
    {
        QProcess process;
        startCli(process, arguments);
        EXPECT_TRUE(process.waitForFinished(300000));
        if (output)
            *output = QString::fromUtf8(process.readAll());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Runs tarbek-cli and kills it after the given time or once it has
    // printed the given number of lines, whichever the run names. Returns true
    // when the kill came before the run ended on its own.
    bool runAndKill(const QStringList& arguments, qint64 afterMs, int afterLines = -1) const
    {
        QProcess process;
        startCli(process, arguments);
        QElapsedTimer clock;
        clock.start();
        int lines = 0;
        while (process.state() == QProcess::Running) {
            if (afterLines < 0 && clock.elapsed() >= afterMs)
                break;
            if (afterLines >= 0) {
                lines += static_cast<int>(process.readAll().count('\n'));
                if (lines >= afterLines)
                    break;
            }
            process.waitForReadyRead(1);
        }
        const bool killed = process.state() == QProcess::Running;
        process.kill(); // SIGKILL
        process.waitForFinished(10000);
        return killed;
    }

    // Opens the database as the program does (tarbek-cli info, which also
    // removes leftovers) and checks it is whole.
    DayState checkedState() const
    {
        QString output;
        EXPECT_EQ(runCli({QStringLiteral("info")}, &output), 0) << qPrintable(output);
        db::Database database;
        database.open(dbPath());
        EXPECT_EQ(database.query(QStringLiteral("PRAGMA integrity_check")).row(0).at(0).toString(),
                  QStringLiteral("ok"));
        return stateOf(database);
    }

    // Puts back the database as it was before the runs under test.
    void restore(const QString& savedCopy) const
    {
        for (const QString& leftover : {dbPath(), dbPath() + QStringLiteral("-journal")})
            QFile::remove(leftover);
        ASSERT_TRUE(QFile::copy(savedCopy, dbPath()));
    }

    // The length of one whole run, and the number of lines it prints.
    std::pair<qint64, int> measure(const QStringList& arguments) const
    {
        QElapsedTimer clock;
        clock.start();
        QString output;
        EXPECT_EQ(runCli(arguments, &output), 0) << qPrintable(output);
        return {clock.elapsed(), static_cast<int>(output.count(u'\n'))};
    }

    // Kills runs of the given command at spread moments, starting each from
    // the saved database; every kill must leave `before` or `after`, and
    // running the command again must then reach `after`.
    std::map<Found, int> killAtManyMoments(const QStringList& arguments, const QString& savedCopy,
                                           const DayState& before, const DayState& after, qint64 runMs, int runLines)
    {
        std::map<Found, int> found;
        int killsBeforeTheEnd = 0;
        const auto check = [&](const QString& moment) {
            const DayState state = checkedState();
            const bool isBefore = state == before;
            const bool isAfter = state == after;
            EXPECT_TRUE(isBefore || isAfter) << "a mix of two days after a kill " << qPrintable(moment);
            if (isBefore || isAfter)
                ++found[isBefore ? Found::Before : Found::After];
            QString output;
            EXPECT_EQ(runCli(arguments, &output), 0)
                << "the run after a kill " << qPrintable(moment) << ": " << qPrintable(output);
            EXPECT_TRUE(checkedState() == after) << "the run after a kill " << qPrintable(moment);
        };
        for (int kill = 0; kill < kTimedKills; ++kill) {
            restore(savedCopy);
            const qint64 afterMs = killMoment(runMs, kill);
            killsBeforeTheEnd += runAndKill(arguments, afterMs) ? 1 : 0;
            check(QStringLiteral("after %1 ms").arg(afterMs));
        }
        for (int kill = 1; kill <= kLineKills; ++kill) {
            restore(savedCopy);
            const int afterLines = std::max(1, runLines * kill / (kLineKills + 1));
            killsBeforeTheEnd += runAndKill(arguments, 0, afterLines) ? 1 : 0;
            check(QStringLiteral("after line %1").arg(afterLines));
        }
        std::printf("[ figures  ] %d kills (%d before the run ended): %d left the state before, %d the state after; "
                    "a whole run takes %lld ms and prints %d lines\n",
                    kTimedKills + kLineKills, killsBeforeTheEnd, found[Found::Before], found[Found::After],
                    static_cast<long long>(runMs), runLines);
        return found;
    }

    QTemporaryDir m_dir;
    QString m_config;
};

QStringList importOf(const QDate& date)
{
    return {QStringLiteral("import"), demo::raceCardArchiveName(date, kFormat)};
}

TEST_F(KilledRuns, AnImportLeavesThePreviousDayOrTheNewDay)
{
    ASSERT_EQ(runCli(importOf(kFirstDay)), 0);
    const DayState firstDay = checkedState();
    const QString savedFirstDay = m_dir.path() + QStringLiteral("/first-day.mdb");
    ASSERT_TRUE(QFile::copy(dbPath(), savedFirstDay));

    const auto [runMs, runLines] = measure(importOf(kSecondDay));
    const DayState secondDay = checkedState();
    ASSERT_NE(firstDay, secondDay);
    ASSERT_GT(secondDay.rows.at(QStringLiteral("W_DEN2")), 0);

    const std::map<Found, int> found =
        killAtManyMoments(importOf(kSecondDay), savedFirstDay, firstDay, secondDay, runMs, runLines);
    // The first kills come before the import has written anything, the last
    // after it has ended: both states must have been seen.
    EXPECT_GT(found.count(Found::Before) ? found.at(Found::Before) : 0, 0);
    EXPECT_GT(found.count(Found::After) ? found.at(Found::After) : 0, 0);
}

TEST_F(KilledRuns, AResultsRegistrationIsWholeOrAbsent)
{
    ASSERT_EQ(runCli(importOf(kSecondDay)), 0);
    const DayState withoutResults = checkedState();
    const QString saved = m_dir.path() + QStringLiteral("/without-results.mdb");
    ASSERT_TRUE(QFile::copy(dbPath(), saved));

    const QStringList registration{QStringLiteral("results"), demo::resultsArchiveName(kSecondDay, kFormat)};
    const auto [runMs, runLines] = measure(registration);
    const DayState withResults = checkedState();
    ASSERT_NE(withoutResults, withResults);
    ASSERT_GT(withResults.rows.at(QStringLiteral("K_seiseki")), 0);

    killAtManyMoments(registration, saved, withoutResults, withResults, runMs, runLines);
}

// The history is another file, written after the day's commit. A kill
// between the two (here while the history write waits for a lock that this
// test holds) leaves the day in the race database, marked; the next
// operation writes it into the history and says so.
TEST_F(KilledRuns, AKillBetweenTheDayAndItsHistoryIsCaughtUpByTheNextOperation)
{
    ASSERT_EQ(runCli(importOf(kFirstDay)), 0);
    const QString historyPath = folder() + QStringLiteral("/history.db");
    const auto historyDays = [&] {
        db::Database history;
        history.open(historyPath);
        return history.query(QStringLiteral("SELECT ymd FROM hist_days ORDER BY ymd")).rowCount();
    };
    ASSERT_EQ(historyDays(), 1);

    {
        // Holds the history's write lock: the import's history write waits.
        db::Database blocker;
        blocker.open(historyPath);
        blocker.execute(QStringLiteral("BEGIN IMMEDIATE"));

        QProcess process;
        startCli(process, importOf(kSecondDay));
        QElapsedTimer clock;
        clock.start();
        bool dayCommitted = false;
        while (!dayCommitted && clock.elapsed() < 120000 && process.state() == QProcess::Running) {
            QThread::msleep(20);
            db::Database raceDb;
            raceDb.open(dbPath());
            raceDb.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
            try {
                dayCommitted = raceDb.query(QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM"))
                                   .value(QStringLiteral("kaisaibi"))
                                   .toString() == kSecondDay.toString(QStringLiteral("yyyyMMdd"));
            } catch (const db::DbError&) {
                // The import holds the file for its transaction: look again.
            }
        }
        ASSERT_TRUE(dayCommitted) << "the import did not reach its commit: " << qPrintable(process.readAll());
        ASSERT_EQ(process.state(), QProcess::Running) << "the history write did not wait";
        process.kill(); // SIGKILL
        process.waitForFinished(10000);
        blocker.execute(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(historyDays(), 1) << "the history missed the second day";
    {
        db::Database raceDb;
        raceDb.open(dbPath());
        EXPECT_EQ(raceDb.query(QStringLiteral("SELECT ymd FROM tarbek_history_pending WHERE what = 'day'"))
                      .value(QStringLiteral("ymd"))
                      .toString(),
                  kSecondDay.toString(QStringLiteral("yyyyMMdd")));
    }

    QString output;
    ASSERT_EQ(runCli({QStringLiteral("rank")}, &output), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QString::fromUtf16(u"書き込まれていなかった 2024/06/02 の出馬表を書き込みました")))
        << qPrintable(output);
    EXPECT_EQ(historyDays(), 2);
}

// Import-all of both days, killed at many moments. Each day is its own
// transaction and each results archive its own registration, so a kill
// leaves the race database's day tables as before the run, as after the
// first day or as after the second, never a mix; every day the history holds
// is whole; and the run started again reaches the state of a run never
// killed.
TEST_F(KilledRuns, ImportAllLeavesEveryDayBeforeTheKillWholeAndTheCurrentOneBeforeOrAfter)
{
    const auto dayTables = [](db::Database& database) {
        std::map<QString, qint64> rows;
        for (const char* table : kDayTables) {
            if (QByteArray(table) == "K_seiseki")
                continue; // the payouts of every registered date, checked below
            rows[QString::fromUtf8(table)] =
                database.query(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table)))
                    .row(0)
                    .at(0)
                    .toLongLong();
        }
        rows[QStringLiteral("kaisaibi")] =
            database.query(QStringLiteral("SELECT coalesce(max(kaisaibi), 0) FROM T_kaisaibiM"))
                .row(0)
                .at(0)
                .toLongLong();
        return rows;
    };
    const QString historyPath = folder() + QStringLiteral("/history.db");
    // Runners per history day.
    const auto historyDays = [&] {
        std::map<QString, qint64> days;
        if (!QFile::exists(historyPath))
            return days;
        db::Database history;
        history.open(historyPath);
        const db::Snapshot rows =
            history.query(QStringLiteral("SELECT d.ymd, (SELECT count(*) FROM hist_runners AS ru JOIN hist_races AS ra"
                                         " ON ra.race_id = ru.race_id WHERE ra.ymd = d.ymd) FROM hist_days AS d"));
        for (qsizetype row = 0; row < rows.rowCount(); ++row)
            days[rows.row(row).at(0).toString()] = rows.row(row).at(1).toLongLong();
        return days;
    };

    checkedState(); // creates the empty database
    db::Database empty;
    empty.open(dbPath());
    const auto beforeRun = dayTables(empty);
    empty.close();
    const QString saved = m_dir.path() + QStringLiteral("/empty.mdb");
    ASSERT_TRUE(QFile::copy(dbPath(), saved));

    // The first day alone, for its state.
    ASSERT_EQ(runCli(importOf(kFirstDay)), 0);
    std::map<QString, qint64> afterFirst;
    {
        db::Database database;
        database.open(dbPath());
        afterFirst = dayTables(database);
    }
    restore(saved);
    QFile::remove(historyPath);

    const QStringList importAll{QStringLiteral("import-all")};
    const auto [runMs, runLines] = measure(importAll);
    const DayState finalState = checkedState();
    std::map<QString, qint64> afterBoth;
    {
        db::Database database;
        database.open(dbPath());
        afterBoth = dayTables(database);
    }
    const std::map<QString, qint64> wholeHistory = historyDays();
    ASSERT_EQ(wholeHistory.size(), 2u);
    ASSERT_NE(afterFirst, afterBoth);

    int seen[3] = {0, 0, 0};
    const auto killAndCheck = [&](qint64 afterMs, int afterLines, const QString& moment) {
        restore(saved);
        QFile::remove(historyPath);
        QFile::remove(historyPath + QStringLiteral("-journal"));
        runAndKill(importAll, afterMs, afterLines);
        checkedState();
        db::Database database;
        database.open(dbPath());
        const auto tables = dayTables(database);
        database.close();
        const int found = tables == beforeRun ? 0 : tables == afterFirst ? 1 : tables == afterBoth ? 2 : -1;
        EXPECT_GE(found, 0) << "a mix of days after a kill " << qPrintable(moment);
        if (found >= 0)
            ++seen[found];
        const std::map<QString, qint64> history = historyDays();
        for (const auto& [day, runners] : history)
            EXPECT_EQ(runners, wholeHistory.at(day))
                << qPrintable(day) << " not whole after a kill " << qPrintable(moment);
        if (history.size() == 2) {
            EXPECT_EQ(history, wholeHistory);
        }
        QString output;
        EXPECT_EQ(runCli(importAll, &output), 0) << qPrintable(output);
        EXPECT_TRUE(checkedState() == finalState) << "the run after a kill " << qPrintable(moment);
        EXPECT_EQ(historyDays(), wholeHistory) << "the run after a kill " << qPrintable(moment);
    };
    for (int kill = 0; kill < kTimedKills; ++kill) {
        const qint64 afterMs = killMoment(runMs, kill);
        killAndCheck(afterMs, -1, QStringLiteral("after %1 ms").arg(afterMs));
    }
    for (int kill = 1; kill <= kLineKills; ++kill) {
        const int afterLines = std::max(1, runLines * kill / (kLineKills + 1));
        killAndCheck(0, afterLines, QStringLiteral("after line %1").arg(afterLines));
    }
    std::printf("[ figures  ] import-all killed %d times: %d left no day, %d the first, %d both; a whole run takes"
                " %lld ms\n",
                kTimedKills + kLineKills, seen[0], seen[1], seen[2], static_cast<long long>(runMs));
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[0] + seen[1], 0);
}

TEST_F(KilledRuns, ASettingsWriteLeavesTheOldFileOrTheNewOne)
{
    const QString first = QStringLiteral("https://first.example/p/s");
    const QString second = QStringLiteral("https://second.example/p/s");
    ASSERT_EQ(runCli({QStringLiteral("address"), first}), 0);
    const auto [runMs, runLines] = measure({QStringLiteral("address"), second});
    ASSERT_EQ(runCli({QStringLiteral("address"), first}), 0);

    for (int kill = 0; kill < kTimedKills; ++kill) {
        const QString next = kill % 2 == 0 ? second : first;
        const QString previous = kill % 2 == 0 ? first : second;
        const qint64 afterMs = killMoment(runMs, kill);
        runAndKill({QStringLiteral("address"), next}, afterMs);
        const QSettings settings(settingsPath(), QSettings::IniFormat);
        ASSERT_EQ(settings.status(), QSettings::NoError) << "after " << afterMs << " ms";
        const QString stored = settings.value(QStringLiteral("IPAT/Address")).toString();
        EXPECT_TRUE(stored == previous || stored == next)
            << "after " << afterMs << " ms: \"" << qPrintable(stored) << '"';
        // The run after the kill leaves the address it was given.
        if (stored != next) {
            ASSERT_EQ(runCli({QStringLiteral("address"), next}), 0);
        }
    }
}

} // namespace
