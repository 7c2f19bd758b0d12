// The schema as the rest of the program relies on it: every table with every
// column of its record layout and the column kind that makes statements with
// bare numbers work, every key index under its name, the stored queries.

#include "db_test_support.h"

#include "db/table.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using tarbek::test::words;

struct ExpectedTable {
    const char* table;
    const char* keyIndex; // as the readers name it; nullptr for tables without key
    const char* keyColumns;
    const char* textColumns;
    const char* integerColumns;
    const char* realColumns;
};

// Written out from the table definitions and record layouts, independently of
// schema.sql, so that a column lost or mistyped there shows up here.
const ExpectedTable kTables[] = {
    {"T_kaisaiti", "PrimaryKey", "kaisaiti", "kaisaiti kai RACECD", "kno", ""},
    {"T_kaisaibiM", "PrimaryKey", "seq", "kaisaibi", "seq", ""},
    {"W_DEN1", "PKEY", "RACECD",
     "RACECD basyo basyocd kai KAISAI RACE youbi CYUTI IPNTOK HIRSYO JUKAIS TOKU15 TOKU7 grade JPNFLG BEBAHNCD "
     "BEBAHN JYOHUK1 JYOHUK2 NSEIGEN JYONS JYOKEN1 SHIBADA USA UTISOTO COUrsE CRECFLG CRNEGAHI CRTIME CRKBAMEI "
     "CRKINRYO CRKISYU KRNEGAHI KRTIME KRKBAMEI KRKINRYO KRKISYU KRBASYOCD RRNEGAHI RRTIME RRKBAMEI RRKINRYO "
     "RRKISYU RRBASYOCD MAEURIF HASOU STIMER STIMEO pace レース短評 レース展開11 レース展開12 レース展開13 "
     "レース展開14 レース展開21 レース展開22 レース展開23 レース展開24 レース展開31 レース展開32 レース展開33 "
     "レース展開34 レース展開41 レース展開42 レース展開43 レース展開44 予想者名2 MKDATE",
     "ne ga hi kyori TOSU TRITOS SHOKIN1 SHOKIN2 SHOKIN3 SHOKIN4 SHOKIN5 HUKASYO パターン oddstan oddsuma "
     "oddsumatan odds3fuku oddswide",
     ""},
    {"W_DEN2", "PKEY", "RACECD UMACD",
     "RACECD UMACD RATING WAKBAN KBAMEI UMAKICD SEIBET NENREI banusi BBANUSI BLINK kinryo BKISYCD kisyu BKISYU "
     "touzai KISYOZOK BKKYUSCD MINARAI KAWARIF BKYUSCD kyusya BKYUSYA KYSYOZOK RTMKMM BYOSO YOSO2 TKYAJIR1 "
     "TKYAJIR2 TKYAJIR3 MKDATE スピード指数 過去の出走状況 休養理由 場所別成績",
     "umaban RT順位 騎手万指数 騎手万指数no 人気順位 WP WP順位 oddsptn 加算1 加算2 加算3 加算4 着順",
     "RT率 人気率 基準指数 総合率"},
    {"W_SEI2調教", "PKEY", "RACECD UMACD",
     "RACECD UMACD TKKFLG TKKSKYCD TKNEGAHI TKBASYO TKCOURSE TKBABA TK8F TK7F TK6F TK5F TK4F TK3F TK1F TKNANBU "
     "TKASIRO TKYAJIR TKZF TKKFLG2 TKKSKYCD2 TKNEGAHI2 TKBASYO2 TKCOURSE2 TKBABA2 TK8F2 TK7F2 TK6F2 TK5F2 TK4F2 "
     "TK3F2 TK1F2 TKNANBU2 TKASIRO2 TKYAJIR2 TKZF2 TKKFLG3 TKKSKYCD3 TKNEGAHI3 TKBASYO3 TKCOURSE3 TKBABA3 TK8F3 "
     "TK7F3 TK6F3 TK5F3 TK4F3 TK3F3 TK1F3 TKNANBU3 TKASIRO3 TKYAJIR3 TKZF3 TKAF TKA 調教短評 調教本数コース "
     "調教本数坂路 調教本数プール 休養理由",
     "", ""},
    {"W_UMA", "PKEY", "UMACD",
     "UMACD kyakusitsu KBAMEI OLDBAMEI SEINEN KEIROCD BKESYCD SANTICD UMAKICD SEIBET NENREI SEISAN BSEISAN "
     "SYUBOCD Fname MCODE MNAME MFCODE MFNAME MMCODE MMNAME TKYO banusi BBANUSI BKYUSCD kyusya BKYUSYA KYSYOZOK "
     "RTMKMM KKYUSYA MASYOF MNEGAHI JIYUU IKISAKI OMOKOU DAKOU HOMOKOU HDKOU SRTOTAL SLTOTAL DRTOTAL DLTOTAL "
     "TTOTAL HTOTAL MARUTIT KORYUT SRYO SYAYA SOMO SHURYO DRYO DYAYA DOMO DHURYO HRYO HYAYA HOMO HHURYO SK10 SK12 "
     "SK14 SK16 SK18 SK20 SK22 SK36 DK10 DK12 DK14 DK16 DK18 DK20 DK22 DK36 MKDATE",
     "SYOKIN SSYOKIN HSYOKIN HSSYOKIN HUKASYO STOTAL1 STOTAL2 STOTAL3 STOTAL4 TNIGE TSENKO TSASI TOIKOM ROTE "
     "SPSISU0 SPSISU1 SPSISU2 SPSISU3 SPSISU4 SPSISU5 前走タイム差",
     ""},
    {"W_SEI2", "PKEY", "RACECD UMACD",
     "RACECD UMACD JKIGO timesa kai basyocd KAISAI RACE youbi KOURYU CYUTI IPNTOK HIRSYO BEBAHNCD BEBAHN JYOHUK1 "
     "JYOHUK2 NSEIGEN JYONS JYOKEN1 KUMI1 IJYOIKA JYOKEN2 KUMI2 TENKI baba SEED TOKU15 TOKU7 grade SHIBADA USA "
     "UTISOTO COUrsE kyori TOSU TRITOS pace KBAMEI UMAKICD SEIBET NENREI banusi BBANUSI BLINK kinryo ZOUGEN "
     "BKISYCD kisyu BKISYU touzai KISYOZOK BKKYUSCD MINARAI KAWARIF BKYUSCD kyusya BKYUSYA KYSYOZOK RTMKMM BYOSO "
     "yoso TKKFLG TKKSKYCD TKNEGAHI TKBASYO TKCOURSE TKBABA TK8F TK7F TK6F TK5F TK4F TK3F TK1F TKNANBU TKASIRO "
     "TKYAJIR TKZF ninki odds CYAKJUN CYAKFUK NYUCYAK TKESIF RECNIN KTIME CYAKUS1 CYAKUS2 UZENH3 UKOUH3 ITID4 "
     "BM1OR2 BM1OR2TIME",
     // ne, ga, hi may be text or number; as numbers they sort newest first
     // without depending on zero padding.
     "JUKAIS WAKBAN umaban gate BATAI SPsisu TUKA1 tuka2 TUKA3 tuka4 ne ga hi", ""},
    {"K_odds", "PKey", "ymd basyo rno umaban kaisu", "RACECD ymd basyo", "rno umaban kaisu jyuni", "odds"},
    {"K_oddsUmaYoso", "PKey", "ymd basyo rno umaban1 umaban2 kaisu", "RACECD ymd basyo", "rno umaban1 umaban2 kaisu",
     "odds"},
    {"K_seiseki", "PKEY", "ymd basyo rno",
     "ymd basyo RACECD wakno1 wakno2 wakno3 waknin1 waknin2 waknin3 umano1 umano2 umano3 umanin1 umanin2 umanin3 "
     "widno1 widno2 widno3 widno4 widno5 widno6 widno7 widnin1 widnin2 widnin3 widnin4 widnin5 widnin6 widnin7 "
     "ut1 ut2 ut3 ut4 ut5 ut6 f31 f32 f33 t31 t32 t33",
     "rno tanno1 tanno2 tanno3 tanhaito1 tanhaito2 tanhaito3 fukno1 fukno2 fukno3 fukno4 fukno5 fukhaito1 "
     "fukhaito2 fukhaito3 fukhaito4 fukhaito5 wakhaito1 wakhaito2 wakhaito3 umahaito1 umahaito2 umahaito3 "
     "widhaito1 widhaito2 widhaito3 widhaito4 widhaito5 widhaito6 widhaito7 uthaito1 uthaito2 uthaito3 uthaito4 "
     "uthaito5 uthaito6 utnin1 utnin2 utnin3 utnin4 utnin5 utnin6 f3haito1 f3haito2 f3haito3 f3nin1 f3nin2 f3nin3 "
     "t3haito1 t3haito2 t3haito3 yosoumaren",
     ""},
    {"K_oddsUma", nullptr, "", "ymd basyo", "Rno umaban1 umaban2 kaisu", "odds"},
    {"K_oddsUmaTan", nullptr, "", "ymd basyo", "Rno umaban1 umaban2", "odds"},
    {"K_odds3Uma", nullptr, "", "ymd basyo", "Rno jiku1 jiku2 umaban", "odds"},
    {"T_指数", nullptr, "", "識別", "oddsptn 順位", "率"},
    {"S1_騎手sub", nullptr, "", "場所 BKISYCD", "無視 区分 万馬券３連複", ""},
    {"MY_data", nullptr, "", "CODE 名前", "区分 ランク ポイント", ""},
    {"spread25", nullptr, "", "fname sname",
     "loopcol Hcol Hrow Gtakasa MaxRow Col1 Col2 col3 col4 col5 col6 col7 col8 col9 col10 col11 col12 col13 col14 "
     "col15 col16 col17 col18 col19 col20 col21 col22 col23 col24 col25 col26 col27 col28 col29 col30 col31 col32 "
     "col33 col34 col35 col36 col37",
     ""},
};

void PrintTo(const ExpectedTable& expected, std::ostream* out)
{
    *out << expected.table;
}

class SchemaTable : public ::testing::TestWithParam<ExpectedTable> {
protected:
    tarbek::test::TempInstall m_install;
};

void expectColumns(tarbek::db::Database& database, const ExpectedTable& wanted)
{
    const QString table = QString::fromUtf8(wanted.table);
    QHash<QString, QString> kinds;
    for (const QString& column : words(wanted.textColumns))
        kinds.insert(column, QStringLiteral("TEXT"));
    for (const QString& column : words(wanted.integerColumns))
        kinds.insert(column, QStringLiteral("INTEGER"));
    for (const QString& column : words(wanted.realColumns))
        kinds.insert(column, QStringLiteral("REAL"));

    const auto info = database.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    ASSERT_FALSE(info.isEmpty()) << "missing table";
    QHash<QString, QString> actual;
    for (qsizetype row = 0; row < info.rowCount(); ++row)
        actual.insert(info.value(row, QStringLiteral("name")).toString(),
                      info.value(row, QStringLiteral("type")).toString().toUpper());

    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        if (!actual.contains(it.key())) {
            ADD_FAILURE() << "lacks column " << it.key().toStdString();
            continue;
        }
        EXPECT_EQ(actual.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        EXPECT_TRUE(kinds.contains(it.key())) << "unexpected column " << it.key().toStdString();
}

void expectKeyIndex(tarbek::db::Database& database, const ExpectedTable& expected)
{
    const QString table = QString::fromUtf8(expected.table);
    const QString indexName = table + u'.' + QString::fromUtf8(expected.keyIndex);
    const auto indexes = database.query(
        QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) WHERE name = ?"), {table, indexName});
    ASSERT_EQ(indexes.rowCount(), 1) << "missing index " << indexName.toStdString();
    EXPECT_EQ(indexes.value(QStringLiteral("unique")).toInt(), 1) << "a key index is unique";

    auto view = database.openTable(table);
    view.setIndex(QString::fromUtf8(expected.keyIndex));
    EXPECT_EQ(view.indexColumns(), words(expected.keyColumns));
}

TEST_P(SchemaTable, HasExactlyItsColumnsWithTheirKindsAndItsKeyIndex)
{
    const ExpectedTable& expected = GetParam();
    SCOPED_TRACE(expected.table);
    expectColumns(m_install.database(), expected);
    if (expected.keyIndex != nullptr)
        expectKeyIndex(m_install.database(), expected);
}

INSTANTIATE_TEST_SUITE_P(RaceDatabase, SchemaTable, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<ExpectedTable>& info) {
                             // Test names must be ASCII: Japanese letters become "_", the index keeps names apart.
                             QString name = QString::fromUtf8(info.param.table);
                             for (QChar& c : name) {
                                 if (c.unicode() > 127 || !c.isLetterOrNumber())
                                     c = u'_';
                             }
                             return (name + u'_' + QString::number(info.index)).toStdString();
                         });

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
