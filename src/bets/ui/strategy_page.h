#pragma once

#include "bets/backtest.h"
#include "history/history_report.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace tarbek::app {
class UserSettings;
}
namespace tarbek::app::ui {
class UserActions;
}
namespace tarbek::db {
class Database;
}
namespace tarbek::history::ui {
class ProfitChartView;
}

namespace tarbek::bets::ui {

// The tab 「戦略の検証」 of 成績検証: a betting rule (bet type, selection by
// 期待値, probability rank or threshold, flat or Kelly stakes from a
// starting bank) run walk-forward over the races the window's filters take,
// with its figures (回収率 with its 95 % interval, the market's baseline, the
// drawdown and the longest losing run) and the bank's curve. Ten seasons
// take well under a second: the run holds the window with a busy cursor.
class StrategyPage : public QWidget {
    Q_OBJECT

public:
    // `history` is the window's connection (open or not); `filter` gives the
    // window's filters as they stand.
    StrategyPage(db::Database& history, std::function<history::ReportFilter()> filter, app::UserSettings& settings,
                 app::ui::UserActions& actions, QWidget* parent = nullptr);

    // The rule the controls describe.
    BacktestRule chosenRule() const;
    const BacktestResult& result() const { return m_result; }

    // Runs the rule (the 検証 button).
    void run();

private:
    void selectionChanged();
    void show(const BacktestRule& rule);

    db::Database& m_history;
    std::function<history::ReportFilter()> m_filter;
    app::ui::UserActions& m_actions;
    BacktestResult m_result;

    QComboBox* m_type;
    QComboBox* m_selection;
    QDoubleSpinBox* m_threshold;
    QComboBox* m_staking;
    QSpinBox* m_flatStake;
    QSpinBox* m_bank;
    QDoubleSpinBox* m_fraction;
    QDoubleSpinBox* m_raceCap;
    QPushButton* m_run;
    QLabel* m_rule;
    QLabel* m_problem;
    QTableWidget* m_figures;
    QStackedWidget* m_chartStack;
    // Made with the first curve to draw: until then the window's charts are
    // its own.
    history::ui::ProfitChartView* m_chart = nullptr;
    QLabel* m_noChart;
};

} // namespace tarbek::bets::ui
