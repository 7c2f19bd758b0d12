// The window 成績検証 over a small history of demo days: the same figures as
// the command line's report (written for the screen, the CSV plain), the
// grouping and filters by name, the chart of the cumulative profit, the CSV
// export and an empty history.

#include "app/settings.h"
#include "app/ui/user_actions.h"
#include "db/database.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "history/calibration_chart.h"
#include "history/forecast_evaluation.h"
#include "history/history_report.h"
#include "history/history_store.h"
#include "history/profit_chart.h"
#include "history/report_captions.h"
#include "history/report_table.h"
#include "history/ui/calibration_chart_view.h"
#include "history/ui/checkable_combo_box.h"
#include "history/ui/report_window.h"
#include "support/artifacts.h"
#include "support/demo_days.h"
#include "support/made_up_forecasts.h"
#include "support/recording_messenger.h"
#include "support/temp_install.h"
#include "support_gui/chart_labels.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/readability.h"
#include "workflow/import_all.h"

#include <QAbstractItemView>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

using namespace tarbek;
using history::FigureStyle;
using history::Grouping;
using history::ProfitLine;
using history::ui::ReportWindow;

namespace {

// Checks the report window against figures the tests compute themselves from the same history. The
// fixture's makeHistory writes and imports the demo days, adds live odds, marks and stored
// forecasts, and keeps m_history open; openWindow then builds the window on that path, loads it
// and shows it. The tests work the controls and compare tables, charts and texts with what
// runReport, reportTable, cumulativeProfit or calibrationChart give for the same filter.
// makeHistory has to come before openWindow, except where an empty history is wanted. Keep kDays
// ascending, because tests index its first and last day.
const QDate kDays[] = {QDate(2024, 6, 1), QDate(2024, 6, 2), QDate(2024, 6, 8)};

// Every row of a grid, its cells joined by '|'.
QStringList rowsOf(const QTableWidget& table)
{
    // cellText counts from 1 and takes the column before the row. Row 1 is the grid's header, held
    // as an ordinary row, so the first string returned is the header and a table without data
    // still gives one string.
    QStringList rows;
    for (int row = 1; row <= table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= table.columnCount(); ++column)
            cells.append(test::cellText(table, column, row));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// Puts a computed table into the same shape as the grid's rows, header first, so that the two
// lists can be compared directly.
QStringList rowsOf(const QStringList& header, const QList<QStringList>& body)
{
    QStringList rows{header.join(u'|')};
    for (const QStringList& row : body)
        rows.append(row.join(u'|'));
    return rows;
}

// Chooses an entry of a combo box with the keyboard, as a user does.
void chooseEntry(QComboBox& combo, const QString& text)
{
    // An unknown text gives -1 and ends the helper, though not the test that called it.
    const int target = combo.findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    combo.setFocus();
    // Each key moves the choice by one entry, and the entries passed on the way are chosen too, so
    // the window may compute several reports before the target is reached. At most one of the two
    // loops runs. The box must be enabled and take the keys, since the loops end only when the
    // index arrives.
    while (combo.currentIndex() < target)
        QTest::keyClick(&combo, Qt::Key_Down);
    while (combo.currentIndex() > target)
        QTest::keyClick(&combo, Qt::Key_Up);
}

// Ticks or clears an entry of a checkable combo box in its open list with
// the mouse, and closes the list again.
void clickEntry(history::ui::CheckableComboBox& combo, const QString& text)
{
    // The click toggles: an entry already ticked is cleared by it, which callers use to remove
    // ranks as well.
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    // The entry's rectangle is read only after the list is on screen, when its layout is settled.
    // It is given in the viewport's coordinates, which is why the click goes to the viewport and
    // not to the list.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QRect entry = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    EXPECT_TRUE(list->isVisible()) << "the list stays open for the next tick";
    combo.hidePopup();
}

QStringList entriesOf(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

// The labels of a category axis at their values.
QStringList labelsOf(QAbstractAxis* axis)
{
    // A null axis and an axis of another kind both fail the cast and give an empty list, so
    // callers check that the list is not empty before they loop over its labels.
    auto* categories = qobject_cast<QCategoryAxis*>(axis);
    if (!categories)
        return {};
    QStringList labels;
    // Joins text and position, so that one comparison covers both: a label 6/1 that ends at the
    // value 1 becomes 6/1@1.
    for (const QString& label : categories->categoriesLabels())
        labels.append(QStringLiteral("%1@%2").arg(label).arg(categories->endValue(label)));
    return labels;
}

// Holds an installation, the window and a separate connection to the history. The window and the
// tests read the same file independently, so a wrong figure in the window cannot slip into the
// expected value.
class ReportWindowTest : public ::testing::Test {
protected:
    // Three race days with their results, taken into the history by
    // import-all; twelve races a venue hold every class.
    void makeHistory(int racesPerVenue = 3)
    {
        // The days take the seeds 31, 32 and 33, so each has races of its own while every run of
        // the test sees the same ones.
        quint32 seed = 31;
        for (const QDate& date : kDays) {
            test::writeSmallDemoDay(m_install.folders().dataFolder(), {date, seed++, racesPerVenue, 10}, true);
        }
        const workflow::ImportAllSummary summary =
            workflow::importAllArchives(m_install.state(), {}, common::systemClock());
        ASSERT_EQ(summary.imported, 3);
        // The connection stays open for the tests. The odds added below are derived from the
        // forecast odds by horse number: number 1 gets 1.3 times, number 2 gets 1.6 times and
        // number 3 the same odds again, so the order by live odds can differ from that by
        // forecast. Of the marks, the last branch reaches only number 3, because the condition
        // stops there.
        history::openHistory(m_history, m_install.folders().historyPath());
        // A live download of every race at noon, its odds moved from the
        // forecast, for 単勝人気.
        m_history.execute(QStringLiteral("INSERT INTO hist_odds (racecd, umaban, taken_at, forecast, odds)"
                                         " SELECT racecd, umaban, substr(taken_at, 1, 10) || 'T12:00:00', 0,"
                                         " odds * (1 + (umaban % 3) * 0.3) FROM hist_odds WHERE forecast = 1"));
        // The user's 印 on the first three horse numbers of every race.
        m_history.execute(QStringLiteral("INSERT INTO hist_marks (racecd, umaban, mark, marked_at)"
                                         " SELECT racecd, umaban, CASE umaban WHEN 1 THEN '◎' WHEN 2 THEN '○'"
                                         " ELSE '▲' END, 'x' FROM hist_odds WHERE forecast = 1 AND umaban <= 3"));
        // A stored 勝率 for 期待値, 勝率順位 and the calibration chart.
        test::storeMadeUpForecasts(m_history);
    }

    // Call this after the history is in its final state: load() reads it once here, and later
    // changes made through m_history would show only after the window reads again. The owner is
    // shown first, since the report window belongs to it.
    void openWindow()
    {
        m_window = std::make_unique<ReportWindow>(m_install.folders().historyPath(), m_settings, m_messenger, m_actions,
                                                  &m_owner);
        m_window->load();
        m_owner.show();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The search matches both the class and the object name, so T must be the widget's own class
    // or one of its bases. The object names are thus part of what the window has to keep.
    template <typename T> T& child(const char* name)
    {
        T* widget = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return *widget;
    }

    // The pages are addressed by position: 1 is the profit chart and 2 the calibration. A new page
    // put in front of them would shift these numbers here and in the tests.
    void showChart() { child<QTabWidget>("reportPages").setCurrentIndex(1); }
    // Asks for a chart view without a name and so gets the first one in the window's tree. That
    // has to be the profit chart's, although the calibration page has chart views as well.
    QChart* profitChart() { return m_window->findChild<QChartView*>()->chart(); }

    // The points of every line, as the chart holds them.
    QList<QList<QPointF>> chartLines()
    {
        // The cast is unchecked, so this serves only the profit chart, whose series are line
        // series. The calibration charts mix lines and scatter points and are read differently
        // below.
        QList<QList<QPointF>> lines;
        for (QAbstractSeries* series : profitChart()->series())
            lines.append(static_cast<QLineSeries*>(series)->points());
        return lines;
    }

    // The window is declared last and so destroyed first, before the owner, the actions, the
    // messenger and the settings that it was given.
    test::TempInstall m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    QWidget m_owner;
    app::ui::UserActions m_actions{m_install.state(), m_messenger, m_owner};
    db::Database m_history;
    std::unique_ptr<ReportWindow> m_window;
};

TEST_F(ReportWindowTest, ShowsTheFiguresOfTheReportWholeAndATablePerGrouping)
{
    makeHistory();
    openWindow();
    EXPECT_EQ(m_window->windowTitle(), QString::fromUtf16(u"成績検証"));

    // Remembers the table of the grouping before, so that a box which changes its text but leaves
    // the old figures standing is caught.
    QStringList previousRows;
    for (const history::GroupingInfo& grouping : history::groupings()) {
        SCOPED_TRACE(grouping.caption.toStdString());
        chooseEntry(child<QComboBox>("grouping"), grouping.caption);
        // The expected table is worked out through the test's own connection with an empty filter,
        // as the window starts without one, and in the screen style with units and separators.
        const history::ReportTable expected =
            history::reportTable(history::runReport(m_history, {}, grouping.grouping), {}, FigureStyle::Screen);
        const QStringList groupRows = rowsOf(child<QTableWidget>("groupTable"));
        EXPECT_EQ(groupRows, rowsOf(expected.groupHeader, expected.groupRows));
        EXPECT_EQ(rowsOf(child<QTableWidget>("formationTable")),
                  rowsOf(expected.formationHeader, expected.formationRows));
        EXPECT_EQ(child<QLabel>("summary").text(), expected.summary.join(u'\n'));
        EXPECT_NE(groupRows, previousRows) << "the grouping changes the table";
        // The header and at least three groups. The grouping by marks has little to spare here,
        // since the fixture gives out just three different marks.
        EXPECT_GE(groupRows.size(), 4);
        previousRows = groupRows;
        // The chart offers the ranks of this grouping, or its bands.
        QString firstChoice = QString::fromUtf16(u"1位");
        if (grouping.grouping == history::Grouping::Mark)
            firstChoice = QString::fromUtf16(u"◎");
        if (grouping.grouping == history::Grouping::ExpectedValue)
            firstChoice = history::expectedValueBandCaption(1);
        // The ranks on offer must change with the grouping: 1位 for the rankings, ◎ for the marks
        // and the lowest band for the expected value.
        EXPECT_EQ(child<history::ui::CheckableComboBox>("chartGroups").itemText(0), firstChoice);
        EXPECT_EQ(child<history::ui::CheckableComboBox>("chartGroups").toolTip(), grouping.caption);
    }
    EXPECT_TRUE(child<QLabel>("summary").text().contains(QString::fromUtf16(u"開催日数: 3")));

    // Goes back to the ranking by total rate, so that the screenshot and the check for cut cells
    // do not depend on which grouping ended the loop.
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"総合率順位"));
    EXPECT_EQ(test::cutCellsOfWindow(*m_window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_window, QStringLiteral("report_window"));
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

// Days of twelve races a venue hold 新馬 races, whose runners have no index:
// the summary says beside the races counted how many no rank holds.
TEST_F(ReportWindowTest, TheSummarySaysHowManyNewcomerRacesHaveNoIndex)
{
    makeHistory(12);
    openWindow();
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    // Makes sure that the twelve races a venue did bring newcomer races without an index; with
    // none, the note looked for below would have no number to show.
    ASSERT_GT(report.newcomerRacesWithoutIndex, 0);
    const QString note =
        QString::fromUtf16(u"（新馬戦 %1 レースは指数がないため除外）").arg(report.newcomerRacesWithoutIndex);
    const QString counted =
        QString::fromUtf16(u"開催日数: 3  レース数: %1").arg(history::countText(report.races, FigureStyle::Screen));
    // Searching for both parts joined shows that the note stands directly behind the number of
    // races and not somewhere else in the summary.
    EXPECT_TRUE(child<QLabel>("summary").text().contains(counted + note))
        << child<QLabel>("summary").text().toStdString();
}

// Rates read with "%", money with thousands separators and 円, in the tables
// and on the chart's scale; the CSV file keeps the plain numbers.
TEST_F(ReportWindowTest, RatesAndMoneyReadWithTheirUnitsOnScreenAndPlainInTheCsv)
{
    makeHistory();
    openWindow();
    // These forms accept 12.3%, 1,234.5%, -1,200円 and 1,234. A number such as 1234円 fails, because
    // only one to three digits may come before the first separator.
    const QRegularExpression rate(QStringLiteral("^\\d{1,3}(,\\d{3})*\\.\\d%$"));
    const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(,\\d{3})*円$"));
    const QRegularExpression count(QStringLiteral("^\\d{1,3}(,\\d{3})*$"));
    // Columns count from 1, as in cellText. Each case refers to one of the expressions above and
    // does not copy it, so those must stay in scope for as long as the table is used.
    const struct {
        const char* table;
        int column;
        const QRegularExpression& form;
    } cases[] = {
        {"groupTable", 2, count},     {"groupTable", 6, rate},      {"groupTable", 9, rate},
        {"groupTable", 10, rate},     {"formationTable", 3, count}, {"formationTable", 4, money},
        {"formationTable", 5, money}, {"formationTable", 7, rate},  {"formationTable", 8, rate},
    };
    for (const auto& c : cases) {
        auto& table = child<QTableWidget>(c.table);
        SCOPED_TRACE(testing::Message() << c.table << " column " << c.column << " "
                                        << test::cellText(table, c.column, 1).toStdString());
        // Starts at row 2, as row 1 holds the captions, which match none of the number forms.
        for (int row = 2; row <= table.rowCount(); ++row) {
            const QString text = test::cellText(table, c.column, row);
            EXPECT_TRUE(c.form.match(text).hasMatch()) << text.toStdString();
        }
    }
    // Sums over a thousand yen are grouped: 購入額 of the formations.
    EXPECT_TRUE(test::cellText(child<QTableWidget>("formationTable"), 4, 2).contains(u','));

    showChart();
    QCoreApplication::processEvents();
    // Each entry has the form text@value, so the loop below cuts it at the @ and looks only at the
    // text for its unit.
    const QStringList yen = labelsOf(profitChart()->axes(Qt::Vertical).value(0));
    ASSERT_FALSE(yen.isEmpty());
    for (const QString& label : yen)
        EXPECT_TRUE(label.section(u'@', 0, 0).endsWith(QString::fromUtf16(u"円"))) << label.toStdString();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.csv"));
    // Replaces the file dialog, so the button goes through its usual course with a path inside the
    // temporary folder.
    m_window->chooseCsvPath = [&](QWidget*, const QString&) { return path; };
    QTest::mouseClick(&child<QPushButton>("csvButton"), Qt::LeftButton);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(csv.contains(u'%'));
    EXPECT_FALSE(csv.contains(QString::fromUtf16(u"円")));
    // Without a style argument the table comes in its plain form, which is what the file should
    // hold. One whole row joined by commas is looked for, so a separator within a number would
    // break the match.
    const history::ReportTable plain =
        history::reportTable(history::runReport(m_history, {}, Grouping::TotalRateRank), {});
    EXPECT_TRUE(csv.contains(plain.formationRows.first().join(u','))) << csv.toStdString();
}

// The filters offer words: venues in the JRA's order, classes and odds
// patterns by name; the chart's bets are written as in the tables.
TEST_F(ReportWindowTest, FiltersOfferTheirChoicesByName)
{
    makeHistory(12);
    openWindow();
    const history::HistoryOverview overview = history::historyOverview(m_history);
    // At least two venues and two classes are needed, since the order is checked between
    // neighbours and a list of one would pass without any comparison.
    ASSERT_GE(overview.venues.size(), 2);
    ASSERT_GE(overview.classCodes.size(), 2);

    // The entry for no restriction is taken off first, so that only real venues take part in the
    // check of the order.
    QStringList venues = entriesOf(child<QComboBox>("venue"));
    EXPECT_EQ(venues.takeFirst(), QString::fromUtf16(u"全場"));
    // The names stand in one string in the wanted order, two characters each, so the place where a
    // name is found serves as its rank: 札幌 gives 0, 東京 8, 中山 10 and 中京 12. The places must rise
    // from entry to entry.
    const QString jraOrder = QString::fromUtf16(u"札幌函館福島新潟東京中山中京京都阪神小倉");
    for (qsizetype i = 1; i < venues.size(); ++i)
        EXPECT_LT(jraOrder.indexOf(venues.at(i - 1)), jraOrder.indexOf(venues.at(i)))
            << venues.join(u' ').toStdString();

    QStringList classes = entriesOf(child<QComboBox>("raceClass"));
    EXPECT_EQ(classes.takeFirst(), QString::fromUtf16(u"全条件"));
    EXPECT_EQ(classes.size(), overview.classCodes.size());
    // Four or more digits in a row mark a class code that was shown instead of its name. 1勝クラス
    // passes, and so does a count such as 1,234 in the summary below, because the separator breaks
    // up the digits.
    const QRegularExpression bareCode(QStringLiteral("\\d{4,}"));
    for (const QString& name : classes)
        EXPECT_FALSE(bareCode.match(name).hasMatch()) << name.toStdString();
    // Works like the string of venues: each class must be found further along than the one before
    // it in the list.
    const QString classOrder = QString::fromUtf16(u"新馬 未勝利 1勝クラス 2勝クラス 3勝クラス オープン");
    for (qsizetype i = 1; i < classes.size(); ++i)
        EXPECT_LT(classOrder.indexOf(classes.at(i - 1)), classOrder.indexOf(classes.at(i)))
            << classes.join(u' ').toStdString();

    EXPECT_EQ(entriesOf(child<QComboBox>("oddsPattern")),
              (QStringList{QString::fromUtf16(u"全て"), QString::fromUtf16(u"本命型（1番人気 3.0倍未満）"),
                           QString::fromUtf16(u"中間型（1番人気 3.0～3.5倍）"),
                           QString::fromUtf16(u"混戦型（1番人気 3.6倍以上）")}));
    // The order matters as well as the names, because the lists are compared entry by entry.
    EXPECT_EQ(entriesOf(child<QComboBox>("chartBet")),
              (QStringList{QString::fromUtf16(u"単勝"), QString::fromUtf16(u"複勝"), QString::fromUtf16(u"馬連"),
                           QString::fromUtf16(u"３連複"), QString::fromUtf16(u"馬単"), QString::fromUtf16(u"３連単")}));

    // A chosen class and pattern are named in the summary too.
    chooseEntry(child<QComboBox>("raceClass"), classes.first());
    // The class chosen before stays in force, so the summary has to name both filters at once.
    chooseEntry(child<QComboBox>("oddsPattern"), QString::fromUtf16(u"混戦型（1番人気 3.6倍以上）"));
    const QString summary = child<QLabel>("summary").text();
    EXPECT_TRUE(summary.contains(QString::fromUtf16(u"条件: ") + classes.first())) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QString::fromUtf16(u"パターン: 混戦型"))) << summary.toStdString();
    EXPECT_FALSE(bareCode.match(summary).hasMatch()) << summary.toStdString();
}

// The formations follow the card's order whatever the grouping: a caption
// over their table says so, and their figures stay.
TEST_F(ReportWindowTest, TheFormationsTableSaysItsTicketsFollowTheCard)
{
    makeHistory();
    openWindow();
    auto& note = child<QLabel>("formationsNote");
    auto& formations = child<QTableWidget>("formationTable");
    EXPECT_TRUE(note.isVisible());
    EXPECT_TRUE(note.text().contains(QString::fromUtf16(u"総合率順"))) << note.text().toStdString();
    // Both positions are converted to the window's coordinates, since the two widgets need not
    // share a parent. The lower edge of the note must not lie below the upper edge of the table.
    EXPECT_LE(note.mapTo(m_window.get(), QPoint(0, note.height())).y(),
              formations.mapTo(m_window.get(), QPoint(0, 0)).y())
        << "over the table";
    // Taken once before the grouping changes. Every later grouping is compared with this first
    // state, not with the one just before it.
    const QStringList rows = rowsOf(formations);
    for (const history::GroupingInfo& grouping : history::groupings()) {
        chooseEntry(child<QComboBox>("grouping"), grouping.caption);
        EXPECT_EQ(rowsOf(formations), rows) << grouping.caption.toStdString();
    }
}

// Each grouping says which rank it is, in the list and on the box chosen.
TEST_F(ReportWindowTest, TheGroupingChoiceExplainsEachGrouping)
{
    makeHistory();
    openWindow();
    auto& grouping = child<QComboBox>("grouping");
    QStringList explanations;
    for (const history::GroupingInfo& info : history::groupings()) {
        SCOPED_TRACE(info.caption.toStdString());
        const int index = grouping.findText(info.caption);
        ASSERT_GE(index, 0);
        // The text is read from the list entry itself; further down the same text must come up on
        // the closed box once that entry is chosen.
        const QString explanation = grouping.itemData(index, Qt::ToolTipRole).toString();
        EXPECT_GE(explanation.size(), 10);
        // No two groupings may share an explanation, which catches a text copied from one to the
        // next.
        EXPECT_FALSE(explanations.contains(explanation));
        explanations.append(explanation);

        chooseEntry(grouping, info.caption);
        // A tooltip event is sent directly instead of resting the mouse, so the test does not
        // depend on the delay of the window system. The local and the global position describe the
        // same spot on the box.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), grouping.mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(&grouping, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), explanation);
        // Hidden again so that the next round cannot pass with the tooltip left over from this
        // one.
        QToolTip::hideText();
    }
}

// Lines of several ranks at once, each from 0 before the first day to the
// cumulative profit of every race day, with a tick on each day.
TEST_F(ReportWindowTest, TheChartDrawsALinePerTickedRankFromZeroOverTheRaceDays)
{
    makeHistory();
    openWindow();
    showChart();
    // Loaded once without a filter and used for every expected line, while the window does its own
    // reading from the file.
    const history::ReportData data = history::loadReportData(m_history, {});
    auto& bet = child<QComboBox>("chartBet");
    auto& groups = child<history::ui::CheckableComboBox>("chartGroups");
    EXPECT_EQ(groups.summary(), QString::fromUtf16(u"1位")) << "rank 1 at first";

    // The bet is changed first and the ranks are ticked after it. Rank 1 is already ticked, so two
    // clicks give three lines.
    chooseEntry(bet, QString::fromUtf16(u"複勝"));
    clickEntry(groups, QString::fromUtf16(u"2位"));
    clickEntry(groups, QString::fromUtf16(u"3位"));
    EXPECT_EQ(groups.summary(), QString::fromUtf16(u"1位・2位・3位"));
    // Listed by rank, because the comparison goes by position in the chart.
    const QList<ProfitLine> expected = {{ProfitLine::Bet::Place, Grouping::TotalRateRank, 1},
                                        {ProfitLine::Bet::Place, Grouping::TotalRateRank, 2},
                                        {ProfitLine::Bet::Place, Grouping::TotalRateRank, 3}};
    const QList<QList<QPointF>> lines = chartLines();
    ASSERT_EQ(lines.size(), 3);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const QList<history::ProfitPoint> profits = history::cumulativeProfit(data, expected.at(i));
        ASSERT_EQ(profits.size(), 3) << "one point per race day";
        // The chart puts a starting point at 0 in front of the profits, so the profit of day index
        // 0 is point 1 of the line. Three race days therefore give four points.
        ASSERT_EQ(lines.at(i).size(), 4) << "the start and the three days";
        EXPECT_EQ(lines.at(i).first(), QPointF(0, 0));
        for (qsizetype day = 0; day < profits.size(); ++day)
            EXPECT_EQ(lines.at(i).at(day + 1), QPointF(day + 1, profits.at(day).cumulativeProfit));
        EXPECT_EQ(profitChart()->series().at(i)->name(), history::profitLineName(expected.at(i)));
    }
    // The horizontal axis counts race days and not calendar days: 6/2 and 6/8 are neighbours at 2
    // and 3 although six days lie between them.
    EXPECT_EQ(labelsOf(profitChart()->axes(Qt::Horizontal).value(0)),
              (QStringList{QStringLiteral("6/1@1"), QStringLiteral("6/2@2"), QStringLiteral("6/8@3")}));
    EXPECT_TRUE(profitChart()->legend()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(test::cutChartLabelsOfWindow(*m_window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_window, QStringLiteral("report_chart_three_lines"));

    // The same ranks under another grouping.
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"予想人気"));
    // The ticks are kept when the grouping changes: the three lines remain, and only what their
    // ranks refer to is new.
    ASSERT_EQ(chartLines().size(), 3);
    EXPECT_EQ(profitChart()->series().at(2)->name(), QString::fromUtf16(u"複勝 予想人気 3"));

    // A formation is one line, and has no rank to choose.
    chooseEntry(bet, QString::fromUtf16(u"３連単"));
    EXPECT_FALSE(groups.isEnabled());
    ASSERT_EQ(chartLines().size(), 1);
    // The rank is left alone here, since a formation is identified by its kind. Comparing the last
    // point is enough to tell whether the right total was drawn.
    history::ProfitLine trifecta;
    trifecta.bet = ProfitLine::Bet::Formation;
    trifecta.formation = history::Formation::Trifecta;
    EXPECT_EQ(chartLines().first().last().y(), history::cumulativeProfit(data, trifecta).last().cumulativeProfit);

    // No rank ticked: a text says what to do.
    chooseEntry(bet, QString::fromUtf16(u"単勝"));
    // The ranks ticked earlier must have survived the detour over the formation, as these clicks
    // are meant to clear them. Were they lost, the clicks would tick them instead and three lines
    // would appear.
    for (const QString& rank : {QString::fromUtf16(u"1位"), QString::fromUtf16(u"2位"), QString::fromUtf16(u"3位")})
        clickEntry(groups, rank);
    EXPECT_EQ(child<QStackedWidget>("chartStack").currentWidget(), &child<QLabel>("chartEmptyText"));
    EXPECT_EQ(child<QLabel>("chartEmptyText").text(), ReportWindow::noLinesText());
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

// The press that opens the list and its release come through the window, as
// the window system sends them: the release lands on the list that opened
// over the box, on the entry under the pointer. It ticks nothing; a click
// within the open list still does.
TEST_F(ReportWindowTest, TheClickThatOpensTheRankListTicksNothing)
{
    makeHistory();
    openWindow();
    showChart();
    auto& groups = child<history::ui::CheckableComboBox>("chartGroups");
    ASSERT_GE(groups.count(), 3);
    // Reads the state of all entries at once, so that a tick which landed on an entry other than
    // the one expected is noticed too.
    const auto ticks = [&groups] {
        QList<bool> checked;
        for (int i = 0; i < groups.count(); ++i)
            checked.append(groups.isChecked(i));
        return checked;
    };
    const QList<bool> before = ticks();
    ASSERT_TRUE(before.at(0)) << "rank 1 at first";
    ASSERT_EQ(profitChart()->series().size(), 1);

    // Events sent to the native window pass through Qt's own delivery, popups included. Sent to
    // the widget, the release would reach the box itself and the case would not arise.
    QWindow* window = m_window->windowHandle();
    const QPoint onBox = groups.mapTo(m_window.get(), groups.rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, onBox);
    QAbstractItemView* list = groups.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // The entry under the pointer, which the release falls on.
    const QPoint pointer = list->viewport()->mapFromGlobal(groups.mapToGlobal(groups.rect().center()));
    // The test has a point only if the open list covers the spot that was pressed; otherwise the
    // release would hit nothing and pass for the wrong reason.
    ASSERT_TRUE(list->indexAt(pointer).isValid()) << "the list opens over the box";
    QTest::mouseRelease(window, Qt::LeftButton, {}, onBox);

    EXPECT_TRUE(list->isVisible()) << "the list stays open";
    // The list must stay open, the ticks must be as before and the chart must still draw its one
    // line. A stray tick on rank 1 would clear it and bring up the text for no lines.
    EXPECT_EQ(ticks(), before);
    EXPECT_EQ(profitChart()->series().size(), 1);
    EXPECT_EQ(child<QStackedWidget>("chartStack").currentWidget(), &child<QWidget>("profitChart"));

    // The next click, within the list, ticks its entry.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(groups.isChecked(1));
    // The line of rank 2 joins that of rank 1 while the list is still open, so the chart follows
    // each tick and does not wait for the list to close.
    EXPECT_EQ(profitChart()->series().size(), 2);
    groups.hidePopup();
}

TEST_F(ReportWindowTest, APointTellsItsDayAndProfitUnderThePointer)
{
    makeHistory();
    openWindow();
    showChart();
    clickEntry(child<history::ui::CheckableComboBox>("chartGroups"), QString::fromUtf16(u"2位"));
    QCoreApplication::processEvents();
    QChartView* view = m_window->findChild<QChartView*>();
    const QList<QAbstractSeries*> series = profitChart()->series();
    ASSERT_EQ(series.size(), 2);
    // Takes both lines, a day in the middle, the last day and the starting point, whose text has
    // no date to check.
    const struct {
        int line;
        int day; // 0: the start
    } cases[] = {{1, 2}, {0, 3}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " day " << c.day);
        // The starting point has index 0, so the number of the day is at the same time the index
        // of its point.
        const QPointF point = static_cast<QLineSeries*>(series.at(c.line))->at(c.day);
        // The point goes from chart values to scene coordinates and from there to the view. It
        // must be mapped with its own series, as that decides which axes apply.
        const QPoint at = view->mapFromScene(profitChart()->mapToPosition(point, series.at(c.line)));
        // Through the window, as the window system delivers a move: the
        // widget overload of mouseMove only sets the cursor.
        QWindow* window = m_window->windowHandle();
        // The pointer is first put 30 pixels away, so that the second move really enters the
        // point; a pointer already resting there might cause no event.
        QTest::mouseMove(window, view->viewport()->mapTo(m_window.get(), at + QPoint(30, 30)));
        QTest::mouseMove(window, view->viewport()->mapTo(m_window.get(), at));
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
        // The expected text comes from the chart the window holds, and the checks below tie that
        // text to the profit and the date, so the two cannot be wrong together.
        const QString text = m_window->chart().lines.at(c.line).pointTexts.at(c.day);
        EXPECT_EQ(QToolTip::text(), text);
        EXPECT_TRUE(text.contains(history::profitText(static_cast<qint64>(point.y())))) << text.toStdString();
        if (c.day > 0) {
            // Day 2 of the chart is kDays[1], 2024/06/02, because the chart counts the starting
            // point as 0.
            EXPECT_TRUE(text.contains(kDays[c.day - 1].toString(QStringLiteral("yyyy/MM/dd")))) << text.toStdString();
        }
    }
}

TEST_F(ReportWindowTest, FiltersReadTheRacesAgain)
{
    makeHistory();
    openWindow();
    const history::HistoryOverview overview = history::historyOverview(m_history);
    ASSERT_FALSE(overview.venues.isEmpty());

    chooseEntry(child<QComboBox>("venue"), overview.venues.first());
    // A second filter is built up by hand, step by step beside the window's controls, and must
    // lead to the same report.
    history::ReportFilter filter;
    filter.venue = overview.venues.first();
    EXPECT_EQ(m_window->filter().venue, filter.venue);
    history::ReportTable expected = history::reportTable(history::runReport(m_history, filter, Grouping::TotalRateRank),
                                                         filter, FigureStyle::Screen);
    EXPECT_EQ(rowsOf(child<QTableWidget>("groupTable")), rowsOf(expected.groupHeader, expected.groupRows));
    EXPECT_EQ(child<QLabel>("summary").text(), expected.summary.join(u'\n'));

    chooseEntry(child<QComboBox>("surface"), QString::fromUtf16(u"芝"));
    chooseEntry(child<QComboBox>("distance"), history::distanceBandCaption(history::DistanceBand::Mile));
    filter.surface = QString::fromUtf16(u"芝");
    filter.distance = history::DistanceBand::Mile;
    // Whether the demo days hold a turf mile at this venue is left open. The count must agree with
    // the report either way, and the check below follows whichever case came out.
    EXPECT_EQ(m_window->report().races, history::runReport(m_history, filter, Grouping::TotalRateRank).races);
    // Without a race of results under the filter the chart gives way to a text.
    const bool noRaces = m_window->report().races == 0;
    EXPECT_EQ(child<QStackedWidget>("chartStack").currentWidget() == &child<QLabel>("chartEmptyText"), noRaces);
    if (noRaces) {
        EXPECT_EQ(child<QLabel>("chartEmptyText").text(), ReportWindow::noRacesText());
    }

    // Back to every venue, surface and distance, from the last day on.
    chooseEntry(child<QComboBox>("venue"), QString::fromUtf16(u"全場"));
    chooseEntry(child<QComboBox>("surface"), QString::fromUtf16(u"全て"));
    chooseEntry(child<QComboBox>("distance"), history::distanceBandCaption(history::DistanceBand::Any));
    // With the other filters cleared, the period still spans the whole history, from the first
    // race day to the last.
    auto& from = child<QDateEdit>("dateFrom");
    EXPECT_EQ(from.date(), kDays[0]);
    EXPECT_EQ(child<QDateEdit>("dateTo").date(), kDays[2]);
    from.setFocus();
    // With the day section selected, the typed digits replace only the day, so 2024/06/01 becomes
    // 2024/06/08. The assertion after it makes sure that the typing arrived before the report is
    // judged.
    from.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&from, QStringLiteral("08"));
    ASSERT_EQ(from.date(), kDays[2]);
    EXPECT_EQ(m_window->filter().from, QStringLiteral("20240608"));
    EXPECT_EQ(m_window->report().days, 1);
    // Only rank 1 is ticked, as at the start, so there is one line.
    ASSERT_EQ(chartLines().size(), 1);
    EXPECT_EQ(chartLines().first().size(), 2) << "the start and the one day";

    // A period that ends before it starts holds no race.
    auto& to = child<QDateEdit>("dateTo");
    to.setFocus();
    to.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&to, QStringLiteral("01"));
    ASSERT_EQ(to.date(), kDays[0]);
    // The start is now 6/8 and the end 6/1. Such a period is taken as it stands: the dates are not
    // swapped, the report is empty and no message appears.
    EXPECT_EQ(m_window->report().races, 0);
    EXPECT_EQ(child<QStackedWidget>("chartStack").currentWidget(), &child<QLabel>("chartEmptyText"));
    EXPECT_EQ(child<QLabel>("chartEmptyText").text(), ReportWindow::noRacesText());
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

// The odds filter typed as a user would: the lower bound alone, then both.
TEST_F(ReportWindowTest, TheOddsFilterKeepsTheRunnersWithinItsBounds)
{
    makeHistory();
    openWindow();
    // Before a bound is entered, each box shows a text in place of a number, so a user does not
    // read the resting value as a limit.
    auto& low = child<QDoubleSpinBox>("oddsMin");
    auto& high = child<QDoubleSpinBox>("oddsMax");
    EXPECT_EQ(low.text(), QString::fromUtf16(u"下限なし"));
    EXPECT_EQ(high.text(), QString::fromUtf16(u"上限なし"));

    // A maximum of 0 means that there is no upper bound, in the box as in the filter. The first
    // case thus keeps odds from 3.0 upwards and the second those from 3.0 to 9.9.
    const struct {
        double min;
        double max;
    } bounds[] = {{3.0, 0}, {3.0, 9.9}};
    for (const auto& bound : bounds) {
        low.setValue(bound.min);
        high.setValue(bound.max);
        history::ReportFilter filter;
        filter.oddsMin = bound.min;
        filter.oddsMax = bound.max;
        // The filter is checked apart from the table, so that a failure shows whether the boxes or
        // the report went wrong.
        EXPECT_DOUBLE_EQ(m_window->filter().oddsMin, bound.min);
        EXPECT_DOUBLE_EQ(m_window->filter().oddsMax, bound.max);
        const history::ReportTable expected = history::reportTable(
            history::runReport(m_history, filter, Grouping::TotalRateRank), filter, FigureStyle::Screen);
        EXPECT_EQ(rowsOf(child<QTableWidget>("groupTable")), rowsOf(expected.groupHeader, expected.groupRows));
        const QString summary = child<QLabel>("summary").text();
        EXPECT_EQ(summary, expected.summary.join(u'\n'));
        EXPECT_TRUE(summary.contains(QString::fromUtf16(u"オッズの判定: 単勝オッズ"))) << summary.toStdString();
    }
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(ReportWindowTest, CsvButtonWritesTheTableInTheChosenEncoding)
{
    makeHistory();
    // The setting has to be written before the window is built, as the window takes its first
    // encoding from it.
    m_settings.setValue(QStringLiteral("Report"), QStringLiteral("CsvEncoding"), QStringLiteral("cp932"));
    openWindow();
    auto& encoding = child<QComboBox>("csvEncoding");
    EXPECT_EQ(encoding.currentText(), QStringLiteral("CP932")) << "the setting's encoding comes first";

    QTemporaryDir folder;
    QString asked;
    QString path = folder.filePath(QStringLiteral("report.csv"));
    // The callback holds path by reference. The later steps change that variable to an unreachable
    // folder and to an empty path, and the same callback then returns the new value.
    m_window->chooseCsvPath = [&](QWidget*, const QString& suggested) {
        asked = suggested;
        return path;
    };
    // The first cell of the file is the caption of the grouping. This one begins with 予, whose
    // bytes differ between the two encodings and so show which was used.
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"予想人気"));
    // UTF-8 comes second on purpose: it is the last choice made, and the check of the stored
    // setting after the loop expects utf8 in place of the cp932 written at the start.
    const struct {
        const char* entry;
        history::CsvEncoding encoding;
        QByteArray start;
    } cases[] = {
        {"CP932", history::CsvEncoding::Cp932, QByteArray("\x97\x5c", 2)}, // 予 of 予想人気
        {"UTF-8 (BOM)", history::CsvEncoding::Utf8WithBom, QByteArray("\xEF\xBB\xBF\xE4\xBA\x88")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.entry);
        chooseEntry(encoding, QString::fromLatin1(entry.entry));
        QTest::mouseClick(&child<QPushButton>("csvButton"), Qt::LeftButton);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(entry.start));
        // The start proves the encoding, and this comparison proves the rest: the whole file
        // equals the window's plain table in that encoding, even though the screen shows units.
        EXPECT_EQ(bytes, history::reportCsv(m_window->table(FigureStyle::Plain), entry.encoding));
    }
    EXPECT_TRUE(asked.endsWith(QStringLiteral(".csv")));
    EXPECT_EQ(m_settings.reportCsvEncoding(), QStringLiteral("utf8")) << "the last choice is kept";
    EXPECT_TRUE(child<QLabel>("status").text().contains(QStringLiteral("report.csv")));
    EXPECT_TRUE(m_messenger.messages.isEmpty());

    // A folder that is not there: the error is a message and the window stays.
    path = folder.filePath(QStringLiteral("missing/report.csv"));
    QTest::mouseClick(&child<QPushButton>("csvButton"), Qt::LeftButton);
    // The two successful exports left no message, so the count of 1 belongs to this failure alone.
    // It still reads 1 after the cancelled export below.
    ASSERT_EQ(m_messenger.messages.size(), 1);
    EXPECT_EQ(m_messenger.messages.first().title, QString::fromUtf16(u"CSV出力"));
    EXPECT_TRUE(m_messenger.messages.first().text.contains(QStringLiteral("missing")));
    EXPECT_TRUE(m_window->isVisible());

    // No path chosen: nothing is written and nothing said.
    path.clear();
    QTest::mouseClick(&child<QPushButton>("csvButton"), Qt::LeftButton);
    EXPECT_EQ(m_messenger.messages.size(), 1);
}

TEST_F(ReportWindowTest, AnEmptyHistoryShowsATextInsteadOfTheChart)
{
    // makeHistory is left out on purpose, so that the window meets a path without a file.
    openWindow();
    EXPECT_FALSE(QFile::exists(m_install.folders().historyPath())) << "the window does not create the history";
    auto& stack = child<QStackedWidget>("chartStack");
    EXPECT_EQ(stack.currentWidget(), &child<QLabel>("chartEmptyText"));
    EXPECT_EQ(child<QLabel>("chartEmptyText").text(), ReportWindow::emptyHistoryText());
    // The tables and the date fields have to cope with no data: only the header row remains, and
    // the dates are disabled because no race day gives them a range.
    EXPECT_EQ(child<QTableWidget>("groupTable").rowCount(), 1) << "only the header";
    EXPECT_TRUE(child<QLabel>("summary").text().contains(QString::fromUtf16(u"開催日数: 0")));
    EXPECT_FALSE(child<QDateEdit>("dateFrom").isEnabled());
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"RT順位"));
    // Choosing a grouping still works without data and renames the first column.
    EXPECT_EQ(test::cellText(child<QTableWidget>("groupTable"), 1, 1), QString::fromUtf16(u"RT順位"));
    EXPECT_EQ(test::cutCellsOfWindow(*m_window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_window, QStringLiteral("report_window_empty"));
    child<QTabWidget>("reportPages").setCurrentIndex(2);
    // The calibration page gives the same reason as the profit chart, the empty history, and not
    // the one for missing forecasts that a filled history can call for.
    EXPECT_EQ(child<QLabel>("calibrationEmptyText").text(), ReportWindow::emptyHistoryText());
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

// 期待値 and 勝率順位 by the stored 勝率, and the tab that shows how the
// stored 勝率 and 複勝率 came true: a point per decile beside the diagonal,
// the market's figure beside the forecast's, and the log-loss per race.
TEST_F(ReportWindowTest, GroupsByExpectedValueAndWinProbabilityAndShowsTheirCalibration)
{
    makeHistory();
    openWindow();
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"期待値"));
    // The captions are numbered from 1 and listed here from the lowest band to the highest, in the
    // order the table is expected to have.
    const QStringList bands = {history::expectedValueBandCaption(1), history::expectedValueBandCaption(2),
                               history::expectedValueBandCaption(3), history::expectedValueBandCaption(4)};
    QStringList shown;
    for (int row = 2; row <= child<QTableWidget>("groupTable").rowCount(); ++row)
        shown.append(test::cellText(child<QTableWidget>("groupTable"), 1, row));
    // Holds only because the made-up forecasts spread over all four bands; if they were changed so
    // that one band stayed empty, its row would be missing here.
    EXPECT_EQ(shown, bands) << "every band met, lowest first";
    EXPECT_EQ(test::cutCellsOfWindow(*m_window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_window, QStringLiteral("report_window_expected_value"));
    EXPECT_TRUE(child<QLabel>("summary").text().contains(QString::fromUtf16(u"期待値がなく除外した馬: 勝率なし ")))
        << child<QLabel>("summary").text().toStdString();
    showChart();
    clickEntry(child<history::ui::CheckableComboBox>("chartGroups"), bands.at(3));
    // The first band is ticked from the start and the fourth was added by the click, so the second
    // series carries the name of the highest band.
    ASSERT_EQ(profitChart()->series().size(), 2);
    EXPECT_EQ(profitChart()->series().at(1)->name(), QString::fromUtf16(u"単勝 期待値 120%以上"));

    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"勝率順位"));
    EXPECT_EQ(test::cellText(child<QTableWidget>("groupTable"), 1, 1), QString::fromUtf16(u"勝率順位"));
    EXPECT_TRUE(child<QLabel>("summary").text().contains(QString::fromUtf16(u"勝率がなく除外した馬: ")))
        << child<QLabel>("summary").text().toStdString();

    // The calibration tab, clicked.
    QTabBar* tabs = child<QTabWidget>("reportPages").tabBar();
    ASSERT_EQ(tabs->tabText(2), QString::fromUtf16(u"勝率の較正"));
    // The rectangle of a tab is given in the coordinates of the tab bar, so the click is sent to
    // the bar and not to the tab widget around it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCoreApplication::processEvents();
    // Worked out from the history apart from the window. It must not be empty, or the comparisons
    // of its panels would have nothing to compare.
    const history::CalibrationChart expected = history::calibrationChart(history::evaluateForecasts(m_history));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(child<QStackedWidget>("calibrationStack").currentWidget(),
              m_window->findChild<QWidget*>(QStringLiteral("calibrationChart")));
    EXPECT_EQ(child<QLabel>("calibrationCaption").text(), expected.logLossLine + u'\n' + expected.note);
    EXPECT_TRUE(
        child<QLabel>("calibrationCaption").text().startsWith(QString::fromUtf16(u"ログロス（1レースあたり）: 予想 ")));
    // The market's figure is found only in the panel for 勝率; the one for 複勝率 has the diagonal and
    // the forecast alone.
    const struct {
        const char* view;
        const char16_t* title;
        QStringList series; // in the legend
    } panels[] = {
        {"calibrationChart1",
         u"勝率",
         {history::calibrationDiagonalName(), QString::fromUtf16(u"予想"), QString::fromUtf16(u"市場（1/オッズ）")}},
        {"calibrationChart2", u"複勝率", {history::calibrationDiagonalName(), QString::fromUtf16(u"予想")}},
    };
    for (qsizetype p = 0; p < 2; ++p) {
        SCOPED_TRACE(panels[p].view);
        QChart* chart = child<QChartView>(panels[p].view).chart();
        EXPECT_EQ(chart->title(), QString::fromUtf16(panels[p].title));
        QStringList legend;
        qsizetype points = 0;
        // Hidden markers are left out: solid and hollow points are separate series in the chart,
        // and only one of each pair is to appear in the legend.
        for (QLegendMarker* marker : chart->legend()->markers()) {
            if (marker->isVisible())
                legend.append(marker->label());
        }
        // The diagonal is a line series and drops out at the cast, so only real points are
        // counted, solid and hollow together.
        for (QAbstractSeries* series : chart->series()) {
            if (auto* scatter = qobject_cast<QScatterSeries*>(series))
                points += scatter->count();
        }
        EXPECT_EQ(legend, panels[p].series) << "the hollow points' series stay out of the legend";
        // Each expected series holds solid and hollow points in one list, so the totals are
        // compared and not the number of series.
        qsizetype expectedPoints = 0;
        for (const history::CalibrationSeries& series : expected.panels.at(p).series)
            expectedPoints += series.points.size();
        EXPECT_EQ(points, expectedPoints);
        EXPECT_GE(points, 2);
        auto* diagonal = qobject_cast<QLineSeries*>(chart->series().first());
        ASSERT_TRUE(diagonal);
        // From end to end of the axes, a little past 0 and the top tick.
        ASSERT_EQ(diagonal->count(), 2);
        // Equal coordinates at both ends put the line on the diagonal. It must begin at or before
        // 0 and reach at least the panel's upper limit, so that it crosses the whole range.
        EXPECT_EQ(diagonal->at(0).x(), diagonal->at(0).y());
        EXPECT_LE(diagonal->at(0).x(), 0);
        EXPECT_EQ(diagonal->at(1).x(), diagonal->at(1).y());
        EXPECT_GE(diagonal->at(1).x(), expected.panels.at(p).high);
    }
    EXPECT_EQ(test::cutChartLabelsOfWindow(*m_window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_window, QStringLiteral("report_calibration"));

    // A point's text under the pointer: one clear of the axes.
    QChartView& view = child<QChartView>("calibrationChart1");
    // Looks for the highest point among all scatter series, since points near 0 lie on the axis.
    // The loop's condition skips series of other kinds, for which scatter is null.
    QScatterSeries* pointed = nullptr;
    QPointF point;
    for (QAbstractSeries* series : view.chart()->series()) {
        auto* scatter = qobject_cast<QScatterSeries*>(series);
        for (qsizetype i = 0; scatter && i < scatter->count(); ++i) {
            if (!pointed || scatter->at(i).y() > point.y()) {
                pointed = scatter;
                point = scatter->at(i);
            }
        }
    }
    ASSERT_TRUE(pointed);
    ASSERT_GT(point.y(), 0);
    const QPoint at = view.mapFromScene(view.chart()->mapToPosition(point, pointed));
    QWindow* window = m_window->windowHandle();
    // As with the profit chart, the pointer starts away from the point so that the second move
    // enters it.
    QTest::mouseMove(window, view.viewport()->mapTo(m_window.get(), at + QPoint(40, 40)));
    QTest::mouseMove(window, view.viewport()->mapTo(m_window.get(), at));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf16(u"頭（実際の95%区間"))) << QToolTip::text().toStdString();
    QToolTip::hideText();

    // Another period reads the stored figures of that period.
    auto& from = child<QDateEdit>("dateFrom");
    // Only the start of the period is moved. The end stays on the last race day, so the note below
    // names 2024/06/08 on both sides.
    from.setFocus();
    from.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&from, QStringLiteral("08"));
    ASSERT_EQ(from.date(), kDays[2]);
    EXPECT_TRUE(m_window->calibration().note.startsWith(QStringLiteral("2024/06/08～2024/06/08")))
        << m_window->calibration().note.toStdString();
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

// The text a resting pointer on a point of `series` shows, as the window
// system asks for it after the pointer has stayed a moment; empty when none.
QString restingText(QChartView& view, QAbstractSeries* series, const QPointF& value)
{
    // Sends the tooltip event straight to the viewport, so neither the mouse nor a delay is
    // involved. The result is read at once, and a tooltip still open from an earlier call could be
    // mistaken for the answer, so callers hide it when they turn to another chart.
    const QPoint at = view.mapFromScene(view.chart()->mapToPosition(value, series));
    QHelpEvent rest(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.viewport(), &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// At the window's smallest size, both charts read whole, every axis title
// included, and a resting pointer reads a point's figures, as the help says.
TEST_F(ReportWindowTest, AtItsSmallestTheChartsReadWholeAndAPointTellsItsFigures)
{
    makeHistory();
    openWindow();
    // The layout's own minimum is used, not a fixed size, so the test follows when controls are
    // added to the window.
    m_window->resize(m_window->minimumSizeHint());
    QCoreApplication::processEvents();

    showChart();
    clickEntry(child<history::ui::CheckableComboBox>("chartGroups"), QString::fromUtf16(u"2位"));
    QCoreApplication::processEvents();
    EXPECT_EQ(test::cutChartLabelsOfWindow(*m_window).join(u'\n').toStdString(), "");
    // Searches within the profit chart's own widget and so does not depend on which chart view
    // comes first in the window.
    QChartView* profit = child<QWidget>("profitChart").findChild<QChartView*>();
    ASSERT_TRUE(profit);
    ASSERT_EQ(profit->chart()->series().size(), 2);
    for (const int line : {0, 1}) {
        auto* series = static_cast<QLineSeries*>(profit->chart()->series().at(line));
        SCOPED_TRACE(line);
        // Index 2 is the second race day, because index 0 is the starting point of the line.
        EXPECT_EQ(restingText(*profit, series, series->at(2)), m_window->chart().lines.at(line).pointTexts.at(2));
    }
    test::saveScreenshot(*m_window, QStringLiteral("report_profit_smallest"));
    QToolTip::hideText();

    child<QTabWidget>("reportPages").setCurrentIndex(2);
    QCoreApplication::processEvents();
    // Gives the charts on the page just shown a moment to take their final size before their
    // labels are measured.
    QTest::qWait(50);
    ASSERT_FALSE(m_window->calibration().isEmpty());
    EXPECT_EQ(test::cutChartLabelsOfWindow(*m_window).join(u'\n').toStdString(), "");
    const history::CalibrationChart& drawn = m_window->calibration();
    for (const char* name : {"calibrationChart1", "calibrationChart2"}) {
        SCOPED_TRACE(name);
        QChartView& view = child<QChartView>(name);
        // The 17th character of the name is its number, so 1 leads to panel 0 and 2 to panel 1. A
        // change to the length of these names would break the index.
        const history::CalibrationPanel& panel = drawn.panels.at(name[16] - '1');
        // The first solid point of the forecast's series.
        QScatterSeries* forecast = nullptr;
        for (QAbstractSeries* series : view.chart()->series()) {
            auto* scatter = qobject_cast<QScatterSeries*>(series);
            // The first scatter series that holds a point is taken. The forecast's series come
            // before the market's, so it belongs to the forecast.
            if (!forecast && scatter && scatter->count() > 0)
                forecast = scatter;
        }
        ASSERT_TRUE(forecast);
        QString expected;
        // The drawn point carries no text of its own, so its text is found by its coordinates in
        // the panel's first series, the forecast. The first match counts.
        for (const history::CalibrationPoint& point : panel.series.first().points) {
            if (expected.isEmpty() && QPointF(point.predicted, point.observed) == forecast->at(0))
                expected = point.text;
        }
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(restingText(view, forecast, forecast->at(0)), expected);
    }
    test::saveScreenshot(*m_window, QStringLiteral("report_calibration_smallest"));
    QToolTip::hideText();
}

// Where the forecast and the market fall on the same spot, both show: the
// market's orange diamond does not hide the forecast's blue circle, solid or
// hollow.
TEST(CalibrationChartLook, BothSeriesShowWhereTheyFallOnTheSameSpot)
{
    // The chart is put together by hand, because demo data would not reliably place two points on
    // one spot.
    history::CalibrationChart chart;
    history::CalibrationPanel panel;
    panel.title = QString::fromUtf16(u"勝率");
    panel.predictedTitle = QString::fromUtf16(u"予想した勝率");
    panel.observedTitle = QString::fromUtf16(u"実際に勝った割合");
    panel.high = 60;
    // Seven ticks from 0% to 60%, matching the upper limit of the panel.
    for (int tick = 0; tick <= 60; tick += 10)
        panel.ticks.append({double(tick), QStringLiteral("%1%").arg(tick)});
    // Whether a point is solid is set directly and not worked out from the count, so the counts
    // 120 and 12 only keep the point plausible.
    const auto pointAt = [](double predicted, double observed, bool solid) {
        history::CalibrationPoint point;
        point.predicted = predicted;
        point.observed = observed;
        point.count = solid ? 120 : 12;
        point.solid = solid;
        point.text = QStringLiteral("%1 → %2").arg(predicted).arg(observed);
        return point;
    };
    // Three kinds of overlap are covered: both solid on exactly the same spot, both solid and a
    // hair apart at 20 and 20.3, and both hollow on the same spot.
    history::CalibrationSeries forecast{QString::fromUtf16(u"予想"),
                                        {pointAt(5, 6, true), pointAt(20, 22, true), pointAt(45, 40, false)}};
    history::CalibrationSeries market{QString::fromUtf16(u"市場（1/オッズ）"),
                                      {pointAt(5, 6, true), pointAt(20.3, 22.2, true), pointAt(45, 40, false)}};
    panel.series = {forecast, market};
    chart.panels = {panel};

    history::ui::CalibrationChartView view;
    view.resize(420, 380);
    view.draw(chart);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    QChartView* drawn = view.views().first();
    const QImage image = drawn->grab().toImage();
    // The picture may have more pixels than the widget has units. With a ratio of 2, a point at
    // 100 in the view is found at pixel 200 of the picture.
    const qreal ratio = image.devicePixelRatio();
    const QList<QAbstractSeries*> series = drawn->chart()->series();
    // Scatter series: forecast solid, hollow, then market solid, hollow.
    const QColor blue(0x1F, 0x5F, 0xBF);
    const QColor orange(0xE0, 0x7B, 0x00);
    // Adds up the differences of red, green and blue and allows less than 60 in total, which takes
    // in the softened edges of a marker. The two marker colours themselves are 412 apart, so no
    // pixel counts as both.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    for (const QPointF& spot : {QPointF(5, 6), QPointF(20, 22), QPointF(45, 40)}) {
        SCOPED_TRACE(testing::Message() << spot.x() << "," << spot.y());
        // Series 0 is the diagonal, so 1 is the first scatter series. It serves only to turn the
        // values into a position in the view.
        const QPointF centre = drawn->mapFromScene(drawn->chart()->mapToPosition(spot, series.at(1)));
        int blues = 0;
        int oranges = 0;
        // Examines a square of 19 by 19 units around the spot, large enough to find the rim of a
        // marker that the other one partly covers.
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx) {
                const QColor pixel =
                    image.pixelColor(QPoint(int((centre.x() + dx) * ratio), int((centre.y() + dy) * ratio)));
                // A match adds 1 to its colour's count. At least 6 of each are asked for, so that
                // a single stray pixel is not taken for a marker.
                blues += near(pixel, blue);
                oranges += near(pixel, orange);
            }
        }
        EXPECT_GE(blues, 6) << "the forecast shows";
        EXPECT_GE(oranges, 6) << "the market shows";
    }
    test::saveScreenshot(view, QStringLiteral("calibration_overlap"));
}

TEST_F(ReportWindowTest, TheCalibrationTabSaysWhenNoWinProbabilityIsStored)
{
    makeHistory();
    // Removes the stored probabilities after the import but before the window reads them. Races
    // and results remain, so this is a filled history without forecasts and not an empty one.
    m_history.execute(QStringLiteral("UPDATE hist_runners SET win_prob = NULL, place_prob = NULL, index_prob = NULL"));
    openWindow();
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"期待値"));
    // The expected value needs a stored probability, so no runner falls into a band and only the
    // header row is left.
    EXPECT_EQ(child<QTableWidget>("groupTable").rowCount(), 1) << "only the header";
    child<QTabWidget>("reportPages").setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QStackedWidget>("calibrationStack").currentWidget(), &child<QLabel>("calibrationEmptyText"));
    // The text names the missing forecasts, unlike the one for an empty history. The caption with
    // the log-loss is hidden, as there is no figure to put in it.
    EXPECT_EQ(child<QLabel>("calibrationEmptyText").text(), history::noForecastsText());
    EXPECT_FALSE(child<QLabel>("calibrationCaption").isVisible());
    test::saveScreenshot(*m_window, QStringLiteral("report_calibration_empty"));
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

// The help page explains every grouping the window offers, in the words of
// its tooltip.
TEST(ReportHelp, ThePageExplainsEveryGrouping)
{
    // Reads the page from the help folder of the source, so a grouping whose caption or
    // explanation changes has to be changed there as well.
    QFile page(QStringLiteral(TARBEK_HELP_SOURCE) + QStringLiteral("/history.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const history::GroupingInfo& info : history::groupings()) {
        // The caption must stand alone as a term of the page's definition list, while the
        // explanation may be found anywhere on the page but has to match word for word, line
        // breaks included.
        EXPECT_TRUE(html.contains(QStringLiteral("<dt>") + info.caption + QStringLiteral("</dt>")))
            << info.caption.toStdString();
        EXPECT_TRUE(html.contains(info.explanation)) << info.explanation.toStdString();
    }
}

} // namespace
