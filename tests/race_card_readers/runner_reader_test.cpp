/*
 * Checks the import of runner files end to end: records built byte by byte go into a work file,
 * ReadRunnerFile loads them, and SQL queries read the resulting rows back. One record feeds two
 * tables, W_DEN2 and W_SEI2調教, which share the key of race code and horse code. The helpers build
 * records and query with the same key constants, so a test names just the fields it is about. Byte
 * positions and expected values are spelled out here and not taken from the reader, so a wrong
 * layout there shows as a failure. The KD2 and KD3 formats run through the same checks, with their
 * differing positions, blank trimming and duplicate rules chosen by format.
 */
#include "reader_test_support.h"

#include "demo/record_writer.h"
#include "import/runner_layout.h"
#include "import/runner_reader.h"
#include "support/temp_install.h"

#include <QFile>

#include <gtest/gtest.h>

using tarbek::common::MessageIcon;
using tarbek::demo::RecordWriter;
using tarbek::import::ReadResult;
using tarbek::import::ReadRunnerFile;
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

// The key that runnerRecord writes by default and that runnerColumn and trainingColumn search for.
// A record built with another race code is not found by those two helpers.
const QString kRunnerRaceCode = QStringLiteral("042002030811");
const QString kHorseCode = QStringLiteral("1999101");

// The reader gets a folder and a format but no file name, so the name written here has to be the
// one it looks for. The missing-file test expects the same names in its message.
QString runnerRecordFileName(RecordFormat format)
{
    return format == RecordFormat::KD2 ? QStringLiteral("kol_den2.kd2") : QStringLiteral("kol_den2.kd3");
}

// Serves as trace text and as the suffix of parameterized test names, where GoogleTest accepts
// letters, digits and underscores and requires each name to be unique within its suite.
const char* formatLabel(RecordFormat format)
{
    return format == RecordFormat::KD2 ? "KD2" : "KD3";
}

// A runner record holding its race code, horse number and horse code.
RecordWriter runnerRecord(RecordFormat format, const QString& horseCode = kHorseCode,
                          const QString& raceCode = kRunnerRaceCode)
{
    // The writer gets the format's full record length, so the bytes of several records can be
    // joined into one file without shifting the records after the first.
    RecordWriter writer(tarbek::import::runnerRecordLength(format));
    // Positions count from 1: race code in bytes 1 to 12, horse number in 24 and 25, horse code in
    // 26 to 32. A test may put a field again afterwards and the later text holds, as when the
    // field table writes 12 over this 05.
    writer.put(1, 12, raceCode).put(24, 2, QStringLiteral("05")).put(26, 7, horseCode);
    return writer;
}

// Writes the work file before the import, because the reader takes its bytes from the folder. The
// caller's observer collects the messages, panel texts and progress of this one run.
ReadResult readRunnerFile(TempInstall& install, RecordFormat format, const QByteArray& bytes,
                          RecordingObserver& observer)
{
    install.writeWorkFile(runnerRecordFileName(format), bytes);
    return ReadRunnerFile(install.database(), install.folders().workFolder(), format, observer);
}

// For tests that look at the stored rows alone; what the observer records is dropped on return.
ReadResult readRunnerFile(TempInstall& install, RecordFormat format, const QByteArray& bytes)
{
    RecordingObserver observer;
    return readRunnerFile(install, format, bytes, observer);
}

// A column name cannot be a bound parameter, so it is spliced into the SQL in quotes, while the
// key values are bound. The race code is fixed; the horse code can be chosen.
QVariant runnerColumn(TempInstall& install, const QString& column, const QString& horseCode = kHorseCode)
{
    return firstValue(install.database(),
                      QStringLiteral("SELECT \"%1\" FROM W_DEN2 WHERE RACECD = ? AND UMACD = ?").arg(column),
                      {kRunnerRaceCode, horseCode});
}

// The same lookup in the training table. Both tables have columns of the same name, such as 休養理由,
// so the choice of helper decides which copy a test checks.
QVariant trainingColumn(TempInstall& install, const QString& column, const QString& horseCode = kHorseCode)
{
    return firstValue(install.database(),
                      QStringLiteral("SELECT \"%1\" FROM W_SEI2調教 WHERE RACECD = ? AND UMACD = ?").arg(column),
                      {kRunnerRaceCode, horseCode});
}

// The runner fields at the byte positions the service documents, written
// independently of the reader's layout tables.

struct DocumentedRunnerField {
    // Either of the two tables the reader fills; it goes into the query as a quoted identifier,
    // together with the column.
    const char* table;
    const char* column;
    // First byte of the field in a KD2 record, counted from 1. A 0 means the format has no such
    // field and goes together with the Absent kind; kd3Start follows the same rule.
    int kd2Start;
    Stored kd2;
    int kd3Start;
    Stored kd3;
    // Field length in CP932 bytes, not characters: a Japanese character such as 武 takes two. The
    // value must fit in it, and the rest is blanks.
    int length;
    const char16_t* value;
};

constexpr const char* kRunners = "W_DEN2";
constexpr const char* kTraining = "W_SEI2調教";

// clang-format off
constexpr DocumentedRunnerField kRunnerFields[] = {
    // table     column             KD2        KD3        length  value
    {kRunners,   "WAKBAN",          23,  T,    23,  T,    1,      u"3"},
    {kRunners,   "umaban",          24,  N,    24,  N,    2,      u"12"},
    {kRunners,   "KBAMEI",          33,  T,    33,  Tr,   30,     u"タニノギムレット"},
    {kRunners,   "UMAKICD",         63,  T,    63,  T,    2,      u"01"},
    {kRunners,   "SEIBET",          65,  T,    65,  T,    1,      u"0"},
    {kRunners,   "NENREI",          66,  T,    66,  T,    2,      u"03"},
    {kRunners,   "banusi",          68,  T,    0,   A,    40,     u"谷水雄三"},
    {kRunners,   "BBANUSI",         108, T,    108, Tr,   20,     u"谷水"},
    {kRunners,   "BLINK",           148, T,    148, T,    1,      u"B"},
    {kRunners,   "kinryo",          149, T,    149, T,    3,      u"570"},
    {kRunners,   "BKISYCD",         152, T,    152, T,    5,      u"00666"},
    {kRunners,   "kisyu",           157, T,    157, Tr,   32,     u"武豊"},
    {kRunners,   "BKISYU",          189, T,    189, T,    8,      u"武豊"},
    {kRunners,   "touzai",          197, T,    197, T,    1,      u"1"},
    {kRunners,   "KISYOZOK",        198, T,    198, T,    2,      u"02"},
    {kRunners,   "BKKYUSCD",        200, T,    200, T,    5,      u"01001"},
    {kRunners,   "MINARAI",         205, T,    205, T,    1,      u"4"},
    {kRunners,   "KAWARIF",         206, T,    206, T,    1,      u"5"},
    {kRunners,   "BKYUSCD",         207, T,    207, T,    5,      u"01002"},
    {kRunners,   "kyusya",          212, T,    212, Tr,   32,     u"松田国英"},
    {kRunners,   "BKYUSYA",         244, T,    244, T,    8,      u"松田国"},
    {kRunners,   "KYSYOZOK",        252, T,    252, T,    2,      u"03"},
    {kRunners,   "RTMKMM",          254, T,    254, T,    1,      u"6"},
    {kRunners,   "BYOSO",           255, T,    255, T,    1,      u"7"},
    {kRunners,   "YOSO2",           0,   A,    256, T,    1,      u"8"},
    {kRunners,   "TKYAJIR1",        332, T,    333, T,    1,      u"1"},
    {kRunners,   "TKYAJIR2",        449, T,    450, T,    1,      u"2"},
    {kRunners,   "TKYAJIR3",        566, T,    567, T,    1,      u"3"},
    {kRunners,   "MKDATE",          694, T,    728, T,    8,      u"20020405"},
    {kRunners,   "休養理由",        0,   A,    784, Tr,   60,     u"放牧"},
    {kTraining,  "TKAF",            607, T,    608, T,    1,      u"9"},
    {kTraining,  "TKA",             608, Tr,   609, Tr,   86,     u"ダイタクリーヴァ"},
    {kTraining,  "調教短評",        0,   A,    695, Tr,   24,     u"動き軽快"},
    {kTraining,  "調教本数コース",  0,   A,    719, T,    3,      u"12"},
    {kTraining,  "調教本数坂路",    0,   A,    722, T,    3,      u"3"},
    {kTraining,  "調教本数プール",  0,   A,    725, T,    3,      u"1"},
    {kTraining,  "休養理由",        0,   A,    784, Tr,   60,     u"放牧"},
};
// clang-format on

class RunnerFields : public ::testing::TestWithParam<RecordFormat> {};

// All fields are written into one record before it is read, so neighbours are filled too. In KD2,
// for instance, TKAF ends at byte 607, TKA runs from 608 to 693 and MKDATE starts at 694; a start
// or length off by one would pull in a neighbour's byte.
TEST_P(RunnerFields, AreReadFromTheirDocumentedPlaces)
{
    const RecordFormat format = GetParam();
    const bool kd2 = format == RecordFormat::KD2;
    RecordWriter record = runnerRecord(format);
    for (const DocumentedRunnerField& field : kRunnerFields) {
        const int start = kd2 ? field.kd2Start : field.kd3Start;
        // A field the format lacks is not written, since 0 is no position in a record. 休養理由 is
        // listed once for each table with the same place and value, so its second put changes
        // nothing.
        if (start > 0)
            record.put(start, field.length, QString::fromUtf16(field.value));
    }
    TempInstall install;
    readRunnerFile(install, format, record.bytes());

    for (const DocumentedRunnerField& field : kRunnerFields) {
        SCOPED_TRACE(std::string(field.table) + "." + field.column);
        // The written value turned into what the column should hold. For KBAMEI the eight
        // characters take 16 bytes, so KD2 expects them followed by 14 blanks and KD3 expects them
        // alone.
        const QVariant expected =
            storedValue(kd2 ? field.kd2 : field.kd3, QString::fromUtf16(field.value), field.length);
        const QVariant stored = firstValue(install.database(),
                                           QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE RACECD = ? AND UMACD = ?")
                                               .arg(QString::fromUtf8(field.column), QString::fromUtf8(field.table)),
                                           {kRunnerRaceCode, kHorseCode});
        // Null is checked separately because a null value also turns into an empty string, and a
        // text comparison could not tell the two apart. The other values are compared as text, so
        // the integer type the database driver returns does not matter.
        if (expected.isNull())
            EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
        else
            EXPECT_EQ(stored.toString(), expected.toString());
    }
}

// The generator makes the names end in /KD2 and /KD3; without it they would end in an index.
INSTANTIATE_TEST_SUITE_P(Formats, RunnerFields, ::testing::Values(RecordFormat::KD2, RecordFormat::KD3),
                         [](const auto& info) { return formatLabel(info.param); });

// The fields of one workout, at their documented offsets from the group start.
struct TrainingCase {
    // Column name of the first workout. The second and third append their number, as in TK8F,
    // TK8F2 and TK8F3.
    const char* column;
    // Counted from 0 at the group's first byte, unlike the record positions, which count from 1.
    // The fields follow each other without a gap, and the last one ends at 77 + 40 = 117, the
    // length of a group.
    int offset;
    int length;
    // True where the column holds the value without its trailing blanks, in both formats.
    bool trimmed;
};

// clang-format off
constexpr TrainingCase kTrainingCases[] = {
    {"TKKFLG",   0,  1,  false},
    {"TKKSKYCD", 1,  8,  true},
    {"TKNEGAHI", 9,  8,  false},
    {"TKBASYO",  17, 6,  true},
    {"TKCOURSE", 23, 2,  false},
    {"TKBABA",   25, 2,  false},
    {"TK8F",     27, 6,  false},
    {"TK7F",     33, 6,  false},
    {"TK6F",     39, 6,  false},
    {"TK5F",     45, 6,  false},
    {"TK4F",     51, 6,  false},
    {"TK3F",     57, 6,  false},
    {"TK1F",     63, 6,  false},
    {"TKNANBU",  69, 1,  false},
    {"TKASIRO",  70, 6,  false},
    {"TKYAJIR",  76, 1,  false},
    {"TKZF",     77, 40, true},
};
// clang-format on

// Distinct text per field and workout: a letter per field and the group
// number; one-byte fields hold the group number alone.
QString trainingText(int caseIndex, int group, int length)
{
    // Field index 6 in group 2 gives "G2". Two characters fit the shortest field longer than one
    // byte, and the 17 fields use the letters A to Q.
    const QString text = QString(QChar(u'A' + caseIndex)) + QString::number(group);
    return length == 1 ? QString::number(group) : text;
}

TEST(RunnerReader, StoresTheThreeWorkoutsOfEachFormat)
{
    // First bytes of the three groups, KD2 in the first row and KD3 in the second. Groups lie 117
    // bytes apart, and KD3 starts one byte later because its YOSO2 field takes byte 256.
    const int groupStarts[2][3] = {{256, 373, 490}, {257, 374, 491}};
    TempInstall install;
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(formatLabel(format));
        RecordWriter record = runnerRecord(format);
        for (int group = 1; group <= 3; ++group) {
            const int start = groupStarts[format == RecordFormat::KD2 ? 0 : 1][group - 1];
            // The index picks the letter of a field. It restarts with each group and advances in
            // table order here and in the checking loop below, so both loops arrive at the same
            // text for the same field.
            int index = 0;
            for (const TrainingCase& c : kTrainingCases)
                record.put(start + c.offset, c.length, trainingText(index++, group, c.length));
        }
        readRunnerFile(install, format, record.bytes());

        for (int group = 1; group <= 3; ++group) {
            int index = 0;
            for (const TrainingCase& c : kTrainingCases) {
                const QString column = QString::fromUtf8(c.column) + (group == 1 ? QString() : QString::number(group));
                SCOPED_TRACE(column.toStdString());
                const QString written = trainingText(index++, group, c.length);
                // TK8F2 is expected to hold "G2" and four blanks, its full six bytes, while the
                // trimmed TKZF2 holds just "Q2".
                EXPECT_EQ(trainingColumn(install, column).toString(), c.trimmed ? written : padded(written, c.length));
            }
        }
    }
}

// One byte of the record ends up in two tables: the mark at offset 76 of a workout is stored as
// TKYAJIR, TKYAJIR2 or TKYAJIR3 in the training row and as TKYAJIR1 to TKYAJIR3 in the runner row.
TEST(RunnerReader, TrainingMarksOfTheRunnerRowEqualThoseOfItsWorkouts)
{
    TempInstall install;
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(formatLabel(format));
        // 256 + 76 = 332 in KD2 and 333 in KD3. Adding 117 and 234 reaches the marks of the next
        // two groups, 449 and 566 in KD2, the same places the field table gives.
        const int markOfGroup1 = format == RecordFormat::KD2 ? 256 + 76 : 257 + 76;
        RecordWriter record = runnerRecord(format);
        record.put(markOfGroup1, 1, QStringLiteral("1"))
            .put(markOfGroup1 + 117, 1, QStringLiteral("2"))
            .put(markOfGroup1 + 234, 1, QStringLiteral("3"));
        readRunnerFile(install, format, record.bytes());

        EXPECT_EQ(runnerColumn(install, QStringLiteral("TKYAJIR1")).toString(), QStringLiteral("1"));
        EXPECT_EQ(runnerColumn(install, QStringLiteral("TKYAJIR2")).toString(), QStringLiteral("2"));
        EXPECT_EQ(runnerColumn(install, QStringLiteral("TKYAJIR3")).toString(), QStringLiteral("3"));
        EXPECT_EQ(trainingColumn(install, QStringLiteral("TKYAJIR")).toString(), QStringLiteral("1"));
        EXPECT_EQ(trainingColumn(install, QStringLiteral("TKYAJIR2")).toString(), QStringLiteral("2"));
        EXPECT_EQ(trainingColumn(install, QStringLiteral("TKYAJIR3")).toString(), QStringLiteral("3"));
    }
}

// The three characters put into the rating field and the text the column should then hold.
struct RatingCase {
    const char* written;
    const char* stored;
};

// GoogleTest finds this overload through the argument's namespace. Without it a failure would
// print the raw bytes of the struct, which are two pointers.
void PrintTo(const RatingCase& c, std::ostream* os)
{
    *os << '"' << c.written << '"';
}

class RunnerRating : public ::testing::TestWithParam<RatingCase> {};

// A rating of three blanks is stored as 400. Other values keep their blanks on either side, so "
// 85" and "85 " stay different texts.
TEST_P(RunnerRating, FollowsTheRatingRuleInEachFormat)
{
    TempInstall install;
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(formatLabel(format));
        // The rating takes bytes 706 to 708 in KD2 and 740 to 742 in KD3, directly before the KD3
        // figures that start at 743.
        const int start = format == RecordFormat::KD2 ? 706 : 740;
        readRunnerFile(install, format,
                       runnerRecord(format).put(start, 3, QString::fromLatin1(GetParam().written)).bytes());
        EXPECT_EQ(runnerColumn(install, QStringLiteral("RATING")).toString(), QString::fromLatin1(GetParam().stored));
    }
}

INSTANTIATE_TEST_SUITE_P(Ratings, RunnerRating,
                         ::testing::Values(RatingCase{"   ", "400"}, RatingCase{" 85", " 85"}, RatingCase{"85 ", "85 "},
                                           RatingCase{"102", "102"}));

// The figures are five groups of five bytes and the form eight groups of two; both are stored with
// the groups in reverse order and the characters within a group unchanged. The venue record is
// stored as it was written.
TEST(RunnerReader, Kd3FiguresFormAndVenueRecordAreRegrouped)
{
    RecordWriter record = runnerRecord(RecordFormat::KD3);
    record.put(743, 25, QStringLiteral("A0001B0002C0003D0004E0005"));
    record.put(768, 16, QStringLiteral("0102030405060708"));
    record.put(844, 12, QStringLiteral("001002003004"));
    TempInstall install;
    readRunnerFile(install, RecordFormat::KD3, record.bytes());

    EXPECT_EQ(runnerColumn(install, QStringLiteral("スピード指数")).toString(),
              QStringLiteral("E0005D0004C0003B0002A0001"));
    EXPECT_EQ(runnerColumn(install, QStringLiteral("過去の出走状況")).toString(), QStringLiteral("0807060504030201"));
    EXPECT_EQ(runnerColumn(install, QStringLiteral("場所別成績")).toString(), QStringLiteral("001002003004"));
}

TEST(RunnerReader, Kd3FiguresAreDecodedOneGroupAtATime)
{
    // A lead byte at the end of the first figure must not pair with the
    // first byte of the next one (0x82 0x60 would read as Ａ).
    RecordWriter record = runnerRecord(RecordFormat::KD3);
    // The first figure covers bytes 743 to 747 and the second starts at 748 with the backquote,
    // 0x60. The lead byte replaces the blank at 747, so it has to be put after the text.
    record.put(743, 25, QStringLiteral("1234 `678 "));
    record.putBytes(747, QByteArray("\x82", 1));
    TempInstall install;
    readRunnerFile(install, RecordFormat::KD3, record.bytes());
    // Reversed, the three blank groups come first as 15 blanks, then the second figure, then the
    // first with its broken last byte as a replacement character.
    EXPECT_EQ(runnerColumn(install, QStringLiteral("スピード指数")).toString(),
              QString(15, u' ') + QStringLiteral("`678 1234\uFFFD"));
}

// These columns have no source in a KD2 record and must be null, not blank text.
TEST(RunnerReader, Kd2LeavesTheKd3OnlyColumnsEmpty)
{
    TempInstall install;
    readRunnerFile(install, RecordFormat::KD2, runnerRecord(RecordFormat::KD2).bytes());
    for (const char* column : {"スピード指数", "過去の出走状況", "場所別成績"})
        EXPECT_TRUE(runnerColumn(install, QString::fromUtf8(column)).isNull()) << column;
}

class RunnerFormat : public ::testing::TestWithParam<RecordFormat> {};

// The repeated runner has another one between its two records, so the duplicate is found by key
// and not by being adjacent. KD2 keeps the first record and KD3 the last, and name and partner
// must come from the same one.
TEST_P(RunnerFormat, KeepsOneRowPerRunnerInBothTables)
{
    const RecordFormat format = GetParam();
    const int partnerStart = format == RecordFormat::KD2 ? 608 : 609;
    QByteArray file;
    file += runnerRecord(format)
                .put(33, 30, QStringLiteral("ファースト"))
                .put(partnerStart, 86, QStringLiteral("一回目"))
                .bytes();
    file += runnerRecord(format, QStringLiteral("1999102")).put(33, 30, QStringLiteral("アザー")).bytes();
    file += runnerRecord(format)
                .put(33, 30, QStringLiteral("セカンド"))
                .put(partnerStart, 86, QStringLiteral("二回目"))
                .bytes();
    TempInstall install;
    const ReadResult result = readRunnerFile(install, format, file);

    // The result counts the records read, the repeated one included, while each table holds one
    // row per runner.
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN2")), 2);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2調教")), 2);
    const QString name = runnerColumn(install, QStringLiteral("KBAMEI")).toString();
    const QString partner = trainingColumn(install, QStringLiteral("TKA")).toString();
    // The partner is trimmed in both formats, but the name is trimmed in KD3 alone: in KD2 its
    // five characters take 10 bytes and 20 blanks follow.
    if (format == RecordFormat::KD2) {
        EXPECT_EQ(name, padded(QStringLiteral("ファースト"), 30));
        EXPECT_EQ(partner, QStringLiteral("一回目"));
    } else {
        EXPECT_EQ(name, QStringLiteral("セカンド"));
        EXPECT_EQ(partner, QStringLiteral("二回目"));
    }
    // The horse number reaches the number column, as the index computation selects by it.
    EXPECT_EQ(
        firstValue(install.database(), QStringLiteral("SELECT count(*) FROM W_DEN2 WHERE umaban = ?"), {5}).toInt(), 2);
}

TEST_P(RunnerFormat, MissingFileEmptiesBothTablesAndSaysSo)
{
    const RecordFormat format = GetParam();
    TempInstall install;
    // A first import leaves a row behind; otherwise the empty tables at the end would prove
    // nothing.
    readRunnerFile(install, format, runnerRecord(format).bytes());
    ASSERT_EQ(countRows(install.database(), QStringLiteral("W_DEN2")), 1);
    ASSERT_TRUE(QFile::remove(install.folders().workFolder() + runnerRecordFileName(format)));

    RecordingObserver observer;
    // Calls the reader directly, because the readRunnerFile helper would write the file again.
    const ReadResult result = ReadRunnerFile(install.database(), install.folders().workFolder(), format, observer);

    EXPECT_FALSE(result.fileFound);
    // The reader returns its problem; the day's import shows it.
    EXPECT_TRUE(observer.messages.isEmpty());
    // An assertion that stops the test here, as the lines below dereference the problem.
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->text, format == RecordFormat::KD2
                                        ? QStringLiteral("出馬表（kol_den2.kd2）が見つかりません。")
                                        : QStringLiteral("出馬表（kol_den2.kd3）が見つかりません。"));
    EXPECT_EQ(result.problem->title, QStringLiteral("確認メッセージ"));
    EXPECT_EQ(result.problem->icon, MessageIcon::Information);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN2")), 0);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2調教")), 0);
}

// The expected total is the file length divided by the record length, rounded to the nearest whole
// number, while only whole records are read. Progress starts at 0 and adds one value per record,
// rounded down: 1 of 3 gives 33.
TEST_P(RunnerFormat, ShowsCountAndProgressOfWholeRecords)
{
    const RecordFormat format = GetParam();
    QByteArray threeRecords;
    // Three different horse codes, so no record is dropped as a duplicate and the row count equals
    // the record count.
    for (const char* horse : {"1999101", "1999102", "1999103"})
        threeRecords += runnerRecord(format, QString::fromLatin1(horse)).bytes();
    const int length = tarbek::import::runnerRecordLength(format);

    // The number of panel texts also serves as the expected count of records, event rounds and
    // rows, so a case has to list one text for each record that is read.
    struct Case {
        const char* name;
        QByteArray file;
        QStringList panelTexts;
        QList<int> progress;
    };
    const Case cases[] = {
        {"whole", threeRecords, {"1/3", "2/3", "3/3"}, {0, 33, 66, 100}},
        // 2.8 records: three expected, two read.
        {"cut_late", threeRecords.left(2 * length + length * 4 / 5), {"1/3", "2/3"}, {0, 33, 66}},
        // 2.2 records: two expected, two read.
        {"cut_early", threeRecords.left(2 * length + length / 5), {"1/2", "2/2"}, {0, 50, 100}},
        {"shorter_than_a_record", threeRecords.left(length / 3), {}, {0}},
        {"empty", QByteArray(), {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new install and observer for each case, so rows and recorded progress of the previous
        // case cannot leak into the counts.
        TempInstall install;
        RecordingObserver observer;
        const ReadResult result = readRunnerFile(install, format, c.file, observer);
        // A file that is empty or shorter than one record still counts as found; it just yields no
        // records and no progress beyond the initial 0.
        EXPECT_TRUE(result.fileFound);
        EXPECT_EQ(result.records, c.panelTexts.size());
        EXPECT_EQ(observer.eventRounds, c.panelTexts.size());
        EXPECT_EQ(observer.panelTexts, c.panelTexts);
        EXPECT_EQ(observer.progress, c.progress);
        EXPECT_EQ(countRows(install.database(), QStringLiteral("W_DEN2")), c.panelTexts.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RunnerFormat, ::testing::Values(RecordFormat::KD2, RecordFormat::KD3),
                         [](const auto& info) { return formatLabel(info.param); });

TEST(RunnerReader, InvalidCp932BytesStayInsideTheirField)
{
    RecordWriter record = runnerRecord(RecordFormat::KD3);
    // The name fills bytes 33 to 62. The damaged bytes are put over it afterwards: 0xff replaces
    // the A at the start and 0x82 the blank at the very end.
    record.put(33, 30, QStringLiteral("ABC"));
    // The cut-off lead byte 0x82 would pair with the "a" that follows it.
    record.putBytes(33, QByteArray("\xff", 1)).putBytes(62, QByteArray("\x82", 1));
    record.put(63, 2, QStringLiteral("a1"));
    TempInstall install;
    readRunnerFile(install, RecordFormat::KD3, record.bytes());

    const QString name = runnerColumn(install, QStringLiteral("KBAMEI")).toString();
    // Each invalid byte becomes one replacement character and the valid BC between them survives.
    // The one at the end also shows that the last byte was decoded without the field after it,
    // whose "a1" must arrive whole.
    EXPECT_TRUE(name.startsWith(QStringLiteral("\uFFFDBC"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral("\uFFFD"))) << name.toStdString();
    EXPECT_EQ(runnerColumn(install, QStringLiteral("UMAKICD")).toString(), QStringLiteral("a1"));
}

// The field holds "x5", which is not a number as a whole, so the column gets 0 and not the 5 that
// could be read from its second byte.
TEST(RunnerReader, DamagedHorseNumberStoresZero)
{
    TempInstall install;
    readRunnerFile(install, RecordFormat::KD2,
                   runnerRecord(RecordFormat::KD2).put(24, 2, QStringLiteral("x5")).bytes());
    EXPECT_EQ(runnerColumn(install, QStringLiteral("umaban")).toLongLong(), 0);
}

} // namespace
