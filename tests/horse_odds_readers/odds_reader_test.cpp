/*
 * Tests for the odds reader, run from raw record bytes to database rows. A test builds
 * fixed-length records in memory, joins them into one work file inside a temporary install, runs
 * ReadOddsFile on it, and then queries K_odds for win odds and K_oddsUmaYoso for pair odds. Fields
 * hold odds in tenths, so "54" is expected back as 5.4. What the reader reports on the way
 * (messages, progress, event rounds) is caught by a RecordingObserver and checked separately from
 * the rows. Each test makes its own TempInstall, so no rows carry over from one to another.
 */
#include "reader_recorder.h"

#include "demo/record_writer.h"
#include "import/odds_reader.h"
#include "support/temp_install.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using tarbek::demo::RecordWriter;
using tarbek::import::ReadOddsFile;
using tarbek::import::ReadResult;
using tarbek::import::RecordFormat;
using tarbek::test::countRows;
using tarbek::test::firstValue;
using tarbek::test::RecordingObserver;
using tarbek::test::TempInstall;

namespace {

// The last large pair field starts at 432 + 7 * 152 = 1496 and ends at 1502, so all the fields fit
// in this length. The reader steps through a file by whole records, so joined records must each
// have exactly this size.
constexpr int kOddsRecordLength = 1504;
const QString kRaceCode = QStringLiteral("042002030811"); // 東京, race 11
const QString kDate = QStringLiteral("20020406");

// A forecast-odds record at the byte positions the service documents. Every
// win and pair field starts as "-" (nothing there), so a test fills only what
// it looks at.
class OddsRecord {
public:
    // The runner count decides which pair area the reader uses: up to 8 selects the small one, 9
    // or more the large one. It does not limit which horses or slots a test may fill.
    OddsRecord(int runners, const QString& raceCode = kRaceCode, const QString& date = kDate)
        : m_writer(kOddsRecordLength)
    {
        // Positions count from 1. The race code takes bytes 1 to 12 and the date follows directly
        // at 13.
        m_writer.put(1, 12, raceCode).put(13, 8, date).putNumber(110, 2, runners);
        for (int horse = 1; horse <= 18; ++horse)
            win(horse, QStringLiteral("-"));
        for (int slot = 1; slot <= 36; ++slot)
            smallPair(slot, QStringLiteral("-"));
        for (int slot = 1; slot <= 153; ++slot)
            largePair(slot, QStringLiteral("-"));
    }

    // The setters return the record itself, so calls can be chained on a temporary. Finish such a
    // chain with bytes() in the same statement, because the returned reference dies with the
    // temporary.
    OddsRecord& win(int horse, const QString& text)
    {
        // Horse 1 sits at 162 and horse 18 at 247, so the win area ends at 251, just before the
        // small pairs.
        m_writer.putRight(162 + 5 * (horse - 1), 5, text);
        return *this;
    }
    // Slots run over the pairs of horses 1 to 8 with a number also paired with itself: slot 1 is
    // (1,1), slot 8 is (1,8), slot 9 is (2,2) and slot 36 is (8,8).
    OddsRecord& smallPair(int slot, const QString& text)
    {
        m_writer.putRight(252 + 5 * (slot - 1), 5, text);
        return *this;
    }
    // Slots run over the pairs of two different horses from 1 to 18: slot 1 is (1,2), slot 17 is
    // (1,18), slot 18 is (2,3) and slot 153 is (17,18). The fields are 7 bytes wide here, against
    // 5 in the small area.
    OddsRecord& largePair(int slot, const QString& text)
    {
        m_writer.putRight(432 + 7 * (slot - 1), 7, text);
        return *this;
    }
    // Places raw bytes at a 1-based position, for content that cannot be written as text, such as
    // broken multi-byte characters.
    OddsRecord& bytesAt(int start, const QByteArray& bytes)
    {
        m_writer.putBytes(start, bytes);
        return *this;
    }

    QByteArray bytes() const { return m_writer.bytes(); }

private:
    RecordWriter m_writer;
};

// Writes the bytes as the work file that belongs to the format, then runs the reader on that
// folder. Tests that need a missing file or a differently spelled name call ReadOddsFile directly,
// since this helper always creates the expected one.
ReadResult readOdds(TempInstall& install, const QByteArray& bytes, RecordingObserver& recorder,
                    RecordFormat format = RecordFormat::KD2)
{
    install.writeWorkFile(format == RecordFormat::KD2 ? QStringLiteral("KOL_ODS.kd2") : QStringLiteral("KOL_ODS.kd3"),
                          bytes);
    return ReadOddsFile(install.database(), install.folders().workFolder(), format, recorder);
}

// For tests that look only at the rows or the result; what the observer recorded is dropped.
ReadResult readOdds(TempInstall& install, const QByteArray& bytes)
{
    RecordingObserver recorder;
    return readOdds(install, bytes, recorder);
}

// Win odds of the race by horse number.
std::map<int, double> winOdds(TempInstall& install, const QString& raceCode = kRaceCode)
{
    // Win rows written by the reader carry kaisu 0, so a row with another kaisu does not show up
    // here.
    const tarbek::db::Snapshot rows = install.database().query(
        QStringLiteral("SELECT umaban, odds FROM K_odds WHERE RACECD = ? AND kaisu = 0"), {raceCode});
    // Keyed by horse, so two rows for the same horse would collapse into one. Tests about
    // duplicates count rows with SQL instead.
    std::map<int, double> odds;
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        odds[rows.value(row, QStringLiteral("umaban")).toInt()] = rows.value(row, QStringLiteral("odds")).toDouble();
    return odds;
}

// Pair odds of the race by (smaller, larger) horse number.
std::map<std::pair<int, int>, double> pairOdds(TempInstall& install, const QString& raceCode = kRaceCode)
{
    // Pair rows written by the reader carry kaisu 9, unlike the 0 of win rows.
    const tarbek::db::Snapshot rows = install.database().query(
        QStringLiteral("SELECT umaban1, umaban2, odds FROM K_oddsUmaYoso WHERE RACECD = ? AND kaisu = 9"), {raceCode});
    std::map<std::pair<int, int>, double> odds;
    for (qsizetype row = 0; row < rows.rowCount(); ++row)
        odds[{rows.value(row, QStringLiteral("umaban1")).toInt(), rows.value(row, QStringLiteral("umaban2")).toInt()}] =
            rows.value(row, QStringLiteral("odds")).toDouble();
    return odds;
}

// A pair's own number as odds text, so that each stored row shows which slot it came from.
QString pairMark(int first, int second)
{
    // Pair (3,4) gives "304" and (17,18) gives "1718". The second number stays below 100, so no
    // two pairs share a mark, and the text fits even the 5-byte fields.
    return QString::number(first * 100 + second);
}

// The value pairMark should come back as, in tenths: (3,4) is written as "304" and expected as
// 30.4. The maps are compared with exact equality, so this has to be the very double the reader
// stores.
double pairMarkOdds(int first, int second)
{
    return (first * 100 + second) / 10.0;
}

// Covers the forms a win field can take: unpadded or zero-padded digits are tenths, "*" becomes
// 50.0, and both zeros and blanks become 9999.9. Horses 6 to 17 keep their "-" and get no row.
// Horse 18 does get one although the record states 9 runners, so it is the field and not the
// runner count that decides.
TEST(OddsReaderWin, OneRowPerRunnerWithTheSubstitutes)
{
    OddsRecord record(9);
    record.win(1, QStringLiteral("54"))
        .win(2, QStringLiteral("00123"))
        .win(3, QStringLiteral("*"))
        .win(4, QStringLiteral("00000"))
        .win(5, QStringLiteral("     "))
        .win(18, QStringLiteral("00999"));

    TempInstall install;
    readOdds(install, record.bytes());

    const std::map<int, double> expected = {{1, 5.4}, {2, 12.3}, {3, 50.0}, {4, 9999.9}, {5, 9999.9}, {18, 99.9}};
    EXPECT_EQ(winOdds(install), expected);
}

TEST(OddsReaderWin, RowsCarryTheRaceKeys)
{
    TempInstall install;
    readOdds(install, OddsRecord(8).win(7, QStringLiteral("00031")).bytes());

    const tarbek::db::Snapshot rows =
        install.database().query(QStringLiteral("SELECT RACECD, ymd, basyo, rno, umaban, kaisu, odds FROM K_odds"));
    // Only horse 7 has a value, so exactly one row is expected. The assertion stops the test here
    // otherwise, before row 0 is read.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("RACECD")), kRaceCode);
    EXPECT_EQ(rows.value(0, QStringLiteral("ymd")), kDate);
    // The venue comes from the first two digits of the race code, "04", and the race number below
    // from its last two, "11".
    EXPECT_EQ(rows.value(0, QStringLiteral("basyo")), QStringLiteral("東京"));
    EXPECT_EQ(rows.value(0, QStringLiteral("rno")), QVariant(qlonglong(11)));
    EXPECT_EQ(rows.value(0, QStringLiteral("umaban")), QVariant(qlonglong(7)));
    EXPECT_EQ(rows.value(0, QStringLiteral("kaisu")), QVariant(qlonglong(0)));
    EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("odds")).toDouble(), 3.1);
}

// Eight is the highest runner count that still selects the small area. The nested loops follow the
// slot order, with the second number starting at the first, which gives 8 + 7 + ... + 1 = 36
// pairs.
TEST(OddsReaderPairs, UpToEightRunnersReadTheThirtySixSlots)
{
    OddsRecord record(8);
    int slot = 0;
    for (int first = 1; first <= 8; ++first)
        for (int second = first; second <= 8; ++second)
            record.smallPair(++slot, pairMark(first, second));
    // The other area holds values too; none of them may be read.
    for (int large = 1; large <= 153; ++large)
        record.largePair(large, QStringLiteral("0000777"));

    TempInstall install;
    readOdds(install, record.bytes());

    std::map<std::pair<int, int>, double> expected;
    for (int first = 1; first <= 8; ++first)
        for (int second = first; second <= 8; ++second)
            expected[{first, second}] = pairMarkOdds(first, second);
    EXPECT_EQ(pairOdds(install), expected);
}

// Nine is the lowest count that selects the large area. All 153 pairs are expected back, even
// those with horses above 9. The small area is filled with "00777", which would show up as 77.7 if
// it were read.
TEST(OddsReaderPairs, NineOrMoreRunnersReadTheHundredFiftyThreeSlots)
{
    OddsRecord record(9);
    int slot = 0;
    for (int first = 1; first <= 18; ++first)
        for (int second = first + 1; second <= 18; ++second)
            record.largePair(++slot, pairMark(first, second));
    for (int small = 1; small <= 36; ++small)
        record.smallPair(small, QStringLiteral("00777"));

    TempInstall install;
    readOdds(install, record.bytes());

    std::map<std::pair<int, int>, double> expected;
    for (int first = 1; first <= 18; ++first)
        for (int second = first + 1; second <= 18; ++second)
            expected[{first, second}] = pairMarkOdds(first, second);
    EXPECT_EQ(pairOdds(install), expected);
}

// "*" stands for 100.0 in the small area and 1000.0 in the large one, while blanks give 0.0 in
// both, unlike the 9999.9 of a blank win field. A "-" leaves no row, so (1,3) of the first race
// and (17,18) of the second are missing from the expected maps. Both records lie in one file, so
// the area has to be chosen per record.
TEST(OddsReaderPairs, SubstitutesDependOnTheArea)
{
    TempInstall install;
    readOdds(install, OddsRecord(8, QStringLiteral("042002030801"))
                              .smallPair(1, QStringLiteral("*"))     // (1,1)
                              .smallPair(2, QStringLiteral("     ")) // (1,2)
                              .smallPair(3, QStringLiteral("    -")) // (1,3)
                              .bytes() +
                          OddsRecord(12, QStringLiteral("042002030802"))
                              .largePair(1, QStringLiteral("*"))       // (1,2)
                              .largePair(2, QStringLiteral("       ")) // (1,3)
                              .largePair(153, QStringLiteral("-"))     // (17,18)
                              .bytes());

    const std::map<std::pair<int, int>, double> small = {{{1, 1}, 100.0}, {{1, 2}, 0.0}};
    const std::map<std::pair<int, int>, double> large = {{{1, 2}, 1000.0}, {{1, 3}, 0.0}};
    EXPECT_EQ(pairOdds(install, QStringLiteral("042002030801")), small);
    EXPECT_EQ(pairOdds(install, QStringLiteral("042002030802")), large);
}

TEST(OddsReaderPairs, RowsCarryTheRaceKeysAndTheSmallerNumberFirst)
{
    TempInstall install;
    // Slot 34 is (3,4): the pairs starting with 1 take slots 1 to 17, those starting with 2 take
    // 18 to 33, and the next slot opens the pairs of horse 3.
    readOdds(install, OddsRecord(16, QStringLiteral("052002030805")).largePair(34, QStringLiteral("0000456")).bytes());

    const tarbek::db::Snapshot rows = install.database().query(
        QStringLiteral("SELECT RACECD, ymd, basyo, rno, umaban1, umaban2, kaisu, odds FROM K_oddsUmaYoso"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("RACECD")), QStringLiteral("052002030805"));
    EXPECT_EQ(rows.value(0, QStringLiteral("ymd")), kDate);
    EXPECT_EQ(rows.value(0, QStringLiteral("basyo")), QStringLiteral("中山"));
    EXPECT_EQ(rows.value(0, QStringLiteral("rno")).toInt(), 5);
    EXPECT_EQ(rows.value(0, QStringLiteral("umaban1")).toInt(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("umaban2")).toInt(), 4);
    EXPECT_EQ(rows.value(0, QStringLiteral("kaisu")).toInt(), 9);
    EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("odds")).toDouble(), 45.6);
}

TEST(OddsReaderFile, ASecondRecordOfARaceAddsNothing)
{
    const QByteArray first =
        OddsRecord(8).win(1, QStringLiteral("00054")).smallPair(2, QStringLiteral("00100")).bytes();
    const QByteArray second = OddsRecord(8)
                                  .win(1, QStringLiteral("00099"))
                                  .win(2, QStringLiteral("00033"))
                                  .smallPair(2, QStringLiteral("00500"))
                                  .bytes();
    TempInstall install;
    const ReadResult result = readOdds(install, first + second);

    // Both records are counted as read, although the second one's odds for horse 1 and for pair
    // (1,2) are not stored.
    EXPECT_EQ(result.records, 2);
    // The first record's odds stay; a horse only the second lists is added.
    EXPECT_EQ(winOdds(install), (std::map<int, double>{{1, 5.4}, {2, 3.3}}));
    EXPECT_EQ(pairOdds(install), (std::map<std::pair<int, int>, double>{{{1, 2}, 10.0}}));
}

TEST(OddsReaderFile, ARaceOfAnUnknownVenueKeepsEveryRecordsOdds)
{
    // "99" names no venue: its rows hold a Null venue, and a key holding Null
    // equals no other, so a second record of the race adds its odds again.
    const QString raceCode = QStringLiteral("992002030811");
    const QByteArray record =
        OddsRecord(8, raceCode).win(1, QStringLiteral("00054")).smallPair(2, QStringLiteral("00100")).bytes();
    TempInstall install;
    readOdds(install, record + record);

    // Counted in SQL because the maps of winOdds and pairOdds would merge the two equal rows into
    // one entry.
    EXPECT_EQ(firstValue(install.database(),
                         QStringLiteral("SELECT count(*) FROM K_odds WHERE RACECD = ? AND basyo IS NULL"), {raceCode})
                  .toInt(),
              2);
    EXPECT_EQ(firstValue(install.database(),
                         QStringLiteral("SELECT count(*) FROM K_oddsUmaYoso WHERE RACECD = ? AND basyo IS NULL"),
                         {raceCode})
                  .toInt(),
              2);
}

TEST(OddsReaderFile, RacesOfSeveralVenues)
{
    TempInstall install;
    readOdds(install, OddsRecord(8, QStringLiteral("042002030801")).win(1, QStringLiteral("00020")).bytes() +
                          OddsRecord(8, QStringLiteral("002002010301")).win(1, QStringLiteral("00030")).bytes() +
                          OddsRecord(8, QStringLiteral("002002010312")).win(1, QStringLiteral("00040")).bytes());

    // Sorting by race code puts the "00" races ahead of the "04" one, so the rows come back in a
    // different order from the records in the file.
    const tarbek::db::Snapshot rows =
        install.database().query(QStringLiteral("SELECT basyo, rno, odds FROM K_odds ORDER BY RACECD"));
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("basyo")), QStringLiteral("京都"));
    EXPECT_EQ(rows.value(0, QStringLiteral("rno")).toInt(), 1);
    EXPECT_EQ(rows.value(1, QStringLiteral("basyo")), QStringLiteral("京都"));
    EXPECT_EQ(rows.value(1, QStringLiteral("rno")).toInt(), 12);
    EXPECT_EQ(rows.value(2, QStringLiteral("basyo")), QStringLiteral("東京"));
    EXPECT_EQ(rows.value(2, QStringLiteral("rno")).toInt(), 1);
}

// Puts one win row and one pair row of a 1999 race into the tables, so that a test can tell
// whether a run clears them. The win row has kaisu 1, which winOdds would not return, so the tests
// check with countRows.
void addEarlierOdds(TempInstall& install)
{
    install.database().execute(
        QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) VALUES (?,?,?,?,?,?,?)"),
        {QStringLiteral("041999030801"), QStringLiteral("19990101"), QStringLiteral("東京"), 1, 1, 1, 2.5});
    install.database().execute(
        QStringLiteral("INSERT INTO K_oddsUmaYoso (RACECD, ymd, basyo, rno, umaban1, umaban2, kaisu, odds) "
                       "VALUES (?,?,?,?,?,?,?,?)"),
        {QStringLiteral("041999030801"), QStringLiteral("19990101"), QStringLiteral("東京"), 1, 1, 2, 9, 8.0});
}

TEST(OddsReaderFile, ReplacesTheOddsOfEveryDate)
{
    TempInstall install;
    addEarlierOdds(install);
    readOdds(install, OddsRecord(8).win(1, QStringLiteral("00054")).bytes());

    EXPECT_EQ(countRows(install.database(), QStringLiteral("K_odds")), 1);
    // The new record holds no pair odds, so the count of 0 shows that the pair table is emptied
    // even when nothing replaces its rows.
    EXPECT_EQ(countRows(install.database(), QStringLiteral("K_oddsUmaYoso")), 0);
    EXPECT_EQ(firstValue(install.database(), QStringLiteral("SELECT ymd FROM K_odds")), kDate);
}

// A missing file is not treated as a problem: fileFound is false, problem stays unset and the
// observer gets no message, yet the old odds are still removed.
TEST(OddsReaderFile, AMissingFileEmptiesTheTablesWithoutAMessage)
{
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        TempInstall install;
        addEarlierOdds(install);
        // The other format's file is not read in its place.
        install.writeWorkFile(format == RecordFormat::KD2 ? QStringLiteral("KOL_ODS.kd3")
                                                          : QStringLiteral("KOL_ODS.kd2"),
                              OddsRecord(8).win(1, QStringLiteral("00054")).bytes());
        RecordingObserver recorder;
        const ReadResult result = ReadOddsFile(install.database(), install.folders().workFolder(), format, recorder);

        EXPECT_FALSE(result.fileFound);
        EXPECT_EQ(result.records, 0);
        EXPECT_FALSE(result.problem);
        EXPECT_TRUE(recorder.messages.isEmpty());
        EXPECT_EQ(countRows(install.database(), QStringLiteral("K_odds")), 0);
        EXPECT_EQ(countRows(install.database(), QStringLiteral("K_oddsUmaYoso")), 0);
    }
}

TEST(OddsReaderFile, FindsAFileNamedInAnotherCase)
{
    TempInstall install;
    // Both the base name and the extension differ in case from the name the other tests use.
    install.writeWorkFile(QStringLiteral("kol_ods.KD3"), OddsRecord(8).win(1, QStringLiteral("00054")).bytes());
    RecordingObserver recorder;
    const ReadResult result =
        ReadOddsFile(install.database(), install.folders().workFolder(), RecordFormat::KD3, recorder);
    EXPECT_TRUE(result.fileFound);
    EXPECT_EQ(winOdds(install), (std::map<int, double>{{1, 5.4}}));
}

TEST(OddsReaderFile, ATruncatedFileStopsAtTheLastWholeRecord)
{
    // The two cuts reach different parts of the second record. 100 bytes end before the runner
    // count at 110, while 1000 bytes include the whole win area with a valid "00054", which would
    // add a second row if the partial record were read.
    for (const int extra : {100, 1000}) {
        SCOPED_TRACE(extra);
        const QByteArray bytes =
            OddsRecord(8, QStringLiteral("042002030801")).win(1, QStringLiteral("00054")).bytes() +
            OddsRecord(8, QStringLiteral("042002030802")).win(1, QStringLiteral("00054")).bytes().left(extra);
        TempInstall install;
        RecordingObserver recorder;
        const ReadResult result = readOdds(install, bytes, recorder);

        EXPECT_EQ(result.records, 1);
        EXPECT_EQ(countRows(install.database(), QStringLiteral("K_odds")), 1);
        // Without this check the loop below would pass on an empty list. The range matters because
        // a cut file is not a whole number of records long.
        ASSERT_FALSE(recorder.progress.isEmpty());
        for (const int percent : recorder.progress) {
            EXPECT_GE(percent, 0);
            EXPECT_LE(percent, 100);
        }
    }
}

TEST(OddsReaderFile, ProgressAndEventsOncePerRecord)
{
    QByteArray bytes;
    for (int race = 1; race <= 4; ++race)
        bytes += OddsRecord(8, QStringLiteral("0420020308%1").arg(race, 2, 10, QLatin1Char('0'))).bytes();
    TempInstall install;
    RecordingObserver recorder;
    const ReadResult result = readOdds(install, bytes, recorder);

    EXPECT_EQ(result.records, 4);
    EXPECT_EQ(recorder.eventRounds, 4);
    // One report at the start and one after each of the four records, so there are five values but
    // only four event rounds.
    EXPECT_EQ(recorder.progress, QList<int>({0, 25, 50, 75, 100}));
    EXPECT_TRUE(recorder.panelTexts.isEmpty());
}

// Damaged fields end up like blank ones: 9999.9 for a win and 0.0 for a pair. The digits "54" left
// at the end of horse 1's field must not be read as 5.4, and the swallowed "-" of horse 2 no
// longer suppresses its row. Fields not overwritten still hold "-" and add nothing.
TEST(OddsReaderFile, InvalidCp932NeitherCrashesNorInventsValues)
{
    OddsRecord record(8);
    record.bytesAt(162, QByteArray("\x81\x20\xff\x35\x34", 5)); // horse 1: damaged digits
    record.bytesAt(167, QByteArray("   \x81-", 5));             // horse 2: a lead byte swallows the "-"
    record.bytesAt(252, QByteArray("\xfc\xfc\xfc\xfc\xfc", 5)); // pair (1,1)

    TempInstall install;
    readOdds(install, record.bytes());

    EXPECT_EQ(winOdds(install), (std::map<int, double>{{1, 9999.9}, {2, 9999.9}}));
    EXPECT_EQ(pairOdds(install), (std::map<std::pair<int, int>, double>{{{1, 1}, 0.0}}));
}

TEST(OddsReaderFile, AFullDay)
{
    // Three venues of twelve races of eighteen runners: 18 win rows and 153
    // pair rows each.
    QByteArray bytes;
    for (const char* venue : {"04", "05", "00"}) {
        for (int race = 1; race <= 12; ++race) {
            OddsRecord record(
                18, QStringLiteral("%120020308%2").arg(QLatin1String(venue)).arg(race, 2, 10, QLatin1Char('0')));
            // Every win and large pair field gets a number, since a leftover "-" would yield no
            // row and lower the totals below. The small area keeps its "-" fields, which play no
            // part with 18 runners.
            for (int horse = 1; horse <= 18; ++horse)
                record.win(horse, QString::number(10 * horse));
            for (int slot = 1; slot <= 153; ++slot)
                record.largePair(slot, QString::number(100 + slot));
            bytes += record.bytes();
        }
    }
    TempInstall install;
    const ReadResult result = readOdds(install, bytes);
    EXPECT_EQ(result.records, 36);
    // That is 648 win rows, and 5508 pair rows in the check that follows.
    EXPECT_EQ(countRows(install.database(), QStringLiteral("K_odds")), 36 * 18);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("K_oddsUmaYoso")), 36 * 153);
}

} // namespace
