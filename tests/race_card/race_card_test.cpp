// The race card Spread1V2 and the race development vaSpread7 drawn from the
// race database: layout, the content and format of every column, colours,
// order of the runners, the "目隠し" limit and the live odds.

#include "card_test_support.h"

#include "display/race_card.h"

#include <gtest/gtest.h>

namespace {

using namespace tarbek::display;
using race_card_test::CardDatabase;
using race_card_test::Column;
using race_card_test::hex;

// Tests write their rows first and then call draw(), which reads the database anew each time.
// Runner rows start at row 2, below the header, and cells are addressed as (column, row), both
// counted from 1.
class RaceCard : public CardDatabase {
protected:
    RaceCardView draw(int race = 11, bool blindfold = false) { return sp_set(database(), raceCode(race), blindfold); }

    // Creates the W_UMA row under the code of horseCode(), then sets each further column by an
    // UPDATE. A column name can't be bound as a parameter, so it goes into the statement's text,
    // while the values are bound.
    void addHorse(int umaban, std::initializer_list<Column> more)
    {
        race_card_test::insertRow(database(), QStringLiteral("W_UMA"), {{QStringLiteral("UMACD"), horseCode(umaban)}});
        for (const Column& column : more)
            database().execute(QStringLiteral("UPDATE W_UMA SET \"%1\"=? WHERE UMACD=?").arg(column.first),
                               {column.second, horseCode(umaban)});
    }

    // Horse numbers of the drawn runner rows, top to bottom.
    static QStringList horseNumbers(const GridData& card)
    {
        QStringList numbers;
        // The first row without a horse number ends the list. Runners are expected to stand
        // without gaps; anything below an empty row would not be reported.
        for (int row = 2; row <= kCardRows && !card.cell(card_column::Umaban, row).text.isEmpty(); ++row)
            numbers.append(card.cell(card_column::Umaban, row).text);
        return numbers;
    }
};

TEST_F(RaceCard, RaceWithoutRunnersDrawsTheHeaderAndEmptyRunnerRows)
{
    addRace(11);
    const GridData card = draw().card;

    ASSERT_EQ(card.columnCount(), 50);
    // One header row and eighteen runner rows. The size is asserted because the cells read below
    // depend on it.
    ASSERT_EQ(card.rowCount(), 19);
    EXPECT_EQ(card.cell(1, 1).text, QStringLiteral("詳細"));
    EXPECT_EQ(card.cell(11, 1).text, QStringLiteral("ＷＰ 指数"));
    EXPECT_EQ(card.cell(12, 1).text, QStringLiteral("馬\u3000加算"));
    EXPECT_EQ(card.cell(19, 1).text, QStringLiteral("ス\u3000\u3000\u3000１"));
    EXPECT_EQ(card.cell(23, 1).text, QStringLiteral("指数\u3000\u3000５"));
    EXPECT_EQ(card.cell(25, 1).text, QStringLiteral("RT順"));
    EXPECT_EQ(card.cell(31, 1).text, QStringLiteral("積外"));
    // One column out of each header block is enough to tell the four colours apart.
    EXPECT_EQ(hex(card.cell(8, 1).background), QStringLiteral("#0063C6"));
    EXPECT_EQ(hex(card.cell(11, 1).background), QStringLiteral("#CC0066"));
    EXPECT_EQ(hex(card.cell(16, 1).background), QStringLiteral("#8000FF"));
    EXPECT_EQ(hex(card.cell(28, 1).background), QStringLiteral("#FF8000"));
    for (int column = 1; column <= 31; ++column)
        EXPECT_EQ(hex(card.cell(column, 1).foreground), QStringLiteral("#FFFFFF")) << "column " << column;

    const Cell& nameHeader = card.cell(card_column::Name, 1);
    EXPECT_EQ(nameHeader.text, kHorseNameCaption);
    EXPECT_TRUE(nameHeader.button);
    // The header's button works even without runners, unlike the buttons in the runner rows
    // further down.
    EXPECT_TRUE(nameHeader.buttonEnabled);

    ASSERT_EQ(card.columnWidths.size(), 50);
    // The name column is widened for names of nine full-width characters.
    EXPECT_DOUBLE_EQ(card.columnWidths.at(2), 16.75);
    EXPECT_DOUBLE_EQ(card.columnWidths.at(16), 5.08);
    EXPECT_DOUBLE_EQ(card.columnWidths.at(30), 2.20);
    // Column 32 holds the user's 印 (card_marks_test), 34 to 36 the forecast
    // and 37 its stake (card_forecast_test); the others stay hidden.
    for (int column = 33; column <= 50; ++column) {
        // The range test relies on the forecast columns having consecutive numbers, from
        // WinProbability up to WinStake.
        const bool forecast = column >= card_column::WinProbability && column <= card_column::WinStake;
        EXPECT_EQ(card.isColumnHidden(column), !forecast) << "column " << column;
    }
    EXPECT_FALSE(card.isColumnHidden(31));
    ASSERT_EQ(card.rowHeights.size(), 19);
    EXPECT_DOUBLE_EQ(card.rowHeights.at(0), 19.6);
    EXPECT_DOUBLE_EQ(card.rowHeights.at(18), 11.0);

    // Block colours of the runner rows: later blocks win where they overlap.
    const struct {
        int column;
        const char* background;
        const char* foreground;
    } blocks[] = {{2, "#EEEEEE", "#000000"},  {10, "#EEEEEE", "#000000"}, {11, "#000040", "#FFFFFF"},
                  {15, "#000040", "#FFFFFF"}, {16, "#EEEEEE", "#000000"}, {23, "#EEEEEE", "#000000"},
                  {24, "#0000C0", "#FFFFFF"}, {27, "#0000C0", "#FFFFFF"}, {28, "#000000", "#FFFFFF"},
                  {32, "#000000", "#FFFFFF"}, {33, "#EEEEEE", "#000000"}, {50, "#EEEEEE", "#000000"}};
    // The first and the last runner row stand for those between them.
    for (int row : {2, 19}) {
        for (const auto& block : blocks) {
            const Cell& cell = card.cell(block.column, row);
            EXPECT_EQ(hex(cell.background), QString::fromUtf8(block.background)) << block.column << "," << row;
            EXPECT_EQ(hex(cell.foreground), QString::fromUtf8(block.foreground)) << block.column << "," << row;
            EXPECT_TRUE(cell.text.isEmpty());
        }
        const Cell& detail = card.cell(card_column::Detail, row);
        EXPECT_TRUE(detail.button);
        // The button is drawn in an empty row too but can't be pressed, since there is no runner
        // to open.
        EXPECT_FALSE(detail.buttonEnabled);
        EXPECT_EQ(hex(detail.background), QStringLiteral("#000080"));
        EXPECT_TRUE(card.cell(card_column::Training, row).button);
        EXPECT_FALSE(card.cell(card_column::Training, row).buttonEnabled);
    }
}

TEST_F(RaceCard, RunnerRowShowsEveryColumnOfTheRunner)
{
    addRace(11);
    // Names and codes carry stray blanks to show that the card trims them. 場所別成績 holds four counts
    // of three digits each: 001002000013 is read as 1, 2, 0 and 13 for columns 28 to 31, and the 0
    // is shown as nothing.
    addRunner(11, 5, 42.9,
              {{QStringLiteral("WAKBAN"), QStringLiteral("3")},
               {QStringLiteral("KBAMEI"), QStringLiteral("  テイエムオペラオー  ")},
               {QStringLiteral("UMACD"), QStringLiteral("1234567 ")},
               {QStringLiteral("kinryo"), QStringLiteral("570")},
               {QStringLiteral("BKISYU"), QStringLiteral("和田竜二 ")},
               {QStringLiteral("BKISYCD"), QStringLiteral("01018")},
               {QStringLiteral("BKYUSYA"), QStringLiteral("岩元市三")},
               {QStringLiteral("BKYUSCD"), QStringLiteral("01002")},
               {QStringLiteral("NENREI"), QStringLiteral("4")},
               {QStringLiteral("SEIBET"), QStringLiteral("0")},
               {QStringLiteral("TKYAJIR1"), QStringLiteral("2")},
               {QStringLiteral("基準指数"), 41.9},
               {QStringLiteral("加算1"), 5},
               {QStringLiteral("加算2"), 0},
               {QStringLiteral("加算3"), -3},
               {QStringLiteral("加算4"), 1},
               {QStringLiteral("人気順位"), 1},
               {QStringLiteral("RT順位"), 2},
               {QStringLiteral("BYOSO"), QStringLiteral("0")},
               {QStringLiteral("場所別成績"), QStringLiteral("001002000013")}});
    // The horse row is found by the code as stored, blanks included.
    race_card_test::insertRow(database(), QStringLiteral("W_UMA"),
                              {{QStringLiteral("UMACD"), QStringLiteral("1234567 ")},
                               {QStringLiteral("ROTE"), 8},
                               {QStringLiteral("kyakusitsu"), QStringLiteral("先")},
                               {QStringLiteral("Fname"), QStringLiteral(" オペラハウス ")},
                               {QStringLiteral("SYUBOCD"), QStringLiteral("S001 ")}});
    // The third argument tells the two kinds of odds apart: 0 is the forecast in column 17 and 1
    // the live odds in column 18.
    addOdds(11, 5, 0, 2.9);
    addOdds(11, 5, 1, 3.4);

    // GridData is copied out of the temporary view, so the references that cell() returns stay
    // valid for the rest of the test.
    const GridData card = draw().card;
    const auto text = [&card](int column) { return card.cell(column, 2).text; };
    EXPECT_EQ(text(2), QStringLiteral("5"));
    EXPECT_EQ(hex(card.cell(2, 2).background), QStringLiteral("#FF0000"));
    EXPECT_EQ(text(3), QStringLiteral("テイエムオペラオー"));
    // kinryo is stored in tenths without a point, so 570 is shown as 57.0.
    EXPECT_EQ(text(4), QStringLiteral("57.0"));
    EXPECT_EQ(text(5), QStringLiteral("和田竜二"));
    EXPECT_EQ(text(6), QStringLiteral("岩元市三"));
    EXPECT_EQ(text(7), QStringLiteral("4"));
    EXPECT_EQ(hex(card.cell(7, 2).background), QStringLiteral("#0000FF"));
    EXPECT_EQ(hex(card.cell(7, 2).foreground), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(text(8), QStringLiteral("8"));
    // The mark comes from TKYAJIR1, as the two later workouts are not set here.
    EXPECT_EQ(text(9), QStringLiteral("→"));
    EXPECT_EQ(text(10), QStringLiteral("先"));
    EXPECT_EQ(hex(card.cell(10, 2).background), QStringLiteral("#80FF80"));
    EXPECT_EQ(text(11), QStringLiteral("41.9"));
    EXPECT_EQ(text(12), QStringLiteral("5"));
    // An addition of 0 is left blank, while -3 in the next column keeps its sign.
    EXPECT_EQ(text(13), QString());
    EXPECT_EQ(text(14), QStringLiteral("-3"));
    EXPECT_EQ(text(15), QStringLiteral("1"));
    EXPECT_EQ(text(16), QStringLiteral("42.9"));
    EXPECT_EQ(text(17), QStringLiteral("2.9"));
    // 2.9 lies below the limit of 3 and 3.4 above it, hence two different colours in neighbouring
    // cells.
    EXPECT_EQ(hex(card.cell(17, 2).background), QStringLiteral("#00FFFF"));
    EXPECT_EQ(text(18), QStringLiteral("3.4"));
    EXPECT_EQ(hex(card.cell(18, 2).background), QStringLiteral("#80FF80"));
    EXPECT_EQ(text(24), QStringLiteral("1"));
    EXPECT_EQ(text(25), QStringLiteral("2"));
    EXPECT_EQ(text(26), QStringLiteral("◎"));
    EXPECT_EQ(text(27), QStringLiteral("\u3000")); // no ＴＭ mark
    EXPECT_EQ(text(28), QStringLiteral("1"));
    EXPECT_EQ(text(29), QStringLiteral("2"));
    EXPECT_EQ(text(30), QString());
    EXPECT_EQ(text(31), QStringLiteral("13"));
    // Columns 41 to 49 are hidden and hold codes and names as data. They are trimmed here, even
    // though the horse row itself had to be found by the untrimmed code.
    EXPECT_EQ(text(41), QStringLiteral("1234567"));
    EXPECT_EQ(text(42), QStringLiteral("テイエムオペラオー"));
    EXPECT_EQ(text(43), QStringLiteral("オペラハウス"));
    EXPECT_EQ(text(47), QStringLiteral("01018"));
    EXPECT_EQ(text(48), QStringLiteral("01002"));
    EXPECT_EQ(text(49), QStringLiteral("S001"));
    EXPECT_TRUE(card.cell(card_column::Detail, 2).buttonEnabled);
    EXPECT_TRUE(card.cell(card_column::Training, 2).buttonEnabled);
    // Row 3 has no runner, so enabling the buttons must go by row and not for the whole card.
    EXPECT_FALSE(card.cell(card_column::Detail, 3).buttonEnabled);
}

TEST_F(RaceCard, RunnerWithoutHorseRowOrOddsShowsEmptyValues)
{
    addRace(11);
    // The total is Null and neither a W_UMA row nor odds are added, so each value below is what
    // the card falls back to.
    addRunner(11, 1, QVariant(), {{QStringLiteral("SEIBET"), QStringLiteral("5")}});

    const GridData card = draw().card;
    EXPECT_EQ(card.cell(3, 2).text, QStringLiteral("馬1"));
    EXPECT_EQ(card.cell(4, 2).text, QString());                            // kinryo Null
    EXPECT_EQ(hex(card.cell(7, 2).background), QStringLiteral("#EEEEEE")); // unknown sex leaves the block
    EXPECT_EQ(card.cell(8, 2).text, QString());                            // ROTE Null
    EXPECT_EQ(card.cell(9, 2).text, QString());                            // no workout mark
    // Some missing values become an empty string and others a full-width space. The two are kept
    // apart here because code that reads the cell can tell them apart.
    EXPECT_EQ(card.cell(10, 2).text, QStringLiteral("\u3000"));            // kyakusitsu Null
    EXPECT_EQ(card.cell(11, 2).text, QString());
    EXPECT_EQ(card.cell(16, 2).text, QString());
    // Missing forecast odds leave the cell empty, but missing live odds are shown as 0.0 in the
    // next column. Both keep the block's background.
    EXPECT_EQ(card.cell(17, 2).text, QString());
    EXPECT_EQ(hex(card.cell(17, 2).background), QStringLiteral("#EEEEEE"));
    EXPECT_EQ(card.cell(18, 2).text, QStringLiteral("0.0"));
    EXPECT_EQ(hex(card.cell(18, 2).background), QStringLiteral("#EEEEEE"));
    for (int column = 19; column <= 23; ++column)
        EXPECT_EQ(card.cell(column, 2).text, QString()) << column;
    EXPECT_EQ(card.cell(26, 2).text, QStringLiteral("\u3000"));
    // A missing sire name still holds a character, so the name cell can be rated.
    EXPECT_EQ(card.cell(card_column::SireName, 2).text, QStringLiteral("\u3000"));
}

// One W_DEN2 or W_UMA value of a runner and what a card column shows for it.
struct FormatCase {
    const char* table;
    const char* field;
    QVariant value;
    int column;
    const char* text;
};

// GoogleTest finds this overload through the type's namespace and uses it to describe a failing
// case. Without it the struct would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.field << "=" << c.value.toString().toStdString();
}

// RaceCard is already a test class, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class CardFormat : public RaceCard, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CardFormat, ShowsTheValueInItsPicture)
{
    const FormatCase& c = GetParam();
    addRace(11);
    addRunner(11, 1, 10);
    const QString table = QString::fromUtf8(c.table);
    // The runner has no W_UMA row yet, so one is created. Its W_DEN2 row already exists and is
    // just updated.
    if (table == u"W_UMA")
        addHorse(1, {{QString::fromUtf8(c.field), c.value}});
    else
        database().execute(QStringLiteral("UPDATE W_DEN2 SET \"%1\"=?").arg(QString::fromUtf8(c.field)), {c.value});

    EXPECT_EQ(draw().card.cell(c.column, 2).text, QString::fromUtf8(c.text));
}

// One decimal is rounded, not cut off: 41.94 gives 41.9 and 41.95 gives 42.0. A zero is blank for
// ROTE and the additions but 0.0 for 基準指数. 総合率 shows a decimal only when it has one, so 40 stays
// 40, and the float 42.9f must not show its extra digits. In 010000003100 the groups are 010, 000,
// 003 and 100, which columns 28, 29 and 31 show as 10, nothing and 100.
INSTANTIATE_TEST_SUITE_P(
    Columns, CardFormat,
    ::testing::Values(
        FormatCase{"W_DEN2", "umaban", 7, 2, "7"}, FormatCase{"W_DEN2", "kinryo", QStringLiteral("550"), 4, "55.0"},
        FormatCase{"W_DEN2", "kinryo", QStringLiteral("485"), 4, "48.5"}, FormatCase{"W_UMA", "ROTE", 0, 8, ""},
        FormatCase{"W_UMA", "ROTE", 12, 8, "12"}, FormatCase{"W_DEN2", "基準指数", 41.94, 11, "41.9"},
        FormatCase{"W_DEN2", "基準指数", 41.95, 11, "42.0"}, FormatCase{"W_DEN2", "基準指数", 0, 11, "0.0"},
        FormatCase{"W_DEN2", "加算1", 3, 12, "3"}, FormatCase{"W_DEN2", "加算2", 0, 13, ""},
        FormatCase{"W_DEN2", "加算3", -5, 14, "-5"}, FormatCase{"W_DEN2", "加算4", 0, 15, ""},
        FormatCase{"W_DEN2", "総合率", 40, 16, "40"}, FormatCase{"W_DEN2", "総合率", 42.9f, 16, "42.9"},
        FormatCase{"W_DEN2", "総合率", -1.5, 16, "-1.5"}, FormatCase{"W_DEN2", "人気順位", 12, 24, "12"},
        FormatCase{"W_DEN2", "YOSO2", QStringLiteral("2"), 27, "▲"},
        FormatCase{"W_DEN2", "BYOSO", QStringLiteral("9"), 26, "消"},
        FormatCase{"W_DEN2", "場所別成績", QStringLiteral("010000003100"), 28, "10"},
        FormatCase{"W_DEN2", "場所別成績", QStringLiteral("010000003100"), 29, ""},
        FormatCase{"W_DEN2", "場所別成績", QStringLiteral("010000003100"), 31, "100"},
        FormatCase{"W_DEN2", "TKYAJIR3", QStringLiteral("5"), 9, "↓"},
        FormatCase{"W_UMA", "kyakusitsu", QStringLiteral("追"), 10, "追"}));

TEST_F(RaceCard, TrainingMarkIsTheLatestWorkoutThatHasOne)
{
    addRace(11);
    // The third workout holds a blank, which counts as no mark, so the second one is used: 4 gives
    // ↑. The first, 1, would have given ◎.
    addRunner(11, 1, 10,
              {{QStringLiteral("TKYAJIR1"), QStringLiteral("1")},
               {QStringLiteral("TKYAJIR2"), QStringLiteral("4")},
               {QStringLiteral("TKYAJIR3"), QStringLiteral(" ")}});
    // With just the first workout set, the search goes all the way back to it.
    addRunner(11, 2, 9, {{QStringLiteral("TKYAJIR1"), QStringLiteral("1")}});

    const GridData card = draw().card;
    EXPECT_EQ(card.cell(card_column::Training, 2).text, QStringLiteral("↑"));
    EXPECT_EQ(card.cell(card_column::Training, 3).text, QStringLiteral("◎"));
}

// A speed-figure field of five characters at positions 1–5 and what column 19
// shows for it.
struct SpeedCase {
    const char* field;
    const char* text;
    const char* background;
};

// The five characters of the field are enough to identify the case in a failure message.
void PrintTo(const SpeedCase& c, std::ostream* out)
{
    *out << c.field;
}

// Takes the draw helper from RaceCard and one SpeedCase for each run.
class SpeedFigureCell : public RaceCard, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedFigureCell, ShowsTenthsColouredByFigure)
{
    addRace(11);
    // The stored string holds five figures of five characters each. The zeros fill the other four,
    // so the case under test stands alone in column 19.
    addRunner(11, 1, 10,
              {{QStringLiteral("スピード指数"),
                QString::fromUtf8(GetParam().field) + QStringLiteral("00000000000000000000")}});
    // The view is kept in a variable because cell refers into its card. A reference taken from
    // draw().card directly would outlive the grid.
    const RaceCardView view = draw();
    const Cell& cell = view.card.cell(card_column::FirstSpeedFigure, 2);
    EXPECT_EQ(cell.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(hex(cell.background), QString::fromUtf8(GetParam().background));
}

// The cases sit on both sides of the limits: 90.0 is light blue and 89.9 green, 70.0 yellow and
// 69.5 red. Zero and blanks show nothing. A negative figure is shown but gets no colour, although
// the lowest positive one, 0.1, is red.
INSTANTIATE_TEST_SUITE_P(Figures, SpeedFigureCell,
                         ::testing::Values(SpeedCase{"00850", "85.0", "#80FF80"}, SpeedCase{"00000", "", "#EEEEEE"},
                                           SpeedCase{"00900", "90.0", "#00FFFF"}, SpeedCase{"00899", "89.9", "#80FF80"},
                                           SpeedCase{"00700", "70.0", "#FFFF80"}, SpeedCase{"00695", "69.5", "#FF0000"},
                                           SpeedCase{"00001", "0.1", "#FF0000"}, SpeedCase{"-0050", "-5.0", "#EEEEEE"},
                                           SpeedCase{"     ", "", "#EEEEEE"}));

TEST_F(RaceCard, FiveSpeedFiguresComeFromTheirOwnPositions)
{
    addRace(11);
    // Cut into fives, the string reads 00850, 00000, 00950, 00720 and 00100, so 85.0, nothing,
    // 95.0, 72.0 and 10.0 are expected. A cut that is off by one character would change several of
    // them.
    addRunner(11, 1, 10, {{QStringLiteral("スピード指数"), QStringLiteral("0085000000009500072000100")}});
    // This runner has no figures at all, and its lower total puts it in row 3.
    addRunner(11, 2, 9);

    const GridData card = draw().card;
    const QStringList expected = {QStringLiteral("85.0"), QString(), QStringLiteral("95.0"), QStringLiteral("72.0"),
                                  QStringLiteral("10.0")};
    const QStringList colours = {QStringLiteral("#80FF80"), QStringLiteral("#EEEEEE"), QStringLiteral("#00FFFF"),
                                 QStringLiteral("#FFFF80"), QStringLiteral("#FF0000")};
    // The five figures fill the columns 19 to 23 in the order in which they are stored.
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(card.cell(19 + n, 2).text, expected.at(n)) << "figure " << n + 1;
        EXPECT_EQ(hex(card.cell(19 + n, 2).background), colours.at(n)) << "figure " << n + 1;
        // Null figures: nothing shown.
        EXPECT_EQ(card.cell(19 + n, 3).text, QString());
    }
}

TEST_F(RaceCard, OddsColumnsAreColouredByTheirOdds)
{
    addRace(11);
    const double forecast[] = {2.9, 3.0, 20.0, 0};
    for (int umaban = 1; umaban <= 4; ++umaban) {
        // The totals fall from 49 to 46 as the horse number rises, so horse 1 stands in row 2 and
        // horse 4 in row 5, and the arrays below can be read in row order.
        addRunner(11, umaban, 50 - umaban);
        addOdds(11, umaban, 0, forecast[umaban - 1]);
    }
    // Horses 3 and 4 get no live odds of this race and must show 0.0 without a colour.
    addOdds(11, 1, 1, 10.0);
    addOdds(11, 2, 1, 4.9);
    // Another race's live odds with the same horse number do not leak in.
    addOdds(10, 3, 1, 1.5);

    const GridData card = draw().card;
    // Odds of 0 mean that there are none. They are below 3 as a number but must not take the
    // colour of a favourite.
    const char* forecastColours[] = {"#00FFFF", "#80FF80", "#FF0000", "#EEEEEE"};
    const char* forecastTexts[] = {"2.9", "3.0", "20.0", "0.0"};
    const char* liveTexts[] = {"10.0", "4.9", "0.0", "0.0"};
    const char* liveColours[] = {"#FF8000", "#80FF80", "#EEEEEE", "#EEEEEE"};
    for (int i = 0; i < 4; ++i) {
        const int row = i + 2;
        EXPECT_EQ(card.cell(card_column::ForecastOdds, row).text, QString::fromUtf8(forecastTexts[i])) << row;
        EXPECT_EQ(hex(card.cell(card_column::ForecastOdds, row).background), QString::fromUtf8(forecastColours[i]));
        EXPECT_EQ(card.cell(card_column::LiveOdds, row).text, QString::fromUtf8(liveTexts[i])) << row;
        EXPECT_EQ(hex(card.cell(card_column::LiveOdds, row).background), QString::fromUtf8(liveColours[i]));
    }
}

TEST_F(RaceCard, OddsThatRoundToAThresholdTakeTheColourOfTheirText)
{
    // Odds stored with more decimals than the card shows: the colour and the
    // legend go by the figure as shown, 「3.0」 never in the colour of under 3.
    const struct {
        double forecast;
        // The live odds are given as float, so the rounding is also tried with the lower
        // precision.
        float live;
        const char* text;
        const char* colour;
        // The sign ▶ points at the line of the tooltip's legend that applies, so text, colour and
        // legend are checked against each other.
        const char16_t* band;
    } cases[] = {
        {2.96, 2.96f, "3.0", "#80FF80", u"▶ 緑"},
        {2.94, 2.94f, "2.9", "#00FFFF", u"▶ 水色"},
        {4.96, 4.96f, "5.0", "#FFFF80", u"▶ 黄"},
        {19.99, 19.99f, "20.0", "#FF0000", u"▶ 赤"},
    };
    addRace(11);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Falling totals keep case i in row i + 2.
        addRunner(11, i + 1, 50 - i);
        addOdds(11, i + 1, 0, cases[i].forecast);
        addOdds(11, i + 1, 1, cases[i].live);
    }
    const GridData card = draw().card;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        for (const int column : {card_column::ForecastOdds, card_column::LiveOdds}) {
            const Cell& cell = card.cell(column, i + 2);
            EXPECT_EQ(cell.text, QString::fromUtf8(cases[i].text)) << cases[i].forecast;
            EXPECT_EQ(hex(cell.background), QString::fromUtf8(cases[i].colour))
                << cases[i].forecast << " in column " << column;
            EXPECT_TRUE(cell.toolTip.contains(QString::fromUtf16(cases[i].band)))
                << cases[i].forecast << ": " << cell.toolTip.toStdString();
        }
    }
}

TEST_F(RaceCard, RunnersAreListedByTotalRateThenHorseNumber)
{
    // The horses are added out of order, so the expected list can't come from the order of
    // insertion.
    addRace(11);
    addRunner(11, 3, 40);
    addRunner(11, 1, 55.5);
    addRunner(11, 2, 40);
    addRunner(11, 4, QVariant()); // a newcomer without index comes last
    addRunner(11, 7, 60);
    // A negative total separates Null from 0: if Null were read as 0, horse 4 would stand above
    // horse 6 instead of below it.
    addRunner(11, 6, -2);

    // Horses 2 and 3 share the total 40, and the lower number goes first although horse 3 was
    // added before it.
    EXPECT_EQ(horseNumbers(draw().card), QStringList({"7", "1", "2", "3", "6", "4"}));
}

TEST_F(RaceCard, BlindfoldShowsOnlyTheSevenBestOfSixteen)
{
    addRace(11);
    // Totals 16 down to 9 for horses 1–8 except a tie at the cut: horses 7 and
    // 8 both have 10, so the lower number 7 is the seventh runner.
    const double totals[] = {16, 15, 14, 13, 12, 11, 10, 10, 8, 7, 6, 5, 4, 3, 2, 1};
    // Adding from 16 down to 1 puts horse 8 into the table before horse 7, so the tie at the cut
    // is settled by the horse number and not by the order of the rows.
    for (int umaban = 16; umaban >= 1; --umaban)
        addRunner(11, umaban, totals[umaban - 1]);

    const GridData blind = draw(11, true).card;
    EXPECT_EQ(horseNumbers(blind), QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    // Seven runners fill the rows 2 to 8, so the rest begins at row 9. The hidden code is checked
    // as well, since a left-over code would still give away the runner.
    for (int row = 9; row <= kCardRows; ++row) {
        EXPECT_TRUE(blind.cell(card_column::HorseCode, row).text.isEmpty()) << row;
        EXPECT_FALSE(blind.cell(card_column::Detail, row).buttonEnabled) << row;
        // An empty text and not 0.0: these rows are not drawn as runners at all, whereas a runner
        // without live odds would show a figure.
        EXPECT_EQ(blind.cell(card_column::LiveOdds, row).text, QString()) << row;
    }

    // The same data without the limit shows all sixteen, so the short list above is due to the
    // argument.
    EXPECT_EQ(horseNumbers(draw(11, false).card).size(), 16);
}

TEST_F(RaceCard, CardHoldsAtMostEighteenRunners)
{
    addRace(11);
    for (int umaban = 1; umaban <= 20; ++umaban)
        addRunner(11, umaban, 100 - umaban);

    const QStringList shown = horseNumbers(draw().card);
    // Asserted because last() must not be called on an empty list.
    ASSERT_EQ(shown.size(), 18);
    EXPECT_EQ(shown.last(), QStringLiteral("18"));
}

TEST_F(RaceCard, NameCellsAreColouredByTheUsersRanks)
{
    addRace(11);
    addRunner(11, 1, 20,
              {{QStringLiteral("BKISYU"), QStringLiteral("武豊")},
               {QStringLiteral("BKISYCD"), QStringLiteral("00666")},
               {QStringLiteral("BKYUSYA"), QStringLiteral("藤沢和雄")},
               {QStringLiteral("BKYUSCD"), QStringLiteral("01070")}});
    addRunner(11, 2, 10,
              {{QStringLiteral("BKISYU"), QStringLiteral("岡部幸雄")},
               {QStringLiteral("BKISYCD"), QStringLiteral("00100")},
               {QStringLiteral("BKYUSYA"), QStringLiteral("伊藤正徳")},
               {QStringLiteral("BKYUSCD"), QStringLiteral("01020")}});
    // The first argument is the kind of name: 1 for horses, 2 for jockeys and 3 for trainers. Each
    // kind is looked up with its own code, so the same code under another kind has no effect.
    addRank(1, horseCode(1), 1);
    addRank(2, QStringLiteral("00666"), 4);
    addRank(2, QStringLiteral("00666"), 2); // a later duplicate row is not read
    addRank(3, QStringLiteral("01070"), 3);
    addRank(2, horseCode(2), 1);            // a jockey rank under a horse code
    addRank(3, QStringLiteral("01020"), 0); // rank 0 has no colour

    const GridData card = draw().card;
    EXPECT_EQ(hex(card.cell(card_column::Name, 2).background), QStringLiteral("#00FFFF"));
    // The colour belongs to rank 4, the first row stored for this jockey. The second row with rank
    // 2 changes nothing.
    EXPECT_EQ(hex(card.cell(card_column::Jockey, 2).background), QStringLiteral("#FF00FF"));
    EXPECT_EQ(hex(card.cell(card_column::Trainer, 2).background), QStringLiteral("#FFFF80"));
    // Horse 2 keeps the block's colour in all three cells: its code is ranked just as a jockey,
    // its jockey isn't ranked and its trainer has rank 0.
    EXPECT_EQ(hex(card.cell(card_column::Name, 3).background), QStringLiteral("#EEEEEE"));
    EXPECT_EQ(hex(card.cell(card_column::Jockey, 3).background), QStringLiteral("#EEEEEE"));
    EXPECT_EQ(hex(card.cell(card_column::Trainer, 3).background), QStringLiteral("#EEEEEE"));
}

TEST_F(RaceCard, RaceDevelopmentShowsHorseNumbersOfEachGroup)
{
    // The two digits after レース展開 are the group and the place within it. The group is the row and
    // the place p stands in column p + 1, because column 1 holds the label. レース展開22 is therefore
    // cell(3, 2) and レース展開44 is cell(5, 4).
    addRace(11, {{QStringLiteral("レース展開11"), QStringLiteral("05")},
                 {QStringLiteral("レース展開12"), QStringLiteral("12")},
                 {QStringLiteral("レース展開13"), QStringLiteral("00")},
                 {QStringLiteral("レース展開22"), QStringLiteral("03")},
                 {QStringLiteral("レース展開44"), QStringLiteral("30")}});
    const GridData development = draw().development;

    ASSERT_EQ(development.columnCount(), 5);
    ASSERT_EQ(development.rowCount(), 4);
    // The leading zero is dropped: the field holds 05 and the card shows 5.
    EXPECT_EQ(development.cell(2, 1).text, QStringLiteral("5"));
    EXPECT_EQ(development.cell(3, 1).text, QStringLiteral("12"));
    EXPECT_EQ(development.cell(4, 1).text, QString()); // 0: no horse
    EXPECT_EQ(development.cell(3, 2).text, QStringLiteral("3"));
    EXPECT_EQ(development.cell(5, 4).text, QString()); // 30 and above: no horse

    const char* labels[] = {"逃げ", "好位", "中位", "後方"};
    const char* rowColours[] = {"#B0FFFF", "#B9FFB9", "#FFFF80", "#FF8080"};
    // The label column has one colour for all groups, while columns 2 to 5 take the colour of
    // their group.
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(development.cell(1, row).text, QString::fromUtf8(labels[row - 1]));
        EXPECT_EQ(hex(development.cell(1, row).background), QStringLiteral("#004080"));
        EXPECT_EQ(hex(development.cell(1, row).foreground), QStringLiteral("#FFFFFF"));
        for (int column = 2; column <= 5; ++column)
            EXPECT_EQ(hex(development.cell(column, row).background), QString::fromUtf8(rowColours[row - 1]));
    }
}

TEST_F(RaceCard, RaceDevelopmentStaysEmptyWhenItsFirstPlaceIsNull)
{
    // Two other places are filled but レース展開11 is left Null. That field decides for the whole grid,
    // so neither number may be drawn.
    addRace(11, {{QStringLiteral("レース展開12"), QStringLiteral("04")},
                 {QStringLiteral("レース展開21"), QStringLiteral("07")}});
    const GridData development = draw().development;
    for (int row = 1; row <= 4; ++row) {
        // The labels are drawn in any case; only the numbers are left out.
        EXPECT_FALSE(development.cell(1, row).text.isEmpty());
        for (int column = 2; column <= 5; ++column)
            EXPECT_TRUE(development.cell(column, row).text.isEmpty()) << column << "," << row;
    }
}

TEST_F(RaceCard, RaceWithoutRaceRowStillListsItsRunners)
{
    // No race row is added, so the runner has to be found by the race code in its own row.
    addRunner(11, 4, 30);
    addOdds(11, 4, 1, 2.0);

    const RaceCardView view = draw();
    EXPECT_EQ(horseNumbers(view.card), QStringList({"4"}));
    // Without the race row there is no date and venue to find live odds by.
    EXPECT_EQ(view.card.cell(card_column::LiveOdds, 2).text, QStringLiteral("0.0"));
    // The development grid keeps its labels too when there is no race row to read the places from.
    EXPECT_EQ(view.development.cell(1, 1).text, QStringLiteral("逃げ"));
    EXPECT_TRUE(view.development.cell(2, 1).text.isEmpty());
}

TEST_F(RaceCard, LiveWinOddsAreTheDownloadedOddsOnly)
{
    // Horse 5 has both kinds of odds with different values, and horse 6 has a forecast only. A
    // lookup that fell back to the forecast would return 3.3 for horse 6 instead of 0. No race row
    // is needed, as date, venue and race number are passed in.
    addOdds(11, 5, 0, 6.2);
    addOdds(11, 5, 1, 7.5);
    addOdds(11, 6, 0, 3.3);

    EXPECT_FLOAT_EQ(GetTanOdds(database(), kDate, kVenue, 11, 5), 7.5f);
    EXPECT_FLOAT_EQ(GetTanOdds(database(), kDate, kVenue, 11, 6), 0.0f);
    // This call and the next differ from the first in one argument each, the venue and then the
    // race number, so both are shown to take part in the lookup.
    EXPECT_FLOAT_EQ(GetTanOdds(database(), kDate, QStringLiteral("東京"), 11, 5), 0.0f);
    EXPECT_FLOAT_EQ(GetTanOdds(database(), kDate, kVenue, 10, 5), 0.0f);

    // The lookup for the whole race is keyed by horse number and must agree with the one for a
    // single horse. Horse 6 is absent from it rather than present with 0, hence the size of 1.
    const QHash<int, float> race = liveWinOddsOfRace(database(), kDate, kVenue, 11);
    EXPECT_EQ(race.size(), 1);
    EXPECT_FLOAT_EQ(race.value(5), GetTanOdds(database(), kDate, kVenue, 11, 5));
}

} // namespace
