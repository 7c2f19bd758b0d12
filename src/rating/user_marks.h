#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::rating {

// The user's mark of one entity in MY_data: rank 1–4 (Ａ–Ｄ) and signed points.
struct UserMark {
    int rank = 0;
    int points = 0;
};

// The first MY_data row of an entity, if there is one.
std::optional<UserMark> findUserMark(db::Database& database, quint8 kind, const QString& code);

// Replaces the entity's rows: they are deleted, and a row with the name, rank
// and points is added when rank is above 0. Names come from the data files
// and are stored as given.
void saveUserMark(db::Database& database, quint8 kind, const QString& code, const QString& name, int rank, int points);

// The points a rank option proposes when chosen: Ａ 5, Ｂ 3, Ｃ 1, Ｄ -5, none 0.
int proposedPoints(int rank);

// The values the race card hands to the customisation dialog and reads back:
// the entity's kind ("1"–"4"), code and name, and the rank chosen.
struct CustomisationValues {
    QString MyKubun;
    QString MyCode;
    QString MyName;
    int MyRank = 0;
};

// What the customisation dialog does, without the window: load the entity's
// mark, choose a rank (which proposes its points), save or cancel. The
// result is left in MyRank of the values.
class Customisation {
public:
    explicit Customisation(CustomisationValues& values) : m_values(values) {}

    void load(db::Database& database);
    void choose(int rank);
    void setPointsText(const QString& text) { m_pointsText = text; }

    const QString& name() const { return m_values.MyName; }
    int selectedRank() const { return m_values.MyRank; }
    int openingRank() const { return m_openingRank; }
    const QString& pointsText() const { return m_pointsText; }

    // "更新": replaces the entity's row with the selected rank and the points
    // typed (their leading whole number; empty gives 0).
    void save(db::Database& database);
    // "キャンセル": the result is the opening rank; nothing is written.
    void cancel();

private:
    quint8 kind() const;

    CustomisationValues& m_values;
    int m_openingRank = 0;
    QString m_pointsText;
};

} // namespace tarbek::rating
