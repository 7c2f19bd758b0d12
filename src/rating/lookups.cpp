/*
 * Answers single questions about points, ranks, rates and jockey figures, with one query for each
 * call and nothing kept in between. Points and rank are two fields of the same user mark, while
 * the rate and the jockey figure are read straight from their own tables. Where no row matches, a
 * fixed value comes back instead of an error.
 */
#include "rating/lookups.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "rating/index_formula.h"
#include "rating/user_marks.h"

namespace tarbek::rating {

namespace {

// A missing code is compared as an empty text, never as NULL.
QString codeText(const QString& code)
{
    return code.isNull() ? QStringLiteral("") : code;
}

} // namespace

int GetMyDataPoint(db::Database& database, quint8 kind, const QString& code)
{
    const std::optional<UserMark> mark = findUserMark(database, kind, code);
    return mark ? mark->points : 0;
}

int Get_Kisyu_Level(db::Database& database, quint8 kind, const QString& code)
{
    const std::optional<UserMark> mark = findUserMark(database, kind, code);
    return mark ? mark->rank : 0;
}

float GetSisuRate(db::Database& database, const QString& kind, quint8 pattern, int rank, float value)
{
    if (value == 0)
        return 0;
    const db::Snapshot rows =
        database.query(QStringLiteral("SELECT 率 FROM T_指数 WHERE 識別=? AND oddsptn=? AND 順位=? ORDER BY rowid"),
                       {kind, int(pattern), rank});
    if (rows.isEmpty())
        return 0;
    // The last row read wins.
    return rows.value(rows.rowCount() - 1, QStringLiteral("率")).toFloat();
}

int GetKisyuManSisu(db::Database& database, const QString& venue, const QString& jockeyCode)
{
    // Here the first row in rowid order counts, where GetSisuRate takes the last, so the sort
    // order matters to both.
    const db::Snapshot rows = database.query(
        QStringLiteral("SELECT 万馬券３連複 FROM [S1_騎手sub] WHERE 無視=? AND 区分=? AND 場所=? AND BKISYCD=? "
                       "ORDER BY rowid"),
        {0, 2, codeText(venue), codeText(jockeyCode)});
    if (rows.isEmpty())
        return -1;
    return jockeyTenThousands(rows.value(QStringLiteral("万馬券３連複")).toDouble());
}

} // namespace tarbek::rating
