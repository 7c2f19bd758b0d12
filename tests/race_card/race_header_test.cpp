// The race header labels, the class code and the late-race number read from
// W_DEN1 by Read_DEN1.

#include "card_test_support.h"

#include "display/race_header.h"

#include <gtest/gtest.h>

namespace {

using namespace tarbek::display;
using race_card_test::CardDatabase;
using race_card_test::hex;

// Adds nothing to CardDatabase; it gives these tests a suite name of their own while they share
// its database() and addRace().
class RaceHeaderTest : public CardDatabase {};

TEST_F(RaceHeaderTest, ShowTheRaceConditions)
{
    // Several columns feed one label. SHIBADA "1", kyori 2000, grade "0" and TOKU15 become "芝2000
    // ＧⅠ 皐月賞", and pace "1" ends up as the full-width "Ｍ" after its caption.
    addRace(11, {{QStringLiteral("HASOU"), QStringLiteral("15:40")},
                 {QStringLiteral("SHIBADA"), QStringLiteral("1")},
                 {QStringLiteral("kyori"), 2000},
                 {QStringLiteral("grade"), QStringLiteral("0")},
                 {QStringLiteral("TOKU15"), QStringLiteral("皐月賞")},
                 {QStringLiteral("JYONS"), QStringLiteral("1")},
                 {QStringLiteral("JYOKEN1"), QStringLiteral("00004")},
                 {QStringLiteral("BEBAHN"), QStringLiteral("定量")},
                 {QStringLiteral("pace"), QStringLiteral("1")},
                 {QStringLiteral("レース短評"), QStringLiteral("混戦模様")}});

    const RaceHeader header = Read_DEN1(database(), kPrefix, 11);
    // Stops the test here when no labels came back, because dereferencing an empty optional below
    // would be undefined.
    ASSERT_TRUE(header.labels.has_value());
    const RaceHeaderLabels& labels = *header.labels;
    EXPECT_EQ(labels.Label4.text, QStringLiteral("15:40"));
    EXPECT_EQ(labels.Label1[0].text, QStringLiteral("芝2000 ＧⅠ 皐月賞"));
    EXPECT_EQ(labels.Label1[1].text, QStringLiteral("３歳 ｵｰﾌﾟﾝ 定量"));
    EXPECT_EQ(labels.Label1[1].toolTip, QStringLiteral("オープン")) << "the class as the report names it";
    EXPECT_EQ(labels.Label1[2].text, QStringLiteral("予想ペース　Ｍ"));
    EXPECT_EQ(labels.Label1[3].text, QStringLiteral("混戦模様"));
    // CurJyoken1 carries the stored JYOKEN1 unchanged, leading zeros included, beside the readable
    // class in Label1[1].
    EXPECT_EQ(labels.CurJyoken1, QStringLiteral("00004"));
}

// The conditions keep the class figure of the code (1600); their tooltip
// names the class as the report does.
TEST_F(RaceHeaderTest, NameTheClassAsTheReportDoesInTheConditionsTooltip)
{
    addRace(11, {{QStringLiteral("JYONS"), QStringLiteral("3")}, {QStringLiteral("JYOKEN1"), QStringLiteral("16000")}});
    const RaceHeaderLabels labels = *Read_DEN1(database(), kPrefix, 11).labels;
    EXPECT_TRUE(labels.Label1[1].text.contains(QStringLiteral("1600"))) << labels.Label1[1].text.toStdString();
    EXPECT_EQ(labels.Label1[1].toolTip, QStringLiteral("3勝クラス"));
}

// Beside the race's own heading: which race of which venue, and how many run.
TEST_F(RaceHeaderTest, NameTheVenueTheRaceAndTheFieldSize)
{
    addRace(11, {{QStringLiteral("basyo"), QStringLiteral("東京")}, {QStringLiteral("TOSU"), 16}});
    EXPECT_EQ(Read_DEN1(database(), kPrefix, 11).labels->raceIdentity.text, QStringLiteral("東京 11R　16頭"));

    // These cases call raceIdentityText directly, without a database. A trailing space in the
    // venue is dropped, 0 runners leave out the whole "頭" part rather than showing 0, and an empty
    // venue leaves no space before the race number.
    const struct {
        const char* venue;
        int race;
        int runners;
        const char16_t* expected;
    } cases[] = {
        {"京都", 1, 8, u"京都 1R　8頭"},
        {"京都 ", 12, 0, u"京都 12R"}, // a field not yet known
        {"", 5, 10, u"5R　10頭"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raceIdentityText(QString::fromUtf8(c.venue), c.race, c.runners), QString::fromUtf16(c.expected));
}

TEST_F(RaceHeaderTest, HaveTheirStyles)
{
    // The row is given no field values, so the styles checked below hold even for labels that have
    // nothing to show.
    addRace(11);
    const RaceHeaderLabels labels = *Read_DEN1(database(), kPrefix, 11).labels;

    EXPECT_EQ(hex(labels.Label4.background), QStringLiteral("#FF0000"));
    EXPECT_EQ(hex(labels.Label4.foreground), QStringLiteral("#FFFFFF"));
    EXPECT_TRUE(labels.Label4.bold);
    EXPECT_TRUE(labels.Label4.framed);
    EXPECT_EQ(labels.Label4.alignment, Qt::AlignCenter);
    EXPECT_EQ(hex(labels.Label1[0].foreground), QStringLiteral("#000000"));
    EXPECT_EQ(hex(labels.Label1[1].foreground), QStringLiteral("#000000"));
    EXPECT_EQ(hex(labels.Label1[2].foreground), QStringLiteral("#C000C0"));
    EXPECT_EQ(hex(labels.Label1[3].foreground), QStringLiteral("#FF0000"));
    for (const HeaderLabel& label : labels.Label1)
        EXPECT_TRUE(label.bold);
    // Size is set per label: the race comment is larger while the conditions line, equally bold,
    // is not.
    EXPECT_TRUE(labels.Label1[3].larger);
    EXPECT_FALSE(labels.Label1[0].larger);
}

TEST_F(RaceHeaderTest, EmptyFieldsGiveTheirFallbacks)
{
    addRace(11);
    const RaceHeaderLabels labels = *Read_DEN1(database(), kPrefix, 11).labels;
    // What remains is the two separators between the three parts of "芝2000 ＧⅠ 皐月賞". Empty parts
    // keep their separators, and a missing kyori does not show as 0.
    EXPECT_EQ(labels.Label1[0].text, QStringLiteral("  "));
    EXPECT_EQ(labels.Label1[2].text, QStringLiteral("予想ペース　"));
    // A race without comment still shows one full-width space.
    EXPECT_EQ(labels.Label1[3].text, QStringLiteral("\u3000"));
    // QString compares a null string equal to an empty one, so this accepts either.
    EXPECT_EQ(labels.CurJyoken1, QString());
}

TEST_F(RaceHeaderTest, RaceWithoutRowLeavesLabelsButCountsTheVenuesRaces)
{
    // Races 1 to 5 exist but race 11 is asked for. The labels stay without a value, while the
    // late-race number still comes from the venue's row count: 5 - 3 = 2.
    for (int race = 1; race <= 5; ++race)
        addRace(race);
    const RaceHeader header = Read_DEN1(database(), kPrefix, 11);
    EXPECT_FALSE(header.labels.has_value());
    EXPECT_EQ(header.LateRaceFrom, 2);
}

TEST_F(RaceHeaderTest, LateRaceFromIsTheRaceCountMinusThree)
{
    // Twelve races of the venue give 12 - 3 = 9. If the row with the other prefix were counted as
    // well, the result would be 10.
    for (int race = 1; race <= 12; ++race)
        addRace(race);
    // A race of another venue's prefix does not count.
    race_card_test::insertRow(database(), QStringLiteral("W_DEN1"),
                              {{QStringLiteral("RACECD"), QStringLiteral("0420000301") + QStringLiteral("05")}});
    EXPECT_EQ(Read_DEN1(database(), kPrefix, 12).LateRaceFrom, 9);
}

TEST_F(RaceHeaderTest, LateRaceFromIsNeverNegative)
{
    // Two races would give 2 - 3 = -1; the result is held at 0.
    addRace(1);
    addRace(2);
    EXPECT_EQ(Read_DEN1(database(), kPrefix, 1).LateRaceFrom, 0);
}

TEST_F(RaceHeaderTest, NoVenueLeavesLateRaceFromAsItIs)
{
    // Race 11 is stored, so the missing results come from the empty prefix alone. LateRaceFrom has
    // no value at all here, which differs from the 0 a venue with few races gets.
    addRace(11);
    const RaceHeader header = Read_DEN1(database(), QString(), 11);
    EXPECT_FALSE(header.LateRaceFrom.has_value());
    EXPECT_FALSE(header.labels.has_value());
}

TEST(GradeText, NamesTheThreeGrades)
{
    // The codes start at 0, so code "0" is grade one. Any other code tried here, and a null
    // string, gives an empty text instead of an error.
    EXPECT_EQ(gradeText(QStringLiteral("0")), QStringLiteral("ＧⅠ"));
    EXPECT_EQ(gradeText(QStringLiteral("1")), QStringLiteral("ＧⅡ"));
    EXPECT_EQ(gradeText(QStringLiteral("2")), QStringLiteral("ＧⅢ"));
    EXPECT_EQ(gradeText(QStringLiteral("3")), QString());
    EXPECT_EQ(gradeText(QString()), QString());
}

} // namespace
