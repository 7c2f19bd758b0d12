// Compaction: the database is rewritten into a compact copy that replaces the
// old file and holds the same tables and rows.

#include "db_test_support.h"

#include "db/compaction.h"
#include "db/table.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

using tarbek::db::Database;
using tarbek::db::DbError;
using tarbek::test::fileMode;

// Every schema entry and every row of every table, for before/after compares.
QList<QVariantList> contents(Database& database)
{
    QList<QVariantList> all;
    const auto schema = database.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    for (qsizetype row = 0; row < schema.rowCount(); ++row) {
        all.append(schema.row(row));
        if (schema.value(row, QStringLiteral("type")) != QStringLiteral("table"))
            continue;
        const auto rows = database.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid")
                                             .arg(schema.value(row, QStringLiteral("name")).toString()));
        for (qsizetype r = 0; r < rows.rowCount(); ++r)
            all.append(rows.row(r));
    }
    return all;
}

class Compaction : public ::testing::Test {
protected:
    Database& database() { return m_install.database(); }
    QString dbPath() const { return m_install.folders().dbPath(); }
    QString tempPath() const { return m_install.folders().tempDbPath(); }

    // A day's worth of odds, most of them deleted again, as an import leaves it.
    void fillAndThinOut()
    {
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
        database().execute(QStringLiteral("INSERT INTO MY_data VALUES(?, ?, ?, ?, ?)"),
                           {1, QStringLiteral("9800001"), QStringLiteral("O'Brien"), 2, 5});
        database().execute(QStringLiteral("DELETE FROM K_odds WHERE kaisu = ?"), {9});
        transaction.commit();
    }

    tarbek::test::TempInstall m_install;
};

TEST_F(Compaction, KeepsEveryTableAndRowInASmallerOwnerOnlyFile)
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
    database().execute(QStringLiteral("DELETE FROM K_odds WHERE rno > ?"), {2});
    const QList<QVariantList> before = contents(database());
    const qint64 sizeBefore = QFileInfo(dbPath()).size();

    tarbek::db::CompactRaceDatabase(database(), tempPath());

    EXPECT_FALSE(database().isOpen()) << "the caller reopens the database";
    EXPECT_FALSE(QFile::exists(tempPath()));
    EXPECT_EQ(fileMode(dbPath()), 0600);
    EXPECT_LT(QFileInfo(dbPath()).size(), sizeBefore);

    database().open(dbPath());
    EXPECT_EQ(contents(database()), before);
    // The reopened database works as before: stored action and table views.
    database().executeStoredAction(QStringLiteral("Q_新馬戦指数クリア"));
    auto odds = database().openTable(QStringLiteral("K_odds"));
    odds.setIndex(QStringLiteral("PKey"));
    EXPECT_TRUE(odds.seek({QStringLiteral("20020420"), QStringLiteral("東京"), 2, 18, 0}));
}

TEST_F(Compaction, LeftoverTemporaryCopyIsRemovedFirst)
{
    fillAndThinOut();
    const QList<QVariantList> before = contents(database());
    {
        // What a failed earlier run may leave: a part of a database file.
        QFile leftover(tempPath());
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write(QByteArray("SQLite format 3") + QByteArray(3000, '\x7f'));
    }

    tarbek::db::CompactRaceDatabase(database(), tempPath());

    EXPECT_FALSE(QFile::exists(tempPath()));
    database().open(dbPath());
    EXPECT_EQ(contents(database()), before);
}

TEST_F(Compaction, FailureLeavesTheOldDatabaseInPlaceAndOpen)
{
    fillAndThinOut();
    const QList<QVariantList> before = contents(database());
    const QString unreachable = m_install.path() + QStringLiteral("/no such folder/tbekTMP.mdb");

    EXPECT_THROW(tarbek::db::CompactRaceDatabase(database(), unreachable), DbError);

    ASSERT_TRUE(database().isOpen());
    EXPECT_EQ(contents(database()), before);
}

} // namespace
