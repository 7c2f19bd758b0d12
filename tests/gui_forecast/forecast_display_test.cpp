// The forecast on the race screen of a laptop (CTest gives this area a
// 1366 × 768 screen): 勝率, 複勝率 and 期待値 beside the horse's name, read
// whole and in view whatever the card's scroll; why a horse got its 勝率 in
// its panel; and why there is none while the history is short.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_days.h"
#include "demo/demo_results.h"
#include "display/card_forecast.h"
#include "display/race_buttons.h"
#include "display/race_card.h"
#include "display/ui/contribution_bars.h"
#include "display/ui/frozen_columns.h"
#include "display/ui/race_display.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/readability.h"
#include "workflow/import_all.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
namespace card_column = display::card_column;

namespace {

// In the order they stand on screen from left to right, because the layout test measures each one
// against the one before. Like all card columns here they count from 1, so model indexes use
// column - 1.
constexpr int kForecastColumns[] = {card_column::WinProbability, card_column::PlaceProbability,
                                    card_column::ExpectedValue};

// Holds the helpers and the state but starts nothing: each derived fixture fills m_session and
// m_card in its own SetUp, and no helper may be called before that.
class ForecastDisplay : public ::testing::Test {
protected:
    template <typename Widget> Widget* find(const char* name)
    {
        auto* widget = m_session->window->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    void clickRace(int index)
    {
        QTest::mouseClick(find<QPushButton>(qPrintable(QStringLiteral("OptRace_%1").arg(index))), Qt::LeftButton);
    }

    // Looks through all rows instead of stopping at the first blank one. With no runner it returns
    // 1, the heading row, so loops that start at row 2 do not run at all.
    int lastRunnerRow() const
    {
        int last = 1;
        for (int row = 2; row <= m_card->rowCount(); ++row) {
            if (!test::cellText(*m_card, card_column::HorseCode, row).isEmpty())
                last = row;
        }
        return last;
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    // Declared after the folders, settings and messenger it was started with, so that it is
    // destroyed before them.
    std::unique_ptr<app::ui::DesktopSession> m_session;
    QTableWidget* m_card = nullptr;
};

// Twelve race days with their results, the last one on screen: its week
// learns from the ten days of the weeks before it.
class ForecastWithHistory : public ForecastDisplay {
protected:
    void SetUp() override
    {
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session) << status;
        // All twelve days come from one call here, with the demo's usual fields; no full day of 18
        // runners is needed for these tests.
        demo::writeDemoDays({.date = QDate(2024, 6, 2)}, 12, import::RecordFormat::KD3,
                            m_session->state.folders.dataFolder());
        ASSERT_EQ(workflow::importAllArchives(m_session->state, {}, common::systemClock()).imported, 12);
        // The import ran outside the window, so the refresh is marked as due by hand and then
        // carried out before the window is shown.
        m_session->window->desktop().RefreshPending = true;
        m_session->window->refreshOnActivation();
        m_session->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_session->window.get()));
        m_card = find<QTableWidget>("Spread1V2");
    }
};

TEST_F(ForecastWithHistory, ARaceShowsWinPlaceAndExpectedValueWholeBesideTheNameOnALaptopScreen)
{
    const QRect screen = m_session->window->screen()->geometry();
    // The checks of what is in view mean something only on this screen size, so any other stops
    // the test at once.
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    clickRace(10);
    // The name and forecast columns are drawn by a view of their own that stays put while the card
    // scrolls. Positions are therefore measured in this view, while tooltips are read from the
    // card's items.
    display::ui::FrozenColumns* frozen = display::ui::FrozenColumns::of(*m_card);
    ASSERT_TRUE(frozen);
    const int last = lastRunnerRow();
    ASSERT_GE(last, 6);
    EXPECT_FALSE(find<QLabel>("forecastNotice")->isVisible());

    // The same checks run twice, first with the card at its left end and then scrolled fully to
    // the right.
    for (int scroll : {0, 1}) {
        if (scroll) {
            m_card->horizontalScrollBar()->setValue(m_card->horizontalScrollBar()->maximum());
            QCoreApplication::processEvents();
            // If the card had no room to scroll, the second pass would only repeat the first and
            // prove nothing.
            ASSERT_GT(m_card->horizontalScrollBar()->value(), 0);
        }
        double winSum = 0;
        for (int row = 2; row <= last; ++row) {
            const QModelIndex name = frozen->model()->index(row - 1, card_column::Name - 1);
            // Starts at the 印 column and moves on one cell at a time, so the name, the 印 and the
            // three forecast columns are proved to stand in one unbroken row.
            QRect previous = frozen->visualRect(frozen->model()->index(row - 1, card_column::UserMark - 1));
            // Next to each other, with a grid line between.
            const auto beside = [](const QRect& left, const QRect& right) {
                // QRect::right() is the last pixel inside the cell. For a cell ending at 99 the
                // next may start at 100 or 101, which allows one pixel of grid line; an overlap or
                // a wider gap fails.
                return right.left() > left.right() && right.left() <= left.right() + 2;
            };
            EXPECT_TRUE(beside(frozen->visualRect(name), previous)) << "the 印 right after the name";
            for (int column : kForecastColumns) {
                const QModelIndex index = frozen->model()->index(row - 1, column - 1);
                const QRect cell = frozen->visualRect(index);
                EXPECT_TRUE(beside(previous, cell)) << "row " << row << " column " << column;
                previous = cell;
                EXPECT_TRUE(frozen->viewport()->rect().contains(cell)) << "row " << row << " column " << column;
                // Being inside the viewport is not enough, as the window itself could reach past
                // the screen. The cell is moved to global coordinates to check that as well.
                const QRect onScreen(frozen->viewport()->mapToGlobal(cell.topLeft()), cell.size());
                EXPECT_TRUE(screen.contains(onScreen)) << "row " << row << " column " << column;
                EXPECT_FALSE(index.data().toString().isEmpty()) << "row " << row << " column " << column;
            }
            winSum += frozen->model()->index(row - 1, card_column::WinProbability - 1).data().toString().toDouble();
            EXPECT_TRUE(m_card->item(row - 1, card_column::WinProbability - 1)->toolTip().contains(u"適正オッズ "));
        }
        // Each 勝率 may be off by 0.05 through rounding to one decimal, and last - 1 is the number
        // of runners. With 18 of them the sum may lie between 99.1 and 100.9; the tiny extra term
        // absorbs floating-point error.
        EXPECT_NEAR(winSum, 100.0, 0.05 * (last - 1) + 1e-9) << "every runner of the race is on the card";
    }
    EXPECT_EQ(test::cutCellsOfWindow(*m_session->window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_session->window, QStringLiteral("card_forecast_scrolled_right"));
    clickRace(10);
    test::saveScreenshot(*m_session->window, QStringLiteral("card_forecast"));

    // Live odds came: the race drawn again prices 期待値 by them.
    const int row = 2;
    const int horse = test::cellText(*m_card, card_column::Umaban, row).trimmed().toInt();
    display::ui::RaceDisplay& shown = m_session->window->display();
    // Race 11 is the one opened by index 10. The code and the venue are taken from the running
    // session, so the odds row inserted below belongs to the race on screen.
    const QString raceCode = display::raceCodeFor(shown.CurRacecd(), 11);
    const QString venue =
        m_session->state.database.query(QStringLiteral("SELECT basyo FROM W_DEN1 WHERE RACECD = ?"), {raceCode})
            .value(QStringLiteral("basyo"))
            .toString();
    // Written straight to the database, so the card knows nothing of it until the race is drawn
    // again.
    m_session->state.database.execute(
        QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) VALUES (?,?,?,?,?,1,?)"),
        {raceCode, shown.CurKaisaibi(), venue, 11, horse, 50.0});
    shown.redrawRace();
    const double win = test::cellText(*m_card, card_column::WinProbability, row).toDouble();
    EXPECT_EQ(test::cellText(*m_card, card_column::LiveOdds, row), QStringLiteral("50.0"));
    // The 勝率 read from the card is rounded by up to 0.05, which odds of 50 turn into 2.5 points;
    // another 0.5 covers the rounding of 期待値 itself. A 勝率 of 12.3 must give 615 within 3.
    EXPECT_NEAR(test::cellText(*m_card, card_column::ExpectedValue, row).toDouble(), win * 50.0, 0.05 * 50.0 + 0.5);
}

TEST_F(ForecastWithHistory, TheRunnerPanelShowsWhyTheHorseGotItsWinProbability)
{
    clickRace(10);
    test::clickCell(*m_card, card_column::Detail, 2);
    auto* panel = find<QGroupBox>("SSFrame1");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(find<QLabel>("forecastNotice")->isVisible());
    auto* bars = find<display::ui::ContributionBars>("runnerForecastBars");
    ASSERT_TRUE(bars->isVisible()) << "the page of the 勝率 comes first";
    const display::RunnerForecastView& view = bars->view();
    // The panel is compared with the text on the card, so both must round the same figure in the
    // same way.
    EXPECT_TRUE(view.summary.startsWith(QStringLiteral("勝率 ") +
                                        test::cellText(*m_card, card_column::WinProbability, 2) + u'%'))
        << view.summary.toStdString();
    EXPECT_TRUE(view.summary.contains(QStringLiteral("\n期待値 ") +
                                      test::cellText(*m_card, card_column::ExpectedValue, 2) + u'%'));
    ASSERT_FALSE(view.bars.isEmpty());
    // Only the part of the widget that is not clipped by the panel around it, which is what a user
    // sees without scrolling.
    const QRect visible = bars->visibleRegion().boundingRect();
    for (int i = 0; i < view.bars.size(); ++i) {
        const QRect bar = bars->barRect(i);
        // Bars grow from the centre line: a positive one starts on it, any other ends just before
        // it. With the centre at 100, a negative bar covers pixels up to 99, hence right() + 1.
        EXPECT_EQ(view.bars.at(i).value > 0 ? bar.left() : bar.right() + 1, bars->centreX()) << i;
        // A contribution too small to draw gives an empty rectangle, which cannot be asked to lie
        // within its row.
        EXPECT_TRUE(bar.isEmpty() || bars->rowRect(i).contains(bar)) << i;
        // The first four rows must be in view at once; rows further down may need scrolling.
        if (i < 4) {
            EXPECT_TRUE(visible.contains(bars->rowRect(i))) << "row " << i << " in view";
        }
    }
    // The summary's lines, in bold, are read whole.
    QFont bold = bars->font();
    // Bold text is wider than the widget's plain font, so measuring with the plain one would let a
    // cut line pass. The 8 pixels leave room for margins.
    bold.setBold(true);
    for (const QString& line : view.summary.split(u'\n'))
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(line) + 8, bars->width()) << line.toStdString();
    test::saveScreenshot(*m_session->window, QStringLiteral("runner_panel_forecast_bars"));

    // The odds chart is the other page.
    auto* pages = find<QTabWidget>("runnerPages");
    pages->setCurrentIndex(1);
    EXPECT_TRUE(find<QWidget>("runnerOddsChart")->isVisible());
    QTest::mouseClick(find<QPushButton>("SSCommand1"), Qt::LeftButton);
}

// One day alone: no history to learn from yet.
class ForecastWithoutHistory : public ForecastDisplay {
protected:
    // One venue with two races is the whole data set. No earlier day exists, so the count of races
    // to learn from is 0 and no forecast can be made.
    void SetUp() override
    {
        demo::DemoDayOptions options;
        options.venues = 1;
        options.racesPerVenue = 2;
        options.maxRunners = 10;
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, options);
        ASSERT_TRUE(m_session);
        m_session->window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_session->window.get()));
        m_card = find<QTableWidget>("Spread1V2");
    }
};

TEST_F(ForecastWithoutHistory, TheCardSaysWhyThereIsNoWinProbabilityAndThePanelToo)
{
    auto* notice = find<QLabel>("forecastNotice");
    // Checked before the first click: the notice belongs to a race and must not appear on an empty
    // card.
    EXPECT_FALSE(notice->isVisible()) << "no race yet";
    clickRace(0);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("勝率・期待値：学習データ不足（0 / 300 レース）"));
    // A label cuts off text that is too long without any sign in text(), so the drawn width is
    // compared as well.
    EXPECT_LE(notice->fontMetrics().horizontalAdvance(notice->text()), notice->width());
    EXPECT_TRUE(m_card->item(0, card_column::WinProbability - 1)->toolTip().contains(u"学習データ不足"));
    for (int row = 2; row <= lastRunnerRow(); ++row) {
        // The forecast cells must be blank, not 0, which would read as a real chance.
        for (int column : kForecastColumns)
            EXPECT_TRUE(test::cellText(*m_card, column, row).isEmpty()) << "row " << row << " column " << column;
    }
    test::saveScreenshot(*m_session->window, QStringLiteral("card_forecast_notice"));

    // The panel covers the notice and says it itself.
    test::clickCell(*m_card, card_column::Detail, 2);
    // The notice is hidden while the panel is open, so the same reason has to be found in the
    // bars' own empty text.
    EXPECT_FALSE(notice->isVisible());
    auto* bars = find<display::ui::ContributionBars>("runnerForecastBars");
    EXPECT_EQ(bars->emptyText(), QStringLiteral("学習データ不足（0 / 300 レース）"));
    // With a forecast the page of the bars comes first; without one they would be blank, so the
    // panel opens on the odds chart.
    EXPECT_TRUE(find<QWidget>("runnerOddsChart")->isVisible()) << "the odds first for a horse without 勝率";
    test::saveScreenshot(*m_session->window, QStringLiteral("runner_panel_forecast_notice"));
    QTest::mouseClick(find<QPushButton>("SSCommand1"), Qt::LeftButton);
    // Closing the panel must bring the notice back, since the race behind it still has no
    // forecast.
    EXPECT_TRUE(notice->isVisible());
}

} // namespace
