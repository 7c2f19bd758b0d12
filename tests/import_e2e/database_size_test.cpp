// The race database over a run of imports: each day takes the pages the
// previous one freed, and a file left with a quarter or more of it free, as a
// small day after a big one leaves it, is compacted by the next import.

#include "db/compaction.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "import/day_import.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"

#include <QDate>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

TEST(DatabaseSize, ASmallDayAfterABigOneLeavesFreePagesThatTheNextImportGivesBack)
{
    test::TempInstall install;
    const QString data = install.folders().dataFolder();
    const QString bigDay = test::writeSmallDemoDay(data, {QDate(2024, 6, 1), 1, 12, 18});
    const QString smallDay = test::writeSmallDemoDay(data, {QDate(2024, 6, 2), 2, 1, 5});
    common::SilentProgressObserver silent;
    const auto importDay = [&](const QString& archive) {
        ASSERT_EQ(import::importRaceDay(install.database(), install.folders(),
                                        {.archive = archive, .format = import::RecordFormat::KD3}, silent)
                      .outcome,
                  import::ImportOutcome::Imported);
    };
    const auto fileSize = [&] { return QFileInfo(install.folders().dbPath()).size(); };

    importDay(bigDay);
    const qint64 bigFile = fileSize();
    importDay(bigDay);
    EXPECT_EQ(fileSize(), bigFile) << "the same day again takes the pages its first import freed";

    importDay(smallDay);
    EXPECT_TRUE(db::compactionWorthwhile(install.database()));

    importDay(smallDay);
    EXPECT_LT(fileSize(), bigFile / 2) << "the import compacted the file first";
    EXPECT_FALSE(db::compactionWorthwhile(install.database()));
    EXPECT_EQ(test::firstValue(install.database(), QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
}

} // namespace
