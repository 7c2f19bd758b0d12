// A reader's records are decoded on a thread of their own beside the inserts
// of the connection's thread. An error on either side must end both and
// reach the caller, and within the import's one transaction the previous day
// then stays whole.

#include "db/database.h"
#include "import/day_import.h"
#include "import/decoded_inserts.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"

#include <QDate>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tarbek;

namespace {

constexpr qsizetype kLength = 8;

// A file of numbered eight-byte records.
QByteArray numberedRecords(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(i).rightJustified(kLength, '0');
    return bytes;
}

TEST(DecodedInserts, AnErrorOnEitherSideReachesTheCallerAndThePreviousDayStays)
{
    test::TempInstall install;
    db::Database& database = install.database();
    const QString previous = test::writeSmallDemoDay(install.folders().dataFolder(), {QDate(2024, 5, 26), 3, 2, 6});
    common::SilentProgressObserver silent;
    ASSERT_TRUE(import::importRaceDay(database, install.folders(),
                                      {.archive = previous, .format = import::RecordFormat::KD3}, silent)
                    .imported());
    const QStringList previousHorses = test::sortedRows(database, QStringLiteral("SELECT * FROM W_UMA"));
    ASSERT_FALSE(previousHorses.isEmpty());

    // Records enough for the decoding to run far ahead of the inserts and
    // wait for room, so that an insert failing meets a waiting decoder.
    constexpr int kRecords = 20000;
    constexpr int kFailingRecord = 12000;
    const struct {
        const char* what;
        bool decoderThrows;
        const char* error;
    } cases[] = {
        {"the decoding thread throws", true, "record 12000 cannot be decoded"},
        {"an insert of the connection's thread fails", false, "no such table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const import::RecordDecoder decode = [&c](qsizetype, QByteArrayView record, import::RowTape& rows) {
            const int number = QByteArray(record.data(), record.size()).toInt();
            if (number == kFailingRecord && c.decoderThrows)
                throw std::runtime_error("record 12000 cannot be decoded");
            // The failing record's row names an insert that cannot be prepared.
            rows.beginRow(number == kFailingRecord ? 1 : 0);
            rows.text(QStringLiteral("H%1").arg(number));
            rows.text(QStringLiteral("horse %1").arg(number));
            return std::optional<QString>();
        };
        const auto shapeOf = [](int statement) {
            return import::RowShape{statement == 0 ? QStringLiteral("W_UMA") : QStringLiteral("no_such_table"),
                                    {QStringLiteral("UMACD"), QStringLiteral("KBAMEI")}};
        };
        test::RecordingObserver observer;
        std::string error;
        {
            // As the import does: the previous day emptied in the new day's
            // transaction, then a reader's inserts, and the commit once they
            // all went through.
            db::Database::Transaction newDay(database);
            import::EmptyDayTables(database);
            try {
                import::storeRecords(database, numberedRecords(kRecords), kLength, decode, shapeOf,
                                     import::RecordProgress::Bar, observer);
                newDay.commit();
            } catch (const std::exception& thrown) {
                error = thrown.what();
            }
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_LT(observer.progress.size(), kRecords) << "the inserts stopped at the error";
        EXPECT_EQ(test::sortedRows(database, QStringLiteral("SELECT * FROM W_UMA")), previousHorses);
    }

    // The connection is fit for the next import.
    const QString next = test::writeSmallDemoDay(install.folders().dataFolder(), {QDate(2024, 6, 2), 4, 2, 6});
    EXPECT_TRUE(import::importRaceDay(database, install.folders(),
                                      {.archive = next, .format = import::RecordFormat::KD3}, silent)
                    .imported());
}

} // namespace
