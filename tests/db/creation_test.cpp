// Creating and opening the race database file.

#include "db_test_support.h"

#include "db/schema.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

using tarbek::db::Database;
using tarbek::db::DbError;
using tarbek::test::fileMode;
using tarbek::test::rowCount;

class Creation : public ::testing::Test {
protected:
    QString dbPath() const { return m_dir.filePath(QStringLiteral("tbekPro.mdb")); }

    // Files of the folder other than the ones a test made itself.
    QStringList filesInFolder() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
};

TEST_F(Creation, MissingDatabaseIsCreatedOwnerOnlyWithItsLookupRows)
{
    Database database;
    tarbek::db::openRaceDatabase(database, dbPath());

    ASSERT_TRUE(database.isOpen());
    EXPECT_EQ(fileMode(dbPath()), 0600);
    EXPECT_EQ(rowCount(database, QStringLiteral("T_指数")), 108);
    EXPECT_EQ(rowCount(database, QStringLiteral("spread25")), 1);
    EXPECT_EQ(rowCount(database, QStringLiteral("W_DEN2")), 0);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("tbekPro.mdb")}) << "no partial file is left";
}

TEST_F(Creation, ExistingDatabaseIsOpenedAsItIs)
{
    {
        Database database;
        tarbek::db::openRaceDatabase(database, dbPath());
        database.execute(QStringLiteral("INSERT INTO MY_data VALUES(?, ?, ?, ?, ?)"),
                         {2, QStringLiteral("01234"), QStringLiteral("騎手"), 1, 3});
    }
    Database database;
    tarbek::db::openRaceDatabase(database, dbPath());
    EXPECT_EQ(rowCount(database, QStringLiteral("MY_data")), 1);
}

// The race database's connection keeps its rollback journal between writes
// (for speed); what it leaves must never undo a commit, and must be as
// private as the database.
TEST_F(Creation, TheJournalKeptBetweenWritesIsOwnerOnlyAndUndoesNoCommit)
{
    {
        Database database;
        tarbek::db::openRaceDatabase(database, dbPath());
        database.execute(QStringLiteral("INSERT INTO MY_data VALUES(?, ?, ?, ?, ?)"),
                         {2, QStringLiteral("01234"), QStringLiteral("騎手"), 1, 3});
        Database::Transaction transaction(database);
        database.execute(QStringLiteral("DELETE FROM T_指数"));
        transaction.commit();
    }
    const QString journal = dbPath() + QStringLiteral("-journal");
    ASSERT_TRUE(QFile::exists(journal));
    EXPECT_EQ(fileMode(journal), 0600);

    // A connection of the default journal mode, as any other program opens
    // the file, finds both commits.
    Database other;
    other.open(dbPath());
    EXPECT_EQ(rowCount(other, QStringLiteral("MY_data")), 1);
    EXPECT_EQ(rowCount(other, QStringLiteral("T_指数")), 0);
    EXPECT_EQ(other.query(QStringLiteral("PRAGMA integrity_check")).row(0).at(0).toString(), "ok");
}

// A partial file may be another process's creation at work: a creation
// writes under a name of its own and leaves it alone (a start removes it
// once it is old, AppFolders::removeLeftovers).
TEST_F(Creation, PartialFileOfAnotherCreationIsNoObstacle)
{
    for (const QString& partial : {dbPath() + QStringLiteral(".new"), dbPath() + QStringLiteral(".new.Ab12Cd")}) {
        QFile leftover(partial);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write(QByteArray("SQLite format 3") + QByteArray(100, '\0'));
    }
    Database database;
    tarbek::db::openRaceDatabase(database, dbPath());
    EXPECT_EQ(rowCount(database, QStringLiteral("T_指数")), 108);
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("tbekPro.mdb"), QStringLiteral("tbekPro.mdb.new"),
                                            QStringLiteral("tbekPro.mdb.new.Ab12Cd")}));
}

TEST_F(Creation, CreationThatCannotFinishLeavesNoDatabaseFile)
{
    // The whole database is written under the partial name; putting it in
    // place fails, because a folder stands where the file would go.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("tbekPro.mdb/occupied")));

    EXPECT_THROW(tarbek::db::createRaceDatabase(dbPath()), DbError);

    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
}

TEST_F(Creation, CreationThatCannotStartFailsNamingThePathAndTheReason)
{
    const QString missingFolder = m_dir.filePath(QStringLiteral("missing"));
    const QString path = missingFolder + QStringLiteral("/tbekPro.mdb");

    Database database;
    try {
        tarbek::db::openRaceDatabase(database, path);
        FAIL() << "a database was created in a missing folder";
    } catch (const DbError& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(path)) << error.what();
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << error.what();
    }
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    EXPECT_FALSE(database.isOpen());
}

TEST_F(Creation, OpeningAMissingOrForeignFileFailsAndLeavesTheConnectionClosed)
{
    Database database;
    EXPECT_THROW(database.open(dbPath()), DbError);
    EXPECT_FALSE(QFile::exists(dbPath())) << "opening never creates the file";
    EXPECT_FALSE(database.isOpen());

    const QString foreign = m_dir.filePath(QStringLiteral("notes.mdb"));
    {
        QFile file(foreign);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(database.open(foreign), DbError);
    EXPECT_FALSE(database.isOpen());

    // The same object opens a proper database afterwards.
    tarbek::db::createRaceDatabase(dbPath());
    database.open(dbPath());
    EXPECT_EQ(rowCount(database, QStringLiteral("spread25")), 1);
}

// Two programs started on a new folder at the same moment both create the
// database; one file is put in place whole and both open it.
TEST_F(Creation, TwoCreationsAtOnceLeaveOneWholeFile)
{
    // Several rounds: the two processes meet at a different moment of the
    // creation in each.
    for (int round = 0; round < 4; ++round) {
        const QString folder = m_dir.filePath(QStringLiteral("round%1").arg(round));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/tbekPro.mdb");
        const auto ends = tarbek::test::runTogether(2, [&] {
            Database database;
            tarbek::db::openRaceDatabase(database, path);
            if (rowCount(database, QStringLiteral("T_指数")) != 108)
                throw DbError("the lookup rows are missing");
        });
        for (const auto& end : ends)
            EXPECT_EQ(end.status, 0) << "round " << round;
        Database database;
        database.open(path);
        EXPECT_EQ(database.query(QStringLiteral("PRAGMA integrity_check")).row(0).at(0).toString(),
                  QStringLiteral("ok"));
        EXPECT_EQ(rowCount(database, QStringLiteral("T_指数")), 108);
        EXPECT_EQ(fileMode(path), 0600);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tbekPro.mdb")})
            << "round " << round;
    }
}

} // namespace
