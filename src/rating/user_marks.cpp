/*
 * Keeps one mark per kind and code in MY_data and carries it through an editing session.
 * Customisation works on the caller's CustomisationValues by reference, so a chosen rank is
 * visible there before anything is saved. load comes first, because it fetches the stored mark and
 * remembers the rank that cancel goes back to. After it, choose and setPointsText change the
 * pending state, and save writes that state through saveUserMark.
 */
#include "rating/user_marks.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "rating/index_formula.h"

namespace tarbek::rating {

namespace {

// In SQL a comparison with NULL matches no row, so a null string is bound as an empty one, in
// lookups and writes alike.
QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

std::optional<UserMark> findUserMark(db::Database& database, quint8 kind, const QString& code)
{
    const db::Snapshot rows =
        database.query(QStringLiteral("SELECT ランク, ポイント FROM MY_data WHERE 区分=? AND CODE=? ORDER BY rowid"),
                       {int(kind), nonNull(code)});
    if (rows.isEmpty())
        return std::nullopt;
    return UserMark{rows.value(QStringLiteral("ランク")).toInt(), rows.value(QStringLiteral("ポイント")).toInt()};
}

void saveUserMark(db::Database& database, quint8 kind, const QString& code, const QString& name, int rank, int points)
{
    db::Database::Transaction writes(database);
    database.execute(QStringLiteral("DELETE FROM MY_data WHERE 区分=? AND CODE=?"), {int(kind), nonNull(code)});
    // Rank 0 leaves just the deletion: the mark is gone, points typed with it are dropped, and the
    // next load shows rank 0 and points 0.
    if (rank > 0) {
        database.execute(QStringLiteral("INSERT INTO MY_data VALUES(?, ?, ?, ?, ?)"),
                         {int(kind), nonNull(code), nonNull(name), rank, points});
    }
    writes.commit();
}

int proposedPoints(int rank)
{
    switch (rank) {
    case 1:
        return 5;
    case 2:
        return 3;
    case 3:
        return 1;
    case 4:
        return -5;
    default:
        return 0;
    }
}

quint8 Customisation::kind() const
{
    return static_cast<quint8>(leadingNumber(m_values.MyKubun));
}

void Customisation::load(db::Database& database)
{
    const std::optional<UserMark> mark = findUserMark(database, kind(), m_values.MyCode);
    m_openingRank = mark ? mark->rank : 0;
    m_values.MyRank = m_openingRank;
    m_pointsText = QString::number(mark ? mark->points : 0);
}

void Customisation::choose(int rank)
{
    m_values.MyRank = rank;
    // Overwrites points loaded or typed before, so a user's own figure has to be set after the
    // rank: choosing rank 4 puts "-5" in the text.
    m_pointsText = QString::number(proposedPoints(rank));
}

void Customisation::save(db::Database& database)
{
    saveUserMark(database, kind(), m_values.MyCode, m_values.MyName, m_values.MyRank, leadingNumber(m_pointsText));
}

void Customisation::cancel()
{
    m_values.MyRank = m_openingRank;
}

} // namespace tarbek::rating
