// Crash safety of the win-odds download: tarbek-cli odds, against a stand-in
// service on 127.0.0.1, killed with SIGKILL at many moments. Each race is
// stored in a transaction of its own, with its final mark, and its snapshot
// goes into the history after that. After each kill both files are whole;
// every race holds the odds of the last download before or those of the
// killed one, never a mix, and carries its final mark exactly when it holds
// the odds of a page that said 確定; every snapshot in the history is one
// whole page. The download started again reaches the odds of a run never
// killed.

#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "online/odds_page_builder.h"
#include "support/http_test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace tarbek;

namespace {

const QDate kDownloadDay(2024, 6, 2);
constexpr int kDownloadTimedKills = 12;
constexpr int kDownloadLineKills = 8;

// A race of the card as the download meets it, in its order.
struct CardRace {
    QString raceCode;
    int runners = 0;
    bool finalInSecond = false; // the second download's page says 確定
};

// Horse number → odds.
using RaceOdds = std::map<int, double>;

// The odds a page of the builder gives: runner 2 scratched, runner i else
// i + offset; a race of 4 runners or fewer keeps none.
RaceOdds pageOdds(int runners, double offset)
{
    RaceOdds odds;
    if (runners <= 4)
        return odds;
    for (int i = 1; i <= runners; ++i)
        odds[i] = i == 2 ? 0 : i + offset;
    return odds;
}

constexpr double kFirstOffset = 0.5;
constexpr double kSecondOffset = 0.8;

class KilledDownloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(config() + QStringLiteral("/tpro"));
        QDir().mkpath(folder() + QStringLiteral("/競馬道データ"));
        demo::DemoDayOptions options;
        options.date = kDownloadDay;
        options.venues = 2;
        options.racesPerVenue = 8;
        const demo::DemoDay day = demo::generateDemoDay(options);
        demo::writeDemoArchives(demo::demoArchives(day, import::RecordFormat::KD3),
                                folder() + QStringLiteral("/競馬道データ/"), day.madeAt);
        QSettings settings(config() + QStringLiteral("/tpro/tpro.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("IPAT/Address"), m_server.url());
        settings.setValue(QStringLiteral("ID/ZID"), QStringLiteral("TOKEN"));
    }

    QString config() const { return m_dir.path() + QStringLiteral("/config"); }
    QString folder() const { return m_dir.path() + QStringLiteral("/install"); }
    QString dbPath() const { return folder() + QStringLiteral("/tbekPro.mdb"); }
    QString historyPath() const { return folder() + QStringLiteral("/history.db"); }

    void start(QProcess& process, const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TARBEK_CLI_PATH), QStringList{QStringLiteral("--folder"), folder()} + arguments);
        ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
    }

    // Runs tarbek-cli while this thread serves its requests, killing it after
    // `killAfterMs` or once it has printed `killAfterLines` lines (when given).
    // Returns the exit status, -1 when killed.
    int run(const QStringList& arguments, QString* output = nullptr, qint64 killAfterMs = -1, int killAfterLines = -1)
    {
        QProcess process;
        start(process, arguments);
        QElapsedTimer clock;
        clock.start();
        QByteArray printed;
        while (process.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            printed += process.readAll();
            const bool timeUp = killAfterMs >= 0 && clock.elapsed() >= killAfterMs;
            const bool linesUp = killAfterLines >= 0 && printed.count('\n') >= killAfterLines;
            if (timeUp || linesUp) {
                process.kill(); // SIGKILL
                process.waitForFinished(10000);
                // A request the killed run sent may still wait in this
                // thread's sockets: it is answered now, from this run's
                // pages, not later from the next run's.
                QElapsedTimer settle;
                settle.start();
                while (settle.elapsed() < 200)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                return -1;
            }
        }
        EXPECT_EQ(process.state(), QProcess::NotRunning) << "the run did not end";
        printed += process.readAll();
        if (output)
            *output = QString::fromUtf8(printed);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The card's races in the download's order: meetings by kno, races by
    // number.
    QList<CardRace> cardRaces() const
    {
        db::Database database;
        database.open(dbPath());
        const db::Snapshot rows = database.query(
            QStringLiteral("SELECT d.RACECD, d.TOSU FROM W_DEN1 AS d JOIN T_kaisaiti AS t ON t.kaisaiti = d.basyo"
                           " ORDER BY t.kno, d.RACE"));
        QList<CardRace> races;
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            CardRace race{rows.value(row, QStringLiteral("RACECD")).toString(),
                          rows.value(row, QStringLiteral("TOSU")).toInt(), row % 3 == 0};
            races.append(race);
        }
        return races;
    }

    // Queues one page per race: the first download's, or the second's (some
    // final), for the races not yet marked final when `skipFinal`.
    void servePages(const QList<CardRace>& races, bool second, const QSet<QString>& skip = {})
    {
        m_server.clearResponses();
        for (const CardRace& race : races) {
            if (skip.contains(race.raceCode))
                continue;
            const QString extra = second && race.finalInSecond ? QString::fromUtf16(u"確定") : QString();
            m_server.enqueue(common::encodeCp932(
                online::testing_pages::oddsPage(race.runners, extra, second ? kSecondOffset : kFirstOffset)));
        }
    }

    // The stored kind-1 odds and final marks of every race, and every
    // snapshot of the history, after a check that both files are whole.
    struct Stored {
        std::map<QString, RaceOdds> odds;
        QSet<QString> final;
        std::map<std::pair<QString, QString>, RaceOdds> snapshots; // (race, taken at)
    };

    Stored stored() const
    {
        Stored found;
        db::Database database;
        database.open(dbPath());
        EXPECT_EQ(database.query(QStringLiteral("PRAGMA integrity_check")).row(0).at(0).toString(), "ok");
        const db::Snapshot odds =
            database.query(QStringLiteral("SELECT RACECD, umaban, odds FROM K_odds WHERE kaisu = 1"));
        for (qsizetype row = 0; row < odds.rowCount(); ++row)
            found.odds[odds.value(row, QStringLiteral("RACECD")).toString()]
                      [odds.value(row, QStringLiteral("umaban")).toInt()] =
                odds.value(row, QStringLiteral("odds")).toDouble();
        const db::Snapshot marks = database.query(QStringLiteral("SELECT RACECD FROM W_DEN1 WHERE oddstan = 1"));
        for (qsizetype row = 0; row < marks.rowCount(); ++row)
            found.final.insert(marks.value(row, QStringLiteral("RACECD")).toString());

        db::Database history;
        history.open(historyPath());
        EXPECT_EQ(history.query(QStringLiteral("PRAGMA integrity_check")).row(0).at(0).toString(), "ok");
        const db::Snapshot points =
            history.query(QStringLiteral("SELECT racecd, umaban, taken_at, odds FROM hist_odds WHERE forecast = 0"));
        for (qsizetype row = 0; row < points.rowCount(); ++row)
            found.snapshots[{points.value(row, QStringLiteral("racecd")).toString(),
                             points.value(row, QStringLiteral("taken_at")).toString()}]
                           [points.value(row, QStringLiteral("umaban")).toInt()] =
                points.value(row, QStringLiteral("odds")).toDouble();
        return found;
    }

    void save(const QString& suffix) const
    {
        for (const QString& path : {dbPath(), historyPath()}) {
            QFile::remove(path + suffix);
            ASSERT_TRUE(QFile::copy(path, path + suffix));
        }
    }

    void restore(const QString& suffix) const
    {
        for (const QString& path : {dbPath(), historyPath()}) {
            for (const QString& leftover : {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
                                            path + QStringLiteral("-shm")})
                QFile::remove(leftover);
            ASSERT_TRUE(QFile::copy(path + suffix, path));
        }
    }

    QTemporaryDir m_dir;
    test::HttpTestServer m_server;
};

TEST_F(KilledDownloads, EveryRaceHoldsOnePageOrTheOtherWithItsMarkAndEverySnapshotIsWhole)
{
    ASSERT_EQ(run({QStringLiteral("import"), demo::raceCardArchiveName(kDownloadDay, import::RecordFormat::KD3)}), 0);
    const QList<CardRace> races = cardRaces();
    ASSERT_EQ(races.size(), 16);

    // The first download of the day: every race, none final.
    servePages(races, false);
    QString output;
    ASSERT_EQ(run({QStringLiteral("odds")}, &output), 0) << qPrintable(output);
    save(QStringLiteral(".first"));

    // The second, measured whole.
    servePages(races, true);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(run({QStringLiteral("odds")}, &output), 0) << qPrintable(output);
    const qint64 runMs = clock.elapsed();
    const int runLines = static_cast<int>(output.count(u'\n'));

    int killsBeforeTheEnd = 0;
    int racesOfTheKilledRun = 0;
    const auto check = [&](const QString& moment) {
        SCOPED_TRACE(moment.toStdString());
        const Stored after = stored();
        for (const CardRace& race : races) {
            const RaceOdds first = pageOdds(race.runners, kFirstOffset);
            const RaceOdds second = pageOdds(race.runners, kSecondOffset);
            const RaceOdds odds = after.odds.count(race.raceCode) ? after.odds.at(race.raceCode) : RaceOdds();
            const bool isFirst = odds == first;
            const bool isSecond = odds == second;
            EXPECT_TRUE(isFirst || isSecond) << "race " << qPrintable(race.raceCode) << " holds a mix";
            racesOfTheKilledRun += isSecond ? 1 : 0;
            EXPECT_EQ(after.final.contains(race.raceCode), isSecond && race.finalInSecond)
                << "race " << qPrintable(race.raceCode) << ": a final mark without the final page's odds";
        }
        for (const auto& [key, odds] : after.snapshots) {
            const auto race =
                std::find_if(races.cbegin(), races.cend(), [&](const CardRace& r) { return r.raceCode == key.first; });
            ASSERT_NE(race, races.cend());
            EXPECT_TRUE(odds == pageOdds(race->runners, kFirstOffset) || odds == pageOdds(race->runners, kSecondOffset))
                << "a partial snapshot of " << qPrintable(key.first) << " at " << qPrintable(key.second);
        }

        // Started again, the download fetches what is not final and reaches
        // the odds of a run never killed.
        servePages(races, true, after.final);
        QString again;
        EXPECT_EQ(run({QStringLiteral("odds")}, &again), 0) << qPrintable(again);
        const Stored done = stored();
        for (const CardRace& race : races) {
            EXPECT_TRUE(done.odds.count(race.raceCode) &&
                        done.odds.at(race.raceCode) == pageOdds(race.runners, kSecondOffset))
                << "race " << qPrintable(race.raceCode) << " after the run started again";
            EXPECT_EQ(done.final.contains(race.raceCode), race.finalInSecond);
        }
    };
    for (int kill = 0; kill < kDownloadTimedKills; ++kill) {
        restore(QStringLiteral(".first"));
        servePages(races, true);
        const qint64 afterMs = runMs * kill * 8 / (5 * (kDownloadTimedKills - 1));
        killsBeforeTheEnd += run({QStringLiteral("odds")}, nullptr, afterMs) == -1 ? 1 : 0;
        check(QStringLiteral("after %1 ms").arg(afterMs));
    }
    for (int kill = 1; kill <= kDownloadLineKills; ++kill) {
        restore(QStringLiteral(".first"));
        servePages(races, true);
        const int afterLines = std::max(1, runLines * kill / (kDownloadLineKills + 1));
        killsBeforeTheEnd += run({QStringLiteral("odds")}, nullptr, -1, afterLines) == -1 ? 1 : 0;
        check(QStringLiteral("after line %1").arg(afterLines));
    }
    std::printf("[ figures  ] %d kills (%d before the run ended), %d races found with the killed run's odds; "
                "a whole run takes %lld ms and prints %d lines\n",
                kDownloadTimedKills + kDownloadLineKills, killsBeforeTheEnd, racesOfTheKilledRun,
                static_cast<long long>(runMs), runLines);
    EXPECT_GT(killsBeforeTheEnd, 0);
}

} // namespace
