#pragma once

#include "db/database.h"
#include "history/calibration_chart.h"
#include "history/history_report.h"
#include "history/profit_chart.h"
#include "history/report_table.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

class QBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QDateEdit;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace tarbek::app {
class UserSettings;
}
namespace tarbek::app::ui {
class Messenger;
class UserActions;
} // namespace tarbek::app::ui

namespace tarbek::history::ui {

class CalibrationChartView;
class CheckableComboBox;
class ProfitChartView;

// The window 成績検証: how the ratings of the race history have done. The
// filters choose the races (read from history.db once per change), the
// grouping the table by rank; the tab of the chart follows the cumulative
// profit of the chosen bets over the race days, the tab of the calibration
// how the stored 勝率 and 複勝率 came true over the period, and "CSV出力"
// writes the table as a file. The window only reads the history; every change runs as a
// read action.
class ReportWindow : public QDialog {
    Q_OBJECT

public:
    ReportWindow(QString historyPath, app::UserSettings& settings, app::ui::Messenger& messenger,
                 app::ui::UserActions& actions, QWidget* parent = nullptr);
    ~ReportWindow() override;

    // Opens the history and fills the filters and the tables. A missing
    // history file is an empty history; it is not created.
    void load();

    // Asks for the CSV file's path, with a suggested path; empty for none.
    // A file dialog unless a test sets another.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseCsvPath;
    // Asks for the path of a chart's image (.png or .svg); empty for none.
    std::function<QString(QWidget* parent, const QString& suggested)> chooseImagePath;

    // What is on screen, for tests and the CSV: the table with the screen's
    // figures or with the plain numbers of the file.
    const Report& report() const { return m_report; }
    const ReportFilter& filter() const { return m_filter; }
    ReportTable table(FigureStyle style) const;
    // The lines the chart follows, and the chart drawn.
    QList<ProfitLine> chartLines() const;
    const ProfitChart& chart() const { return m_chart; }
    // The calibration over the period chosen, read when its tab is shown.
    const CalibrationChart& calibration() const { return m_calibration; }

    // The text shown instead of the chart when the history holds no race day,
    // when no race of the filter has results, and when no line is chosen.
    static QString emptyHistoryText();
    static QString noRacesText();
    static QString noLinesText();

private:
    void createFilters(QWidget* parent);
    QWidget* createTablesPage();
    QWidget* createChartPage();
    QWidget* createCalibrationPage();
    void fillFilterChoices();
    void reloadData();
    void rebuildReport();
    void fillTables();
    void fillLineChoices();
    void redrawChart();
    // Reads the stored forecasts of the period again when its tab is shown
    // and the period has changed since they were read.
    void redrawCalibration();
    void exportCsv();
    // 「グラフを保存…」 of a chart's page: the chart as shown, as PNG or SVG
    // by the name's suffix.
    void saveChart(QWidget& chart, const QString& name);
    // The button and the context menu's entry that save a chart.
    void addSaveChartEntry(QWidget* page, QBoxLayout* layout, QWidget& chart, const QString& name,
                           const QString& objectName);
    ReportFilter chosenFilter() const;
    void runRead(const QString& caption, const std::function<void()>& work);

    QString m_historyPath;
    app::UserSettings& m_settings;
    app::ui::Messenger& m_messenger;
    app::ui::UserActions& m_actions;

    db::Database m_history;
    HistoryOverview m_overview;
    ReportFilter m_filter;
    ReportData m_data;
    Report m_report;
    ProfitChart m_chart;
    CalibrationChart m_calibration;
    // The period the calibration was read for; none before the first reading.
    std::optional<std::pair<QString, QString>> m_calibrationPeriod;
    // The ranks ticked for the chart; they stay when the grouping changes.
    QList<int> m_chartRanks = {1};
    bool m_filling = false;

    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_venue = nullptr;
    QComboBox* m_surface = nullptr;
    QComboBox* m_distance = nullptr;
    QComboBox* m_class = nullptr;
    QComboBox* m_pattern = nullptr;
    QDoubleSpinBox* m_oddsMin = nullptr;
    QDoubleSpinBox* m_oddsMax = nullptr;
    QComboBox* m_grouping = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableWidget* m_groupTable = nullptr;
    QTableWidget* m_formationTable = nullptr;
    QLabel* m_summary = nullptr;
    QComboBox* m_chartBet = nullptr;
    CheckableComboBox* m_chartGroups = nullptr;
    QStackedWidget* m_chartStack = nullptr;
    ProfitChartView* m_chartView = nullptr;
    QLabel* m_emptyText = nullptr;
    QWidget* m_calibrationPage = nullptr;
    QStackedWidget* m_calibrationStack = nullptr;
    CalibrationChartView* m_calibrationView = nullptr;
    QLabel* m_calibrationEmptyText = nullptr;
    QLabel* m_logLoss = nullptr;
    QComboBox* m_encoding = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace tarbek::history::ui
