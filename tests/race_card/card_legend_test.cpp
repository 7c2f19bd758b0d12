// The tooltips that explain the race screen's colours and marks: each one
// names the colour the cell really has, and the race buttons say what race
// they stand for.

#include "card_test_support.h"

#include "display/card_colours.h"
#include "display/card_legend.h"
#include "display/race_buttons.h"
#include "display/race_card.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tarbek::display;
using race_card_test::CardDatabase;

// The colour words of the legends and the colours they stand for.
QString colourWord(const std::optional<Colour>& colour)
{
    // No colour gives an empty word, the same as markedWord returns for a tooltip without a marked
    // line. An unpainted value therefore passes only if its legend marks nothing.
    if (!colour)
        return {};
    // Two shades share the word 黄 and two share 緑, so a comparison by word cannot tell those
    // apart. A colour missing from the table reads "?" instead of an empty string, which would
    // pass for a tooltip that marks nothing.
    const QHash<quint32, QString> words{
        {0x00FFFF, QStringLiteral("水色")}, {0x80FF80, QStringLiteral("緑")}, {0xFFFF80, QStringLiteral("黄")},
        {0xFF8000, QStringLiteral("橙")},   {0xFF0000, QStringLiteral("赤")}, {0xEEEEEE, QStringLiteral("灰")},
        {0xFF00FF, QStringLiteral("赤紫")}, {0x0000FF, QStringLiteral("青")}, {0x000000, QStringLiteral("黒")},
        {0xFFFF00, QStringLiteral("黄")},   {0xFFFFFF, QStringLiteral("白")}, {0x00FF00, QStringLiteral("緑")}};
    return words.value(colour->rgb(), QStringLiteral("?"));
}

// The colour word of the line a tooltip marks as the value's own.
QString markedWord(const QString& tip)
{
    // The first line starting with the mark counts. mid(2) drops the mark and its space, and
    // section() keeps what stands before the full-width colon, so "▶ 赤：..." gives 赤.
    for (const QString& line : tip.split(u'\n')) {
        if (line.startsWith(QStringLiteral("▶ ")))
            return line.mid(2).section(QStringLiteral("："), 0, 0);
    }
    return {};
}

TEST(CardLegend, EachTooltipMarksTheColourTheCellIsPainted)
{
    // Each scale pairs the function that paints with the function that explains, both brought to
    // take a double so that one loop can serve them all. The values lie on both sides of the band
    // edges, such as 2.9 and 3.0 for the odds, where the two functions would first drift apart.
    // Brackets 0, 9 and 2.5 are outside the range 1 to 8 and must still agree. A rank without a
    // colour is compared as the card's grey, so its legend has to mark that band.
    const struct {
        const char* scale;
        std::function<std::optional<Colour>(double)> colour;
        std::function<QString(double)> tip;
        QList<double> values;
    } scales[] = {
        {"win odds", SpreadCellsColorOdds, oddsColourTip, {0, 0.1, 2.9, 3.0, 4.9, 5.0, 9.9, 10.0, 19.9, 20.0, 250.0}},
        {"speed figure",
         SpreadCellsColorUserUmaB,
         speedFigureColourTip,
         {-5, 0, 0.1, 69.9, 70, 79.9, 80, 89.9, 90, 120}},
        {"user rank",
         [](double rank) { return rankColour(int(rank)).value_or(kCardGrey); },
         [](double rank) { return rankColourTip(int(rank)); },
         {0, 1, 2, 3, 4}},
        {"race button",
         [](double pattern) { return raceButtonColour(pattern); },
         oddsPatternMeaning,
         {0, 1, 2, 3, 4, 5, 9}},
        {"bracket",
         [](double bracket) { return bracketColours(QString::number(bracket)).background; },
         [](double bracket) { return bracketColourTip(QString::number(bracket)); },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2.5}},
    };
    for (const auto& scale : scales) {
        // No colour is written down here: the tooltip is held against whatever the painting
        // function returns. Changing a band in one of the two functions alone fails at the value
        // concerned, and the message names the scale and that value.
        for (const double value : scale.values)
            EXPECT_EQ(markedWord(scale.tip(value)), colourWord(scale.colour(value))) << scale.scale << " " << value;
    }
    for (const char* seibet : {"0", "1", "2"}) {
        const auto colours = sexColours(QString::fromLatin1(seibet));
        // sexColours returns an optional, so it must be known to hold a value before the
        // background is read from it below.
        ASSERT_TRUE(colours);
        EXPECT_EQ(markedWord(sexColourTip(QString::fromLatin1(seibet))), colourWord(colours->background)) << seibet;
    }
    EXPECT_TRUE(sexColourTip(QStringLiteral(" ")).isEmpty());
    // Besides the four styles, a padded, an empty and an unknown code go to both functions, which
    // must treat them alike: if one trimmed the spaces and the other did not, " 差 " would fail.
    for (const char16_t* style : {u"逃", u"先", u"差", u"追", u" 差 ", u"", u"?"}) {
        const QString code = QString::fromUtf16(style);
        EXPECT_EQ(markedWord(runningStyleColourTip(code)), colourWord(runningStyleColour(code))) << code.toStdString();
    }
    EXPECT_EQ(markedWord(bracketColourTip(QStringLiteral(" "))), QStringLiteral("灰"));
}

TEST(CardLegend, TrainingMarksAreNamedAndAnEmptyMarkHasNoTip)
{
    const struct {
        const char16_t* mark;
        const char16_t* meaning;
    } marks[] = {{u"◎", u"絶好"}, {u"↑", u"上向き"}, {u"→", u"平行線"}, {u"↓", u"下降気味"}, {u"×", u"不安あり"}};
    // The whole start of the marked line is compared, for example "▶ ↑：上向き", so the right meaning
    // beside the wrong mark does not pass.
    for (const auto& mark : marks) {
        const QString tip = trainingMarkTip(QString::fromUtf16(mark.mark));
        EXPECT_TRUE(tip.contains(QStringLiteral("▶ ") + QString::fromUtf16(mark.mark) + QStringLiteral("：") +
                                 QString::fromUtf16(mark.meaning)))
            << tip.toStdString();
    }
    EXPECT_TRUE(trainingMarkTip(QString()).isEmpty());
}

// Adds nothing to CardDatabase; it gives the tests below a suite name of their own while they use
// its database and its add functions.
class CardTooltips : public CardDatabase {};

TEST_F(CardTooltips, TheDrawnCardExplainsItsColouredCells)
{
    // All rows go in before sp_set is called, because the card is drawn from what the database
    // holds at that moment. One runner is enough: it stands in row 2 and leaves row 3 empty for
    // the last two checks.
    addRace(11);
    addRunner(11, 1, 20,
              {{QStringLiteral("SEIBET"), QStringLiteral("1")},
               {QStringLiteral("WAKBAN"), QStringLiteral("4")},
               {QStringLiteral("NENREI"), QStringLiteral("3")},
               {QStringLiteral("TKYAJIR1"), QStringLiteral("4")},
               {QStringLiteral("BKISYU"), QStringLiteral("武豊")},
               {QStringLiteral("BKISYCD"), QStringLiteral("00666")},
               {QStringLiteral("スピード指数"), QStringLiteral("00850000000000000000000000")}});
    // The two odds lie in different bands, 4.2 between 3 and 5 and 12.5 between 10 and 20. Were
    // the forecast and live columns swapped, the marked words would be swapped too and both checks
    // would fail.
    addOdds(11, 1, 0, 4.2);
    addOdds(11, 1, 1, 12.5);
    // The rank is stored under 00666, the jockey code given to the runner above. The horse itself
    // gets none, which is why its name is expected to be grey while the jockey's cell has a rank
    // colour.
    addRank(2, QStringLiteral("00666"), 3);
    race_card_test::insertRow(
        database(), QStringLiteral("W_UMA"),
        {{QStringLiteral("UMACD"), horseCode(1)}, {QStringLiteral("kyakusitsu"), QStringLiteral("追")}});

    const GridData card = sp_set(database(), raceCode(11), false).card;
    EXPECT_EQ(markedWord(card.cell(7, 2).toolTip), QStringLiteral("赤")) << "a filly";
    EXPECT_EQ(markedWord(card.cell(card_column::Umaban, 2).toolTip), QStringLiteral("青")) << "bracket 4";
    EXPECT_EQ(markedWord(card.cell(10, 2).toolTip), QStringLiteral("赤")) << "追込";
    EXPECT_TRUE(card.cell(card_column::Training, 2).toolTip.contains(QStringLiteral("▶ ↑")));
    EXPECT_EQ(markedWord(card.cell(card_column::ForecastOdds, 2).toolTip), QStringLiteral("緑"));
    EXPECT_EQ(markedWord(card.cell(card_column::LiveOdds, 2).toolTip), QStringLiteral("橙"));
    EXPECT_EQ(markedWord(card.cell(card_column::FirstSpeedFigure, 2).toolTip), QStringLiteral("緑"));
    EXPECT_EQ(markedWord(card.cell(card_column::Jockey, 2).toolTip), QStringLiteral("黄"));
    EXPECT_EQ(markedWord(card.cell(card_column::Name, 2).toolTip), QStringLiteral("灰")) << "no rank yet";
    // Empty rows explain nothing.
    EXPECT_TRUE(card.cell(card_column::Name, 3).toolTip.isEmpty());
    EXPECT_TRUE(card.cell(card_column::ForecastOdds, 3).toolTip.isEmpty());
}

TEST_F(CardTooltips, ARaceButtonNamesItsPostTimeCourseClassAndPattern)
{
    addRace(11, {{QStringLiteral("HASOU"), QStringLiteral("15:40")},
                 {QStringLiteral("SHIBADA"), QStringLiteral("1")},
                 {QStringLiteral("kyori"), QStringLiteral("2000")},
                 {QStringLiteral("grade"), QStringLiteral("0")},
                 {QStringLiteral("TOKU15"), QStringLiteral("皐月賞")},
                 {QStringLiteral("JYOKEN1"), QStringLiteral("00004")},
                 {QStringLiteral("パターン"), 1}});
    // Race 12 is added without any details, and races 1 to 10 are not added at all, so one call to
    // SetRno covers a full, a bare and an absent race.
    addRace(12);

    const auto buttons = SetRno(database(), kVenue);
    const QStringList lines = buttons[10].toolTip.split(u'\n');
    // The lines are read by index below, so a shorter tooltip has to end the test here. The legend
    // of the pattern comes after the three lines on the race, hence at least four.
    ASSERT_GE(lines.size(), 4) << buttons[10].toolTip.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("11R　15:40発走"));
    // The second line joins the course and the race title: 1 in SHIBADA and 2000 in kyori read as
    // 芝2000m, and 0 in grade puts ＧⅠ before the name from TOKU15.
    EXPECT_EQ(lines[1], QStringLiteral("芝2000m　ＧⅠ 皐月賞"));
    EXPECT_EQ(lines[2], QStringLiteral("オープン"));
    EXPECT_EQ(markedWord(buttons[10].toolTip), QStringLiteral("青"));
    // A race without its details still says what its colour means.
    EXPECT_TRUE(buttons[11].toolTip.startsWith(QStringLiteral("12R\n")));
    EXPECT_EQ(markedWord(buttons[11].toolTip), QStringLiteral("黒"));
    // The list starts at race 1, so index 0 is a race that was never added; its button has no
    // tooltip, not even the legend.
    EXPECT_TRUE(buttons[0].toolTip.isEmpty());
}

// The class reads as the report names it, not as the figure of its code.
TEST_F(CardTooltips, ARaceButtonNamesTheClassAsTheReportDoes)
{
    const struct {
        int race;
        const char* code;
        const char16_t* name;
    } cases[] = {{1, "00001", u"新馬"},      {2, "00003", u"未勝利"},    {3, "05000", u"1勝クラス"},
                 {4, "10000", u"2勝クラス"}, {5, "16000", u"3勝クラス"}, {6, "00004", u"オープン"}};
    for (const auto& c : cases)
        addRace(c.race, {{QStringLiteral("JYOKEN1"), QString::fromLatin1(c.code)}});
    // One call after all six races are stored, since the buttons for the whole venue come back
    // together; race n is then found at index n - 1.
    const auto buttons = SetRno(database(), kVenue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QStringList lines = buttons[c.race - 1].toolTip.split(u'\n');
        ASSERT_GE(lines.size(), 2);
        // The class is the second line here but the third in the test above: these races have
        // neither course nor title, and the line for those is left out rather than kept empty.
        EXPECT_EQ(lines[1], QString::fromUtf16(c.name));
    }
}

} // namespace
