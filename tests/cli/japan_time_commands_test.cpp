// tarbek-cli keeps JRA's time whatever the computer's zone: odds --every with
// --until runs and prints its rounds on Japan's clock and stamps what it
// stores with +09:00, and odds-history lists the snapshots in the order of
// their moments, stamps without an offset (earlier versions) among them.
// CTest runs these under TZ=UTC, TZ=America/New_York and TZ=Asia/Tokyo too.

#include "app/settings.h"
#include "common/cp932.h"
#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_store.h"
#include "online/odds_page_builder.h"
#include "support/cli_runner.h"
#include "support/http_test_server.h"
#include "support/manual_clock.h"
#include "support/temp_install.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;
using namespace tarbek::online::testing_pages;
using tarbek::test::runCli;

namespace {

const QString kJapanVenue = QString::fromUtf16(u"東京");
const QString kJapanRace = QStringLiteral("202612130501");
const QDate kJapanDay(2026, 12, 13);

// An installation with one meeting of one race on 2026-12-13, off at 16:25,
// the user's settings in a folder of their own and the service address
// pointing at a local test server.
class OddsInJapan : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        app::UserSettings(m_config.path()).setValue("IPAT", "Address", m_server.url());

        db::Database& db = m_install.database();
        db.execute(QStringLiteral("INSERT INTO T_kaisaibiM (seq, kaisaibi) VALUES (1, '20261213')"));
        db.execute(QStringLiteral("INSERT INTO T_kaisaiti (kno, kaisaiti, kai, RACECD) VALUES (1, ?, '52631', ?)"),
                   {kJapanVenue, kJapanRace.left(10)});
        db.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, TOSU, HASOU) "
                                  "VALUES (?, ?, '01', 2026, 12, 13, 6, '16:25')"),
                   {kJapanRace, kJapanVenue});
    }

    void TearDown() override
    {
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QTemporaryDir m_config;
    bool m_hadConfig = false;
    QByteArray m_previousConfig;
    test::TempInstall m_install;
    test::HttpTestServer m_server;
};

// The user's case: --until 16:30 is 16:30 in Japan, the rounds print Japan's
// time and the snapshots are stamped with it.
TEST_F(OddsInJapan, UntilAndTheRoundsAreJapansTime)
{
    for (int round = 0; round < 4; ++round)
        m_server.enqueue(common::encodeCp932(oddsPage(6)));
    test::ManualClock clock(common::japanTime(kJapanDay, QTime(16, 2)));
    const auto run = runCli(m_install.path(), {"odds", "--every", "10", "--until", "16:30"}, clock);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(lines[0], QString::fromUtf16(u"16:30 まで 10 分ごとに単勝オッズを取得します。"));
    const char* starts[] = {"16:02 第1回", "16:12 第2回", "16:22 第3回", "16:30 第4回"};
    for (int round = 0; round < 4; ++round)
        EXPECT_TRUE(lines[round + 1].startsWith(QString::fromUtf8(starts[round]))) << lines[round + 1].toStdString();
    EXPECT_EQ(clock.now(), common::japanTime(kJapanDay, QTime(16, 30))) << "the last round at 16:30 in Japan";
    EXPECT_EQ(m_server.requests().size(), 4);

    db::Database history;
    history::openHistory(history, m_install.folders().historyPath());
    const db::Snapshot stamps =
        history.query(QStringLiteral("SELECT DISTINCT taken_at FROM hist_odds WHERE forecast = 0 ORDER BY taken_at"));
    QStringList stamped;
    for (qsizetype row = 0; row < stamps.rowCount(); ++row)
        stamped.append(stamps.value(row, QStringLiteral("taken_at")).toString());
    EXPECT_EQ(stamped, (QStringList{"2026-12-13T16:02:00+09:00", "2026-12-13T16:12:00+09:00",
                                    "2026-12-13T16:22:00+09:00", "2026-12-13T16:30:00+09:00"}));
}

// Snapshots stamped by earlier versions (no offset: Japan's local time), by
// this one (+09:00) and in UTC are listed in the order of their moments, at
// Japan's time; two stamps of one moment are one line.
TEST_F(OddsInJapan, OddsHistoryListsLegacyAndNewStampsInTheOrderOfTheirMoments)
{
    {
        db::Database history;
        history::openHistory(history, m_install.folders().historyPath());
        const struct {
            const char* takenAt;
            int forecast;
            int horse;
            double odds;
        } rows[] = {
            {"2026-12-13T16:12:00+09:00", 0, 1, 3.1}, {"2026-12-13T16:07:00", 0, 1, 3.4},
            {"2026-12-13T07:17:00Z", 0, 1, 2.9},      {"2026-12-13T16:02:00+09:00", 0, 1, 3.6},
            {"2026-12-13T16:12:00", 0, 2, 8.8},       {"2026-12-12T18:00:00", 1, 1, 4.0},
            {"2026-12-13T08:30:00", 0, 1, 3.8},
        };
        for (const auto& row : rows)
            history.execute(QStringLiteral("INSERT INTO hist_odds (racecd, umaban, taken_at, forecast, odds)"
                                           " VALUES (?, ?, ?, ?, ?)"),
                            {kJapanRace, row.horse, QString::fromLatin1(row.takenAt), row.forecast, row.odds});
    }
    const auto series = runCli(m_install.path(), {"odds-history", kJapanVenue, "1"});
    ASSERT_EQ(series.status, 0) << series.err.toStdString();
    EXPECT_EQ(
        series.out.split(u'\n', Qt::SkipEmptyParts),
        (QStringList{QStringLiteral("時刻\t1\t2"), QStringLiteral("2026-12-12 18:00:00 予想\t4.0\t"),
                     QStringLiteral("2026-12-13 08:30:00\t3.8\t"), QStringLiteral("2026-12-13 16:02:00\t3.6\t"),
                     QStringLiteral("2026-12-13 16:07:00\t3.4\t"), QStringLiteral("2026-12-13 16:12:00\t3.1\t8.8"),
                     QStringLiteral("2026-12-13 16:17:00\t2.9\t")}));
}

} // namespace
