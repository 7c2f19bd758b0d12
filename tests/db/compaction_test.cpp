// Compaction: the database is rewritten in place into compact form, holding
// the same tables and rows, and stays the same file for every connection.

#include "db_test_support.h"

#include "db/compaction.h"
#include "db/table.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

using tarbek::db::Database;
using tarbek::db::DbError;
using tarbek::test::fileMode;

// Every schema entry and every row of every table, for before/after compares.
QList<QVariantList> contents(Database& database)
{
    // Both queries fix an order, so two lists compare equal only when entries and rows match one
    // by one. The schema query leaves out rootpage, which a rewrite of the file may change.
    QList<QVariantList> all;
    const auto schema = database.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    for (qsizetype row = 0; row < schema.rowCount(); ++row) {
        all.append(schema.row(row));
        // Indexes, views and triggers add only their schema entry. Ordering by rowid needs tables
        // that have one, so a WITHOUT ROWID table would make the next query fail.
        if (schema.value(row, QStringLiteral("type")) != QStringLiteral("table"))
            continue;
        const auto rows = database.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid")
                                             .arg(schema.value(row, QStringLiteral("name")).toString()));
        for (qsizetype r = 0; r < rows.rowCount(); ++r)
            all.append(rows.row(r));
    }
    return all;
}

// Googletest builds a new fixture for each test, so each starts from its own temporary install and
// no deletion or compaction carries over.
class Compaction : public ::testing::Test {
protected:
    Database& database() { return m_install.database(); }
    QString dbPath() const { return m_install.folders().dbPath(); }

    // A day's worth of odds, most of them deleted again, as an import leaves it.
    void fillAndThinOut()
    {
        // Inserts 12 x 18 x 2 = 432 odds rows; deleting kaisu 9 leaves the 216 with kaisu 0. The
        // commit has to come before any compaction, which is refused inside a transaction.
        Database::Transaction transaction(database());
        for (int rno = 1; rno <= 12; ++rno) {
            for (int umaban = 1; umaban <= 18; ++umaban) {
                for (int kaisu : {0, 9}) {
                    database().execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, "
                                                      "odds) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                       {QStringLiteral("0420020308%1").arg(rno, 2, 10, QChar(u'0')),
                                        QStringLiteral("20020420"), QStringLiteral("東京"), rno, umaban, kaisu,
                                        umaban * 1.5});
                }
            }
        }
        // The only MY_data row, which the test with a second connection counts. Its quote
        // character must come through the rewrite unchanged.
        database().execute(QStringLiteral("INSERT INTO MY_data VALUES(?, ?, ?, ?, ?)"),
                           {1, QStringLiteral("9800001"), QStringLiteral("O'Brien"), 2, 5});
        database().execute(QStringLiteral("DELETE FROM K_odds WHERE kaisu = ?"), {9});
        transaction.commit();
    }

    tarbek::test::TempInstall m_install;
};

// The device and inode of a file: what a rename over it would change.
std::pair<quint64, quint64> identityOf(const QString& path)
{
    // EXPECT rather than ASSERT, since a function returning a value cannot use ASSERT; zeroing the
    // struct keeps a failed stat from returning uninitialised numbers.
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

TEST_F(Compaction, KeepsEveryTableAndRowInASmallerFileInPlace)
{
    fillAndThinOut();
    // A big deletion leaves free pages behind.
    {
        Database::Transaction transaction(database());
        for (int row = 0; row < 400; ++row) {
            database().execute(QStringLiteral("INSERT INTO W_SEI2調教 (RACECD, UMACD, TKA) VALUES (?, ?, ?)"),
                               {QStringLiteral("042002030811"), QString::number(row), QString(86, u'併')});
        }
        transaction.commit();
    }
    database().execute(QStringLiteral("DELETE FROM W_SEI2調教"));
    // Leaves races 1 and 2, 36 rows, among them the one sought at the end.
    database().execute(QStringLiteral("DELETE FROM K_odds WHERE rno > ?"), {2});
    const QList<QVariantList> before = contents(database());
    // Measured after the deletions, so a smaller file can only come from the compaction.
    const qint64 sizeBefore = QFileInfo(dbPath()).size();
    const auto identityBefore = identityOf(dbPath());

    tarbek::db::CompactRaceDatabase(database());

    ASSERT_TRUE(database().isOpen()) << "the connection stays open";
    EXPECT_EQ(identityOf(dbPath()), identityBefore) << "the same file, never replaced";
    EXPECT_EQ(fileMode(dbPath()), 0600);
    EXPECT_LT(QFileInfo(dbPath()).size(), sizeBefore);
    EXPECT_EQ(contents(database()), before);
    // The database works as before: stored action and table views.
    database().executeStoredAction(QStringLiteral("Q_新馬戦指数クリア"));
    // The key follows the index order ymd, basyo, rno, umaban, kaisu. Race 2, runner 18, kaisu 0
    // outlived both deletions from K_odds, so the seek must find it in the rewritten index.
    auto odds = database().openTable(QStringLiteral("K_odds"));
    odds.setIndex(QStringLiteral("PKey"));
    EXPECT_TRUE(odds.seek({QStringLiteral("20020420"), QStringLiteral("東京"), 2, 18, 0}));
}

// Another connection to the file (tarbek-cli odds beside the desktop) keeps
// working across a compaction: its writes land in the one live file.
TEST_F(Compaction, AnotherConnectionOpenBeforeWritesIntoTheSameFileAfter)
{
    fillAndThinOut();
    Database other;
    other.open(dbPath());
    // Reading before the compaction makes this connection really use the file, as SQLite can put
    // off file access beyond the open.
    EXPECT_EQ(other.query(QStringLiteral("SELECT count(*) FROM MY_data")).row(0).at(0).toInt(), 1);

    tarbek::db::CompactRaceDatabase(database());

    other.execute(QStringLiteral("INSERT INTO MY_data VALUES(?, ?, ?, ?, ?)"),
                  {2, QStringLiteral("01234"), QStringLiteral("騎手"), 1, 3});
    // One row from the fixture plus the one just written by the other connection. Had the file
    // been replaced, that write would have gone to the old inode and the count here would stay 1.
    EXPECT_EQ(database().query(QStringLiteral("SELECT count(*) FROM MY_data")).row(0).at(0).toInt(), 2);
    EXPECT_EQ(database().query(QStringLiteral("PRAGMA integrity_check")).row(0).at(0).toString(), "ok");
}

TEST_F(Compaction, IsRefusedInsideATransactionAndChangesNothing)
{
    fillAndThinOut();
    const QList<QVariantList> before = contents(database());
    {
        // The inner scope ends the transaction before the contents are read again.
        Database::Transaction transaction(database());
        EXPECT_THROW(tarbek::db::CompactRaceDatabase(database()), DbError);
    }
    ASSERT_TRUE(database().isOpen());
    EXPECT_EQ(contents(database()), before);
}

} // namespace

namespace {

TEST_F(Compaction, IsWorthwhileOnlyOnceAQuarterOfTheFileIsFree)
{
    // Race numbers rise with insertion, so deleting the highest ones empties neighbouring rows and
    // frees whole pages instead of leaving small gaps in many.
    const auto addOdds = [&](int races) {
        Database::Transaction transaction(database());
        for (int rno = 1; rno <= races; ++rno) {
            for (int umaban = 1; umaban <= 18; ++umaban) {
                database().execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   {QStringLiteral("04200203%1").arg(rno, 4, 10, QChar(u'0')),
                                    QStringLiteral("20020420"), QStringLiteral("東京"), rno, umaban, 1, 2.5});
            }
        }
        transaction.commit();
    };
    addOdds(400);
    EXPECT_FALSE(tarbek::db::compactionWorthwhile(database())) << "a file without free pages";

    // Removes 40 of 400 races, 720 of 7200 rows, well under a quarter of the file.
    database().execute(QStringLiteral("DELETE FROM K_odds WHERE rno > ?"), {360});
    EXPECT_FALSE(tarbek::db::compactionWorthwhile(database())) << "a tenth of the odds deleted";

    // Now 300 of the 400 races are gone and 1800 rows remain. The two deletions lie on either side
    // of the quarter; the exact limit is not tested.
    database().execute(QStringLiteral("DELETE FROM K_odds WHERE rno > ?"), {100});
    EXPECT_TRUE(tarbek::db::compactionWorthwhile(database())) << "three quarters of the odds deleted";

    tarbek::db::CompactRaceDatabase(database());
    // With the free pages gone the answer turns back to no, so a caller that asks first does not
    // compact again at once.
    EXPECT_FALSE(tarbek::db::compactionWorthwhile(database())) << "just compacted";
}

} // namespace
