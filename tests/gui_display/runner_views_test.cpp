// The lower grid names the horse whose past runs or training it shows, a
// horse without runs says so, and the runner panel is framed over the card.

#include "demo_day_display.h"

#include "display/past_runs.h"
#include "display/race_card.h"
#include "support/artifacts.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/readability.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

using namespace tarbek;
namespace card_column = display::card_column;

namespace {

// Starts with the first race drawn and its payouts showing, the state from which a click on the
// card switches the lower grid to one horse.
class RunnerViews : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        test::DemoDayDisplay::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        QTest::mouseClick(raceButton(0), Qt::LeftButton);
        m_caption = find<QLabel>("runnerViewCaption");
    }

    // Rows count as on the card, where the first runner is in row 2. The expected name is read
    // from the card itself, so the tests do not depend on the names the demo day makes up.
    QString horseName(int row) const { return test::cellText(*m_card, card_column::HorseName, row); }

    QLabel* m_caption = nullptr;
};

TEST_F(RunnerViews, TrainingAndPastRunsNameTheirHorseUntilThePayoutsReturn)
{
    EXPECT_FALSE(m_caption->isVisibleTo(&window())) << "the payouts need no horse";

    // Training is opened for row 3 and the past runs for row 2, so a caption left over from the
    // view before would show the wrong name.
    test::clickCell(*m_card, card_column::Training, 3);
    ASSERT_TRUE(find<QTableWidget>("vaSpread2")->isVisibleTo(&window()));
    EXPECT_TRUE(m_caption->isVisibleTo(&window()));
    EXPECT_TRUE(m_caption->text().contains(QString::fromUtf16(u"調教"))) << m_caption->text().toStdString();
    EXPECT_TRUE(m_caption->text().endsWith(horseName(3))) << m_caption->text().toStdString();
    test::saveScreenshot(window(), QStringLiteral("training_names_its_horse"));

    // The past runs of another horse, kept with their name once the panel
    // is closed.
    test::clickCell(*m_card, card_column::Detail, 2);
    EXPECT_TRUE(m_caption->text().endsWith(horseName(2))) << m_caption->text().toStdString();
    EXPECT_FALSE(m_caption->text().contains(QString::fromUtf16(u"調教")));
    // Closing the panel takes away only the panel: the past runs stay in the grid, and so the
    // caption must stay too.
    test::clickButton(window(), QStringLiteral("SSCommand1"));
    EXPECT_TRUE(find<QTableWidget>("Spread2")->isVisibleTo(&window()));
    EXPECT_TRUE(m_caption->isVisibleTo(&window()));
    EXPECT_TRUE(m_caption->text().endsWith(horseName(2)));

    test::clickButton(window(), QStringLiteral("SSCommand2"));
    EXPECT_FALSE(m_caption->isVisibleTo(&window()));
    // Nothing of the caption is cut: it holds the longest name.
    const QFontMetrics metrics(m_caption->font());
    // Measures the caption for a name of nine full-width ヴ in the label's own font, so the check
    // holds for longer names than the demo day may contain.
    EXPECT_LE(metrics.horizontalAdvance(display::pastRunsCaption(QString(9, QChar(0x30F4)))), m_caption->width());
}

TEST_F(RunnerViews, RunnerPanelIsFramedInADarkLineOnEverySide)
{
    test::clickCell(*m_card, card_column::Detail, 2);
    auto* panel = find<QGroupBox>("SSFrame1");
    ASSERT_TRUE(panel->isVisibleTo(&window()));
    // The panel's geometry is in its parent's coordinates, so the client area is grabbed and not
    // the whole window. The picture then shows the panel as it lies over the card.
    const QImage picture = window().clientArea()->grab(panel->geometry()).toImage();
    const int w = picture.width();
    const int h = picture.height();
    // The middle of each side, on the outermost pixel: a picture of 200 × 100 is read at (0, 50),
    // (199, 50), (100, 0) and (100, 99).
    const QPoint edges[] = {{0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}};
    for (const QPoint& edge : edges) {
        const QColor colour = picture.pixelColor(edge);
        // Lightness runs from 0 to 255, so the limit asks for a dark line without fixing its hue.
        EXPECT_LT(colour.lightness(), 96)
            << "edge at " << edge.x() << "," << edge.y() << ": " << colour.name().toStdString();
    }
    // The caption, the horse name, is inside the frame and shown whole.
    EXPECT_EQ(panel->title(), horseName(2));
}

// Starts the window itself and does not call the base SetUp, because the limit on past runs has to
// be set before the demo day is made.
class HorsesWithoutRuns : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        demo::DemoDayOptions options = smallDay();
        options.maxPastRuns = 0;
        start(options);
    }
};

TEST_F(HorsesWithoutRuns, PastRunGridSaysThereAreNone)
{
    QTest::mouseClick(raceButton(0), Qt::LeftButton);
    test::clickCell(*m_card, card_column::Detail, 2);
    auto* pastRuns = find<QTableWidget>("Spread2");
    ASSERT_TRUE(pastRuns->isVisibleTo(&window()));
    EXPECT_EQ(test::cellText(*pastRuns, 1, 2), QString::fromUtf16(u"出走歴なし"));
    // Pending layout and paint events are handled first, so that the cells are measured at their
    // final sizes.
    QCoreApplication::processEvents();
    const QStringList cut = test::cutCellsOfWindow(*window().clientArea());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    test::saveScreenshot(window(), QStringLiteral("runner_panel_no_runs"));
}

} // namespace
