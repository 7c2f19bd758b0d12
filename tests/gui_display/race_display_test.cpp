/*
 * Drives the race screen by mouse clicks and reads the result back from the window's widgets,
 * which are found by object name. A click on a race button draws the card and the payout grid;
 * from there, cells of the card open the runner panel, the training view or the jockey's rank
 * dialog. Each test gets a freshly started window from the fixture, so a test that needs a card
 * has to click its race first. Cells are given column first and counted from 1, with the headings
 * in row 1 and the runners from row 2 on.
 */
#include "demo_day_display.h"

#include "display/race_card.h"
#include "display/ui/race_display.h"
#include "support/artifacts.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/modal_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
using tarbek::display::card_column::Detail;
using tarbek::display::card_column::Jockey;
using tarbek::display::card_column::Training;

using test::allTexts;
using test::cellText;
using test::clickCell;
using test::columnTexts;

namespace {

// Takes column and row in the order and count of cellText, while item() wants the row first and
// counts from 0: column 2, row 3 is item(2, 1). The cell must have an item, as the pointer is used
// unchecked.
QColor cellBackground(const QTableWidget& table, int column, int row)
{
    return table.item(row - 1, column - 1)->background().color();
}

using RaceDisplayTest = test::DemoDayDisplay;

TEST_F(RaceDisplayTest, ActivationShowsTheMeetingDateVenuesAndRaceButtons)
{
    EXPECT_TRUE(m_messenger.messages.isEmpty());
    // The day is text of the form yyyymmdd and is cut by position, so leading zeros stay: 20240602
    // reads 2024年06月02日.
    EXPECT_EQ(find<QLabel>("Lblkaisaibi")->text(),
              QString::fromUtf16(u"開催日：") + m_day.left(4) + QString::fromUtf16(u"年") + m_day.mid(4, 2) +
                  QString::fromUtf16(u"月") + m_day.mid(6, 2) + QString::fromUtf16(u"日"));
    EXPECT_TRUE(find<QRadioButton>("OptKaisai_0")->isVisibleTo(&window()));
    EXPECT_TRUE(find<QRadioButton>("OptKaisai_0")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("OptKaisai_1")->isVisibleTo(&window()));
    // The button of a third venue exists in the window even on a day of two venues, and has to
    // stay hidden.
    EXPECT_FALSE(find<QRadioButton>("OptKaisai_2")->isVisibleTo(&window()));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(find<QPushButton>(qPrintable(QStringLiteral("OptRace_%1").arg(i)))->isEnabled(), i < 4) << i;
}

TEST_F(RaceDisplayTest, RaceClickDrawsCardHeaderSuggestionsAndPayoutGrid)
{
    // Button names count from 0 and race numbers from 1, so OptRace_2 is race 3.
    auto* race = find<QPushButton>("OptRace_2");
    QTest::mouseClick(race, Qt::LeftButton);
    EXPECT_EQ(window().display().CurRno(), 3);
    EXPECT_TRUE(race->isChecked());

    EXPECT_EQ(cellText(*m_card, 2, 1), QString::fromUtf16(u"馬番"));
    EXPECT_FALSE(cellText(*m_card, 3, 2).trimmed().isEmpty()) << "a runner in the first row";
    EXPECT_FALSE(find<QLabel>("Label4")->text().isEmpty()) << "the start time";
    EXPECT_TRUE(find<QLabel>("Label1_2")->text().startsWith(QString::fromUtf16(u"予想ペース　")));
    EXPECT_TRUE(find<QTableWidget>("Spread3V2")->isVisibleTo(&window()));
    EXPECT_FALSE(find<QTableWidget>("vaSpread2")->isVisibleTo(&window()));

    // The bracket colour of column 2 as the core computed it.
    const QString bracket = cellText(*m_card, 2, 2);
    EXPECT_FALSE(bracket.isEmpty());
    // Which colour is right depends on the runner's bracket, so the check only rules out this one
    // grey.
    EXPECT_NE(cellBackground(*m_card, 2, 2), QColor(0xEE, 0xEE, 0xEE));
    tarbek::test::saveScreenshot(window(), "main_window_race_card");
}

// Follows one chain of views without drawing the race again: past runs with the panel, the panel
// closed, training in place of the past runs, and back to the payouts.
TEST_F(RaceDisplayTest, DetailAndTrainingButtonsOpenTheirPanelsAndPayoutButtonReturns)
{
    QTest::mouseClick(find<QPushButton>("OptRace_0"), Qt::LeftButton);
    auto* panel = find<QGroupBox>("SSFrame1");
    clickCell(*m_card, Detail, 2);
    EXPECT_TRUE(panel->isVisibleTo(&window()));
    // The panel takes its title from the clicked row; the card's text may be padded, hence the
    // trimming.
    EXPECT_EQ(panel->title(), cellText(*m_card, 42, 2).trimmed());
    EXPECT_TRUE(find<QTableWidget>("Spread2")->isVisibleTo(&window()));
    EXPECT_FALSE(find<QTableWidget>("Spread3V2")->isVisibleTo(&window()));
    tarbek::test::saveScreenshot(window(), "main_window_runner_detail");

    QTest::mouseClick(find<QPushButton>("SSCommand1"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisibleTo(&window()));

    clickCell(*m_card, Training, 3);
    EXPECT_TRUE(find<QTableWidget>("vaSpread2")->isVisibleTo(&window()));
    EXPECT_FALSE(find<QTableWidget>("Spread2")->isVisibleTo(&window()));
    tarbek::test::saveScreenshot(window(), "main_window_training");

    QTest::mouseClick(find<QPushButton>("SSCommand2"), Qt::LeftButton);
    EXPECT_TRUE(find<QTableWidget>("Spread3V2")->isVisibleTo(&window()));
    EXPECT_FALSE(find<QTableWidget>("vaSpread2")->isVisibleTo(&window()));
}

TEST_F(RaceDisplayTest, JockeyCellOpensTheRankDialogAndIsRecolouredByTheRank)
{
    QTest::mouseClick(find<QPushButton>("OptRace_1"), Qt::LeftButton);
    const QString jockey = cellText(*m_card, Jockey, 2);
    ASSERT_FALSE(jockey.trimmed().isEmpty());

    // The dialog is modal: answer it once it is open by choosing rank Ａ and "更新".
    const auto chooseRankA = [](QWidget& dialog) {
        ASSERT_EQ(dialog.objectName(), "frmCustam");
        // The rank is chosen in a loop of its own before 更新 is looked for, so the order in which
        // the dialog lists its buttons does not matter.
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text().contains(QString::fromUtf16(u"Ａ")))
                button->click();
        }
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text() == QString::fromUtf16(u"更新"))
                button->click();
        }
    };
    // A modal dialog holds up the click that opened it until it is closed, so the click and the
    // answer are handed over together.
    EXPECT_TRUE(test::answerModalDialog([&] { clickCell(*m_card, Jockey, 2); }, chooseRankA));
    EXPECT_EQ(cellBackground(*m_card, Jockey, 2), QColor(0x00, 0xFF, 0xFF));
}

TEST_F(RaceDisplayTest, ClickOnAnEmptyJockeyCellOpensNothing)
{
    QTest::mouseClick(find<QPushButton>("OptRace_0"), Qt::LeftButton);
    // Row 19 is beyond the runners of a ten-runner race.
    test::expectNoModalDialog([&] {
        clickCell(*m_card, Jockey, 19);
        // Lets queued events run, so that a dialog opened with a delay would be noticed as well.
        QCoreApplication::processEvents();
    });
}

} // namespace
