/*
 * Raises and reads the revision counters of the days in hist_days. Each raise adds one to the
 * stored value within the UPDATE itself, so nothing has to be read first, and it joins whatever
 * transaction the caller has open.
 */
#include "history/day_revision.h"

#include "db/database.h"
#include "db/snapshot.h"

namespace tarbek::history {

void raiseDayRevision(db::Database& history, const QString& date)
{
    history.executeNamed(QStringLiteral("UPDATE hist_days SET revision = revision + 1 WHERE ymd = :day"),
                         {{QStringLiteral(":day"), date}});
}

// For an unknown race code the subquery yields NULL, which equals no day, so no row changes.
void raiseRevisionOfRaceDay(db::Database& history, const QString& raceCode)
{
    history.executeNamed(QStringLiteral("UPDATE hist_days SET revision = revision + 1"
                                        " WHERE ymd = (SELECT ymd FROM hist_races WHERE racecd = :race)"),
                         {{QStringLiteral(":race"), raceCode}});
}

QHash<QString, qint64> dayRevisions(db::Database& history, const QStringList& dates)
{
    QHash<QString, qint64> revisions;
    for (const QString& date : dates) {
        const db::Snapshot day = history.queryNamed(QStringLiteral("SELECT revision FROM hist_days WHERE ymd = :day"),
                                                    {{QStringLiteral(":day"), date}});
        // A day without a row is left out, which tells it from a day at revision 0.
        if (!day.isEmpty())
            revisions.insert(date, day.value(0, QStringLiteral("revision")).toLongLong());
    }
    return revisions;
}

} // namespace tarbek::history
