/*
 * Runs the command line's login, address, odds, payouts and odds-history commands against a
 * temporary installation and a local HTTP server, then checks four things: exit status, printed
 * text, request bodies and database rows. A test first queues the pages the service is to answer
 * with, then runs a command, which takes them in request order, so the number and order of queued
 * pages must match the races the command will ask for. Settings, database and the server's request
 * list last for a whole test, so later steps build on what earlier ones stored. The timed runs
 * take a manual clock in place of the real one.
 */
#include "app/settings.h"
#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "online/odds_page_builder.h"
#include "online/payout_page_builder.h"
#include "support/cli_runner.h"
#include "support/http_test_server.h"
#include "support/manual_clock.h"
#include "support/temp_install.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;
using namespace tarbek::online::testing_pages;
using tarbek::test::runCli;

namespace {

const QString kVenue = QString::fromUtf16(u"東京");
// Race codes are this prefix plus a two-digit race number, so race 1 is 202612130501. SetUp and
// the start times in the odds --every test build them the same way and must stay in step.
const QString kPrefix = QStringLiteral("2026121305");

// An installation with one meeting of three races on 2026-12-13, the user's
// settings in a folder of their own and the service address pointing at a
// local test server.
class OnlineCommands : public ::testing::Test {
protected:
    // Prepares what the commands look up: the settings folder, the service address, the meeting
    // day, the venue and its races. No login token is stored, so a test that downloads odds sets
    // one itself.
    void SetUp() override
    {
        // qgetenv gives an empty value both for an unset variable and for one set to nothing; this
        // flag lets TearDown tell the two apart and unset the variable where it was not there
        // before.
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        settings().setValue("IPAT", "Address", m_server.url());

        db::Database& db = m_install.database();
        db.execute(QStringLiteral("INSERT INTO T_kaisaibiM (seq, kaisaibi) VALUES (1, '20261213')"));
        db.execute(QStringLiteral("INSERT INTO T_kaisaiti (kno, kaisaiti, kai, RACECD) VALUES (1, ?, '52631', ?)"),
                   {kVenue, kPrefix});
        // TOSU is 6 for each race, which is why the good odds pages below are built with
        // oddsPage(6). oddstan is not set here; the tests read it as the mark of final odds.
        for (int race = 1; race <= 3; ++race) {
            db.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, TOSU) "
                                      "VALUES (?, ?, ?, 2026, 12, 13, 6)"),
                       {kPrefix + QStringLiteral("0%1").arg(race), kVenue, QStringLiteral("0%1").arg(race)});
        }
    }

    // The environment belongs to the whole test process, so without this step later tests would
    // look for their settings in a temporary folder that is already gone.
    void TearDown() override
    {
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // Builds a new object on each call, so a check made after a command does not go through an
    // object opened before the command wrote its settings.
    app::UserSettings settings() const { return app::UserSettings(m_config.path()); }
    test::CliRun run(const QStringList& arguments) { return runCli(m_install.path(), arguments); }
    // Queues one answer, encoded as CP932. A page left over from one step would be handed to the
    // next command, so queue exactly as many as will be requested.
    void serve(const QString& page) { m_server.enqueue(common::encodeCp932(page)); }
    // Reads the first column of the first row, so the statement must return a row. A count(*) does
    // so even over an empty table.
    int count(const QString& sql)
    {
        const db::Snapshot rows = m_install.database().query(sql);
        return rows.value(0, rows.columns().first()).toInt();
    }

    QTemporaryDir m_config;
    bool m_hadConfig = false;
    QByteArray m_previousConfig;
    test::TempInstall m_install;
    // requests() keeps growing through a test: later checks use an index or a difference from an
    // earlier size, not a fresh list per command.
    test::HttpTestServer m_server;
};

TEST_F(OnlineCommands, LoginStoresTheTokenWithoutPrintingIt)
{
    serve(loginPage("S3CRET"));
    const auto login = run({"login", "AB12"});
    ASSERT_EQ(login.status, 0) << login.err.toStdString();
    EXPECT_EQ(m_server.requests().at(0).body, "g=Mnu02&i=AB12");
    EXPECT_EQ(login.out.trimmed(), QString::fromUtf16(u"ログインが成功しました。"));
    // The token must reach the settings but not the screen, where it could end up in a log; the
    // next check shows that it was stored.
    EXPECT_FALSE(login.out.contains("S3CRET"));
    EXPECT_EQ(settings().loginToken(), "S3CRET");
    EXPECT_EQ(settings().inetId(), "AB12");

    // The next login uses the kept INET-ID; a refusal keeps the token.
    serve(QString::fromUtf16(u"<p>接続エラー</p>"));
    const auto refused = run({"login"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(m_server.requests().at(1).body, "g=Mnu02&i=AB12");
    EXPECT_TRUE(
        refused.err.contains(QString::fromUtf16(u"tarbek-cli: 接続エラー: 現在はサービスを提供しておりません。")));
    EXPECT_EQ(settings().loginToken(), "S3CRET");
}

TEST_F(OnlineCommands, OddsStopAtAFailedRaceUnlessToldToGoOn)
{
    // Stands in for a login: the odds request below carries this value as w=TOKEN.
    settings().setValue("ID", "ZID", "TOKEN");
    // The page states a number of runners but holds no odds, so race 1 fails with error 1004.
    // Without --yes the command stops there, and the single request shows that races 2 and 3 were
    // not tried.
    serve(QString::fromUtf16(u"<p>出走頭数：9頭</p>"));
    const auto stopped = run({"odds"});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(m_server.requests().size(), 1);
    // Both s and j start with 52631, the kai value SetUp stored for the venue.
    EXPECT_EQ(m_server.requests().at(0).body, "g=Ota01&s=5263110&w=TOKEN&j=52631Ota01");
    EXPECT_TRUE(stopped.err.contains(QString::fromUtf16(u"tarbek-cli: ｴﾗｰ, 番号: 1004")));
    EXPECT_TRUE(stopped.err.contains(QString::fromUtf16(u"取得続行確認: 東京 1Ｒの取得に失敗しました。")));

    // One page per race: race 1 fails again, race 2 is marked 確定 and race 3 is good but not final.
    // With the stopped run's request that makes 4 in all.
    serve(QString::fromUtf16(u"<p>出走頭数：9頭</p>"));
    serve(oddsPage(6, QString::fromUtf16(u"確定")));
    serve(oddsPage(6));
    const auto goneOn = run({"odds", "--yes"});
    EXPECT_EQ(goneOn.status, 1) << "race 1 was not got";
    EXPECT_EQ(m_server.requests().size(), 4);
    EXPECT_TRUE(goneOn.err.contains(QString::fromUtf16(u"東京3Ｒ完了\n")));
    EXPECT_TRUE(goneOn.err.endsWith(
        QString::fromUtf16(u"tarbek-cli: 一部失敗: 単勝オッズの取得を終えましたが、1レースは取得できませんでした。\n")))
        << goneOn.err.toStdString();
    // Two races of six runners give 12 rows, and oddstan is set for race 2 alone, the one whose
    // page was marked final.
    EXPECT_EQ(count("SELECT count(*) FROM K_odds WHERE kaisu = 1"), 12);
    EXPECT_EQ(count("SELECT count(*) FROM W_DEN1 WHERE oddstan = 1"), 1);

    // Races 1 and 3 again, now whole: the download got every race it fetched.
    serve(oddsPage(6));
    // Two pages are enough for three races because race 2 is final and is skipped. The rows then
    // come to 18, three races of six: fetching race 3 a second time adds none under kaisu 1.
    serve(oddsPage(6));
    const auto whole = run({"odds"});
    EXPECT_EQ(whole.status, 0) << whole.err.toStdString();
    EXPECT_EQ(whole.out, QString::fromUtf16(u"完了: 単勝オッズの取得が完了しました。\n"));

    // Every race fails: nothing is said to be done, and the exit status says so.
    m_install.database().execute(QStringLiteral("UPDATE W_DEN1 SET oddstan = 0"));
    // Clearing oddstan above puts race 2 back among the races to fetch; otherwise only two would
    // be requested, and the message could not speak of three failures.
    for (int race = 1; race <= 3; ++race)
        serve(QStringLiteral("<html><body>Bad Gateway</body></html>"));
    const auto none = run({"odds", "--yes"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.endsWith(
        QString::fromUtf16(u"tarbek-cli: 取得失敗: 単勝オッズを取得できませんでした（3レースとも失敗）。\n")))
        << none.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM K_odds WHERE kaisu = 1"), 18) << "nothing deleted";
}

TEST_F(OnlineCommands, PayoutsEndOnAServiceMarker)
{
    serve(QStringLiteral("<h1>Internal Server Error</h1>"));
    const auto stopped = run({"payouts"});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_TRUE(
        stopped.err.contains(QString::fromUtf16(u"tarbek-cli: サービス停止中: IPAT情報サービスは停止しています。")));

    // One page carries the whole meeting, and each of its three race blocks becomes one row of
    // K_seiseki.
    serve(pageHtml(pageLines({raceBlock(1), raceBlock(2), raceBlock(3)})));
    const auto done = run({"payouts"});
    EXPECT_EQ(done.status, 0) << done.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM K_seiseki"), 3);

    // A page cut at a race boundary stores nothing and is no 完了.
    serve(pageHtml(pageLines({raceBlock(1), raceBlock(2)})));
    // --yes carries the run past the failure to its closing message, which counts meetings and not
    // races, hence 1開催. The three rows counted afterwards are those of the complete page before,
    // neither replaced nor removed.
    const auto cut = run({"payouts", "--yes"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(cut.err.contains(QString::fromUtf16(u"ページが途中で切れています"))) << cut.err.toStdString();
    EXPECT_TRUE(cut.err.endsWith(
        QString::fromUtf16(u"tarbek-cli: 取得失敗: 払戻情報を取得できませんでした（1開催とも失敗）。\n")))
        << cut.err.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM K_seiseki"), 3);
}

TEST_F(OnlineCommands, AddressIsCheckedBeforeItIsStoredAndRequired)
{
    // SetUp wrote this address straight into the settings, not through the address command, so the
    // command's check did not apply to it.
    const QString local = settings().ipatAddress();
    EXPECT_EQ(run({"address"}).out.trimmed(), local);
    const auto plain = run({"address", "http://example.com/p/s"});
    EXPECT_EQ(plain.status, 2) << "a bad value";
    EXPECT_TRUE(plain.err.contains("https"));
    EXPECT_EQ(settings().ipatAddress(), local);

    ASSERT_EQ(run({"address", "https://ipat.example.jp/p/s"}).status, 0);
    EXPECT_EQ(settings().ipatAddress(), "https://ipat.example.jp/p/s");

    // An empty address counts as none: the command ends with error 1001 and names the settings
    // file to edit. The empty request list covers the whole test, so storing an address does not
    // contact the server either.
    settings().setValue("IPAT", "Address", QString());
    const auto missing = run({"odds"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QString::fromUtf16(u"tarbek-cli: ｴﾗｰ, 番号: 1001")));
    EXPECT_TRUE(missing.err.contains(settings().filePath()));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// odds --every over the three races, whose start times end at 10:20: rounds
// at 10:00, 10:10 and 10:20. Race 1's odds are final from the second round
// and not fetched again; a failure in the middle round is reported and the
// run goes on; a refused login ends a run with a message.
TEST_F(OnlineCommands, OddsEveryRepeatsUntilTheLastStartWithOneLinePerRound)
{
    const char* starts[] = {"10:00", "10:10", "10:20"};
    for (int race = 1; race <= 3; ++race)
        m_install.database().execute(
            QStringLiteral("UPDATE W_DEN1 SET HASOU = ? WHERE RACECD = ?"),
            {QString::fromLatin1(starts[race - 1]), kPrefix + QStringLiteral("0%1").arg(race)});
    // Eight pages serve three rounds: three now, three at 10:10 (race 1 final, race 2 broken, race
    // 3 good) and two at 10:20, when race 1 is skipped.
    for (int page = 0; page < 3; ++page)
        serve(oddsPage(6));
    serve(oddsPage(6, QString::fromUtf16(u"確定")));
    // Race 2's page in the second round: it has five runners but its heading claims nine, so it is
    // refused.
    serve(oddsPage(5).replace(QString::fromUtf16(u"出走頭数：5"), QString::fromUtf16(u"出走頭数：9")));
    serve(oddsPage(6));
    serve(oddsPage(6));
    serve(oddsPage(6));

    test::ManualClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    const auto rounds = runCli(m_install.path(), {"odds", "--every", "10"}, clock);
    // The failure at 10:10 does not affect the exit status, because the last round got each race
    // it asked for.
    EXPECT_EQ(rounds.status, 0) << rounds.err.toStdString();
    const QStringList lines = rounds.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << rounds.out.toStdString();
    EXPECT_EQ(lines[0], QString::fromUtf16(u"10:20 まで 10 分ごとに単勝オッズを取得します。"));
    EXPECT_EQ(lines[1], QString::fromUtf16(u"10:00 第1回: 取得 3レース, 確定済み 0レース"));
    // 確定済み counts races skipped because they were already final. Race 1 becomes final in this
    // round but was still fetched, so it counts under 取得 here and under 確定済み only from the third
    // round. The reason for the failure follows the count, hence startsWith.
    EXPECT_TRUE(lines[2].startsWith(QString::fromUtf16(u"10:10 第2回: 取得 2レース, 確定済み 0レース, 失敗 1")))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QString::fromUtf16(u"10:20 第3回: 取得 2レース, 確定済み 1レース"));
    EXPECT_EQ(lines[4], QString::fromUtf16(u"終了時刻になりました。"));
    EXPECT_EQ(m_server.requests().size(), 8);
    EXPECT_EQ(count("SELECT count(*) FROM W_DEN1 WHERE oddstan = 1"), 1);

    // The series of race 1 as kept: the two downloads before it was final.
    const auto series = runCli(m_install.path(), {"odds-history", kVenue, "1"});
    ASSERT_EQ(series.status, 0) << series.err.toStdString();
    const QStringList table = series.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(table.size(), 3) << series.out.toStdString();
    EXPECT_EQ(table[0], QStringLiteral("時刻\t1\t2\t3\t4\t5\t6"));
    EXPECT_EQ(table[1], QStringLiteral("2026-12-13 10:00:00\t1.5\t0.0\t3.5\t4.5\t5.5\t6.5"));
    EXPECT_TRUE(table[2].startsWith(QStringLiteral("2026-12-13 10:10:00\t"))) << table[2].toStdString();
    const QString csvPath = m_config.path() + QStringLiteral("/series.csv");
    // The venue is given as a number here and by name above; both forms must be accepted.
    ASSERT_EQ(runCli(m_install.path(), {"odds-history", "1", "1", "--csv", csvPath}).status, 0);
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV starts with a UTF-8 byte order mark, then the same 時刻 heading as the printed table,
    // with commas in place of tabs.
    EXPECT_TRUE(csv.readAll().startsWith("\xEF\xBB\xBF"
                                         "\xE6\x99\x82\xE5\x88\xBB,1,2"));
    EXPECT_EQ(runCli(m_install.path(), {"odds-history", kVenue, "2"}).status, 0);
    EXPECT_EQ(runCli(m_install.path(), {"odds-history", kVenue, "13"}).status, 1);

    // The next day's run: the service refuses the token. The run goes on,
    // says once how to log in again, and the login made meanwhile reaches the
    // next round.
    struct RelogClock : test::ManualClock {
        using ManualClock::ManualClock;
        // Called between rounds, which makes it the place to imitate a login from elsewhere. The
        // token is written at the first wait, after the refused round, and before the base class
        // handles the wait.
        void waitUntil(const QDateTime& when) override
        {
            if (waits.isEmpty())
                app::UserSettings(config).setValue("ID", "ZID", "RENEWED");
            ManualClock::waitUntil(when);
        }
        QString config;
    } relogClock(QDateTime(QDate(2026, 12, 13), QTime(15, 50)));
    // The inherited constructors take no folder, so it must be set before the run; otherwise the
    // renewed token would not reach the settings the command reads.
    relogClock.config = m_config.path();
    serve(QString::fromUtf16(u"<p>認証エラー</p>"));
    // The refused round at 15:50 costs one request, as the other races are not tried with the same
    // token. The rounds at 15:55 and 16:00 take three pages each, which makes the 7 requests
    // checked below.
    for (int page = 0; page < 6; ++page)
        serve(oddsPage(6));
    // Race 1 was left final by the first run; without this it would be skipped, and the second
    // round would not report three races.
    m_install.database().execute(QStringLiteral("UPDATE W_DEN1 SET oddstan = 0"));
    const qsizetype before = m_server.requests().size();
    const auto refused = runCli(m_install.path(), {"odds", "--every", "5", "--until", "16:00"}, relogClock);
    EXPECT_EQ(refused.status, 0) << refused.err.toStdString();
    EXPECT_EQ(refused.err.count(QString::fromUtf16(u"tarbek-cli login")), 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QString::fromUtf16(u"取得を再開しました"))) << refused.err.toStdString();
    const QStringList refusedLines = refused.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(refusedLines.size(), 5) << refused.out.toStdString();
    EXPECT_TRUE(refusedLines[1].contains(QString::fromUtf16(u"(ログインが無効です)"))) << refusedLines[1].toStdString();
    EXPECT_EQ(refusedLines[2], QString::fromUtf16(u"15:55 第2回: 取得 3レース, 確定済み 0レース"));
    ASSERT_EQ(m_server.requests().size(), before + 7);
    EXPECT_TRUE(m_server.requests().at(before + 1).body.contains("&w=RENEWED&"));

    // Last week's card is not followed unless asked for.
    test::ManualClock nextWeek(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    const qsizetype asked = m_server.requests().size();
    const auto stale = runCli(m_install.path(), {"odds", "--every", "5", "--until", "10:00"}, nextWeek);
    EXPECT_EQ(stale.status, 1);
    EXPECT_TRUE(
        stale.err.contains(QString::fromUtf16(u"読み込んだ開催日（2026/12/13）は今日（2026/12/20）ではありません")))
        << stale.err.toStdString();
    EXPECT_TRUE(stale.out.isEmpty()) << stale.out.toStdString();
    EXPECT_EQ(m_server.requests().size(), asked) << "nothing requested";
    for (int race = 1; race <= 3; ++race)
        serve(oddsPage(6));
    // The end time is inclusive: starting at 10:00 with --until 10:00 still makes one round, hence
    // exactly three requests.
    EXPECT_EQ(runCli(m_install.path(), {"odds", "--every", "5", "--until", "10:00", "--any-day"}, nextWeek).status, 0);
    EXPECT_EQ(m_server.requests().size(), asked + 3);

    // A run whose last round misses races says so, and its exit status too.
    test::ManualClock lastClock(QDateTime(QDate(2026, 12, 13), QTime(16, 10)));
    for (int race = 1; race <= 3; ++race)
        serve(QStringLiteral("<html><body>502 Bad Gateway</body></html>"));
    const auto shortEnd = runCli(m_install.path(), {"odds", "--every", "5", "--until", "16:00"}, lastClock);
    EXPECT_EQ(shortEnd.status, 1);
    EXPECT_TRUE(shortEnd.out.contains(QString::fromUtf16(u"第1回: 取得 0レース, 確定済み 0レース, 失敗 3")))
        << shortEnd.out.toStdString();
    EXPECT_TRUE(shortEnd.out.endsWith(
        QString::fromUtf16(u"終了時刻になりました。最後の回で取得できなかったレースがあります。\n")))
        << shortEnd.out.toStdString();

    // An interval of zero, one that is no number and an impossible time are usage errors, with
    // status 2 as against 1 for a failed download. No pages are queued for them.
    for (const QStringList& wrong : {QStringList{"odds", "--every", "0"}, QStringList{"odds", "--every", "x"},
                                     QStringList{"odds", "--every", "5", "--until", "25:00"}})
        EXPECT_EQ(runCli(m_install.path(), wrong, clock).status, 2) << wrong.join(' ').toStdString();
}

} // namespace
