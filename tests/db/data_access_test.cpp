// The data-access layer over the real schema: indexed seeks by key name, the
// numeric columns the readers fill with digit texts, names matched without
// regard to case or width, and values that are bound, never pasted.

#include "db_test_support.h"

#include "db/table.h"
#include "support/temp_install.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using tarbek::db::Database;
using tarbek::db::DbError;
using tarbek::test::rowCount;

// GoogleTest builds a new fixture object for each test. The tests rely on K_odds starting without
// rows, since several of them compare its row count with an exact number.
class DataAccess : public ::testing::Test {
protected:
    Database& database() { return m_install.database(); }

    // Adds one K_odds row through the table interface. Date and place are fixed, so rows differ in
    // rno, umaban and kaisu, the last three parts of the key the seeks use. The first two are
    // variants so that a test can pass digit text, as "05", or a number, as 5.
    void addOdds(const QVariant& rno, const QVariant& umaban, int kaisu, double odds)
    {
        auto table = database().openTable(QStringLiteral("K_odds"));
        table.addNew();
        table.set(QStringLiteral("RACECD"), QStringLiteral("042002030811"));
        table.set(QStringLiteral("ymd"), QStringLiteral("20020420"));
        table.set(QStringLiteral("basyo"), QStringLiteral("東京"));
        table.set(QStringLiteral("rno"), rno);
        table.set(QStringLiteral("umaban"), umaban);
        table.set(QStringLiteral("kaisu"), kaisu);
        table.set(QStringLiteral("odds"), odds);
        table.update();
    }

    tarbek::test::TempInstall m_install;
};

// One case of the seek test. The key lists its values in the order of the index columns, because
// seek matches them by position.
struct IndexSpelling {
    const char* table;
    const char* index;
    QVariantList key;
};

// GoogleTest finds this function through the argument's namespace, so it has to stay beside the
// struct. It makes a case print as, for example, K_odds.PKey instead of raw bytes.
void PrintTo(const IndexSpelling& spelling, std::ostream* out)
{
    *out << spelling.table << "." << spelling.index;
}

// Joins the fixture's database with GetParam(), so that one test body runs for each spelling in
// the list below.
class SeekByIndexName : public DataAccess, public ::testing::WithParamInterface<IndexSpelling> {};

// Both tables get their row whatever the parameter is, so the same body serves the K_odds and the
// T_kaisaiti cases.
TEST_P(SeekByIndexName, FindsTheKeyIndexWhateverTheCaseOfItsName)
{
    // The row goes in with the texts "11" and "05" while the keys seek with 11 and 5, so a hit
    // also needs the columns to hold numbers.
    addOdds(QStringLiteral("11"), QStringLiteral("05"), 0, 5.4);
    auto kaisaiti = database().openTable(QStringLiteral("T_kaisaiti"));
    kaisaiti.addNew();
    kaisaiti.set(QStringLiteral("kno"), 1);
    kaisaiti.set(QStringLiteral("kaisaiti"), QStringLiteral("東京"));
    kaisaiti.update();

    auto table = database().openTable(QString::fromUtf8(GetParam().table));
    table.setIndex(QString::fromUtf8(GetParam().index));
    ASSERT_TRUE(table.seek(GetParam().key));
    EXPECT_FALSE(table.noMatch());

    // Changes the last key part alone: a text becomes 京都, a number becomes 7. The K_odds key
    // ending in 11, 5, 0 thus ends in 11, 5, 7, which no row has. A seek that ignored the last
    // column would still succeed here. The miss must also turn noMatch() to true after the earlier
    // hit.
    QVariantList other = GetParam().key;
    other.last() = other.last().typeId() == QMetaType::QString ? QVariant(QStringLiteral("京都")) : QVariant(7);
    EXPECT_FALSE(table.seek(other));
    EXPECT_TRUE(table.noMatch());
}

// For K_odds the key is ymd, basyo, rno, umaban, kaisu; for T_kaisaiti it is the place name. Some
// cases change the case of the table name as well, so openTable is covered along with setIndex.
INSTANTIATE_TEST_SUITE_P(
    Spellings, SeekByIndexName,
    ::testing::Values(IndexSpelling{"K_odds", "PKey", {QStringLiteral("20020420"), QStringLiteral("東京"), 11, 5, 0}},
                      // The odds download names the same index PKEY.
                      IndexSpelling{"K_odds", "PKEY", {QStringLiteral("20020420"), QStringLiteral("東京"), 11, 5, 0}},
                      IndexSpelling{"k_ODDS", "pkey", {QStringLiteral("20020420"), QStringLiteral("東京"), 11, 5, 0}},
                      IndexSpelling{"T_kaisaiti", "PrimaryKey", {QStringLiteral("東京")}},
                      IndexSpelling{"t_kaisaiti", "PRIMARYKEY", {QStringLiteral("東京")}}));

// The key index of W_DEN2 answers to PKEY in other tests here. A name that belongs to another
// table's index must throw at setIndex, not fall back to the table's own key.
TEST_F(DataAccess, UnknownIndexNameIsAnError)
{
    auto table = database().openTable(QStringLiteral("W_DEN2"));
    EXPECT_THROW(table.setIndex(QStringLiteral("PrimaryKey")), DbError);
}

TEST_F(DataAccess, DigitTextsHandedToNumberColumnsAreStoredAsNumbers)
{
    auto runners = database().openTable(QStringLiteral("W_DEN2"));
    runners.addNew();
    runners.set(QStringLiteral("RACECD"), QStringLiteral("042002030811"));
    runners.set(QStringLiteral("UMACD"), QStringLiteral("9800001"));
    runners.set(QStringLiteral("umaban"), QStringLiteral("05"));
    runners.update();
    auto races = database().openTable(QStringLiteral("W_DEN1"));
    races.addNew();
    races.set(QStringLiteral("RACECD"), QStringLiteral("042002030811"));
    races.set(QStringLiteral("kai"), QStringLiteral("03"));
    races.set(QStringLiteral("ne"), QStringLiteral("2002"));
    races.set(QStringLiteral("ga"), QStringLiteral("04"));
    races.set(QStringLiteral("hi"), QStringLiteral("20"));
    races.update();

    // typeof reports how SQLite stored the value. Reading it with toInt() would give 5 for the
    // text "05" too and prove nothing.
    EXPECT_EQ(database().query(QStringLiteral("SELECT typeof(umaban) AS t FROM W_DEN2")).value(QStringLiteral("t")),
              QStringLiteral("integer"));
    // The payout download selects the runner by its horse number as a number.
    database().execute(QStringLiteral("UPDATE W_DEN2  SET 着順 = ? where RACECD = ? and UMABAN = ?"),
                       {1, QStringLiteral("042002030811"), 5});
    // An UPDATE whose condition matches no row is no error in SQL, so the column is read back to
    // show that the number 5 found the runner added as "05".
    EXPECT_EQ(database().query(QStringLiteral("SELECT 着順 FROM W_DEN2")).value(QStringLiteral("着順")).toInt(), 1);

    // The month went in as "04" and is asked for as 4, which matches if the column holds a number;
    // a text "04" would differ from "4".
    const auto race = database().query(
        QStringLiteral("SELECT RACECD, kai FROM W_DEN1 where ne = ? and ga = ? and hi = ?"), {2002, 4, 20});
    ASSERT_EQ(race.rowCount(), 1);
    EXPECT_EQ(race.value(QStringLiteral("kai")), QStringLiteral("03")) << "text columns keep their leading zeros";

    // A seek with the number finds the row the odds reader added with digits.
    addOdds(QStringLiteral("11"), QStringLiteral("05"), 0, 5.4);
    auto odds = database().openTable(QStringLiteral("K_odds"));
    odds.setIndex(QStringLiteral("PKey"));
    EXPECT_TRUE(odds.seek({QStringLiteral("20020420"), QStringLiteral("東京"), 11, 5, 0}));
}

TEST_F(DataAccess, ColumnNamesMatchWithoutRegardToCase)
{
    addOdds(11, 5, 0, 5.4);
    addOdds(11, 6, 0, 12.0);
    addOdds(12, 5, 0, 3.1);
    // The two queries differ just in the case of the column names in WHERE and ORDER BY. They must
    // give the same two rows of race 11, horse 5 before horse 6.
    const auto upper = database().query(QStringLiteral("SELECT * FROM K_odds WHERE Rno = ? ORDER BY umaban"), {11});
    const auto lower = database().query(QStringLiteral("SELECT * FROM K_odds WHERE rno = ? ORDER BY UMABAN"), {11});
    ASSERT_EQ(upper.rowCount(), 2);
    ASSERT_EQ(lower.rowCount(), 2);
    for (qsizetype row = 0; row < upper.rowCount(); ++row)
        EXPECT_EQ(upper.row(row), lower.row(row));
    // From here the result's own lookup by name is tested, including the alias cnt read as Cnt;
    // SQL plays no part in that match.
    EXPECT_EQ(upper.value(0, QStringLiteral("RNO")).toInt(), 11);
    EXPECT_EQ(upper.value(0, QStringLiteral("Umaban")).toInt(), 5);

    const auto count = database().query(QStringLiteral("SELECT count(*) as cnt FROM K_odds"));
    EXPECT_EQ(count.value(QStringLiteral("Cnt")).toInt(), 3);

    auto table = database().openTable(QStringLiteral("K_odds"));
    table.setIndex(QStringLiteral("PKey"));
    ASSERT_TRUE(table.seek({QStringLiteral("20020420"), QStringLiteral("東京"), 12, 5, 0}));
    // edit() works on the row the seek has just found, so the order is seek, edit, set, update.
    // Race 12 has a single row, which lets the query below pick it by Rno alone.
    table.edit();
    table.set(QStringLiteral("JYUNI"), 1);
    table.update();
    EXPECT_EQ(database()
                  .query(QStringLiteral("SELECT jyuni FROM K_odds WHERE Rno = ?"), {12})
                  .value(QStringLiteral("jyuni"))
                  .toInt(),
              1);
}

TEST_F(DataAccess, FullWidthAdditionNamesReachTheColumnsTheViewsShow)
{
    auto runners = database().openTable(QStringLiteral("W_DEN2"));
    runners.addNew();
    runners.set(QStringLiteral("RACECD"), QStringLiteral("042002030811"));
    runners.set(QStringLiteral("UMACD"), QStringLiteral("9800001"));
    runners.set(QStringLiteral("umaban"), 5);
    runners.update();

    runners.setIndex(QStringLiteral("PKEY"));
    ASSERT_TRUE(runners.seek({QStringLiteral("042002030811"), QStringLiteral("9800001")}));
    runners.edit();
    // These names end in full-width digits, while the views show half-width ones. The third
    // addition is left out on purpose: it must read 0 below, which shows that a value did not land
    // in a neighbouring column.
    runners.set(QStringLiteral("加算１"), 3);
    runners.set(QStringLiteral("加算２"), -2);
    runners.set(QStringLiteral("加算４"), 7);
    runners.update();

    for (const QString& view : {QStringLiteral("Q_出馬表"), QStringLiteral("Q_DEN2")}) {
        SCOPED_TRACE(view.toStdString());
        // A view name is an identifier and cannot be bound as a parameter, so it is put into the
        // text; the race code is still bound.
        const auto row = database().query(QStringLiteral("SELECT * FROM %1 where RACECD=?").arg(view),
                                          {QStringLiteral("042002030811")});
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.value(QStringLiteral("加算1")).toInt(), 3);
        EXPECT_EQ(row.value(QStringLiteral("加算2")).toInt(), -2);
        EXPECT_EQ(row.value(QStringLiteral("加算3")).toInt(), 0);
        EXPECT_EQ(row.value(QStringLiteral("加算4")).toInt(), 7);
        // Readers may also ask with the full-width digit.
        EXPECT_EQ(row.value(QStringLiteral("加算１")).toInt(), 3);
    }
}

TEST_F(DataAccess, PartialRowsReadTheDefaultsTheIndexAddsUp)
{
    auto horses = database().openTable(QStringLiteral("W_UMA"));
    horses.addNew();
    horses.set(QStringLiteral("UMACD"), QStringLiteral("9800001"));
    horses.update();
    auto runners = database().openTable(QStringLiteral("W_DEN2"));
    runners.addNew();
    runners.set(QStringLiteral("RACECD"), QStringLiteral("042002030811"));
    runners.set(QStringLiteral("UMACD"), QStringLiteral("9800001"));
    runners.update();

    const auto horse = database().query(QStringLiteral("SELECT SPSISU0, 前走タイム差, ROTE FROM W_UMA"));
    // Compared with QVariant(0) and not through toInt(), because a null also converts to 0. The
    // difference matters in sums, where one null makes the whole SQL result null. ROTE and 総合率
    // have no default and must stay null.
    EXPECT_EQ(horse.value(QStringLiteral("SPSISU0")), QVariant(0));
    EXPECT_EQ(horse.value(QStringLiteral("前走タイム差")), QVariant(0));
    EXPECT_TRUE(horse.value(QStringLiteral("ROTE")).isNull());
    const auto runner = database().query(QStringLiteral("SELECT 加算1, 加算2, 加算3, 加算4, 総合率 FROM W_DEN2"));
    for (const char* column : {"加算1", "加算2", "加算3", "加算4"})
        EXPECT_EQ(runner.value(QString::fromUtf8(column)), QVariant(0)) << column;
    EXPECT_TRUE(runner.value(QStringLiteral("総合率")).isNull());
}

TEST_F(DataAccess, SeekThenAddKeepsOneMeetingDateRow)
{
    // The race-card reader's pattern, run once per record: seek seq 1 and add
    // the date row only when it is missing.
    const auto addDateIfMissing = [this](const QString& date) {
        auto table = database().openTable(QStringLiteral("T_kaisaibiM"));
        table.setIndex(QStringLiteral("PrimaryKey"));
        // The key is seq alone, without the date. The second call, with 20020421, therefore finds
        // the row of the first, returns before addNew and leaves 20020420 in place.
        if (table.seek({1}))
            return false;
        table.addNew();
        table.set(QStringLiteral("seq"), 1);
        table.set(QStringLiteral("kaisaibi"), date);
        table.update();
        return true;
    };
    EXPECT_TRUE(addDateIfMissing(QStringLiteral("20020420")));
    EXPECT_FALSE(addDateIfMissing(QStringLiteral("20020421")));

    EXPECT_EQ(rowCount(database(), QStringLiteral("T_kaisaibiM")), 1);
    auto table = database().openTable(QStringLiteral("T_kaisaibiM"));
    table.setIndex(QStringLiteral("PrimaryKey"));
    ASSERT_TRUE(table.seek({1}));
    EXPECT_EQ(table.value(QStringLiteral("kaisaibi")), QStringLiteral("20020420"));
}

TEST_F(DataAccess, ValuesWithQuotesAreStoredAndFoundUnchanged)
{
    // Pasted into a statement, the first name would end its literal early and the second would
    // close the statement and start a DELETE. Bound, both are plain text.
    const QString names[] = {QStringLiteral("O'Brien"), QStringLiteral("x'); DELETE FROM W_DEN2; --"),
                             QStringLiteral("\"ダブル\"")};
    int number = 1;
    for (const QString& name : names) {
        database().execute(QStringLiteral("INSERT INTO W_DEN2 (RACECD, UMACD, umaban, KBAMEI) VALUES (?, ?, ?, ?)"),
                           {QStringLiteral("042002030811"), QStringLiteral("980000%1").arg(number), number, name});
        ++number;
    }
    auto table = database().openTable(QStringLiteral("W_DEN2"));
    table.addNew();
    table.set(QStringLiteral("RACECD"), QStringLiteral("042002030811"));
    table.set(QStringLiteral("UMACD"), QStringLiteral("O'Neill"));
    table.update();

    // Three names and the row added through the table make four; a DELETE that had run would show
    // here.
    EXPECT_EQ(rowCount(database(), QStringLiteral("W_DEN2")), 4);
    for (const QString& name : names) {
        const auto found = database().query(QStringLiteral("SELECT KBAMEI FROM W_DEN2 WHERE KBAMEI = ?"), {name});
        ASSERT_EQ(found.rowCount(), 1) << name.toStdString();
        EXPECT_EQ(found.value(QStringLiteral("KBAMEI")), name);
    }
    table.setIndex(QStringLiteral("PKEY"));
    // The key value holds a quote too, so seek has to bind its values just as query and execute
    // do.
    EXPECT_TRUE(table.seek({QStringLiteral("042002030811"), QStringLiteral("O'Neill")}));
}

// A moment bound as a value is stored on Japan's clock with its offset,
// whatever zone it came in, so that it reads the same on any computer.
TEST_F(DataAccess, MomentsAreStoredAtJapansTimeWithTheirOffset)
{
    // 07:02:00.250 UTC plus nine hours is 16:02:00.250 in Japan. The loop passes this one instant
    // in UTC, at a fixed offset of 32400 seconds and in the zone of the machine running the test;
    // the stored text must be the same for all three.
    const QDateTime utc(QDate(2024, 6, 2), QTime(7, 2, 0, 250), QTimeZone::utc());
    for (const QDateTime& moment : {utc, utc.toTimeZone(QTimeZone(9 * 3600)), utc.toLocalTime()}) {
        const auto stored = database().query(QStringLiteral("SELECT ?"), {moment});
        EXPECT_EQ(stored.row(0).at(0).toString(), QStringLiteral("2024-06-02T16:02:00.250+09:00"));
    }
}

TEST_F(DataAccess, TransactionLeftWithoutCommitRollsBack)
{
    {
        // The braces end the object's life before the count. Its destructor does the rollback, so
        // counting inside the block would still see the row.
        Database::Transaction transaction(database());
        addOdds(11, 5, 0, 5.4);
    }
    EXPECT_EQ(rowCount(database(), QStringLiteral("K_odds")), 0);
    {
        Database::Transaction transaction(database());
        addOdds(11, 5, 0, 5.4);
        transaction.commit();
    }
    EXPECT_EQ(rowCount(database(), QStringLiteral("K_odds")), 1);
}

// A reader groups its own writes, and an import runs the readers inside one
// transaction of its own: nothing is stored before the outermost commits.
TEST_F(DataAccess, TransactionsNestAndOnlyTheOutermostStores)
{
    {
        Database::Transaction outer(database());
        {
            Database::Transaction inner(database());
            addOdds(11, 5, 0, 5.4);
            inner.commit();
        }
        {
            Database::Transaction dropped(database());
            addOdds(11, 6, 0, 7.1);
        }
        // The count runs on the same connection, which sees its own uncommitted rows: horse 5 from
        // the committed inner level is there, horse 6 from the dropped one is not.
        EXPECT_EQ(rowCount(database(), QStringLiteral("K_odds")), 1) << "the inner rollback drops its own row only";
        EXPECT_TRUE(database().inTransaction());
    }
    EXPECT_FALSE(database().inTransaction());
    EXPECT_EQ(rowCount(database(), QStringLiteral("K_odds")), 0) << "the outer rollback drops the committed inner row";

    {
        // The same nesting with the outer commit added, which is what makes the inner row last.
        Database::Transaction outer(database());
        {
            Database::Transaction inner(database());
            addOdds(11, 5, 0, 5.4);
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(rowCount(database(), QStringLiteral("K_odds")), 1);
}

// Opening the connection again, or closing it, in the middle of a transaction
// would roll it back and let the writes after it land on their own (a day
// mixed with another). Both are refused, and the transaction goes on whole.
TEST_F(DataAccess, OpenAndCloseAreRefusedWhileATransactionIsOpen)
{
    const QString path = database().path();
    {
        Database::Transaction transaction(database());
        addOdds(11, 5, 0, 5.4);
        EXPECT_THROW(database().open(path), DbError);
        EXPECT_THROW(database().close(), DbError);
        ASSERT_TRUE(database().inTransaction()) << "the transaction is still open";
        // Shows that the refused calls left the transaction alone. Had one of them ended it, this
        // row would be stored on its own and the count after the block would be 1.
        addOdds(11, 6, 0, 7.1);
    }
    EXPECT_EQ(rowCount(database(), QStringLiteral("K_odds")), 0) << "both rows went with the rollback";

    // The engine is asked, not a counter: a transaction begun by a plain
    // statement counts too.
    database().execute(QStringLiteral("BEGIN"));
    EXPECT_TRUE(database().inTransaction());
    EXPECT_THROW(database().open(path), DbError);
    database().execute(QStringLiteral("ROLLBACK"));
    // With the transaction gone the same calls succeed, open() even on a connection that is
    // already open. So the refusal depends on the transaction and not on the open connection.
    EXPECT_NO_THROW(database().open(path));
    EXPECT_NO_THROW(database().close());
}

} // namespace
