/*
 * Builds the controls of a betting rule, runs that rule over past races and shows the outcome. The
 * constructor fills the controls from the settings and lays them out; selectionChanged then fits
 * the threshold box to the chosen selection. The button leads through the user actions to run,
 * which joins chosenRule with the window's filter, loads the races and leaves the outcome in
 * m_result. show reads m_result for the message, the figures and the bank's curve, so it has to
 * follow the run whose rule it is given.
 */
#include "bets/ui/strategy_page.h"

#include "app/settings.h"
#include "app/ui/user_actions.h"
#include "bets/backtest_figures.h"
#include "bets/backtest_history.h"
#include "bets/bets_output.h"
#include "db/database.h"
#include "history/ui/profit_chart_view.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarbek::bets::ui {

namespace {

// The busy cursor for the length of a run, restored however it ends.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so this set needs exactly one restore, which the
    // destructor gives even when the run throws.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Sets the object name and hands the same pointer back, so a widget can be made, named and stored
// within one member initialiser.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

StrategyPage::StrategyPage(db::Database& history, std::function<history::ReportFilter()> filter,
                           app::UserSettings& settings, app::ui::UserActions& actions, QWidget* parent)
    : QWidget(parent), m_history(history), m_filter(std::move(filter)), m_actions(actions),
      m_type(named(new QComboBox(this), "strategyType")), m_selection(named(new QComboBox(this), "strategySelection")),
      m_threshold(named(new QDoubleSpinBox(this), "strategyThreshold")),
      m_staking(named(new QComboBox(this), "strategyStaking")),
      m_flatStake(named(new QSpinBox(this), "strategyFlatStake")), m_bank(named(new QSpinBox(this), "strategyBank")),
      m_fraction(named(new QDoubleSpinBox(this), "strategyFraction")),
      m_raceCap(named(new QDoubleSpinBox(this), "strategyRaceCap")),
      m_run(named(new QPushButton(QString::fromUtf16(u"検証"), this), "strategyRun")),
      m_rule(named(new QLabel(this), "strategyRule")), m_problem(named(new QLabel(this), "strategyProblem")),
      m_figures(named(new QTableWidget(this), "strategyFigures")),
      m_chartStack(named(new QStackedWidget(this), "strategyChartStack")),
      m_noChart(named(new QLabel(this), "strategyNoChart"))
{
    // The item data carries the enum value as an int, and chosenRule casts it back. The order and
    // captions of the items can therefore change without changing the rule; the same holds for the
    // selection and staking boxes.
    for (BetType type : allBetTypes())
        m_type->addItem(japaneseName(type), int(type));
    m_selection->addItem(QString::fromUtf16(u"期待値（%）以上"), int(Selection::ExpectedValue));
    m_selection->addItem(QString::fromUtf16(u"確率の上位（点）"), int(Selection::Top));
    m_selection->addItem(QString::fromUtf16(u"確率（%）以上"), int(Selection::Probability));
    m_selection->setToolTip(QString::fromUtf16(u"期待値で選べるのは単勝だけです"));
    m_staking->addItem(QString::fromUtf16(u"定額"), int(Staking::Flat));
    m_staking->addItem(QString::fromUtf16(u"ケリー基準"), int(Staking::Kelly));
    m_staking->setToolTip(QString::fromUtf16(u"ケリー基準は単勝だけです"));
    m_flatStake->setRange(100, 100000);
    m_flatStake->setSingleStep(100);
    m_flatStake->setValue(100);
    m_flatStake->setSuffix(QString::fromUtf16(u" 円"));
    // The settings' own figures are taken as they are: a bank or fraction
    // out of range is refused with the rules' message, not clamped here.
    m_bank->setRange(0, 1000000000);
    m_bank->setSingleStep(10000);
    m_bank->setGroupSeparatorShown(true);
    m_bank->setSuffix(QString::fromUtf16(u" 円"));
    // The setting is clamped while still 64 bits wide, as the spin box holds an int: 5,000,000,000
    // becomes 1,000,000,000 instead of overflowing in the cast.
    m_bank->setValue(int(std::clamp<qint64>(settings.betBank(), 0, 1000000000)));
    // The range runs past 1, so that a fraction of 1.5 in the settings stays visible and reaches
    // the rule check as 1.5.
    m_fraction->setRange(0, 2);
    m_fraction->setDecimals(2);
    m_fraction->setSingleStep(0.05);
    m_fraction->setValue(settings.kellyFraction());
    m_raceCap->setRange(0, 200);
    m_raceCap->setDecimals(1);
    m_raceCap->setSuffix(QStringLiteral(" %"));
    // The setting is a share and the box shows per cent: 0.05 appears as 5.0 %, and chosenRule
    // divides by 100 again.
    m_raceCap->setValue(100 * settings.raceStakeCap());

    auto* rules = new QHBoxLayout;
    const auto labelled = [this, rules](const char16_t* caption, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf16(caption), this);
        label->setBuddy(field);
        rules->addWidget(label);
        rules->addWidget(field);
    };
    labelled(u"券種", m_type);
    labelled(u"選び方", m_selection);
    // The threshold has no caption of its own: it belongs to the selection before it, and its
    // suffix (% or 点) tells the unit.
    rules->addWidget(m_threshold);
    labelled(u"賭け方", m_staking);
    rules->addWidget(m_flatStake);
    rules->addStretch(1);
    auto* bank = new QHBoxLayout;
    const auto banked = [this, bank](const char16_t* caption, QWidget* field) {
        auto* label = new QLabel(QString::fromUtf16(caption), this);
        label->setBuddy(field);
        bank->addWidget(label);
        bank->addWidget(field);
    };
    banked(u"資金", m_bank);
    banked(u"ケリー係数", m_fraction);
    banked(u"1レースの上限", m_raceCap);
    bank->addStretch(1);
    bank->addWidget(m_run);

    m_rule->setWordWrap(true);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #A00000;"));
    m_problem->hide();
    m_figures->setColumnCount(2);
    m_figures->setHorizontalHeaderLabels({QString::fromUtf16(u"項目"), QString::fromUtf16(u"値")});
    m_figures->verticalHeader()->hide();
    m_figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_figures->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_figures->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_figures->setMinimumWidth(300);
    m_noChart->setAlignment(Qt::AlignCenter);
    m_noChart->setWordWrap(true);
    // This text stands until the first run; show replaces it when a run gives no curve.
    m_noChart->setText(QString::fromUtf16(u"条件を選んで「検証」を押すと、資金の推移を表示します"));
    m_chartStack->addWidget(m_noChart);

    auto* results = new QHBoxLayout;
    results->addWidget(m_figures, 2);
    results->addWidget(m_chartStack, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rules);
    layout->addLayout(bank);
    layout->addWidget(m_rule);
    layout->addWidget(m_problem);
    layout->addLayout(results, 1);

    connect(m_selection, &QComboBox::currentIndexChanged, this, &StrategyPage::selectionChanged);
    connect(m_staking, &QComboBox::currentIndexChanged, this, &StrategyPage::selectionChanged);
    connect(m_run, &QPushButton::clicked, this,
            [this] { m_actions.read(QString::fromUtf16(u"戦略の検証"), [this] { run(); }); });
    // Index 1 is the selection by probability rank. Selection by 期待値, at index 0, works for 単勝
    // alone, so it would not suit the other bet types.
    m_selection->setCurrentIndex(1);
    // Called directly as well, so the threshold box and the enabled fields are set up even if the
    // index change above sent no signal.
    selectionChanged();
}

void StrategyPage::selectionChanged()
{
    const auto selection = static_cast<Selection>(m_selection->currentData().toInt());
    switch (selection) {
    case Selection::ExpectedValue:
        // The decimals come before the range and the value, because a QDoubleSpinBox rounds both
        // to the decimals in force. With 0 decimals still set, a probability of 12.5 would lose
        // its half.
        m_threshold->setDecimals(0);
        m_threshold->setRange(0, 1000);
        m_threshold->setSuffix(QStringLiteral(" %"));
        m_threshold->setValue(100);
        break;
    case Selection::Top:
        m_threshold->setDecimals(0);
        m_threshold->setRange(1, 100);
        m_threshold->setSuffix(QString::fromUtf16(u" 点"));
        m_threshold->setValue(1);
        break;
    case Selection::Probability:
        m_threshold->setDecimals(1);
        m_threshold->setRange(0, 100);
        m_threshold->setSuffix(QStringLiteral(" %"));
        m_threshold->setValue(20);
        break;
    }
    // The flat stake counts for 定額, the fraction and the race cap for ケリー基準; the fields of the
    // other staking are greyed out but keep their values.
    const bool kelly = static_cast<Staking>(m_staking->currentData().toInt()) == Staking::Kelly;
    m_flatStake->setEnabled(!kelly);
    m_fraction->setEnabled(kelly);
    m_raceCap->setEnabled(kelly);
}

BacktestRule StrategyPage::chosenRule() const
{
    BacktestRule rule;
    rule.type = static_cast<BetType>(m_type->currentData().toInt());
    rule.selection = static_cast<Selection>(m_selection->currentData().toInt());
    // One box feeds all three limits, and rule.selection tells which of them is meant. With 3 点
    // chosen, top is 3 and the two minimums also hold 3, without meaning in that case.
    rule.minimumExpectedValue = m_threshold->value();
    rule.top = int(m_threshold->value());
    rule.minimumProbability = m_threshold->value();
    rule.staking = static_cast<Staking>(m_staking->currentData().toInt());
    rule.flatStake = m_flatStake->value();
    rule.stakes.bank = m_bank->value();
    rule.stakes.fraction = m_fraction->value();
    // Per cent back to a share: 5.0 in the box gives 0.05.
    rule.stakes.raceCap = m_raceCap->value() / 100;
    return rule;
}

void StrategyPage::run()
{
    // The filter is asked for at each run, so it reflects the window as it stands now, not as it
    // was when the page was made.
    const history::ReportFilter filter = m_filter();
    BacktestRule rule = chosenRule();
    // The odds limits come from the window's filter and have no control on this page; a rule taken
    // from chosenRule alone lacks them.
    rule.oddsMin = filter.oddsMin;
    rule.oddsMax = filter.oddsMax;
    {
        const BusyCursor busy;
        std::vector<BacktestRace> races;
        // With the history closed or the rule refused, nothing is loaded. runBacktest is still
        // called with no races, so m_result is replaced and cannot keep the figures of an earlier
        // run.
        if (m_history.isOpen() && backtestRuleProblem(rule).isEmpty())
            races = loadBacktestRaces(m_history, filter, rule.type);
        m_result = runBacktest(races, rule);
    }
    show(rule);
}

void StrategyPage::show(const BacktestRule& rule)
{
    m_rule->setText(QString::fromUtf16(u"戦略：") + ruleText(rule));
    // The run's own message goes first. An empty message with no race judged is explained here, by
    // whether the history is open.
    QString problem = m_result.problem;
    if (problem.isEmpty() && m_result.racesJudged == 0)
        problem = m_history.isOpen() ? QString::fromUtf16(u"条件に合う成績のあるレースがありません")
                                     : QString::fromUtf16(u"履歴がありません。成績取込のあとで検証できます");
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    const std::vector<BacktestFigure> figures = backtestFigures(m_result);
    m_figures->setRowCount(int(figures.size()));
    for (int row = 0; row < int(figures.size()); ++row) {
        auto* caption = new QTableWidgetItem(figures[size_t(row)].caption);
        auto* value = new QTableWidgetItem(figures[size_t(row)].value);
        caption->setToolTip(figures[size_t(row)].toolTip);
        value->setToolTip(figures[size_t(row)].toolTip);
        // The table takes ownership of the items and deletes those of the previous run that they
        // replace.
        m_figures->setItem(row, 0, caption);
        m_figures->setItem(row, 1, value);
    }
    m_figures->resizeRowsToContents();
    const history::ProfitChart chart = bankChart(m_result);
    // Without a curve the stack turns to the label, and a chart made by an earlier run stays in
    // the stack for later use.
    if (chart.isEmpty()) {
        m_noChart->setText(QString::fromUtf16(u"資金の推移はありません"));
        m_chartStack->setCurrentWidget(m_noChart);
        return;
    }
    // Made once, then redrawn by later runs.
    if (!m_chart) {
        m_chart = named(new history::ui::ProfitChartView(m_chartStack), "strategyChart");
        m_chartStack->addWidget(m_chart);
    }
    m_chart->draw(chart);
    m_chartStack->setCurrentWidget(m_chart);
}

} // namespace tarbek::bets::ui
