// The race card's 詳細, 馬番, 馬名, 印 and forecast and the past runs' date stay in place
// while their grid scrolls sideways, beside the same row's scrolled cells,
// and a click on a frozen cell acts as one on the grid.

#include "demo_day_display.h"

#include "display/past_runs.h"
#include "display/race_card.h"
#include "display/ui/frozen_columns.h"
#include "display/ui/race_display.h"
#include "support/artifacts.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/modal_dialog.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

using namespace tarbek;
using display::ui::FrozenColumns;
namespace card_column = display::card_column;

namespace {

class FrozenColumnsTest : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        start(fullFields());
        ASSERT_FALSE(HasFatalFailure());
        QTest::mouseClick(raceButton(0), Qt::LeftButton);
        m_frozen = FrozenColumns::of(*m_card);
        ASSERT_TRUE(m_frozen);
    }

    static void scrollFullyRight(QTableWidget& grid)
    {
        QCoreApplication::processEvents();
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }

    // What the grid and its frozen block show at their left edge, as pixels.
    static QImage leftEdge(QTableWidget& grid, const QTableView& frozen)
    {
        return grid.grab(frozen.geometry()).toImage();
    }

    // Clicks a cell (1-based) of a frozen block where it is shown.
    static void clickFrozen(FrozenColumns& frozen, int column, int row)
    {
        const QRect cell = frozen.visualRect(frozen.model()->index(row - 1, column - 1));
        ASSERT_TRUE(frozen.viewport()->rect().contains(cell)) << "column " << column << ", row " << row;
        QTest::mouseClick(frozen.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Each frozen cell of a grid lies beside the same row's cells of the
    // grid: same top and height, and the name of the same horse.
    static void expectRowsBesideTheirCells(const QTableWidget& grid, const FrozenColumns& frozen, int lastRow)
    {
        const QRect gridViewport = grid.viewport()->geometry();
        for (int row = 1; row <= lastRow; ++row) {
            const QModelIndex frozenCell = frozen.model()->index(row - 1, 0);
            const QRect beside = frozen.visualRect(frozenCell).translated(frozen.geometry().topLeft());
            // The first column shown right of the block.
            const int scrolledColumn = grid.columnAt(frozen.width() + 1);
            ASSERT_GE(scrolledColumn, 0);
            const QRect scrolled =
                grid.visualRect(grid.model()->index(row - 1, scrolledColumn)).translated(gridViewport.topLeft());
            EXPECT_EQ(beside.top(), scrolled.top()) << "row " << row;
            EXPECT_EQ(beside.height(), scrolled.height()) << "row " << row;
        }
    }

    FrozenColumns* m_frozen = nullptr;
};

TEST_F(FrozenColumnsTest, CardKeepsDetailNumberNameMarkAndForecastInPlaceBesideTheScrolledFigures)
{
    const QImage before = leftEdge(*m_card, *m_frozen);
    scrollFullyRight(*m_card);
    ASSERT_GT(m_card->horizontalScrollBar()->value(), 0) << "the card scrolls sideways";

    EXPECT_TRUE(m_frozen->isVisible());
    EXPECT_EQ(leftEdge(*m_card, *m_frozen), before) << "the frozen block does not move";
    // 詳細, 馬番, 馬名, the user's 印 shown beside the name, the forecast and
    // its stake.
    const QList<int> frozen = {card_column::Detail,        card_column::Umaban,         card_column::Name,
                               card_column::UserMark,      card_column::WinProbability, card_column::PlaceProbability,
                               card_column::ExpectedValue, card_column::WinStake};
    for (int column = 1; column <= m_card->columnCount(); ++column)
        EXPECT_EQ(m_frozen->isColumnHidden(column - 1), !frozen.contains(column)) << column;
    EXPECT_EQ(m_card->horizontalHeader()->visualIndex(card_column::UserMark - 1), card_column::Name);
    EXPECT_EQ(m_frozen->horizontalHeader()->visualIndex(card_column::UserMark - 1), card_column::Name);
    // The block covers exactly those columns.
    int width = 0;
    for (int column : frozen)
        width += m_card->columnWidth(column - 1);
    EXPECT_EQ(m_frozen->geometry(),
              QRect(m_card->viewport()->geometry().topLeft(), QSize(width, m_card->viewport()->height())));

    // Every runner's name shown frozen is the horse of its row: the hidden
    // name column of the same model row, beside the figures of that row.
    const int last = lastRunnerRow();
    ASSERT_GT(last, 2);
    for (int row = 2; row <= last; ++row) {
        const QModelIndex name = m_frozen->model()->index(row - 1, card_column::Name - 1);
        EXPECT_EQ(name.data().toString(), test::cellText(*m_card, card_column::HorseName, row)) << row;
        EXPECT_TRUE(m_frozen->viewport()->rect().contains(m_frozen->visualRect(name))) << row;
    }
    expectRowsBesideTheirCells(*m_card, *m_frozen, last);
    test::saveScreenshot(window(), QStringLiteral("card_scrolled_right_names_in_view"));

    // The next race repaints the block with its own runners and starts at
    // the left edge again.
    QTest::mouseClick(raceButton(1), Qt::LeftButton);
    EXPECT_EQ(m_card->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(m_frozen->model()->index(1, card_column::Name - 1).data().toString(),
              test::cellText(*m_card, card_column::HorseName, 2));
}

TEST_F(FrozenColumnsTest, PastRunsKeepTheirDateInPlace)
{
    test::clickCell(*m_card, card_column::Detail, 2);
    auto* pastRuns = find<QTableWidget>("Spread2");
    ASSERT_GE(pastRuns->rowCount(), 3) << "a horse with runs";
    FrozenColumns* frozen = FrozenColumns::of(*pastRuns);
    ASSERT_TRUE(frozen);

    const QImage before = leftEdge(*pastRuns, *frozen);
    scrollFullyRight(*pastRuns);
    ASSERT_GT(pastRuns->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(leftEdge(*pastRuns, *frozen), before);
    EXPECT_FALSE(frozen->isColumnHidden(0));
    for (int column = 1; column < pastRuns->columnCount(); ++column)
        EXPECT_TRUE(frozen->isColumnHidden(column)) << column;
    EXPECT_EQ(frozen->model()->index(1, 0).data().toString(), test::cellText(*pastRuns, 1, 2));
    expectRowsBesideTheirCells(*pastRuns, *frozen, pastRuns->rowCount());
}

TEST_F(FrozenColumnsTest, ClickOnAFrozenDetailCellOpensThePanelOfThatHorse)
{
    scrollFullyRight(*m_card);
    const int row = 4;
    ASSERT_LE(row, lastRunnerRow());

    clickFrozen(*m_frozen, card_column::Detail, row);

    auto* panel = find<QGroupBox>("SSFrame1");
    EXPECT_TRUE(panel->isVisibleTo(&window()));
    EXPECT_EQ(window().display().CurUmacd(), test::cellText(*m_card, card_column::HorseCode, row));
    EXPECT_EQ(panel->title(), test::cellText(*m_card, card_column::HorseName, row));
    EXPECT_TRUE(find<QTableWidget>("Spread2")->isVisibleTo(&window()));
}

TEST_F(FrozenColumnsTest, ClickOnTheFrozenNameHeaderTogglesSireNames)
{
    scrollFullyRight(*m_card);
    clickFrozen(*m_frozen, card_column::Name, 1);
    EXPECT_EQ(test::cellText(*m_card, card_column::Name, 1), display::kSireNameCaption);
    EXPECT_EQ(test::cellText(*m_card, card_column::Name, 2), test::cellText(*m_card, card_column::SireName, 2));

    clickFrozen(*m_frozen, card_column::Name, 1);
    EXPECT_EQ(test::cellText(*m_card, card_column::Name, 1), display::kHorseNameCaption);
    EXPECT_EQ(test::cellText(*m_card, card_column::Name, 2), test::cellText(*m_card, card_column::HorseName, 2));
}

TEST_F(FrozenColumnsTest, ClickOnAFrozenHorseNameSetsItsRankMark)
{
    scrollFullyRight(*m_card);
    const auto chooseRankB = [](QWidget& dialog) {
        ASSERT_EQ(dialog.objectName(), "frmCustam");
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text().contains(QString::fromUtf16(u"Ｂ")))
                button->click();
        }
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text() == QString::fromUtf16(u"更新"))
                button->click();
        }
    };
    EXPECT_TRUE(test::answerModalDialog([&] { clickFrozen(*m_frozen, card_column::Name, 3); }, chooseRankB));
    EXPECT_EQ(m_card->item(2, card_column::Name - 1)->background().color(), QColor(0x80, 0xFF, 0x80));
}

} // namespace
