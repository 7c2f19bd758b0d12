/*
 * Stores and reads the user's marks and horse notes as rows of hist_marks and hist_notes. Having
 * no mark or note means having no row, so the setters delete on empty input and the readers leave
 * such entries out of their hash. Nothing is cached here: each call runs its statements on the
 * caller's database.
 */
#include "history/user_marks.h"

#include "codes/user_marks.h"
#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <stdexcept>

namespace tarbek::history {

void setUserMark(db::Database& history, const QString& raceCode, int horseNumber, const QString& mark,
                 const QDateTime& at)
{
    if (mark.isEmpty()) {
        history.execute(QStringLiteral("DELETE FROM hist_marks WHERE racecd = ? AND umaban = ?"),
                        {raceCode, horseNumber});
        return;
    }
    // Checked before the write, so a refused mark leaves the stored one as it was.
    if (!codes::userMarks().contains(mark))
        throw std::invalid_argument(
            QStringLiteral("印は %1 のどれかです: %2").arg(codes::userMarks().join(u' '), mark).toStdString());
    // REPLACE removes the earlier row only through a unique key, so one mark per runner depends on
    // a key over racecd and umaban.
    history.execute(QStringLiteral("INSERT OR REPLACE INTO hist_marks (racecd, umaban, mark, marked_at)"
                                   " VALUES (?, ?, ?, ?)"),
                    {raceCode, horseNumber, mark, common::japanStamp(at)});
}

QHash<int, QString> userMarksOfRace(db::Database& history, const QString& raceCode)
{
    QHash<int, QString> marks;
    const db::Snapshot rows =
        history.query(QStringLiteral("SELECT umaban, mark FROM hist_marks WHERE racecd = ?"), {raceCode});
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        marks.insert(rows.value(row, QStringLiteral("umaban")).toInt(),
                     rows.value(row, QStringLiteral("mark")).toString());
    return marks;
}

void setHorseNote(db::Database& history, const QString& horseCode, const QString& note, const QDateTime& at)
{
    // Trimming serves only this test; a note such as " good " is stored with its blanks.
    if (note.trimmed().isEmpty()) {
        history.execute(QStringLiteral("DELETE FROM hist_notes WHERE horse_code = ?"), {horseCode});
        return;
    }
    history.execute(QStringLiteral("INSERT OR REPLACE INTO hist_notes (horse_code, note, noted_at) VALUES (?, ?, ?)"),
                    {horseCode, note, common::japanStamp(at)});
}

QHash<QString, QString> horseNotes(db::Database& history, const QStringList& horseCodes)
{
    QHash<QString, QString> notes;
    // One query per code; a repeated code only writes the same entry again, and an empty list runs
    // no query.
    for (const QString& code : horseCodes) {
        const db::Snapshot rows =
            history.query(QStringLiteral("SELECT note FROM hist_notes WHERE horse_code = ?"), {code});
        if (!rows.isEmpty())
            notes.insert(code, rows.value(QStringLiteral("note")).toString());
    }
    return notes;
}

} // namespace tarbek::history
