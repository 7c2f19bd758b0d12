#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/user_actions.h"
#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "display/race_card.h"
#include "display/ui/odds_chart_view.h"
#include "display/ui/race_display.h"
#include "history/history_store.h"
#include "online/odds_page_builder.h"
#include "online/odds_rounds.h"
#include "online/page_markers.h"
#include "online/payout_page_builder.h"
#include "online/ui/online_buttons.h"
#include "support/artifacts.h"
#include "support/cli_runner.h"
#include "support/http_test_server.h"
#include "support/manual_clock.h"
#include "support/recording_messenger.h"
#include "support/soon.h"
#include "support_gui/chart_labels.h"
#include "support_gui/demo_desktop.h"
#include "support_gui/grid_clicks.h"
#include "workflow/download_rounds.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <optional>
#include <ostream>

using namespace tarbek;
using namespace tarbek::online::testing_pages;

using test::allTexts;
using test::cellText;
using test::clickCell;
using test::columnTexts;

namespace {

// Records, with every message, whether the cancel button was on screen.
class WatchingMessenger : public test::RecordingMessenger {
public:
    void inform(QWidget* parent, const QString& text, const QString& title, app::ui::MessageIcon icon) override
    {
        RecordingMessenger::inform(parent, text, title, icon);
        cancelShownAtMessage.append(cancel && cancel->isVisible());
        if (card)
            liveOddsAtMessage.append(columnTexts(*card, display::card_column::LiveOdds));
    }

    QPushButton* cancel = nullptr;
    QList<bool> cancelShownAtMessage;
    // The card's リアル単勝 as the user sees it behind each message.
    QTableWidget* card = nullptr;
    QList<QStringList> liveOddsAtMessage;
};

// A beat of the automatic refresh's timer in these tests.
constexpr int kTestPollMs = 20;
// Long enough for the timer to have asked its schedule a few times.
void waitSomeBeats()
{
    QTest::qWait(5 * kTestPollMs);
}

// The main window over an imported day of one meeting with three races, and
// the settings pointing the online client at a local test server.
class OnlineButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_options.venues = 1;
        m_options.racesPerVenue = 3;
        m_options.maxRunners = 8;
        m_options.seed = 11;
        m_settings.setValue("IPAT", "Address", m_server.url());
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, m_options);
        ASSERT_TRUE(m_session);
        // The automatic refresh's timer asks its schedule every few
        // milliseconds: every test here moves a manual clock, and a beat of
        // a second would make each wait for "nothing happens" a real second.
        window().findChild<online::ui::OnlineButtons*>()->setAutoRefreshPollMs(kTestPollMs);
        m_messenger.cancel = find<QPushButton>("CmdCancel");
        m_messenger.card = find<QTableWidget>("Spread1V2");
        m_messenger.messages.clear();
        QTest::mouseClick(find<QPushButton>("OptRace_0"), Qt::LeftButton);
    }

    app::ui::MainWindow& window() { return *m_session->window; }
    template <typename Widget> Widget* find(const char* name)
    {
        return window().findChild<Widget*>(QString::fromLatin1(name));
    }
    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    void serve(const QString& page) { m_server.enqueue(common::encodeCp932(page)); }
    QString status() { return find<QLabel>("lblStatus")->text(); }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& message : m_messenger.messages)
            texts.append(message.title + u'|' + message.text);
        return texts;
    }
    QVariant value(const QString& sql)
    {
        db::Snapshot rows = m_session->state.database.query(sql);
        return rows.isEmpty() ? QVariant() : rows.value(0, rows.columns().first());
    }
    // The runners on the card of race `race` of the day's one meeting.
    int runnersOf(int race)
    {
        return value(QStringLiteral("SELECT count(*) FROM W_DEN2 WHERE RACECD = "
                                    "(SELECT RACECD FROM W_DEN1 ORDER BY RACECD LIMIT 1 OFFSET %1)")
                         .arg(race - 1))
            .toInt();
    }
    // The win odds of the day's three races, each page with its race's
    // runners; runner i at i + offset.
    void serveDay(double offset)
    {
        for (int race = 1; race <= 3; ++race)
            serve(oddsPage(runnersOf(race), {}, offset));
    }

    demo::DemoDayOptions m_options;
    // Members are destroyed from the last to the first, so the session goes before the messenger,
    // the settings, the folders and the server it works with. Keep m_session last when adding a
    // member.
    test::HttpTestServer m_server;
    QTemporaryDir m_install;
    QTemporaryDir m_config;
    // Built from m_config's path, so m_config has to be declared before it.
    app::UserSettings m_settings{m_config.path()};
    WatchingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

// The id and the token both hold an ampersand. In the form body it has to be sent as %26, since a
// bare one would end the i field after "AB12" and start a new field named "x".
TEST_F(OnlineButtonsTest, LoginStoresTheTokenAndAFailedLoginKeepsIt)
{
    auto* inetId = find<QLineEdit>("TextID");
    EXPECT_EQ(inetId->text(), "0");
    inetId->clear();
    QTest::keyClicks(inetId, "AB12&x");
    serve(loginPage("T0K&3N"));
    click("Command5");

    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().at(0).body, "g=Mnu02&i=AB12%26x");
    EXPECT_EQ(find<QLineEdit>("TextZID")->text(), "T0K&3N");
    EXPECT_FALSE(find<QLineEdit>("TextZID")->isVisible());
    // A second settings object on the same folder shows that the token was stored and not just put
    // into the field.
    EXPECT_EQ(app::UserSettings(m_config.path()).loginToken(), "T0K&3N");
    EXPECT_EQ(status(), QString::fromUtf16(u"ログインが成功しました。"));
    EXPECT_TRUE(m_messenger.messages.isEmpty());

    // This page holds both the error text and a login form with a new token. The error has to win:
    // if the form were read first, "OTHER" would replace the good token in the field and in the
    // settings.
    serve(QString::fromUtf16(u"<p>認証エラー</p>") + loginPage("OTHER"));
    click("Command5");
    EXPECT_EQ(messages(), QStringList{QString::fromUtf16(
                              u"ログインエラー|ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。")});
    EXPECT_EQ(m_messenger.messages.at(0).icon, app::ui::MessageIcon::Error);
    EXPECT_EQ(find<QLineEdit>("TextZID")->text(), "T0K&3N");
    EXPECT_EQ(app::UserSettings(m_config.path()).loginToken(), "T0K&3N");
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(OnlineButtonsTest, WinOddsAreFetchedPerRaceAndShownOnTheCard)
{
    auto* card = find<QTableWidget>("Spread1V2");
    EXPECT_FALSE(columnTexts(*card, display::card_column::LiveOdds).contains("3.5"));
    find<QLineEdit>("TextZID")->setText("TOKEN");
    // Each page with its race's runners: a page of another field is refused.
    serve(oddsPage(runnersOf(1), QString::fromUtf16(u"確定")));
    serve(oddsPage(runnersOf(2)));
    serve(oddsPage(runnersOf(3)));
    click("Command6");

    // One meeting of three races: three pages, then races 4 to 12 are absent.
    ASSERT_EQ(m_server.requests().size(), 3);
    const QByteArray code = value("SELECT kai FROM T_kaisaiti").toString().toLatin1();
    EXPECT_EQ(m_server.requests().at(0).body, "g=Ota01&s=" + code + "10&w=TOKEN&j=" + code + "Ota01");
    EXPECT_EQ(m_server.requests().at(2).body, "g=Ota01&s=" + code + "30&w=TOKEN&j=" + code + "Ota01");
    EXPECT_EQ(messages(), QStringList{QString::fromUtf16(u"完了|単勝オッズの取得が完了しました。")});
    EXPECT_EQ(m_messenger.cancelShownAtMessage, QList<bool>{true});
    // The 完了 box comes once the card shows what was downloaded.
    ASSERT_EQ(m_messenger.liveOddsAtMessage.size(), 1);
    EXPECT_TRUE(m_messenger.liveOddsAtMessage.at(0).contains("3.5"))
        << m_messenger.liveOddsAtMessage.at(0).join(' ').toStdString();
    EXPECT_FALSE(find<QPushButton>("CmdCancel")->isVisible());
    EXPECT_TRUE(find<QPushButton>("Command6")->isEnabled());
    EXPECT_TRUE(window().menuBar()->isEnabled());
    EXPECT_TRUE(status().isEmpty());

    // The race on screen is drawn again with the downloaded odds.
    const QStringList odds = columnTexts(*card, display::card_column::LiveOdds);
    EXPECT_TRUE(odds.contains("3.5")) << odds.join(' ').toStdString();
    EXPECT_TRUE(odds.contains("0.0")) << "the scratched runner";
    EXPECT_EQ(value("SELECT count(*) FROM W_DEN1 WHERE oddstan = 1").toInt(), 1);
    test::saveScreenshot(window(), "main_window_live_odds");
}

TEST_F(OnlineButtonsTest, CancelDuringARequestEndsAfterThatRace)
{
    serve(oddsPage(6));
    // A second page is ready although it should not be fetched. If the cancel were missed, the
    // next request would be answered and the count of 1 below would fail.
    serve(oddsPage(6));
    // Pressed while the first page is on its way.
    QTimer::singleShot(0, [this] {
        // A failed ASSERT leaves only this lambda, not the test. The download would then go on
        // uncancelled and the checks after the click would fail as well.
        ASSERT_TRUE(find<QPushButton>("CmdCancel")->isVisible());
        EXPECT_FALSE(find<QPushButton>("Command6")->isEnabled());
        click("CmdCancel");
    });
    click("Command6");

    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf16(u"キャンセル|情報の取得をキャンセルしました。")});
    EXPECT_EQ(m_messenger.messages.at(0).icon, app::ui::MessageIcon::Information);
    EXPECT_FALSE(find<QPushButton>("CmdCancel")->isVisible());
    EXPECT_TRUE(status().isEmpty());
    // Cancelling takes effect between races: the page already asked for is still stored, one row
    // for each of its six runners.
    EXPECT_EQ(value("SELECT count(*) FROM K_odds WHERE kaisu = 1").toInt(), 6) << "the finished race stays";
}

// A login of tarbek-cli writes the settings' token: the window's next
// download sends it; until the settings change again, the window's own box
// holds.
TEST_F(OnlineButtonsTest, ATokenFromAnotherLoginReachesTheNextDownload)
{
    find<QLineEdit>("TextZID")->setText("OLD");
    for (int race = 0; race < 3; ++race)
        serve(oddsPage(6));
    click("Command6");
    ASSERT_EQ(m_server.requests().size(), 3);
    EXPECT_TRUE(m_server.requests().at(0).body.contains("&w=OLD&")) << m_server.requests().at(0).body.toStdString();

    app::UserSettings(m_config.path()).setLoginToken("FROMCLI");
    for (int race = 0; race < 3; ++race)
        serve(oddsPage(6));
    click("Command6");
    ASSERT_EQ(m_server.requests().size(), 6);
    EXPECT_TRUE(m_server.requests().at(3).body.contains("&w=FROMCLI&")) << m_server.requests().at(3).body.toStdString();
    EXPECT_EQ(find<QLineEdit>("TextZID")->text(), "FROMCLI");
}

TEST_F(OnlineButtonsTest, PayoutsAreStoredAndShownInTheResultPanel)
{
    // One page holds the results of all three races, so a single request is enough here, where the
    // odds need one for each race.
    serve(pageHtml(pageLines({raceBlock(1), raceBlock(2), raceBlock(3)})));
    click("Cmdmodoshi");

    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_TRUE(m_server.requests().at(0).body.startsWith("g=Har01&s="));
    EXPECT_EQ(messages(), QStringList{QString::fromUtf16(u"完了|払戻情報の取得が完了しました。")});
    EXPECT_EQ(value("SELECT count(*) FROM K_seiseki").toInt(), 3);
    EXPECT_FALSE(find<QPushButton>("CmdCancel")->isVisible());

    QStringList payouts = allTexts(*find<QTableWidget>("Spread3V2"));
    // The cells are joined with spaces so that digits of neighbouring cells cannot run together,
    // and commas are removed so that 1,230 and 1230 both match.
    EXPECT_TRUE(payouts.join(' ').remove(u',').contains("1230")) << payouts.join(' ').toStdString();
}

TEST_F(OnlineButtonsTest, AFailedRaceAsksWhetherToGoOn)
{
    // Queued answer to the question whether to go on. With false the download stops after the
    // first race, so one request is made instead of three.
    m_messenger.answers = {false};
    // The page gives a number of runners but has no odds, so it arrives without a network error
    // and still counts as a failed race.
    serve(QString::fromUtf16(u"<p>出走頭数：9頭</p>"));
    click("Command6");

    ASSERT_EQ(m_messenger.messages.size(), 1);
    EXPECT_TRUE(m_messenger.messages.at(0).question);
    EXPECT_EQ(m_messenger.messages.at(0).title, QString::fromUtf16(u"取得続行確認"));
    // Only the end is compared, from the race number on; what stands before it is left open.
    EXPECT_TRUE(m_messenger.messages.at(0).text.endsWith(
        QString::fromUtf16(u" 1Ｒの取得に失敗しました。次のレースの取得を続けます。よろしいですか？")));
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_TRUE(status().isEmpty());
    EXPECT_FALSE(find<QPushButton>("CmdCancel")->isVisible());
}

// Both the login and the payout button give up before sending a request. The reason goes to the
// status label and no message box opens, unlike a failed race, which asks a question.
TEST_F(OnlineButtonsTest, WithoutAnAddressTheStatusNamesTheSetting)
{
    m_settings.setValue("IPAT", "Address", QString());
    click("Command5");
    EXPECT_TRUE(status().startsWith(QString::fromUtf16(u"ｴﾗｰ, 番号: "))) << status().toStdString();
    EXPECT_TRUE(status().contains("Address"));
    click("Cmdmodoshi");
    EXPECT_TRUE(status().contains("Address"));
    EXPECT_TRUE(m_messenger.messages.isEmpty());
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_FALSE(find<QPushButton>("CmdCancel")->isVisible());
}

TEST_F(OnlineButtonsTest, DuringADownloadCloseEscapeAndOtherActionsAreHeldBackButCancelWorks)
{
    serve(oddsPage(6));
    serve(oddsPage(6));
    // The lambda may hold a reference to this local, because the timer fires inside the click on
    // Command6, before the test function goes on.
    bool stillOpen = false;
    QTimer::singleShot(0, [this, &stillOpen] {
        // The close box, Escape and a click on the menu or another button
        // reach nothing while the download runs.
        window().close();
        QTest::keyClick(&window(), Qt::Key_Escape);
        click("Command7");
        QTest::mouseClick(window().menuBar(), Qt::LeftButton, {}, QPoint(5, 5));
        // An action the program itself starts is refused with a message.
        window().findChild<QAction*>("seiseki")->trigger();
        // Has to be read while the download is running, before the cancel; the visibility check
        // after the click covers only the end state.
        stillOpen = window().isVisible();
        click("CmdCancel");
    });
    click("Command6");

    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(window().isVisible());
    // The order follows the lambda: the refused close, the refused action, then the cancel.
    // Escape, the click on Command7 and the click on the menu bar add no entry, so they were
    // swallowed silently.
    EXPECT_EQ(messages(),
              (QStringList{QString::fromUtf16(
                               u"処理中|「単勝」の処理中は閉じることができません。処理が終わるまでお待ちください。"),
                           QString::fromUtf16(u"処理中|「単勝」の処理中のため、「成績取込」はできません。"
                                              u"処理が終わってから、もう一度操作してください。"),
                           QString::fromUtf16(u"キャンセル|情報の取得をキャンセルしました。")}));
    EXPECT_EQ(m_server.requests().size(), 1) << "no payout page was asked for";
    // Afterwards everything works again.
    EXPECT_TRUE(window().menuBar()->isEnabled());
    EXPECT_TRUE(find<QPushButton>("Command7")->isEnabled());
}

TEST_F(OnlineButtonsTest, ADatabaseErrorDuringADownloadLeavesTheOddsAsTheyWereAndTheWindowUsable)
{
    db::Database& database = m_session->state.database;
    // Taken before the download and compared afterwards, so the test does not depend on K_odds
    // being empty at the start.
    const int oddsBefore = value("SELECT count(*) FROM K_odds").toInt();
    // Makes every insert into K_odds fail. The page itself is good, so the failure can only come
    // from storing it.
    database.execute(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON K_odds "
                                    "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    // Marked 確定 on purpose: without that mark oddstan would stay 0 anyway, and the check that odds
    // and final mark are stored together or not at all would prove nothing.
    serve(oddsPage(6, QString::fromUtf16(u"確定")));
    m_messenger.answers = {false};
    click("Command6");

    // The race's failure is reported like a network one: go on or stop.
    ASSERT_EQ(m_messenger.messages.size(), 1);
    EXPECT_EQ(m_messenger.messages.at(0).title, QString::fromUtf16(u"取得続行確認"));
    EXPECT_EQ(value("SELECT count(*) FROM K_odds").toInt(), oddsBefore);
    EXPECT_EQ(value("SELECT count(*) FROM W_DEN1 WHERE oddstan = 1").toInt(), 0) << "no final mark without its odds";

    // The window goes on: another race is drawn.
    database.execute(QStringLiteral("DROP TRIGGER injected_failure"));
    QTest::mouseClick(find<QPushButton>("OptRace_1"), Qt::LeftButton);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(find<QPushButton>("Command6")->isEnabled());
}

// Two downloads a second apart: the card's odds cells tell the previous
// odds, the runner panel draws the runner's series, and "全馬の推移" the
// whole race's, each runner in its bracket's colour.
TEST_F(OnlineButtonsTest, DownloadedOddsAreChartedPerRunnerAndForTheWholeRace)
{
    auto* card = find<QTableWidget>("Spread1V2");
    const int runners = m_session->state.database
                            .query(QStringLiteral("SELECT count(*) FROM W_DEN2 WHERE RACECD = "
                                                  "(SELECT min(RACECD) FROM W_DEN1)"))
                            .row(0)
                            .at(0)
                            .toInt();
    // Snapshots are stamped to the second, by the window's clock: a minute
    // apart, after the forecast's import.
    test::ManualClock clock(common::systemClock().now().addSecs(60));
    window().findChild<online::ui::OnlineButtons*>()->setClock(clock);
    for (double offset : {0.9, 0.2}) {
        for (int race = 0; race < 3; ++race)
            serve(oddsPage(runners, {}, offset));
        click("Command6");
        clock.advance(60);
    }
    ASSERT_EQ(m_server.requests().size(), 6);

    // Runner 3 on the card: its odds went from 3.9 to 3.2.
    int row = 0;
    for (int r = 2; r <= card->rowCount(); ++r) {
        if (cellText(*card, display::card_column::Umaban, r).trimmed() == "3")
            row = r;
    }
    ASSERT_GT(row, 0);
    // The move first, then what the cell's colour means.
    const QString tip = card->item(row - 1, display::card_column::LiveOdds - 1)->toolTip();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("3.9 → 3.2\n\n単勝オッズの色"))) << tip.toStdString();

    clickCell(*card, display::card_column::Detail, row);
    auto* runnerChart = window().findChild<display::ui::OddsChartView*>("runnerOddsChart");
    ASSERT_TRUE(runnerChart);
    ASSERT_TRUE(runnerChart->isVisible());
    ASSERT_EQ(runnerChart->lines().size(), 1);
    auto* line = qobject_cast<QLineSeries*>(runnerChart->lines().first());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->count(), 3) << "the forecast and two downloads";
    // The chart's odds axis is logarithmic: its series hold log10 of the odds.
    EXPECT_DOUBLE_EQ(line->at(2).y(), std::log10(3.2));
    test::saveScreenshot(window(), "runner_panel_odds_chart");

    click("raceOddsButton");
    auto* raceWindow = window().findChild<QDialog*>("raceOddsWindow");
    ASSERT_TRUE(raceWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(raceWindow));
    auto* raceChart = raceWindow->findChild<display::ui::OddsChartView*>("raceOddsChart");
    ASSERT_EQ(raceChart->lines().size(), runners);
    // The scratched runner 2 keeps only its forecast: its 0 odds are left out.
    EXPECT_EQ(qobject_cast<QLineSeries*>(raceChart->lines().at(1))->count(), 1);
    test::saveScreenshot(*raceWindow, "race_odds_chart");
    raceWindow->close();
}

// The share of a chart's time axis that the day's downloads take, from the
// first to the last point of a line.
double downloadsShare(display::ui::OddsChartView& chart, int line)
{
    auto* series = qobject_cast<QLineSeries*>(chart.lines().at(line));
    const QCategoryAxis* axis = chart.timeAxis();
    return (series->at(series->count() - 1).x() - series->at(1).x()) / (axis->max() - axis->min());
}

// Every odds label is a round figure (1, 1.2, 1.5, 2, 2.5, 3 … 9 times a
// power of ten), and there are at least `least` of them.
void expectRoundOddsLabels(display::ui::OddsChartView& chart, int least)
{
    const QStringList labels = chart.oddsAxis()->categoriesLabels();
    EXPECT_GE(labels.size(), least) << labels.join(u',').toStdString();
    for (const QString& label : labels) {
        const double odds = label.toDouble();
        const double mantissa = odds / std::pow(10.0, std::floor(std::log10(odds) + 1e-9));
        EXPECT_TRUE(QList<double>({1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 9}).contains(std::round(mantissa * 10) / 10))
            << label.toStdString();
    }
}

// Five downloads of a race morning, 45 minutes apart, after the forecast
// imported the evening before: both charts give the downloads the width of
// their time axis, the forecast at a tick of its own before them; the
// runner panel's small chart opens larger on a click, and a resting pointer
// reads a point's time and odds.
TEST_F(OnlineButtonsTest, TheOddsChartsSpanTheDownloadsAndTheRunnersOpensLargerOnAClick)
{
    auto* buttons = window().findChild<online::ui::OnlineButtons*>();
    ASSERT_TRUE(buttons);
    const QDate raceDay = m_options.date;
    test::ManualClock clock(common::japanTime(raceDay, QTime(9, 30)));
    buttons->setClock(clock);
    {
        db::Database history;
        history::openHistory(history, m_session->state.folders.historyPath());
        history.execute(QStringLiteral("UPDATE hist_odds SET taken_at = ? WHERE forecast = 1"),
                        {common::japanStamp(common::japanTime(raceDay.addDays(-1), QTime(18, 0)))});
    }
    const double offsets[] = {0.9, 0.7, 0.5, 0.3, 0.1};
    for (const double offset : offsets) {
        const qsizetype asked = m_server.requests().size();
        serveDay(offset);
        click("Command6");
        EXPECT_SOON(m_server.requests().size() == asked + 3, 10000);
        clock.advance(45 * 60);
    }

    auto* card = find<QTableWidget>("Spread1V2");
    int row = 0;
    for (int r = 2; r <= card->rowCount(); ++r) {
        if (cellText(*card, display::card_column::Umaban, r).trimmed() == "3")
            row = r;
    }
    ASSERT_GT(row, 0);
    clickCell(*card, display::card_column::Detail, row);
    auto* pages = find<QTabWidget>("runnerPages");
    auto* small = window().findChild<display::ui::OddsChartView*>("runnerOddsChart");
    ASSERT_TRUE(pages && small);
    pages->setCurrentWidget(small);
    ASSERT_TRUE(small->isVisible());
    // The chart laid out on its page.
    QTest::qWait(50);
    ASSERT_EQ(small->lines().size(), 1);
    ASSERT_EQ(qobject_cast<QLineSeries*>(small->lines().first())->count(), 6) << "the forecast and five downloads";
    const QStringList times = small->timeAxis()->categoriesLabels();
    ASSERT_GE(times.size(), 3);
    // Too narrow for a tick of its own, the forecast stands at the left end.
    EXPECT_EQ(qobject_cast<QLineSeries*>(small->lines().first())->at(0).x(), small->timeAxis()->min());
    EXPECT_GE(downloadsShare(*small, 0), 0.5) << times.join(u',').toStdString();
    expectRoundOddsLabels(*small, 2);
    EXPECT_EQ(test::cutChartLabels(*small->findChild<QChartView*>()).join(u'\n').toStdString(), "");
    test::saveScreenshot(window(), "runner_panel_odds_after_downloads");

    // A click on the small chart opens it larger, named by its horse.
    QChartView* smallView = small->findChild<QChartView*>();
    QTest::mouseClick(smallView->viewport(), Qt::LeftButton, {}, smallView->viewport()->rect().center());
    auto* large = window().findChild<QDialog*>("runnerOddsWindow");
    ASSERT_TRUE(large);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(large));
    EXPECT_TRUE(large->windowTitle().contains(QStringLiteral("（3 "))) << large->windowTitle().toStdString();
    auto* largeChart = large->findChild<display::ui::OddsChartView*>("runnerOddsLargeChart");
    ASSERT_TRUE(largeChart);
    ASSERT_EQ(largeChart->lines().size(), 1);
    EXPECT_GE(largeChart->width(), 2 * small->width());
    EXPECT_GE(largeChart->height(), 2 * small->height());
    EXPECT_GE(downloadsShare(*largeChart, 0), 0.6);
    expectRoundOddsLabels(*largeChart, 4);
    EXPECT_GE(largeChart->timeAxis()->categoriesLabels().size(), 5);
    EXPECT_EQ(test::cutChartLabels(*largeChart->findChild<QChartView*>()).join(u'\n').toStdString(), "");

    // A resting pointer on the third download, then on the forecast.
    QChartView* largeView = largeChart->findChild<QChartView*>();
    auto* line = qobject_cast<QLineSeries*>(largeChart->lines().first());
    const auto restOn = [&](int point) {
        const QPoint at = largeView->mapFromScene(largeView->chart()->mapToPosition(line->at(point), line));
        QHelpEvent rest(QEvent::ToolTip, at, largeView->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(largeView->viewport(), &rest);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const double third = std::pow(10.0, line->at(3).y());
    EXPECT_EQ(restOn(3), QString::fromUtf16(u"11:00　") + QString::number(third, 'f', 1) + QString::fromUtf16(u"倍"));
    EXPECT_TRUE(restOn(0).startsWith(QString::fromUtf16(u"予想オッズ　"))) << restOn(0).toStdString();
    QToolTip::hideText();
    test::saveScreenshot(*large, "runner_odds_large_after_downloads");

    click("raceOddsButton");
    auto* raceWindow = window().findChild<QDialog*>("raceOddsWindow");
    ASSERT_TRUE(raceWindow);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(raceWindow));
    auto* raceChart = raceWindow->findChild<display::ui::OddsChartView*>("raceOddsChart");
    ASSERT_GE(raceChart->lines().size(), 3);
    EXPECT_EQ(raceChart->timeAxis()->categoriesLabels().first(), QString::fromUtf16(u"予想"));
    EXPECT_GE(downloadsShare(*raceChart, 0), 0.6);
    expectRoundOddsLabels(*raceChart, 4);
    EXPECT_EQ(test::cutChartLabels(*raceChart->findChild<QChartView*>()).join(u'\n').toStdString(), "");
    test::saveScreenshot(*raceWindow, "race_odds_after_downloads");
    raceWindow->close();

    // The larger chart closes with the panel: it names the panel's horse.
    click("SSCommand1");
    EXPECT_FALSE(large->isVisible());
}

// The forecast alone draws nothing: although it becomes the first point of a line once odds are
// downloaded, before that the chart shows its label and has no lines.
TEST_F(OnlineButtonsTest, WithoutADownloadTheOddsChartSaysSo)
{
    clickCell(*find<QTableWidget>("Spread1V2"), display::card_column::Detail, 2);
    auto* runnerChart = window().findChild<display::ui::OddsChartView*>("runnerOddsChart");
    ASSERT_TRUE(runnerChart);
    EXPECT_TRUE(runnerChart->emptyLabel()->isVisible());
    EXPECT_TRUE(
        runnerChart->emptyLabel()->text().startsWith(QString::fromUtf16(u"単勝オッズはまだ取得されていません")));
    EXPECT_TRUE(runnerChart->lines().isEmpty());
}

// オッズ自動更新 with the window's clock in the test's hand: a download at
// once and then every five minutes of the clock, none while a job runs, a
// failure told once in the status bar and never in a message box, and none
// after the start of the last race. Each download draws the open runner
// panel's chart and the race's chart again with one point more.
TEST_F(OnlineButtonsTest, AutomaticRefreshDownloadsAtTheIntervalUntilTheLastRace)
{
    app::AppState& state = m_session->state;
    const std::optional<QDateTime> lastRace =
        online::oddsRoundsStop(state.database, workflow::meetingDate(state), std::nullopt);
    ASSERT_TRUE(lastRace);
    const QDateTime start = lastRace->addSecs(-30 * 60);
    test::ManualClock clock(start);
    auto* buttons = window().findChild<online::ui::OnlineButtons*>();
    ASSERT_TRUE(buttons);
    buttons->setClock(clock);
    find<QLineEdit>("TextZID")->setText("TOKEN");
    // Up to five seconds: many beats of the refresh's timer.
    const auto waitFor = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); };
    const auto refreshed = [](const QDateTime& fetched, const QDateTime& next) {
        return QString::fromUtf16(u"最終取得 %1／次回 %2")
            .arg(fetched.toString(QStringLiteral("HH:mm:ss")), next.toString(QStringLiteral("HH:mm")));
    };

    // Runner 3's panel and the whole race's chart are open.
    auto* card = find<QTableWidget>("Spread1V2");
    int row = 0;
    for (int r = 2; r <= card->rowCount(); ++r) {
        if (cellText(*card, display::card_column::Umaban, r).trimmed() == "3")
            row = r;
    }
    ASSERT_GT(row, 0);
    clickCell(*card, display::card_column::Detail, row);
    click("raceOddsButton");
    auto* raceWindow = window().findChild<QDialog*>("raceOddsWindow");
    ASSERT_TRUE(raceWindow);
    auto* runnerChart = window().findChild<display::ui::OddsChartView*>("runnerOddsChart");
    auto* raceChart = raceWindow->findChild<display::ui::OddsChartView*>("raceOddsChart");
    const auto points = [](display::ui::OddsChartView* chart, int line) {
        if (chart->lines().size() <= line)
            return -1;
        return static_cast<int>(qobject_cast<QLineSeries*>(chart->lines().at(line))->count());
    };
    ASSERT_TRUE(runnerChart->lines().isEmpty()) << "no download yet";

    auto* box = find<QCheckBox>("chkAutoOdds");
    auto* minutes = find<QSpinBox>("spnAutoOddsMinutes");
    ASSERT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->text(), QString::fromUtf16(u"オッズ自動更新"));
    EXPECT_EQ(minutes->value(), 5);
    EXPECT_EQ(minutes->minimum(), 1);
    EXPECT_EQ(minutes->maximum(), 30);
    EXPECT_EQ(minutes->suffix(), QString::fromUtf16(u"分"));

    // Ticked: the first download at once.
    serveDay(0.9);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_TRUE(box->isChecked());
    EXPECT_TRUE(app::UserSettings(m_config.path()).autoOddsRefresh());
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 3; })) << m_server.requests().size();
    ASSERT_TRUE(waitFor([&] { return status() == refreshed(start, start.addSecs(300)); })) << status().toStdString();
    EXPECT_TRUE(m_server.requests().at(0).body.contains("w=TOKEN"));
    EXPECT_TRUE(columnTexts(*card, display::card_column::LiveOdds).contains("3.9"));
    EXPECT_TRUE(runnerChart->isVisible()) << "the runner panel stays open";
    EXPECT_EQ(points(runnerChart, 0), 2);
    EXPECT_EQ(points(raceChart, 2), 2);

    // Nothing before the interval has passed, then the next download.
    const online::OddsRefreshSchedule& schedule = buttons->autoRefreshSchedule();
    EXPECT_EQ(schedule.nextDue(), start.addSecs(300));
    clock.advance(4 * 60);
    waitSomeBeats();
    EXPECT_EQ(m_server.requests().size(), 3);
    serveDay(0.2);
    clock.advance(60);
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 6; })) << m_server.requests().size();
    ASSERT_TRUE(waitFor([&] { return status() == refreshed(start.addSecs(300), start.addSecs(600)); }))
        << status().toStdString();
    EXPECT_EQ(points(runnerChart, 0), 3);
    EXPECT_EQ(points(raceChart, 2), 3);
    // Stamped by the window's clock: runner 3 at 3.2 five minutes after the
    // first download.
    const QList<QPointF> runner3 = qobject_cast<QLineSeries*>(runnerChart->lines().first())->points();
    EXPECT_TRUE(runner3.contains(QPointF(double(start.addSecs(300).toMSecsSinceEpoch()), std::log10(3.2))));

    // The moment comes while a job runs: the status bar says that it waits,
    // and it runs once the job has ended, on the grid it came from.
    bool toldWaiting = false;
    qsizetype sentDuringJob = -1;
    const bool ran = window().actions().job(QStringLiteral("test job"), [&] {
        clock.advance(5 * 60);
        toldWaiting = waitFor(
            [&] { return status() == QString::fromUtf16(u"オッズ自動更新：「test job」が終わるのを待っています。"); });
        waitSomeBeats();
        sentDuringJob = m_server.requests().size();
        test::saveScreenshot(*window().statusBar(), "auto_odds_status_waiting_for_job");
        serveDay(0.3);
        clock.advance(100);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(toldWaiting) << status().toStdString();
    EXPECT_EQ(sentDuringJob, 6);
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 9; })) << m_server.requests().size();
    ASSERT_TRUE(waitFor([&] { return status() == refreshed(start.addSecs(700), start.addSecs(900)); }))
        << status().toStdString();

    // The service's error page: told once in the status bar with the way
    // out, no message box, and the next moment tries again.
    const QString failed = QString::fromUtf16(u"オッズ自動更新：ログインが無効になりました。「ログイン」を押すか、"
                                              u"tarbek-cli login を実行してください。次回の更新で再試行します。");
    serve(QString::fromUtf16(u"<p>認証エラー</p>"));
    clock.advance(5 * 60 - 100);
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 10; })) << m_server.requests().size();
    ASSERT_TRUE(waitFor([&] { return status() == failed; })) << status().toStdString();
    // A login in between says its own word; the same failure again leaves
    // it in view.
    serve(loginPage("TOKEN"));
    click("Command5");
    const QString loggedIn = QString::fromUtf16(u"ログインが成功しました。");
    ASSERT_EQ(status(), loggedIn);
    serve(QString::fromUtf16(u"<p>認証エラー</p>"));
    clock.advance(5 * 60);
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 12; })) << m_server.requests().size();
    ASSERT_TRUE(waitFor([&] { return schedule.nextDue() == start.addSecs(25 * 60); }));
    EXPECT_EQ(status(), loggedIn) << "told once";
    serveDay(0.5);
    clock.advance(5 * 60);
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 15; })) << m_server.requests().size();
    ASSERT_TRUE(waitFor([&] {
        return status() == QString::fromUtf16(u"オッズ自動更新：取得を再開しました。") +
                               refreshed(start.addSecs(25 * 60), *lastRace);
    })) << status().toStdString()
        << " (the end of a failure is told)";
    EXPECT_TRUE(m_messenger.messages.isEmpty()) << messages().join('\n').toStdString();

    // The last download at the start of the last race, then no more: the
    // box unticks, saved so, and the status bar keeps why.
    serveDay(0.5);
    clock.advance(5 * 60);
    ASSERT_TRUE(waitFor([&] { return m_server.requests().size() == 18; })) << m_server.requests().size();
    const QString ended = QString::fromUtf16(u"最終取得 %1／最終レースが発走したため、オッズ自動更新を終了しました。")
                              .arg(lastRace->toString(QStringLiteral("HH:mm:ss")));
    ASSERT_TRUE(waitFor([&] { return status() == ended; })) << status().toStdString();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(app::UserSettings(m_config.path()).autoOddsRefresh());
    test::saveScreenshot(*window().statusBar(), "auto_odds_status_ended");
    clock.advance(10 * 60);
    waitSomeBeats();
    EXPECT_EQ(m_server.requests().size(), 18);
    EXPECT_EQ(status(), ended);
    EXPECT_TRUE(m_messenger.messages.isEmpty()) << messages().join('\n').toStdString();
    EXPECT_TRUE(find<QPushButton>("Command6")->isEnabled());
    raceWindow->close();

    // Ticked again on a day whose races are over: it ends at once, with the
    // same word, and unticks.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_TRUE(waitFor([&] { return !box->isChecked(); }));
    EXPECT_EQ(status(), ended);
    EXPECT_FALSE(app::UserSettings(m_config.path()).autoOddsRefresh());
    EXPECT_EQ(m_server.requests().size(), 18);

    // The interval is kept as the choice is.
    QTest::keyClick(minutes, Qt::Key_Up);
    EXPECT_EQ(minutes->value(), 6);
    EXPECT_EQ(app::UserSettings(m_config.path()).autoOddsMinutes(), 6);
}

// オッズ自動更新 on the window's clock in the test's hand, half an hour
// before the day's last race, with race 2 on screen.
class AutoRefreshTest : public OnlineButtonsTest {
protected:
    void SetUp() override
    {
        OnlineButtonsTest::SetUp();
        if (HasFatalFailure())
            return;
        app::AppState& state = m_session->state;
        const std::optional<QDateTime> lastRace =
            online::oddsRoundsStop(state.database, workflow::meetingDate(state), std::nullopt);
        ASSERT_TRUE(lastRace);
        m_start = lastRace->addSecs(-30 * 60);
        m_clock = std::make_unique<test::ManualClock>(m_start);
        m_buttons = window().findChild<online::ui::OnlineButtons*>();
        ASSERT_TRUE(m_buttons);
        m_buttons->setClock(*m_clock);
        find<QLineEdit>("TextZID")->setText("TOKEN");
        click("OptRace_1");
        m_box = find<QCheckBox>("chkAutoOdds");
        ASSERT_FALSE(m_box->isChecked());
    }

    void tickBox() { QTest::mouseClick(m_box, Qt::LeftButton, {}, QPoint(8, m_box->height() / 2)); }
    // Up to five seconds: many beats of the refresh's timer.
    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    qsizetype requests() const { return m_server.requests().size(); }
    // Ticked with the day's odds served: the first round at once.
    void tickAndFetch(double offset)
    {
        serveDay(offset);
        tickBox();
        ASSERT_TRUE(m_box->isChecked());
        ASSERT_TRUE(waitFor([&] { return requests() == 3; })) << requests();
        ASSERT_TRUE(waitFor([&] { return status() == refreshed(m_start, m_start.addSecs(300)); }))
            << status().toStdString();
    }
    static QString refreshed(const QDateTime& fetched, const QDateTime& next)
    {
        return QString::fromUtf16(u"最終取得 %1／次回 %2")
            .arg(fetched.toString(QStringLiteral("HH:mm:ss")), next.toString(QStringLiteral("HH:mm")));
    }
    QStringList liveOdds() { return columnTexts(*find<QTableWidget>("Spread1V2"), display::card_column::LiveOdds); }
    // The race's heading: its post time and name, and its conditions, pace
    // and course.
    QStringList heading()
    {
        QStringList texts;
        for (const char* label : {"Label4", "Label1_0", "Label1_1", "Label1_2", "Label1_3"})
            texts << find<QLabel>(label)->text();
        return texts;
    }
    // The status text is shown whole; a picture of the status bar for review.
    void expectStatusShownWhole(const QString& picture)
    {
        QCoreApplication::processEvents();
        const QLabel* label = find<QLabel>("lblStatus");
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        test::saveScreenshot(*window().statusBar(), QStringLiteral("auto_odds_status_") + picture);
    }

    QDateTime m_start;
    std::unique_ptr<test::ManualClock> m_clock;
    online::ui::OnlineButtons* m_buttons = nullptr;
    QCheckBox* m_box = nullptr;
};

// 指数の再計算 ends with its 完了 box, left open across a moment: the status
// bar no longer shows the job's last text but that the refresh waits, and
// the moment runs when the box closes, on its grid.
TEST_F(AutoRefreshTest, AMomentWhileADialogIsOpenRunsWhenItCloses)
{
    tickAndFetch(0.9);
    serveDay(0.2);
    const QString waiting = QString::fromUtf16(u"オッズ自動更新：ダイアログが閉じるのを待っています。");
    bool toldWaiting = false;
    qsizetype sentWhileOpen = -1;
    const bool ran = window().actions().job(QString::fromUtf16(u"指数の再計算"), [&] {
        find<QLabel>("lblStatus")->setText(QString::fromUtf16(u"36R目を作成中"));
        QMessageBox done(QMessageBox::Information, QString::fromUtf16(u"指数の再計算"),
                         QString::fromUtf16(u"完了しました"), QMessageBox::Ok, &window());
        QTimer::singleShot(0, &done, [&] {
            m_clock->advance(5 * 60 + 20);
            toldWaiting = waitFor([&] { return status() == waiting; });
            waitSomeBeats();
            sentWhileOpen = requests();
            expectStatusShownWhole(QStringLiteral("waiting_for_dialog"));
            m_clock->advance(3 * 60);
            done.accept();
        });
        done.exec();
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(toldWaiting) << status().toStdString();
    EXPECT_EQ(sentWhileOpen, 3);
    ASSERT_TRUE(waitFor([&] { return requests() == 6; })) << requests();
    ASSERT_TRUE(waitFor([&] { return status() == refreshed(m_start.addSecs(500), m_start.addSecs(600)); }))
        << status().toStdString();
    EXPECT_TRUE(liveOdds().contains("3.2"));
}

// After 一括読込 the day is the same: the race on screen stays, under its
// heading, and the next moment draws it with the new odds.
TEST_F(AutoRefreshTest, AReloadOfTheDayKeepsTheRaceTheNextMomentRedraws)
{
    tickAndFetch(0.9);
    const QStringList shown = heading();
    ASSERT_FALSE(shown.at(1).isEmpty());
    ASSERT_TRUE(liveOdds().contains("3.9"));

    QAction* importAll = window().findChild<QAction*>("ikkatu");
    QTest::mouseClick(window().menuBar(), Qt::LeftButton, {}, window().menuBar()->actionGeometry(importAll).center());
    ASSERT_FALSE(m_messenger.messages.isEmpty());
    EXPECT_EQ(m_messenger.messages.last().title, QString::fromUtf16(u"一括読込"));
    EXPECT_EQ(window().display().CurRno(), 2);
    EXPECT_EQ(heading(), shown);

    serveDay(0.2);
    m_clock->advance(5 * 60);
    ASSERT_TRUE(waitFor([&] { return requests() == 6; })) << requests();
    ASSERT_TRUE(waitFor([&] { return liveOdds().contains("3.2"); })) << liveOdds().join(' ').toStdString();
    EXPECT_FALSE(liveOdds().contains("3.9"));
    EXPECT_EQ(heading(), shown);
    EXPECT_TRUE(find<QPushButton>("OptRace_1")->isChecked());
}

// The service refuses the token: the status bar says the way out. A login
// of tarbek-cli between two moments writes the settings' token; the next
// moment sends it, and the status bar says that the refresh resumed.
TEST_F(AutoRefreshTest, ATokenOfTheCliLoginBetweenMomentsIsSentAtTheNext)
{
    // tarbek-cli's settings are the window's.
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    struct RestoreConfig {
        bool had;
        QByteArray value;
        ~RestoreConfig() { had ? qputenv("XDG_CONFIG_HOME", value) : qunsetenv("XDG_CONFIG_HOME"); }
    } restore{hadConfig, previousConfig};

    serve(QString::fromUtf16(u"<p>認証エラー</p>"));
    tickBox();
    ASSERT_TRUE(waitFor([&] { return requests() == 1; })) << requests();
    EXPECT_TRUE(m_server.requests().at(0).body.contains("&w=TOKEN&"));
    const QString rejected = QString::fromUtf16(u"オッズ自動更新：ログインが無効になりました。「ログイン」を押すか、"
                                                u"tarbek-cli login を実行してください。次回の更新で再試行します。");
    ASSERT_TRUE(waitFor([&] { return status() == rejected; })) << status().toStdString();
    EXPECT_TRUE(m_messenger.messages.isEmpty());
    expectStatusShownWhole(QStringLiteral("login_rejected"));

    serve(loginPage("FROMCLI"));
    const test::CliRun login = test::runCli(m_install.path(), {QStringLiteral("login")});
    ASSERT_EQ(login.status, 0) << login.err.toStdString();
    ASSERT_EQ(requests(), 2);
    EXPECT_TRUE(m_server.requests().at(1).body.startsWith("g=Mnu02&"));

    serveDay(0.4);
    m_clock->advance(5 * 60);
    ASSERT_TRUE(waitFor([&] { return requests() == 5; })) << requests();
    for (qsizetype i = 2; i < 5; ++i)
        EXPECT_TRUE(m_server.requests().at(i).body.contains("&w=FROMCLI&"))
            << m_server.requests().at(i).body.toStdString();
    ASSERT_TRUE(waitFor([&] {
        return status() == QString::fromUtf16(u"オッズ自動更新：取得を再開しました。") +
                               refreshed(m_start.addSecs(300), m_start.addSecs(600));
    })) << status().toStdString();
}

// A new race day imported while the box is ticked: its own schedule starts
// at once, on the new day's races, without waiting for the old grid.
TEST_F(AutoRefreshTest, ANewDayLoadedWhileTickedStartsItsOwnSchedule)
{
    tickAndFetch(0.9);
    m_clock->advance(2 * 60);
    demo::DemoDayOptions nextDay = m_options;
    nextDay.date = m_options.date.addDays(7);
    nextDay.seed = 12;
    ASSERT_TRUE(test::importDemoDayIntoDesktop(*m_session, nextDay));
    ASSERT_EQ(window().day().CurKaisaibi(), nextDay.date.toString(QStringLiteral("yyyyMMdd")));
    EXPECT_TRUE(m_box->isChecked());

    serveDay(0.6);
    ASSERT_TRUE(waitFor([&] { return requests() == 6; })) << requests();
    const QByteArray code = value("SELECT kai FROM T_kaisaiti").toString().toLatin1();
    EXPECT_TRUE(m_server.requests().at(3).body.startsWith("g=Ota01&s=" + code + "10&"))
        << m_server.requests().at(3).body.toStdString();
    ASSERT_TRUE(waitFor([&] { return status() == refreshed(m_start.addSecs(120), m_start.addSecs(420)); }))
        << status().toStdString();

    // Unticked by the user: a "次回" that will not come is not left in view.
    tickBox();
    EXPECT_FALSE(m_box->isChecked());
    EXPECT_FALSE(app::UserSettings(m_config.path()).autoOddsRefresh());
    EXPECT_TRUE(status().isEmpty());
    m_clock->advance(10 * 60);
    waitSomeBeats();
    EXPECT_EQ(requests(), 6);
}

// What a round that asked for nothing, one that stored nothing and one that
// stored part of the day say: only a round that stored odds gives a new
// 最終取得.
struct RoundCase {
    const char* name;
    // The pages served for the three races; empty: every race is final.
    QList<bool> goodPages;
    int requests;
    QString statusStart;
    QString statusHas;
    bool newFetchTime;
};

void PrintTo(const RoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class RoundStatusTest : public AutoRefreshTest, public ::testing::WithParamInterface<RoundCase> {};

TEST_P(RoundStatusTest, SaysWhatTheRoundDid)
{
    const RoundCase& c = GetParam();
    if (c.goodPages.isEmpty())
        m_session->state.database.execute(QStringLiteral("UPDATE W_DEN1 SET oddstan = 1"));
    for (int race = 1; race <= c.goodPages.size(); ++race)
        serve(c.goodPages.at(race - 1) ? oddsPage(runnersOf(race)) : QString::fromUtf16(u"<p>出走頭数：19頭</p>"));
    tickBox();
    ASSERT_TRUE(waitFor([&] { return status().startsWith(c.statusStart); })) << status().toStdString();
    EXPECT_EQ(requests(), c.requests);
    EXPECT_TRUE(status().contains(c.statusHas)) << status().toStdString();
    EXPECT_EQ(status().contains(refreshed(m_start, m_start.addSecs(300))), c.newFetchTime) << status().toStdString();
    EXPECT_TRUE(m_messenger.messages.isEmpty());
    expectStatusShownWhole(QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundStatusTest,
    ::testing::Values(
        RoundCase{"every_race_final",
                  {},
                  0,
                  QString::fromUtf16(u"オッズ自動更新：取得するレースがありませんでした。最終取得 --:--:--／次回 "),
                  {},
                  false},
        RoundCase{"every_race_failed",
                  {false, false, false},
                  3,
                  QString::fromUtf16(u"オッズ自動更新：取得できませんでした（"),
                  QString::fromUtf16(u"次回の更新で再試行します。"),
                  false},
        RoundCase{"one_race_failed",
                  {true, false, true},
                  3,
                  QString::fromUtf16(u"最終取得 "),
                  QString::fromUtf16(u"　1レースは取得できませんでした（"),
                  true}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

} // namespace
