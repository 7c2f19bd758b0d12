/*
 * Lays out betting formations as a grid of text with one column and sixteen rows. Sp_SetKaime gets
 * a race's formations from the rating code and hands them to suggestionsOf, which starts from the
 * captions of emptySuggestions and fills rows beneath them. No state is kept between calls, so
 * each one builds a new grid.
 */
#include "display/bet_suggestions.h"

#include "rating/bet_formations.h"

#include <QList>

namespace tarbek::display {

namespace {

// Horse numbers right-aligned in two characters, separated by commas.
QString legText(const QList<int>& leg)
{
    // Width 2 pads on the left, so 3 and 11 become " 3,11"; an empty leg gives an empty text.
    QStringList numbers;
    for (int number : leg)
        numbers << QStringLiteral("%1").arg(number, 2);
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

GridData suggestionsOf(const std::optional<rating::BetFormations>& formations)
{
    GridData grid = emptySuggestions();
    if (!formations)
        return grid;
    // Row numbers must match the captions set in emptySuggestions; row 4 is left unwritten as a
    // gap.
    grid.cell(1, 2).text = legText(formations->quinellaFirst);
    grid.cell(1, 3).text = legText(formations->quinellaSecond);
    grid.cell(1, 6).text = legText(formations->trioFirst);
    grid.cell(1, 7).text = legText(formations->trioSecond);
    grid.cell(1, 8).text = legText(formations->trioThird);
    grid.cell(1, 10).text = QStringLiteral("１着") + legText(formations->exactaFirst);
    grid.cell(1, 11).text = QStringLiteral("２着") + legText(formations->exactaSecond);
    // Only the first leg is tested; when it is empty, rows 14 to 16 lack even their place
    // prefixes.
    if (!formations->trifectaFirst.isEmpty()) {
        grid.cell(1, 14).text = QStringLiteral("１着") + legText(formations->trifectaFirst);
        grid.cell(1, 15).text = QStringLiteral("２着") + legText(formations->trifectaSecond);
        grid.cell(1, 16).text = QStringLiteral("３着") + legText(formations->trifectaThird);
    }
    return grid;
}

GridData Sp_SetKaime(db::Database& database, const QString& raceCode, int raceNumber, int lateRaceFrom,
                     const QString& curJyoken1)
{
    return suggestionsOf(rating::raceFormations(database, raceCode, raceNumber, lateRaceFrom, curJyoken1));
}

} // namespace tarbek::display
