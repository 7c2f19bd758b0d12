#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarbek::app {
struct AppState;
}

namespace tarbek::workflow {

// The user's 印 and horse notes, as the race card, the runner panel and
// tarbek-cli (mark, watch, card) use them. They live in the history: they
// are read on the installation's one history connection for reading
// (historyForReading), and each change is written on a connection of its
// own.

// The marks of a race by horse number; none while there is no history yet
// (nothing is created for reading) or when it cannot be read (a warning on
// the log: the card is drawn without them).
QHash<int, QString> userMarksOfRace(app::AppState& installation, const QString& raceCode);

// Sets (or, with an empty mark, clears) the 印 of a runner of the imported
// day. Throws std::runtime_error when the race has no such runner, or the
// history cannot be written; std::invalid_argument for an unknown mark.
void markRunner(app::AppState& installation, const QString& raceCode, int horseNumber, const QString& mark,
                const QDateTime& at);

// Sets (or, with an empty text, removes) the note of a horse.
void noteHorse(app::AppState& installation, const QString& horseCode, const QString& note, const QDateTime& at);

// The notes of the given horses by horse code (those without a note are left
// out); none while there is no history yet. Throws db::DbError when the
// history cannot be read.
QHash<QString, QString> notesOfHorses(app::AppState& installation, const QStringList& horseCodes);

// The note of one horse, empty without one.
QString noteOfHorse(app::AppState& installation, const QString& horseCode);

// A runner of the imported day that has a note.
struct WatchedRunner {
    QString venue;
    int race = 0;
    int horseNumber = 0;
    QString horseName;
    QString note;
};

// The runners of the imported day whose horses have notes, in race order.
QList<WatchedRunner> watchList(app::AppState& installation);

} // namespace tarbek::workflow
