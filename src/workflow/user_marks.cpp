#include "workflow/user_marks.h"

#include "app/app_state.h"
#include "common/trim.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_store.h"
#include "history/user_marks.h"

#include <QFileInfo>

#include <stdexcept>

namespace tarbek::workflow {

namespace {

// The history for reading: none when the file is not there yet.
bool openExistingHistory(app::AppState& installation, db::Database& history)
{
    if (!QFileInfo::exists(installation.folders.historyPath()))
        return false;
    history::openHistory(history, installation.folders.historyPath());
    return true;
}

} // namespace

QHash<int, QString> userMarksOfRace(app::AppState& installation, const QString& raceCode)
{
    try {
        db::Database history;
        if (!openExistingHistory(installation, history))
            return {};
        return history::userMarksOfRace(history, raceCode);
    } catch (const std::exception& error) {
        qWarning("tarbek: the user's marks are not shown: %s", error.what());
        return {};
    }
}

void markRunner(app::AppState& installation, const QString& raceCode, int horseNumber, const QString& mark,
                const QDateTime& at)
{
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
    db::Database history;
    history::openHistory(history, installation.folders.historyPath());
    history::setHorseNote(history, horseCode, note, at);
}

QString noteOfHorse(app::AppState& installation, const QString& horseCode)
{
    db::Database history;
    if (!openExistingHistory(installation, history))
        return {};
    return history::horseNotes(history, {horseCode}).value(horseCode);
}

QList<WatchedRunner> watchList(app::AppState& installation)
{
    const db::Snapshot runners = installation.database.query(
        QStringLiteral("SELECT d1.basyo, d2.RACECD, d2.umaban, d2.UMACD, d2.KBAMEI FROM W_DEN2 AS d2"
                       " JOIN W_DEN1 AS d1 ON d1.RACECD = d2.RACECD ORDER BY d2.RACECD, d2.umaban"));
    db::Database history;
    if (runners.isEmpty() || !openExistingHistory(installation, history))
        return {};
    QStringList codes;
    for (qsizetype row = 0; row < runners.rowCount(); ++row)
        codes << common::trimHalfWidth(runners.value(row, QStringLiteral("UMACD")).toString());
    const QHash<QString, QString> notes = history::horseNotes(history, codes);
    QList<WatchedRunner> watched;
    for (qsizetype row = 0; row < runners.rowCount(); ++row) {
        const auto note = notes.constFind(codes.at(row));
        if (note == notes.constEnd())
            continue;
        watched.append({runners.value(row, QStringLiteral("basyo")).toString().trimmed(),
                        runners.value(row, QStringLiteral("RACECD")).toString().right(2).toInt(),
                        runners.value(row, QStringLiteral("umaban")).toInt(),
                        common::trimHalfWidth(runners.value(row, QStringLiteral("KBAMEI")).toString()), *note});
    }
    return watched;
}

} // namespace tarbek::workflow
