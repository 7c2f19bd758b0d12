// Creating and opening the race database file.

#include "db_test_support.h"

#include "db/schema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using tarbek::db::Database;
using tarbek::db::DbError;
using tarbek::test::fileMode;
using tarbek::test::rowCount;

class Creation : public ::testing::Test {
protected:
    QString dbPath() const { return m_dir.filePath(QStringLiteral("tbekPro.mdb")); }
    QString partialPath() const { return dbPath() + QStringLiteral(".new"); }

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

TEST_F(Creation, LeftoverOfAnInterruptedCreationIsReplaced)
{
    {
        QFile leftover(partialPath());
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write(QByteArray("SQLite format 3") + QByteArray(100, '\0'));
    }
    Database database;
    tarbek::db::openRaceDatabase(database, dbPath());
    EXPECT_EQ(rowCount(database, QStringLiteral("T_指数")), 108);
    EXPECT_FALSE(QFile::exists(partialPath()));
}

TEST_F(Creation, CreationThatCannotFinishLeavesNoDatabaseFile)
{
    // The whole database is written under the partial name; putting it in
    // place fails, because a folder stands where the file would go.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("tbekPro.mdb/occupied")));

    EXPECT_THROW(tarbek::db::createRaceDatabase(dbPath()), DbError);

    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
}

TEST_F(Creation, CreationThatCannotStartLeavesNoDatabaseFile)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("tbekPro.mdb.new/occupied")));

    Database database;
    EXPECT_THROW(tarbek::db::openRaceDatabase(database, dbPath()), DbError);

    EXPECT_FALSE(QFile::exists(dbPath()));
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

} // namespace
