#pragma once

#include "display/grid_data.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tarbek::display {

// What a click on a (non-button) cell of the race card does. The button cells
// of columns 1 and 9 open the runner panel and the training records instead.
enum class CardClick {
    None,
    ToggleNames, // header of column 3: horse names ↔ sire names
    RankMark,    // a name in column 3, 5 or 6 of a runner row: the rank dialog
    UserMark,    // the 印 cell of a runner row: the menu of the user's marks
};

CardClick cardClickAction(int column, int row);

// The user's rank (0–4) of an entity of a kind (1 horse, 2 jockey, 3 trainer,
// 4 sire) and its code, as Get_Kisyu_Level reads it from MY_data.
using RankLookup = std::function<int(quint8 kind, const QString& code)>;

// The header click of column 3: shows the horse names again when the caption
// is not "馬名", otherwise the sire names (caption "種牡馬"), in every runner
// row, each coloured by the user's rank of the horse or sire (grey without
// one); a horse's tooltip ends with its note. Names, codes and notes are read
// from the hidden columns of the card.
void toggleNameColumn(GridData& card, const RankLookup& rankOf);

// What the rank dialog frmCustam is given for a clicked name cell.
struct RankRequest {
    QString MyKubun; // "1" horse, "2" jockey, "3" trainer, "4" sire
    QString MyCode;
    QString MyName; // the text of the clicked cell
    int MyRow = 0;
    bool operator==(const RankRequest&) const = default;
};

// The rank request of a click on column 3, 5 or 6 of a runner row; none for
// other cells or when the cell shows no name. Column 3 rates the horse while
// its header reads "馬名", otherwise the sire.
std::optional<RankRequest> rankRequestFor(const GridData& card, int column, int row);

// Colours the clicked cell by the rank the dialog left in MyRank: 0 grey,
// 1–4 the rank colours; any other value leaves the cell as it is.
void applyRankMark(GridData& card, int column, int row, int MyRank);

} // namespace tarbek::display
