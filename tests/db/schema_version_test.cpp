// Schema versions of the database files: what a new file carries, how a file
// of an older version is upgraded without losing anything, and how a newer one
// is refused.

#include "db/database.h"
#include "db/schema.h"
#include "db/schema_version.h"
#include "db/snapshot.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

using namespace tarbek::db;

namespace {

int storedVersion(const QString& path)
{
    Database database;
    database.open(path);
    return database.query(QStringLiteral("PRAGMA user_version")).row(0).at(0).toInt();
}

class SchemaVersions : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("tbekPro.mdb")); }

    // A race database as a first-release program left it: no version kept,
    // a day's race in W_DEN1.
    void writeUnversionedFile()
    {
        createRaceDatabase(path());
        Database database;
        database.open(path());
        database.execute(QStringLiteral("PRAGMA user_version = 0"));
        database.execute(QStringLiteral("DROP TABLE tarbek_history_pending"));
        database.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo) VALUES (?, ?)"),
                         {QStringLiteral("052024030211"), QString::fromUtf16(u"東京")});
    }

    QTemporaryDir m_dir;
};

TEST_F(SchemaVersions, ANewFileCarriesTheCurrentVersion)
{
    Database database;
    openRaceDatabase(database, path());
    EXPECT_EQ(schemaVersionOf(database), raceSchemaHistory().currentVersion);
    database.close();
    EXPECT_EQ(storedVersion(path()), raceSchemaHistory().currentVersion);
}

// A file of the first release carries no version: it is version 1, and gains
// the marks of what the history lacks (version 2) after a backup, keeping its
// rows.
TEST_F(SchemaVersions, AFirstReleaseFileIsUpgradedToTheHistoryMarksWithNothingLost)
{
    writeUnversionedFile();
    Database database;
    openRaceDatabase(database, path());
    EXPECT_EQ(schemaVersionOf(database), 2);
    EXPECT_EQ(database.query(QStringLiteral("SELECT count(*) FROM W_DEN1")).row(0).at(0).toInt(), 1);
    database.execute(QStringLiteral("INSERT INTO tarbek_history_pending (what, ymd) VALUES ('day', '20240302')"));
    database.close();
    EXPECT_EQ(storedVersion(path()), 2);

    Database backup;
    backup.open(path() + QStringLiteral(".v1.bak"));
    EXPECT_EQ(backup.query(QStringLiteral("SELECT count(*) FROM W_DEN1")).row(0).at(0).toInt(), 1);
    EXPECT_EQ(backup.query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'tarbek_history_pending'"))
                  .row(0)
                  .at(0)
                  .toInt(),
              0)
        << "the backup is the file as it was";
}

TEST_F(SchemaVersions, ANewerFileIsRefusedNamingBothVersionsAndLeftUntouched)
{
    writeUnversionedFile();
    {
        Database database;
        database.open(path());
        database.execute(QStringLiteral("PRAGMA user_version = 7"));
    }
    Database database;
    try {
        openRaceDatabase(database, path());
        FAIL() << "a newer file was opened";
    } catch (const DbError& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(QStringLiteral("7"))) << error.what();
        EXPECT_TRUE(message.contains(QString::number(raceSchemaHistory().currentVersion))) << error.what();
    }
    EXPECT_FALSE(database.isOpen());
    EXPECT_EQ(storedVersion(path()), 7);
}

// Later versions add their steps to the history; the runner is tested here with
// steps of its own, on a file of the first version.
const std::array<Migration, 2> kLaterSteps{
    Migration{2,
              [](Database& database) {
                  database.execute(QStringLiteral("CREATE TABLE added_in_2 (RACECD TEXT PRIMARY KEY)"));
                  database.execute(QStringLiteral("INSERT INTO added_in_2 SELECT RACECD FROM W_DEN1"));
              }},
    Migration{3,
              [](Database& database) {
                  database.execute(QStringLiteral("ALTER TABLE added_in_2 ADD COLUMN note TEXT DEFAULT ''"));
              }},
};

TEST_F(SchemaVersions, AnOlderFileIsBackedUpThenUpgradedStepByStepWithNothingLost)
{
    writeUnversionedFile();
    Database database;
    database.open(path());
    upgradeSchema(database, SchemaHistory{3, kLaterSteps});

    EXPECT_EQ(schemaVersionOf(database), 3);
    EXPECT_EQ(database.query(QStringLiteral("SELECT basyo FROM W_DEN1")).row(0).at(0).toString(),
              QString::fromUtf16(u"東京"));
    const Snapshot added = database.query(QStringLiteral("SELECT RACECD, note FROM added_in_2"));
    ASSERT_EQ(added.rowCount(), 1);
    EXPECT_EQ(added.row(0).at(0).toString(), QStringLiteral("052024030211"));
    database.close();

    const QString backup = path() + QStringLiteral(".v1.bak");
    ASSERT_TRUE(QFile::exists(backup));
    Database old;
    old.open(backup);
    EXPECT_EQ(old.query(QStringLiteral("SELECT count(*) FROM W_DEN1")).row(0).at(0).toInt(), 1);
    EXPECT_EQ(
        old.query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'added_in_2'")).row(0).at(0).toInt(),
        0);
}

TEST_F(SchemaVersions, AFailedStepLeavesTheOldVersionWhole)
{
    writeUnversionedFile();
    const std::array<Migration, 2> failing{
        kLaterSteps[0],
        Migration{3, [](Database&) { throw DbError("the step failed"); }},
    };
    Database database;
    database.open(path());
    EXPECT_THROW(upgradeSchema(database, SchemaHistory{3, failing}), DbError);
    EXPECT_EQ(database.query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'added_in_2'"))
                  .row(0)
                  .at(0)
                  .toInt(),
              0);
    EXPECT_EQ(schemaVersionOf(database), 1);
    EXPECT_EQ(database.query(QStringLiteral("SELECT count(*) FROM W_DEN1")).row(0).at(0).toInt(), 1);
}

} // namespace
