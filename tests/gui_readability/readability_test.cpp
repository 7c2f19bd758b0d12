// Walks the whole demo day through the main window, as a user would click it,
// and counts the cells and chart axis labels whose text is not shown whole.
// The same executable runs once at the design scale and once at 150 %
// (TARBEK_TEST_DISPLAY_SCALE). Screenshots of every view go to the artefacts
// folder, named by the scale.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "app/ui/show_form.h"
#include "app/ui/window_placement.h"
#include "codes/user_marks.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "display/grid_units.h"
#include "display/past_runs.h"
#include "display/race_card.h"
#include "display/ui/cell_text.h"
#include "display/ui/grid_fonts.h"
#include "display/ui/odds_chart_view.h"
#include "display/ui/race_display.h"
#include "history/history_store.h"
#include "history/user_marks.h"
#include "import/ui/import_dialog.h"
#include "output/ui/export_dialog.h"
#include "rating/ui/customisation_dialog.h"
#include "results/results_registration.h"
#include "results/ui/results_dialog.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support_gui/chart_labels.h"
#include "support_gui/demo_desktop.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/readability.h"
#include "workflow/register_results.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tarbek;
using display::card_column::Detail;
using display::card_column::Training;

using test::allTexts;
using test::cellText;
using test::clickCell;
using test::columnTexts;

namespace {

// Drives the real main window with simulated clicks over a generated demo day and gathers the
// texts that are cut. The fixture starts one desktop session per test; its helpers add results,
// odds and marks from outside the window, so a race has to be opened or redrawn afterwards to show
// them. The walk collects into one shared list that is judged only at its end, so a single run
// reports all views. The other fixture tests check headers, scrolling, focus, button colours and
// screenshots, and two plain tests do without a demo day.
QString scaleSuffix()
{
    return QStringLiteral("_%1").arg(qEnvironmentVariable("TARBEK_TEST_DISPLAY_SCALE", QStringLiteral("100")));
}

// Scrolls a grid fully right once its layout after the last click is done.
void scrollToRightEnd(QTableWidget& table)
{
    // The scroll bar's maximum is worked out during layout. Without handling the pending events
    // first, the next line could read the range of the previous contents and stop short of the
    // right end.
    QCoreApplication::processEvents();
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
}

// Fixture with a running desktop session on the demo day, in temporary folders of its own, so that
// no test sees the settings, marks or results of another.
class Readability : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The day `tarbek-cli demo` places: three venues of twelve races.
        const demo::DemoDayOptions options;
        // The fatal check right after this stops the set-up when no session came back, because
        // window() and the two lookups below dereference it.
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, options);
        ASSERT_TRUE(m_session);
        m_card = find<QTableWidget>("Spread1V2");
        m_client = window().clientArea();
    }

    app::ui::MainWindow& window() { return *m_session->window; }
    // Looks a widget up by its object name at any depth below the main window. A missing name is
    // recorded as a failure that states the name, and the test carries on with a null pointer.
    template <typename Widget> Widget* find(const QString& name)
    {
        auto* widget = window().findChild<Widget*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }

    // The payouts of the whole day, registered from the demo results archive.
    void registerResults()
    {
        // Built from the same default options as the day in SetUp, so that the results belong to
        // the races the window already has.
        const demo::DemoDay day = demo::generateDemoDay(demo::DemoDayOptions());
        demo::writeDemoArchives({demo::resultsArchive(day, import::RecordFormat::KD3)},
                                m_session->state.folders.dataFolder(), day.madeAt);
        common::SilentProgressObserver silent;
        ASSERT_EQ(workflow::registerResults(m_session->state,
                                            demo::resultsArchiveName(day.date, import::RecordFormat::KD3),
                                            import::RecordFormat::KD3, silent, common::systemClock())
                      .registered,
                  results::RegistrationOutcome::Registered);
        // The registration ran past the window, so the refresh is marked as pending by hand before
        // the activation that picks it up.
        window().desktop().RefreshPending = true;
        window().refreshOnActivation();
    }

    // Three downloads of the win odds after the morning's forecast, close
    // together: a second apart in races 4, 8 and 12, then 20 seconds, 5 and
    // 40 minutes apart in the others, so that the walk meets each span.
    void addDownloads()
    {
        db::Database history;
        // A connection of its own to the history file in the session's folder; it closes when the
        // helper returns.
        history::openHistory(history, m_session->state.folders.historyPath());
        // Each pass copies the forecast rows only. The copies are stored with forecast 0, so the
        // next pass does not multiply them. The step is chosen by the race number, characters 11
        // and 12 of the race code, modulo 4. For race 5 the remainder is 1 and the step 20
        // seconds: a forecast of 10.0 taken at 09:00:00 gains 9.0 at 09:00:20, 8.0 at 09:00:40 and
        // 7.0 at 09:01:00.
        for (const int download : {1, 2, 3}) {
            history.execute(
                QStringLiteral(
                    "INSERT INTO hist_odds (racecd, umaban, taken_at, forecast, odds)"
                    " SELECT racecd, umaban, strftime('%Y-%m-%dT%H:%M:%S', taken_at, '+' || (? * CASE"
                    " CAST(substr(racecd, 11, 2) AS INTEGER) % 4 WHEN 0 THEN 1 WHEN 1 THEN 20 WHEN 2 THEN 300"
                    " ELSE 2400 END) || ' seconds'), 0, round(odds * ?, 1) FROM hist_odds WHERE forecast = 1"),
                {download, 1.0 - 0.1 * download});
        }
    }

    // The user's marks, the six in turn, on most runners of the day and notes
    // on most horses, so that the walk meets every mark with a note's sign.
    void addMarksAndNotes()
    {
        db::Database history;
        history::openHistory(history, m_session->state.folders.historyPath());
        const db::Snapshot runners =
            m_session->state.database.query(QStringLiteral("SELECT RACECD, umaban, UMACD FROM W_DEN2"));
        const QDateTime at(QDate(2024, 6, 1), QTime(9, 0));
        for (qsizetype row = 0; row < runners.rowCount(); ++row) {
            const int number = runners.value(row, QStringLiteral("umaban")).toInt();
            // Numbers divisible by 5 stay without a mark. The modulo keeps the index within the
            // list: with six marks, number 6 takes index 0 and number 7 takes index 1.
            if (number % 5 != 0)
                history::setUserMark(history, runners.value(row, QStringLiteral("RACECD")).toString(), number,
                                     codes::userMarks().at(number % codes::userMarks().size()), at);
            // The two conditions overlap on purpose of coverage: number 1 gets a mark and a note,
            // 3 only a mark, 5 only a note and 15 neither. The note hangs on the horse's code,
            // trimmed of padding, and not on the race.
            if (number % 4 != 3)
                history::setHorseNote(history, runners.value(row, QStringLiteral("UMACD")).toString().trimmed(),
                                      QStringLiteral("次走も狙う。重馬場で見直し"), at);
        }
    }

    // What is cut on screen now, each entry with the view it was seen in.
    void collect(const QString& view)
    {
        // Layout and repainting left over from the last click have to be done before anything is
        // measured, or the old view would be judged under the new view's name.
        QCoreApplication::processEvents();
        for (const QString& cell : test::cutCellsOfWindow(*m_client))
            m_cut << view + QStringLiteral(": ") + cell;
        for (const QString& label : test::cutChartLabelsOfWindow(*m_client))
            m_cut << view + QStringLiteral(": ") + label;
    }

    // Gives the race buttons that can be clicked at the venue now chosen, in race order. The list
    // is only good until another venue is clicked, so callers ask for it again inside their venue
    // loop.
    QList<QPushButton*> enabledRaces()
    {
        QList<QPushButton*> races;
        for (int i = 0; i < 12; ++i) {
            // The names count from 0: OptRace_0 is race 1 and OptRace_11 is race 12.
            auto* race = find<QPushButton>(QStringLiteral("OptRace_%1").arg(i));
            if (race->isEnabled())
                races << race;
        }
        return races;
    }

    // Returns the number of the last card row that holds a runner, not the number of runners. Rows
    // count from 1 as in clickCell and row 1 is the header, so 18 runners give 19 and an empty
    // card gives 0.
    int runnerRows() const
    {
        int rows = 0;
        // Goes through to the last row and keeps the highest filled one, so an empty row in
        // between does not end the count. The item index is one lower because QTableWidget counts
        // from 0.
        for (int row = 2; row <= m_card->rowCount(); ++row) {
            if (!m_card->item(row - 1, 1)->text().isEmpty())
                rows = row;
        }
        return rows;
    }

    // Members are destroyed from the last to the first, so the session ends before the messenger
    // and settings it was given, and the folders are removed after that. Keep this order.
    QTemporaryDir m_install;
    QTemporaryDir m_config;
    // Initialised from m_config, which therefore has to stay declared above it.
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
    // Owned by the main window, like m_client; both are valid only as long as m_session lives.
    QTableWidget* m_card = nullptr;
    QWidget* m_client = nullptr;
    QStringList m_cut;
};

// Data first, clicks second: everything is stored before the first race is opened, so that each
// view is measured with payouts, several odds and marks in place. Only the start screen is
// measured before that.
TEST_F(Readability, EveryCellAndChartLabelOfTheWholeDemoDayIsShownWhole)
{
    collect(QStringLiteral("start screen"));
    registerResults();
    addDownloads();
    addMarksAndNotes();

    int races = 0;
    int runners = 0;
    for (int venue = 0; venue < 3; ++venue) {
        auto* venueButton = find<QRadioButton>(QStringLiteral("OptKaisai_%1").arg(venue));
        ASSERT_TRUE(venueButton->isVisibleTo(&window()));
        // QRadioButton reacts to clicks on its indicator and label only. The click goes 8 pixels
        // from the left edge, at mid-height, since the centre of a wide button with a short text
        // could miss both.
        QTest::mouseClick(venueButton, Qt::LeftButton, {}, QPoint(8, venueButton->height() / 2));
        for (QPushButton* race : enabledRaces()) {
            QTest::mouseClick(race, Qt::LeftButton);
            ++races;
            const QString where = venueButton->text() + u' ' + race->text() + u'R';
            collect(where + QStringLiteral(" card"));
            const int lastRow = runnerRows();
            // Row 1 is the header, so runners start at row 2. Both views of a runner are opened
            // from the card, which is why the panel is closed between the two clicks.
            for (int row = 2; row <= lastRow; ++row) {
                ++runners;
                clickCell(*m_card, Detail, row);
                collect(where + QStringLiteral(" 詳細 row %1").arg(row));
                QTest::mouseClick(find<QPushButton>(QStringLiteral("SSCommand1")), Qt::LeftButton);
                clickCell(*m_card, Training, row);
                collect(where + QStringLiteral(" 調教 row %1").arg(row));
            }
            QTest::mouseClick(find<QPushButton>(QStringLiteral("SSCommand2")), Qt::LeftButton);
            collect(where + QStringLiteral(" 配当表示"));
            // The whole race's odds chart of the last runner's panel.
            clickCell(*m_card, Detail, lastRow);
            // Needs the runner's panel that the line before opened, as the button belongs to it.
            QTest::mouseClick(find<QPushButton>(QStringLiteral("raceOddsButton")), Qt::LeftButton);
            auto* raceOdds = window().findChild<QDialog*>(QStringLiteral("raceOddsWindow"));
            // Not a fatal check: when one race's chart fails to appear, the failure names the race
            // and the walk goes on to the others.
            EXPECT_TRUE(raceOdds && QTest::qWaitForWindowExposed(raceOdds)) << where.toStdString();
            if (raceOdds) {
                // The chart has a window of its own, outside the client area that collect()
                // searches, so its labels are measured here directly.
                for (const QString& label : test::cutChartLabelsOfWindow(*raceOdds))
                    m_cut << where + QStringLiteral(" 全馬の推移: ") + label;
                raceOdds->close();
            }
            QTest::mouseClick(find<QPushButton>(QStringLiteral("SSCommand1")), Qt::LeftButton);
        }
    }
    // Guards against a walk that passes because it saw little: three venues of twelve enabled
    // races make 36, and more than 288 runner rows means an average above eight a race.
    EXPECT_EQ(races, 36);
    EXPECT_GT(runners, 36 * 8);
    // The whole list goes to the artefacts folder; the failure shows its start.
    const QString report = test::saveText(m_cut.join(u'\n'), QStringLiteral("readability_cut_cells") + scaleSuffix());
    // At most 60 entries are printed, followed by an ellipsis if there are more; the path of the
    // saved report leads to the rest.
    EXPECT_EQ(m_cut.size(), 0) << m_cut.mid(0, 60).join(u'\n').toStdString() << (m_cut.size() > 60 ? "\n…" : "")
                               << "\nall of them: " << report.toStdString();
}

// No race is clicked here, so what the grids show comes from their set-up alone.
TEST_F(Readability, EmptyGridsShowTheirFixedTextsAndNoWidgetHeaders)
{
    for (const char* name :
         {"Spread1V2", "vaSpread1", "Spread3V2", "vaSpread7", "vaSpread2", "Spread2", "Spread1", "Spread1S"}) {
        auto* grid = find<QTableWidget>(QString::fromLatin1(name));
        // Asked relative to the grid: isVisible() would also be false when a parent is hidden, and
        // a header wrongly left on in a closed panel would go unnoticed.
        EXPECT_FALSE(grid->horizontalHeader()->isVisibleTo(grid)) << name;
        EXPECT_FALSE(grid->verticalHeader()->isVisibleTo(grid)) << name;
    }
    auto* suggestions = find<QTableWidget>(QStringLiteral("vaSpread1"));
    EXPECT_EQ(suggestions->item(0, 0)->text(), QString::fromUtf16(u"馬連 フォーメーション"));
    EXPECT_EQ(suggestions->item(12, 0)->text(), QString::fromUtf16(u"３連単　フォーメーション"));
    EXPECT_EQ(find<QTableWidget>(QStringLiteral("Spread3V2"))->item(0, 0)->text(), QString::fromUtf16(u"単勝"));
}

TEST_F(Readability, EachRaceAndHorseStartsAtTheTopLeftAndTheFocusStaysOnTheCard)
{
    auto* payouts = find<QTableWidget>(QStringLiteral("Spread3V2"));
    // Races 11 and 12 follow each other, with the grids pushed away from their start in between,
    // so that a scroll position carried over from the first would show up in the second.
    QTest::mouseClick(find<QPushButton>(QStringLiteral("OptRace_10")), Qt::LeftButton);
    scrollToRightEnd(*m_card);
    scrollToRightEnd(*payouts);
    payouts->verticalScrollBar()->setValue(payouts->verticalScrollBar()->maximum());
    QTest::mouseClick(find<QPushButton>(QStringLiteral("OptRace_11")), Qt::LeftButton);
    EXPECT_EQ(m_card->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(payouts->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(payouts->verticalScrollBar()->value(), 0);

    auto* profile = find<QTableWidget>(QStringLiteral("Spread1"));
    auto* pastRuns = find<QTableWidget>(QStringLiteral("Spread2"));
    clickCell(*m_card, Detail, 2);
    profile->verticalScrollBar()->setValue(profile->verticalScrollBar()->maximum());
    scrollToRightEnd(*pastRuns);
    // The next runner is clicked with the panel still open, so this covers the change from horse
    // to horse and not just a fresh opening.
    clickCell(*m_card, Detail, 3);
    EXPECT_EQ(profile->verticalScrollBar()->value(), 0);
    EXPECT_EQ(pastRuns->horizontalScrollBar()->value(), 0);

    // Qt reports a focus widget only for the active window, so without this the focus checks below
    // could meet a null pointer.
    window().activateWindow();
    QTest::mouseClick(find<QPushButton>(QStringLiteral("SSCommand1")), Qt::LeftButton);
    // Closing the panel takes the keyboard back to the card, on the runner
    // whose panel it was, not on to the INET-ID box.
    EXPECT_NE(QApplication::focusWidget(), find<QWidget>(QStringLiteral("TextID")));
    EXPECT_EQ(QApplication::focusWidget(), m_card);
    // The selection model counts from 0: index 2 is card row 3, the runner clicked last.
    EXPECT_TRUE(m_card->selectionModel()->isRowSelected(2));
}

// Goes by the style sheet text and not by painted pixels. A sheet that names the colour anywhere
// has to use it as the background, with black text on it.
TEST_F(Readability, LightYellowRaceButtonsShowTheColourAsTheirFace)
{
    bool seen = false;
    for (int venue = 0; venue < 3; ++venue) {
        window().display().clickVenue(venue);
        for (QPushButton* race : enabledRaces()) {
            if (race->styleSheet().contains(QStringLiteral("#ffff80"), Qt::CaseInsensitive)) {
                seen = true;
                EXPECT_TRUE(race->styleSheet().contains(QStringLiteral("background: #ffff80"), Qt::CaseInsensitive));
                EXPECT_TRUE(race->styleSheet().contains(QStringLiteral("color: #000000")));
            }
        }
    }
    // Skipped and not passed when no button had the colour, since in that case nothing was
    // checked.
    if (!seen)
        GTEST_SKIP() << "no race of the demo day has the light-yellow odds pattern";
}

// Starts on empty temporary folders without the fixture, which would have placed a demo day.
TEST(FirstStart, WithoutADayTheStatusBarSaysHowToLoadOneAndNothingIsCut)
{
    QTemporaryDir install;
    QTemporaryDir config;
    app::UserSettings settings(config.path());
    test::RecordingMessenger messenger;
    int status = -1;
    auto session = app::ui::startDesktop(install.path(), settings, messenger, &status);
    ASSERT_TRUE(session);
    // Stands for the window's first activation, which a test run cannot count on; the hint and the
    // message are read after it.
    session->window->refreshOnActivation();
    const QString hint = session->window->findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
    EXPECT_TRUE(hint.contains(QString::fromUtf16(u"「出馬表読込」"))) << hint.toStdString();
    // Fatal because last() on an empty list is not allowed.
    ASSERT_FALSE(messenger.messages.isEmpty());
    EXPECT_EQ(messenger.messages.last().text, QString::fromUtf16(u"出馬表読込を行ってください。"));
    QCoreApplication::processEvents();
    const QStringList cut = test::cutCellsOfWindow(*session->window->clientArea());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    test::saveScreenshot(*session->window, QStringLiteral("start_screen_no_day") + scaleSuffix());
}

// The card's header texts in their columns, laid out as the grid paints them.
TEST(CellText, HeadersBreakAtCharacterBoundariesIntoTheTwoLinesOfTheHeaderRow)
{
    // The break depends on measured text widths, so the test takes the font and line height from
    // the same functions the grid code offers, and hands both to the layout calls below.
    const QFont font = display::ui::gridFont(10);
    const QFontMetricsF metrics(font);
    const int line = display::ui::cellLineHeight(font);
    const display::GridUnits units{7.0, 96.0 / 72.0};
    // The grid line takes part of each cell, so it comes off the height here and off the width in
    // the loop. Left in, a text could seem to fit that the grid cuts.
    const int headerRow = units.rowPixels(19.6) - display::GridUnits::kGridLine;
    // The cases cover a break at a blank, wide padding blanks that vanish at the break, a break
    // without any blank, a Latin pair that stays together before a Japanese character, and a short
    // text in a wide column that keeps to one line.
    const struct {
        const char16_t* text;
        double width; // character units
        QStringList lines;
    } cases[] = {
        {u"ＷＰ 指数", 4.50, {QString::fromUtf16(u"ＷＰ"), QString::fromUtf16(u"指数")}},
        {u"ス\u3000\u3000\u3000１", 4.65, {QString::fromUtf16(u"ス"), QString::fromUtf16(u"１")}},
        {u"指数\u3000\u3000５", 4.65, {QString::fromUtf16(u"指数"), QString::fromUtf16(u"５")}},
        {u"場１", 2.20, {QString::fromUtf16(u"場"), QString::fromUtf16(u"１")}},
        {u"リアル単勝", 5.50, {QString::fromUtf16(u"リアル"), QString::fromUtf16(u"単勝")}},
        {u"RT順", 2.37, {QStringLiteral("RT"), QString::fromUtf16(u"順")}},
        {u"馬名", 16.75, {QString::fromUtf16(u"馬名")}},
    };
    for (const auto& c : cases) {
        const QRect cell(0, 0, units.columnPixels(c.width) - display::GridUnits::kGridLine, headerRow);
        const QRect area = display::ui::cellTextArea(cell);
        const QStringList lines = display::ui::cellTextLines(metrics, QString::fromUtf16(c.text), area, line);
        EXPECT_EQ(lines, c.lines) << QString::fromUtf16(c.text).toStdString();
        // Checked apart from the expected lines, as a correct break could still give a line that
        // is too wide or two lines that are too high.
        EXPECT_TRUE(display::ui::cellTextFits(metrics, lines, area, line)) << QString::fromUtf16(c.text).toStdString();
    }
    // A runner row holds one line: a text too wide for it is not broken.
    const QRect runnerCell(0, 0, units.columnPixels(3.70) - 1, units.rowPixels(11.0) - 1);
    const QStringList wide =
        display::ui::cellTextLines(metrics, QStringLiteral("100.0"), display::ui::cellTextArea(runnerCell), line);
    EXPECT_EQ(wide, QStringList{QStringLiteral("100.0")});
    // The text comes back whole and is reported as not fitting. This is how a cut cell can be
    // recognised; the shorter 85.3 fits the same cell.
    EXPECT_FALSE(display::ui::cellTextFits(metrics, wide, display::ui::cellTextArea(runnerCell), line));
    EXPECT_TRUE(
        display::ui::cellTextFits(metrics, {QStringLiteral("85.3")}, display::ui::cellTextArea(runnerCell), line));

    // Where space is short, the blanks that pad a cell go first.
    const QRect timeCell(0, 0, units.columnPixels(5) - 1, units.rowPixels(11.0) - 1);
    const QRect timeArea = display::ui::cellTextArea(timeCell);
    // Six characters with two leading blanks are too wide here, so the blanks are dropped and the
    // digits stay. The four characters of the next text fit and keep their blank, so the alignment
    // survives where there is room.
    EXPECT_EQ(display::ui::cellTextLines(metrics, QStringLiteral("  79.6"), timeArea, line),
              QStringList{QStringLiteral("79.6")});
    EXPECT_EQ(display::ui::cellTextLines(metrics, QStringLiteral(" 9.6"), timeArea, line),
              QStringList{QStringLiteral(" 9.6")});
}

// Screenshots for review: the views the walk measures and every dialog.
TEST_F(Readability, ScreenshotsOfEveryView)
{
    const QString suffix = scaleSuffix();
    test::saveScreenshot(window(), QStringLiteral("start_screen") + suffix);
    registerResults();

    // The first race with a full field of 18 runners.
    QPushButton* full = nullptr;
    for (int venue = 0; venue < 3 && !full; ++venue) {
        window().display().clickVenue(venue);
        // clickVenue() is called on the display and not through the radio button, so the button is
        // checked separately to make the pictures show the open venue.
        find<QRadioButton>(QStringLiteral("OptKaisai_%1").arg(venue))->setChecked(true);
        for (QPushButton* race : enabledRaces()) {
            QTest::mouseClick(race, Qt::LeftButton);
            // 19 is the header row plus 18 runners.
            if (runnerRows() == 19) {
                full = race;
                break;
            }
        }
    }
    ASSERT_TRUE(full) << "no race of 18 runners";
    test::saveScreenshot(window(), QStringLiteral("card_18_runners") + suffix);
    scrollToRightEnd(*m_card);
    test::saveScreenshot(window(), QStringLiteral("card_18_runners_right_end") + suffix);
    // Back to the left, or the payouts picture would still show the card's right end.
    m_card->horizontalScrollBar()->setValue(0);
    test::saveScreenshot(window(), QStringLiteral("payouts") + suffix);
    auto* payouts = find<QTableWidget>(QStringLiteral("Spread3V2"));
    scrollToRightEnd(*payouts);
    test::saveScreenshot(window(), QStringLiteral("payouts_right_end") + suffix);

    // Runner panels with five past runs and with one.
    auto* pastRuns = find<QTableWidget>(QStringLiteral("Spread2"));
    bool five = false;
    bool one = false;
    // Looks for the first horse of each kind and stops once both are found. The inner loops carry
    // the same condition, as leaving one loop does not leave the others.
    for (int venue = 0; venue < 3 && !(five && one); ++venue) {
        window().display().clickVenue(venue);
        for (QPushButton* race : enabledRaces()) {
            QTest::mouseClick(race, Qt::LeftButton);
            for (int row = 2; row <= runnerRows() && !(five && one); ++row) {
                clickCell(*m_card, Detail, row);
                // A horse without runs has one row that says so.
                const bool noRuns = cellText(*pastRuns, 1, 2) == display::kNoRunsNote;
                // The header row is taken off: six rows are five runs.
                const int runs = noRuns ? 0 : pastRuns->rowCount() - 1;
                if (runs == 5 && !five) {
                    five = true;
                    test::saveScreenshot(window(), QStringLiteral("runner_panel_5_runs") + suffix);
                    scrollToRightEnd(*pastRuns);
                    test::saveScreenshot(window(), QStringLiteral("runner_panel_5_runs_right_end") + suffix);
                } else if (runs == 1 && !one) {
                    one = true;
                    test::saveScreenshot(window(), QStringLiteral("runner_panel_1_run") + suffix);
                }
            }
            if (five && one)
                break;
        }
    }
    EXPECT_TRUE(five);
    EXPECT_TRUE(one);

    // The odds charts of a race whose downloads came a second apart.
    addDownloads();
    window().display().clickVenue(0);
    // Button 3 is race 4, whose remainder modulo 4 is 0, so its downloads lie 1, 2 and 3 seconds
    // after the forecast. The click comes after the insert so that the race is loaded with them.
    QTest::mouseClick(find<QPushButton>(QStringLiteral("OptRace_3")), Qt::LeftButton);
    clickCell(*m_card, Detail, 2);
    test::saveScreenshot(window(), QStringLiteral("runner_panel_odds_chart_close_downloads") + suffix);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("raceOddsButton")), Qt::LeftButton);
    auto* raceOdds = window().findChild<QDialog*>(QStringLiteral("raceOddsWindow"));
    ASSERT_TRUE(raceOdds && QTest::qWaitForWindowExposed(raceOdds));
    test::saveScreenshot(*raceOdds, QStringLiteral("race_odds_chart_close_downloads") + suffix);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(raceOdds->frameGeometry()));
    raceOdds->close();

    QTest::mouseClick(find<QPushButton>(QStringLiteral("SSCommand1")), Qt::LeftButton);
    clickCell(*m_card, Training, 2);
    test::saveScreenshot(window(), QStringLiteral("training") + suffix);

    // The user's marks and a horse's note: on the card and in the panel.
    addMarksAndNotes();
    // The marks went straight to the history while this race was open, so it has to be drawn again
    // to show them.
    window().display().redrawRace();
    test::saveScreenshot(window(), QStringLiteral("card_user_marks_and_notes") + suffix);
    clickCell(*m_card, Detail, 3);
    test::saveScreenshot(window(), QStringLiteral("runner_panel_note") + suffix);
    QTest::mouseClick(find<QPushButton>(QStringLiteral("SSCommand1")), Qt::LeftButton);
    auto* training = find<QTableWidget>(QStringLiteral("vaSpread2"));
    scrollToRightEnd(*training);
    test::saveScreenshot(window(), QStringLiteral("training_right_end") + suffix);

    // The dialogs, placed as they open: over the main window, within the
    // screen's available area.
    app::AppState& state = m_session->state;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Shows a prepared dialog, saves its picture and checks its place. The frame is known only
    // once the dialog is shown and events are handled. Two pixels of tolerance allow for the
    // rounding of centres when sizes are odd.
    const auto shoot = [&](QWidget& dialog, const QString& name) {
        dialog.show();
        QCoreApplication::processEvents();
        test::saveScreenshot(dialog, name + suffix);
        const QRect owner = window().frameGeometry();
        const QPoint centre = dialog.frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - owner.center().x()), 2) << name.toStdString();
        EXPECT_LE(std::abs(centre.y() - owner.center().y()), 2) << name.toStdString();
        EXPECT_TRUE(area.contains(dialog.frameGeometry())) << name.toStdString();
        dialog.close();
    };
    {
        import::ui::ImportDialog dialog(state, m_messenger, window().actions(), &window());
        app::ui::prepareForm(dialog, m_settings, window().desktop().TwipsPerPixel);
        shoot(dialog, QStringLiteral("dialog_import"));
    }
    {
        results::ui::ResultsDialog dialog(state, m_messenger, window().actions(), &window());
        app::ui::prepareForm(dialog, m_settings, window().desktop().TwipsPerPixel);
        shoot(dialog, QStringLiteral("dialog_results"));
    }
    {
        output::ui::ExportDialog dialog(state.database, state.folders.appFolder(), window().display().CurKaisaibi(),
                                        m_messenger, &window());
        app::ui::prepareForm(dialog, m_settings, window().desktop().TwipsPerPixel);
        shoot(dialog, QStringLiteral("dialog_export"));
    }
    {
        // Item row 1 is the first runner, below the header. A race has to be open here, as the
        // values are read from its card.
        rating::CustomisationValues values{QStringLiteral("2"), m_card->item(1, 46)->text(), m_card->item(1, 4)->text(),
                                           0};
        rating::ui::CustomisationDialog dialog(state.database, values, &window());
        app::ui::placeWindow(dialog);
        shoot(dialog, QStringLiteral("dialog_rank"));
    }
    {
        const QString help = state.folders.appFolder() + QStringLiteral("help");
        QDir().mkpath(help);
        // Copies the plain files of the help source into the temporary installation, where the
        // help window looks for them; entryList with QDir::Files leaves subfolders out.
        for (const QString& page : QDir(QStringLiteral(TARBEK_HELP_SOURCE)).entryList(QDir::Files))
            QFile::copy(QStringLiteral(TARBEK_HELP_SOURCE) + u'/' + page, help + u'/' + page);
        app::ui::HelpWindow* helpWindow =
            app::ui::HelpWindow::showContents(state.folders.helpIndex(), m_messenger, &window());
        ASSERT_TRUE(helpWindow);
        QCoreApplication::processEvents();
        test::saveScreenshot(*helpWindow, QStringLiteral("help_window") + suffix);
        const QPoint centre = helpWindow->frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - window().frameGeometry().center().x()), 2);
        EXPECT_TRUE(area.contains(helpWindow->frameGeometry()));
        // The race card's legend, with its picture and colour tables.
        auto* browser = helpWindow->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
        QUrl legend = QUrl::fromLocalFile(help + QStringLiteral("/racecard.html"));
        // Set separately because fromLocalFile() would take a # in the path as part of the file
        // name.
        legend.setFragment(QStringLiteral("legend"));
        browser->setSource(legend);
        QCoreApplication::processEvents();
        test::saveScreenshot(*helpWindow, QStringLiteral("help_racecard_legend") + suffix);
        helpWindow->close();
    }
}

} // namespace
