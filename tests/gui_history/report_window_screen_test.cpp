// The window 成績検証 on the screen it opens on: opened from the main menu
// over the main window, it lies within the screen's available area and stays
// where it opened once laid out. CTest runs these tests on a 1366 × 768 screen
// at the design scale and at 150 % (TARBEK_TEST_DISPLAY_SCALE); the
// screenshots are named by the scale.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "db/database.h"
#include "history/history_store.h"
#include "history/ui/checkable_combo_box.h"
#include "history/ui/report_window.h"
#include "support/artifacts.h"
#include "support/demo_days.h"
#include "support/made_up_forecasts.h"
#include "support/recording_messenger.h"
#include "support_gui/chart_labels.h"
#include "support_gui/modal_dialog.h"
#include "support_gui/readability.h"
#include "workflow/import_all.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// Keeps the pictures of the two scales from overwriting each other. Without the variable the
// suffix is `_100`.
QString scaleSuffix()
{
    return QStringLiteral("_%1").arg(qEnvironmentVariable("TARBEK_TEST_DISPLAY_SCALE", QStringLiteral("100")));
}

// Gives positions in failure messages in a readable form, for instance (10,20 800×600).
QString describeRect(const QRect& rect)
{
    return QStringLiteral("(%1,%2 %3×%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

class ReportWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session) << status;
        m_session->window->refreshOnActivation();
        // Each day gets a seed of its own, 51 to 53, so the three days differ but are the same in
        // each run.
        quint32 seed = 51;
        for (const QDate& date : {QDate(2024, 6, 1), QDate(2024, 6, 2), QDate(2024, 6, 8)})
            test::writeSmallDemoDay(m_session->state.folders.dataFolder(), {date, seed++, 3, 12}, true);
        // Imported directly and not from the menu, so neither the question nor the progress window
        // takes part in these tests.
        ASSERT_EQ(workflow::importAllArchives(m_session->state, {}, common::systemClock()).imported, 3);
        db::Database history;
        history::openHistory(history, m_session->state.folders.historyPath());
        // Added after the import, on top of the stored days: the calibration page has nothing to
        // draw without stored forecasts.
        test::storeMadeUpForecasts(history);
        m_messenger.messages.clear();
    }

    // Opens 成績検証 from the menu and hands the window to `look` while it is
    // open.
    void openReport(const std::function<void(history::ui::ReportWindow&)>& look)
    {
        auto* action = m_session->window->findChild<QAction*>(QStringLiteral("kensyo"));
        ASSERT_TRUE(action);
        // The action waits as long as the report is open, so `look` has to run from inside that
        // wait. `answered` is checked because a report that never opened would otherwise skip
        // every check in `look` unnoticed.
        const bool answered = test::answerModalDialog([&] { action->trigger(); },
                                                      [&](QWidget& dialog) {
                                                          auto* report =
                                                              qobject_cast<history::ui::ReportWindow*>(&dialog);
                                                          ASSERT_TRUE(report);
                                                          look(*report);
                                                          // Ends the wait. A failed ASSERT inside `look`
                                                          // leaves only `look`, so the report is still closed
                                                          // and the test does not hang.
                                                          report->reject();
                                                      });
        ASSERT_TRUE(answered);
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(ReportWindowOnScreen, OpensWithinTheAvailableAreaAndStaysWhereItOpened)
{
    // The available area leaves out what the desktop keeps for itself, such as a task bar, so it
    // can be smaller than the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    openReport([&](history::ui::ReportWindow& report) {
        // Taken before any further events are processed. Every later step is compared with this
        // frame, so a page or filter that makes the window grow is caught.
        const QRect opened = report.frameGeometry();
        // The layout passes after the first showing, as the user waits.
        for (int i = 0; i < 5; ++i) {
            // Five rounds of events with a pause between them, at least a tenth of a second in
            // all, give late layout passes time to move or resize the window.
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
        const QRect settled = report.frameGeometry();
        EXPECT_TRUE(area.contains(opened))
            << describeRect(opened).toStdString() << " in " << describeRect(area).toStdString();
        EXPECT_EQ(settled, opened) << describeRect(settled).toStdString() << " after "
                                   << describeRect(opened).toStdString();
        EXPECT_EQ(test::cutCellsOfWindow(report).join(u'\n').toStdString(), "");
        test::saveScreenshot(report, QStringLiteral("report_window_on_screen") + scaleSuffix());

        // Every filter chosen: the summary names them all and the window
        // stays as it was.
        for (const char* name : {"venue", "surface", "distance", "raceClass", "oddsPattern"}) {
            auto* filter = report.findChild<QComboBox*>(QString::fromLatin1(name));
            ASSERT_TRUE(filter) << name;
            // The last entry of each filter is chosen; for the odds pattern that is 混戦型, which the
            // summary is searched for below.
            filter->setCurrentIndex(filter->count() - 1);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(report.frameGeometry(), opened);
        auto* summary = report.findChild<QLabel*>(QStringLiteral("summary"));
        EXPECT_TRUE(summary->text().contains(QString::fromUtf16(u"パターン: 混戦型"))) << summary->text().toStdString();
        // The summary wraps, so its height is compared with what the text needs at its present
        // width; a smaller one would cut off the last line.
        EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));
        // The label's right edge, turned into the window's coordinates, must not pass the window's
        // own edge.
        EXPECT_LE(summary->mapTo(&report, QPoint(summary->width(), 0)).x(), report.width());
        test::saveScreenshot(report, QStringLiteral("report_window_filtered_on_screen") + scaleSuffix());
        // Back to the first entries before the chart pages, so that these are not drawn from the
        // narrow selection just made.
        for (const char* name : {"venue", "surface", "distance", "raceClass", "oddsPattern"})
            report.findChild<QComboBox*>(QString::fromLatin1(name))->setCurrentIndex(0);

        // The chart of ranks 1 to 3 in the same window.
        report.findChild<QTabWidget*>(QStringLiteral("reportPages"))->setCurrentIndex(1);
        auto* groups = report.findChild<history::ui::CheckableComboBox*>(QStringLiteral("chartGroups"));
        ASSERT_TRUE(groups);
        // Only ranks 2 and 3 are ticked here. Rank 1 is drawn already, which makes the three lines
        // expected below.
        for (int rank = 2; rank <= 3; ++rank)
            groups->setChecked(groups->findData(rank), true);
        // Emitted once by hand after both ranks are set, so the chart is brought up to date for
        // the full choice before its lines are counted.
        emit groups->checkedChanged();
        QCoreApplication::processEvents();
        EXPECT_EQ(report.chart().lines.size(), 3);
        EXPECT_EQ(report.frameGeometry(), opened);
        EXPECT_EQ(test::cutChartLabelsOfWindow(report).join(u'\n').toStdString(), "");
        test::saveScreenshot(report, QStringLiteral("report_window_chart_on_screen") + scaleSuffix());

        // The calibration of the stored 勝率, two charts side by side.
        report.findChild<QTabWidget*>(QStringLiteral("reportPages"))->setCurrentIndex(2);
        QCoreApplication::processEvents();
        // Guards the checks that follow: an empty calibration would have no chart labels to cut
        // and would pass them without showing anything.
        ASSERT_FALSE(report.calibration().isEmpty());
        EXPECT_EQ(report.frameGeometry(), opened);
        auto* caption = report.findChild<QLabel*>(QStringLiteral("calibrationCaption"));
        ASSERT_TRUE(caption);
        // The caption wraps like the summary, so the same rule applies: its height must hold all
        // lines at the present width.
        EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
        EXPECT_EQ(test::cutChartLabelsOfWindow(report).join(u'\n').toStdString(), "");
        test::saveScreenshot(report, QStringLiteral("report_window_calibration_on_screen") + scaleSuffix());
    });
}

} // namespace
