/*
 * Checks how KD2 and KD3 race-card files end up in the tables W_DEN1, T_kaisaiti and T_kaisaibiM.
 * The tests build records byte by byte with RecordWriter, put them in the work folder of a
 * temporary install, run ReadRaceCardFile on it and then query the database for what was stored. A
 * RecordingObserver collects the event rounds and messages of a run, while the ReadResult carries
 * the record count, whether the file was found and any problem. The install must outlive the
 * queries, and a second read into the same install starts from the tables the first one left,
 * which several tests rely on.
 */
#include "reader_test_support.h"

#include "demo/record_writer.h"
#include "import/race_card_layout.h"
#include "import/race_card_reader.h"
#include "support/temp_install.h"

#include <QFile>

#include <gtest/gtest.h>

using tarbek::common::MessageIcon;
using tarbek::demo::RecordWriter;
using tarbek::import::ReadRaceCardFile;
using tarbek::import::ReadResult;
using tarbek::import::RecordFormat;
using tarbek::test::A;
using tarbek::test::countRows;
using tarbek::test::firstValue;
using tarbek::test::N;
using tarbek::test::padded;
using tarbek::test::RecordingObserver;
using tarbek::test::Stored;
using tarbek::test::storedValue;
using tarbek::test::T;
using tarbek::test::TempInstall;
using tarbek::test::Tr;

namespace {

// The test of the missing file expects these same names inside the message text, so the names here
// and the messages there must change together.
QString fileName(RecordFormat format)
{
    return format == RecordFormat::KD2 ? QStringLiteral("kol_den1.kd2") : QStringLiteral("kol_den1.kd3");
}

// A race-card record holding only its race code and race date.
RecordWriter raceRecord(RecordFormat format, const QString& raceCode, const QString& date = QStringLiteral("20020406"))
{
    // Positions count from 1: the race code fills bytes 1 to 12 and the date bytes 13 to 20. The
    // writer is sized by the format because KD2 and KD3 records differ in length, and the reader
    // cuts the file into records by that length.
    RecordWriter writer(tarbek::import::raceCardRecordLength(format));
    writer.put(1, 12, raceCode).put(13, 8, date);
    return writer;
}

// Writes the bytes under the format's file name before reading, so a test that needs the file
// missing, or under another name, has to call ReadRaceCardFile itself.
ReadResult readFile(TempInstall& install, RecordFormat format, const QByteArray& bytes, RecordingObserver& observer)
{
    install.writeWorkFile(fileName(format), bytes);
    return ReadRaceCardFile(install.database(), install.folders().workFolder(), format, observer);
}

// For tests that look only at the tables or the result; the messages and event rounds of the run
// are dropped with the local observer.
ReadResult readFile(TempInstall& install, RecordFormat format, const QByteArray& bytes)
{
    RecordingObserver observer;
    return readFile(install, format, bytes, observer);
}

// The column goes into the SQL text because a name cannot be bound as a parameter, and it is
// quoted because the table has Japanese column names. The race code is bound, so it is compared as
// text and keeps its leading zero.
QVariant raceColumn(TempInstall& install, const QString& raceCode, const QString& column)
{
    return firstValue(install.database(), QStringLiteral("SELECT \"%1\" FROM W_DEN1 WHERE RACECD = ?").arg(column),
                      {raceCode});
}

// Reads as venue 04, year 2002, meeting 03, day 08, race 11. The tests of the code's parts depend
// on these digits.
const QString kRaceCode = QStringLiteral("042002030811");

// The race-card fields at the byte positions the service documents, written
// independently of the reader's layout table.

struct DocumentedField {
    // Column name in W_DEN1, held as UTF-8 because some names are Japanese.
    const char* column;
    // First byte of the field in a KD2 record, counted from 1; 0 means that KD2 has no such field
    // and nothing is written for it.
    int kd2Start;
    Stored kd2;
    // From byte 75 on, KD3 no longer matches KD2: JPNFLG takes byte 74 in KD3 only, so BEBAHNCD
    // moves from 74 to 75 and the fields after it follow. The later KD3-only fields widen the gap,
    // which puts MKDATE at 419 instead of 350.
    int kd3Start;
    Stored kd3;
    // Length in bytes, not characters: 日本ダービー has 6 characters but takes 12 of its 30 bytes in
    // CP932. TOKU15 starts at 29, so the next field starts at 29 + 30 = 59.
    int length;
    // A plain UTF-16 pointer keeps the table constexpr, which a QString member would not allow;
    // the test converts it where it is used.
    const char16_t* value;
};

// clang-format off
constexpr DocumentedField kRaceCardFields[] = {
    // column         KD2        KD3        length  value
    {"youbi",         21,  T,    21,  T,    2,      u"06"},
    {"CYUTI",         23,  T,    23,  T,    1,      u"1"},
    {"IPNTOK",        24,  T,    24,  T,    1,      u"2"},
    {"HIRSYO",        25,  T,    25,  T,    1,      u"3"},
    {"JUKAIS",        26,  T,    26,  T,    3,      u"069"},
    {"TOKU15",        29,  T,    29,  Tr,   30,     u"日本ダービー"},
    {"TOKU7",         59,  T,    59,  Tr,   14,     u"ダービー"},
    {"grade",         73,  T,    73,  T,    1,      u"A"},
    {"JPNFLG",        0,   A,    74,  T,    1,      u"1"},
    {"BEBAHNCD",      74,  T,    75,  Tr,   2,      u"5"},
    {"BEBAHN",        76,  T,    77,  Tr,   18,     u"サラ系"},
    {"JYOHUK1",       94,  T,    95,  T,    2,      u"01"},
    {"JYOHUK2",       96,  T,    97,  T,    2,      u"02"},
    {"NSEIGEN",       98,  T,    99,  T,    1,      u"4"},
    {"JYONS",         99,  T,    100, T,    1,      u"5"},
    {"JYOKEN1",       100, T,    101, T,    5,      u"00003"},
    {"SHIBADA",       105, T,    106, T,    1,      u"6"},
    {"USA",           106, T,    107, T,    1,      u"7"},
    {"UTISOTO",       107, T,    108, T,    1,      u"8"},
    {"COUrsE",        108, T,    109, T,    1,      u"9"},
    {"kyori",         109, N,    110, N,    4,      u"2400"},
    {"CRECFLG",       113, T,    114, T,    1,      u"1"},
    {"CRNEGAHI",      114, T,    115, Tr,   8,      u"H14.5"},
    {"CRTIME",        122, T,    123, T,    4,      u"2232"},
    {"CRKBAMEI",      126, T,    127, Tr,   30,     u"ジャングルポケット"},
    {"CRKINRYO",      156, T,    157, Tr,   3,      u"57"},
    {"CRKISYU",       159, T,    160, Tr,   8,      u"角田"},
    {"KRNEGAHI",      167, T,    168, Tr,   8,      u"H13.5"},
    {"KRTIME",        175, T,    176, T,    4,      u"2237"},
    {"KRKBAMEI",      179, T,    180, Tr,   30,     u"タニノギムレット"},
    {"KRKINRYO",      209, T,    210, T,    3,      u"55"},
    {"KRKISYU",       212, T,    213, Tr,   8,      u"武豊"},
    {"KRBASYOCD",     220, T,    221, T,    2,      u"05"},
    {"RRNEGAHI",      222, T,    223, Tr,   8,      u"H12.5"},
    {"RRTIME",        230, T,    231, Tr,   4,      u"226"},
    {"RRKBAMEI",      234, T,    235, Tr,   30,     u"アグネスフライト"},
    {"RRKINRYO",      264, T,    265, Tr,   3,      u"56"},
    {"RRKISYU",       267, T,    268, Tr,   8,      u"河内"},
    {"RRBASYOCD",     275, T,    276, T,    2,      u"04"},
    {"SHOKIN1",       277, N,    278, N,    9,      u"000620000"},
    {"SHOKIN2",       286, N,    287, N,    9,      u"000250000"},
    {"SHOKIN3",       295, N,    296, N,    9,      u"000160000"},
    {"SHOKIN4",       304, N,    305, N,    9,      u"000093000"},
    {"SHOKIN5",       313, N,    314, N,    9,      u"000062000"},
    {"HUKASYO",       322, N,    323, N,    9,      u"000001000"},
    {"MAEURIF",       331, T,    332, T,    1,      u"1"},
    {"HASOU",         332, T,    333, T,    5,      u"15 40"},
    {"TOSU",          337, N,    338, N,    2,      u"18"},
    {"TRITOS",        339, N,    340, N,    2,      u"16"},
    {"STIMER",        341, T,    342, T,    4,      u"1234"},
    {"STIMEO",        345, T,    346, T,    4,      u"5678"},
    {"pace",          349, T,    350, T,    1,      u"2"},
    {"レース短評",    0,   A,    351, T,    8,      u"逃げ有利"},
    {"レース展開11",  0,   A,    363, T,    2,      u"01"},
    {"レース展開12",  0,   A,    365, T,    2,      u"02"},
    {"レース展開13",  0,   A,    367, T,    2,      u"03"},
    {"レース展開14",  0,   A,    369, T,    2,      u"04"},
    {"レース展開21",  0,   A,    375, T,    2,      u"05"},
    {"レース展開22",  0,   A,    377, T,    2,      u"06"},
    {"レース展開23",  0,   A,    379, T,    2,      u"07"},
    {"レース展開24",  0,   A,    381, T,    2,      u"08"},
    {"レース展開31",  0,   A,    387, T,    2,      u"09"},
    {"レース展開32",  0,   A,    389, T,    2,      u"10"},
    {"レース展開33",  0,   A,    391, T,    2,      u"11"},
    {"レース展開34",  0,   A,    393, T,    2,      u"12"},
    {"レース展開41",  0,   A,    399, T,    2,      u"13"},
    {"レース展開42",  0,   A,    401, T,    2,      u"14"},
    {"レース展開43",  0,   A,    403, T,    2,      u"15"},
    {"レース展開44",  0,   A,    405, T,    2,      u"16"},
    {"予想者名2",     0,   A,    407, Tr,   12,     u"山田"},
    {"MKDATE",        350, T,    419, T,    8,      u"20020403"},
};
// clang-format on

class RaceCardFields : public ::testing::TestWithParam<RecordFormat> {};

// Fills one record with the whole table of fields, reads it once and compares column by column.
// Neighbouring fields are filled at the same time, so a field read one byte off picks up a
// neighbour's byte or loses one of its own.
TEST_P(RaceCardFields, AreReadFromTheirDocumentedPlaces)
{
    const RecordFormat format = GetParam();
    const bool kd2 = format == RecordFormat::KD2;
    RecordWriter record = raceRecord(format, kRaceCode);
    for (const DocumentedField& field : kRaceCardFields) {
        const int start = kd2 ? field.kd2Start : field.kd3Start;
        if (start > 0)
            record.put(start, field.length, QString::fromUtf16(field.value));
    }
    TempInstall install;
    readFile(install, format, record.bytes());

    for (const DocumentedField& field : kRaceCardFields) {
        SCOPED_TRACE(field.column);
        // The expected value depends on the format as well as the field: TOKU15, for one, has a
        // different storage kind in KD2 and KD3.
        const QVariant expected =
            storedValue(kd2 ? field.kd2 : field.kd3, QString::fromUtf16(field.value), field.length);
        const QVariant stored = raceColumn(install, kRaceCode, QString::fromUtf8(field.column));
        // NULL needs its own check. A null QVariant turns into an empty string, so comparing texts
        // alone would let a stored empty string pass for NULL.
        if (expected.isNull())
            EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
        else
            EXPECT_EQ(stored.toString(), expected.toString());
    }
}

// The generator names the runs KD2 and KD3 instead of 0 and 1, so a failure shows its format at
// once.
INSTANTIATE_TEST_SUITE_P(Formats, RaceCardFields, ::testing::Values(RecordFormat::KD2, RecordFormat::KD3),
                         [](const auto& info) { return info.param == RecordFormat::KD2 ? "KD2" : "KD3"; });

// The full-width space is what makes this test sharp: QString::trimmed() would strip it too, since
// Qt counts it as white space. KD2 has to keep the spaces on both sides, while KD3 loses the
// half-width ones and keeps one full-width space at each end.
TEST(RaceCardReader, TrimsOnlyHalfWidthSpacesAndOnlyInKd3)
{
    const QString written = QStringLiteral("  　ダービー　  ");
    TempInstall install;
    readFile(install, RecordFormat::KD2, raceRecord(RecordFormat::KD2, kRaceCode).put(29, 30, written).bytes());
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("TOKU15")).toString(), padded(written, 30));

    readFile(install, RecordFormat::KD3, raceRecord(RecordFormat::KD3, kRaceCode).put(29, 30, written).bytes());
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("TOKU15")).toString(), QStringLiteral("　ダービー　"));
}

// The parts must keep their leading zeros, 04 and not 4. The date columns ne, ga and hi must match
// the bound numbers 2002, 4 and 6; a month stored as the text 04 would not equal the number 4, and
// the last query would find no race.
TEST(RaceCardReader, KeepsTheRaceCodePartsAsTextAndTheDateAsNumbers)
{
    TempInstall install;
    readFile(install, RecordFormat::KD3, raceRecord(RecordFormat::KD3, kRaceCode).bytes());
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("basyocd")).toString(), QStringLiteral("04"));
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("kai")).toString(), QStringLiteral("03"));
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("KAISAI")).toString(), QStringLiteral("08"));
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("RACE")).toString(), QStringLiteral("11"));
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("basyo")).toString(), QStringLiteral("東京"));
    // The meeting selection looks races up by bare numbers.
    EXPECT_EQ(firstValue(install.database(),
                         QStringLiteral("SELECT RACECD FROM W_DEN1 WHERE ne = ? AND ga = ? AND hi = ?"), {2002, 4, 6})
                  .toString(),
              kRaceCode);
}

struct NumberCase {
    const char* name;
    // Raw bytes rather than text, so that a case can hold sequences that are not valid CP932. Four
    // bytes fill the field exactly.
    QByteArray bytes; // written at kyori, KD2 bytes 109–112
    qint64 stored;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. The suite has no name generator and its tests are only numbered; this text is what
// tells the cases apart.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class RaceCardNumber : public ::testing::TestWithParam<NumberCase> {};

// A field that is not a number as a whole gives 0, not its leading digits: 12a4 is stored as 0,
// not 12. Signs are accepted, and blanks and tabs around the digits are ignored.
TEST_P(RaceCardNumber, StoresTheNumberOrZero)
{
    TempInstall install;
    readFile(install, RecordFormat::KD2,
             raceRecord(RecordFormat::KD2, kRaceCode).putBytes(109, GetParam().bytes).bytes());
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("kyori")).toLongLong(), GetParam().stored);
}

// The last case is a CP932 full-width space (two bytes) followed by 12. Its literal is split in
// two because a hex escape takes in as many hex digits as follow it, so the digits 12 would
// otherwise become part of the escape.
INSTANTIATE_TEST_SUITE_P(Numbers, RaceCardNumber,
                         ::testing::Values(NumberCase{"digits", "2400", 2400}, NumberCase{"blank", "    ", 0},
                                           NumberCase{"padded", " 800", 800}, NumberCase{"letters", "12a4", 0},
                                           NumberCase{"invalid_cp932", "\xff\xff\x81\x20", 0},
                                           NumberCase{"signed", "-12 ", -12}, NumberCase{"plus", "+7  ", 7},
                                           NumberCase{"tabs", "\t12\t", 12},
                                           NumberCase{"full_width_blank",
                                                      "\x81\x40"
                                                      "12",
                                                      12}));

// Year, meeting and day are two-digit texts, as they would be cut from a race code and not yet
// stripped of zeros; the year lacks its century.
struct MeetingCodeCase {
    const char16_t* venue;
    const char* year;
    const char* meeting;
    const char* day;
    const char* code;
};

void PrintTo(const MeetingCodeCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.venue).toStdString() << ' ' << c.year << c.meeting << c.day;
}

class MeetingCode : public ::testing::TestWithParam<MeetingCodeCase> {};

// The year keeps both digits, while meeting and day lose a leading zero. 東京, 02, 03, 08 gives 5,
// 02, 3 and 8, joined as 50238. Days 10 to 14 become a single letter, a to e.
TEST_P(MeetingCode, JoinsVenueKeyYearMeetingAndDay)
{
    const MeetingCodeCase& c = GetParam();
    EXPECT_EQ(tarbek::import::meetingCode(QString::fromUtf16(c.venue), QString::fromLatin1(c.year),
                                          QString::fromLatin1(c.meeting), QString::fromLatin1(c.day)),
              QString::fromLatin1(c.code));
}

// The cases sit at the edges of the day rule: 9 is the last plain digit, 10 the first letter, 14
// the last letter, and 15 goes back to two digits. Meeting 12 shows that a two-digit meeting is
// not turned into a letter, and 小倉 that a venue key can itself be one.
INSTANTIATE_TEST_SUITE_P(
    Codes, MeetingCode,
    ::testing::Values(MeetingCodeCase{u"東京", "02", "03", "08", "50238"}, // meeting 03 written as 3
                      MeetingCodeCase{u"東京", "02", "03", "09", "50239"},
                      MeetingCodeCase{u"東京", "02", "03", "10", "5023a"},
                      MeetingCodeCase{u"東京", "02", "03", "14", "5023e"},
                      MeetingCodeCase{u"東京", "02", "03", "15", "502315"}, // past the letters: its digits
                      MeetingCodeCase{u"中山", "02", "12", "01", "602121"},
                      MeetingCodeCase{u"小倉", "03", "01", "02", "a0312"},
                      MeetingCodeCase{u"札幌", "99", "02", "11", "1992b"},
                      MeetingCodeCase{u"他　", "02", "01", "01", "0211"})); // no venue key

// Holds the behaviour that both formats share; where they differ, as with duplicate races or
// trimming, the tests stand alone.
class RaceCardFormat : public ::testing::TestWithParam<RecordFormat> {};

// The records alternate between two venues, so a venue that comes back must not be listed again.
// 東京 comes first in the file although its code 04 sorts after 京都's 00, which tells file order from
// code order.
TEST_P(RaceCardFormat, ListsVenuesInFileOrderWithTheirMeetingCodes)
{
    const RecordFormat format = GetParam();
    QByteArray file;
    file += raceRecord(format, QStringLiteral("042002030801"), QStringLiteral("20020406")).bytes();
    file += raceRecord(format, QStringLiteral("002002021001"), QStringLiteral("20020407")).bytes();
    file += raceRecord(format, QStringLiteral("042002030802"), QStringLiteral("20020406")).bytes();
    file += raceRecord(format, QStringLiteral("002002021002"), QStringLiteral("20020407")).bytes();
    TempInstall install;
    RecordingObserver observer;
    const ReadResult result = readFile(install, format, file, observer);

    EXPECT_TRUE(result.fileFound);
    EXPECT_EQ(result.records, 4);
    // One round of events per record, so the count follows the four records and not the two
    // venues.
    EXPECT_EQ(observer.eventRounds, 4);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN1")), 4);

    const tarbek::db::Snapshot venues =
        install.database().query(QStringLiteral("SELECT kno, kaisaiti, kai, RACECD FROM T_kaisaiti ORDER BY kno"));
    // Stops the test here if a row is missing, because the checks below read rows 0 and 1
    // directly.
    ASSERT_EQ(venues.rowCount(), 2);
    EXPECT_EQ(venues.value(0, QStringLiteral("kno")).toInt(), 1);
    EXPECT_EQ(venues.value(0, QStringLiteral("kaisaiti")).toString(), QStringLiteral("東京"));
    // In this table kai holds the joined meeting code, unlike kai in W_DEN1, which holds just the
    // two-digit meeting.
    EXPECT_EQ(venues.value(0, QStringLiteral("kai")).toString(), QStringLiteral("50238"));
    // The first ten characters of the race code: venue, year, meeting and day, without the race
    // number, so the races of one meeting day share it.
    EXPECT_EQ(venues.value(0, QStringLiteral("RACECD")).toString(), QStringLiteral("0420020308"));
    EXPECT_EQ(venues.value(1, QStringLiteral("kno")).toInt(), 2);
    EXPECT_EQ(venues.value(1, QStringLiteral("kaisaiti")).toString(), QStringLiteral("京都"));
    // Day 10 taken from the race code 002002021001 becomes the letter a: 8, 02, 2, a.
    EXPECT_EQ(venues.value(1, QStringLiteral("kai")).toString(), QStringLiteral("8022a"));
    EXPECT_EQ(venues.value(1, QStringLiteral("RACECD")).toString(), QStringLiteral("0020020210"));

    const tarbek::db::Snapshot dates =
        install.database().query(QStringLiteral("SELECT seq, kaisaibi FROM T_kaisaibiM"));
    // A single date is kept for the file, 20020406 from its first record, even though the 京都
    // records carry 20020407.
    ASSERT_EQ(dates.rowCount(), 1);
    EXPECT_EQ(dates.value(0, QStringLiteral("seq")).toInt(), 1);
    EXPECT_EQ(dates.value(0, QStringLiteral("kaisaibi")).toString(), QStringLiteral("20020406"));
}

// The second file has another race, venue and date, so nothing in it could overwrite the old rows
// by key; they are gone only if the tables were emptied first.
TEST_P(RaceCardFormat, ReplacesTheTablesOfThePreviousImport)
{
    const RecordFormat format = GetParam();
    TempInstall install;
    readFile(install, format, raceRecord(format, QStringLiteral("042002030801"), QStringLiteral("20020406")).bytes());
    readFile(install, format, raceRecord(format, QStringLiteral("052002030101"), QStringLiteral("20020413")).bytes());

    // group_concat joins the values of the rows it finds, so one comparison checks both content
    // and row count: a row left over would appear after a comma.
    EXPECT_EQ(firstValue(install.database(), QStringLiteral("SELECT group_concat(RACECD) FROM W_DEN1")).toString(),
              QStringLiteral("052002030101"));
    // The venue number starts again at 1 with each import; counting on would give 中山2.
    EXPECT_EQ(firstValue(install.database(), QStringLiteral("SELECT group_concat(kaisaiti || kno) FROM T_kaisaiti"))
                  .toString(),
              QStringLiteral("中山1"));
    EXPECT_EQ(
        firstValue(install.database(), QStringLiteral("SELECT group_concat(kaisaibi) FROM T_kaisaibiM")).toString(),
        QStringLiteral("20020413"));
}

TEST_P(RaceCardFormat, MissingFileEmptiesTheTablesAndSaysSo)
{
    const RecordFormat format = GetParam();
    TempInstall install;
    readFile(install, format, raceRecord(format, kRaceCode).bytes());
    // Makes sure there was a row to lose, or the zero counts at the end would prove nothing.
    ASSERT_EQ(countRows(install.database(), QStringLiteral("W_DEN1")), 1);
    // The path is joined without a separator, so workFolder() has to end with one.
    ASSERT_TRUE(QFile::remove(install.folders().workFolder() + fileName(format)));

    RecordingObserver observer;
    const ReadResult result = ReadRaceCardFile(install.database(), install.folders().workFolder(), format, observer);

    EXPECT_FALSE(result.fileFound);
    EXPECT_EQ(result.records, 0);
    // The reader returns its problem; the day's import shows it.
    EXPECT_TRUE(observer.messages.isEmpty());
    // Has to hold before the problem is dereferenced below.
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->text, format == RecordFormat::KD2
                                        ? QStringLiteral("出馬表（kol_den1.kd2）が見つかりません。")
                                        : QStringLiteral("出馬表（kol_den1.kd3）が見つかりません。"));
    EXPECT_EQ(result.problem->title, QStringLiteral("確認メッセージ"));
    EXPECT_EQ(result.problem->icon, MessageIcon::Information);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN1")), 0);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("T_kaisaiti")), 0);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("T_kaisaibiM")), 0);
}

// The third record is cut at 300 bytes, which is short in both formats: the last field, MKDATE,
// ends at byte 357 in KD2 and 426 in KD3. The two whole records before it must still be stored,
// and the rest is dropped without counting.
TEST_P(RaceCardFormat, StopsAtTheLastWholeRecord)
{
    const RecordFormat format = GetParam();
    QByteArray file;
    file += raceRecord(format, QStringLiteral("042002030801")).bytes();
    file += raceRecord(format, QStringLiteral("042002030802")).bytes();
    file += raceRecord(format, QStringLiteral("042002030803")).bytes().left(300);
    TempInstall install;
    const ReadResult result = readFile(install, format, file);

    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(firstValue(install.database(), QStringLiteral("SELECT group_concat(RACE) FROM W_DEN1")).toString(),
              QStringLiteral("01,02"));

    // Shorter than one record: nothing is read.
    const ReadResult tooShort = readFile(install, format, file.left(100));
    // A file too short for one record still counts as found, unlike a missing one, and the two
    // rows of the read before must go all the same.
    EXPECT_TRUE(tooShort.fileFound);
    EXPECT_EQ(tooShort.records, 0);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN1")), 0);
}

// Matters on file systems that tell case apart, where opening the lower-case name directly would
// fail. The reader is called without the helper, which would write a second file under the usual
// name.
TEST_P(RaceCardFormat, FindsTheFileWhateverTheCaseOfItsName)
{
    const RecordFormat format = GetParam();
    TempInstall install;
    install.writeWorkFile(fileName(format).toUpper(), raceRecord(format, kRaceCode).bytes());
    RecordingObserver observer;
    const ReadResult result = ReadRaceCardFile(install.database(), install.folders().workFolder(), format, observer);
    EXPECT_TRUE(result.fileFound);
    EXPECT_TRUE(observer.messages.isEmpty());
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN1")), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, RaceCardFormat, ::testing::Values(RecordFormat::KD2, RecordFormat::KD3),
                         [](const auto& info) { return info.param == RecordFormat::KD2 ? "KD2" : "KD3"; });

// Two records share one race code and differ in both name and distance. Checking both columns
// shows that the stored row comes from one record as a whole, not from a mix of the two.
TEST(RaceCardReader, Kd2KeepsTheFirstRecordOfARaceAndKd3TheLast)
{
    TempInstall install;
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(format == RecordFormat::KD2 ? "KD2" : "KD3");
        QByteArray file;
        // The distance starts at byte 109 in KD2 and 110 in KD3, so it is placed by column name
        // through the layout. The name starts at 29 in both formats and can be put there directly.
        const auto layout = tarbek::import::raceCardLayout();
        file += raceRecord(format, kRaceCode)
                    .put(29, 30, QStringLiteral("皐月賞"))
                    .put(layout, format, "kyori", QStringLiteral("2000"))
                    .bytes();
        file += raceRecord(format, kRaceCode)
                    .put(29, 30, QStringLiteral("天皇賞"))
                    .put(layout, format, "kyori", QStringLiteral("3200"))
                    .bytes();
        readFile(install, format, file);

        EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN1")), 1);
        const QString name = raceColumn(install, kRaceCode, QStringLiteral("TOKU15")).toString();
        const qint64 distance = raceColumn(install, kRaceCode, QStringLiteral("kyori")).toLongLong();
        if (format == RecordFormat::KD2) {
            EXPECT_EQ(name, padded(QStringLiteral("皐月賞"), 30));
            EXPECT_EQ(distance, 2000);
        } else {
            EXPECT_EQ(name, QStringLiteral("天皇賞"));
            EXPECT_EQ(distance, 3200);
        }
    }
}

// The name field covers bytes 29 to 58. The lead byte at 58 would pair with the first byte of the
// next field if the record were decoded as one text, and would spoil ダービー; each field therefore
// has to be cut out as bytes before it is decoded.
TEST(RaceCardReader, InvalidCp932BytesStayInsideTheirField)
{
    RecordWriter record = raceRecord(RecordFormat::KD3, kRaceCode);
    // Comes before the stray bytes because it writes the whole field; put afterwards, it would
    // overwrite them.
    record.put(29, 30, QStringLiteral("ABC"));
    // A stray byte at the start and a lead byte cut off at the field's end.
    record.putBytes(29, QByteArray("\xff", 1)).putBytes(58, QByteArray("\x93", 1));
    record.put(59, 14, QStringLiteral("ダービー"));
    TempInstall install;
    readFile(install, RecordFormat::KD3, record.bytes());

    const QString name = raceColumn(install, kRaceCode, QStringLiteral("TOKU15")).toString();
    // The stray byte replaces the A of ABC and becomes one replacement character, leaving B and C
    // as they were. Only start and end are compared, so the filling between them does not matter.
    EXPECT_TRUE(name.startsWith(QStringLiteral("\uFFFDBC"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral("\uFFFD"))) << name.toStdString();
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("TOKU7")).toString(), QStringLiteral("ダービー"));
}

} // namespace
