// The payout grid: one caption over each bet type's two columns, payouts with
// thousands separators, and every bet type, ３連単 included, in view without
// scrolling.

#include "demo_day_display.h"

#include "support/artifacts.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/readability.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace tarbek;

namespace {

// Clicks each race button of each venue once the results are registered, and checks the payout
// grid that every race leaves behind: captions, column spans, digit grouping and the width the
// columns take. SetUp registers the results before any race is clicked and looks up the one grid
// that all the checks read.
class PayoutGrid : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        test::DemoDayDisplay::SetUp();
        // A failed ASSERT in the base SetUp returns only from that method, so without this check
        // the steps below would run on an unfinished fixture.
        ASSERT_FALSE(HasFatalFailure());
        registerResults();
        m_payouts = find<QTableWidget>("Spread3V2");
    }

    QTableWidget* m_payouts = nullptr;
};

TEST_F(PayoutGrid, EachCaptionSpansItsTwoColumnsAndEveryPayoutIsGroupedAndInView)
{
    const char16_t* const captions[] = {u"単勝", u"複勝", u"枠連", u"馬連", u"ワイド", u"馬単", u"３連複", u"３連単"};
    // One to three digits, then groups of a comma and three digits: 980 and 12,340 match, 1234
    // does not.
    const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(,\\d{3})*$"));
    bool trifectaSeen = false;
    bool screenshot = false;
    for (int venue = 0; venue < m_options.venues; ++venue) {
        auto* venueButton = find<QRadioButton>(qPrintable(QStringLiteral("OptKaisai_%1").arg(venue)));
        // A radio button reacts only on its indicator and label, so the click goes near the left
        // edge; the centre of a wide button could miss both.
        QTest::mouseClick(venueButton, Qt::LeftButton, {}, QPoint(8, venueButton->height() / 2));
        for (int race = 0; race < m_options.racesPerVenue; ++race) {
            QTest::mouseClick(raceButton(race), Qt::LeftButton);
            QCoreApplication::processEvents();
            const QString where = venueButton->text() + QString::number(race + 1) + u'R';
            bool trifectaPaid = false;
            for (int bet = 0; bet < 8; ++bet) {
                // Counted from 0 as Qt does, while cellText counts from 1: for bet 7 this is 14,
                // the caption is read at 15 and the payouts at 16.
                const int column = 2 * bet;
                EXPECT_EQ(test::cellText(*m_payouts, column + 1, 1), QString::fromUtf16(captions[bet]));
                EXPECT_EQ(m_payouts->columnSpan(0, column), 2) << where.toStdString();
                // The caption's cell is as wide as both columns together
                // (its grid line is drawn on its own last pixel column).
                EXPECT_EQ(m_payouts->visualRect(m_payouts->model()->index(0, column)).width(),
                          m_payouts->columnWidth(column) + m_payouts->columnWidth(column + 1))
                    << where.toStdString();
                for (int row = 2; row <= 7; ++row) {
                    const QString payout = test::cellText(*m_payouts, column + 2, row);
                    if (payout.isEmpty())
                        continue;
                    EXPECT_TRUE(grouped.match(payout).hasMatch()) << where.toStdString() << " " << payout.toStdString();
                    // A payout of more than three characters is at least 1,000, so it also proves
                    // the separator.
                    if (bet == 7 && payout.size() > 3)
                        trifectaPaid = true;
                }
            }
            // All sixteen columns are in view: nothing to scroll to.
            EXPECT_EQ(m_payouts->horizontalScrollBar()->maximum(), 0) << where.toStdString();
            EXPECT_LE(m_payouts->columnViewportPosition(15) + m_payouts->columnWidth(15),
                      m_payouts->viewport()->width())
                << where.toStdString();
            const QStringList cut = test::cutCellsOfGrid(*m_payouts);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            trifectaSeen = trifectaSeen || trifectaPaid;
            if (trifectaPaid && !screenshot) {
                test::saveScreenshot(window(), QStringLiteral("payouts_with_trifecta"));
                screenshot = true;
            }
        }
    }
    // Empty cells are skipped above, so this keeps a grid without any ３連単 payouts from passing.
    EXPECT_TRUE(trifectaSeen) << "a ３連単 payout of 1,000 yen or more";
}

} // namespace
