/*
 * Runs the card command of the command line program against demo data in a temporary folder and
 * checks the exit status, standard output and standard error. The fixture prepares one imported
 * day, on which the plain layout, the tab-separated layout and the failures are checked. The last
 * test builds its own folder of twelve days, because the forecast columns stay empty with a single
 * day. Each folder must be filled by demo and then imported before a card can be asked for.
 */
#include "support/cli_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::test::runCli;

namespace {

class CardCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: demo leaves the archive that import then reads from the same folder.
        // A fatal failure here makes GoogleTest skip the test body.
        ASSERT_EQ(runCli(m_folder.path(), {"demo", "20240602"}).status, 0);
        const auto imported = runCli(m_folder.path(), {"import", "kd3_hb240602.LZH"});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's data; the
    // folder is deleted with the object.
    QTemporaryDir m_folder;
};

TEST_F(CardCommand, PrintsHeaderCardDevelopmentSuggestionsAndPayouts)
{
    const auto run = runCli(m_folder.path(), {"card", "1", "11"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    EXPECT_TRUE(lines.first().startsWith("20240602 ")) << lines.first().toStdString();
    // Rebuilds the end of the heading from its own text after the first parenthesis: "11R (x)"
    // gives "x)", then "x", then "11R (x)" again. It holds only if that parenthesis directly
    // follows the race number and the line closes with one.
    EXPECT_TRUE(lines.first().endsWith("11R (" + lines.first().section('(', 1).chopped(1) + ")"));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"発走 ")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"馬番 馬名")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"\n展開\n逃げ")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"\n買い目\n")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"\n払戻\n")));

    // The venue by name gives the same race.
    const QString venue = lines.first().section(' ', 1, 1);
    EXPECT_EQ(runCli(m_folder.path(), {"card", venue, "11"}).out, run.out);
}

TEST_F(CardCommand, TsvSeparatesTheThirtyVisibleColumnsTheMarkAndTheForecastByTabs)
{
    const auto run = runCli(m_folder.path(), {"card", "1", "1", "--tsv"});
    ASSERT_EQ(run.status, 0);
    const QStringList lines = run.out.split(u'\n');
    // Other lines come before the table, so its header is searched for; the tab in the prefix ties
    // the match to the separated form.
    const auto header = std::find_if(
        lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(QString::fromUtf16(u"馬番\t")); });
    ASSERT_NE(header, lines.end());
    // 30 + 1 + 3 + 1 makes 35 columns, hence 34 tabs between them.
    EXPECT_EQ(header->count(u'\t'), 34)
        << "the thirty visible columns, the user's 印, the three of the forecast and the stake";
    EXPECT_EQ((header + 1)->count(u'\t'), 34) << "a runner row";
    // One day has no history to learn from: the columns are empty, and the
    // card says why.
    EXPECT_TRUE(header->startsWith(QString::fromUtf16(u"馬番\t馬名\t印\t勝率\t複勝率\t期待値\t賭け金\t斤量\t")))
        << header->toStdString();
    // Fields count from zero, so 3 to 6 are 勝率, 複勝率, 期待値 and 賭け金. With the tabs between them
    // removed, nothing may remain.
    EXPECT_TRUE((header + 1)->section(u'\t', 3, 6).remove(u'\t').isEmpty()) << (header + 1)->toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"勝率・期待値：学習データ不足（0 / 300 レース）\n")));
}

TEST_F(CardCommand, TsvPrintsEachCellExactlyAndTheAlignedFormTrims)
{
    const auto tsv = runCli(m_folder.path(), {"card", "1", "11", "--tsv"});
    ASSERT_EQ(tsv.status, 0);
    const QStringList lines = tsv.out.split(u'\n');
    // The speed headers keep their full-width blanks: "ス　　　１" … "指数　　５".
    const auto header = std::find_if(
        lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(QString::fromUtf16(u"馬番\t")); });
    ASSERT_NE(header, lines.end());
    const QStringList headers = header->split(u'\t');
    EXPECT_TRUE(headers.contains(QString::fromUtf16(u"ス\u3000\u3000\u3000１")));
    EXPECT_TRUE(headers.contains(QString::fromUtf16(u"指数\u3000\u3000５")));
    EXPECT_TRUE(headers.contains(QString::fromUtf16(u"馬\u3000加算")));
    // The suggestions keep the blank before a one-digit horse number.
    const auto suggestion = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QString::fromUtf16(u"１着")) && line.contains(u',');
    });
    ASSERT_NE(suggestion, lines.end());
    // The blank may stand after a comma or directly after 着, depending on which horse number has
    // one digit.
    EXPECT_TRUE(suggestion->contains(QStringLiteral(", ")) || suggestion->contains(QString::fromUtf16(u"着 ")))
        << suggestion->toStdString();

    const auto aligned = runCli(m_folder.path(), {"card", "1", "11"});
    for (const QString& line : aligned.out.split(u'\n'))
        EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
}

TEST_F(CardCommand, ARaceThatDoesNotExistIsAnError)
{
    // A race number too high, a venue number too high and a venue name the day does not have.
    for (const QStringList& arguments : {QStringList{"card", "1", "13"}, QStringList{"card", "4", "1"},
                                         QStringList{"card", QString::fromUtf16(u"大井"), "1"}}) {
        const auto run = runCli(m_folder.path(), arguments);
        EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"ありません。この日の"))) << run.err.toStdString();
    }
    // A missing race argument gives status 2, distinct from the 1 of a well-formed request that
    // finds no race.
    EXPECT_EQ(runCli(m_folder.path(), {"card", "1"}).status, 2);
}

// Twelve demo days with their results: the last day's week learns from the
// ten days of the weeks before it, and its card carries the forecast.
TEST(CardCommandWithHistory, TsvCarriesWinPlaceAndExpectedValueOfEveryRunner)
{
    QTemporaryDir folder;
    ASSERT_EQ(runCli(folder.path(), {"demo", "20240602", "--days", "12"}).status, 0);
    const auto imported = runCli(folder.path(), {"import-all"});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();

    const auto run = runCli(folder.path(), {"card", "1", "11", "--tsv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QString::fromUtf16(u"学習データ不足")));
    const QStringList lines = run.out.split(u'\n');
    const auto header = std::find_if(
        lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(QString::fromUtf16(u"馬番\t")); });
    ASSERT_NE(header, lines.end());
    const QStringList names = header->split(u'\t');
    const qsizetype win = names.indexOf(QString::fromUtf16(u"勝率"));
    const qsizetype place = names.indexOf(QString::fromUtf16(u"複勝率"));
    const qsizetype value = names.indexOf(QString::fromUtf16(u"期待値"));
    const qsizetype odds = names.indexOf(QString::fromUtf16(u"予想単勝"));
    // indexOf gives -1 for a missing column, and 0 is taken by 馬番, with which the header begins.
    ASSERT_TRUE(win > 0 && place > 0 && value > 0 && odds > 0);

    double winSum = 0;
    int runners = 0;
    // The runner rows end at the first empty line.
    for (auto line = header + 1; line != lines.end() && !line->isEmpty(); ++line) {
        const QStringList cells = line->split(u'\t');
        ASSERT_EQ(cells.size(), names.size()) << line->toStdString();
        bool numbers[3] = {false, false, false};
        const double winPercent = cells.at(win).toDouble(&numbers[0]);
        const double placePercent = cells.at(place).toDouble(&numbers[1]);
        const double valuePercent = cells.at(value).toDouble(&numbers[2]);
        ASSERT_TRUE(numbers[0] && numbers[1] && numbers[2]) << line->toStdString();
        // One decimal of 勝率 and 複勝率, whole percent of 期待値 from the
        // odds shown (no live odds: 予想単勝).
        EXPECT_EQ(cells.at(win).section(u'.', 1).size(), 1) << line->toStdString();
        EXPECT_FALSE(cells.at(value).contains(u'.'));
        // A winner is also placed, and rounding both to the same step cannot reverse their order.
        EXPECT_LE(winPercent, placePercent);
        const double forecastOdds = cells.at(odds).toDouble();
        // The shown win rate may be off by 0.05, which the odds multiply, and the shown value by
        // another 0.5. With 12.3 and odds of 8.0 the product is 98.4 and the tolerance 0.9, so 98
        // and 99 pass but 97 fails.
        EXPECT_NEAR(valuePercent, winPercent * forecastOdds, 0.05 * forecastOdds + 0.5) << line->toStdString();
        winSum += winPercent;
        ++runners;
    }
    EXPECT_GE(runners, 5);
    // Each rounded rate adds at most 0.05 of error, 0.8 for 16 runners; the tiny extra term
    // absorbs floating-point noise.
    EXPECT_NEAR(winSum, 100.0, 0.05 * runners + 1e-9);
}

} // namespace
