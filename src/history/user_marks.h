#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// The user's own 印 per runner and notes per horse, kept in the history: a
// mark by race code and horse number, so that a day imported again shows it
// again; a note by horse code, across days.

// Sets the mark of a runner, or clears it with an empty mark. Throws
// std::invalid_argument for a text that is not one of codes::userMarks(), and
// db::DbError.
void setUserMark(db::Database& history, const QString& raceCode, int horseNumber, const QString& mark,
                 const QDateTime& at);

// The marks of a race by horse number.
QHash<int, QString> userMarksOfRace(db::Database& history, const QString& raceCode);

// Sets the note of a horse, or removes it with a text that is empty or only
// blanks.
void setHorseNote(db::Database& history, const QString& horseCode, const QString& note, const QDateTime& at);

// The notes of the given horses (those without a note are left out).
QHash<QString, QString> horseNotes(db::Database& history, const QStringList& horseCodes);

} // namespace tarbek::history
