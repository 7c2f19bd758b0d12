/*
 * Feeds hand-made horse files to ReadHorseFile and checks the rows it stores in W_UMA (one per
 * horse) and W_SEI2 (one per past run). HorseRecord and PastRun build the fixed-length records,
 * readHorses writes them to a temporary install under the name the format asks for and runs the
 * reader, and horseColumn and runColumn fetch single stored values. The tests go from single
 * fields to past-run blocks, to figures derived from several runs, and finally to the file as a
 * whole: missing, truncated, damaged, repeated or very long input. Positions are byte positions
 * counted from 1, in CP932, so a Japanese character usually takes two.
 */
#include "reader_recorder.h"

#include "common/cp932.h"
#include "db/database.h"
#include "demo/record_writer.h"
#include "import/horse_layout.h"
#include "import/horse_reader.h"
#include "support/temp_install.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using tarbek::common::MessageIcon;
using tarbek::demo::RecordWriter;
using tarbek::import::ReadHorseFile;
using tarbek::import::ReadResult;
using tarbek::import::RecordFormat;
using tarbek::test::countRows;
using tarbek::test::firstValue;
using tarbek::test::RecordingObserver;
using tarbek::test::TempInstall;

namespace {

// Records follow one another without a separator, so this length alone decides where the next
// begins. The five past-run blocks fit well inside: the last starts at 3425 and ends at 4014.
constexpr int kRecordLength = 5166;

// One past run as the tests need it; positions are those the service
// documents within a 590-byte block.
struct PastRun {
    // The reader splits this code by position: basyocd 04, kai 03, KAISAI 08 and RACE 11. A blank
    // code marks the block as empty, so a run needs one to be stored.
    QString raceCode = QStringLiteral("042002030811");
    // Stored in three number columns: 20020526 becomes ne 2002, ga 5 and hi 26. This default lies
    // exactly 14 days before kFileTime.
    QString date = QStringLiteral("20020406");
    // A blank grade leaves the label JKIGO to the race class; a grade of 0 gives G1 instead.
    QString grade = QStringLiteral(" ");
    QString raceClass = QStringLiteral("16000");
    // Stored as a number, so 085 reads back as 85, both in the run's own row and in the horse's
    // SPSISU column for that block.
    QString speedFigure = QStringLiteral("085");
    // A 01 makes the horse's time difference 0, whatever timeDifference says.
    QString finishingPosition = QStringLiteral("03");
    QString timeDifference = QStringLiteral("005");
    // Decides which running style the run counts for. In these tests 01 counts as 逃, 03 and 05 as
    // 先, 07 as 差 and 12 as 追.
    QString fourthCorner = QStringLiteral("05");
};

// Blocks are numbered from 1: block 1 starts at byte 1065, block 2 at 1655 and block 5 at 3425.
// The minus one belongs to that numbering; block 0 would point into the horse part.
int blockStart(int block)
{
    return 1065 + 590 * (block - 1);
}

// Builds one record by writing over a buffer of fixed size. Later writes win over earlier ones at
// the same bytes, so a test sets up a plain record first and damages it afterwards. The setters
// return the object itself, which lets calls be chained on a temporary, as long as the result is
// copied within the same statement.
class HorseRecord {
public:
    explicit HorseRecord(const QString& code, const QString& name = QStringLiteral("テストホース"))
        : m_writer(kRecordLength)
    {
        m_writer.put(1, 7, code).put(8, 30, name);
    }

    HorseRecord& field(int start, int length, const QString& text)
    {
        m_writer.put(start, length, text);
        return *this;
    }

    // Takes bytes as they are, with no conversion to CP932, for input that no QString could
    // produce, such as a lead byte without its trail.
    HorseRecord& bytesAt(int start, const QByteArray& bytes)
    {
        m_writer.putBytes(start, bytes);
        return *this;
    }

    HorseRecord& runField(int block, int start, int length, const QString& text)
    {
        // Both numbers count from 1, so one is taken off: field 367 of block 1 lies at 1065 + 367
        // - 1 = 1431.
        m_writer.put(blockStart(block) + start - 1, length, text);
        return *this;
    }

    // Writes all eight fields, defaults included, so it must come before any runField or bytesAt
    // meant to change one of them.
    HorseRecord& run(int block, const PastRun& run)
    {
        runField(block, 1, 12, run.raceCode);
        runField(block, 13, 8, run.date);
        runField(block, 74, 1, run.grade);
        runField(block, 101, 5, run.raceClass);
        runField(block, 252, 3, run.speedFigure);
        runField(block, 367, 2, run.finishingPosition);
        runField(block, 382, 3, run.timeDifference);
        runField(block, 397, 2, run.fourthCorner);
        return *this;
    }

    QByteArray bytes() const { return m_writer.bytes(); }

private:
    RecordWriter m_writer;
};

PastRun runOf(const QString& raceCode, const QString& date)
{
    PastRun run;
    run.raceCode = raceCode;
    run.date = date;
    return run;
}

// Fixed so that the weeks since the last run do not depend on the day the tests are run: from 6 to
// 20 April 2002 is 14 days, or 2 weeks.
const QDateTime kFileTime(QDate(2002, 4, 20), QTime(10, 0));

// The time stamp of the file is part of the input, because the reader counts the weeks since the
// last run from it.
QString writeHorseFile(TempInstall& install, const QByteArray& bytes,
                       const QString& name = QStringLiteral("kol_uma.kd2"), const QDateTime& modified = kFileTime)
{
    const QString path = install.writeWorkFile(name, bytes);
    // QFile sets a time only on an open file. The time is set after the content has been written,
    // since writing would move it to the present.
    QFile file(path);
    // Throwing stops the test at the cause. With the wrong time stamp it would go on and fail
    // later with a puzzling number of weeks.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(modified, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set the file time");
    return path;
}

// Keeps the order given, which matters to the tests of repeated horses, where the first record
// wins.
QByteArray joined(std::initializer_list<HorseRecord> records)
{
    QByteArray bytes;
    for (const HorseRecord& record : records)
        bytes += record.bytes();
    return bytes;
}

ReadResult readHorses(TempInstall& install, const QByteArray& bytes, RecordingObserver& recorder,
                      RecordFormat format = RecordFormat::KD2)
{
    // The file name follows the format. A second call with the other format therefore leaves the
    // earlier file in place, while one with the same format replaces it.
    writeHorseFile(install, bytes,
                   format == RecordFormat::KD2 ? QStringLiteral("kol_uma.kd2") : QStringLiteral("kol_uma.kd3"));
    return ReadHorseFile(install.database(), install.folders().workFolder(), format, recorder);
}

ReadResult readHorses(TempInstall& install, const QByteArray& bytes)
{
    RecordingObserver recorder;
    return readHorses(install, bytes, recorder);
}

// SQL cannot bind a column name, so it goes into the text, in double quotes because some names are
// Japanese, such as 前走タイム差. The horse code is bound as usual. An empty result can mean a NULL
// column or no such horse, so tests that expect NULL also check something else of that row.
QVariant horseColumn(TempInstall& install, const QString& horseCode, const QString& column)
{
    return firstValue(install.database(), QStringLiteral("SELECT \"%1\" FROM W_UMA WHERE UMACD = ?").arg(column),
                      {horseCode});
}

// A run is found by horse and race together, since several horses run in the same race. A run that
// was not stored comes back as an empty QVariant.
QVariant runColumn(TempInstall& install, const QString& horseCode, const QString& raceCode, const QString& column)
{
    return firstValue(install.database(),
                      QStringLiteral("SELECT \"%1\" FROM W_SEI2 WHERE UMACD = ? AND RACECD = ?").arg(column),
                      {horseCode, raceCode});
}

// The text as the record holds it: blanks up to the field length in bytes.
QString padded(const QString& text, int length)
{
    // The length counts bytes, not characters: タニノギムレット has 8 characters and 16 bytes, so a
    // 30-byte field adds 14 blanks.
    return text + QString(length - tarbek::common::encodeCp932(text).size(), u' ');
}

QVariant number(qlonglong value)
{
    // A QVariant holding a number does not equal one holding text, so comparing with this also
    // checks that the column was stored as a number: the text 0000012345 would not match
    // number(12345).
    return QVariant(value);
}

// ---- horse part -------------------------------------------------------------------

// A field written at its documented bytes and the value W_UMA holds for it.
struct HorseFieldCase {
    const char* column;
    // Counted from the start of the record, beginning with 1.
    int start;
    int length;
    QString written;
    // Its type counts as well as its value: a QString expects a text column with zeros and blanks
    // kept, number() a numeric one.
    QVariant stored;
};

TEST(HorseReaderFields, StoresTextAsWrittenAndNumbersAsNumbers)
{
    // Text columns keep their padding and leading zeros. Number columns accept leading blanks or
    // zeros, so both 007 and a right-aligned 1500 are read, but a field that is blank or holds any
    // stray character becomes 0: 12A4567890 gives 0, not 12.
    const std::vector<HorseFieldCase> cases = {
        {"KBAMEI", 8, 30, QStringLiteral("タニノギムレット"), padded(QStringLiteral("タニノギムレット"), 30)},
        {"SEINEN", 78, 4, QStringLiteral("1999"), QStringLiteral("1999")},
        {"Fname", 105, 34, QStringLiteral("ブライアンズタイム"), padded(QStringLiteral("ブライアンズタイム"), 34)},
        {"MMNAME", 228, 34, QStringLiteral("髙ⅰ①"), padded(QStringLiteral("髙ⅰ①"), 34)}, // CP932 extensions
        {"BKYUSCD", 489, 5, QStringLiteral("01012"), QStringLiteral("01012")},
        {"IKISAKI", 560, 10, QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJ")},
        {"SYOKIN", 570, 10, QStringLiteral("0000012345"), number(12345)},
        {"SSYOKIN", 580, 10, QStringLiteral("          "), number(0)},    // blank
        {"HSYOKIN", 590, 10, QStringLiteral("12A4567890"), number(0)},    // damaged
        {"HUKASYO", 610, 10, QStringLiteral("      1500"), number(1500)}, // right-aligned
        {"MKDATE", 625, 8, QStringLiteral("20020405"), QStringLiteral("20020405")},
        {"STOTAL4", 642, 3, QStringLiteral("007"), number(7)},
        {"TNIGE", 665, 2, QStringLiteral(" 3"), number(3)},
        {"TOIKOM", 671, 2, QStringLiteral("--"), number(0)},
        {"SRYO", 721, 8, QStringLiteral("01020304"), QStringLiteral("01020304")},
        {"HHURYO", 809, 8, QStringLiteral("00000009"), QStringLiteral("00000009")},
        {"SK36", 873, 8, QStringLiteral("11111111"), QStringLiteral("11111111")},
        {"DK36", 937, 8, QStringLiteral("00010002"), QStringLiteral("00010002")},
    };
    // All cases share one record, so a field read from the wrong place would pick up a neighbour's
    // text. The KBAMEI case writes over the default name.
    HorseRecord record(QStringLiteral("2000104"));
    for (const HorseFieldCase& c : cases)
        record.field(c.start, c.length, c.written);

    TempInstall install;
    readHorses(install, record.bytes());

    EXPECT_EQ(horseColumn(install, QStringLiteral("2000104"), QStringLiteral("UMACD")), QStringLiteral("2000104"));
    for (const HorseFieldCase& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(horseColumn(install, QStringLiteral("2000104"), QString::fromLatin1(c.column)), c.stored);
    }
}

// Every field of both layouts reaches its own column: a distinct value in each
// field, read back from the row. Catches fields that overlap, columns missing
// from the schema and text columns that lose their leading zeros.
std::map<QString, QString> fillEveryField(HorseRecord& record, std::span<const tarbek::import::FieldSpec> layout,
                                          int offset, std::initializer_list<const char*> skipped)
{
    std::map<QString, QString> expected;
    int index = 0;
    // The layout is the reader's own table, so a field added there is tested without a change
    // here, but a wrong position in it goes unnoticed: writing and reading would agree. The cases
    // with literal positions cover that.
    for (const tarbek::import::FieldSpec& field : layout) {
        const QString column = QString::fromLatin1(field.column);
        if (std::find_if(skipped.begin(), skipped.end(), [&](const char* s) { return column == QLatin1String(s); }) !=
            skipped.end())
            continue;
        // Digits 1–9 only, so that numbers and texts read back the same way.
        const QString value = QString::number(1 + index++ % 9).repeated(field.kd2.length);
        // The offset is the first byte of the part being filled: 1 for the horse part, 1065 for
        // block 1. A field starting at 13 in a block is thus written at 1077.
        record.field(offset + field.kd2.start - 1, field.kd2.length, value);
        expected[column] = value;
    }
    return expected;
}

TEST(HorseReaderFields, EveryLayoutFieldReachesItsColumn)
{
    // This code does not last: the layout contains UMACD, so fillEveryField writes over it, and
    // the code to look up is taken from the returned map.
    HorseRecord record(QStringLiteral("0000000"));
    const auto horse = fillEveryField(record, tarbek::import::horseFields(), 1, {});
    // The four skipped columns are parts of the race code, not values of their own to fill in;
    // they are compared with RACECD at the end.
    const auto run =
        fillEveryField(record, tarbek::import::pastRunFields(), blockStart(1), {"basyocd", "kai", "KAISAI", "RACE"});
    const QString raceCode = run.at(QStringLiteral("RACECD"));
    const QString horseCode = horse.at(QStringLiteral("UMACD"));

    TempInstall install;
    readHorses(install, record.bytes());

    for (const auto& [column, value] : horse) {
        SCOPED_TRACE(column.toStdString());
        const QVariant stored = horseColumn(install, horseCode, column);
        // The column decides how to compare: text must match character for character, a number by
        // its value.
        if (stored.typeId() == QMetaType::QString)
            EXPECT_EQ(stored.toString(), value);
        else
            EXPECT_EQ(stored.toLongLong(), value.toLongLong());
    }
    for (const auto& [column, value] : run) {
        SCOPED_TRACE(column.toStdString());
        const QVariant stored = runColumn(install, horseCode, raceCode, column);
        if (stored.typeId() == QMetaType::QString)
            EXPECT_EQ(stored.toString(), value);
        else
            EXPECT_EQ(stored.toLongLong(), value.toLongLong());
    }
    // The parts of the race code.
    EXPECT_EQ(runColumn(install, horseCode, raceCode, QStringLiteral("basyocd")), raceCode.mid(0, 2));
    EXPECT_EQ(runColumn(install, horseCode, raceCode, QStringLiteral("kai")), raceCode.mid(6, 2));
    EXPECT_EQ(runColumn(install, horseCode, raceCode, QStringLiteral("KAISAI")), raceCode.mid(8, 2));
    EXPECT_EQ(runColumn(install, horseCode, raceCode, QStringLiteral("RACE")), raceCode.mid(10, 2));
}

// ---- past-run blocks ---------------------------------------------------------------

struct RunFieldCase {
    const char* column;
    // Counted from the start of the block, unlike the same member of HorseFieldCase; runField
    // turns it into a position in the record.
    int start;
    int length;
    QString written;
    QVariant stored;
};

TEST(HorseReaderPastRuns, StoresTheFieldsOfABlock)
{
    // Blank input is treated by column: gate is a number and becomes 0, while timesa is text and
    // becomes 000. The damaged BATAI value 47X gives 0 rather than 47.
    const std::vector<RunFieldCase> cases = {
        {"JUKAIS", 27, 3, QStringLiteral("069"), number(69)},
        {"TOKU15", 30, 30, QStringLiteral("東京優駿"), padded(QStringLiteral("東京優駿"), 30)},
        {"grade", 74, 1, QStringLiteral("0"), QStringLiteral("0")},
        {"JYOKEN1", 101, 5, QStringLiteral("00004"), QStringLiteral("00004")},
        {"kyori", 120, 4, QStringLiteral("2400"), QStringLiteral("2400")},
        {"KBAMEI", 132, 20, QStringLiteral("タニノギムレット"), padded(QStringLiteral("タニノギムレット"), 20)},
        {"WAKBAN", 152, 1, QStringLiteral("3"), number(3)},
        {"umaban", 153, 2, QStringLiteral("05"), number(5)},
        {"gate", 155, 2, QStringLiteral("  "), number(0)},
        {"BATAI", 246, 3, QStringLiteral("47X"), number(0)}, // damaged
        {"ZOUGEN", 249, 3, QStringLiteral("+04"), QStringLiteral("+04")},
        {"kisyu", 260, 32, QStringLiteral("武豊"), padded(QStringLiteral("武豊"), 32)},
        {"odds", 362, 5, QStringLiteral("002.6"), QStringLiteral("002.6")},
        {"CYAKJUN", 367, 2, QStringLiteral("01"), QStringLiteral("01")},
        {"KTIME", 375, 4, QStringLiteral("2262"), QStringLiteral("2262")},
        {"timesa", 382, 3, QStringLiteral("   "), QStringLiteral("000")},
        {"TUKA1", 391, 2, QStringLiteral("12"), number(12)},
        {"tuka4", 397, 2, QStringLiteral("07"), number(7)},
        {"TK1F", 463, 6, QStringLiteral("0012.3"), QStringLiteral("0012.3")},
        {"TKZF", 477, 40, QStringLiteral("馬なり余力"), padded(QStringLiteral("馬なり余力"), 40)},
        {"BM1OR2TIME", 547, 4, QStringLiteral("0003"), QStringLiteral("0003")},
    };
    HorseRecord record(QStringLiteral("2000104"));
    // The race code has to be there, or the block would count as empty and no row would be stored.
    // Neither it nor the date is among the cases, so both are written by hand.
    record.runField(1, 1, 12, QStringLiteral("052002020412")).runField(1, 13, 8, QStringLiteral("20020526"));
    for (const RunFieldCase& c : cases)
        record.runField(1, c.start, c.length, c.written);

    TempInstall install;
    readHorses(install, record.bytes());

    const QString horse = QStringLiteral("2000104");
    const QString race = QStringLiteral("052002020412");
    EXPECT_EQ(runColumn(install, horse, race, QStringLiteral("ne")).toInt(), 2002);
    EXPECT_EQ(runColumn(install, horse, race, QStringLiteral("ga")).toInt(), 5);
    EXPECT_EQ(runColumn(install, horse, race, QStringLiteral("hi")).toInt(), 26);
    for (const RunFieldCase& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(runColumn(install, horse, race, QString::fromLatin1(c.column)), c.stored);
    }
}

TEST(HorseReaderPastRuns, FiveBlocksBecomeFiveRowsNewestFirst)
{
    HorseRecord record(QStringLiteral("2000104"));
    const QStringList dates = {QStringLiteral("20020406"), QStringLiteral("20020310"), QStringLiteral("20020120"),
                               QStringLiteral("20011216"), QStringLiteral("20011103")};
    // The dates fall as the block number rises, so sorting the rows newest first must give back
    // the order of the blocks. The figures rise at the same time, from 81 to 85, which puts the
    // best one in the oldest run.
    for (int block = 1; block <= 5; ++block) {
        PastRun run = runOf(QStringLiteral("0420020308%1").arg(block, 2, 10, QLatin1Char('0')), dates[block - 1]);
        run.speedFigure = QStringLiteral("%1").arg(80 + block, 3, 10, QLatin1Char('0'));
        record.run(block, run);
    }

    TempInstall install;
    readHorses(install, record.bytes());

    const tarbek::db::Snapshot runs = install.database().query(
        QStringLiteral("SELECT RACECD, SPsisu FROM W_SEI2 WHERE UMACD = ? ORDER BY ne DESC, ga DESC, hi DESC"),
        {QStringLiteral("2000104")});
    ASSERT_EQ(runs.rowCount(), 5);
    for (int block = 1; block <= 5; ++block) {
        SCOPED_TRACE(block);
        EXPECT_EQ(runs.value(block - 1, QStringLiteral("RACECD")),
                  QStringLiteral("0420020308%1").arg(block, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(horseColumn(install, QStringLiteral("2000104"), QStringLiteral("SPSISU%1").arg(block)),
                  number(80 + block));
    }
    // SPSISU0 holds the highest figure: 85 from block 5, not the 81 of the newest run.
    EXPECT_EQ(horseColumn(install, QStringLiteral("2000104"), QStringLiteral("SPSISU0")), number(85));
}

TEST(HorseReaderPastRuns, EmptyBlocksAreSkippedWhereverTheyStand)
{
    // Blocks 1, 2 and 4 hold runs; block 3 has data but no race code and must
    // neither be stored nor count for the running style.
    PastRun blankCode = runOf(QStringLiteral("            "), QStringLiteral("20020120"));
    // Both values are chosen to show if the block were counted: a corner of 12 would give 追 two
    // runs, and a figure of 120 would become the best one.
    blankCode.fourthCorner = QStringLiteral("12");
    blankCode.speedFigure = QStringLiteral("120");
    PastRun first = runOf(QStringLiteral("042002030801"), QStringLiteral("20020406"));
    first.fourthCorner = QStringLiteral("01");
    PastRun second = runOf(QStringLiteral("042002030802"), QStringLiteral("20020310"));
    second.fourthCorner = QStringLiteral("12");
    PastRun fourth = runOf(QStringLiteral("042001050301"), QStringLiteral("20011216"));
    fourth.speedFigure = QStringLiteral("077");
    const HorseRecord record =
        HorseRecord(QStringLiteral("2000104")).run(1, first).run(2, second).run(3, blankCode).run(4, fourth);

    TempInstall install;
    readHorses(install, record.bytes());

    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 3);
    const QString horse = QStringLiteral("2000104");
    // The numbered columns follow the block, not the count of stored runs. The empty block 3
    // leaves a NULL and the run of block 4 stays in SPSISU4 instead of moving up.
    EXPECT_TRUE(horseColumn(install, horse, QStringLiteral("SPSISU3")).isNull());
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("SPSISU4")), number(77));
    EXPECT_TRUE(horseColumn(install, horse, QStringLiteral("SPSISU5")).isNull());
    // The best of 85, 85 and 77; the 120 of the block without a race code is left out.
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("SPSISU0")), number(85));
    // One run each for 逃, 追 and 先: the tie goes to 逃; the blank block would
    // have made it 追.
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("kyakusitsu")), QStringLiteral("逃"));
}

TEST(HorseReaderPastRuns, ARaceListedTwiceIsStoredOnceButCountsTwiceForTheStyle)
{
    PastRun first = runOf(QStringLiteral("042002030801"), QStringLiteral("20020406"));
    first.fourthCorner = QStringLiteral("12");
    first.speedFigure = QStringLiteral("070");
    PastRun again = first;
    // Same race with another figure, so the stored row tells which block was kept: 70 means the
    // first, 99 the second.
    again.speedFigure = QStringLiteral("099");
    PastRun other = runOf(QStringLiteral("042002030802"), QStringLiteral("20020310"));
    other.fourthCorner = QStringLiteral("03");
    const HorseRecord record = HorseRecord(QStringLiteral("2000104")).run(1, first).run(2, again).run(3, other);

    TempInstall install;
    readHorses(install, record.bytes());

    const QString horse = QStringLiteral("2000104");
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 2);
    EXPECT_EQ(runColumn(install, horse, QStringLiteral("042002030801"), QStringLiteral("SPsisu")), number(70));
    EXPECT_TRUE(horseColumn(install, horse, QStringLiteral("SPSISU2")).isNull());
    // The repeated block's 99 is ignored, leaving 70 and 85. The best figure thus follows the
    // stored runs, whereas the style counts each block that has a race code.
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("SPSISU0")), number(85));
    // The corner 12 counts twice for 追 and 03 once for 先, so 追 wins by 2 to 1. Skipping the repeat
    // before the count would make it a tie.
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("kyakusitsu")), QStringLiteral("追"));
}

// ---- derived figures in the stored rows -----------------------------------------

TEST(HorseReaderFigures, AHorseWithoutPastRuns)
{
    TempInstall install;
    readHorses(install, HorseRecord(QStringLiteral("2000104")).bytes());

    const QString horse = QStringLiteral("2000104");
    // The horse's summary figures fall back to 0 and its style to 逃, while the figure of a single
    // block stays NULL. Code that reads these columns cannot tell a horse without runs by its
    // summary alone.
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("ROTE")), number(0));
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("SPSISU0")), number(0));
    EXPECT_TRUE(horseColumn(install, horse, QStringLiteral("SPSISU1")).isNull());
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("前走タイム差")), number(0));
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("kyakusitsu")), QStringLiteral("逃"));
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 0);
}

TEST(HorseReaderFigures, WeeksCountFromTheFileTimeStamp)
{
    // The same record read from files made at two times.
    const HorseRecord record = HorseRecord(QStringLiteral("2000104"))
                                   .run(1, runOf(QStringLiteral("042002030801"), QStringLiteral("20020406")));
    // The run is of 6 April: 14 days before the first time stamp give 2 weeks, and 21 days more
    // make 35 days, or 5 weeks.
    for (const auto& [modified, weeks] : {std::pair{kFileTime, 2}, std::pair{kFileTime.addDays(21), 5}}) {
        TempInstall install;
        // The steps of readHorses are done by hand here, because it does not take a time stamp.
        writeHorseFile(install, record.bytes(), QStringLiteral("kol_uma.kd2"), modified);
        RecordingObserver recorder;
        ReadHorseFile(install.database(), install.folders().workFolder(), RecordFormat::KD2, recorder);
        EXPECT_EQ(horseColumn(install, QStringLiteral("2000104"), QStringLiteral("ROTE")), number(weeks));
    }
}

TEST(HorseReaderFigures, TimeDifferenceComesFromTheLastRunOnly)
{
    PastRun won = runOf(QStringLiteral("042002030801"), QStringLiteral("20020406"));
    won.finishingPosition = QStringLiteral("01");
    won.timeDifference = QStringLiteral("003");
    PastRun lostBefore = runOf(QStringLiteral("042002030802"), QStringLiteral("20020310"));
    lostBefore.finishingPosition = QStringLiteral("09");
    lostBefore.timeDifference = QStringLiteral("045");
    // The run gets a race code of its own, so the lookup at the end of the test names this block.
    PastRun lostLast = lostBefore;
    lostLast.raceCode = QStringLiteral("042002030803");

    TempInstall install;
    readHorses(install, joined({HorseRecord(QStringLiteral("0000001")).run(1, won).run(2, lostBefore),
                                HorseRecord(QStringLiteral("0000002")).run(1, lostLast),
                                HorseRecord(QStringLiteral("0000003")).run(2, lostBefore)}));

    // The last run was won, so the result is 0. Neither its own 003 nor the 045 of the run before
    // is used.
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000001"), QStringLiteral("前走タイム差")), number(0));
    // The horse's row holds a converted value, 30 for a field of 045, while the run's own row
    // keeps the text of the file, as checked below.
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000002"), QStringLiteral("前走タイム差")), number(30));
    // Only block 2 holds a run: there is no last run to take a difference from.
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000003"), QStringLiteral("前走タイム差")), number(0));
    EXPECT_EQ(runColumn(install, QStringLiteral("0000002"), QStringLiteral("042002030803"), QStringLiteral("timesa")),
              QStringLiteral("045"));
}

TEST(HorseReaderFigures, ClassLabelAndStyleOfEachHorse)
{
    PastRun derby = runOf(QStringLiteral("052002020412"), QStringLiteral("20020526"));
    // A grade is given, so the label comes from it and the class, still at its default, plays no
    // part.
    derby.grade = QStringLiteral("0");
    derby.fourthCorner = QStringLiteral("01");
    PastRun allowance = runOf(QStringLiteral("052002020410"), QStringLiteral("20020525"));
    allowance.grade = QStringLiteral(" ");
    allowance.raceClass = QStringLiteral("05000");
    allowance.fourthCorner = QStringLiteral("07");
    // The copies change the race code because a block repeating a race would be dropped, and its
    // label could then not be looked up.
    PastRun second = allowance;
    second.raceCode = QStringLiteral("052002020310");
    PastRun unclassed = allowance;
    unclassed.raceCode = QStringLiteral("052002020210");
    unclassed.raceClass = QStringLiteral("     ");

    TempInstall install;
    readHorses(
        install,
        joined(
            {HorseRecord(QStringLiteral("0000001")).run(1, derby).run(2, allowance).run(3, second).run(4, unclassed)}));

    const QString horse = QStringLiteral("0000001");
    EXPECT_EQ(runColumn(install, horse, QStringLiteral("052002020412"), QStringLiteral("JKIGO")), QStringLiteral("G1"));
    EXPECT_EQ(runColumn(install, horse, QStringLiteral("052002020410"), QStringLiteral("JKIGO")), QStringLiteral("5"));
    // A class without a label is empty text, not a missing value.
    const QVariant noLabel = runColumn(install, horse, QStringLiteral("052002020210"), QStringLiteral("JKIGO"));
    // The two checks belong together: an empty QString also compares equal to the text of a NULL,
    // so isNull() is what tells them apart.
    EXPECT_FALSE(noLabel.isNull());
    EXPECT_EQ(noLabel.toString(), QString());
    // Three runs with corner 07 count for 差 and one with 01 for 逃, so the majority decides, not
    // the latest run.
    EXPECT_EQ(horseColumn(install, horse, QStringLiteral("kyakusitsu")), QStringLiteral("差"));
}

// ---- the file ------------------------------------------------------------------

TEST(HorseReaderFile, ReportsAMissingFileAfterEmptyingTheTables)
{
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        TempInstall install;
        // A first read fills both tables, so that finding them empty afterwards means something.
        readHorses(install, HorseRecord(QStringLiteral("0000001"))
                                .run(1, runOf(QStringLiteral("042002030801"), QStringLiteral("20020406")))
                                .bytes());
        // Only the KD2 file was ever written. For KD3 nothing needs removing, as a file of that
        // name does not exist. The folder path is joined directly to the name, so it must end in a
        // separator.
        QFile::remove(install.folders().workFolder() + QStringLiteral("kol_uma.kd2"));

        RecordingObserver recorder;
        const ReadResult result = ReadHorseFile(install.database(), install.folders().workFolder(), format, recorder);

        EXPECT_FALSE(result.fileFound);
        // The reader returns its problem; the day's import shows it.
        EXPECT_TRUE(recorder.messages.isEmpty());
        // ASSERT rather than EXPECT, because the lines below dereference the problem.
        ASSERT_TRUE(result.problem);
        EXPECT_EQ(result.problem->text, format == RecordFormat::KD2
                                            ? QStringLiteral("出馬表（kol_uma.kd2）が見つかりません。")
                                            : QStringLiteral("出馬表（kol_uma.kd3）が見つかりません。"));
        EXPECT_EQ(result.problem->title, QStringLiteral("確認メッセージ"));
        EXPECT_EQ(result.problem->icon, MessageIcon::Information);
        // The previous day's rows are gone although no new file was read, so a missing file leaves
        // an empty day instead of showing yesterday's horses.
        EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 0);
        EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 0);
    }
}

TEST(HorseReaderFile, ReadsTheFileOfTheFormatAndReplacesThePreviousDay)
{
    TempInstall install;
    readHorses(install, HorseRecord(QStringLiteral("0000001"))
                            .run(1, runOf(QStringLiteral("042002030801"), QStringLiteral("20020406")))
                            .bytes());
    // A KD2 file of another day stays beside the KD3 file; only the KD3 one is read.
    RecordingObserver recorder;
    const ReadResult result =
        readHorses(install, HorseRecord(QStringLiteral("0000002")).bytes(), recorder, RecordFormat::KD3);

    EXPECT_TRUE(result.fileFound);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 1);
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000002"), QStringLiteral("UMACD")), QStringLiteral("0000002"));
    // The horse of the KD3 file has no past run, so any row here would be left over from the first
    // read. Both tables must be emptied, not just W_UMA.
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 0);
}

TEST(HorseReaderFile, FindsAFileNamedInCapitals)
{
    TempInstall install;
    // On a file system that tells capitals apart, a lookup of the exact name kol_uma.kd2 would
    // miss this file.
    writeHorseFile(install, HorseRecord(QStringLiteral("0000001")).bytes(), QStringLiteral("KOL_UMA.KD2"));
    RecordingObserver recorder;
    const ReadResult result =
        ReadHorseFile(install.database(), install.folders().workFolder(), RecordFormat::KD2, recorder);
    EXPECT_TRUE(result.fileFound);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 1);
}

TEST(HorseReaderFile, TheFirstRecordOfAHorseWins)
{
    const HorseRecord first = HorseRecord(QStringLiteral("0000001"), QStringLiteral("イチバン"))
                                  .run(1, runOf(QStringLiteral("042002030801"), QStringLiteral("20020406")));
    // The repeat has another name and another race, so a leak of either the horse's row or its
    // runs can be seen.
    const HorseRecord repeated = HorseRecord(QStringLiteral("0000001"), QStringLiteral("ニバン"))
                                     .run(1, runOf(QStringLiteral("042002030802"), QStringLiteral("20020413")));
    const HorseRecord other = HorseRecord(QStringLiteral("0000002"), QStringLiteral("サンバン"));

    TempInstall install;
    RecordingObserver recorder;
    const ReadResult result = readHorses(install, joined({first, repeated, other}), recorder);

    // The count takes in the skipped record: 3 were read although only 2 horses were added.
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 2);
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000001"), QStringLiteral("KBAMEI")),
              padded(QStringLiteral("イチバン"), 30));
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 1);
    // No row matches, so the result is an empty QVariant: the skipped record's past run must not
    // be attached to the horse already stored.
    EXPECT_EQ(runColumn(install, QStringLiteral("0000001"), QStringLiteral("042002030802"), QStringLiteral("RACECD")),
              QVariant());
    // The panel names each horse added, not the one skipped.
    EXPECT_EQ(recorder.panelTexts,
              QStringList({padded(QStringLiteral("イチバン"), 30), padded(QStringLiteral("サンバン"), 30)}));
}

TEST(HorseReaderFile, ProgressAndEventsOncePerRecord)
{
    QByteArray bytes;
    for (int horse = 1; horse <= 4; ++horse)
        bytes += HorseRecord(QStringLiteral("000000%1").arg(horse)).bytes();

    TempInstall install;
    RecordingObserver recorder;
    const ReadResult result = readHorses(install, bytes, recorder);

    EXPECT_EQ(result.records, 4);
    EXPECT_EQ(recorder.eventRounds, 4);
    // One value more than there are records: 0 at the start, then the share done after each, here
    // 1/4 = 25 and so on. The last record must bring the bar to exactly 100.
    EXPECT_EQ(recorder.progress, QList<int>({0, 25, 50, 75, 100}));
}

TEST(HorseReaderFile, ATruncatedFileStopsAtTheLastWholeRecord)
{
    // Two remainders, one far below and one above half of the 5166 bytes, so that rounding the
    // number of records to the nearest, and not just up, would be caught.
    for (const int extra : {100, 4000}) {
        SCOPED_TRACE(extra);
        QByteArray bytes =
            HorseRecord(QStringLiteral("0000001")).bytes() + HorseRecord(QStringLiteral("0000002")).bytes();
        bytes += HorseRecord(QStringLiteral("0000003")).bytes().left(extra);

        TempInstall install;
        RecordingObserver recorder;
        const ReadResult result = readHorses(install, bytes, recorder);

        EXPECT_EQ(result.records, 2);
        EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 2);
        // The expected total and the loop must both leave out the partial record; if they
        // disagreed, the bar could pass 100.
        for (const int percent : recorder.progress) {
            EXPECT_GE(percent, 0);
            EXPECT_LE(percent, 100);
        }
    }
    TempInstall install;
    // A file shorter than one record holds none. This must end normally with 0 records, without a
    // division by zero in the progress.
    EXPECT_EQ(readHorses(install, QByteArray(300, ' ')).records, 0);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 0);
}

TEST(HorseReaderFile, InvalidCp932IsReplacedAndDamagedNumbersAreZero)
{
    HorseRecord record(QStringLiteral("0000001"));
    // The bytes replace the first two characters of the default name. What follows them is still
    // there, so the final \x93 pairs up with the next byte of the name.
    record.bytesAt(8, QByteArray("\x81\x20\xff\x93", 4));   // lead byte with a bad trail, an invalid byte
    record.bytesAt(570, QByteArray("\x82\xa0\x82\xa2", 4)); // あい in a number field
    PastRun run = runOf(QStringLiteral("042002030801"), QStringLiteral("20020406"));
    // Comes before the two damaging writes below, since run() would put sound values back over
    // them.
    record.run(1, run);
    // Half-width katakana take one byte each in CP932, so the three characters fill the 3-byte
    // field exactly.
    record.runField(1, 252, 3, QStringLiteral("ｱｲｳ"));              // a damaged speed figure
    // bytesAt counts from the start of the record, so the fourth corner, field 397 of the block,
    // is reached with 396 added to the block's start.
    record.bytesAt(blockStart(1) + 396, QByteArray("\xff\xff", 2)); // the fourth corner

    TempInstall install;
    readHorses(install, record.bytes());

    const QString name = horseColumn(install, QStringLiteral("0000001"), QStringLiteral("KBAMEI")).toString();
    // Only three characters are compared: the bad lead byte becomes U+FFFD, the blank after it
    // survives as a character of its own, and \xff becomes a second U+FFFD. The byte after that
    // joins with the rest of the name.
    EXPECT_TRUE(name.startsWith(QString::fromUtf16(u"\uFFFD \uFFFD"))) << name.toStdString();
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000001"), QStringLiteral("SYOKIN")), number(0));
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000001"), QStringLiteral("SPSISU1")), number(0));
    // The only run has an unreadable corner, and the result is the same 逃 as for a horse without
    // past runs.
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000001"), QStringLiteral("kyakusitsu")), QStringLiteral("逃"));
}

// Past runs in the races 0420020301 .. 0420020312, one per horse.
QByteArray manyHorses(int count, const QString& nameOf = QStringLiteral("ウマ%1"))
{
    QByteArray bytes;
    // Horse codes start at 0000000, and the races repeat every twelve horses: horse 13 gets 13 %
    // 12 + 1 = 2. Two horses may share a race, since a run is kept per horse and race.
    for (int horse = 0; horse < count; ++horse) {
        bytes += HorseRecord(QStringLiteral("%1").arg(horse, 7, 10, QLatin1Char('0')), nameOf.arg(horse))
                     .run(1, runOf(QStringLiteral("0420020301%1").arg(horse % 12 + 1, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("20020406")))
                     .bytes();
    }
    return bytes;
}

TEST(HorseReaderFile, RecordsFarApartKeepTheirOrderAndTheFirstOfAHorseStillWins)
{
    // The records are decoded in runs beside the inserts: a horse repeated
    // hundreds of records later is still skipped, and the panel and the
    // progress follow the records one by one.
    QByteArray bytes = manyHorses(300);
    bytes += HorseRecord(QStringLiteral("0000010"), QStringLiteral("ニセモノ"))
                 .run(1, runOf(QStringLiteral("042002039999"), QStringLiteral("20020406")))
                 .bytes();
    // Repeats horse 0000000 under another name, so the very first record is tested against the
    // very last. The name has no %1, so arg() leaves it as it is.
    bytes += manyHorses(1, QStringLiteral("サイゴ"));

    TempInstall install;
    RecordingObserver recorder;
    const ReadResult result = readHorses(install, bytes, recorder);

    // 300 horses and two repeats. The repeats count as records and process events like the others,
    // but add no rows and no panel text.
    EXPECT_EQ(result.records, 302);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 300);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 300);
    EXPECT_EQ(horseColumn(install, QStringLiteral("0000010"), QStringLiteral("KBAMEI")),
              padded(QStringLiteral("ウマ10"), 30));
    QStringList names;
    for (int horse = 0; horse < 300; ++horse)
        names.append(padded(QStringLiteral("ウマ%1").arg(horse), 30));
    // Compared as an ordered list: names that arrive in the order in which decoding finished, or a
    // repeat's name among them, would both fail.
    EXPECT_EQ(recorder.panelTexts, names);
    EXPECT_EQ(recorder.eventRounds, 302);
    // 302 records and the starting 0 make 303 values. ASSERT guards the call to back() below.
    ASSERT_EQ(recorder.progress.size(), 303);
    EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
    EXPECT_EQ(recorder.progress.back(), 100);
}

TEST(HorseReaderFile, AFailedInsertEndsTheReadAndKeepsThePreviousDay)
{
    TempInstall install;
    // Leaves two horses with one run each, the state that must be back after the failure.
    readHorses(install, manyHorses(2));
    // The engine refuses the hundredth past run of the next file, while the
    // decoding of its records runs far ahead of the inserts.
    install.database().execute(QStringLiteral("CREATE TEMP TRIGGER refuse AFTER INSERT ON main.W_SEI2 "
                                              "WHEN (SELECT count(*) FROM W_SEI2) >= 100 "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    RecordingObserver recorder;
    EXPECT_THROW(readHorses(install, manyHorses(2000), recorder), tarbek::db::DbError);

    // The failed read had already emptied the tables and inserted about a hundred new horses, so
    // finding 2 rows shows that emptying and inserting were undone together.
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 2);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 2);
    // Each horse has one run, so the refused insert belongs to about the hundredth record. The
    // bound leaves some room, but a read that carried on through the 2000 records would exceed it.
    EXPECT_LT(recorder.eventRounds, 200);
}

TEST(HorseReaderFile, AFullDay)
{
    // Three venues of twelve races of eighteen runners, five past runs each.
    QByteArray bytes;
    for (int horse = 0; horse < 3 * 12 * 18; ++horse) {
        HorseRecord record(QStringLiteral("%1").arg(horse, 7, 10, QLatin1Char('0')));
        // Each block gets its own race code and an earlier date, from 20020319 down to 20020315,
        // so no block is dropped as a repeat.
        for (int block = 1; block <= 5; ++block)
            record.run(block, runOf(QStringLiteral("04200203%1%2")
                                        .arg(block, 2, 10, QLatin1Char('0'))
                                        .arg(horse % 12 + 1, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("200203%1").arg(20 - block, 2, 10, QLatin1Char('0'))));
        bytes += record.bytes();
    }
    TempInstall install;
    const ReadResult result = readHorses(install, bytes);
    EXPECT_EQ(result.records, 648);
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_UMA")), 648);
    // 648 horses with 5 runs each make 3240 rows. A smaller number would mean that runs of
    // different horses in the same race had been taken for one.
    EXPECT_EQ(countRows(install.database(), QStringLiteral("W_SEI2")), 648 * 5);
}

} // namespace
