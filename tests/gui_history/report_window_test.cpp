// The window 成績検証 over a small history of demo days: the same figures as
// the command line's report, the grouping and filters, the chart of the
// cumulative profit, the CSV export and an empty history.

#include "app/settings.h"
#include "app/ui/user_actions.h"
#include "db/database.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "history/history_report.h"
#include "history/history_store.h"
#include "history/report_table.h"
#include "history/ui/report_window.h"
#include "support/artifacts.h"
#include "support/demo_days.h"
#include "support/recording_messenger.h"
#include "support/temp_install.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/readability.h"
#include "workflow/import_all.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
using history::Grouping;
using history::ui::ReportWindow;

namespace {

const QDate kDays[] = {QDate(2024, 6, 1), QDate(2024, 6, 2), QDate(2024, 6, 8)};

// Every row of a grid, its cells joined by '|'.
QStringList rowsOf(const QTableWidget& table)
{
    QStringList rows;
    for (int row = 1; row <= table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= table.columnCount(); ++column)
            cells.append(test::cellText(table, column, row));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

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
    const int target = combo.findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    combo.setFocus();
    while (combo.currentIndex() < target)
        QTest::keyClick(&combo, Qt::Key_Down);
    while (combo.currentIndex() > target)
        QTest::keyClick(&combo, Qt::Key_Up);
}

class ReportWindowTest : public ::testing::Test {
protected:
    // Three race days with their results, taken into the history by import-all.
    void makeHistory()
    {
        quint32 seed = 31;
        for (const QDate& date : kDays) {
            test::writeSmallDemoDay(m_install.folders().dataFolder(), {date, seed++, 3, 10}, true);
        }
        const workflow::ImportAllSummary summary = workflow::importAllArchives(m_install.state(), {});
        ASSERT_EQ(summary.imported, 3);
        history::openHistory(m_history, m_install.folders().historyPath());
    }

    void openWindow()
    {
        m_window = std::make_unique<ReportWindow>(m_install.folders().historyPath(), m_settings, m_messenger, m_actions,
                                                  &m_owner);
        m_window->load();
        m_owner.show();
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    template <typename T> T& child(const char* name)
    {
        T* widget = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return *widget;
    }

    QList<QPointF> chartPoints()
    {
        const QList<QAbstractSeries*> series = child<QChartView>("profitChart").chart()->series();
        if (series.size() != 1)
            return {};
        return static_cast<QLineSeries*>(series.first())->points();
    }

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

    const struct {
        const char16_t* caption;
        Grouping grouping;
    } groupings[] = {{u"総合率順位", Grouping::TotalRateRank},
                     {u"人気順位", Grouping::Popularity},
                     {u"RT順位", Grouping::RatingRank},
                     {u"WP順位", Grouping::WinPotentialRank}};
    QStringList previousRows;
    for (const auto& grouping : groupings) {
        SCOPED_TRACE(QString::fromUtf16(grouping.caption).toStdString());
        chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(grouping.caption));
        const history::ReportTable expected =
            history::reportTable(history::runReport(m_history, {}, grouping.grouping), {});
        const QStringList groupRows = rowsOf(child<QTableWidget>("groupTable"));
        EXPECT_EQ(groupRows, rowsOf(expected.groupHeader, expected.groupRows));
        EXPECT_EQ(rowsOf(child<QTableWidget>("formationTable")),
                  rowsOf(expected.formationHeader, expected.formationRows));
        EXPECT_EQ(child<QLabel>("summary").text(), expected.summary.join(u'\n'));
        EXPECT_NE(groupRows, previousRows) << "the grouping changes the table";
        EXPECT_GE(groupRows.size(), 4);
        previousRows = groupRows;
        // The chart offers the bets of this grouping's ranks.
        EXPECT_EQ(child<QComboBox>("chartLine").itemText(0),
                  QString::fromUtf16(u"単勝 %1 1").arg(QString::fromUtf16(grouping.caption)));
    }
    EXPECT_TRUE(child<QLabel>("summary").text().contains(QString::fromUtf16(u"開催日数: 3")));

    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"総合率順位"));
    EXPECT_EQ(test::cutCellsOfWindow(*m_window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_window, QStringLiteral("report_window"));
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(ReportWindowTest, FiltersReadTheRacesAgain)
{
    makeHistory();
    openWindow();
    const history::HistoryOverview overview = history::historyOverview(m_history);
    ASSERT_FALSE(overview.venues.isEmpty());

    chooseEntry(child<QComboBox>("venue"), overview.venues.first());
    history::ReportFilter filter;
    filter.venue = overview.venues.first();
    EXPECT_EQ(m_window->filter().venue, filter.venue);
    history::ReportTable expected =
        history::reportTable(history::runReport(m_history, filter, Grouping::TotalRateRank), filter);
    EXPECT_EQ(rowsOf(child<QTableWidget>("groupTable")), rowsOf(expected.groupHeader, expected.groupRows));
    EXPECT_EQ(child<QLabel>("summary").text(), expected.summary.join(u'\n'));

    chooseEntry(child<QComboBox>("surface"), QString::fromUtf16(u"芝"));
    chooseEntry(child<QComboBox>("distance"), history::distanceBandCaption(history::DistanceBand::Mile));
    filter.surface = QString::fromUtf16(u"芝");
    filter.distance = history::DistanceBand::Mile;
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
    auto& from = child<QDateEdit>("dateFrom");
    EXPECT_EQ(from.date(), kDays[0]);
    EXPECT_EQ(child<QDateEdit>("dateTo").date(), kDays[2]);
    from.setFocus();
    from.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&from, QStringLiteral("08"));
    ASSERT_EQ(from.date(), kDays[2]);
    EXPECT_EQ(m_window->filter().from, QStringLiteral("20240608"));
    EXPECT_EQ(m_window->report().days, 1);
    EXPECT_EQ(chartPoints().size(), 1);

    // A period that ends before it starts holds no race.
    auto& to = child<QDateEdit>("dateTo");
    to.setFocus();
    to.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&to, QStringLiteral("01"));
    ASSERT_EQ(to.date(), kDays[0]);
    EXPECT_EQ(m_window->report().races, 0);
    EXPECT_EQ(child<QStackedWidget>("chartStack").currentWidget(), &child<QLabel>("chartEmptyText"));
    EXPECT_EQ(child<QLabel>("chartEmptyText").text(), ReportWindow::noRacesText());
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(ReportWindowTest, TheChartFollowsTheCumulativeProfitOfTheChosenLine)
{
    makeHistory();
    openWindow();
    const history::ReportData data = history::loadReportData(m_history, {});
    auto& line = child<QComboBox>("chartLine");
    const struct {
        const char16_t* entry;
        history::ProfitLine line;
    } cases[] = {
        {u"単勝 総合率順位 1", {history::ProfitLine::Bet::Win, Grouping::TotalRateRank, 1}},
        {u"複勝 総合率順位 2", {history::ProfitLine::Bet::Place, Grouping::TotalRateRank, 2}},
        {u"馬連", {history::ProfitLine::Bet::Formation, Grouping::TotalRateRank, 1, history::Formation::Quinella}},
        {u"３連単", {history::ProfitLine::Bet::Formation, Grouping::TotalRateRank, 1, history::Formation::Trifecta}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(QString::fromUtf16(entry.entry).toStdString());
        chooseEntry(line, QString::fromUtf16(entry.entry));
        const QList<history::ProfitPoint> expected = history::cumulativeProfit(data, entry.line);
        ASSERT_EQ(expected.size(), 3) << "one point per race day";
        const QList<QPointF> points = chartPoints();
        ASSERT_EQ(points.size(), expected.size());
        for (qsizetype i = 0; i < points.size(); ++i) {
            EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(points.at(i).x())).date(),
                      expected.at(i).date);
            EXPECT_EQ(static_cast<qint64>(points.at(i).y()), expected.at(i).cumulativeProfit);
        }
        EXPECT_EQ(child<QStackedWidget>("chartStack").currentWidget()->objectName(), QStringLiteral("profitChart"));
    }

    // The same rank's bet stays chosen under another grouping.
    chooseEntry(line, QString::fromUtf16(u"複勝 総合率順位 2"));
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"人気順位"));
    EXPECT_EQ(line.currentText(), QString::fromUtf16(u"複勝 人気順位 2"));
    const QList<history::ProfitPoint> popular =
        history::cumulativeProfit(data, {history::ProfitLine::Bet::Place, Grouping::Popularity, 2});
    ASSERT_EQ(chartPoints().size(), popular.size());
    EXPECT_EQ(static_cast<qint64>(chartPoints().last().y()), popular.last().cumulativeProfit);
}

TEST_F(ReportWindowTest, CsvButtonWritesTheTableInTheChosenEncoding)
{
    makeHistory();
    m_settings.setValue(QStringLiteral("Report"), QStringLiteral("CsvEncoding"), QStringLiteral("cp932"));
    openWindow();
    auto& encoding = child<QComboBox>("csvEncoding");
    EXPECT_EQ(encoding.currentText(), QStringLiteral("CP932")) << "the setting's encoding comes first";

    QTemporaryDir folder;
    QString asked;
    QString path = folder.filePath(QStringLiteral("report.csv"));
    m_window->chooseCsvPath = [&](QWidget*, const QString& suggested) {
        asked = suggested;
        return path;
    };
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"人気順位"));
    const struct {
        const char* entry;
        history::CsvEncoding encoding;
        QByteArray start;
    } cases[] = {
        {"CP932", history::CsvEncoding::Cp932, QByteArray("\x90\x6c", 2)}, // 人 of 人気順位
        {"UTF-8 (BOM)", history::CsvEncoding::Utf8WithBom, QByteArray("\xEF\xBB\xBF\xE4\xBA\xBA")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.entry);
        chooseEntry(encoding, QString::fromLatin1(entry.entry));
        QTest::mouseClick(&child<QPushButton>("csvButton"), Qt::LeftButton);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(entry.start));
        EXPECT_EQ(bytes, history::reportCsv(m_window->table(), entry.encoding));
    }
    EXPECT_TRUE(asked.endsWith(QStringLiteral(".csv")));
    EXPECT_EQ(m_settings.reportCsvEncoding(), QStringLiteral("utf8")) << "the last choice is kept";
    EXPECT_TRUE(child<QLabel>("status").text().contains(QStringLiteral("report.csv")));
    EXPECT_TRUE(m_messenger.messages.isEmpty());

    // A folder that is not there: the error is a message and the window stays.
    path = folder.filePath(QStringLiteral("missing/report.csv"));
    QTest::mouseClick(&child<QPushButton>("csvButton"), Qt::LeftButton);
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
    openWindow();
    EXPECT_FALSE(QFile::exists(m_install.folders().historyPath())) << "the window does not create the history";
    auto& stack = child<QStackedWidget>("chartStack");
    EXPECT_EQ(stack.currentWidget(), &child<QLabel>("chartEmptyText"));
    EXPECT_EQ(child<QLabel>("chartEmptyText").text(), ReportWindow::emptyHistoryText());
    EXPECT_EQ(child<QTableWidget>("groupTable").rowCount(), 1) << "only the header";
    EXPECT_TRUE(child<QLabel>("summary").text().contains(QString::fromUtf16(u"開催日数: 0")));
    EXPECT_FALSE(child<QDateEdit>("dateFrom").isEnabled());
    chooseEntry(child<QComboBox>("grouping"), QString::fromUtf16(u"RT順位"));
    EXPECT_EQ(test::cellText(child<QTableWidget>("groupTable"), 1, 1), QString::fromUtf16(u"RT順位"));
    EXPECT_EQ(test::cutCellsOfWindow(*m_window).join(u'\n').toStdString(), "");
    test::saveScreenshot(*m_window, QStringLiteral("report_window_empty"));
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

} // namespace
