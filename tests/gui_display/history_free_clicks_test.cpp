// Reading never creates the history: an installation without history.db
// shows its races and runners, only without the user's marks, notes and
// odds movement, and still has no history.db afterwards.

#include "demo_day_display.h"

#include "display/race_card.h"
#include "display/ui/race_display.h"
#include "support_gui/grid_clicks.h"

#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
namespace card_column = display::card_column;

namespace {

class HistoryFreeClicks : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        DemoDayDisplay::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The import wrote the day's history: the installation goes on without it.
        m_history = m_session->state.folders.historyPath();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(m_history + suffix);
        ASSERT_FALSE(QFile::exists(m_history));
        m_messenger.messages.clear();
    }

    QString m_history;
};

TEST_F(HistoryFreeClicks, RacesAndRunnerPanelsAreShownWithoutCreatingTheHistory)
{
    for (int race = 0; race < 2; ++race) {
        QTest::mouseClick(raceButton(race), Qt::LeftButton);
        ASSERT_EQ(window().display().CurRno(), race + 1);
        EXPECT_FALSE(test::cellText(*m_card, card_column::HorseCode, 2).isEmpty()) << "the card is drawn";
        EXPECT_EQ(test::cellText(*m_card, card_column::UserMark, 2), QString());

        test::clickCell(*m_card, card_column::Detail, 2);
        auto* panel = find<QGroupBox>("SSFrame1");
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(find<QLineEdit>("horseNote")->text(), QString());
        test::clickButton(window(), QStringLiteral("raceOddsButton"));
        test::clickButton(window(), QStringLiteral("SSCommand1"));
        test::clickCell(*m_card, card_column::Training, 3);
        EXPECT_TRUE(find<QTableWidget>("vaSpread2")->isVisible());
    }
    EXPECT_FALSE(QFile::exists(m_history));
    EXPECT_FALSE(m_session->state.history.isOpen());
    EXPECT_TRUE(m_messenger.messages.isEmpty());
    if (auto* odds = window().findChild<QDialog*>(QStringLiteral("raceOddsWindow")))
        odds->close();
}

} // namespace
