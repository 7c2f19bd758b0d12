/*
 * Turns a click on the race card grid into an action and carries it out on the grid.
 * cardClickAction classifies the cell; rankRequestFor relies on that answer to collect kind, code
 * and name for the rank dialog, and applyRankMark paints the rank that comes back. The caption in
 * row 1 of the name column is the only record of whether that column shows horses or sires:
 * toggleNameColumn flips it, and the other two read it.
 */
#include "display/card_clicks.h"

#include "common/trim.h"
#include "display/card_colours.h"
#include "display/card_legend.h"
#include "display/card_marks.h"
#include "display/race_card.h"

namespace tarbek::display {

namespace {

bool isNameColumn(int column)
{
    return column == card_column::Name || column == card_column::Jockey || column == card_column::Trainer;
}

} // namespace

CardClick cardClickAction(int column, int row)
{
    // Row 1 is the header, so the runner rows tested below start at 2 and end at kCardRows.
    if (row == 1)
        return column == card_column::Name ? CardClick::ToggleNames : CardClick::None;
    if (row > 1 && row <= kCardRows && isNameColumn(column))
        return CardClick::RankMark;
    if (row > 1 && row <= kCardRows && column == card_column::UserMark)
        return CardClick::UserMark;
    return CardClick::None;
}

void toggleNameColumn(GridData& card, const RankLookup& rankOf)
{
    Cell& header = card.cell(card_column::Name, 1);
    // A caption other than the horse one counts as the sire view, so the next click leads back to
    // horses.
    const bool showHorses = header.text != kHorseNameCaption;
    header.text = showHorses ? kHorseNameCaption : kSireNameCaption;
    const quint8 kind = showHorses ? 1 : 4;
    const int nameColumn = showHorses ? card_column::HorseName : card_column::SireName;
    const int codeColumn = showHorses ? card_column::HorseCode : card_column::SireCode;

    for (int row = 2; row <= card.rowCount(); ++row) {
        Cell& cell = card.cell(card_column::Name, row);
        cell.text = common::trimHalfWidth(card.cell(nameColumn, row).text);
        const QString code = card.cell(codeColumn, row).text;
        // A row without a code is not looked up. Rank 0 has no colour in rankColour, so such a row
        // falls back to grey.
        const int rank = code.isEmpty() ? 0 : rankOf(kind, code);
        cell.background = rankColour(rank).value_or(kCardGrey);
        cell.toolTip = cell.text.isEmpty() ? QString() : rankColourTip(rank);
        if (showHorses)
            cell.toolTip = withNoteLine(cell.toolTip, card.cell(card_column::HorseNote, row).text);
    }
}

std::optional<RankRequest> rankRequestFor(const GridData& card, int column, int row)
{
    if (cardClickAction(column, row) != CardClick::RankMark)
        return std::nullopt;

    RankRequest request;
    if (column == card_column::Jockey) {
        request.MyKubun = QStringLiteral("2");
        request.MyCode = card.cell(card_column::JockeyCode, row).text;
    } else if (column == card_column::Trainer) {
        request.MyKubun = QStringLiteral("3");
        request.MyCode = card.cell(card_column::TrainerCode, row).text;
    } else if (card.cell(card_column::Name, 1).text == kHorseNameCaption) {
        request.MyKubun = QStringLiteral("1");
        request.MyCode = card.cell(card_column::HorseCode, row).text;
    } else {
        request.MyKubun = QStringLiteral("4");
        request.MyCode = card.cell(card_column::SireCode, row).text;
    }
    request.MyName = card.cell(column, row).text;
    request.MyRow = row;
    // Tested last because the name comes from the clicked cell itself: a row with a code but no
    // visible name gives no request either.
    if (request.MyName.isEmpty())
        return std::nullopt;
    return request;
}

void applyRankMark(GridData& card, int column, int row, int MyRank)
{
    Cell& cell = card.cell(column, row);
    // 0 needs its own branch because rankColour returns nothing both for 0 and for values such as
    // 5. The final return leaves colour and tooltip untouched.
    if (MyRank == 0)
        cell.background = kCardGrey;
    else if (const auto colour = rankColour(MyRank))
        cell.background = *colour;
    else
        return;
    cell.toolTip = rankColourTip(MyRank);
    // The assignment above replaced the whole tooltip, so the horse's note has to be put back.
    if (column == card_column::Name && card.cell(card_column::Name, 1).text == kHorseNameCaption)
        cell.toolTip = withNoteLine(cell.toolTip, card.cell(card_column::HorseNote, row).text);
}

} // namespace tarbek::display
