// The bets of the race on screen, on a laptop's screen (CTest gives this
// area 1366 × 768): 「買い目の確率」 of an 18-runner race with its 軸, 相手
// and typed odds, the formations' chances and the chance of what came in,
// the Kelly stakes beside 期待値, and 「戦略の検証」 of 成績検証.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/user_actions.h"
#include "bets/bet_types.h"
#include "bets/combination_view.h"
#include "bets/ui/bet_chances_window.h"
#include "bets/ui/combination_table_model.h"
#include "demo/demo_day.h"
#include "demo/demo_days.h"
#include "demo/demo_results.h"
#include "display/race_card.h"
#include "history/ui/report_window.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support/soon.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/readability.h"
#include "workflow/import_all.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarbek;
namespace card_column = display::card_column;

namespace {

// Twelve race days with their results; the last, on screen, has 18 runners
// in every race, and its week learns from the ten days before it.
class BetChances : public ::testing::Test {
protected:
    // The desktop has to start first, since the archives are written into the data folder its
    // session names. Import, refresh and show follow in that order, so the window first appears
    // with the twelve days already loaded.
    void SetUp() override
    {
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session) << status;
        // The ten days before on the demo's usual run; the last one full.
        demo::writeDemoDays({.date = QDate(2024, 6, 1), .seed = 2}, 11, import::RecordFormat::KD3,
                            m_session->state.folders.dataFolder());
        const demo::DemoDay last = demo::generateDemoDay({.date = QDate(2024, 6, 2), .fullDay = true});
        // The results go in together with the day's own archives, so the races on screen have
        // already run. The tests of 結果 and of the payouts' tooltips need that.
        demo::writeDemoArchives(demo::demoArchives(last, import::RecordFormat::KD3) +
                                    QList{demo::resultsArchive(last, import::RecordFormat::KD3)},
                                m_session->state.folders.dataFolder(), last.madeAt);
        // Eleven days from the demo's usual run and the full one make twelve. A lower count stops
        // here, because a thinner history would change every forecast the tests look at.
        ASSERT_EQ(workflow::importAllArchives(m_session->state, {}, common::systemClock()).imported, 12);
        // The import above was called directly and not through the window, so the flag is set by
        // hand before the refresh that a return to the window would bring.
        m_session->window->desktop().RefreshPending = true;
        m_session->window->refreshOnActivation();
        m_session->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_session->window.get()));
        m_card = find<QTableWidget>("Spread1V2");
    }

    // A missing widget fails the test here and still comes back as null, because gtest's ASSERT
    // macros cannot be used in a function that returns a value. Callers that could go on without
    // the widget check the pointer themselves.
    template <typename Widget> Widget* find(const char* name) const
    {
        auto* widget = m_session->window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // The index counts from 0 while the races count from 1: index 10 is race 11, and index 3 gives
    // the title ending in " 4R".
    void clickRace(int index)
    {
        QTest::mouseClick(find<QPushButton>(qPrintable(QStringLiteral("OptRace_%1").arg(index))), Qt::LeftButton);
    }

    // The lookup comes straight after the click, so the window must exist by the time the click
    // returns; only its exposure is waited for. Null means that the button or the window was not
    // found, and the caller has to stop on it.
    bets::ui::BetChancesWindow* openChances()
    {
        auto* button = find<QPushButton>("betChancesButton");
        EXPECT_TRUE(button && button->isVisible() && button->isEnabled());
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* window = m_session->window->findChild<bets::ui::BetChancesWindow*>(QStringLiteral("betChancesWindow"));
        EXPECT_TRUE(window);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    // The entry is found by the bet type stored as its data, so the order and wording of the list
    // may change freely. A type that is not in the list gives index -1, which leaves the combo
    // with nothing chosen.
    static void chooseType(bets::ui::BetChancesWindow& window, bets::BetType type)
    {
        auto* combo = window.findChild<QComboBox*>(QStringLiteral("betType"));
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(combo->findData(int(type)));
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    // Members are destroyed in reverse order, so the session goes before the messenger, the
    // settings and the folders it was started with. Keep it declared after them.
    std::unique_ptr<app::ui::DesktopSession> m_session;
    // Owned by the window and looked up once at the end of SetUp; it is valid only as long as the
    // session.
    QTableWidget* m_card = nullptr;
};

// The button sits beside the payouts: with the runner panel open the past
// runs take their place, and the button is not left over their header.
TEST_F(BetChances, TheButtonGoesWithThePayoutsWhileTheRunnerPanelIsOpen)
{
    clickRace(10);
    auto* button = find<QPushButton>("betChancesButton");
    ASSERT_TRUE(button);
    EXPECT_SOON(button->isVisible(), 5000);
    // Grid rows count from 1 and row 1 holds the headings, so row 2 is the first runner. Clicking
    // its detail cell opens the runner panel.
    test::clickCell(*m_card, display::card_column::Detail, 2);
    EXPECT_SOON(!button->isVisible(), 5000);
    EXPECT_FALSE(button->isVisible()) << "over the past runs";
    // This button closes the panel again, which must bring the payouts and the button back
    // together.
    QTest::mouseClick(find<QPushButton>("SSCommand2"), Qt::LeftButton);
    EXPECT_SOON(button->isVisible(), 5000);
    EXPECT_TRUE(button->isVisible()) << "back beside the payouts";
}

TEST_F(BetChances, TheTrifectaOfAnEighteenRunnerRaceNarrowsToItsAxisAndPricesTypedOdds)
{
    clickRace(10);
    QElapsedTimer opening;
    // Started before the click, so the printed time covers opening the window, waiting for its
    // exposure, choosing the type and one round of events. It is only printed; no limit is tested.
    opening.start();
    bets::ui::BetChancesWindow* window = openChances();
    ASSERT_TRUE(window);
    chooseType(*window, bets::BetType::Trifecta);
    QCoreApplication::processEvents();
    const qint64 openedMs = opening.elapsed();
    std::printf("opening 買い目の確率 on ３連単 of 18 runners: %lld ms\n", static_cast<long long>(openedMs));
    bets::ui::CombinationTableModel& model = window->model();
    // Every order of three out of 18 runners: 18 × 17 × 16 = 4896.
    ASSERT_EQ(model.rowCount(), 4896);
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("betSummary"))->text().contains(u"4,896"));
    // Most likely first.
    const auto probability = [&](int row) { return model.view().row(row).probability; };
    // The order is sampled at the first two rows and the last one, not compared row by row.
    EXPECT_GE(probability(0), probability(1));
    EXPECT_GE(probability(1), probability(4895));

    // 軸: the favourite of the forecast; every row names it.
    const int favourite = model.view().row(0).numbers[0];
    // The first number of the most likely row serves as the axis, so the test does not depend on
    // which horse the demo day happens to favour.
    auto* axis = window->findChild<QToolButton*>(QStringLiteral("axis_%1").arg(favourite));
    ASSERT_TRUE(axis);
    QTest::mouseClick(axis, Qt::LeftButton);
    // The axis may finish in any of the three places, with an ordered pair of the other 17 runners
    // around it: 3 × 17 × 16 = 816 rows.
    EXPECT_EQ_SOON(model.rowCount(), 3 * 17 * 16, 5000);
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto& numbers = model.view().row(row).numbers;
        ASSERT_TRUE(std::find(numbers.begin(), numbers.end(), favourite) != numbers.end()) << row;
    }
    // 相手: two more runners leave the orders of the three.
    QList<int> partners;
    // Takes the two lowest numbers that are not the axis: 2 and 3 when the axis is 1, 1 and 3 when
    // it is 2, otherwise 1 and 2.
    for (int number = 1; partners.size() < 2; ++number) {
        if (number != favourite)
            partners.append(number);
    }
    for (int number : partners)
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("partner_%1").arg(number)), Qt::LeftButton);
    // With three runners left, only their orders remain: 3 × 2 × 1 = 6.
    EXPECT_EQ_SOON(model.rowCount(), 6, 5000);

    // The odds of the chosen row give its 期待値.
    auto* table = window->findChild<QTableView*>(QStringLiteral("betTable"));
    auto* odds = window->findChild<QLineEdit*>(QStringLiteral("oddsInput"));
    ASSERT_TRUE(table && odds);
    // An item view takes its clicks on the viewport, and visualRect is in the viewport's
    // coordinates. The odds field is usable only once a row is chosen.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(model.index(0, 1)).center());
    EXPECT_SOON(odds->isEnabled(), 5000);
    const double chance = model.view().row(0).probability;
    // Rounding up keeps the 期待値 at 200 % or more. A chance of 0.03 gives 2 / 0.03 = 66.7, so 67 is
    // typed and the row must read 201%.
    const double price = std::ceil(2.0 / chance);
    QTest::keyClicks(odds, QString::number(price, 'f', 0));
    const QString expected = QString::number(std::lround(100 * chance * price)) + u'%';
    EXPECT_EQ_SOON(model.index(0, int(bets::CombinationColumn::ExpectedValue)).data().toString(), expected, 5000);
    auto* line = window->findChild<QLabel*>(QStringLiteral("expectedValueLine"));
    EXPECT_TRUE(line->text().contains(QString::fromUtf16(u"期待値 ") + expected)) << line->text().toStdString();
    // A valid background means the cell is coloured, which is how the table marks a bet worth its
    // price.
    EXPECT_TRUE(model.index(0, int(bets::CombinationColumn::ExpectedValue)).data(Qt::BackgroundRole).isValid())
        << "200 % is worth its price";
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("betResult"))->text().startsWith(u"結果"))
        << "the race has run: the chance of what came in";
    EXPECT_EQ(test::cutCellsOfWindow(*window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*window, QStringLiteral("bet_chances_trifecta_18_runners"));
    // Odds that are none say so and clear the 期待値.
    odds->clear();
    // keyClicks adds to the text already there, so the field is cleared first. 0.5 is below the
    // lowest odds accepted, 1.0, and must leave the 期待値 empty instead of showing the earlier one.
    QTest::keyClicks(odds, QStringLiteral("0.5"));
    EXPECT_SOON(line->text().contains(u"1.0 以上"), 5000);
    EXPECT_TRUE(model.index(0, int(bets::CombinationColumn::ExpectedValue)).data().toString().isEmpty());

    // The runner buttons are toggles: a second click on both partners and on the axis lifts the
    // filter, and all 4896 rows must return.
    for (int number : partners)
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("partner_%1").arg(number)), Qt::LeftButton);
    QTest::mouseClick(axis, Qt::LeftButton);
    EXPECT_EQ_SOON(model.rowCount(), 4896, 5000);
    test::saveScreenshot(*window, QStringLiteral("bet_chances_trifecta_all"));

    // Another race: the view follows it, the typed odds gone.
    clickRace(3);
    EXPECT_SOON(window->windowTitle().endsWith(u" 4R"), 5000);
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_TRUE(model.index(row, int(bets::CombinationColumn::Odds)).data().toString().isEmpty());
}

TEST_F(BetChances, TheFormationsShowTheirChanceAndThePayoutsTheChanceOfWhatCameIn)
{
    clickRace(10);
    auto* suggestions = find<QTableWidget>("vaSpread1");
    // The captions stand four rows apart. These rows count from 1, as cellText does, while item()
    // counts from 0; that is why the tooltip below is read at row - 1.
    const struct {
        int row;
        const char16_t* type;
    } captions[] = {{1, u"馬連 "}, {5, u"３連複 "}, {9, u"馬単 "}, {13, u"３連単 "}};
    for (const auto& caption : captions) {
        const QString text = test::cellText(*suggestions, 1, caption.row);
        // Each caption must carry its type, a chance in percent and a fair price in 円, in whatever
        // order they follow the type.
        EXPECT_TRUE(text.startsWith(QString::fromUtf16(caption.type)) && text.contains(u'%') &&
                    text.contains(u"適正") && text.contains(u'円'))
            << text.toStdString();
        EXPECT_TRUE(suggestions->item(caption.row - 1, 0)->toolTip().contains(u"点")) << caption.row;
    }
    auto* payouts = find<QTableWidget>("Spread3V2");
    // 単勝 (column 1) and 馬連 (column 7) of the winner.
    for (int column : {1, 2, 7, 8}) {
        // item() counts from 0, so this is the second row of the payouts, and column 7 of the list
        // is item column 6.
        const QTableWidgetItem* item = payouts->item(1, column - 1);
        ASSERT_TRUE(item) << column;
        EXPECT_TRUE(item->toolTip().contains(u"予想の確率")) << column << " " << item->toolTip().toStdString();
    }
    EXPECT_EQ(test::cutCellsOfWindow(*m_session->window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_session->window, QStringLiteral("result_panel_chances") + test::screenSuffix());
}

TEST_F(BetChances, TheCardGivesTheKellyStakesBesideExpectedValueAndWhyNoneForABadBank)
{
    // A bank large enough that the day's small edges come to whole 100 円.
    m_settings.setBetBank(3000000);
    int withStake = 0;
    int shownRace = -1;
    // Stops after the first race with a stake, but only once all its rows are checked. shownRace
    // keeps that race for the second half of the test.
    for (int race = 0; race < 12 && withStake == 0; ++race) {
        clickRace(race);
        shownRace = race;
        for (int row = 2; row <= m_card->rowCount(); ++row) {
            const QString stake = test::cellText(*m_card, card_column::WinStake, row).trimmed();
            if (stake.isEmpty())
                continue;
            // toLongLong does not accept group separators: "1,200" would read as 0, so the comma
            // goes first.
            if (QString(stake).remove(u',').toLongLong() > 0)
                ++withStake;
            const int value = test::cellText(*m_card, card_column::ExpectedValue, row).trimmed().toInt();
            // Kelly stakes nothing unless the expected return is above 100 %. The card shows a
            // whole number, and 99 leaves one point for rounding.
            EXPECT_GE(value, 99) << "staked at 期待値 " << value;
            EXPECT_EQ(QString(stake).remove(u',').toLongLong() % 100, 0) << stake.toStdString();
        }
    }
    // Without this, a day with no stakes at all would pass the loop with nothing checked.
    ASSERT_GT(withStake, 0) << "some race of the day has a runner worth its price";
    EXPECT_EQ(test::cellText(*m_card, card_column::WinStake, 1), QString::fromUtf16(u"賭け金"));
    EXPECT_TRUE(m_card->item(0, card_column::WinStake - 1)->toolTip().contains(u"資金 3,000,000円"));
    EXPECT_EQ(test::cutCellsOfWindow(*m_session->window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_session->window, QStringLiteral("card_stakes") + test::screenSuffix());

    // A bank of 0 sizes nothing, and the header says why.
    m_settings.setBetBank(0);
    // The race that had stakes a moment ago is drawn again, so empty cells now can only come from
    // the bank of 0.
    clickRace(shownRace);
    for (int row = 2; row <= m_card->rowCount(); ++row)
        EXPECT_TRUE(test::cellText(*m_card, card_column::WinStake, row).trimmed().isEmpty()) << row;
    EXPECT_TRUE(m_card->item(0, card_column::WinStake - 1)->toolTip().contains(u"計算できません"));
}

TEST_F(BetChances, TheStrategyTabRunsABacktestWithItsIntervalAndBankChart)
{
    // The report has the main window as its parent but lives on the stack. It is destroyed at the
    // end of the test, before the fixture's window, and so leaves its parent's children in time.
    history::ui::ReportWindow report(m_session->state.folders.historyPath(), m_settings, m_messenger,
                                     m_session->window->actions(), m_session->window.get());
    report.load();
    // Kept to the laptop's width and a little under its 768 pixels of height, so cells are checked
    // for cut text at a size that fits the screen.
    report.resize(report.sizeHint().boundedTo(QSize(1366, 740)));
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    auto* pages = report.findChild<QTabWidget*>(QStringLiteral("reportPages"));
    ASSERT_TRUE(pages);
    int strategy = -1;
    // The page is found by its title, so tabs may be added or moved. -1 stays if no title matches,
    // and the check after the loop stops the test.
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->tabText(i) == QString::fromUtf16(u"戦略の検証"))
            strategy = i;
    }
    ASSERT_GE(strategy, 0);
    pages->setCurrentIndex(strategy);
    // 単勝 of the most likely runner, flat.
    QTest::mouseClick(report.findChild<QPushButton*>(QStringLiteral("strategyRun")), Qt::LeftButton);
    auto* figures = report.findChild<QTableWidget*>(QStringLiteral("strategyFigures"));
    ASSERT_TRUE(figures);
    EXPECT_SOON(figures->rowCount() > 0, 5000);
    QString interval;
    for (int row = 0; row < figures->rowCount(); ++row) {
        if (figures->item(row, 0)->text() == QString::fromUtf16(u"95% 区間"))
            interval = figures->item(row, 1)->text();
    }
    // An interval needs both its ends, hence the 〜 and exactly two percent signs. If the row is
    // missing, the string is empty and fails here too.
    EXPECT_TRUE(interval.contains(u'〜') && interval.count(u'%') == 2) << interval.toStdString();
    auto* stack = report.findChild<QWidget*>(QStringLiteral("strategyChart"));
    ASSERT_TRUE(stack);
    EXPECT_SOON(stack->isVisible(), 5000);
    EXPECT_EQ(test::cutCellsOfWindow(report).join(u'\n').toStdString(), "");
    test::saveScreenshot(report, QStringLiteral("strategy_tab") + test::screenSuffix());

    // A rule that cannot run says why, in place of the figures.
    auto* selection = report.findChild<QComboBox*>(QStringLiteral("strategySelection"));
    auto* type = report.findChild<QComboBox*>(QStringLiteral("strategyType"));
    // 馬連 is paired with the selection whose data is 0, a rule that cannot be run. The reason shown
    // has to name 単勝, the type that selection goes with.
    type->setCurrentIndex(type->findData(int(bets::BetType::Quinella)));
    selection->setCurrentIndex(selection->findData(0));
    QTest::mouseClick(report.findChild<QPushButton*>(QStringLiteral("strategyRun")), Qt::LeftButton);
    auto* problem = report.findChild<QLabel*>(QStringLiteral("strategyProblem"));
    EXPECT_SOON(problem->isVisible(), 5000);
    EXPECT_TRUE(problem->text().contains(u"単勝")) << problem->text().toStdString();
    // The figures of the successful run before must be gone, so that they are not taken for the
    // result of this rule.
    EXPECT_EQ(figures->rowCount(), 0);
}

} // namespace
