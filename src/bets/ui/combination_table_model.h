#pragma once

#include "bets/combination_view.h"

#include <QAbstractTableModel>

namespace tarbek::bets::ui {

// The rows of a CombinationView for a table view: the core gives each cell's
// text and colour, the model only hands them out, so that the 4,896 rows of
// an 18-runner ３連単 cost nothing until they are scrolled into view.
class CombinationTableModel : public QAbstractTableModel {
public:
    explicit CombinationTableModel(QObject* parent = nullptr);

    void setView(CombinationView view);
    const CombinationView& view() const { return m_view; }

    // The odds the user typed for the combination of a row (none: 0 clears
    // them); its 期待値 is shown at once.
    void setOdds(int row, double odds);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CombinationView m_view;
};

} // namespace tarbek::bets::ui
