#pragma once

#include "bets/bet_types.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace tarbek::bets {
class RaceChances;
}

namespace tarbek::bets::ui {

class CombinationTableModel;

// 「買い目の確率」: every combination of one bet type of the race on screen,
// most likely first, with 確率 and 適正オッズ; the user picks 軸 and 相手
// among the runners, and types the odds JRA shows for the chosen row to see
// its 期待値. It shows what the race display's RaceChances read last, and
// is drawn again for each race drawn while it is open.
class BetChancesWindow : public QDialog {
    Q_OBJECT

public:
    BetChancesWindow(const RaceChances& chances, QWidget* parent = nullptr);

    // The race on screen was drawn (or another one): the picks and typed
    // odds of another race are forgotten. `caption` names it: 東京 11R.
    void showRace(const QString& caption);

    CombinationTableModel& model() { return *m_model; }

private:
    BetType chosenType() const;
    void rebuildPicks();
    void redraw();
    void showChosenRow();
    void oddsTyped(const QString& text);

    const RaceChances& m_chances;
    QString m_shownRace;
    QComboBox* m_type;
    QLabel* m_race;
    QGridLayout* m_picks;
    QHash<int, QToolButton*> m_axis;
    QHash<int, QToolButton*> m_partners;
    QList<int> m_numbers;
    QLabel* m_summary;
    QLabel* m_notice;
    QLabel* m_result;
    QTableView* m_table;
    CombinationTableModel* m_model;
    QLineEdit* m_odds;
    QLabel* m_expectedValue;
    // Typed odds by type and combination, kept while the race stays.
    QHash<int, QHash<QString, double>> m_typedOdds;
};

} // namespace tarbek::bets::ui
