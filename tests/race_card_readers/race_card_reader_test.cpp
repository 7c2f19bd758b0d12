#include "reader_test_support.h"

#include "common/cp932.h"
#include "demo/record_writer.h"
#include "import/race_card_layout.h"
#include "import/race_card_reader.h"
#include "support/temp_install.h"

#include <QFile>

#include <gtest/gtest.h>

using tarbek::demo::RecordWriter;
using tarbek::import::MessageIcon;
using tarbek::import::ReadRaceCardFile;
using tarbek::import::ReadResult;
using tarbek::import::RecordFormat;
using tarbek::test::RecordingObserver;
using tarbek::test::rowCount;
using tarbek::test::scalar;
using tarbek::test::TempInstall;

namespace {

QString fileName(RecordFormat format)
{
    return format == RecordFormat::KD2 ? QStringLiteral("kol_den1.kd2") : QStringLiteral("kol_den1.kd3");
}

// A race-card record holding only its race code and race date.
RecordWriter raceRecord(RecordFormat format, const QString& raceCode, const QString& date = QStringLiteral("20020406"))
{
    RecordWriter writer(tarbek::import::raceCardRecordLength(format));
    writer.put(1, 12, raceCode).put(13, 8, date);
    return writer;
}

ReadResult readFile(TempInstall& install, RecordFormat format, const QByteArray& bytes, RecordingObserver& observer)
{
    install.writeWorkFile(fileName(format), bytes);
    return ReadRaceCardFile(install.database(), install.folders().workFolder(), format, observer);
}

ReadResult readFile(TempInstall& install, RecordFormat format, const QByteArray& bytes)
{
    RecordingObserver observer;
    return readFile(install, format, bytes, observer);
}

QVariant raceColumn(TempInstall& install, const QString& raceCode, const QString& column)
{
    return scalar(install.database(), QStringLiteral("SELECT \"%1\" FROM W_DEN1 WHERE RACECD = ?").arg(column),
                  {raceCode});
}

// The text as the record holds it: blanks up to the field length in bytes.
QString padded(const QString& text, int length)
{
    const qsizetype bytes = tarbek::common::encodeCp932(text).size();
    return text + QString(length - bytes, u' ');
}

const QString kRaceCode = QStringLiteral("042002030811");

// A field written at the byte positions the service documents, and what each
// format stores from it. A start of 0 means the format lacks the field; its
// column then stays empty.
struct LayoutCase {
    const char* column;
    int kd2Start;
    int kd3Start;
    int length;
    QString written;
    QVariant kd2Stored;
    QVariant kd3Stored;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.column;
}

std::vector<LayoutCase> raceCardLayoutCases()
{
    const QString raceName = QStringLiteral("日本ダービー");
    const QString breedName = QStringLiteral("サラ系");
    return {
        {"grade", 73, 73, 1, QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A")},
        {"JPNFLG", 0, 74, 1, QStringLiteral("1"), {}, QStringLiteral("1")},
        {"TOKU15", 29, 29, 30, raceName, padded(raceName, 30), raceName},
        {"BEBAHNCD", 74, 75, 2, QStringLiteral("5 "), QStringLiteral("5 "), QStringLiteral("5")},
        {"BEBAHN", 76, 77, 18, breedName, padded(breedName, 18), breedName},
        {"JYOKEN1", 100, 101, 5, QStringLiteral("00003"), QStringLiteral("00003"), QStringLiteral("00003")},
        {"COUrsE", 108, 109, 1, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")},
        {"kyori", 109, 110, 4, QStringLiteral("1600"), 1600, 1600},
        {"CRKINRYO", 156, 157, 3, QStringLiteral("57 "), QStringLiteral("57 "), QStringLiteral("57")},
        // The second record's weight stays untrimmed in both formats.
        {"KRKINRYO", 209, 210, 3, QStringLiteral("57 "), QStringLiteral("57 "), QStringLiteral("57 ")},
        {"RRTIME", 230, 231, 4, QStringLiteral("592 "), QStringLiteral("592 "), QStringLiteral("592")},
        {"RRBASYOCD", 275, 276, 2, QStringLiteral("05"), QStringLiteral("05"), QStringLiteral("05")},
        {"SHOKIN1", 277, 278, 9, QStringLiteral("000620000"), 620000, 620000},
        {"SHOKIN5", 313, 314, 9, QStringLiteral("000062000"), 62000, 62000},
        {"HUKASYO", 322, 323, 9, QStringLiteral("000001000"), 1000, 1000},
        {"HASOU", 332, 333, 5, QStringLiteral("15 40"), QStringLiteral("15 40"), QStringLiteral("15 40")},
        {"TOSU", 337, 338, 2, QStringLiteral("18"), 18, 18},
        {"TRITOS", 339, 340, 2, QStringLiteral("16"), 16, 16},
        {"pace", 349, 350, 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
        {"MKDATE", 350, 419, 8, QStringLiteral("20020403"), QStringLiteral("20020403"), QStringLiteral("20020403")},
        {"レース短評", 0, 351, 8, QStringLiteral("逃げ有利"), {}, QStringLiteral("逃げ有利")},
        {"レース展開11", 0, 363, 2, QStringLiteral("05"), {}, QStringLiteral("05")},
        {"レース展開24", 0, 381, 2, QStringLiteral("12"), {}, QStringLiteral("12")},
        {"レース展開31", 0, 387, 2, QStringLiteral("03"), {}, QStringLiteral("03")},
        {"レース展開44", 0, 405, 2, QStringLiteral("18"), {}, QStringLiteral("18")},
        {"予想者名2", 0, 407, 12, QStringLiteral("山田"), {}, QStringLiteral("山田")},
    };
}

class RaceCardField : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RaceCardField, IsReadFromItsPlaceInEachFormat)
{
    const LayoutCase& c = GetParam();
    TempInstall install;
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(format == RecordFormat::KD2 ? "KD2" : "KD3");
        RecordWriter record = raceRecord(format, kRaceCode);
        const int start = format == RecordFormat::KD2 ? c.kd2Start : c.kd3Start;
        if (start > 0)
            record.put(start, c.length, c.written);
        readFile(install, format, record.bytes());

        const QVariant expected = format == RecordFormat::KD2 ? c.kd2Stored : c.kd3Stored;
        const QVariant stored = raceColumn(install, kRaceCode, QString::fromUtf8(c.column));
        if (expected.isNull())
            EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
        else
            EXPECT_EQ(stored.toString(), expected.toString());
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, RaceCardField, ::testing::ValuesIn(raceCardLayoutCases()));

TEST(RaceCardReader, TrimsOnlyHalfWidthSpacesAndOnlyInKd3)
{
    const QString written = QStringLiteral("  　ダービー　  ");
    TempInstall install;
    readFile(install, RecordFormat::KD2, raceRecord(RecordFormat::KD2, kRaceCode).put(29, 30, written).bytes());
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("TOKU15")).toString(), padded(written, 30));

    readFile(install, RecordFormat::KD3, raceRecord(RecordFormat::KD3, kRaceCode).put(29, 30, written).bytes());
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("TOKU15")).toString(), QStringLiteral("　ダービー　"));
}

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
    EXPECT_EQ(scalar(install.database(), QStringLiteral("SELECT RACECD FROM W_DEN1 WHERE ne = ? AND ga = ? AND hi = ?"),
                     {2002, 4, 6})
                  .toString(),
              kRaceCode);
}

struct NumberCase {
    const char* name;
    QByteArray bytes; // written at kyori, KD2 bytes 109–112
    qint64 stored;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class RaceCardNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(RaceCardNumber, StoresTheNumberOrZero)
{
    TempInstall install;
    readFile(install, RecordFormat::KD2,
             raceRecord(RecordFormat::KD2, kRaceCode).putBytes(109, GetParam().bytes).bytes());
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("kyori")).toLongLong(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Numbers, RaceCardNumber,
                         ::testing::Values(NumberCase{"digits", "2400", 2400}, NumberCase{"blank", "    ", 0},
                                           NumberCase{"padded", " 800", 800}, NumberCase{"letters", "12a4", 0},
                                           NumberCase{"invalid_cp932", "\xff\xff\x81\x20", 0}));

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

TEST_P(MeetingCode, JoinsVenueKeyYearMeetingAndDay)
{
    const MeetingCodeCase& c = GetParam();
    EXPECT_EQ(tarbek::import::meetingCode(QString::fromUtf16(c.venue), QString::fromLatin1(c.year),
                                          QString::fromLatin1(c.meeting), QString::fromLatin1(c.day)),
              QString::fromLatin1(c.code));
}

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

class RaceCardFormat : public ::testing::TestWithParam<RecordFormat> {};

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
    EXPECT_EQ(observer.eventRounds, 4);
    EXPECT_EQ(rowCount(install.database(), QStringLiteral("W_DEN1")), 4);

    const tarbek::db::Snapshot venues =
        install.database().query(QStringLiteral("SELECT kno, kaisaiti, kai, RACECD FROM T_kaisaiti ORDER BY kno"));
    ASSERT_EQ(venues.rowCount(), 2);
    EXPECT_EQ(venues.value(0, QStringLiteral("kno")).toInt(), 1);
    EXPECT_EQ(venues.value(0, QStringLiteral("kaisaiti")).toString(), QStringLiteral("東京"));
    EXPECT_EQ(venues.value(0, QStringLiteral("kai")).toString(), QStringLiteral("50238"));
    EXPECT_EQ(venues.value(0, QStringLiteral("RACECD")).toString(), QStringLiteral("0420020308"));
    EXPECT_EQ(venues.value(1, QStringLiteral("kno")).toInt(), 2);
    EXPECT_EQ(venues.value(1, QStringLiteral("kaisaiti")).toString(), QStringLiteral("京都"));
    EXPECT_EQ(venues.value(1, QStringLiteral("kai")).toString(), QStringLiteral("8022a"));
    EXPECT_EQ(venues.value(1, QStringLiteral("RACECD")).toString(), QStringLiteral("0020020210"));

    const tarbek::db::Snapshot dates =
        install.database().query(QStringLiteral("SELECT seq, kaisaibi FROM T_kaisaibiM"));
    ASSERT_EQ(dates.rowCount(), 1);
    EXPECT_EQ(dates.value(0, QStringLiteral("seq")).toInt(), 1);
    EXPECT_EQ(dates.value(0, QStringLiteral("kaisaibi")).toString(), QStringLiteral("20020406"));
}

TEST_P(RaceCardFormat, ReplacesTheTablesOfThePreviousImport)
{
    const RecordFormat format = GetParam();
    TempInstall install;
    readFile(install, format, raceRecord(format, QStringLiteral("042002030801"), QStringLiteral("20020406")).bytes());
    readFile(install, format, raceRecord(format, QStringLiteral("052002030101"), QStringLiteral("20020413")).bytes());

    EXPECT_EQ(scalar(install.database(), QStringLiteral("SELECT group_concat(RACECD) FROM W_DEN1")).toString(),
              QStringLiteral("052002030101"));
    EXPECT_EQ(
        scalar(install.database(), QStringLiteral("SELECT group_concat(kaisaiti || kno) FROM T_kaisaiti")).toString(),
        QStringLiteral("中山1"));
    EXPECT_EQ(scalar(install.database(), QStringLiteral("SELECT group_concat(kaisaibi) FROM T_kaisaibiM")).toString(),
              QStringLiteral("20020413"));
}

TEST_P(RaceCardFormat, MissingFileEmptiesTheTablesAndSaysSo)
{
    const RecordFormat format = GetParam();
    TempInstall install;
    readFile(install, format, raceRecord(format, kRaceCode).bytes());
    ASSERT_EQ(rowCount(install.database(), QStringLiteral("W_DEN1")), 1);
    ASSERT_TRUE(QFile::remove(install.folders().workFolder() + fileName(format)));

    RecordingObserver observer;
    const ReadResult result = ReadRaceCardFile(install.database(), install.folders().workFolder(), format, observer);

    EXPECT_FALSE(result.fileFound);
    EXPECT_EQ(result.records, 0);
    ASSERT_EQ(observer.messages.size(), 1);
    EXPECT_EQ(observer.messages[0].text, format == RecordFormat::KD2
                                             ? QStringLiteral("出馬表（kol_den1.kd2）が見つかりません。")
                                             : QStringLiteral("出馬表（kol_den1.kd3）が見つかりません。"));
    EXPECT_EQ(observer.messages[0].title, QStringLiteral("確認メッセージ"));
    EXPECT_EQ(observer.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(rowCount(install.database(), QStringLiteral("W_DEN1")), 0);
    EXPECT_EQ(rowCount(install.database(), QStringLiteral("T_kaisaiti")), 0);
    EXPECT_EQ(rowCount(install.database(), QStringLiteral("T_kaisaibiM")), 0);
}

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
    EXPECT_EQ(scalar(install.database(), QStringLiteral("SELECT group_concat(RACE) FROM W_DEN1")).toString(),
              QStringLiteral("01,02"));

    // Shorter than one record: nothing is read.
    const ReadResult tooShort = readFile(install, format, file.left(100));
    EXPECT_TRUE(tooShort.fileFound);
    EXPECT_EQ(tooShort.records, 0);
    EXPECT_EQ(rowCount(install.database(), QStringLiteral("W_DEN1")), 0);
}

TEST_P(RaceCardFormat, FindsTheFileWhateverTheCaseOfItsName)
{
    const RecordFormat format = GetParam();
    TempInstall install;
    install.writeWorkFile(fileName(format).toUpper(), raceRecord(format, kRaceCode).bytes());
    RecordingObserver observer;
    const ReadResult result = ReadRaceCardFile(install.database(), install.folders().workFolder(), format, observer);
    EXPECT_TRUE(result.fileFound);
    EXPECT_TRUE(observer.messages.isEmpty());
    EXPECT_EQ(rowCount(install.database(), QStringLiteral("W_DEN1")), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, RaceCardFormat, ::testing::Values(RecordFormat::KD2, RecordFormat::KD3),
                         [](const auto& info) { return info.param == RecordFormat::KD2 ? "KD2" : "KD3"; });

TEST(RaceCardReader, Kd2KeepsTheFirstRecordOfARaceAndKd3TheLast)
{
    TempInstall install;
    for (const RecordFormat format : {RecordFormat::KD2, RecordFormat::KD3}) {
        SCOPED_TRACE(format == RecordFormat::KD2 ? "KD2" : "KD3");
        QByteArray file;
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

        EXPECT_EQ(rowCount(install.database(), QStringLiteral("W_DEN1")), 1);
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

TEST(RaceCardReader, InvalidCp932BytesStayInsideTheirField)
{
    RecordWriter record = raceRecord(RecordFormat::KD3, kRaceCode);
    record.put(29, 30, QStringLiteral("ABC"));
    // A stray byte at the start and a lead byte cut off at the field's end.
    record.putBytes(29, QByteArray("\xff", 1)).putBytes(58, QByteArray("\x93", 1));
    record.put(59, 14, QStringLiteral("ダービー"));
    TempInstall install;
    readFile(install, RecordFormat::KD3, record.bytes());

    const QString name = raceColumn(install, kRaceCode, QStringLiteral("TOKU15")).toString();
    EXPECT_TRUE(name.startsWith(QStringLiteral("\uFFFDBC"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral("\uFFFD"))) << name.toStdString();
    EXPECT_EQ(raceColumn(install, kRaceCode, QStringLiteral("TOKU7")).toString(), QStringLiteral("ダービー"));
}

} // namespace
