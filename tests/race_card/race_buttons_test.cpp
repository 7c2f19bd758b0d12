// Meeting date, venue buttons and race buttons of the main window as data.

#include "card_test_support.h"

#include "display/race_buttons.h"

#include <gtest/gtest.h>

namespace {

using namespace tarbek::display;
using race_card_test::CardDatabase;
using race_card_test::hex;
using race_card_test::insertRow;

// Adds nothing to the database fixture; the name of its own groups these tests.
class RaceSelection : public CardDatabase {};

TEST_F(RaceSelection, OnlyTheVenuesRacesAreEnabledColouredByPattern)
{
    // Races 1, 2 and 5 leave gaps on purpose, so that buttons filled one after another instead of
    // by race number would fail.
    addRace(1, {{QStringLiteral("パターン"), 1}});
    addRace(2, {{QStringLiteral("パターン"), 3}});
    addRace(5); // no pattern
    // Races of another venue and a race number without button.
    insertRow(database(), QStringLiteral("W_DEN1"),
              {{QStringLiteral("RACECD"), QStringLiteral("042000030107")},
               {QStringLiteral("basyo"), QStringLiteral("東京")},
               {QStringLiteral("パターン"), 5}});
    // The venue matches but race 13 has no button. It must be passed over without disturbing the
    // others.
    insertRow(database(), QStringLiteral("W_DEN1"),
              {{QStringLiteral("RACECD"), kPrefix + QStringLiteral("13")}, {QStringLiteral("basyo"), kVenue}});

    const auto buttons = SetRno(database(), kVenue);
    for (int i = 0; i < kRaceButtons; ++i) {
        // Buttons count from 0 and races from 1, so races 1, 2 and 5 are the indexes 0, 1 and 4.
        const bool expected = i == 0 || i == 1 || i == 4;
        EXPECT_EQ(buttons[i].enabled, expected) << "button " << i + 1;
        if (!expected) {
            // A disabled button carries an invalid colour, which is not the same as black: black
            // is what an enabled race without a pattern gets.
            EXPECT_FALSE(buttons[i].textColour.isValid()) << "button " << i + 1;
        }
    }
    EXPECT_EQ(hex(buttons[0].textColour), QStringLiteral("#0000FF"));
    EXPECT_EQ(hex(buttons[1].textColour), QStringLiteral("#FFFF80"));
    EXPECT_EQ(hex(buttons[4].textColour), QStringLiteral("#000000"));

    // The code 042000030107 ends in 07, so the race lands on index 6. The name in basyo decides
    // which venue it belongs to.
    const auto tokyo = SetRno(database(), QStringLiteral("東京"));
    EXPECT_TRUE(tokyo[6].enabled);
    EXPECT_EQ(hex(tokyo[6].textColour), QStringLiteral("#FF00FF"));
    EXPECT_FALSE(tokyo[0].enabled);
}

TEST_F(RaceSelection, VenueWithoutRacesEnablesNoButton)
{
    // With a race at another venue in the table, the result comes from the venue filter and not
    // from an empty table.
    addRace(1);
    for (const RaceButton& button : SetRno(database(), QStringLiteral("京都")))
        EXPECT_FALSE(button.enabled);
}

TEST_F(RaceSelection, VenueButtonsFollowKnoAndStopAtThree)
{
    // The rows are inserted as kno 3, 1, 4, 2, so the order of insertion can't pass for sorting.
    // Sorted they read 中山, 阪神, 京都, 小倉, and the fourth is dropped.
    const struct {
        int kno;
        const char* name;
        QVariant prefix;
    } venues[] = {{3, "京都", QStringLiteral("0020000301")},
                  {1, "中山", QStringLiteral("0520000301")},
                  {4, "小倉", QStringLiteral("0320000101")},
                  {2, "阪神", QVariant()}};
    for (const auto& venue : venues)
        insertRow(database(), QStringLiteral("T_kaisaiti"),
                  {{QStringLiteral("kno"), venue.kno},
                   {QStringLiteral("kaisaiti"), QString::fromUtf8(venue.name)},
                   {QStringLiteral("RACECD"), venue.prefix}});

    const QList<VenueButton> buttons = GetKaisaichi(database());
    // Stops the test before at() is called with an index beyond the list.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.at(0), (VenueButton{QStringLiteral("中山"), QStringLiteral("0520000301")}));
    // A venue without prefix gets one full-width space.
    EXPECT_EQ(buttons.at(1), (VenueButton{QStringLiteral("阪神"), QStringLiteral("\u3000")}));
    EXPECT_EQ(buttons.at(2), (VenueButton{QStringLiteral("京都"), QStringLiteral("0020000301")}));
}

TEST_F(RaceSelection, MeetingDateComesFromTheMeetingTable)
{
    // Asked before the insert: an empty table gives no value at all, not an empty string.
    EXPECT_FALSE(GetKaisaibi(database()).has_value());
    insertRow(database(), QStringLiteral("T_kaisaibiM"),
              {{QStringLiteral("seq"), 1}, {QStringLiteral("kaisaibi"), QStringLiteral("20000409")}});
    EXPECT_EQ(GetKaisaibi(database()), std::optional<QString>(QStringLiteral("20000409")));
}

TEST(MeetingDateLabel, KeepsLeadingZerosOfMonthAndDay)
{
    // The date is split as text into four, two and two digits, so 0409 stays 04月09日. Going through
    // numbers would lose the zeros.
    EXPECT_EQ(kaisaibiLabelText(QStringLiteral("20000409")), QStringLiteral("開催日：2000年04月09日"));
    EXPECT_EQ(kaisaibiLabelText(QStringLiteral("20011231")), QStringLiteral("開催日：2001年12月31日"));
    EXPECT_EQ(kaisaibiLabelText(QString()), QStringLiteral("開催日：")) << "no date yet";
}

TEST(RaceCode, IsThePrefixAndTheTwoDigitRaceNumber)
{
    // The number is padded to two digits: 5 becomes 05 and 12 stays as it is, which makes twelve
    // characters with this ten-character prefix.
    EXPECT_EQ(raceCodeFor(QStringLiteral("0520000301"), 5), QStringLiteral("052000030105"));
    EXPECT_EQ(raceCodeFor(QStringLiteral("0520000301"), 12), QStringLiteral("052000030112"));
}

} // namespace
