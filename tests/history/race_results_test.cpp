/*
 * Checks how a bet's combination text becomes horse numbers and back, and how the finishing order
 * is worked out from the payouts alone. Both tests run a table of cases through pure functions,
 * with no database. An empty list stands for a text that cannot be read, or for a place that
 * nobody holds or the payouts do not tell.
 */
#include "history/race_results.h"

#include <gtest/gtest.h>

using namespace tarbek::history;

namespace {

TEST(RaceResults, CombinationTextsReadAndWriteBack)
{
    struct Case {
        BetKind bet;
        const char* text;
        QList<int> numbers;
        const char* stored;
    };
    // Horse numbers take two digits each and bracket numbers one, so "36" is brackets 3 and 6
    // while "0512" is horses 5 and 12.
    const Case cases[] = {
        {BetKind::Win, "7", {7}, "7"},
        {BetKind::Place, "12", {12}, "12"},
        {BetKind::BracketQuinella, "36", {3, 6}, "36"},
        {BetKind::Quinella, "0512", {5, 12}, "0512"},
        {BetKind::Quinella, "512", {5, 12}, "0512"}, // stored as a number, its leading zero lost
        {BetKind::Exacta, "1205", {12, 5}, "1205"},
        {BetKind::Trifecta, "050112", {5, 1, 12}, "050112"},
        {BetKind::Trio, " 010512 ", {1, 5, 12}, "010512"},
        {BetKind::Quinella, "", {}, ""},
        {BetKind::Quinella, "  ", {}, ""},
        {BetKind::Quinella, "0500", {}, ""}, // no horse 0
        {BetKind::Trio, "0105121", {}, ""},  // too long
        {BetKind::Exacta, "05-12", {}, ""},  // not digits
        {BetKind::Win, "0", {}, ""},
    };
    for (const Case& c : cases) {
        const QList<int> numbers = combinationNumbers(c.bet, QString::fromLatin1(c.text));
        EXPECT_EQ(numbers, c.numbers) << c.text;
        // A refused text has no numbers to write back, so stored is not looked at in those cases.
        if (!numbers.isEmpty()) {
            EXPECT_EQ(combinationText(Payout{c.bet, numbers, 100}), QString::fromLatin1(c.stored)) << c.text;
        }
    }
}

Payout pay(BetKind bet, QList<int> numbers)
{
    // The amount is the same for each payout, so the places can only come from the bets and their
    // numbers.
    return Payout{bet, std::move(numbers), 100};
}

TEST(RaceResults, FinishingPlacesFromThePayouts)
{
    struct Case {
        const char* name;
        QList<Payout> payouts;
        FinishingPlaces places;
    };
    // The places are the lists of first, second and third. Two winners leave second empty and the
    // next horse is third. Without a trifecta, third is what remains: trio 1-3-6 less 3 and 1
    // leaves 6. Without a win payout nothing is derived, even if a place was paid.
    const Case cases[] = {
        {"ordinary",
         {pay(BetKind::Win, {6}), pay(BetKind::Exacta, {6, 3}), pay(BetKind::Trifecta, {6, 3, 8})},
         {{6}, {3}, {8}}},
        {"dead heat for first",
         {pay(BetKind::Win, {2}), pay(BetKind::Win, {5}), pay(BetKind::Exacta, {2, 5}), pay(BetKind::Exacta, {5, 2}),
          pay(BetKind::Trifecta, {2, 5, 7}), pay(BetKind::Trifecta, {5, 2, 7})},
         {{2, 5}, {}, {7}}},
        {"dead heat for second",
         {pay(BetKind::Win, {1}), pay(BetKind::Exacta, {1, 4}), pay(BetKind::Exacta, {1, 9})},
         {{1}, {4, 9}, {}}},
        {"dead heat for third",
         {pay(BetKind::Win, {1}), pay(BetKind::Exacta, {1, 2}), pay(BetKind::Trifecta, {1, 2, 3}),
          pay(BetKind::Trifecta, {1, 2, 4})},
         {{1}, {2}, {3, 4}}},
        {"no trifecta: third from the trio",
         {pay(BetKind::Win, {3}), pay(BetKind::Exacta, {3, 1}), pay(BetKind::Trio, {1, 3, 6})},
         {{3}, {1}, {6}}},
        {"no exacta: second from the quinella",
         {pay(BetKind::Win, {3}), pay(BetKind::Quinella, {1, 3}), pay(BetKind::Place, {3}), pay(BetKind::Place, {1}),
          pay(BetKind::Place, {6})},
         {{3}, {1}, {6}}},
        {"two places paid only",
         {pay(BetKind::Win, {1}), pay(BetKind::Exacta, {1, 2}), pay(BetKind::Place, {1}), pay(BetKind::Place, {2})},
         {{1}, {2}, {}}},
        {"no win payout", {pay(BetKind::Place, {1})}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(finishingPlaces(c.payouts), c.places) << c.name;
}

} // namespace
