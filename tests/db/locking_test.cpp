// Two connections on one database file, as the desktop and a tarbek-cli run
// beside it have: a writer waits for a short lock instead of failing.

#include "db/database.h"
#include "db/schema.h"
#include "db/snapshot.h"
#include "support/cli_runner.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace tarbek;

namespace {

constexpr int kHoldMs = 1200;

// Holds the write lock of the file from another connection (on a thread of its
// own, as Qt connections belong to their thread) for kHoldMs.
class LockHolder {
public:
    explicit LockHolder(const QString& path)
        : m_thread([this, path] {
              db::Database database;
              database.open(path);
              {
                  db::Database::Transaction transaction(database);
                  database.execute(QStringLiteral("DELETE FROM K_odds"));
                  m_holding = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(kHoldMs));
                  transaction.commit();
              }
              database.close();
          })
    {
        while (!m_holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~LockHolder() { m_thread.join(); }

private:
    std::atomic<bool> m_holding{false};
    std::thread m_thread;
};

TEST(Locking, AWriterWaitsForAnotherConnectionsShortLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tbekPro.mdb"));
    db::createRaceDatabase(path);
    db::Database database;
    database.open(path);
    // A read first, as the readers do, then the write.
    database.query(QStringLiteral("SELECT count(*) FROM K_odds"));

    QElapsedTimer waited;
    {
        LockHolder holder(path);
        waited.start();
        db::Database::Transaction transaction(database);
        database.execute(QStringLiteral("INSERT INTO K_odds (ymd, basyo, rno, umaban, kaisu, odds) "
                                        "VALUES (?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("20240602"), QString::fromUtf16(u"東京"), 11, 5, 1, 5.4});
        transaction.commit();
    }
    EXPECT_GE(waited.elapsed(), kHoldMs / 2) << "the write went through while the other connection held the lock";
    EXPECT_EQ(database.query(QStringLiteral("SELECT count(*) FROM K_odds")).row(0).at(0).toInt(), 1);
}

TEST(Locking, RankWaitsForAShortLockInsteadOfFailing)
{
    QTemporaryDir dir;
    ASSERT_EQ(test::runCli(dir.path(), {QStringLiteral("info")}).status, 0);
    LockHolder holder(dir.path() + QStringLiteral("/tbekPro.mdb"));
    const test::CliRun run = test::runCli(dir.path(), {QStringLiteral("rank")});
    EXPECT_EQ(run.status, 0) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral("locked"))) << qPrintable(run.err);
}

} // namespace
