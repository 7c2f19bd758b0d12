#include "db/database.h"
#include "db/schema_version.h"
#include "db/snapshot.h"
#include "history/history_store.h"
#include "support/recording_observer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

TEST(HistoryStore, CreatedWhenMissingOwnerOnlyAndVersioned)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    db::Database history;
    history::openHistory(history, path);
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(db::schemaVersionOf(history), 2);
    EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA user_version")).toInt(), 2);
    for (const char* table : {"hist_days", "hist_races", "hist_runners", "hist_results", "hist_payouts", "hist_odds"})
        EXPECT_TRUE(history.tableNames().contains(QLatin1String(table))) << table;
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));

    // Opened again, it keeps its rows.
    history.execute(QStringLiteral("INSERT INTO hist_days VALUES ('20240602', 'x')"));
    history.close();
    history::openHistory(history, path);
    EXPECT_EQ(test::countRows(history, QStringLiteral("hist_days")), 1);
}

TEST(HistoryStore, ANewerFileIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    {
        db::Database history;
        history::openHistory(history, path);
        history.execute(QStringLiteral("PRAGMA user_version = 3"));
    }
    db::Database history;
    EXPECT_THROW(history::openHistory(history, path), db::DbError);
    EXPECT_FALSE(history.isOpen());
    db::Database raw;
    raw.open(path);
    EXPECT_EQ(test::firstValue(raw, QStringLiteral("PRAGMA user_version")).toInt(), 3);
}

} // namespace
