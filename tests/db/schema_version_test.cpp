// Schema versions of the database files: what a new file carries, how a file
// of an older version is upgraded without losing anything, and how a newer one
// is refused.

#include "db_test_support.h"

#include "db/database.h"
#include "db/schema.h"
#include "db/schema_version.h"
#include "db/snapshot.h"
#include "support/processes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <stdexcept>

#include <poll.h>
#include <unistd.h>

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
    EXPECT_EQ(schemaVersionOf(database), raceSchemaHistory().currentVersion);
    EXPECT_EQ(database.query(QStringLiteral("SELECT count(*) FROM W_DEN1")).row(0).at(0).toInt(), 1);
    database.execute(QStringLiteral("INSERT INTO tarbek_history_pending (what, ymd) VALUES ('day', '20240302')"));
    database.close();
    EXPECT_EQ(storedVersion(path()), raceSchemaHistory().currentVersion);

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

// A file of version 2 holds final marks of win odds set from pages that
// were not checked whole: the marks go, so the races are fetched again, and
// the odds stay until a whole page replaces them.
TEST_F(SchemaVersions, AVersion2FileLosesItsFinalOddsMarksButKeepsItsOdds)
{
    createRaceDatabase(path());
    {
        Database database;
        database.open(path());
        database.execute(QStringLiteral("PRAGMA user_version = 2"));
        database.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, oddstan, oddsuma) VALUES (?, ?, 1, 1)"),
                         {QStringLiteral("052024030211"), QString::fromUtf16(u"東京")});
        database.execute(QStringLiteral("INSERT INTO K_odds (ymd, basyo, rno, umaban, kaisu, odds) "
                                        "VALUES ('20240302', ?, 11, 1, 1, 10.3)"),
                         {QString::fromUtf16(u"東京")});
    }
    Database database;
    openRaceDatabase(database, path());
    const Snapshot race = database.query(QStringLiteral("SELECT oddstan, oddsuma FROM W_DEN1"));
    EXPECT_TRUE(race.row(0).at(0).isNull()) << "the win odds are fetched again";
    EXPECT_EQ(race.row(0).at(1).toInt(), 1) << "marks of other kinds are no download's";
    EXPECT_DOUBLE_EQ(database.query(QStringLiteral("SELECT odds FROM K_odds")).row(0).at(0).toDouble(), 10.3);
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral(".v2.bak")));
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

// A second process that opens the file while the first upgrades it waits for
// the first, then finds the new version and does nothing: the step, which
// could not run twice, runs once, and the backup is the first process's copy
// of the old version.
TEST_F(SchemaVersions, ASecondUpgradeWaitsForTheFirstAndThenHasNothingToDo)
{
    writeUnversionedFile();
    // The first process signals from inside its step and stays there until
    // released.
    int inStep[2];
    int release[2];
    ASSERT_EQ(::pipe(inStep), 0);
    ASSERT_EQ(::pipe(release), 0);
    const auto upgradeIn = [&](int signalTo, int waitOn) {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        // Only the parent writes the release: a copy of its end here would
        // keep the first process waiting.
        ::close(release[1]);
        ::close(inStep[0]);
        try {
            const std::array<Migration, 1> step{Migration{2, [&](Database& database) {
                                                              kLaterSteps[0].apply(database);
                                                              if (signalTo >= 0) {
                                                                  [[maybe_unused]] const ssize_t written =
                                                                      ::write(signalTo, "s", 1);
                                                                  char byte = 0;
                                                                  [[maybe_unused]] const ssize_t read =
                                                                      ::read(waitOn, &byte, 1);
                                                              }
                                                          }}};
            Database database;
            database.open(path());
            upgradeSchema(database, SchemaHistory{2, step});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "upgrade in process %d: %s\n", static_cast<int>(::getpid()), error.what());
            _exit(1);
        }
        _exit(0);
    };
    const pid_t first = upgradeIn(inStep[1], release[0]);
    ASSERT_GT(first, 0);
    pollfd stepReached{inStep[0], POLLIN, 0};
    const bool firstInStep = ::poll(&stepReached, 1, 10000) == 1;
    const pid_t second = upgradeIn(-1, -1);
    ASSERT_GT(second, 0);
    // Time for the second process to reach the file before the first ends.
    QThread::msleep(300);
    [[maybe_unused]] const ssize_t released = ::write(release[1], "g", 1);
    ::close(release[1]);
    EXPECT_TRUE(firstInStep);
    EXPECT_EQ(tarbek::test::waitForProcess(first, 30000).status, 0);
    EXPECT_EQ(tarbek::test::waitForProcess(second, 30000).status, 0);
    for (int descriptor : {inStep[0], inStep[1], release[0]})
        ::close(descriptor);

    EXPECT_EQ(storedVersion(path()), 2);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("tbekPro.mdb"), QStringLiteral("tbekPro.mdb.v1.bak")}));
    EXPECT_EQ(tarbek::test::fileMode(path() + QStringLiteral(".v1.bak")), 0600);
    Database old;
    old.open(path() + QStringLiteral(".v1.bak"));
    EXPECT_EQ(old.query(QStringLiteral("SELECT count(*) FROM W_DEN1")).row(0).at(0).toInt(), 1);
    EXPECT_EQ(
        old.query(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'added_in_2'")).row(0).at(0).toInt(),
        0);
}

} // namespace
