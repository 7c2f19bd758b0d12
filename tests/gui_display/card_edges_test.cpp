// The race card's edges: sideways it comes to rest at whole columns, a cell
// cut by the edge shows no figure, rows without a runner show no buttons, and
// its header says which race it is.

#include "demo_day_display.h"

#include "display/race_card.h"
#include "display/ui/frozen_columns.h"
#include "display/ui/grid_painter.h"
#include "support_gui/grid_clicks.h"

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace tarbek;
namespace card_column = display::card_column;

namespace {

class CardEdges : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        start(fullFields());
        ASSERT_FALSE(HasFatalFailure());
        QTest::mouseClick(raceButton(0), Qt::LeftButton);
        m_frozen = display::ui::FrozenColumns::of(*m_card);
        ASSERT_TRUE(m_frozen);
    }

    // The scrolled columns (logical, in the order shown) and where they
    // start in the viewport.
    QList<int> scrolledColumns() const
    {
        QList<int> columns;
        const QHeaderView* header = m_card->horizontalHeader();
        for (int visual = m_frozen->columns(); visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!m_card->isColumnHidden(column))
                columns << column;
        }
        return columns;
    }

    // True when a scrolled column starts right at the frozen block's edge,
    // or the grid is scrolled to its end.
    bool restsAtAWholeColumn() const
    {
        const QScrollBar* sideways = m_card->horizontalScrollBar();
        if (sideways->value() == sideways->maximum())
            return true;
        for (const int column : scrolledColumns()) {
            if (m_card->columnViewportPosition(column) == m_frozen->width())
                return true;
        }
        return false;
    }

    // The colours of a picture of the card (`offset`: where the viewport is
    // in it) inside a cell's part that shows, its grid lines left out; the
    // column is 0-based, the row 1-based.
    QSet<QRgb> coloursShown(const QImage& picture, int column, int row, QPoint offset = {}) const
    {
        const QRect cell = m_card->visualRect(m_card->model()->index(row - 1, column))
                               .translated(offset)
                               .intersected(picture.rect())
                               .adjusted(2, 2, -2, -2);
        QSet<QRgb> colours;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                colours.insert(picture.pixel(x, y));
        return colours;
    }

    display::ui::FrozenColumns* m_frozen = nullptr;
};

TEST_F(CardEdges, ScrollingSidewaysComesToRestAtWholeColumns)
{
    QScrollBar* sideways = m_card->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the card scrolls sideways at this size";
    // Steps of a few pixels, of the wheel and of dragging, right then left.
    for (const int step : {7, 23, 7, 61, -5, -30}) {
        for (int moves = 0; moves < 6; ++moves) {
            const int before = sideways->value();
            sideways->setValue(before + step);
            EXPECT_TRUE(restsAtAWholeColumn()) << "step " << step << " from " << before << " to " << sideways->value();
            if (sideways->value() != sideways->maximum() && sideways->value() != 0) {
                EXPECT_NE(sideways->value(), before) << "a step always moves";
            }
        }
    }
    const QPoint inside = m_card->viewport()->rect().center();
    for (const int delta : {-120, -120, 120}) {
        QWheelEvent wheel(inside, m_card->viewport()->mapToGlobal(inside), QPoint(), QPoint(delta, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_card->viewport(), &wheel);
        EXPECT_TRUE(restsAtAWholeColumn()) << "wheel " << delta;
    }
}

TEST_F(CardEdges, ACellCutByTheCardsEdgeShowsItsColourButNoFigure)
{
    // A card width at which the right edge cuts a runner's figure.
    int cut = -1;
    for (int narrower = 0; narrower < 300 && cut < 0; ++narrower) {
        m_card->resize(m_card->width() - (narrower ? 1 : 0), m_card->height());
        const int right = m_card->viewport()->width();
        for (const int column : scrolledColumns()) {
            const int left = m_card->columnViewportPosition(column);
            if (left < right && left + m_card->columnWidth(column) > right + 4 &&
                !test::cellText(*m_card, column + 1, 2).isEmpty())
                cut = column;
        }
    }
    ASSERT_GE(cut, 0) << "no width cuts a figure";
    const QImage viewport = m_card->viewport()->grab().toImage();
    const QSet<QRgb> colours = coloursShown(viewport, cut, 2);
    EXPECT_EQ(colours.size(), 1) << "column " << cut + 1 << " \"" << test::cellText(*m_card, cut + 1, 2).toStdString()
                                 << "\" shows text in its cut part";

    // The same column whole shows its figure.
    m_card->resize(m_card->width() + 400, m_card->height());
    const QImage wider = m_card->viewport()->grab().toImage();
    EXPECT_GT(coloursShown(wider, cut, 2).size(), 1);
}

TEST_F(CardEdges, RowsWithoutARunnerShowNoButtons)
{
    const int last = lastRunnerRow();
    ASSERT_LT(last, display::kCardRows) << "a field smaller than the card";
    // The whole card, with the frozen columns over its viewport.
    const QImage card = m_card->grab().toImage();
    const auto coloursOf = [&](int column, int row) {
        return coloursShown(card, column - 1, row, m_card->viewport()->pos());
    };
    const QRgb base = m_card->palette().color(QPalette::Base).rgb();
    for (const int column : {card_column::Detail, card_column::Training}) {
        EXPECT_NE(coloursOf(column, 2), QSet<QRgb>{base}) << "a runner's button, column " << column;
        EXPECT_EQ(coloursOf(column, last + 1), QSet<QRgb>{base}) << "no button below the field, column " << column;
    }
    test::clickCell(*m_card, card_column::Detail, last + 1);
    EXPECT_FALSE(find<QWidget>("SSFrame1")->isVisible()) << "nothing to press there";
}

TEST_F(CardEdges, TheHeaderNamesTheVenueTheRaceAndTheFieldAndLabelsThePostTime)
{
    const QString identity = find<QLabel>("raceIdentity")->text();
    const QRegularExpression pattern(QStringLiteral("^\\S+ 1R　(\\d+)頭$"));
    const QRegularExpressionMatch match = pattern.match(identity);
    ASSERT_TRUE(match.hasMatch()) << identity.toStdString();
    EXPECT_EQ(match.captured(1).toInt(), lastRunnerRow() - 1);
    EXPECT_EQ(find<QLabel>("postTimeCaption")->text(), QStringLiteral("発走"));
    EXPECT_FALSE(find<QLabel>("Label4")->text().isEmpty());

    QTest::mouseClick(raceButton(1), Qt::LeftButton);
    EXPECT_TRUE(find<QLabel>("raceIdentity")->text().contains(QStringLiteral(" 2R　"))) << "the race clicked";
}

} // namespace
