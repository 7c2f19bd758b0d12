/*
 * Lists the combinations of one bet type for the race held by RaceChances, narrowed by two rows of
 * pick buttons, and works out the expected value at odds typed for the chosen row. showRace and a
 * change of type first rebuild the pick buttons and then redraw, since redraw reads the checked
 * ones. redraw builds the view, gives it to the model and refreshes the odds line. Typed odds are
 * kept per type and ticket text, so they survive changes of type and picks until another race is
 * shown.
 */
#include "bets/ui/bet_chances_window.h"

#include "bets/combination_view.h"
#include "bets/race_chances.h"
#include "bets/result_panel_chances.h"
#include "bets/ui/combination_table_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarbek::bets::ui {

namespace {

// Goes by `order` because a QHash has no fixed order; a number without a button counts as
// unchecked.
QList<int> checkedNumbers(const QHash<int, QToolButton*>& buttons, const QList<int>& order)
{
    QList<int> numbers;
    for (int number : order) {
        if (buttons.value(number) && buttons.value(number)->isChecked())
            numbers.append(number);
    }
    return numbers;
}

} // namespace

BetChancesWindow::BetChancesWindow(const RaceChances& chances, QWidget* parent)
    : QDialog(parent), m_chances(chances), m_type(new QComboBox(this)), m_race(new QLabel(this)),
      m_picks(new QGridLayout), m_summary(new QLabel(this)), m_notice(new QLabel(this)), m_result(new QLabel(this)),
      m_table(new QTableView(this)), m_model(new CombinationTableModel(this)), m_odds(new QLineEdit(this)),
      m_expectedValue(new QLabel(this))
{
    setObjectName(QStringLiteral("betChancesWindow"));
    setWindowTitle(QString::fromUtf16(u"買い目の確率"));
    resize(560, 640);

    m_type->setObjectName(QStringLiteral("betType"));
    // The type travels as the item's data, which chosenType() casts back, so nothing depends on
    // the position in the list.
    for (BetType type : allBetTypes())
        m_type->addItem(japaneseName(type), int(type));
    m_race->setObjectName(QStringLiteral("betRace"));
    auto* top = new QHBoxLayout;
    auto* typeLabel = new QLabel(QString::fromUtf16(u"券種"), this);
    typeLabel->setBuddy(m_type);
    top->addWidget(m_race);
    top->addStretch(1);
    top->addWidget(typeLabel);
    top->addWidget(m_type);

    m_picks->setHorizontalSpacing(2);
    m_picks->setVerticalSpacing(2);

    m_summary->setObjectName(QStringLiteral("betSummary"));
    m_notice->setObjectName(QStringLiteral("betNotice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: #A00000;"));
    m_result->setObjectName(QStringLiteral("betResult"));
    m_result->setWordWrap(true);

    m_table->setObjectName(QStringLiteral("betTable"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Rows of one height: the view then lays out 4,896 of them without
    // measuring each.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setAlternatingRowColors(true);

    m_odds->setObjectName(QStringLiteral("oddsInput"));
    m_odds->setPlaceholderText(QString::fromUtf16(u"例：12.5"));
    m_odds->setMaximumWidth(100);
    m_expectedValue->setObjectName(QStringLiteral("expectedValueLine"));
    auto* oddsLabel = new QLabel(QString::fromUtf16(u"選んだ組番のオッズ"), this);
    oddsLabel->setBuddy(m_odds);
    auto* oddsRow = new QHBoxLayout;
    oddsRow->addWidget(oddsLabel);
    oddsRow->addWidget(m_odds);
    oddsRow->addWidget(m_expectedValue, 1);

    auto* close = new QPushButton(QString::fromUtf16(u"閉じる"), this);
    close->setObjectName(QStringLiteral("betChancesClose"));
    // Otherwise Enter in the odds field would press this button, since push buttons in a QDialog
    // are auto-default, and hide the window.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(m_picks);
    layout->addWidget(m_summary);
    layout->addWidget(m_notice);
    layout->addWidget(m_table, 1);
    layout->addLayout(oddsRow);
    layout->addWidget(m_result);
    layout->addLayout(bottom);

    // Connected after the types are added: the first addItem changes the current index and would
    // run these before the widgets are set up.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        rebuildPicks();
        redraw();
    });
    // selectionModel() must be asked after setModel(), which installs a new one.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &BetChancesWindow::showChosenRow);
    // textEdited reports only the user's typing, so the setText() and clear() calls in
    // showChosenRow do not come back as input.
    connect(m_odds, &QLineEdit::textEdited, this, &BetChancesWindow::oddsTyped);
}

BetType BetChancesWindow::chosenType() const
{
    return static_cast<BetType>(m_type->currentData().toInt());
}

void BetChancesWindow::showRace(const QString& caption)
{
    // Compared before m_shownRace is overwritten. The same race can be shown again after another
    // read, and its typed odds then stay.
    const bool anotherRace = m_chances.raceCode() != m_shownRace;
    m_shownRace = m_chances.raceCode();
    m_race->setText(caption);
    setWindowTitle(QString::fromUtf16(u"買い目の確率 – ") + caption);
    if (anotherRace)
        m_typedOdds.clear();
    rebuildPicks();
    redraw();
}

// Does nothing while the pickable numbers are the same, so the picks stay. Otherwise the buttons
// are made anew and the picks whose numbers still exist are restored: going from 1-16 with 3 and
// 14 picked to 1-12, 3 stays checked and 14 is gone.
void BetChancesWindow::rebuildPicks()
{
    const QList<int> numbers = pickableNumbers(m_chances.raceBets().field, chosenType());
    // The test on m_axis lets the first call build the captions even when there are no numbers.
    if (numbers == m_numbers && !m_axis.isEmpty())
        return;
    // Read with the old m_numbers while the old buttons still exist.
    const QList<int> axis = checkedNumbers(m_axis, m_numbers);
    const QList<int> partners = checkedNumbers(m_partners, m_numbers);
    m_axis.clear();
    m_partners.clear();
    // Deleting a layout item leaves its widget alive, so both are deleted. Doing it at once
    // requires that no pick button's own signal leads here; toggled goes to redraw, which does not
    // rebuild.
    while (QLayoutItem* item = m_picks->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_numbers = numbers;
    const bool brackets = chosenType() == BetType::BracketQuinella;
    const struct {
        const char16_t* caption;
        const char* prefix;
        QHash<int, QToolButton*>* buttons;
        const QList<int>* kept;
    } rows[] = {{u"軸", "axis_", &m_axis, &axis}, {u"相手", "partner_", &m_partners, &partners}};
    for (int row = 0; row < 2; ++row) {
        auto* caption = new QLabel(QString::fromUtf16(rows[row].caption), this);
        caption->setToolTip(row == 0 ? QString::fromUtf16(u"選んだ馬（枠連は枠）を必ず含む組番だけを表示します")
                                     : QString::fromUtf16(u"軸以外は選んだ馬（枠）だけの組番を表示します。"
                                                          u"選ばなければ全馬"));
        m_picks->addWidget(caption, row, 0);
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const int number = numbers.at(i);
            auto* button = new QToolButton(this);
            button->setObjectName(QString::fromLatin1(rows[row].prefix) + QString::number(number));
            button->setText(QString::number(number));
            button->setCheckable(true);
            // Checked before toggled is connected, so restoring picks does not redraw once per
            // button.
            button->setChecked(rows[row].kept->contains(number));
            button->setMinimumWidth(26);
            // A picked runner must read as picked at a glance.
            button->setStyleSheet(QStringLiteral("QToolButton:checked { background: #2060B0; color: #FFFFFF; }"));
            button->setToolTip(brackets ? QString::fromUtf16(u"%1枠").arg(number)
                                        : QString::fromUtf16(u"%1番").arg(number));
            connect(button, &QToolButton::toggled, this, &BetChancesWindow::redraw);
            rows[row].buttons->insert(number, button);
            m_picks->addWidget(button, row, int(i) + 1);
        }
    }
    m_picks->setColumnStretch(int(numbers.size()) + 1, 1);
}

void BetChancesWindow::redraw()
{
    const BetType type = chosenType();
    const BetTable* table = tableOfType(m_chances.tables(), type);
    // A copy, because the table is moved into combinationView while RaceChances keeps the full one
    // for the next redraw.
    BetTable shown;
    if (table)
        shown = *table;
    shown.type = type;
    QString unavailable = m_chances.raceBets().unavailable;
    // No table and no reason is the state before a race has been read.
    if (!table && unavailable.isEmpty())
        unavailable = QString::fromUtf16(u"レースを選ぶと確率を表示します");
    CombinationView view = combinationView(std::move(shown), checkedNumbers(m_axis, m_numbers),
                                           checkedNumbers(m_partners, m_numbers), unavailable);
    view.odds = m_typedOdds.value(int(type));
    // Goes by the full table, so the result line does not depend on the picks.
    m_result->setText(table ? resultLine(*table, m_chances.paid(type)) : QString());
    m_result->setVisible(!m_result->text().isEmpty());
    m_summary->setText(view.summary);
    m_summary->setVisible(!view.summary.isEmpty());
    m_notice->setText(view.notice);
    m_notice->setVisible(!view.notice.isEmpty());
    m_model->setView(std::move(view));
    m_table->scrollToTop();
    // A model reset clears the current row without emitting currentRowChanged, so the odds line is
    // refreshed here.
    showChosenRow();
}

void BetChancesWindow::showChosenRow()
{
    const int row = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    const bool chosen = row >= 0 && row < m_model->rowCount();
    m_odds->setEnabled(chosen);
    if (!chosen) {
        m_odds->clear();
        m_expectedValue->setText(m_model->rowCount() > 0 ? QString::fromUtf16(u"組番を選ぶとオッズを入れられます")
                                                         : QString());
        return;
    }
    const CombinationRow& combination = m_model->view().row(row);
    // 0 stands for no odds typed and leaves the field empty.
    const double odds = m_model->view().odds.value(combination.text, 0);
    m_odds->setText(odds > 0 ? QString::number(odds, 'f', 1) : QString());
    m_expectedValue->setText(expectedValueLine(combination, m_odds->text()));
}

void BetChancesWindow::oddsTyped(const QString& text)
{
    const int row = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const CombinationRow& combination = m_model->view().row(row);
    // Text that does not parse counts as 0, which removes the odds typed before for this ticket.
    const double odds = parseTypedOdds(text).value_or(0);
    QHash<QString, double>& typed = m_typedOdds[int(chosenType())];
    if (odds > 0)
        typed.insert(combination.text, odds);
    else
        typed.remove(combination.text);
    // Stored twice: m_typedOdds feeds the next redraw, while the model's view holds the copy on
    // display.
    m_model->setOdds(row, odds);
    m_expectedValue->setText(expectedValueLine(m_model->view().row(row), text));
}

} // namespace tarbek::bets::ui
