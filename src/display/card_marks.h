#pragma once

#include "display/grid_data.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarbek::display {

// The user's own 印 per runner and notes per horse on the race card. The 印
// column (card_column::UserMark, shown right after 馬名) holds the runner's
// mark and a sign when its horse has a note; the 馬名 cell's tooltip gives
// the note, which the hidden column card_column::HorseNote keeps.

// The sign beside the mark of a horse that has a note.
inline const QString kNoteSign = QStringLiteral("✎");

// An entry of the mark menu: its caption and the mark it sets (empty clears).
struct UserMarkChoice {
    QString caption;
    QString mark;
};

// ◎ ○ ▲ △ ☆ × under the keys 1 to 6, then "印を消す" under 0.
QList<UserMarkChoice> userMarkChoices();

// The mark a key of the card sets: the digits 1 to 6 the marks, 0 and Delete
// an empty mark (clear); none for any other key.
std::optional<QString> userMarkForKey(int qtKey);

// The tooltip of the 印 header: what the column holds and how to set it.
QString userMarkHeaderTip();

// The runner rows of the card (those with a horse code).
bool isRunnerRow(const GridData& card, int row);
// The horse number of a runner row, 0 for a row without runner.
int horseNumberOfRow(const GridData& card, int row);
// The horse codes of the card's runners, top to bottom.
QStringList horseCodesOfCard(const GridData& card);

// Shows the marks (by horse number) and the notes (by horse code) in every
// runner row of a drawn card.
void showUserMarks(GridData& card, const QHash<int, QString>& marks, const QHash<QString, QString>& notes);

// The mark a runner row shows, empty without one.
QString runnerMark(const GridData& card, int row);
// One runner's mark changed: only its 印 cell changes.
void setRunnerMark(GridData& card, int row, const QString& mark);
// A horse's note changed (empty: removed): the 印 and 馬名 cells of its rows
// change. Gives the rows it is shown in.
QList<int> setHorseNoteOnCard(GridData& card, const QString& horseCode, const QString& note);

// A name cell's tooltip with the horse's note as its last line, replacing
// any note line it had; without a note, only the tooltip's own lines.
QString withNoteLine(const QString& toolTip, const QString& note);

} // namespace tarbek::display
