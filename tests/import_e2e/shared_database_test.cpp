// The race database shared with another process's connection (tarbek-cli
// odds or payouts beside the desktop): an import compacts the file in place,
// so a connection opened before it writes into the one live file during and
// after the import, and the file stays whole.

#include "db/compaction.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "import/day_import.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"

#include <QDate>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tarbek;

namespace {

TEST(SharedRaceDatabase, AConnectionOpenBeforeAnImportWritesDuringAndAfterItIntoTheLiveFile)
{
    test::TempInstall install;
    const QString archive = test::writeSmallDemoDay(install.folders().dataFolder(), {QDate(2024, 6, 1)});
    const QString path = install.folders().dbPath();
    // Pages freed by a day gone leave the import a file worth compacting.
    {
        db::Database::Transaction transaction(install.database());
        for (int row = 0; row < 3000; ++row)
            install.database().execute(QStringLiteral("INSERT INTO MY_data VALUES (2, ?, 'freed', 1, 1)"),
                                       {QStringLiteral("F%1").arg(row)});
        transaction.commit();
    }
    install.database().execute(QStringLiteral("DELETE FROM MY_data"));
    ASSERT_TRUE(db::compactionWorthwhile(install.database()));

    std::atomic<bool> importDone{false};
    std::atomic<bool> started{false};
    std::atomic<int> stored{0};
    QString writerError;
    // The other connection lives on a thread of its own, as a connection of
    // another process would; it adds a row now and then, waiting for the
    // import's lock on its busy timeout.
    std::thread writer([&] {
        try {
            db::Database other;
            other.open(path);
            int row = 0;
            for (int afterImport = 0; afterImport < 3;) {
                other.execute(QStringLiteral("INSERT INTO MY_data VALUES (1, ?, 'x', 1, 1)"),
                              {QStringLiteral("H%1").arg(row++)});
                ++stored;
                // The import starts only once this connection has written,
                // so its rows come from before, during and after the import.
                started = true;
                if (importDone)
                    ++afterImport;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        } catch (const std::exception& error) {
            writerError = QString::fromUtf8(error.what());
        }
        started = true;
    });
    while (!started)
        std::this_thread::yield();

    common::SilentProgressObserver silent;
    const import::ImportOutcome imported =
        import::importRaceDay(install.database(), install.folders(),
                              {.archive = archive, .format = import::RecordFormat::KD3}, silent)
            .outcome;
    importDone = true;
    writer.join();

    ASSERT_EQ(imported, import::ImportOutcome::Imported);
    EXPECT_EQ(writerError, QString()) << "the other connection could not write";
    EXPECT_GT(stored, 3);
    EXPECT_EQ(test::countRows(install.database(), QStringLiteral("MY_data")), stored.load())
        << "every write of the other connection is in the file this one reads";
    EXPECT_EQ(test::firstValue(install.database(), QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    EXPECT_GT(test::countRows(install.database(), QStringLiteral("W_DEN2")), 0);
}

} // namespace
