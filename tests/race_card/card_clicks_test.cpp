// Clicks on the race card as data: the horse/sire name toggle of the header,
// the rank request of a name cell and the recolouring by the chosen rank.

#include "card_test_support.h"

#include "display/card_clicks.h"
#include "display/race_card.h"

#include <QHash>
#include <QPair>

#include <gtest/gtest.h>

namespace {

using namespace tarbek::display;
using race_card_test::CardDatabase;
using race_card_test::hex;

// Builds a card of race 11 with two runners before each test. Grid row 1 is the header, so runner
// 1 is in row 2, runner 2 in row 3, and row 4 has no runner. The sire names and codes come from
// the W_UMA rows, joined by horse code. Runner 2 is given no jockey, which the empty-cell test
// relies on.
class CardClicks : public CardDatabase {
protected:
    void SetUp() override
    {
        addRace(11);
        addRunner(11, 1, 20,
                  {{QStringLiteral("BKISYU"), QStringLiteral("武豊")},
                   {QStringLiteral("BKISYCD"), QStringLiteral("00666")},
                   {QStringLiteral("BKYUSYA"), QStringLiteral("藤沢和雄")},
                   {QStringLiteral("BKYUSCD"), QStringLiteral("01070")}});
        addRunner(11, 2, 10, {{QStringLiteral("BKYUSYA"), QStringLiteral("伊藤正徳")}});
        race_card_test::insertRow(database(), QStringLiteral("W_UMA"),
                                  {{QStringLiteral("UMACD"), horseCode(1)},
                                   {QStringLiteral("Fname"), QStringLiteral("サンデーサイレンス")},
                                   {QStringLiteral("SYUBOCD"), QStringLiteral("S0001")}});
        race_card_test::insertRow(database(), QStringLiteral("W_UMA"),
                                  {{QStringLiteral("UMACD"), horseCode(2)},
                                   {QStringLiteral("Fname"), QStringLiteral("ブライアンズタイム")},
                                   {QStringLiteral("SYUBOCD"), QStringLiteral("S0002")}});
        addRank(1, horseCode(2), 2);
        // The runners, the W_UMA rows and the rank must be stored before this call, because the
        // tests then work on the grid it returns and not on the database.
        m_card = sp_set(database(), raceCode(11), false).card;
    }

    // The user's ranks as the rank dialog's table would give them.
    RankLookup ranks()
    {
        return [this](quint8 kind, const QString& code) {
            ++m_lookups;
            return m_ranks.value(qMakePair(int(kind), code), 0);
        };
    }

    GridData m_card;
    // The first key part is the kind: 4 for a sire, 1 for a horse. Sire S0002 and horse 1 are left
    // out on purpose of the lookup, so they come back as 0 and show the plain colour.
    QHash<QPair<int, QString>, int> m_ranks{{{4, QStringLiteral("S0001")}, 4}, {{1, horseCode(2)}, 2}};
    int m_lookups = 0;
};

TEST_F(CardClicks, HeaderToggleShowsSireNamesAndThenHorseNamesAgain)
{
    toggleNameColumn(m_card, ranks());
    EXPECT_EQ(m_card.cell(card_column::Name, 1).text, QStringLiteral("種牡馬"));
    EXPECT_EQ(m_card.cell(card_column::Name, 2).text, QStringLiteral("サンデーサイレンス"));
    EXPECT_EQ(m_card.cell(card_column::Name, 3).text, QStringLiteral("ブライアンズタイム"));
    // The toggle recolours as well as renames: sire S0001 has rank 4 and turns #FF00FF, while
    // S0002 has no rank and loses any colour the horse name had.
    EXPECT_EQ(hex(m_card.cell(card_column::Name, 2).background), QStringLiteral("#FF00FF"));
    EXPECT_EQ(hex(m_card.cell(card_column::Name, 3).background), QStringLiteral("#EEEEEE"));
    EXPECT_EQ(m_card.cell(card_column::Name, 4).text, QString());

    toggleNameColumn(m_card, ranks());
    EXPECT_EQ(m_card.cell(card_column::Name, 1).text, QStringLiteral("馬名"));
    EXPECT_EQ(m_card.cell(card_column::Name, 2).text, QStringLiteral("馬1"));
    EXPECT_EQ(m_card.cell(card_column::Name, 3).text, QStringLiteral("馬2"));
    // Switching back looks the ranks up again under the horse codes, so the sire's colour in row 2
    // must disappear and horse 2 gets its rank 2 colour.
    EXPECT_EQ(hex(m_card.cell(card_column::Name, 2).background), QStringLiteral("#EEEEEE"));
    EXPECT_EQ(hex(m_card.cell(card_column::Name, 3).background), QStringLiteral("#80FF80"));
    // Only the rows with a runner ask for a rank.
    EXPECT_EQ(m_lookups, 4);
}

TEST_F(CardClicks, ClickActionsByCell)
{
    // The action depends on the position alone, not on the cell's content. An empty name cell
    // therefore also gives RankMark, and rankRequestFor has to turn it down.
    EXPECT_EQ(cardClickAction(card_column::Name, 1), CardClick::ToggleNames);
    EXPECT_EQ(cardClickAction(card_column::Jockey, 1), CardClick::None);
    for (int column : {card_column::Name, card_column::Jockey, card_column::Trainer})
        EXPECT_EQ(cardClickAction(column, 2), CardClick::RankMark) << column;
    EXPECT_EQ(cardClickAction(4, 2), CardClick::None);
    EXPECT_EQ(cardClickAction(card_column::Detail, 2), CardClick::None);
}

TEST_F(CardClicks, NameCellsAskForTheRankOfTheirEntity)
{
    const auto horse = rankRequestFor(m_card, card_column::Name, 3);
    ASSERT_TRUE(horse.has_value());
    // The request carries the kind, the code, the name shown and the grid row, so the chosen rank
    // can be applied to the same cell. The row is 3 for horse 2 because of the header.
    EXPECT_EQ(*horse, (RankRequest{QStringLiteral("1"), horseCode(2), QStringLiteral("馬2"), 3}));

    const auto jockey = rankRequestFor(m_card, card_column::Jockey, 2);
    ASSERT_TRUE(jockey.has_value());
    EXPECT_EQ(*jockey, (RankRequest{QStringLiteral("2"), QStringLiteral("00666"), QStringLiteral("武豊"), 2}));

    const auto trainer = rankRequestFor(m_card, card_column::Trainer, 3);
    ASSERT_TRUE(trainer.has_value());
    EXPECT_EQ(trainer->MyKubun, QStringLiteral("3"));
    // The setup gives this trainer a name but no code, and a request is still made.
    EXPECT_EQ(trainer->MyName, QStringLiteral("伊藤正徳"));

    // After the toggle the same column asks for kind 4 with the sire's code, so the request
    // follows what the column currently shows.
    toggleNameColumn(m_card, ranks());
    const auto sire = rankRequestFor(m_card, card_column::Name, 2);
    ASSERT_TRUE(sire.has_value());
    EXPECT_EQ(*sire,
              (RankRequest{QStringLiteral("4"), QStringLiteral("S0001"), QStringLiteral("サンデーサイレンス"), 2}));
}

TEST_F(CardClicks, EmptyNameCellOpensNoDialog)
{
    // Runner 2 has no jockey; row 4 has no runner at all.
    EXPECT_FALSE(rankRequestFor(m_card, card_column::Jockey, 3).has_value());
    EXPECT_FALSE(rankRequestFor(m_card, card_column::Name, 4).has_value());
    // Column 4 is not a name column, and row 1 is the header, so neither has an entity to rank.
    EXPECT_FALSE(rankRequestFor(m_card, 4, 2).has_value());
    EXPECT_FALSE(rankRequestFor(m_card, card_column::Name, 1).has_value());
}

TEST_F(CardClicks, ChosenRankRecoloursTheClickedCell)
{
    // These calls build on each other: rank 1 colours the cell, the unknown rank 9 must leave that
    // colour standing, and 0 resets it to the plain background.
    applyRankMark(m_card, card_column::Jockey, 2, 1);
    EXPECT_EQ(hex(m_card.cell(card_column::Jockey, 2).background), QStringLiteral("#00FFFF"));
    applyRankMark(m_card, card_column::Jockey, 2, 9);
    EXPECT_EQ(hex(m_card.cell(card_column::Jockey, 2).background), QStringLiteral("#00FFFF"));
    applyRankMark(m_card, card_column::Jockey, 2, 0);
    EXPECT_EQ(hex(m_card.cell(card_column::Jockey, 2).background), QStringLiteral("#EEEEEE"));
    applyRankMark(m_card, card_column::Name, 3, 4);
    EXPECT_EQ(hex(m_card.cell(card_column::Name, 3).background), QStringLiteral("#FF00FF"));
}

} // namespace
