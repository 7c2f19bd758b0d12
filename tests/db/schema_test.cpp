// The schema as the readers rely on it: every field of every record layout
// has its column, of a kind that keeps its value, in the table its reader
// fills; every key index the readers seek by exists under its name; the
// stored queries give the columns their readers use.

#include "db_test_support.h"

#include "db/table.h"
#include "import/horse_layout.h"
#include "import/race_card_layout.h"
#include "import/runner_layout.h"
#include "results/results_layout.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using tarbek::import::Conversion;
using tarbek::import::FieldSpec;
using tarbek::test::words;

struct LayoutTarget {
    const char* table;
    std::span<const FieldSpec> (*layout)();
};

// Each layout with the table its reader writes it into.
const LayoutTarget kLayouts[] = {
    {"W_DEN1", &tarbek::import::raceCardLayout},         {"W_DEN2", &tarbek::import::runnerLayout},
    {"W_SEI2調教", &tarbek::import::trainingTailLayout}, {"W_UMA", &tarbek::import::horseFields},
    {"W_SEI2", &tarbek::import::pastRunFields},          {"K_seiseki", &tarbek::results::payoutLayout},
};

void PrintTo(const LayoutTarget& target, std::ostream* out)
{
    *out << target.table;
}

// The declared kinds of a table's columns, by normalised name.
QHash<QString, QString> columnKinds(tarbek::db::Database& database, const QString& table)
{
    QHash<QString, QString> kinds;
    const auto info = database.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    for (qsizetype row = 0; row < info.rowCount(); ++row)
        kinds.insert(tarbek::db::normalizedName(info.value(row, QStringLiteral("name")).toString()),
                     info.value(row, QStringLiteral("type")).toString().toUpper());
    return kinds;
}

class LayoutIntoSchema : public ::testing::TestWithParam<LayoutTarget> {
protected:
    tarbek::test::TempInstall m_install;
};

// A field without its column stops every import at its first record, and a
// number in a text column sorts as text ("10" before "9"). Text fields may go
// into number columns: the engine stores digits as numbers there (dates,
// payouts) and keeps a blank field as it is.
TEST_P(LayoutIntoSchema, EveryFieldHasItsColumnAndNumbersGoIntoNumberColumns)
{
    const LayoutTarget& target = GetParam();
    const QHash<QString, QString> kinds = columnKinds(m_install.database(), QString::fromUtf8(target.table));
    ASSERT_FALSE(kinds.isEmpty()) << "missing table";
    for (const FieldSpec& field : target.layout()) {
        const QString column = QString::fromUtf8(field.column);
        SCOPED_TRACE(column.toStdString());
        const auto kind = kinds.find(tarbek::db::normalizedName(column));
        if (kind == kinds.end()) {
            ADD_FAILURE() << "no column for the field";
            continue;
        }
        if (field.kd2.conversion == Conversion::Number || field.kd3.conversion == Conversion::Number) {
            EXPECT_TRUE(*kind == "INTEGER" || *kind == "REAL") << kind->toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RaceDatabase, LayoutIntoSchema, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutTarget>& info) {
                             return "layout_" + std::to_string(info.index);
                         });

struct KeyIndex {
    const char* table;
    const char* name; // as the readers name it
    const char* columns;
};

// The indexes the readers and the ranking seek by: a missing one, or one over
// other columns, makes a seek find nothing or the wrong row.
const KeyIndex kKeyIndexes[] = {
    {"T_kaisaiti", "PrimaryKey", "kaisaiti"},
    {"T_kaisaibiM", "PrimaryKey", "seq"},
    {"W_DEN1", "PKEY", "RACECD"},
    {"W_DEN2", "PKEY", "RACECD UMACD"},
    {"W_SEI2調教", "PKEY", "RACECD UMACD"},
    {"W_UMA", "PKEY", "UMACD"},
    {"W_SEI2", "PKEY", "RACECD UMACD"},
    {"K_odds", "PKey", "ymd basyo rno umaban kaisu"},
    {"K_oddsUmaYoso", "PKey", "ymd basyo rno umaban1 umaban2 kaisu"},
    {"K_seiseki", "PKEY", "ymd basyo rno"},
};

TEST(SchemaKeys, EveryKeyIndexTheReadersSeekByIsUniqueOverItsColumns)
{
    tarbek::test::TempInstall install;
    auto& database = install.database();
    for (const KeyIndex& key : kKeyIndexes) {
        const QString table = QString::fromUtf8(key.table);
        SCOPED_TRACE(table.toStdString());
        const QString indexName = table + u'.' + QString::fromUtf8(key.name);
        const auto indexes = database.query(
            QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) WHERE name = ?"), {table, indexName});
        ASSERT_EQ(indexes.rowCount(), 1) << "missing index " << indexName.toStdString();
        EXPECT_EQ(indexes.value(QStringLiteral("unique")).toInt(), 1) << "a key index is unique";
        auto view = database.openTable(table);
        view.setIndex(QString::fromUtf8(key.name));
        EXPECT_EQ(view.indexColumns(), words(key.columns));
    }
}

QStringList viewColumns(tarbek::db::Database& database, const QString& view)
{
    QStringList columns;
    const auto info = database.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {view});
    for (qsizetype row = 0; row < info.rowCount(); ++row)
        columns.append(info.value(row, QStringLiteral("name")).toString());
    return columns;
}

TEST(SchemaViews, StoredQueriesAreViewsWithTheColumnsTheirReadersUse)
{
    tarbek::test::TempInstall install;
    auto& database = install.database();
    const auto views =
        database.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"));
    QStringList names;
    for (qsizetype row = 0; row < views.rowCount(); ++row)
        names.append(views.value(row, QStringLiteral("name")).toString());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              (QSet<QString>{QStringLiteral("Q_出馬表"), QStringLiteral("Q_DEN2")}));

    // The race card also reads YOSO2 (the second newspaper mark) from Q_出馬表.
    const QStringList raceCard =
        words("RACECD UMACD umaban WAKBAN KBAMEI kinryo BKISYU BKISYCD BKYUSYA BKYUSCD NENREI SEIBET BYOSO YOSO2 "
              "TKYAJIR1 TKYAJIR2 TKYAJIR3 スピード指数 場所別成績 基準指数 加算1 加算2 加算3 加算4 総合率 人気順位 "
              "RT順位 ROTE kyakusitsu Fname SYUBOCD odds");
    const QStringList runners =
        words("RACECD ymd basyo rno umaban RATING odds SHIBADA JYOKEN1 UMACD BKISYCD BKYUSCD SYUBOCD 騎手万指数 TNIGE "
              "TSENKO 前走タイム差 人気順位 RT順位 加算1 加算2 加算3 加算4 加算5 WP");
    const QStringList actualRaceCard = viewColumns(database, QStringLiteral("Q_出馬表"));
    const QStringList actualRunners = viewColumns(database, QStringLiteral("Q_DEN2"));
    EXPECT_EQ(QSet<QString>(actualRaceCard.begin(), actualRaceCard.end()),
              QSet<QString>(raceCard.begin(), raceCard.end()));
    EXPECT_EQ(actualRaceCard.size(), raceCard.size()) << "a column name appears twice";
    EXPECT_EQ(QSet<QString>(actualRunners.begin(), actualRunners.end()), QSet<QString>(runners.begin(), runners.end()));
    EXPECT_EQ(actualRunners.size(), runners.size()) << "a column name appears twice";
}

TEST(SchemaViews, NewcomerClearingIsAStoredActionQuery)
{
    tarbek::test::TempInstall install;
    const auto stored = install.database().query(QStringLiteral("SELECT sql FROM tarbek_stored_queries WHERE name = ?"),
                                                 {QStringLiteral("Q_新馬戦指数クリア")});
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_FALSE(stored.value(QStringLiteral("sql")).toString().trimmed().isEmpty());
}

} // namespace
