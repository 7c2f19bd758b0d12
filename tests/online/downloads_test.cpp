/*
 * Runs the win-odds and payout downloads end to end against a local HTTP server and a temporary
 * database. Each test queues the pages the server will answer with, in the order the download will
 * ask for them, starts the download through a context and a set of hooks, then checks the request
 * bodies, the stored rows and what the hooks were told. The fixture supplies one meeting of twelve
 * races, and a recorder collects the hook calls. Server queue, database and recorder live as long
 * as one test, so a second download in the same test sees the rows, request count and messages of
 * the first.
 */
#include "online/downloads.h"
#include "online/ipat_client.h"
#include "online/online_store.h"

#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "online/odds_page_builder.h"
#include "online/payout_page_builder.h"
#include "support/http_test_server.h"
#include "support/manual_clock.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

using common::MessageIcon;
using namespace std::chrono_literals;

// The same day must stand here, at the head of kPrefix and in the ne, ga and hi columns the
// fixture fills, so change them together.
const QString kDate = QStringLiteral("20261213");
const QString kVenue = QStringLiteral("東京");
const QString kPrefix = QStringLiteral("2026121305");

// The prefix followed by the race number padded to two digits: race 1 gives 202612130501. The
// fixture also cuts its RACE column from the last two characters, so the padding decides that
// column as well.
QString raceCode(int race)
{
    return kPrefix + QStringLiteral("%1").arg(race, 2, 10, QLatin1Char('0'));
}

// Everything a download says, in order.
struct Recorder {
    // The three lists grow over every download of a test and are not cleared in between. That is
    // why some checks look at last() or first() and others compare the whole list.
    QStringList statuses;
    QStringList messages;
    QStringList questions;
    // The reply to each question. True lets a download go on to the next race after a failure,
    // which the tests with damaged pages depend on.
    bool answer = true;
    // With -1 the download is not cancelled, because the counter starts at 0 and only rises.
    int cancelAfter = -1; // cancelled() turns true on this call (0-based)
    int cancelCalls = 0;

    // The callbacks hold a pointer to this recorder, so it must outlive the hooks and must not be
    // moved while they are in use. The last two hooks are left empty.
    DownloadHooks hooks()
    {
        return {[this](const QString& text) { statuses.append(text); },
                [this](const QString& text, const QString& title, common::MessageIcon) {
                    messages.append(title + QLatin1Char('|') + text);
                },
                [this](const QString& question, const QString&) {
                    questions.append(question);
                    return answer;
                },
                [] {},
                [this] { return cancelCalls++ == cancelAfter; },
                {},
                {}};
    }
};

class DownloadTest : public testing::Test {
protected:
    // Builds a card on which no race is final yet, since oddstan is left out of the inserts. Tests
    // that want fewer requests set oddstan to 1 for the races to be skipped.
    DownloadTest()
    {
        m_client.setTimeout(5s);
        auto& db = m_install.database();
        // The kai value 52631 comes back at the head of the s and j fields in the request bodies
        // the tests expect.
        db.execute(QStringLiteral("INSERT INTO T_kaisaiti (kno, kaisaiti, kai, RACECD) VALUES (?, ?, ?, ?)"),
                   {1, kVenue, QStringLiteral("52631"), kPrefix});
        // TOSU is the runner count a page is checked against. With 6 here, oddsPage(6) fits a race
        // as it stands, and a test serving another size as a good page changes TOSU first.
        for (int race = 1; race <= 12; ++race) {
            db.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, TOSU) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {raceCode(race), kVenue, raceCode(race).right(2), 2026, 12, 13, 6});
        }
        // Only race 1 gets horses. The payout test can therefore look up a finishing place by
        // horse number alone, without naming the race.
        for (int umaban = 1; umaban <= 8; ++umaban) {
            db.execute(QStringLiteral("INSERT INTO W_DEN2 (RACECD, UMACD, umaban) VALUES (?, ?, ?)"),
                       {raceCode(1), QStringLiteral("H%1").arg(umaban), umaban});
        }
    }

    // The address is a parameter so that a test can pass an empty or unusable one. TOKEN is the
    // value expected in the w field of each request.
    DownloadContext context(const QString& address)
    {
        return {m_client, address, m_install.database(), kDate, QStringLiteral("TOKEN")};
    }

    // Pages are written as Unicode text and sent as CP932 bytes. Tests that queue bytes or a full
    // response themselves must encode Japanese text on their own.
    void serve(const QString& page) { m_server.enqueue(common::encodeCp932(page)); }

    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        db::Snapshot rows = m_install.database().query(sql, values);
        return rows.isEmpty() ? QVariant() : rows.value(0, rows.columns().first());
    }

    test::TempInstall m_install;
    test::HttpTestServer m_server;
    IpatClient m_client;
    Recorder m_recorder;
};

using testing_pages::oddsPage;

TEST_F(DownloadTest, WinOddsEveryRaceThenOnlyThoseNotFinal)
{
    // A kind-1 row of race 1 from an earlier click that the page no longer has.
    m_install.database().execute(
        QStringLiteral("INSERT INTO K_odds (ymd, basyo, rno, umaban, kaisu, odds) VALUES (?, ?, 1, 9, 1, 5.0)"),
        {kDate, kVenue});
    // The card must agree with the pages served below: 5 runners for race 1 and 4 for race 3.
    m_install.database().execute(QStringLiteral("UPDATE W_DEN1 SET TOSU = 5 WHERE RACE = '01'"));
    m_install.database().execute(QStringLiteral("UPDATE W_DEN1 SET TOSU = 4 WHERE RACE = '03'"));
    // One page for each race in order: race 1 is final with odds, race 2 has no sale but is marked
    // final, and the remaining ten carry no final mark.
    serve(oddsPage(5, QStringLiteral("確定")));
    serve(QStringLiteral("<p>このレースでは発売がありません 確定</p>"));
    for (int race = 3; race <= 12; ++race)
        serve(oddsPage(race == 3 ? 4 : 6));

    EXPECT_EQ(downloadWinOdds(context(m_server.url()), m_recorder.hooks()).end, DownloadEnd::Completed);
    ASSERT_EQ(m_server.requests().size(), 12);
    // The s field is 52631, then the race number as one character, then 0. Race 1 gives 5263110,
    // and race 12, written as c, gives 52631c0.
    EXPECT_EQ(m_server.requests().at(0).body, "g=Ota01&s=5263110&w=TOKEN&j=52631Ota01");
    EXPECT_EQ(m_server.requests().at(11).body, "g=Ota01&s=52631c0&w=TOKEN&j=52631Ota01");
    EXPECT_EQ(m_recorder.messages, QStringList{QStringLiteral("完了|単勝オッズの取得が完了しました。")});
    EXPECT_TRUE(m_recorder.statuses.contains(QStringLiteral("東京1Ｒ完了")));

    // Five rows are the five runners of the page. The row of horse 9 inserted above has to go, so
    // a race's rows are replaced as a set and not merely updated horse by horse.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM K_odds WHERE kaisu=1 AND rno=1")).toInt(), 5);
    // Runner 2 is scratched on the page and is stored with odds 0. A missing row would also read
    // as 0 here, so this check has to be read together with the count above.
    EXPECT_EQ(value(QStringLiteral("SELECT odds FROM K_odds WHERE kaisu=1 AND rno=1 AND umaban=2")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT odds FROM K_odds WHERE kaisu=1 AND rno=1 AND umaban=5")).toDouble(),
                     5.5);
    EXPECT_EQ(value(QStringLiteral("SELECT RACECD FROM K_odds WHERE kaisu=1 AND rno=1 AND umaban=5")).toString(),
              raceCode(1));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM K_odds WHERE kaisu=1 AND rno IN (2, 3)")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT oddstan FROM W_DEN1 WHERE RACECD=?"), {raceCode(1)}).toInt(), 1);
    // The final mark counts even where the page has no odds to store; otherwise race 2 would be
    // asked for again on each click.
    EXPECT_EQ(value(QStringLiteral("SELECT oddstan FROM W_DEN1 WHERE RACECD=?"), {raceCode(2)}).toInt(), 1);
    EXPECT_TRUE(value(QStringLiteral("SELECT oddstan FROM W_DEN1 WHERE RACECD=?"), {raceCode(3)}).isNull());

    // Races 1 and 2 are final now, so ten pages are enough. The 12 requests of the first download
    // and these 10 make 22.
    for (int race = 3; race <= 12; ++race)
        serve(oddsPage(6));
    EXPECT_EQ(downloadWinOdds(context(m_server.url()), m_recorder.hooks()).end, DownloadEnd::Completed);
    EXPECT_EQ(m_server.requests().size(), 22);
    EXPECT_TRUE(m_recorder.statuses.contains(QStringLiteral("東京1Ｒ　確定オッズを取得済み")));
}

// A page is taken only whole. Each of these, served for race 1 (the other
// races are final), stores nothing: the odds of the last good page stay, the
// race is not marked final, and the failure names its reason.
TEST_F(DownloadTest, WinOddsOfAPageNotWholeStoreNothing)
{
    // The undamaged page from which most of the damaged ones are cut. It carries the final mark,
    // so a case that slipped through would also show as oddstan being set.
    const QString whole = oddsPage(6, QStringLiteral("確定"));
    // Runner 6 has odds 6 + 0.5. The first case keeps five characters from here, the four of the
    // opening tag and the digit 6, so the cut leaves a number that could be read as odds of 6.
    const QString lastOdds = QStringLiteral("<td>6.5</td>");
    // The cases fail for different reasons. The cut between runners leaves three complete rows,
    // and just the stated count of 6 gives it away. The changed horse number keeps the count at 6,
    // so comparing counts would not find it. The pages with 8 and 5 runners are whole in
    // themselves and disagree only with the card.
    const struct {
        const char* what;
        test::HttpTestServer::Response page;
        QString reason;
    } cases[] = {
        {"cut inside the last runner's odds (1 of 6.5)",
         {200, "text/html", common::encodeCp932(whole.left(whole.indexOf(lastOdds) + 5)), false},
         QStringLiteral("ページが途中で切れています")},
        {"cut inside the last runner's last cell",
         {200, "text/html", common::encodeCp932(whole.left(whole.lastIndexOf(QStringLiteral("</td>")))), false},
         QStringLiteral("ページが途中で切れています")},
        {"cut between runners",
         {200, "text/html", common::encodeCp932(whole.left(whole.indexOf(QStringLiteral("<tr><td>1</td><td>4</td>")))),
          false},
         QStringLiteral("ページが途中で切れています")},
        {"an empty page", {200, "text/html", QByteArray(), false}, QStringLiteral("オッズのページではありません")},
        {"a proxy's 502 page",
         {502, "text/html", "<html><body><h1>502 Bad Gateway</h1></body></html>", false},
         QStringLiteral("オッズのページではありません")},
        {"a page of another race, with more runners",
         {200, "text/html", common::encodeCp932(oddsPage(8)), false},
         QStringLiteral("このレースのページではありません（ページは8頭、出馬表は6頭）")},
        {"a page of another race, with fewer runners",
         {200, "text/html", common::encodeCp932(oddsPage(5, QStringLiteral("確定"))), false},
         QStringLiteral("このレースのページではありません")},
        {"a page whose horse numbers are not the card's",
         {200, "text/html",
          common::encodeCp932(
              QString(whole).replace(QStringLiteral("<td>1</td><td>6</td>"), QStringLiteral("<td>1</td><td>7</td>"))),
          false},
         QStringLiteral("このレースのページではありません（馬番 7）")},
        {"an odds cell that is no odds",
         {200, "text/html", common::encodeCp932(QString(whole).replace(lastOdds, QStringLiteral("<td>----</td>"))),
          false},
         QStringLiteral("オッズの欄が読めません")},
    };
    auto& db = m_install.database();
    // With the other eleven races final, each download asks for race 1 alone, so one queued page
    // per case is enough.
    db.execute(QStringLiteral("UPDATE W_DEN1 SET oddstan = 1 WHERE RACE <> '01'"));
    // The good page to be preserved. It has no final mark, so race 1 stays open for the cases
    // below, and its offset of 0.7 makes its odds differ from the 0.5 of the damaged pages: runner
    // 1 has 1.7 here and 1.5 there.
    serve(oddsPage(6, {}, 0.7));
    ASSERT_EQ(downloadWinOdds(context(m_server.url()), m_recorder.hooks()).end, DownloadEnd::Completed);
    // Turns the stored odds of race 1 into lines such as 1=1.7, so that one comparison covers
    // horses, odds and row count.
    const auto stored = [this] {
        QStringList rows;
        db::Snapshot odds = m_install.database().query(
            QStringLiteral("SELECT umaban, odds FROM K_odds WHERE kaisu = 1 AND rno = 1 ORDER BY umaban"));
        for (qsizetype i = 0; i < odds.rowCount(); ++i)
            rows.append(odds.value(i, QStringLiteral("umaban")).toString() + u'=' +
                        odds.value(i, QStringLiteral("odds")).toString());
        return rows;
    };
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.enqueue(c.page);
        const DownloadResult result = downloadWinOdds(context(m_server.url()), m_recorder.hooks());
        // The failures are taken from this download's own result, because the recorder still holds
        // what the earlier cases said.
        ASSERT_EQ(result.failures.size(), 1);
        EXPECT_TRUE(result.failures.first().contains(c.reason)) << result.failures.first().toStdString();
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(value(QStringLiteral("SELECT oddstan FROM W_DEN1 WHERE RACECD=?"), {raceCode(1)}).isNull())
            << "a page not whole marks nothing final";
    }
    // The uncut page is accepted after all the refusals. This shows that the cases failed through
    // their damage and that a failed download does not keep a later one from storing.
    serve(whole);
    EXPECT_TRUE(downloadWinOdds(context(m_server.url()), m_recorder.hooks()).failures.isEmpty());
    EXPECT_NE(stored(), before);
    EXPECT_EQ(value(QStringLiteral("SELECT oddstan FROM W_DEN1 WHERE RACECD=?"), {raceCode(1)}).toInt(), 1);
}

TEST_F(DownloadTest, WinOddsWhenEveryRaceIsFinalSendNoRequest)
{
    m_install.database().execute(QStringLiteral("UPDATE W_DEN1 SET oddstan = 1"));
    EXPECT_EQ(downloadWinOdds(context(m_server.url()), m_recorder.hooks()).end, DownloadEnd::Completed);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(m_recorder.messages, QStringList{QStringLiteral("完了|単勝オッズの取得が完了しました。")});
    EXPECT_TRUE(m_recorder.statuses.contains(QStringLiteral("東京12Ｒ　確定オッズを取得済み")));
}

TEST_F(DownloadTest, WinOddsFailureAsksAndMarkersEnd)
{
    // Five rows under a stated count of 9. The card says 6, so the count disagrees with it too,
    // but the expected reason is the cut page and not a page of another race.
    serve(oddsPage(5).replace(QStringLiteral("出走頭数：5"), QStringLiteral("出走頭数：9")));
    // The login error answers the request for race 2. It ends the whole download without a
    // question, which is why there is one question and two requests, not twelve.
    serve(QStringLiteral("<p>認証エラー</p>"));
    const DownloadResult result = downloadWinOdds(context(m_server.url()), m_recorder.hooks());
    EXPECT_EQ(result.end, DownloadEnd::LoginRejected);
    EXPECT_EQ(m_recorder.questions, QStringList{QStringLiteral(
                                        "東京 1Ｒの取得に失敗しました。次のレースの取得を続けます。よろしいですか？")});
    EXPECT_TRUE(m_recorder.statuses.contains(QStringLiteral("ｴﾗｰ, 番号: 1004 解説: ページが途中で切れています")));
    EXPECT_EQ(m_recorder.messages,
              QStringList{QStringLiteral("ログインエラー|ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。")});
    EXPECT_EQ(m_server.requests().size(), 2);

    // What the hooks were told comes back as values.
    EXPECT_EQ(result.failures, QStringList{QStringLiteral("ｴﾗｰ, 番号: 1004 解説: ページが途中で切れています")});
    // The refused login is reported as the reason of the end and is not among the failures, which
    // hold race 1 alone.
    EXPECT_EQ(QStringList{result.reasonTitle + u'|' + result.reason}, m_recorder.messages);
}

TEST_F(DownloadTest, WinOddsNoAndCancel)
{
    m_recorder.answer = false;
    // States nine runners but has no table, so the race fails and the question is asked. The
    // answer is no, so the download stops after one request.
    serve(QStringLiteral("<p>出走頭数：9頭</p>"));
    EXPECT_EQ(downloadWinOdds(context(m_server.url()), m_recorder.hooks()).end, DownloadEnd::StoppedByUser);
    EXPECT_EQ(m_recorder.statuses.last(), QString());

    // The call counter is not reset between downloads, so 0 matches only if the first one stopped
    // without asking whether it was cancelled. The page queued next is good, and the cancel still
    // comes after its request, making two requests in all.
    m_recorder.cancelAfter = 0;
    serve(oddsPage(6));
    EXPECT_EQ(downloadWinOdds(context(m_server.url()), m_recorder.hooks()).end, DownloadEnd::Cancelled);
    EXPECT_EQ(m_recorder.messages.last(), QStringLiteral("キャンセル|情報の取得をキャンセルしました。"));
    EXPECT_EQ(m_server.requests().size(), 2);
}

TEST_F(DownloadTest, NoAddressEndsBeforeAnyRequest)
{
    const DownloadResult result = downloadPayouts(context(QString()), m_recorder.hooks());
    EXPECT_EQ(result.end, DownloadEnd::NoAddress);
    EXPECT_TRUE(m_recorder.statuses.last().startsWith(QStringLiteral("ｴﾗｰ, 番号: 1001 解説: ")));
    // The reason repeats the last status text, and its title is empty, unlike the refused login,
    // which has a title and a message.
    EXPECT_EQ(result.reason, m_recorder.statuses.last());
    EXPECT_TRUE(result.reasonTitle.isEmpty());
    EXPECT_TRUE(result.failures.isEmpty());
    // An address that is not empty can end the same way. This one lies in a range reserved for
    // documentation, so no real host would be reached even if a request went out.
    EXPECT_EQ(downloadWinOdds(context(QStringLiteral("http://192.0.2.1/p/s")), m_recorder.hooks()).end,
              DownloadEnd::NoAddress);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// The payout page of the whole meeting: a block for each of its twelve races,
// race k's replaced where `blocks` says.
QString meetingPayoutPage(const QMap<int, testing_pages::RaceLines>& blocks = {}, int races = 12)
{
    using namespace testing_pages;
    // A race without an entry in the map gets a default RaceLines, that is, the builder's standard
    // block. A smaller race count gives a page whose blocks are each complete but too few.
    QList<QList<QStringList>> all;
    for (int race = 1; race <= races; ++race)
        all.append(raceBlock(race, blocks.value(race)));
    return pageHtml(pageLines(all));
}

TEST_F(DownloadTest, PayoutsOfTheWholeMeetingAreStored)
{
    serve(meetingPayoutPage());
    const DownloadResult result = downloadPayouts(context(m_server.url()), m_recorder.hooks());
    EXPECT_EQ(result.end, DownloadEnd::Completed);
    EXPECT_TRUE(result.failures.isEmpty());
    // One request covers the whole meeting, where the odds take one for each race.
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().at(0).body, "g=Har01&s=5263120&w=TOKEN&j=52631Owi01");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM K_seiseki")).toInt(), 12);
    EXPECT_EQ(
        value(QStringLiteral("SELECT tanhaito1 FROM K_seiseki WHERE ymd=? AND basyo=? AND rno=1"), {kDate, kVenue})
            .toInt(),
        1230);
    EXPECT_EQ(value(QStringLiteral("SELECT RACECD FROM K_seiseki WHERE rno=1")).toString(), raceCode(1));
    // Compared as text to keep the leading zeros: horses 3, 5 and 7 in two digits each. The
    // finishing places checked below follow the same order, 3 first, 5 second and 7 third.
    EXPECT_EQ(value(QStringLiteral("SELECT t31 FROM K_seiseki WHERE rno=1")).toString(), "030507");
    EXPECT_EQ(value(QStringLiteral("SELECT 着順 FROM W_DEN2 WHERE umaban=3")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT 着順 FROM W_DEN2 WHERE umaban=5")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT 着順 FROM W_DEN2 WHERE umaban=7")).toInt(), 3);
    // Horse 1 has a row from the fixture, so null here means that no place was written for it.
    EXPECT_TRUE(value(QStringLiteral("SELECT 着順 FROM W_DEN2 WHERE umaban=1")).isNull());
}

// A payout page is taken only whole, or not at all: the payouts stored
// before stay, and the failure names its reason.
TEST_F(DownloadTest, PayoutsOfAPageNotWholeStoreNothing)
{
    using namespace testing_pages;
    // An earlier payout of 990 for race 1. The default block would bring 1230, so an overwritten
    // row cannot go unnoticed.
    m_install.database().execute(
        QStringLiteral("INSERT INTO K_seiseki (ymd, basyo, rno, tanno1, tanhaito1) VALUES (?, ?, 1, 9, 990)"),
        {kDate, kVenue});
    // A trifecta line naming four horses cannot be read. It is placed in race 2, behind a good
    // block for race 1, so storing race by race while reading would already have replaced the 990
    // before the failure.
    RaceLines fourNumbers;
    fourNumbers.trifecta = QStringList{"3連単", "1→2→3→4", "100", ""};
    const QString whole = meetingPayoutPage();
    const struct {
        const char* what;
        QByteArray page;
        QString reason;
    } cases[] = {
        {"cut at a race boundary (races 7 to 12 missing)", common::encodeCp932(meetingPayoutPage({}, 6)),
         QStringLiteral("ページが途中で切れています")},
        {"cut inside a race's block", common::encodeCp932(whole.left(whole.lastIndexOf(QStringLiteral("3連単")))),
         QStringLiteral("ページが途中で切れています")},
        {"a block that cannot be read", common::encodeCp932(meetingPayoutPage({{2, fourNumbers}})),
         QStringLiteral("払戻のページを読めません")},
        {"an empty page", QByteArray(), QStringLiteral("払戻のページではありません")},
        {"a proxy's error page", "<html><body><h1>502 Bad Gateway</h1></body></html>",
         QStringLiteral("払戻のページではありません")},
    };
    // The pages are queued as bytes because they were encoded when the table was built. After each
    // one the single old row must stand unchanged, and no horse may have a finishing place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.enqueue(c.page);
        const DownloadResult result = downloadPayouts(context(m_server.url()), m_recorder.hooks());
        ASSERT_EQ(result.failures.size(), 1);
        EXPECT_TRUE(result.failures.first().contains(c.reason)) << result.failures.first().toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM K_seiseki")).toInt(), 1);
        EXPECT_EQ(value(QStringLiteral("SELECT tanhaito1 FROM K_seiseki WHERE rno=1")).toInt(), 990);
        EXPECT_TRUE(value(QStringLiteral("SELECT count(*) FROM W_DEN2 WHERE 着順 IS NOT NULL")).toInt() == 0);
    }
    // The question names the meeting and not a race, since one page serves all twelve.
    EXPECT_EQ(m_recorder.questions.first(),
              QStringLiteral("東京開催取得に失敗しました。次のレースの取得を続けます。よろしいですか？"));
}

TEST_F(DownloadTest, PayoutsKeepColumnsTheyDoNotReach)
{
    using namespace testing_pages;
    // This row is inserted without a RACECD, so the code found there later must come from the
    // download.
    m_install.database().execute(
        QStringLiteral("INSERT INTO K_seiseki (ymd, basyo, rno, tanno1, fukno1) VALUES (?, ?, 1, 9, 9)"),
        {kDate, kVenue});
    RaceLines notRun;
    // The win line has no horse number. The stored 9 must stay while RACECD is filled in, so the
    // existing row is updated in place and neither deleted nor blanked where the page is silent.
    notRun.win = QStringList{"単勝", "", "", "", "", "", "0", "", ""};
    serve(meetingPayoutPage({{1, notRun}}));
    EXPECT_EQ(downloadPayouts(context(m_server.url()), m_recorder.hooks()).end, DownloadEnd::Completed);
    EXPECT_EQ(value(QStringLiteral("SELECT tanno1 FROM K_seiseki WHERE rno=1")).toInt(), 9);
    EXPECT_EQ(value(QStringLiteral("SELECT RACECD FROM K_seiseki WHERE rno=1")).toString(), raceCode(1));
    EXPECT_EQ(m_recorder.messages, QStringList{QStringLiteral("完了|払戻情報の取得が完了しました。")});
}

// Each race whose odds were stored is told with the moment it was fetched:
// race 1 turns final in the second download and is not fetched again, race
// 2's page is damaged in the second download and tells nothing.
TEST_F(DownloadTest, EveryStoredRaceIsToldWithTheMomentItWasFetched)
{
    // RACE is text, and its two digits make the comparison follow the number. Races 03 to 12
    // become final, leaving races 1 and 2 to be fetched.
    m_install.database().execute(QStringLiteral("UPDATE W_DEN1 SET oddstan = 1 WHERE RACE > '02'"));
    test::ManualClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    DownloadContext downloads = context(m_server.url());
    // The context gets a pointer to the clock, so the clock must live through all three downloads.
    // It moves only when advanced, so both races of one download get the same time.
    downloads.clock = &clock;
    QStringList told;
    DownloadHooks hooks = m_recorder.hooks();
    hooks.oddsStored = [&](const QString& raceCode, const QDateTime& fetchedAt) {
        told.append(raceCode + QLatin1Char(' ') + fetchedAt.toString(QStringLiteral("HH:mm")));
    };

    serve(oddsPage(6));
    serve(oddsPage(6));
    ASSERT_EQ(downloadWinOdds(downloads, hooks).end, DownloadEnd::Completed);
    clock.advance(600);
    // Race 1 turns final at 10:10. Race 2's page has five rows under a stated count of 9 and is
    // refused, and since the recorder answers yes the download still completes.
    serve(oddsPage(6, QStringLiteral("確定"), 0.1));
    serve(oddsPage(5).replace(QStringLiteral("出走頭数：5"), QStringLiteral("出走頭数：9")));
    ASSERT_EQ(downloadWinOdds(downloads, hooks).end, DownloadEnd::Completed);
    clock.advance(600);
    // One page is enough, because race 1 is skipped as final. If it were fetched again, it would
    // take this page and appear in the list with 10:20 in place of race 2.
    serve(oddsPage(6, {}, 0.2));
    ASSERT_EQ(downloadWinOdds(downloads, hooks).end, DownloadEnd::Completed);

    EXPECT_EQ(told, (QStringList{raceCode(1) + " 10:00", raceCode(2) + " 10:00", raceCode(1) + " 10:10",
                                 raceCode(2) + " 10:20"}));
}

} // namespace
} // namespace tarbek::online
