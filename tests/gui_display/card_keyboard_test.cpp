// The race card by keyboard: Tab reaches it, the arrow keys move between the
// runners, Enter opens the current runner's panel and Escape closes it.

#include "demo_day_display.h"

#include "display/race_card.h"
#include "display/ui/race_display.h"
#include "support/artifacts.h"
#include "support_gui/grid_clicks.h"

#include <QApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace tarbek;
namespace card_column = display::card_column;

namespace {

class CardKeyboard : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        start(fullFields());
        ASSERT_FALSE(HasFatalFailure());
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        m_race = raceButton(1);
        QTest::mouseClick(m_race, Qt::LeftButton);
        m_race->setFocus(Qt::OtherFocusReason);
        m_panel = find<QGroupBox>("SSFrame1");
    }

    // Presses Tab from the race button until the card has the focus.
    void tabToTheCard()
    {
        for (int presses = 0; presses < 30 && QApplication::focusWidget() != m_card; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), m_card) << "Tab reaches the race card";
    }

    void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), key);
    }

    // The rows of the card marked as current (1-based).
    QList<int> markedRows() const
    {
        QList<int> rows;
        for (int row = 1; row <= m_card->rowCount(); ++row) {
            if (m_card->selectionModel()->isRowSelected(row - 1))
                rows << row;
        }
        return rows;
    }

    QPushButton* m_race = nullptr;
    QGroupBox* m_panel = nullptr;
};

TEST_F(CardKeyboard, TabReachesTheCardAndTheArrowsMoveFromRunnerToRunner)
{
    ASSERT_NO_FATAL_FAILURE(tabToTheCard());
    const int last = lastRunnerRow();
    EXPECT_EQ(markedRows(), QList<int>{2}) << "the first runner is current";

    const struct {
        Qt::Key key;
        int times;
        int row;
    } moves[] = {
        {Qt::Key_Down, 2, 4},     {Qt::Key_Up, 1, 3},   {Qt::Key_Up, 5, 2},
        {Qt::Key_Down, 30, last}, {Qt::Key_Home, 1, 2}, {Qt::Key_End, 1, last},
    };
    for (const auto& move : moves) {
        press(move.key, move.times);
        EXPECT_EQ(markedRows(), QList<int>{move.row}) << "key " << move.key << " × " << move.times;
    }
    test::saveScreenshot(window(), QStringLiteral("card_keyboard_current_runner"));

    // Leaving the card takes the mark away; coming back shows it again.
    press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), m_card);
    EXPECT_TRUE(markedRows().isEmpty());
    m_card->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(markedRows(), QList<int>{last});
}

TEST_F(CardKeyboard, EnterOpensTheCurrentRunnersPanelAndEscapeClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(tabToTheCard());
    press(Qt::Key_Down, 2);
    press(Qt::Key_Return);
    ASSERT_TRUE(m_panel->isVisibleTo(&window()));
    EXPECT_EQ(window().display().CurUmacd(), test::cellText(*m_card, card_column::HorseCode, 4));
    EXPECT_EQ(m_panel->title(), test::cellText(*m_card, card_column::HorseName, 4));

    // Another runner's panel, by the keypad's Enter.
    press(Qt::Key_Down);
    press(Qt::Key_Enter);
    EXPECT_EQ(window().display().CurUmacd(), test::cellText(*m_card, card_column::HorseCode, 5));

    press(Qt::Key_Escape);
    EXPECT_FALSE(m_panel->isVisibleTo(&window()));
    EXPECT_TRUE(find<QTableWidget>("Spread2")->isVisibleTo(&window())) << "the past runs stay below";
    EXPECT_EQ(QApplication::focusWidget(), m_card) << "the focus returns to the card";
    EXPECT_EQ(markedRows(), QList<int>{5}) << "on the runner whose panel it was";
    press(Qt::Key_Down);
    EXPECT_EQ(markedRows(), QList<int>{6}) << "and the arrows go on from there";
}

TEST_F(CardKeyboard, EscapeInsideThePanelClosesItToo)
{
    test::clickCell(*m_card, card_column::Detail, 3);
    ASSERT_TRUE(m_panel->isVisibleTo(&window()));
    auto* close = find<QWidget>("SSCommand1");
    close->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), close);

    press(Qt::Key_Escape);

    EXPECT_FALSE(m_panel->isVisibleTo(&window()));
    EXPECT_EQ(QApplication::focusWidget(), m_card);
    EXPECT_EQ(markedRows(), QList<int>{3});
}

// Whichever way a runner becomes the current one (Tab into the card, the
// arrows, Home and End, a click on its 調教 button), its row is whole in view,
// not half under the card's edge.
TEST_F(CardKeyboard, TheCurrentRunnersRowIsAlwaysWholeInView)
{
    // A card of a few rows, scrolled so that the first runner is half hidden.
    m_card->resize(m_card->width(), m_card->rowHeight(0) + 4 * m_card->rowHeight(1));
    QTest::qWait(0);
    const auto wholeInView = [this](int row) {
        const int top = m_card->rowViewportPosition(row - 1);
        return top >= 0 && top + m_card->rowHeight(row - 1) <= m_card->viewport()->height();
    };
    const auto halfHide = [this](int row) {
        QScrollBar* down = m_card->verticalScrollBar();
        down->setValue(down->value() + m_card->rowViewportPosition(row - 1) + m_card->rowHeight(row - 1) / 2);
    };
    halfHide(2);
    ASSERT_FALSE(wholeInView(2));
    ASSERT_NO_FATAL_FAILURE(tabToTheCard());
    EXPECT_TRUE(wholeInView(2)) << "Tab";

    const int last = lastRunnerRow();
    press(Qt::Key_End);
    EXPECT_TRUE(wholeInView(last)) << "End";
    press(Qt::Key_Home);
    EXPECT_TRUE(wholeInView(2)) << "Home";
    for (int row = 3; row <= last; ++row) {
        press(Qt::Key_Down);
        EXPECT_TRUE(wholeInView(row)) << "down to row " << row;
    }

    // The mouse on the half of the 調教 button that shows.
    halfHide(3);
    const QRect button = m_card->visualRect(m_card->model()->index(2, card_column::Training - 1));
    QTest::mouseClick(m_card->viewport(), Qt::LeftButton, {}, QPoint(button.center().x(), button.bottom() / 2));
    ASSERT_TRUE(find<QTableWidget>("vaSpread2")->isVisibleTo(&window())) << "the click reached the button";
    EXPECT_TRUE(wholeInView(3)) << "調教 of a runner half in view";
}

// A click on either page of the panel (a tab, or the odds chart) leaves
// Escape closing the panel.
TEST_F(CardKeyboard, EscapeClosesThePanelAfterAClickOnItsPages)
{
    auto* pages = find<QTabWidget>("runnerPages");
    const struct {
        int tab;
        bool clickPage;
    } clicks[] = {{1, false}, {0, false}, {1, true}};
    for (const auto& click : clicks) {
        test::clickCell(*m_card, card_column::Detail, 3);
        ASSERT_TRUE(m_panel->isVisibleTo(&window()));
        QTabBar* tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(click.tab).center());
        ASSERT_EQ(pages->currentIndex(), click.tab);
        if (click.clickPage)
            QTest::mouseClick(pages->currentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();

        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window(), Qt::Key_Escape);

        EXPECT_FALSE(m_panel->isVisibleTo(&window()))
            << "tab " << click.tab << (click.clickPage ? ", page clicked" : "");
        // A page's own window (the larger chart) is closed for the next case.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != &window() && top->isVisible())
                top->close();
        }
    }
}

} // namespace
