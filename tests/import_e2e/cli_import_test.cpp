// The import of a race day end to end through tarbek-cli: the demo day's
// archives are written, listed and imported, and the refusals and failures of
// the import are driven with archives built from the same day.

#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/lzh_writer.h"
#include "import/odds_layout.h"
#include "import/race_card_layout.h"
#include "import/runner_layout.h"
#include "support/cli_runner.h"
#include "support/demo_days.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace tarbek;
using demo::DemoArchive;
using demo::DemoDay;
using demo::DemoDayOptions;
using import::RecordFormat;
using test::runCli;

namespace {

// Counts the unordered pairs of runners, n * (n - 1) / 2 for a race of n, summed over the day: a
// field of 10 adds 45 and a field of 2 adds 1. The product of two neighbouring numbers is even, so
// the division is exact. The tests expect one K_oddsUmaYoso row for each such pair.
int pairCount(const DemoDay& day)
{
    int pairs = 0;
    for (const demo::DemoVenue& venue : day.venues) {
        for (const demo::DemoRace& race : venue.races) {
            const int runners = static_cast<int>(race.runners.size());
            pairs += runners * (runners - 1) / 2;
        }
    }
    return pairs;
}

// A small day for the cases that only need some day in the database.
DemoDay smallDay(const QDate& date)
{
    // Two venues of three races make six races. The seed keeps its default, so one date gives the
    // same day on each call, and a test may build it again to learn what a database should hold.
    DemoDayOptions options;
    options.date = date;
    options.venues = 2;
    options.racesPerVenue = 3;
    options.maxRunners = 10;
    options.maxPastRuns = 3;
    return demo::generateDemoDay(options);
}

// Each test gets a fresh fixture and with it an empty temporary folder, in which the command finds
// or makes its data folder, its work folder and tbekPro.mdb. A test changes the archives through
// the helpers, runs the command, and then judges it by its exit status, its two output texts and
// the database it left.
class CliImport : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path(); }
    // The paths end in a slash because callers append the bare file name, as in dataFolder() +
    // name.
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/競馬道データ/"); }
    QString workFolder() const { return m_dir.path() + QStringLiteral("/dat/"); }

    test::CliRun cli(const QStringList& arguments) { return runCli(folder(), arguments); }

    // A read of the database as the import left it; the connection is opened
    // for each read because the import compacts (replaces) the file.
    db::Snapshot read(const QString& sql, const QVariantList& values = {})
    {
        // The connection ends with this function, so none is open while the next command runs; the
        // snapshot is used after the database object is gone.
        db::Database database;
        database.open(folder() + QStringLiteral("/tbekPro.mdb"));
        return database.query(sql, values);
    }

    qint64 count(const QString& table)
    {
        // A table name cannot be bound as a value, so it is put into the text as a quoted
        // identifier. Pass only plain table names written in the tests.
        return read(QStringLiteral("SELECT count(*) AS n FROM \"%1\"").arg(table))
            .value(QStringLiteral("n"))
            .toLongLong();
    }

    QString meetingDate()
    {
        // No row gives an empty string, so a comparison with the expected date fails with a
        // readable difference where the table was emptied.
        const db::Snapshot rows = read(QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM"));
        return rows.isEmpty() ? QString() : rows.value(QStringLiteral("kaisaibi")).toString();
    }

    void writeArchive(const QString& name, const QList<demo::LzhMember>& members)
    {
        // mkpath also succeeds when the folder is already there. Cases that build an archive again
        // under the same name rely on the new file taking the place of the old one.
        QDir().mkpath(dataFolder());
        demo::LzhWriter writer;
        for (const demo::LzhMember& member : members)
            writer.add(member);
        // writeTo gives back an empty text on success. A failed ASSERT leaves only this helper,
        // and the calling test runs on with the failure recorded.
        ASSERT_TRUE(writer.writeTo(dataFolder() + name).isEmpty());
    }

    // Writes a day's archives and imports it; the day every refusal below
    // must leave in place.
    DemoDay importDay(const DemoDay& day)
    {
        QDir().mkpath(dataFolder());
        // archives[0] holds the race cards and archives[1] the odds. Only the first is named to
        // the command, which looks for the odds archive of the same day by itself, so both must be
        // in the data folder.
        const QList<DemoArchive> archives = demo::demoArchives(day, RecordFormat::KD3);
        demo::writeDemoArchives(archives, dataFolder(), day.madeAt);
        const test::CliRun run = cli({"import", archives[0].name});
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function that returns the day.
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return day;
    }

    void expectDayInPlace(const DemoDay& day)
    {
        // The date tells the two days of a test apart; the counts below show that no rows were
        // lost or added. The contents of the rows are not compared, so a test that needs that must
        // check a figure of its own.
        EXPECT_EQ(meetingDate(), day.date.toString("yyyyMMdd"));
        EXPECT_EQ(count("W_DEN1"), day.raceCount());
        EXPECT_EQ(count("W_DEN2"), day.runnerCount());
        EXPECT_EQ(count("K_odds"), day.runnerCount());
    }

    QTemporaryDir m_dir;
};

TEST_F(CliImport, DemoDayIsListedAndImportedWhole)
{
    // Without arguments the command makes the KD3 archives of 2 June 2024; the names carry the
    // date as yymmdd, hence 240602.
    const test::CliRun demoRun = cli({"demo"});
    ASSERT_EQ(demoRun.status, 0) << demoRun.err.toStdString();
    EXPECT_EQ(demoRun.out, "kd3_hb240602.LZH\nkd3_jb240602.LZH\n");

    const test::CliRun list = cli({"list"});
    ASSERT_EQ(list.status, 0);
    // Both format headings appear even when nothing stands under one of them. The odds archive
    // kd3_jb240602.LZH lies in the same folder but is not offered, since an import is started from
    // the race cards.
    EXPECT_EQ(list.out, QString::fromUtf16(u"ＫＤ２フォーマット\nＫＤ３フォーマット\n  kd3_hb240602.LZH\n"));

    const test::CliRun import = cli({"import", "kd3_hb240602.LZH"});
    ASSERT_EQ(import.status, 0) << import.err.toStdString();
    // A reader's complaint would carry this heading in the error output, so its absence shows that
    // the readers had nothing to report.
    EXPECT_FALSE(import.err.contains(QString::fromUtf16(u"確認メッセージ"))) << import.err.toStdString();

    // The day the command wrote, made again from the same options.
    const DemoDay day = demo::generateDemoDay({});
    EXPECT_EQ(meetingDate(), "20240602");
    // Three venues of twelve races each.
    EXPECT_EQ(count("W_DEN1"), 36);
    EXPECT_EQ(count("W_DEN2"), day.runnerCount());
    EXPECT_EQ(count("W_SEI2調教"), day.runnerCount());
    EXPECT_EQ(count("W_UMA"), static_cast<qint64>(day.horses.size()));
    EXPECT_EQ(count("W_SEI2"), day.pastRunCount());
    EXPECT_EQ(count("K_odds"), day.runnerCount());
    EXPECT_EQ(count("K_oddsUmaYoso"), pairCount(day));

    // kno numbers the venues from 1 in the order of day.venues, which lets the loop below use one
    // index for the row, the name and the venue.
    const db::Snapshot venues = read("SELECT kno, kaisaiti, kai, RACECD FROM T_kaisaiti ORDER BY kno");
    ASSERT_EQ(venues.rowCount(), 3);
    const char16_t* names[] = {u"東京", u"京都", u"函館"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(venues.value(i, "kno").toInt(), i + 1);
        EXPECT_EQ(venues.value(i, "kaisaiti").toString().toStdString(), QString::fromUtf16(names[i]).toStdString());
        // The last two digits of a race code are the race number, so the first ten are shared by
        // the races of a venue's day: 042024030111 gives 0420240301. Any race of the venue would
        // serve here.
        EXPECT_EQ(venues.value(i, "RACECD").toString().toStdString(),
                  day.venues[static_cast<size_t>(i)].races[0].raceCode.left(10).toStdString());
    }

    // Every runner arrives with its horse, rating and forecast odds.
    const db::Snapshot runners = read("SELECT d.RACECD, d.umaban, d.KBAMEI, d.RATING, o.odds, u.ROTE FROM W_DEN2 d "
                                      "JOIN K_odds o ON o.RACECD = d.RACECD AND o.umaban = d.umaban AND o.kaisu = 0 "
                                      "JOIN W_UMA u ON u.UMACD = d.UMACD ORDER BY d.RACECD, d.umaban");
    // The joins are inner joins, so a runner without its horse or its forecast odds would drop out
    // of the result and the count would fall short. kaisu = 0 picks the forecast odds.
    ASSERT_EQ(runners.rowCount(), day.runnerCount());
    // Finds a row by race code and horse number, as in 042024030111/5, so the comparison does not
    // depend on the demo day having the order of the query.
    QHash<QString, qsizetype> rowOf;
    for (qsizetype row = 0; row < runners.rowCount(); ++row)
        rowOf.insert(runners.value(row, "RACECD").toString() + u'/' + runners.value(row, "umaban").toString(), row);
    for (const demo::DemoVenue& venue : day.venues) {
        for (const demo::DemoRace& race : venue.races) {
            for (const demo::DemoRunner& runner : race.runners) {
                const demo::DemoHorse& horse = day.horses[static_cast<size_t>(runner.horse)];
                const QString key = race.raceCode + u'/' + QString::number(runner.number);
                // Stops here on a missing runner, because value() would answer 0 for an unknown
                // key and the checks below would compare the first row with the wrong horse.
                ASSERT_TRUE(rowOf.contains(key)) << key.toStdString();
                const qsizetype row = rowOf.value(key);
                EXPECT_EQ(runners.value(row, "KBAMEI").toString().toStdString(), horse.name.toStdString());
                // Compared as text, padding included: a rating of 98 must arrive as three
                // characters with a leading blank, and a runner without a rating as 400.
                EXPECT_EQ(runners.value(row, "RATING").toString().toStdString(),
                          (runner.rating ? QStringLiteral("%1").arg(*runner.rating, 3) : QStringLiteral("400"))
                              .toStdString());
                // The demo day keeps odds as whole tenths, so 35 stands for 3.5; the tolerance
                // takes up the rounding of floating-point numbers.
                EXPECT_NEAR(runners.value(row, "odds").toDouble(), runner.forecastOddsTenths / 10.0, 1e-4);
                // Weeks since the last run, counted from the time stamp the
                // archive gave the horse file.
                const int weeks =
                    horse.pastRuns.empty()
                        ? 0
                        : static_cast<int>(
                              std::floor((horse.pastRuns.front().date.daysTo(day.madeAt.date()) + 17.5 / 24 + 3) / 7));
                // The 17.5 / 24 above is half past five in the afternoon as a part of a day, and
                // the 3 days move the step between weeks: 17 days give 20.73 / 7, so 2 weeks, and
                // 18 days give 21.73 / 7, so 3. A horse without past runs has 0.
                EXPECT_EQ(runners.value(row, "ROTE").toInt(), weeks) << horse.code.toStdString();
            }
        }
    }
}

TEST_F(CliImport, KD2DemoDayImportsWithItsOwnArchives)
{
    const test::CliRun demoRun = cli({"demo", "20240601", "--kd2"});
    ASSERT_EQ(demoRun.status, 0) << demoRun.err.toStdString();
    // KD2 names have no kd3_ prefix, and the odds archive starts with j instead of jb.
    EXPECT_EQ(demoRun.out, "hb240601.LZH\nj240601.LZH\n");
    const test::CliRun import = cli({"import", "hb240601.LZH"});
    ASSERT_EQ(import.status, 0) << import.err.toStdString();

    DemoDayOptions options;
    // Only the date is set, as on the command line; everything else must stay at its default for
    // the two days to agree.
    options.date = QDate(2024, 6, 1);
    const DemoDay day = demo::generateDemoDay(options);
    EXPECT_EQ(meetingDate(), "20240601");
    EXPECT_EQ(count("W_DEN2"), day.runnerCount());
    EXPECT_EQ(count("K_oddsUmaYoso"), pairCount(day));
    // The KD2 runner record carries the owner's full name; KD2 texts keep
    // their padding.
    const db::Snapshot owners = read("SELECT count(*) AS n FROM W_DEN2 WHERE trim(banusi) = ''");
    // trim() turns a field of blanks into an empty text, so a padded but missing owner would be
    // counted too.
    EXPECT_EQ(owners.value("n").toInt(), 0);
    const db::Snapshot padded = read("SELECT KBAMEI FROM W_DEN2 LIMIT 1");
    EXPECT_TRUE(padded.value("KBAMEI").toString().endsWith(u' '));
}

TEST_F(CliImport, DemoCommandRefusesBadArguments)
{
    // A date with dashes, a day that February does not have, and one argument too many.
    for (const QStringList& arguments : {QStringList{"demo", "2024-06-02"}, QStringList{"demo", "20240230"},
                                         QStringList{"demo", "20240602", "20240603"}}) {
        const test::CliRun run = cli(arguments);
        // Wrong arguments end with status 2, while a refused import ends with 1.
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// Refusals before the question: nothing changes, not even the work folder.
TEST_F(CliImport, KD2RefusalsLeaveEverythingAsItWas)
{
    const DemoDay previous = importDay(smallDay(QDate(2024, 5, 26)));
    // A file that no import writes: it would vanish if the work folder were emptied or made anew.
    // Opening it needs the folder to exist, which the first import has seen to.
    QFile sentinel(workFolder() + "sentinel.txt");
    ASSERT_TRUE(sentinel.open(QIODevice::WriteOnly));
    sentinel.close();

    ASSERT_EQ(cli({"demo", "20011229", "--kd2"}).status, 0);
    ASSERT_EQ(cli({"demo", "20240602", "--kd2"}).status, 0);
    // Only the later day loses its odds archive. The 2001 day keeps both of its own, so its
    // refusal can come only from the date.
    ASSERT_TRUE(QFile::remove(dataFolder() + "j240602.LZH"));

    const struct {
        const char* archive;
        const char16_t* message;
    } cases[] = {
        {"hb011229.LZH", u"確認: 選択したデータには対応していません。2002年以降のデータに対応しています。\n"},
        {"hb240602.LZH", u"注意: 「予想オッズファイル(j240602.LZH)」が見つかりません。\n"},
    };
    for (const auto& c : cases) {
        const test::CliRun run = cli({"import", c.archive});
        EXPECT_EQ(run.status, 1) << c.archive;
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(c.message))) << run.err.toStdString();
        EXPECT_TRUE(QFile::exists(sentinel.fileName())) << c.archive;
        expectDayInPlace(previous);
    }
}

// Failures of the extraction: a message, and the database keeps the day it had.
TEST_F(CliImport, ExtractionFailuresKeepThePreviousDay)
{
    const DemoDay previous = importDay(smallDay(QDate(2024, 5, 26)));
    // One week after the day in the database, so the meeting date alone would give away a change
    // of day.
    const DemoDay next = smallDay(QDate(2024, 6, 2));
    const QList<DemoArchive> archives = demo::demoArchives(next, RecordFormat::KD3);
    // The absolute path still lies in the test's own temporary folder, where a file written there
    // can be seen and is removed with the folder.
    const QString outside = folder() + "/abs_evil";

    enum class Damage { Crc, ParentFolder, ParentDataFolder, AbsolutePath, NoOddsArchive };
    const struct {
        const char* what;
        Damage damage;
        const char16_t* message;
    } cases[] = {
        {"CRC error", Damage::Crc, u"確認: ファイルの解凍に失敗しました。\n"},
        {"member ../evil", Damage::ParentFolder, u"確認: ファイルの解凍に失敗しました。\n"},
        {"member into the data folder", Damage::ParentDataFolder, u"確認: ファイルの解凍に失敗しました。\n"},
        {"absolute member", Damage::AbsolutePath, u"確認: ファイルの解凍に失敗しました。\n"},
        {"no odds archive", Damage::NoOddsArchive, u"確認メッセージ: オッズファイルの解凍に失敗しました。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty data folder. The case without an odds archive needs this,
        // as the cases before it have written one under the same name.
        for (const QString& name : QDir(dataFolder()).entryList(QDir::Files))
            QFile::remove(dataFolder() + name);
        // Made again for each case, so the damage of one case does not carry over to the next.
        QList<demo::LzhMember> members = test::lzhMembersOf(archives[0], next);
        switch (c.damage) {
        case Damage::Crc:
            // The second member is the one changed here and in the cases below, so a good member
            // comes before the bad one and the failure falls in the middle of the archive.
            members[1].corruptCrc = true;
            break;
        case Damage::ParentFolder:
            members[1].name = "../evil";
            break;
        case Damage::ParentDataFolder:
            members[1].name = QString::fromUtf16(u"../競馬道データ/evil").toUtf8();
            break;
        case Damage::AbsolutePath:
            members[1].name = outside.toUtf8();
            break;
        // Nothing to change in the members: this case lies in the second archive not being written
        // below.
        case Damage::NoOddsArchive:
            break;
        }
        writeArchive(archives[0].name, members);
        if (c.damage != Damage::NoOddsArchive)
            writeArchive(archives[1].name, test::lzhMembersOf(archives[1], next));

        const test::CliRun run = cli({"import", archives[0].name});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(c.message))) << run.err.toStdString();
        expectDayInPlace(previous);
        EXPECT_FALSE(QFile::exists(folder() + "/evil"));
        EXPECT_FALSE(QFile::exists(dataFolder() + "evil"));
        EXPECT_FALSE(QFile::exists(outside));
        if (c.damage == Damage::NoOddsArchive) {
            // The race cards were unpacked before the odds archive was missed.
            EXPECT_TRUE(QFile::exists(workFolder() + "kol_den1.kd3"));
        }
    }
}

// A database error anywhere between emptying the previous day and the last
// index figure leaves the previous day whole, figures included.
TEST_F(CliImport, AnErrorInTheMiddleOfAnImportKeepsThePreviousDay)
{
    const DemoDay previous = importDay(smallDay(QDate(2024, 5, 26)));
    const QVariant previousFigure =
        read(QStringLiteral("SELECT sum(総合率) AS total FROM W_DEN2")).value(QStringLiteral("total"));
    // sum() over no rows or only empty fields is NULL, and two NULLs would agree at the end of the
    // test without proving anything.
    ASSERT_FALSE(previousFigure.isNull());
    {
        // The pair odds are read late, after the race cards, runners and horses.
        db::Database database;
        // The inner block closes this connection before the command opens the file. The trigger is
        // stored in the database itself, so it also fires for the command's connection.
        database.open(folder() + QStringLiteral("/tbekPro.mdb"));
        // RAISE(ABORT) undoes only the statement that failed and leaves the transaction open with
        // its earlier changes. The previous day can therefore come back only if the import rolls
        // back as a whole.
        database.execute(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON K_oddsUmaYoso "
                                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    }
    const DemoDay next = smallDay(QDate(2024, 6, 2));
    demo::writeDemoArchives(demo::demoArchives(next, RecordFormat::KD3), dataFolder(), next.madeAt);

    const test::CliRun run = cli({"import", demo::raceCardArchiveName(next.date, RecordFormat::KD3)});
    EXPECT_NE(run.status, 0);
    // The trigger's own text shows that the import got as far as the pair odds and did not fail
    // earlier for another reason.
    EXPECT_TRUE(run.err.contains(QStringLiteral("injected failure"))) << run.err.toStdString();
    expectDayInPlace(previous);
    EXPECT_EQ(count("W_UMA"), static_cast<qint64>(previous.horses.size()));
    EXPECT_EQ(read(QStringLiteral("SELECT sum(総合率) AS total FROM W_DEN2")).value(QStringLiteral("total")),
              previousFigure);
}

// A record file cut in the middle of a record: the import goes on and uses the
// records before the cut; the other readers read their whole files.
TEST_F(CliImport, TruncatedRecordFileUsesItsWholeRecords)
{
    const DemoDay day = smallDay(QDate(2024, 6, 2));
    const QList<DemoArchive> archives = demo::demoArchives(day, RecordFormat::KD3);
    // The last odds record belongs to the last race, so cutting it costs that race all its rows:
    // with 10 runners, 10 in K_odds and 45 in K_oddsUmaYoso.
    const qint64 lastRaceRunners = static_cast<qint64>(day.venues.back().races.back().runners.size());
    const QHash<QString, qint64> whole = {
        {"W_DEN1", day.raceCount()},       {"W_DEN2", day.runnerCount()},
        {"W_SEI2調教", day.runnerCount()}, {"W_UMA", static_cast<qint64>(day.horses.size())},
        {"W_SEI2", day.pastRunCount()},    {"K_odds", day.runnerCount()},
        {"K_oddsUmaYoso", pairCount(day)},
    };
    const struct {
        const char* member;
        int recordLength;
        QHash<QString, qint64> lost; // rows of the last record, by table
    } cases[] = {
        {"kol_den1.kd3", import::kRaceCardRecordLengthKd3, {{"W_DEN1", 1}}},
        {"kol_den2.kd3", import::kRunnerRecordLengthKd3, {{"W_DEN2", 1}, {"W_SEI2調教", 1}}},
        {"kol_uma.kd3", 5166, {{"W_UMA", 1}, {"W_SEI2", static_cast<qint64>(day.horses.back().pastRuns.size())}}},
        {"KOL_ODS.kd3",
         import::kOddsRecordLength,
         {{"K_odds", lastRaceRunners}, {"K_oddsUmaYoso", lastRaceRunners * (lastRaceRunners - 1) / 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // Both archives are written again from whole members in each case, so only the file named
        // by the case is cut.
        for (const DemoArchive& archive : archives) {
            QList<demo::LzhMember> members = test::lzhMembersOf(archive, day);
            for (demo::LzhMember& member : members) {
                // Taking off half a record leaves the last one incomplete and those before it
                // whole: a horse file loses 2583 of the last 5166 bytes.
                if (member.name == c.member)
                    member.data.chop(c.recordLength / 2);
            }
            writeArchive(archive.name, members);
        }
        const test::CliRun run = cli({"import", archives[0].name});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        // lost.value() is 0 for a table the case does not name, so these tables must be complete.
        for (auto table = whole.begin(); table != whole.end(); ++table)
            EXPECT_EQ(count(table.key()), table.value() - c.lost.value(table.key())) << table.key().toStdString();
        EXPECT_EQ(meetingDate(), "20240602");
    }
}

// A record file missing from the archive: its reader says so and the next
// readers still run; the command ends with a failure status.
TEST_F(CliImport, MissingRecordFileIsReportedAndTheNextReadersRun)
{
    const DemoDay day = smallDay(QDate(2024, 6, 2));
    const QList<DemoArchive> archives = demo::demoArchives(day, RecordFormat::KD3);
    // The two T_ tables are filled from the race cards as well, so they stay empty together with
    // W_DEN1.
    const struct {
        const char* member;
        QStringList emptyTables;
    } cases[] = {
        {"kol_den1.kd3", {"W_DEN1", "T_kaisaiti", "T_kaisaibiM"}},
        {"kol_den2.kd3", {"W_DEN2", "W_SEI2調教"}},
        {"kol_uma.kd3", {"W_UMA", "W_SEI2"}},
    };
    const QStringList everyTable = {"W_DEN1", "T_kaisaiti", "T_kaisaibiM", "W_DEN2",       "W_SEI2調教",
                                    "W_UMA",  "W_SEI2",     "K_odds",      "K_oddsUmaYoso"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // Fills the tables with another day before each case. A table found empty afterwards was
        // thus emptied by the import, and was not merely never filled.
        importDay(smallDay(QDate(2024, 5, 26)));
        QList<demo::LzhMember> members = test::lzhMembersOf(archives[0], day);
        members.removeIf([&](const demo::LzhMember& member) { return member.name == c.member; });
        writeArchive(archives[0].name, members);
        writeArchive(archives[1].name, test::lzhMembersOf(archives[1], day));

        const test::CliRun run = cli({"import", archives[0].name});
        EXPECT_NE(run.status, 0);
        const QString message = QString::fromUtf16(u"確認メッセージ: 出馬表（") + QString::fromLatin1(c.member) +
                                QString::fromUtf16(u"）が見つかりません。\n");
        EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
        // Exactly one message: the readers after the one without its file had nothing to report.
        EXPECT_EQ(run.err.count(QString::fromUtf16(u"確認メッセージ")), 1);
        for (const QString& table : everyTable) {
            if (c.emptyTables.contains(table))
                EXPECT_EQ(count(table), 0) << table.toStdString();
            else
                EXPECT_GT(count(table), 0) << table.toStdString();
        }
        // The tables read are those of the new day.
        EXPECT_EQ(count("K_odds"), day.runnerCount());
        EXPECT_EQ(read("SELECT count(*) AS n FROM K_odds WHERE ymd <> '20240602'").value("n").toInt(), 0);
    }
}

// Importing a second day replaces the first: its races, horses and odds, and
// the odds downloaded for the first day as well.
TEST_F(CliImport, SecondImportReplacesTheFirstDay)
{
    // Both days' archives are written first, so the second import has to choose its files by the
    // name given, with the other day's lying beside them.
    ASSERT_EQ(cli({"demo", "20240601"}).status, 0);
    ASSERT_EQ(cli({"demo"}).status, 0);
    ASSERT_EQ(cli({"import", "kd3_hb240601.LZH"}).status, 0);
    EXPECT_EQ(meetingDate(), "20240601");
    {
        db::Database database;
        database.open(folder() + "/tbekPro.mdb");
        // kaisu 1 marks this row as odds fetched later, as against the forecast at kaisu 0.
        // Together with the K_odds3Uma row below it stands for what a user has downloaded for the
        // first day.
        database.execute(
            "INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {"042024030111", "20240601", QString::fromUtf16(u"東京"), 11, 1, 1, 3.2});
        database.execute(
            "INSERT INTO K_odds3Uma (ymd, basyo, Rno, jiku1, jiku2, umaban, odds) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {"20240601", QString::fromUtf16(u"東京"), 11, 1, 2, 3, 120.5});
        // What the import must not touch: registered payouts and the user's marks.
        database.execute("INSERT INTO K_seiseki (ymd, basyo, rno, tanhaito1) VALUES (?, ?, ?, ?)",
                         {"20240601", QString::fromUtf16(u"東京"), 11, 1230});
        database.execute("INSERT INTO MY_data (区分, CODE, 名前, ランク) VALUES (?, ?, ?, ?)",
                         {1, "2019104321", QString::fromUtf16(u"テスト"), 2});
    }

    const test::CliRun second = cli({"import", "kd3_hb240602.LZH"});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    const DemoDay day = demo::generateDemoDay({});
    EXPECT_EQ(meetingDate(), "20240602");
    EXPECT_EQ(count("W_DEN1"), 36);
    // hi is the day of the month, so a race left over from 1 June would be counted here.
    EXPECT_EQ(read("SELECT count(*) AS n FROM W_DEN1 WHERE hi <> 2").value("n").toInt(), 0);
    EXPECT_EQ(count("W_DEN2"), day.runnerCount());
    EXPECT_EQ(count("W_UMA"), static_cast<qint64>(day.horses.size()));
    EXPECT_EQ(count("W_SEI2"), day.pastRunCount());
    EXPECT_EQ(count("K_odds"), day.runnerCount());
    // The row added above differs in both its date and its kaisu, so it is caught even if only one
    // of them were changed.
    EXPECT_EQ(read("SELECT count(*) AS n FROM K_odds WHERE ymd <> '20240602' OR kaisu <> 0").value("n").toInt(), 0);
    EXPECT_EQ(count("K_odds3Uma"), 0);
    // The one row added by hand, which belongs to the first day and outlives its replacement.
    EXPECT_EQ(count("K_seiseki"), 1);
    EXPECT_EQ(count("MY_data"), 1);
}

} // namespace
