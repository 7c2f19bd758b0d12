/*
 * Checks the results reader and the registration around it against files built byte by byte.
 * Helpers turn a race and a format into a fixed-length record, place payout fields at
 * format-dependent offsets, and fetch the stored K_seiseki rows in a fixed order. The reader tests
 * run for KD2 and KD3 alike: they put records in the work folder, read them, and compare columns,
 * counts, progress and the returned problem. The registration tests start one step earlier, with
 * an archive in the data folder, and check the outcome together with the messages shown. Database
 * and folders come from the fixture's install, and what was reported to the user collects in its
 * recorder.
 */
#include "codes/code_tables.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/lzh_writer.h"
#include "demo/record_writer.h"
#include "results/results_layout.h"
#include "results/results_reader.h"
#include "results/results_registration.h"
#include "support/temp_install.h"

#include "../horse_odds_readers/reader_recorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using tarbek::demo::RecordWriter;
using tarbek::import::RecordFormat;
using namespace tarbek;

namespace {

// Key fields of one test race. An empty initializer gives race 11 at venue 05 on 20261213, so a
// test changes only the field it is about.
struct RaceResult {
    QString venueCode = QStringLiteral("05");
    int raceNumber = 11;
    QString date = QStringLiteral("20261213");
    // Fills record bytes 1 to 12. Its first two characters match the venue code and its last two
    // the race number, because those fields share the same bytes.
    QString raceCode = QStringLiteral("050526051211");
};

// A results record with the key fields set; block fields are written by the
// caller at their absolute byte positions.
RecordWriter resultsRecord(RecordFormat format, const RaceResult& race)
{
    // The two formats differ in record length, and the reader counts whole records, so the buffer
    // must have exactly the length the layout gives.
    RecordWriter writer(results::resultsRecordLength(format));
    // The race code goes in first because the next two writes overlay its ends, bytes 1–2 and
    // 11–12. With raceNumber 12 the stored code becomes 050526051212 although the raceCode field
    // still ends in 11. In the opposite order a changed venue or race number would be lost.
    writer.put(1, 12, race.raceCode);
    writer.put(1, 2, race.venueCode);
    writer.putNumber(11, 2, race.raceNumber);
    writer.put(13, 8, race.date);
    return writer;
}

// Turns a 1-based position within the payout block into an absolute 1-based record byte. Both
// formats lay the block out alike and differ only in where it starts, so the tests can share one
// set of positions.
int blockByte(RecordFormat format, int position)
{
    // Position 3, the first win payout, becomes byte 384 in KD2 and 2103 in KD3.
    return (format == RecordFormat::KD2 ? 381 : 2100) + position;
}

// Start byte of a trifecta entry, counted from 1. These entries need their own base: in KD3 they
// follow straight after the block, whose third trio entry ends at byte 2466, but in KD2 they stand
// far from it.
int trifectaByte(RecordFormat format, int entry)
{
    // Entries are 19 bytes apart, with six bytes of horses and then nine of payout in front. Entry
    // 2 starts at byte 2354 in KD2 and 2486 in KD3.
    return (format == RecordFormat::KD2 ? 2335 : 2467) + 19 * (entry - 1);
}

// The order is what gives the row indexes in the tests their meaning: an earlier day comes first,
// then a lower race number at the same venue.
db::Snapshot seisekiRows(db::Database& database)
{
    return database.query(QStringLiteral("SELECT * FROM K_seiseki ORDER BY ymd, basyo, rno"));
}

// GoogleTest builds a new fixture for each test and format, so rows and recorded messages from one
// run do not reach the next.
class ResultsReaderTest : public ::testing::TestWithParam<RecordFormat> {
protected:
    QString fileName() const { return results::resultsFileName(GetParam()); }

    test::TempInstall install;
    test::RecordingObserver recorder;
};

// Every bet type at its documented place: the first entry and a later one,
// so that both the block start and the stride are checked.
TEST_P(ResultsReaderTest, ReadsEveryBetTypeAtItsPlaceAndStride)
{
    const RecordFormat format = GetParam();
    RecordWriter writer = resultsRecord(format, {});
    const auto at = [&](int position) { return blockByte(format, position); };
    // A win entry is two bytes of horse number and six of payout, so entries repeat every 8 bytes.
    // The third starts at 1 + 8 * 2 = 17; the second is left blank on purpose and must read as 0.
    writer.put(at(1), 2, QStringLiteral("07")).put(at(3), 6, QStringLiteral("   350"));
    writer.put(at(1 + 8 * 2), 2, QStringLiteral("12")).put(at(3 + 8 * 2), 6, QStringLiteral("   120"));
    // Place entries share the 8-byte stride. The number goes into entry 1 and the payout into
    // entry 5, at 27 + 32 = 59, so a wrong start and a wrong stride both show.
    writer.put(at(25), 2, QStringLiteral("07")).put(at(27 + 8 * 4), 6, QStringLiteral("   990"));
    // Here an entry is 2 + 6 + 2 bytes, a stride of 10. Number, payout and the trailing field are
    // each written in a different entry.
    writer.put(at(65 + 10), 2, QStringLiteral("36")).put(at(67), 6, QStringLiteral("  1230"));
    writer.put(at(73 + 10 * 2), 2, QStringLiteral(" 4"));
    // From here entries take 4 + 7 + 3 bytes, a stride of 14, up to the block that starts at 319.
    writer.put(at(95 + 14), 4, QStringLiteral("0712")).put(at(99), 7, QStringLiteral("   4560"));
    writer.put(at(106 + 14 * 2), 3, QStringLiteral(" 15"));
    writer.put(at(137 + 14 * 6), 4, QStringLiteral("0102")).put(at(141 + 14 * 6), 7, QStringLiteral("  12340"));
    writer.put(at(148), 3, QStringLiteral("  2"));
    // The sixth entry has its horses at 235 + 70 = 305, its payout at 309 and its last field at
    // 316.
    writer.put(at(235 + 14 * 5), 4, QStringLiteral("1207")).put(at(239 + 14 * 5), 7, QStringLiteral("  98760"));
    writer.put(at(246 + 14 * 5), 3, QStringLiteral(" 33"));
    // Three horses widen the entry to 6 + 7 + 3 bytes, so the stride is 16 and the third entry
    // starts at 351.
    writer.put(at(319 + 16 * 2), 6, QStringLiteral("071218")).put(at(325 + 16 * 2), 7, QStringLiteral("  55550"));
    writer.put(at(332 + 16 * 2), 3, QStringLiteral("101"));
    writer.put(trifectaByte(format, 2), 6, QStringLiteral("120718"));
    writer.put(trifectaByte(format, 2) + 6, 9, QStringLiteral("  1234560"));
    install.writeWorkFile(fileName(), writer.bytes());

    const import::ReadResult result =
        results::readResultsFile(install.database(), install.folders().workFolder(), format, recorder);
    ASSERT_TRUE(result.fileFound);
    EXPECT_EQ(result.records, 1);
    const db::Snapshot rows = seisekiRows(install.database());
    ASSERT_EQ(rows.rowCount(), 1);
    const auto value = [&](const char* column) { return rows.value(0, QString::fromUtf8(column)); };
    EXPECT_EQ(value("ymd").toString(), QStringLiteral("20261213"));
    // The venue is stored as the name looked up in the BASYO code table, not as the two-digit code
    // from the record.
    EXPECT_EQ(value("basyo").toString(), codes::GetCodeName(QStringLiteral("BASYO"), QStringLiteral("05")));
    EXPECT_EQ(value("rno").toInt(), 11);
    EXPECT_EQ(value("tanno1").toInt(), 7);
    EXPECT_EQ(value("tanhaito1").toInt(), 350);
    EXPECT_EQ(value("tanno3").toInt(), 12);
    EXPECT_EQ(value("tanhaito3").toInt(), 120);
    EXPECT_EQ(value("tanno2").toInt(), 0);
    EXPECT_EQ(value("fukno1").toInt(), 7);
    EXPECT_EQ(value("fukhaito5").toInt(), 990);
    EXPECT_EQ(value("wakno2").toString(), QStringLiteral("36"));
    EXPECT_EQ(value("wakhaito1").toInt(), 1230);
    // This column keeps its text with the leading blank, as do umanin3 and widnin1 below, so they
    // are compared as strings. The utnin and f3nin columns are compared as numbers.
    EXPECT_EQ(value("waknin3").toString(), QStringLiteral(" 4"));
    EXPECT_EQ(value("umano2").toString(), QStringLiteral("0712"));
    EXPECT_EQ(value("umahaito1").toInt(), 4560);
    EXPECT_EQ(value("umanin3").toString(), QStringLiteral(" 15"));
    EXPECT_EQ(value("widno7").toString(), QStringLiteral("0102"));
    EXPECT_EQ(value("widhaito7").toInt(), 12340);
    EXPECT_EQ(value("widnin1").toString(), QStringLiteral("  2"));
    EXPECT_EQ(value("ut6").toString(), QStringLiteral("1207"));
    EXPECT_EQ(value("uthaito6").toInt(), 98760);
    EXPECT_EQ(value("utnin6").toInt(), 33);
    EXPECT_EQ(value("f33").toString(), QStringLiteral("071218"));
    EXPECT_EQ(value("f3haito3").toInt(), 55550);
    EXPECT_EQ(value("f3nin3").toInt(), 101);
    EXPECT_EQ(value("t32").toString(), QStringLiteral("120718"));
    EXPECT_EQ(value("t3haito2").toInt(), 1234560);
    // Only the KD3 reader writes the race code.
    if (format == RecordFormat::KD3)
        EXPECT_EQ(value("RACECD").toString(), QStringLiteral("050526051211"));
    else
        EXPECT_TRUE(value("RACECD").isNull());
}

// Without trifecta sales the trifecta fields are blank: empty horses, 0 payout.
TEST_P(ResultsReaderTest, BlankTrifectaGivesEmptyHorsesAndZeroPayouts)
{
    install.writeWorkFile(fileName(), resultsRecord(GetParam(), {}).bytes());
    results::readResultsFile(install.database(), install.folders().workFolder(), GetParam(), recorder);
    const db::Snapshot rows = seisekiRows(install.database());
    ASSERT_EQ(rows.rowCount(), 1);
    for (int entry = 1; entry <= 3; ++entry) {
        // Qt treats a null string as equal to an empty one, so this accepts either in the column;
        // toLongLong likewise gives 0 for a null.
        EXPECT_EQ(rows.value(0, QStringLiteral("t3%1").arg(entry)).toString(), QString());
        EXPECT_EQ(rows.value(0, QStringLiteral("t3haito%1").arg(entry)).toLongLong(), 0);
        EXPECT_EQ(rows.value(0, QStringLiteral("uthaito%1").arg(entry)).toLongLong(), 0);
    }
}

// A second reading edits the race's row; other races and days stay.
TEST_P(ResultsReaderTest, ReadingAgainEditsTheSameRaceAndKeepsOthers)
{
    const RecordFormat format = GetParam();
    RaceResult otherDay;
    otherDay.date = QStringLiteral("20261206");
    const auto withWinPayout = [&](const RaceResult& race, const QString& payout) {
        return resultsRecord(format, race).put(blockByte(format, 3), 6, payout).bytes();
    };
    // The first file holds two days, the second only 20261213. The row for 20261206 must therefore
    // survive a reading that does not mention it, and still show 200.
    install.writeWorkFile(fileName(), withWinPayout({}, QStringLiteral("   100")) +
                                          withWinPayout(otherDay, QStringLiteral("   200")));
    results::readResultsFile(install.database(), install.folders().workFolder(), format, recorder);
    install.writeWorkFile(fileName(), withWinPayout({}, QStringLiteral("   300")));
    results::readResultsFile(install.database(), install.folders().workFolder(), format, recorder);

    const db::Snapshot rows = seisekiRows(install.database());
    ASSERT_EQ(rows.rowCount(), 2);
    // The earlier day sorts first, so row 1 is the race that was read twice and now carries 300
    // instead of 100.
    EXPECT_EQ(rows.value(0, QStringLiteral("ymd")).toString(), QStringLiteral("20261206"));
    EXPECT_EQ(rows.value(0, QStringLiteral("tanhaito1")).toInt(), 200);
    EXPECT_EQ(rows.value(1, QStringLiteral("tanhaito1")).toInt(), 300);
}

// Damaged input: a number field holding other text stores 0, a short tail is
// not read, progress stays within 0–100.
TEST_P(ResultsReaderTest, DamagedFileStopsAtLastWholeRecord)
{
    const RecordFormat format = GetParam();
    RaceResult second;
    second.raceNumber = 12;
    // Puts non-digits in the first win number; the record must still be stored, with 0 in tanno1.
    QByteArray bytes = resultsRecord(format, {}).put(blockByte(format, 1), 2, QStringLiteral("x?")).bytes();
    // Position 239 is the payout of the first ut entry. The explicit length 5 is needed because
    // the data contains a zero byte, at which a plain C string would end.
    bytes += resultsRecord(format, second).putBytes(blockByte(format, 239), QByteArray("\x81\xff\x00zz", 5)).bytes();
    // A hundred bytes are far less than one record in either format, so the count must stay at 2.
    bytes += QByteArray(100, '9');
    install.writeWorkFile(fileName(), bytes);

    const import::ReadResult result =
        results::readResultsFile(install.database(), install.folders().workFolder(), format, recorder);
    EXPECT_EQ(result.records, 2);
    const db::Snapshot rows = seisekiRows(install.database());
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("tanno1")).toInt(), 0);
    EXPECT_EQ(rows.value(1, QStringLiteral("uthaito1")).toInt(), 0);
    for (int percent : recorder.progress) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
    }
    // The progress bar is set back to 0 at the end, so the last value is not 100.
    EXPECT_EQ(recorder.progress.last(), 0);
    // The total 2 leaves out the short tail, and the last count shown is one behind the number of
    // records read.
    EXPECT_EQ(recorder.panelTexts.last(), QStringLiteral("1/2"));
}

// Nothing is written to the work folder beforehand. The problem must come back in the result, with
// the file name of the format being read.
TEST_P(ResultsReaderTest, MissingFileIsReported)
{
    const import::ReadResult result =
        results::readResultsFile(install.database(), install.folders().workFolder(), GetParam(), recorder);
    EXPECT_FALSE(result.fileFound);
    // The reader returns its problem; the registration shows it.
    EXPECT_TRUE(recorder.messages.isEmpty());
    // Stops the test here, since the lines below dereference the problem.
    ASSERT_TRUE(result.problem);
    EXPECT_EQ(result.problem->text,
              QString::fromUtf16(u"成績（") + fileName() + QString::fromUtf16(u"）が見つかりません。"));
    EXPECT_EQ(result.problem->title, QString::fromUtf16(u"確認メッセージ"));
    EXPECT_EQ(result.problem->icon, common::MessageIcon::Information);
}

// Runs each TEST_P above once per format. A further format would first need its own offsets in
// blockByte and trifectaByte, which use the KD3 values for everything except KD2.
INSTANTIATE_TEST_SUITE_P(Formats, ResultsReaderTest, ::testing::Values(RecordFormat::KD2, RecordFormat::KD3));

// The third trifecta entry of KD3 lies at bytes 2505–2510 and 2511–2519.
TEST(ResultsLayout, ThirdTrifectaEntryOfKd3)
{
    test::TempInstall install;
    test::RecordingObserver recorder;
    RecordWriter writer = resultsRecord(RecordFormat::KD3, {});
    // The horses are padded with trailing blanks and the payout with leading zeros; the row must
    // hold 0304 without the blanks and the number 98765.
    writer.put(2505, 6, QStringLiteral("0304  ")).put(2511, 9, QStringLiteral("000098765"));
    install.writeWorkFile(QStringLiteral("KOL_SEI1.KD3"), writer.bytes());
    results::ReadKOL_sei1_KD3(install.database(), install.folders().workFolder(), recorder);
    const db::Snapshot rows = seisekiRows(install.database());
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("t33")).toString(), QStringLiteral("0304"));
    EXPECT_EQ(rows.value(0, QStringLiteral("t3haito3")).toInt(), 98765);
}

// The registration: lists, the same archive twice, a missing results file.
class ResultsRegistrationTest : public ::testing::Test {
protected:
    // Packs a single member into an archive in the data folder. The folder path is joined to the
    // name directly, so it must end in a separator. writeTo returns an empty string on success and
    // otherwise text that fails the assertion.
    void writeArchive(const QString& name, const QByteArray& member, const QByteArray& data)
    {
        demo::LzhWriter lzh;
        lzh.addFile(member, data, QDateTime::currentDateTime());
        ASSERT_EQ(lzh.writeTo(install.folders().dataFolder() + name), QString());
    }

    test::TempInstall install;
    test::RecordingObserver recorder;
};

// Starts with an empty folder, which must give two empty lists. Of the seven files then created,
// the hb names and the .txt file must appear in neither list.
TEST_F(ResultsRegistrationTest, ListsMatchTheirPatternsWithoutRegardToCase)
{
    EXPECT_TRUE(results::listResultsArchives(install.folders().dataFolder()).kd2.isEmpty());
    EXPECT_TRUE(results::listResultsArchives(install.folders().dataFolder()).kd3.isEmpty());
    for (const char* name : {"ab261213.LZH", "AB261206.lzh", "kd3_ib261213.LZH", "KD3_IB261206.lzh", "hb261213.LZH",
                             "kd3_hb261213.LZH", "ab261213.txt"})
        QFile(install.folders().dataFolder() + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    const results::ResultsArchives archives = results::listResultsArchives(install.folders().dataFolder());
    QStringList kd2 = archives.kd2;
    QStringList kd3 = archives.kd3;
    // Sorting takes the listing order out of this comparison. QStringList sorts by case by
    // default, so upper-case names come before lower-case ones.
    kd2.sort();
    kd3.sort();
    EXPECT_EQ(kd2, (QStringList{QStringLiteral("AB261206.lzh"), QStringLiteral("ab261213.LZH")}));
    EXPECT_EQ(kd3, (QStringList{QStringLiteral("KD3_IB261206.lzh"), QStringLiteral("kd3_ib261213.LZH")}));
}

// The kd3 names show the difference from a plain descending sort: with case respected,
// KD3_IB260601 would fall behind both lower-case names although its day is the newest.
TEST_F(ResultsRegistrationTest, ListsStandNewestDayFirstWhateverTheCaseOfTheirNames)
{
    // Created in an order unlike the days', with prefixes in both cases.
    for (const char* name :
         {"ab260601.LZH", "AB260505.lzh", "ab260519.LZH", "kd3_ib260505.LZH", "KD3_IB260601.lzh", "kd3_ib260519.LZH"})
        QFile(install.folders().dataFolder() + QString::fromUtf8(name)).open(QIODevice::WriteOnly);
    const results::ResultsArchives archives = results::listResultsArchives(install.folders().dataFolder());
    EXPECT_EQ(archives.kd2, (QStringList{QStringLiteral("ab260601.LZH"), QStringLiteral("ab260519.LZH"),
                                         QStringLiteral("AB260505.lzh")}));
    EXPECT_EQ(archives.kd3, (QStringList{QStringLiteral("KD3_IB260601.lzh"), QStringLiteral("kd3_ib260519.LZH"),
                                         QStringLiteral("kd3_ib260505.LZH")}));
}

TEST_F(ResultsRegistrationTest, SameArchiveTwiceKeepsOneRowPerRaceWithTheSecondReading)
{
    RaceResult second;
    second.raceNumber = 12;
    // Builds a day's file with races 11 and 12, both carrying the given win payout, so the rows
    // reveal which reading they came from.
    const auto day = [&](const QString& payout) {
        QByteArray bytes;
        for (const RaceResult& race : {RaceResult{}, second})
            bytes += resultsRecord(RecordFormat::KD3, race).put(blockByte(RecordFormat::KD3, 3), 6, payout).bytes();
        return bytes;
    };
    writeArchive(QStringLiteral("kd3_ib261213.LZH"), "kol_sei1.kd3", day(QStringLiteral("   150")));
    EXPECT_EQ(results::registerResults(install.database(), install.folders(), QStringLiteral("kd3_ib261213.LZH"),
                                       RecordFormat::KD3, recorder)
                  .outcome,
              results::RegistrationOutcome::Registered);
    // Replaces the archive under the same name, so the second registration has to unpack it again
    // rather than reuse the first work file.
    writeArchive(QStringLiteral("kd3_ib261213.LZH"), "kol_sei1.kd3", day(QStringLiteral("   480")));
    results::registerResults(install.database(), install.folders(), QStringLiteral("kd3_ib261213.LZH"),
                             RecordFormat::KD3, recorder);

    const db::Snapshot rows = seisekiRows(install.database());
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("tanhaito1")).toInt(), 480);
    EXPECT_EQ(rows.value(1, QStringLiteral("tanhaito1")).toInt(), 480);
    // One completion message per run; a successful registration shows nothing else.
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages[1].text, QString::fromUtf16(u"データ登録が完了しました。\n"));
    EXPECT_EQ(recorder.messages[1].title, QString::fromUtf16(u"終了確認"));
    EXPECT_TRUE(recorder.panelTexts.contains(QString::fromUtf16(u"成績　読込み中！！")));
    // The stage text is cleared when the registration ends.
    EXPECT_EQ(recorder.panelTexts.last(), QString());
}

// The problem returned by the reader is shown first and the completion message still follows.
// Registered therefore does not by itself mean that any row was read.
TEST_F(ResultsRegistrationTest, MissingResultsFileStillCompletes)
{
    writeArchive(QStringLiteral("ab261213.LZH"), "other.kd2", "x");
    EXPECT_EQ(results::registerResults(install.database(), install.folders(), QStringLiteral("ab261213.LZH"),
                                       RecordFormat::KD2, recorder)
                  .outcome,
              results::RegistrationOutcome::Registered);
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf16(u"成績（kol_sei1.kd2）が見つかりません。"));
    EXPECT_EQ(recorder.messages[1].title, QString::fromUtf16(u"終了確認"));
}

// Extraction fails before the reader is reached, so the single message is the extraction error,
// with neither a missing-file nor a completion message after it.
TEST_F(ResultsRegistrationTest, DamagedArchiveIsRefusedAndNothingIsRead)
{
    QFile file(install.folders().dataFolder() + QStringLiteral("ab261213.LZH"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an archive");
    file.close();
    EXPECT_EQ(results::registerResults(install.database(), install.folders(), QStringLiteral("ab261213.LZH"),
                                       RecordFormat::KD2, recorder)
                  .outcome,
              results::RegistrationOutcome::ExtractionFailed);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, QString::fromUtf16(u"ファイルの解凍に失敗しました。"));
    EXPECT_EQ(recorder.messages[0].title, QString::fromUtf16(u"確認"));
}

// Compares the whole text, including the full-width space after the name and the closing line
// break, so a change in wording or spacing must be made here too.
TEST(ResultsQuestion, NamesTheArchive)
{
    const import::ImportMessage question = results::registrationQuestion(QStringLiteral("ab261213.LZH"));
    EXPECT_EQ(question.text, QString::fromUtf16(u"ab261213.LZH　データの登録を行います。\nよろしいですか？\n"));
    EXPECT_EQ(question.title, QString::fromUtf16(u"データ登録確認"));
}

} // namespace
