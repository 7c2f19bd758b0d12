/*
 * Checks how the maintained lookup tables are written to CSV and loaded back, first through the
 * functions and then through the command line. Each test gets a temporary install with its own
 * database, fills it through m_day or SQL, and compares tables by the text that contents makes of
 * them. Two rules run through the tests: an export loaded again gives back the same rows, and a
 * load refused at one line leaves the table as it was. The command line works on the same install,
 * so its effects are read back through the fixture's database.
 */
#include "race_day_fixture.h"

#include "rating/lookup_tables.h"
#include "support/cli_runner.h"
#include "support/temp_install.h"
#include "support/utf16.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tarbek;
using test::entry;
using test::u16;
using namespace tarbek::rating;

namespace {

class LookupTablesTest : public ::testing::Test {
protected:
    db::Database& database() { return m_install.database(); }

    // The table's rows as text, one line per row, for comparing contents.
    QStringList contents(const QString& table)
    {
        // Ordering by rowid makes the order of the rows part of the comparison, so a load that
        // stored the right rows in another order would fail as well.
        const db::Snapshot rows = database().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        QStringList lines;
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            QStringList fields;
            // NULL gets a spelling of its own because toString gives an empty string for it;
            // otherwise a NULL that came back as empty text would go unnoticed.
            for (const QVariant& value : rows.row(r))
                fields << (value.isNull() ? QStringLiteral("<null>") : value.toString());
            lines << fields.join(u'|');
        }
        return lines;
    }

    // Returns the full path, ready for the command line. The file is closed, and so flushed, when
    // the function returns, before a command reads it. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_install.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Must stay above m_day: members are built in the order of declaration, and m_day takes this
    // install's database.
    test::TempInstall m_install;
    test::RaceDayFixture m_day{m_install.database()};
};

// A match gives back the table's own spelling, not the caller's. A name outside the list gives an
// empty string, even for a table that the program uses, such as W_DEN2.
TEST_F(LookupTablesTest, TablesAreNamedWithoutRegardToCase)
{
    EXPECT_EQ(maintainedLookupTables(), (QStringList{u16(u"T_指数"), u16(u"S1_騎手sub"), QStringLiteral("MY_data")}));
    EXPECT_EQ(maintainedLookupTable(QStringLiteral("my_DATA")), QStringLiteral("MY_data"));
    EXPECT_EQ(maintainedLookupTable(u16(u"s1_騎手SUB")), u16(u"S1_騎手sub"));
    EXPECT_TRUE(maintainedLookupTable(QStringLiteral("W_DEN2")).isEmpty());
}

TEST_F(LookupTablesTest, ExportAndLoadGiveBackEveryTableUnchanged)
{
    m_day.addJockeyStatistics(QStringLiteral("01019"), 1370000);
    m_day.addJockeyStatistics(QStringLiteral("00666"), 20000, u16(u"中山"), 1);
    // The two rows hold what is hard in CSV: a comma, double quotes and a line break inside a
    // field, beside an apostrophe, a code with a leading zero and a negative number.
    database().execute(QStringLiteral("INSERT INTO MY_data VALUES (?, ?, ?, ?, ?)"),
                       {1, QStringLiteral("2019105432"), u16(u"ディープ,インパクト"), 1, 5});
    database().execute(QStringLiteral("INSERT INTO MY_data VALUES (?, ?, ?, ?, ?)"),
                       {2, QStringLiteral("01019"), QStringLiteral("O'Brien \"Jr\"\nline two"), 4, -5});

    for (const QString& table : maintainedLookupTables()) {
        const QStringList before = contents(table);
        const QByteArray csv = exportLookupTable(database(), table);
        // The table is emptied first, so equal contents afterwards can only come from the CSV.
        database().execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
        const LookupLoad load = loadLookupTable(database(), table, csv);
        ASSERT_TRUE(load.ok()) << table.toStdString() << ": line " << load.badLine << " " << load.reason.toStdString();
        EXPECT_EQ(load.rows, before.size());
        EXPECT_EQ(contents(table), before) << table.toStdString();
        // The second export must match the first byte for byte, which also fixes quoting and
        // number format.
        EXPECT_EQ(exportLookupTable(database(), table), csv) << table.toStdString();
    }
    EXPECT_TRUE(
        exportLookupTable(database(), u16(u"T_指数")).startsWith(u16(u"識別,oddsptn,順位,率\nR,1,1,22.25\n").toUtf8()));
    // Only the field with the comma is quoted; the plain fields beside it are not.
    EXPECT_TRUE(exportLookupTable(database(), QStringLiteral("MY_data"))
                    .contains(u16(u"1,2019105432,\"ディープ,インパクト\",1,5\n").toUtf8()));
}

TEST_F(LookupTablesTest, LoadAcceptsCrLfABomAndQuotedFields)
{
    const QByteArray csv =
        "\xEF\xBB\xBF" +
        u16(u"区分,CODE,名前,ランク,ポイント\r\n2,01019,\"武, 豊\",2,3\r\n4, 7 ,x,4, -5\r\n\r\n").toUtf8();
    const LookupLoad load = loadLookupTable(database(), QStringLiteral("MY_data"), csv);
    ASSERT_TRUE(load.ok()) << load.reason.toStdString();
    // The blank last line is no row. Spaces belong to a text field, so CODE keeps them around the
    // 7, but around a number they are dropped and the points read -5. The comma within quotes does
    // not split the name.
    EXPECT_EQ(contents(QStringLiteral("MY_data")),
              (QStringList{u16(u"2|01019|武, 豊|2|3"), QStringLiteral("4| 7 |x|4|-5")}));
}

TEST_F(LookupTablesTest, ABadLineChangesNothingAndIsNamed)
{
    // A row has to be there beforehand: with an empty table, a load that deleted the old rows
    // before it failed would look as if it had changed nothing.
    m_day.addMark(1, QStringLiteral("KEEP"), 1, 5);
    const QStringList before = contents(QStringLiteral("MY_data"));
    const QByteArray header = u16(u"区分,CODE,名前,ランク,ポイント\n").toUtf8();
    const QByteArray good = "2,A,a,1,3\n";
    const struct {
        const char* what;
        QByteArray csv;
        int line;
        const char* reason;
    } cases[] = {
        {"too few columns", header + good + "2,B,b,1\n", 3, "expected 5 columns, found 4"},
        {"too many columns", header + "2,B,b,1,3,9\n", 2, "expected 5 columns, found 6"},
        {"points not a number", header + good + good + "2,B,b,1,three\n", 4, "is not a whole number"},
        {"rank above 4", header + "2,B,b,5,3\n", 2, "must be 1 to 4: 5"},
        {"rank 0", header + "2,B,b,0,3\n", 2, "must be 1 to 4: 0"},
        {"kind 0", header + good + "0,B,b,1,3\n", 3, "must be 1 to 4: 0"},
        {"empty kind", header + ",B,b,1,3\n", 2, "is not a whole number"},
        {"wrong header", "kind,CODE,name,rank,points\n" + good, 1, "header row must be"},
        {"no header", QByteArray(), 1, "header row is missing"},
        {"open quote", header + good + "2,\"B,b,1,3\n", 3, "quoted field is not closed"},
        {"not UTF-8", header + good + "2,\x82\xa0,b,1,3\n", 3, "not UTF-8"},
    };
    for (const auto& c : cases) {
        const LookupLoad load = loadLookupTable(database(), QStringLiteral("MY_data"), c.csv);
        EXPECT_FALSE(load.ok()) << c.what;
        EXPECT_EQ(load.badLine, c.line) << c.what;
        EXPECT_TRUE(load.reason.contains(QString::fromUtf8(c.reason))) << c.what << ": " << load.reason.toStdString();
        EXPECT_EQ(contents(QStringLiteral("MY_data")), before) << c.what;
    }

    const LookupLoad rate =
        loadLookupTable(database(), u16(u"T_指数"), u16(u"識別,oddsptn,順位,率\nR,1,1,22.25\nR,1,2,abc\n").toUtf8());
    EXPECT_EQ(rate.badLine, 3);
    EXPECT_TRUE(rate.reason.contains(u16(u"率 is not a number")));
    EXPECT_EQ(contents(u16(u"T_指数")).size(), 108);

    // Two rows with one key of the unique index (found by fuzzing: the
    // insert failed with a database error instead of naming the line).
    const LookupLoad twice = loadLookupTable(
        database(), u16(u"T_指数"), u16(u"識別,oddsptn,順位,率\nR,1,2,22.25\nR,3,2,1\nR, 1,2,17.36\n").toUtf8());
    EXPECT_EQ(twice.badLine, 4);
    EXPECT_TRUE(twice.reason.contains(u16(u"the same 識別,oddsptn,順位 as line 2"))) << twice.reason.toStdString();
    EXPECT_EQ(contents(u16(u"T_指数")).size(), 108);
}

// Status 0 means done, 1 that a file could not be read or was refused, and 2 that the command
// itself was wrong. The table name is typed as t_指数 to show that the command ignores case too.
TEST_F(LookupTablesTest, CommandLineExportsLoadsAndRefuses)
{
    const QString exported = m_install.path() + QStringLiteral("/rates.csv");
    const test::CliRun exportRun =
        test::runCli(m_install.path(), {QStringLiteral("lookup"), QStringLiteral("export"), u16(u"t_指数"), exported});
    ASSERT_EQ(exportRun.status, 0) << exportRun.err.toStdString();
    EXPECT_TRUE(exportRun.out.contains(u16(u"（108 行）"))) << exportRun.out.toStdString();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), exportLookupTable(database(), u16(u"T_指数")));

    const QString marks =
        writeFile(QStringLiteral("marks.csv"),
                  u16(u"区分,CODE,名前,ランク,ポイント\n2,01019,武豊,1,5\n1,2019105432,馬,3,1\n").toUtf8());
    const test::CliRun load = test::runCli(
        m_install.path(), {QStringLiteral("lookup"), QStringLiteral("load"), QStringLiteral("MY_data"), marks});
    ASSERT_EQ(load.status, 0) << load.err.toStdString();
    EXPECT_EQ(contents(QStringLiteral("MY_data")).size(), 2);

    const QString bad =
        writeFile(QStringLiteral("bad.csv"), u16(u"区分,CODE,名前,ランク,ポイント\n2,X,x,9,5\n").toUtf8());
    const test::CliRun refused = test::runCli(
        m_install.path(), {QStringLiteral("lookup"), QStringLiteral("load"), QStringLiteral("MY_data"), bad});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(bad + QStringLiteral(":2: "))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u16(u"MY_data は変更していません"))) << refused.err.toStdString();
    // The two rows of the load before are still there.
    EXPECT_EQ(contents(QStringLiteral("MY_data")).size(), 2);

    const test::CliRun unknown = test::runCli(
        m_install.path(), {QStringLiteral("lookup"), QStringLiteral("export"), QStringLiteral("W_DEN2"), exported});
    EXPECT_EQ(unknown.status, 2);
    // The table name is valid and only the file is absent, so the status is 1, not the 2 of an
    // unknown table.
    const test::CliRun missing =
        test::runCli(m_install.path(), {QStringLiteral("lookup"), QStringLiteral("load"), QStringLiteral("MY_data"),
                                        m_install.path() + QStringLiteral("/none.csv")});
    EXPECT_EQ(missing.status, 1);
}

TEST_F(LookupTablesTest, CommandLineRankPrintsItsStageAndSummaryAndAppliesAdditionsOnRequest)
{
    m_day.addRace(1, {entry(1, QStringLiteral(" 80"), 20.0)});
    m_day.addRace(2, {entry(1, QStringLiteral(" 80"), 20.0)});
    m_day.addMark(1, test::RaceDayFixture::horseCode(1, 1), 1, 5);

    const test::CliRun plain = test::runCli(m_install.path(), {QStringLiteral("rank")});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    // The stage, as in a log, with its race count; the summary is the result.
    const QRegularExpression stage(u16(u"^ランキング作成済み 2/2R \\(\\d+\\.\\d s\\)\n$"));
    // The pattern is anchored at both ends, so the stage must be the only text on the error
    // output. The seconds vary from run to run and are matched by form alone.
    EXPECT_TRUE(stage.match(plain.err).hasMatch()) << plain.err.toStdString();
    const QRegularExpression summary(u16(u"^指数を計算しました（2 レース）。 \\(\\d+\\.\\d s\\)\n$"));
    EXPECT_TRUE(summary.match(plain.out).hasMatch()) << plain.out.toStdString();
    // The mark of 5 is stored already but must not count without the option.
    EXPECT_EQ(m_day.runner(1, 1, u16(u"加算1")).toInt(), 0);

    const test::CliRun withAdditions =
        test::runCli(m_install.path(), {QStringLiteral("rank"), QStringLiteral("--additions")});
    ASSERT_EQ(withAdditions.status, 0) << withAdditions.err.toStdString();
    EXPECT_EQ(m_day.runner(1, 1, u16(u"加算1")).toInt(), 5);
    // Rating 80 and the -1 for a jockey without statistics make (80 - 1) / 10 = 7.9, and the mark
    // adds 5.
    EXPECT_EQ(m_day.runner(1, 1, u16(u"総合率")).toDouble(), 12.9);

    // An unknown option gives the status for a wrong command.
    EXPECT_EQ(test::runCli(m_install.path(), {QStringLiteral("rank"), QStringLiteral("--now")}).status, 2);
}

} // namespace
