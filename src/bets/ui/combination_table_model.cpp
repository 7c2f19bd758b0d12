/*
 * Serves a CombinationView to Qt's table views. setView swaps the whole view under a model reset,
 * data and headerData answer from it cell by cell, and setOdds edits the typed odds held inside it
 * and announces the changed cells.
 */
#include "bets/ui/combination_table_model.h"

#include <QBrush>
#include <QColor>

namespace tarbek::bets::ui {

CombinationTableModel::CombinationTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CombinationTableModel::setView(CombinationView view)
{
    // The swap stands between the two reset calls, so attached table views drop the indexes they
    // held into the old rows.
    beginResetModel();
    m_view = std::move(view);
    endResetModel();
}

void CombinationTableModel::setOdds(int row, double odds)
{
    if (row < 0 || row >= m_view.rowCount())
        return;
    // Typed odds are kept by the combination's text, not by its row number.
    const QString& text = m_view.row(row).text;
    if (odds > 0)
        m_view.odds.insert(text, odds);
    else
        m_view.odds.remove(text);
    emit dataChanged(index(row, int(CombinationColumn::Odds)), index(row, int(CombinationColumn::ExpectedValue)));
}

int CombinationTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_view.rowCount();
}

int CombinationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kCombinationColumns;
}

QVariant CombinationTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_view.rowCount() || index.column() >= kCombinationColumns)
        return {};
    // Other roles leave here, before the cell is built.
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole && role != Qt::BackgroundRole &&
        role != Qt::ForegroundRole)
        return {};
    const display::Cell cell = combinationCell(m_view, index.row(), static_cast<CombinationColumn>(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::TextAlignmentRole:
        return int(cell.alignment);
    case Qt::BackgroundRole:
        // An invalid colour gives an empty QVariant, so the view paints its default.
        return cell.background.isValid() ? QVariant(QBrush(QColor::fromRgb(cell.background.rgb()))) : QVariant();
    case Qt::ForegroundRole:
        return cell.foreground.isValid() ? QVariant(QBrush(QColor::fromRgb(cell.foreground.rgb()))) : QVariant();
    default:
        return {};
    }
}

QVariant CombinationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kCombinationColumns)
        return {};
    return combinationColumnCaption(static_cast<CombinationColumn>(section));
}

} // namespace tarbek::bets::ui
