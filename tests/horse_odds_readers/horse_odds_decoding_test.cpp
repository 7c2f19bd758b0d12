// The horse and odds files decoded with no file and no database: what each
// record adds, and what the panel shows for it.

#include "demo/record_writer.h"
#include "import/horse_layout.h"
#include "import/horse_reader.h"
#include "import/odds_layout.h"
#include "import/odds_reader.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using tarbek::demo::RecordWriter;
using tarbek::import::DecodedFile;

namespace {

QByteArray horseRecordOf(const QString& horseCode, const QString& name)
{
    RecordWriter writer(tarbek::import::kHorseRecordLength);
    writer.put(1, 7, horseCode).put(8, 30, name);
    return writer.bytes();
}

// A horse given twice is decoded once: the second record adds no row and
// names no horse on the panel.
TEST(HorseDecoding, TheFirstRecordOfAHorseAddsItAndNamesItOnThePanel)
{
    const QByteArray file = horseRecordOf(QStringLiteral("0000001"), QStringLiteral("イチバン")) +
                            horseRecordOf(QStringLiteral("0000002"), QStringLiteral("ニバン")) +
                            horseRecordOf(QStringLiteral("0000001"), QStringLiteral("サンバン"));
    const DecodedFile decoded =
        tarbek::import::decodeHorseFile(file, QDateTime(QDate(2002, 4, 20), QTime(12, 0), QTimeZone::utc()));

    ASSERT_EQ(decoded.decoded.records.size(), 3u);
    const auto panel = [&](size_t record) { return decoded.decoded.records[record].panelText; };
    EXPECT_EQ(panel(0), std::optional<QString>(QStringLiteral("イチバン") + QString(22, u' ')));
    EXPECT_EQ(panel(1), std::optional<QString>(QStringLiteral("ニバン") + QString(24, u' ')));
    EXPECT_EQ(panel(2), std::nullopt);
    EXPECT_EQ(decoded.decoded.records[2].rowsEnd, decoded.decoded.records[1].rowsEnd);

    const QList<QVariantMap> horses = decoded.rowsOf(QStringLiteral("W_UMA"));
    ASSERT_EQ(horses.size(), 2);
    EXPECT_EQ(horses[0].value(QStringLiteral("UMACD")).toString(), QStringLiteral("0000001"));
    // No past run: no row of them, no weeks, running style 逃.
    EXPECT_EQ(horses[0].value(QStringLiteral("ROTE")), QVariant(qint64(0)));
    EXPECT_EQ(horses[0].value(QStringLiteral("kyakusitsu")).toString(), QString::fromUtf16(u"逃"));
    EXPECT_TRUE(decoded.rowsOf(QStringLiteral("W_SEI2")).isEmpty());
}

// A second record of a race adds no odds: the first record's stay.
TEST(OddsDecoding, ASecondRecordOfARaceAddsNothing)
{
    using tarbek::import::kWinOddsArea;
    const auto record = [](const QString& winOdds) {
        RecordWriter writer(tarbek::import::kOddsRecordLength);
        writer.put(1, 12, QStringLiteral("042002030801")).put(13, 8, QStringLiteral("20020406"));
        writer.put(110, 2, QStringLiteral("08"));
        for (int horse = 1; horse <= kWinOddsArea.slotCount; ++horse)
            writer.put(kWinOddsArea.slotStart(horse), kWinOddsArea.fieldLength, QStringLiteral("-"));
        writer.put(kWinOddsArea.slotStart(1), kWinOddsArea.fieldLength, winOdds);
        return writer.bytes();
    };
    const DecodedFile decoded =
        tarbek::import::decodeOddsFile(record(QStringLiteral("00054")) + record(QStringLiteral("00099")));

    ASSERT_EQ(decoded.decoded.records.size(), 2u);
    const QList<QVariantMap> win = decoded.rowsOf(QStringLiteral("K_odds"));
    ASSERT_EQ(win.size(), 1);
    EXPECT_EQ(win[0].value(QStringLiteral("umaban")), QVariant(qint64(1)));
    EXPECT_EQ(win[0].value(QStringLiteral("kaisu")), QVariant(qint64(0)));
    EXPECT_DOUBLE_EQ(win[0].value(QStringLiteral("odds")).toDouble(), 5.4);
    EXPECT_EQ(win[0].value(QStringLiteral("basyo")).toString(), QStringLiteral("東京"));
    EXPECT_EQ(decoded.decoded.records[1].rowsEnd, decoded.decoded.records[0].rowsEnd);
}

} // namespace
