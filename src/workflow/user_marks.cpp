/*
 * Reads and writes the user's marks and horse notes in the history, and matches the notes with the
 * runners of the race database. Reads share the installation's connection and give an empty result
 * when historyForReading returns null; each write opens a connection that lasts for one call.
 */
#include "workflow/user_marks.h"

#include "app/app_state.h"
#include "common/trim.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_store.h"
#include "history/user_marks.h"
#include "workflow/history_reading.h"

#include <stdexcept>

namespace tarbek::workflow {

QHash<int, QString> userMarksOfRace(app::AppState& installation, const QString& raceCode)
{
    // Failures end here because the card can be drawn without marks; notesOfHorses lets them
    // through to its caller.
    try {
        db::Database* history = historyForReading(installation);
        return history ? history::userMarksOfRace(*history, raceCode) : QHash<int, QString>();
    } catch (const std::exception& error) {
        qWarning("tarbek: the user's marks are not shown: %s", error.what());
        return {};
    }
}

void markRunner(app::AppState& installation, const QString& raceCode, int horseNumber, const QString& mark,
                const QDateTime& at)
{
    // The runner is looked up in the race database before the history is opened, so an unknown
    // horse number leaves the history untouched.
    if (installation.database
            .query(QStringLiteral("SELECT umaban FROM W_DEN2 WHERE RACECD = ? AND umaban = ?"), {raceCode, horseNumber})
            .isEmpty())
        throw std::runtime_error(QString::fromUtf16(u"レース %1 に馬番 %2 の出走馬はいません。")
                                     .arg(raceCode)
                                     .arg(horseNumber)
                                     .toStdString());
    db::Database history;
    history::openHistory(history, installation.folders.historyPath());
    history::setUserMark(history, raceCode, horseNumber, mark, at);
}

void noteHorse(app::AppState& installation, const QString& horseCode, const QString& note, const QDateTime& at)
{
    // Unlike markRunner, this does not ask whether the horse runs on the imported day.
    db::Database history;
    history::openHistory(history, installation.folders.historyPath());
    history::setHorseNote(history, horseCode, note, at);
}

QHash<QString, QString> notesOfHorses(app::AppState& installation, const QStringList& horseCodes)
{
    db::Database* history = historyForReading(installation);
    return history ? history::horseNotes(*history, horseCodes) : QHash<QString, QString>();
}

QString noteOfHorse(app::AppState& installation, const QString& horseCode)
{
    // A horse without a note is missing from the hash, and value() then gives an empty string.
    return notesOfHorses(installation, {horseCode}).value(horseCode);
}

QList<WatchedRunner> watchList(app::AppState& installation)
{
    // The inner join leaves out runners whose race has no row in W_DEN1.
    const db::Snapshot runners = installation.database.query(
        QStringLiteral("SELECT d1.basyo, d2.RACECD, d2.umaban, d2.UMACD, d2.KBAMEI FROM W_DEN2 AS d2"
                       " JOIN W_DEN1 AS d1 ON d1.RACECD = d2.RACECD ORDER BY d2.RACECD, d2.umaban"));
    if (runners.isEmpty())
        return {};
    // Holds one code per row, repeats included, because the second loop finds a row's code by its
    // index. Codes are trimmed here so that padding does not keep them from matching the notes'
    // keys.
    QStringList codes;
    for (qsizetype row = 0; row < runners.rowCount(); ++row)
        codes << common::trimHalfWidth(runners.value(row, QStringLiteral("UMACD")).toString());
    const QHash<QString, QString> notes = notesOfHorses(installation, codes);
    QList<WatchedRunner> watched;
    for (qsizetype row = 0; row < runners.rowCount(); ++row) {
        const auto note = notes.constFind(codes.at(row));
        if (note == notes.constEnd())
            continue;
        // The values follow the member order of WatchedRunner. The race number is the last two
        // characters of RACECD: a code ending in 07 gives race 7.
        watched.append({runners.value(row, QStringLiteral("basyo")).toString().trimmed(),
                        runners.value(row, QStringLiteral("RACECD")).toString().right(2).toInt(),
                        runners.value(row, QStringLiteral("umaban")).toInt(),
                        common::trimHalfWidth(runners.value(row, QStringLiteral("KBAMEI")).toString()), *note});
    }
    return watched;
}

} // namespace tarbek::workflow
