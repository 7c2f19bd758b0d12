#include "display/bet_suggestions.h"

#include "db/database.h"
#include "db/snapshot.h"

#include <QList>

namespace tarbek::display {

namespace {

// Horse numbers right-aligned in two characters, separated by commas.
QString topNumbers(const QList<int>& ranking, int count)
{
    QStringList numbers;
    for (int i = 0; i < count && i < ranking.size(); ++i)
        numbers << QStringLiteral("%1").arg(ranking.at(i), 2);
    return numbers.join(u',');
}

} // namespace

GridData emptySuggestions()
{
    GridData grid(1, 16);
    // One column as wide as the grid, sixteen rows in its height.
    grid.columnWidths = {26};
    grid.rowHeights.fill(12.75, 16);
    grid.cell(1, 1).text = QStringLiteral("馬連 フォーメーション");
    grid.cell(1, 5).text = QStringLiteral("３連複　フォーメーション");
    grid.cell(1, 9).text = QStringLiteral("馬単　フォーメーション");
    grid.cell(1, 13).text = QStringLiteral("３連単　フォーメーション");
    return grid;
}

GridData Sp_SetKaime(db::Database& database, const QString& raceCode, int raceNumber, int lateRaceFrom,
                     const QString& curJyoken1)
{
    GridData grid = emptySuggestions();

    if (curJyoken1 == u"00001")
        return grid;

    // Only the seven best runners are ever named.
    db::Snapshot runners = database.query(
        QStringLiteral("SELECT umaban FROM \"Q_出馬表\" WHERE RACECD = ? ORDER BY \"総合率\" DESC, umaban LIMIT 7"),
        {raceCode});
    QList<int> ranking;
    for (; !runners.atEnd(); runners.moveNext())
        ranking << runners.value(QStringLiteral("umaban")).toInt();
    if (ranking.isEmpty())
        return grid;

    const QString top4 = topNumbers(ranking, 4);
    const QString top7 = topNumbers(ranking, 7);
    grid.cell(1, 2).text = top4;
    grid.cell(1, 3).text = top7;
    grid.cell(1, 6).text = top4;
    grid.cell(1, 7).text = top4;
    grid.cell(1, 8).text = top7;
    grid.cell(1, 10).text = QStringLiteral("１着") + top4;
    grid.cell(1, 11).text = QStringLiteral("２着") + top7;
    if (raceNumber >= lateRaceFrom) {
        grid.cell(1, 14).text = QStringLiteral("１着") + top4;
        grid.cell(1, 15).text = QStringLiteral("２着") + top4;
        grid.cell(1, 16).text = QStringLiteral("３着") + top7;
    }
    return grid;
}

} // namespace tarbek::display
