/*
 * Cuts the legs of the formation bets out of a race's ranking. raceFormations reads the ranking
 * from the database and hands it to betFormations, which works on the list alone and so also
 * serves callers that already have one.
 */
#include "rating/bet_formations.h"

#include "db/database.h"
#include "db/snapshot.h"

namespace tarbek::rating {

std::optional<BetFormations> betFormations(const QList<int>& ranking, int raceNumber, int lateRaceFrom,
                                           const QString& curJyoken1)
{
    if (curJyoken1 == u"00001" || ranking.isEmpty())
        return std::nullopt;
    // mid() stops at the end of a short list: five runners give legs of four and five. The four
    // are also among the seven, so the legs of a bet share horses.
    const QList<int> top4 = ranking.mid(0, 4);
    const QList<int> top7 = ranking.mid(0, 7);
    BetFormations formations;
    formations.quinellaFirst = top4;
    formations.quinellaSecond = top7;
    formations.trioFirst = top4;
    formations.trioSecond = top4;
    formations.trioThird = top7;
    formations.exactaFirst = top4;
    formations.exactaSecond = top7;
    // The limit itself counts as late: with lateRaceFrom 9, race 9 gets trifecta legs and race 8
    // does not.
    if (raceNumber >= lateRaceFrom) {
        formations.trifectaFirst = top4;
        formations.trifectaSecond = top4;
        formations.trifectaThird = top7;
    }
    return formations;
}

std::optional<BetFormations> raceFormations(db::Database& database, const QString& raceCode, int raceNumber,
                                            int lateRaceFrom, const QString& curJyoken1)
{
    // Only the seven best runners are ever named.
    db::Snapshot runners = database.query(
        QStringLiteral("SELECT umaban FROM \"Q_出馬表\" WHERE RACECD = ? ORDER BY \"総合率\" DESC, umaban LIMIT 7"),
        {raceCode});
    QList<int> ranking;
    for (; !runners.atEnd(); runners.moveNext())
        ranking << runners.value(QStringLiteral("umaban")).toInt();
    // A race code without rows leaves the ranking empty, which yields nullopt.
    return betFormations(ranking, raceNumber, lateRaceFrom, curJyoken1);
}

} // namespace tarbek::rating
