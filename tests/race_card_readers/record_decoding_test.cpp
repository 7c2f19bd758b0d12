// The readers' rules as pure functions: which record of a key a file keeps,
// the progress of a file's records, and the rows the race-card and runner
// files decode into, checked with no file and no database.

#include "reader_test_support.h"

#include "demo/record_writer.h"
#include "import/duplicate_records.h"
#include "import/race_card_layout.h"
#include "import/race_card_reader.h"
#include "import/record_progress.h"
#include "import/runner_layout.h"
#include "import/runner_reader.h"

#include <gtest/gtest.h>

#include <vector>

using tarbek::demo::RecordWriter;
using tarbek::import::DecodedFile;
using tarbek::import::DuplicateRule;
using tarbek::import::RecordFormat;
using tarbek::test::padded;

namespace {

constexpr qsizetype kNone = tarbek::import::kNoRecord;

TEST(DuplicateRecords, EachKeyWritesOneRowAtItsFirstPlace)
{
    struct Case {
        const char* name;
        QStringList keys;
        std::vector<qsizetype> keepFirst;
        std::vector<qsizetype> keepLast;
    };
    const Case cases[] = {
        {"no record", {}, {}, {}},
        {"one record", {"A"}, {0}, {0}},
        {"distinct keys", {"A", "B", "C"}, {0, 1, 2}, {0, 1, 2}},
        {"a key twice in a row", {"A", "A"}, {0, kNone}, {1, kNone}},
        {"a key around another", {"A", "B", "A"}, {0, 1, kNone}, {2, 1, kNone}},
        {"a key three times", {"A", "A", "A"}, {0, kNone, kNone}, {2, kNone, kNone}},
        {"two keys repeated", {"A", "B", "B", "A", "C"}, {0, 1, kNone, kNone, 4}, {3, 2, kNone, kNone, 4}},
        {"blank keys are one key", {"", "X", ""}, {0, 1, kNone}, {2, 1, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tarbek::import::recordsWrittenAt(c.keys, DuplicateRule::KeepFirst), c.keepFirst);
        EXPECT_EQ(tarbek::import::recordsWrittenAt(c.keys, DuplicateRule::KeepLast), c.keepLast);
    }
    EXPECT_EQ(tarbek::import::duplicateRuleOf(RecordFormat::KD2), DuplicateRule::KeepFirst);
    EXPECT_EQ(tarbek::import::duplicateRuleOf(RecordFormat::KD3), DuplicateRule::KeepLast);
}

TEST(RecordProgress, CountsRoundedFileLengthsAndRoundsThePercentDown)
{
    const struct {
        qint64 bytes;
        qint64 recordLength;
        int expected;
    } counts[] = {
        {0, 743, 0},     {371, 743, 0},           {372, 743, 1},
        {743, 743, 1},   {743 * 2 + 371, 743, 2}, {743 * 2 + 372, 743, 3},
        {2499, 1000, 2}, {2500, 1000, 3},         {5166 * 4, 5166, 4},
        {100, 0, 0},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes of " << c.recordLength);
        EXPECT_EQ(tarbek::import::expectedRecordCount(c.bytes, c.recordLength), c.expected);
    }

    const struct {
        qint64 read;
        qint64 expected;
        int percent;
    } percents[] = {
        {0, 3, 0},   {1, 3, 33},  {2, 3, 66},     {3, 3, 100},
        {1, 4, 25},  {2, 300, 0}, {299, 300, 99}, // rounded down, never ahead of the records
        {3, 2, 100},                              // a file cut late reads more records than its rounded length
        {0, 0, 100}, {1, 0, 100},                 // a file of no whole record is done
    };
    for (const auto& c : percents) {
        SCOPED_TRACE(testing::Message() << c.read << " of " << c.expected);
        EXPECT_EQ(tarbek::import::progressPercent(c.read, c.expected), c.percent);
    }
}

RecordWriter raceCardOf(RecordFormat format, const QString& raceCode, const QString& date, const QString& name)
{
    RecordWriter writer(tarbek::import::raceCardRecordLength(format));
    writer.put(1, 12, raceCode).put(13, 8, date).put(29, 30, name);
    return writer;
}

QStringList columnOf(const QList<QVariantMap>& rows, const char* column)
{
    QStringList values;
    for (const QVariantMap& row : rows)
        values.append(row.value(QString::fromUtf8(column)).isNull() ? QStringLiteral("<null>")
                                                                    : row.value(QString::fromUtf8(column)).toString());
    return values;
}

// The venues and the meeting date follow every record in file order, the
// race rows the record the format keeps: a KD3 race given twice keeps the
// later record at the race's first place, yet the first record still names
// the day and the first venue.
TEST(RaceCardDecoding, VenuesAndDateFollowTheFileWhileARaceKeepsTheRecordOfItsFormat)
{
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(tarbek::import::formatName(format).toStdString());
        QByteArray file;
        file += raceCardOf(format, QStringLiteral("042002030801"), QStringLiteral("20020406"), QStringLiteral("皐月賞"))
                    .bytes();
        file += raceCardOf(format, QStringLiteral("002002021001"), QStringLiteral("20020406"), QStringLiteral("桜花賞"))
                    .bytes();
        file += raceCardOf(format, QStringLiteral("042002030801"), QStringLiteral("20020407"), QStringLiteral("天皇賞"))
                    .bytes();
        // Half a record: the end of a cut file.
        file += QByteArray(tarbek::import::raceCardRecordLength(format) / 2, ' ');

        const DecodedFile decoded = tarbek::import::decodeRaceCardFile(file, format);

        EXPECT_EQ(decoded.decoded.records.size(), 3u);
        EXPECT_EQ(decoded.partialRecordBytes, tarbek::import::raceCardRecordLength(format) / 2);
        const QList<QVariantMap> races = decoded.rowsOf(QStringLiteral("W_DEN1"));
        EXPECT_EQ(columnOf(races, "RACECD"), (QStringList{"042002030801", "002002021001"}));
        EXPECT_EQ(columnOf(races, "basyo"), (QStringList{"東京", "京都"}));
        const QString first = format == RecordFormat::KD2 ? padded(QStringLiteral("皐月賞"), 30)
                                                          : QStringLiteral("天皇賞"); // trimmed in KD3
        const QString second =
            format == RecordFormat::KD2 ? padded(QStringLiteral("桜花賞"), 30) : QStringLiteral("桜花賞");
        EXPECT_EQ(columnOf(races, "TOKU15"), (QStringList{first, second}));

        const QList<QVariantMap> venues = decoded.rowsOf(QStringLiteral("T_kaisaiti"));
        EXPECT_EQ(columnOf(venues, "kno"), (QStringList{"1", "2"}));
        EXPECT_EQ(columnOf(venues, "kaisaiti"), (QStringList{"東京", "京都"}));
        EXPECT_EQ(columnOf(venues, "kai"), (QStringList{"50238", "8022a"}));
        EXPECT_EQ(columnOf(venues, "RACECD"), (QStringList{"0420020308", "0020020210"}));
        const QList<QVariantMap> dates = decoded.rowsOf(QStringLiteral("T_kaisaibiM"));
        ASSERT_EQ(dates.size(), 1);
        EXPECT_EQ(dates[0].value(QStringLiteral("seq")).toInt(), 1);
        EXPECT_EQ(dates[0].value(QStringLiteral("kaisaibi")).toString(), QStringLiteral("20020406"));
    }
}

// A venue code without a name is a Null key, which equals no other, as on the
// venue table's unique index: each of its races adds a venue.
TEST(RaceCardDecoding, EveryRaceOfAnUnknownVenueAddsAVenue)
{
    QByteArray file;
    for (const char* raceCode : {"992002030801", "992002030802", "042002030801", "042002030802"})
        file += raceCardOf(RecordFormat::KD3, QString::fromLatin1(raceCode), QStringLiteral("20020406"), {}).bytes();

    const QList<QVariantMap> venues =
        tarbek::import::decodeRaceCardFile(file, RecordFormat::KD3).rowsOf(QStringLiteral("T_kaisaiti"));
    EXPECT_EQ(columnOf(venues, "kno"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(columnOf(venues, "kaisaiti"), (QStringList{"<null>", "<null>", "東京"}));
}

RecordWriter runnerOf(RecordFormat format, const QString& horseCode, const QString& name, const QString& partner)
{
    RecordWriter writer(tarbek::import::runnerRecordLength(format));
    writer.put(1, 12, QStringLiteral("052002030811")).put(24, 2, QStringLiteral("05")).put(26, 7, horseCode);
    writer.put(33, 30, name).put(format == RecordFormat::KD2 ? 608 : 609, 86, partner);
    return writer;
}

// A runner given twice writes one row in each table, at its first place,
// from the record its format keeps; both tables take the same record.
TEST(RunnerDecoding, ARunnerGivenTwiceKeepsTheRecordOfItsFormatInBothTables)
{
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(tarbek::import::formatName(format).toStdString());
        QByteArray file;
        file +=
            runnerOf(format, QStringLiteral("1999101"), QStringLiteral("ファースト"), QStringLiteral("一回目")).bytes();
        file += runnerOf(format, QStringLiteral("1999102"), QStringLiteral("アザー"), QStringLiteral("別")).bytes();
        file +=
            runnerOf(format, QStringLiteral("1999101"), QStringLiteral("セカンド"), QStringLiteral("二回目")).bytes();

        const DecodedFile decoded = tarbek::import::decodeRunnerFile(file, format);

        ASSERT_EQ(decoded.decoded.records.size(), 3u);
        // The third record writes nothing of its own.
        EXPECT_EQ(decoded.decoded.records[2].rowsEnd, decoded.decoded.records[1].rowsEnd);
        const QList<QVariantMap> runners = decoded.rowsOf(QStringLiteral("W_DEN2"));
        const QList<QVariantMap> training = decoded.rowsOf(QString::fromUtf16(u"W_SEI2調教"));
        EXPECT_EQ(columnOf(runners, "UMACD"), (QStringList{"1999101", "1999102"}));
        EXPECT_EQ(columnOf(training, "UMACD"), (QStringList{"1999101", "1999102"}));
        const bool first = format == RecordFormat::KD2;
        EXPECT_EQ(columnOf(runners, "KBAMEI").first(),
                  first ? padded(QStringLiteral("ファースト"), 30) : QStringLiteral("セカンド"));
        EXPECT_EQ(columnOf(training, "TKA"),
                  (QStringList{first ? QStringLiteral("一回目") : QStringLiteral("二回目"), QStringLiteral("別")}));
        // The horse number is a number, as the index computation selects by it.
        EXPECT_EQ(runners[0].value(QStringLiteral("umaban")), QVariant(qint64(5)));
    }
}

} // namespace
