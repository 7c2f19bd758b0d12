#pragma once

#include <QString>
#include <QtGlobal>

namespace tarbek::db {
class Database;
}

namespace tarbek::rating {

// The lookups of the index computation and the race card, each one query.
// The kind of an entity (区分 of MY_data) is 1 horse, 2 jockey, 3 trainer or
// 4 sire.

// The user's points for an entity: ポイント of its MY_data row, 0 without one.
int GetMyDataPoint(db::Database& database, quint8 kind, const QString& code);

// The user's rank (1–4) of an entity, 0 without a MY_data row.
int Get_Kisyu_Level(db::Database& database, quint8 kind, const QString& code);

// The rate of T_指数 for a ranking kind ("R" or "N"), odds pattern and rank;
// 0 when value (the rating or the odds) is 0 or the table has no such row.
float GetSisuRate(db::Database& database, const QString& kind, quint8 pattern, int rank, float value);

// The jockey's ten-thousand figure at a venue from S1_騎手sub, -1 without a row.
int GetKisyuManSisu(db::Database& database, const QString& venue, const QString& jockeyCode);

} // namespace tarbek::rating
