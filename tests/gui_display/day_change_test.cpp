// What the race panels show when the window reloads: a race of a day that is
// no longer in the database never stays on screen.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "demo/demo_day.h"
#include "display/race_card.h"
#include "display/ui/race_display.h"
#include "import/day_import.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"
#include "support_gui/grid_clicks.h"
#include "workflow/import_day.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
using display::card_column::Detail;
using test::allTexts;
using test::cellText;
using test::clickCell;

namespace {

// Fixes the size of the day at two venues of three races with at most eight runners, so only date
// and seed vary. Two calls with the same pair ask for the same day, which the same-day tests rely
// on when they compare texts before and after a reload.
demo::DemoDayOptions dayOn(const QDate& date, quint32 seed)
{
    demo::DemoDayOptions options;
    options.date = date;
    options.venues = 2;
    options.racesPerVenue = 3;
    options.maxRunners = 8;
    options.seed = seed;
    return options;
}

// Each test gets its own desktop session on temporary folders, with the 2 June day already
// imported. Tests draw a race by clicking in the real window, import again through the same
// session, then read the widgets back by object name.
class DayChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, dayOn(m_firstDay, 7));
        ASSERT_TRUE(m_session);
        m_card = find<QTableWidget>("Spread1V2");
    }

    app::ui::MainWindow& window() { return *m_session->window; }
    // Yields null when the window has no child of that type and name; callers use the result
    // directly, so the name and the widget type must both match.
    template <typename Widget> Widget* find(const char* name)
    {
        return window().findChild<Widget*>(QString::fromLatin1(name));
    }

    // Imports a day as the import dialog does, then lets the window reload.
    void importAndReload(const QDate& date, quint32 seed)
    {
        ASSERT_TRUE(test::importDemoDayIntoDesktop(*m_session, dayOn(date, seed)));
    }

    // Draws race 2 of the first venue and opens the first runner's panel.
    void drawRaceWithRunnerPanel()
    {
        // Button names count from 0, so OptRace_1 is race 2. Card rows count from 1 and row 1
        // holds the captions, so row 2 is the first runner.
        QTest::mouseClick(find<QPushButton>("OptRace_1"), Qt::LeftButton);
        clickCell(*m_card, Detail, 2);
        ASSERT_TRUE(find<QGroupBox>("SSFrame1")->isVisibleTo(&window()));
        // Proves the panels are filled beforehand; a later check that they are empty would
        // otherwise pass without any clearing.
        ASSERT_FALSE(find<QLabel>("Label4")->text().isEmpty());
    }

    // Joins the texts of four grids and five labels in a fixed order, so one equality compares
    // every panel at once. The first test builds its expected list by hand and must keep the same
    // order.
    QStringList racePanelTexts()
    {
        QStringList texts;
        for (const char* grid : {"Spread1V2", "vaSpread7", "vaSpread1", "Spread3V2"})
            texts << allTexts(*find<QTableWidget>(grid));
        for (const char* label : {"Label4", "Label1_0", "Label1_1", "Label1_2", "Label1_3"})
            texts << find<QLabel>(label)->text();
        return texts;
    }

    const QDate m_firstDay{2024, 6, 2};
    QTemporaryDir m_install;
    QTemporaryDir m_config;
    // Takes its path from m_config, which therefore has to be declared first.
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    // Declared after the folders, settings and messenger it is started with, so it is destroyed
    // before them.
    std::unique_ptr<app::ui::DesktopSession> m_session;
    // Found once in SetUp and still used after a reload, so the tests count on the window
    // refilling this grid instead of replacing it.
    QTableWidget* m_card = nullptr;
};

TEST_F(DayChangeTest, AnotherDayEmptiesEveryRacePanelAsBeforeTheFirstRace)
{
    QTemporaryDir freshInstall;
    QTemporaryDir freshConfig;
    app::UserSettings freshSettings{freshConfig.path()};
    test::RecordingMessenger freshMessenger;
    // This second desktop starts directly on the day that the first one imports below, 9 June with
    // seed 11. Text that depends on the day is then the same in both, and only leftovers of the
    // drawn race can make the lists differ.
    const auto fresh =
        test::startDesktopWithDemoDay(freshInstall.path(), freshSettings, freshMessenger, dayOn(QDate(2024, 6, 9), 11));
    ASSERT_TRUE(fresh);
    QStringList untouched;
    for (const char* grid : {"Spread1V2", "vaSpread7", "vaSpread1", "Spread3V2"})
        untouched << allTexts(*fresh->window->findChild<QTableWidget*>(QString::fromLatin1(grid)));
    for (const char* label : {"Label4", "Label1_0", "Label1_1", "Label1_2", "Label1_3"})
        untouched << fresh->window->findChild<QLabel*>(QString::fromLatin1(label))->text();

    drawRaceWithRunnerPanel();
    importAndReload(QDate(2024, 6, 9), 11);

    EXPECT_EQ(racePanelTexts(), untouched) << "the panels of a window that has drawn no race yet";
    // 0 stands for no race chosen; race 2 was current before the import.
    EXPECT_EQ(window().display().CurRno(), 0);
    EXPECT_TRUE(window().display().CurUmacd().isEmpty());
    EXPECT_FALSE(find<QGroupBox>("SSFrame1")->isVisibleTo(&window()));
    EXPECT_TRUE(find<QTableWidget>("Spread3V2")->isVisibleTo(&window()));
    // The empty card offers no 詳細 button that could act on a horse of the
    // day before.
    clickCell(*m_card, Detail, 2);
    EXPECT_FALSE(find<QGroupBox>("SSFrame1")->isVisibleTo(&window()));
}

TEST_F(DayChangeTest, TheSameDayLoadedAgainKeepsTheRaceOnScreen)
{
    QTest::mouseClick(find<QPushButton>("OptRace_1"), Qt::LeftButton);
    const QStringList drawn = racePanelTexts();
    const QString horse = cellText(*m_card, display::card_column::HorseName, 2);
    // Rules out comparing two blank names after the reload.
    ASSERT_FALSE(horse.trimmed().isEmpty());

    importAndReload(m_firstDay, 7);

    // The race stays chosen and is drawn again whole, its card under its
    // own heading: a download after the reload redraws the race in view.
    EXPECT_EQ(window().display().CurRno(), 2);
    EXPECT_TRUE(find<QPushButton>("OptRace_1")->isChecked());
    EXPECT_EQ(cellText(*m_card, display::card_column::HorseName, 2), horse);
    EXPECT_EQ(racePanelTexts(), drawn);
    EXPECT_FALSE(find<QLabel>("Label1_0")->text().isEmpty());
}

TEST_F(DayChangeTest, TheSameDayLoadedAgainWithNoRaceChosenShowsNoRace)
{
    // A race drawn, then the other venue chosen: the race's heading and card
    // are still up with no race button checked.
    QTest::mouseClick(find<QPushButton>("OptRace_1"), Qt::LeftButton);
    ASSERT_FALSE(find<QLabel>("raceIdentity")->text().isEmpty());
    QTest::mouseClick(find<QRadioButton>("OptKaisai_1"), Qt::LeftButton);
    // The starting point that sets this case apart from the previous one: the race number is
    // already 0 while the heading is still filled.
    ASSERT_EQ(window().display().CurRno(), 0);

    importAndReload(m_firstDay, 7);

    EXPECT_EQ(window().display().CurRno(), 0);
    EXPECT_TRUE(find<QLabel>("raceIdentity")->text().isEmpty()) << find<QLabel>("raceIdentity")->text().toStdString();
    EXPECT_TRUE(find<QLabel>("Label4")->text().isEmpty());
    EXPECT_TRUE(cellText(*m_card, display::card_column::HorseName, 2).trimmed().isEmpty())
        << "no card of a race that no heading names";
}

TEST_F(DayChangeTest, TheSameDayLoadedAgainWithoutTheRaceOnScreenShowsNoRace)
{
    drawRaceWithRunnerPanel();
    // Same date and seed but one race per venue, so race 2 disappears from a day that otherwise
    // stays loaded. importAndReload takes only date and seed, hence the direct import.
    demo::DemoDayOptions fewer = dayOn(m_firstDay, 7);
    fewer.racesPerVenue = 1;
    ASSERT_TRUE(test::importDemoDayIntoDesktop(*m_session, fewer));

    EXPECT_EQ(window().display().CurRno(), 0);
    // The button remains in the window without its race, but disabled.
    EXPECT_FALSE(find<QPushButton>("OptRace_1")->isEnabled());
    EXPECT_TRUE(find<QLabel>("Label4")->text().isEmpty());
    EXPECT_TRUE(find<QLabel>("Label1_0")->text().isEmpty());
    EXPECT_TRUE(cellText(*m_card, display::card_column::HorseName, 2).trimmed().isEmpty());
    EXPECT_FALSE(find<QGroupBox>("SSFrame1")->isVisibleTo(&window()));
}

} // namespace
