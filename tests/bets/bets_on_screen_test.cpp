// What the window shows of the bets, as plain data: the suggested
// formations' tickets and chances, the combinations read back from the
// result panel, the 「買い目の確率」 table with its 軸 and 相手, typed odds,
// the card's Kelly stakes and the back-test's figures and bank curve.

#include "bets/backtest_figures.h"
#include "bets/combination_view.h"
#include "bets/race_chances.h"
#include "bets/result_panel_chances.h"
#include "display/card_stakes.h"
#include "display/race_card.h"
#include "display/result_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace tarbek;
using namespace tarbek::bets;

namespace {

// Runners are numbered from 1 in the order of the chances, two to a bracket: indices 0 and 1 get
// bracket 1, indices 2 and 3 bracket 2. The chances go in as given, without scaling, so the
// callers below pass values that sum to 1.
RaceField fieldOf(std::vector<double> wins)
{
    RaceField field;
    for (size_t i = 0; i < wins.size(); ++i)
        field.runners.push_back({.horseNumber = int(i) + 1, .bracket = int(i) / 2 + 1, .win = wins[i]});
    return field;
}

// These four are also the first four of kTop7, and the ticket counts below depend on that overlap.
// Neither list is ascending, so a pair that comes out in number order was put in that order by
// formationTickets.
const QList<int> kTop4{3, 1, 7, 2};
const QList<int> kTop7{3, 1, 7, 2, 5, 4, 6};

TEST(FormationTickets, EachFormationHasItsDistinctTicketsAsThePayoutsNameThem)
{
    // The counts are worked by hand so that they do not lean on the code under test. For the trio,
    // 4 triples lie wholly within the four, and each of the 6 pairs among them joins one of the 3
    // others, giving 22. For the trifecta, 4 choices for first leave 3 for second and 5 of the
    // seven for third, giving 60.
    const struct {
        BetType type;
        QList<int> first, second, third;
        int tickets;
        const char* someTicket;
    } cases[] = {
        // Pairs with one runner among the four: all of seven but those of the three others alone.
        {BetType::Quinella, kTop4, kTop7, {}, 21 - 3, "0103"},
        {BetType::Exacta, kTop4, kTop7, {}, 4 * 6, "0301"},
        // Three among seven with at least two among the four.
        {BetType::Trio, kTop4, kTop4, kTop7, 4 + 6 * 3, "010203"},
        {BetType::Trifecta, kTop4, kTop4, kTop7, 4 * 3 * 5, "030107"},
    };
    for (const auto& c : cases) {
        const QStringList tickets = formationTickets(c.type, c.first, c.second, c.third);
        EXPECT_EQ(tickets.size(), c.tickets) << japaneseName(c.type).toStdString();
        EXPECT_TRUE(tickets.contains(QString::fromLatin1(c.someTicket))) << japaneseName(c.type).toStdString();
        // A runner standing in two legs can reach the same ticket by two routes, such as 1-3 and
        // 3-1 in the quinella. The set drops duplicates, so equal sizes prove there were none.
        EXPECT_EQ(QSet<QString>(tickets.begin(), tickets.end()).size(), tickets.size()) << "each once";
    }
    EXPECT_FALSE(formationTickets(BetType::Quinella, kTop4, kTop7).contains(QStringLiteral("0301")))
        << "ascending where the order does not count";
}

TEST(FormationChances, CaptionsGiveTheChanceAndFairPayoutOrSayWhyNot)
{
    const RaceField field = fieldOf({0.30, 0.20, 0.15, 0.10, 0.10, 0.08, 0.07});
    const std::vector<BetTable> tables = everyBetTable(field);
    rating::BetFormations legs;
    // The trifecta legs stay empty on purpose: the check on column 1, row 13 needs a formation
    // without legs, whose cell must keep its plain heading.
    legs.quinellaFirst = legs.trioFirst = legs.trioSecond = legs.exactaFirst = kTop4;
    legs.quinellaSecond = legs.trioThird = legs.exactaSecond = kTop7;
    {
        // Each block starts from a fresh grid because showFormationChances writes into the cells
        // it is given, and captions from one block would hide what the other one did.
        display::GridData grid = display::suggestionsOf(legs);
        showFormationChances(grid, legs, tables, {});
        const FormationChance quinella =
            formationChance(*tableOfType(tables, BetType::Quinella), formationTickets(BetType::Quinella, kTop4, kTop7));
        EXPECT_EQ(grid.cell(1, 1).text, formationCaption(BetType::Quinella, quinella));
        EXPECT_TRUE(grid.cell(1, 1).text.startsWith(u"馬連 ")) << grid.cell(1, 1).text.toStdString();
        // Backing the whole formation costs 100 yen for each of its 18 tickets, so the payout that
        // breaks even is that 1,800 yen divided by the chance that one of them wins.
        EXPECT_NEAR(quinella.fairPayout, 100.0 * 18 / quinella.probability, 1e-6);
        EXPECT_TRUE(grid.cell(1, 5).text.startsWith(u"３連複 "));
        EXPECT_TRUE(grid.cell(1, 9).text.startsWith(u"馬単 "));
        EXPECT_EQ(grid.cell(1, 13).text, QStringLiteral("３連単　フォーメーション"))
            << "no trifecta legs before lateRaceFrom";
        EXPECT_TRUE(grid.cell(1, 5).toolTip.contains(u"22点"));
    }
    {
        display::GridData grid = display::suggestionsOf(legs);
        // With no tables there is nothing to compute. The heading must then stay without figures,
        // and the reason passed in must reach the tooltip.
        showFormationChances(grid, legs, {}, QStringLiteral("学習データ不足（120 / 300 レース）"));
        EXPECT_EQ(grid.cell(1, 1).text, QStringLiteral("馬連 フォーメーション"));
        EXPECT_TRUE(grid.cell(1, 1).toolTip.contains(u"学習データ不足"));
    }
    // The three rows cover the forms of the fair payout. 100 × 10 / 0.5 is 2,000 and is written in
    // full, while 100 × 60 / 0.05 is 120,000 and is written in units of 万. A chance of 0 has no
    // fair payout, so the caption ends after the percentage.
    const struct {
        double chance;
        int points;
        const char16_t* text;
    } captions[] = {
        {0.5, 10, u"馬連 50.0% 適正2,000円"},
        {0.05, 60, u"馬連 5.0% 適正12.0万円"},
        {0, 10, u"馬連 0.0%"},
    };
    for (const auto& c : captions) {
        // The guard avoids dividing by a chance of 0 and stores a fair payout of 0 in its place.
        const FormationChance chance{c.chance, c.points, c.chance > 0 ? 100.0 * c.points / c.chance : 0};
        EXPECT_EQ(formationCaption(BetType::Quinella, chance), QString::fromUtf16(c.text));
    }
}

TEST(PaidCombinations, TheResultPanelsCombinationsReadBackAsThePayoutsNameThem)
{
    display::GridData panel = display::emptyResultPanel();
    // A combination and its payout sit side by side, so the payout always goes one column to the
    // right on the same row.
    const auto put = [&](int column, int row, const char* combination, const char* payout) {
        panel.cell(column, row).text = QString::fromLatin1(combination);
        panel.cell(column + 1, row).text = QString::fromLatin1(payout);
    };
    // The leading space must be dropped when the number is read back, since the expected win entry
    // is a bare "5".
    put(1, 2, " 5", "120");
    put(3, 2, "5", "100");
    put(3, 3, "12", "250");
    put(5, 2, "3-6", "600");
    put(7, 2, "5-12", "1,790");
    put(13, 2, "1-5-12", "7,600");
    put(15, 2, "5->1->12", "22,950");
    put(15, 3, "12->1->5", ""); // no payout: not paid
    // A label that is no combination. The exacta and wide lists below are expected to be empty, so
    // it must not be picked up as a paid result.
    panel.cell(11, 8).text = QStringLiteral("馬連比");
    // The expected keys differ by type. Win and place keep the plain number, bracket numbers are
    // joined as single digits ("3-6" becomes "36"), and the other types pad each runner to two
    // digits ("5->1->12" becomes "050112").
    const struct {
        BetType type;
        QStringList paid;
    } cases[] = {
        {BetType::Win, {"5"}},
        {BetType::Place, {"5", "12"}},
        {BetType::BracketQuinella, {"36"}},
        {BetType::Quinella, {"0512"}},
        {BetType::Wide, {}},
        {BetType::Exacta, {}},
        {BetType::Trio, {"010512"}},
        {BetType::Trifecta, {"050112"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paidCombinations(panel, c.type), c.paid) << japaneseName(c.type).toStdString();

    // Eleven runners at 0.05 and one at 0.45 sum to 1. Index 4 is horse 5, the winner on the
    // panel, so its win chance must rank first.
    std::vector<double> wins(12, 0.05);
    wins[4] = 0.45;
    const std::vector<BetTable> tables = everyBetTable(fieldOf(wins));
    showPayoutChances(panel, tables);
    EXPECT_TRUE(panel.cell(1, 2).toolTip.contains(u"1位")) << panel.cell(1, 2).toolTip.toStdString();
    EXPECT_EQ(panel.cell(2, 2).toolTip, panel.cell(1, 2).toolTip) << "the payout's cell too";
    // Twelve runners give 12 × 11 × 10 = 1320 ordered triples, the number of combinations the
    // trifecta rank is counted among.
    EXPECT_TRUE(panel.cell(15, 2).toolTip.contains(u"/ 1320通り")) << panel.cell(15, 2).toolTip.toStdString();
}

TEST(CombinationView, AxisAndPartnersChooseTheRowsAndKeepTheirRankAmongAll)
{
    const RaceField field = fieldOf({0.4, 0.3, 0.2, 0.1});
    // With four runners the row counts can be checked by hand. There are 4 trios, and fixing
    // runner 1 leaves the 3 pairs of the others. The exacta with axis 2 and partner 1 keeps both
    // 2-1 and 1-2. A number given as both axis and partner counts as axis only, so {1} with {1, 4}
    // leaves just 1-4. The two brackets give 1-1 and 1-2.
    const struct {
        const char* name;
        BetType type;
        QList<int> axis, partners;
        int rows;
        bool notice;
    } cases[] = {
        {"every trio", BetType::Trio, {}, {}, 4, false},
        {"trio with 1", BetType::Trio, {1}, {}, 3, false},
        {"trio with 1 among 2 and 3", BetType::Trio, {1}, {2, 3}, 1, false},
        {"exacta 2 with 1 either way", BetType::Exacta, {2}, {1}, 2, false},
        {"partners alone", BetType::Quinella, {}, {1, 2, 3}, 3, false},
        {"a number as both is the axis", BetType::Quinella, {1}, {1, 4}, 1, false},
        {"too many axes", BetType::Quinella, {1, 2, 3}, {}, 0, true},
        {"no such runner", BetType::Win, {9}, {}, 0, true},
        {"brackets", BetType::BracketQuinella, {1}, {}, 2, false},
    };
    for (const auto& c : cases) {
        const CombinationView view = combinationView(betTable(field, c.type), c.axis, c.partners);
        EXPECT_EQ(view.rowCount(), c.rows) << c.name;
        // Notice and summary exclude each other: a choice that cannot be met gives a notice, no
        // rows and no summary, and any other choice gives a summary and no notice.
        EXPECT_EQ(!view.notice.isEmpty(), c.notice) << c.name;
        EXPECT_EQ(view.summary.isEmpty(), c.notice) << c.name;
        // Starting at row 1 lets each row be compared with the one before it, and the loop is
        // skipped when there are no rows. Equal neighbours are allowed.
        for (int row = 1; row < view.rowCount(); ++row)
            EXPECT_GE(view.row(row - 1).probability, view.row(row).probability) << c.name;
    }
    const CombinationView withTwo = combinationView(betTable(field, BetType::Win), {2}, {});
    // An ASSERT, because the cell checks that follow read row 0. Runner 2 is the only row shown
    // but keeps rank 2, and its fair odds are 1 / 0.3, shown as 3.3.
    ASSERT_EQ(withTwo.rowCount(), 1);
    EXPECT_EQ(combinationCell(withTwo, 0, CombinationColumn::Rank).text, QStringLiteral("2")) << "rank among all";
    EXPECT_EQ(combinationCell(withTwo, 0, CombinationColumn::FairOdds).text, QStringLiteral("3.3"));

    // The table here is complete, yet the reason passed as the last argument wins: no rows are
    // shown and the reason becomes the notice unchanged.
    const CombinationView none =
        combinationView(betTable(field, BetType::Win), {}, {}, QStringLiteral("学習データ不足（120 / 300 レース）"));
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(none.notice, QStringLiteral("学習データ不足（120 / 300 レース）")) << "the race's reason";
    const CombinationView tooFew = combinationView(betTable(fieldOf({0.6, 0.4}), BetType::Trio), {}, {});
    EXPECT_FALSE(tooFew.notice.isEmpty()) << "two runners have no trio";
}

TEST(CombinationView, TypedOddsGiveTheExpectedValueColouredFromAHundredPercent)
{
    CombinationView view = combinationView(betTable(fieldOf({0.4, 0.3, 0.2, 0.1}), BetType::Win), {}, {});
    ASSERT_EQ(view.rowCount(), 4);
    // Row 0 is the likeliest runner, at 0.4, so odds of 3.0 give 120% and 2.5 give exactly 100%.
    // The colour includes that boundary. Odds of 0 stand for nothing typed and leave the cell
    // blank.
    const struct {
        double odds;
        const char* text;
        bool coloured;
    } cases[] = {{3.0, "120%", true}, {2.5, "100%", true}, {2.0, "80%", false}, {0, "", false}};
    for (const auto& c : cases) {
        // Odds are keyed by the row's combination text, not by its position, so each pass replaces
        // the value entered by the pass before.
        view.odds.insert(view.row(0).text, c.odds);
        const display::Cell cell = combinationCell(view, 0, CombinationColumn::ExpectedValue);
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text)) << c.odds;
        EXPECT_EQ(cell.background.isValid(), c.coloured) << c.odds;
    }
    EXPECT_TRUE(combinationCell(view, 99, CombinationColumn::Probability).text.isEmpty()) << "beyond the rows";

    // Full-width digits, surrounding spaces and a trailing 倍 are accepted. 1 is the lowest odds
    // allowed, and "nan" and "inf" must be refused even though common number parsers accept them.
    const struct {
        const char16_t* typed;
        std::optional<double> odds;
    } typed[] = {
        {u"12.5", 12.5},        {u"１２．５", 12.5}, {u" 12.5倍 ", 12.5},    {u"1", 1.0},
        {u"0.9", std::nullopt}, {u"", std::nullopt}, {u"abc", std::nullopt}, {u"nan", std::nullopt},
        {u"inf", std::nullopt},
    };
    for (const auto& c : typed)
        EXPECT_EQ(parseTypedOdds(QString::fromUtf16(c.typed)), c.odds) << QString::fromUtf16(c.typed).toStdString();
    EXPECT_TRUE(expectedValueLine(view.row(0), QStringLiteral("3")).contains(u"期待値 120%"));
    EXPECT_TRUE(expectedValueLine(view.row(0), QStringLiteral("x")).contains(u"1.0 以上"));
}

TEST(CardStakes, KellyBacksTheRunnersWorthTheirPriceOrTheRulesSayWhyNot)
{
    forecast::RaceForecast forecast;
    const double wins[] = {0.50, 0.30, 0.15, 0.05};
    for (int i = 0; i < 4; ++i) {
        forecast::RunnerForecast runner;
        runner.horseNumber = i + 1;
        runner.win = wins[i];
        forecast.runners.insert(i + 1, runner);
    }
    // At 0.05 × 50.0 this runner would have the highest expected value of the four, so only the
    // scratched flag can keep it out of the stakes.
    forecast.runners[4].scratched = true;
    display::WinOdds odds;
    odds.byHorse = {{1, 3.0}, {2, 2.5}, {3, 6.0}, {4, 50.0}};
    const struct {
        const char* name;
        StakeRules rules;
        bool problem;
    } cases[] = {
        {"the defaults", {.bank = 100000}, false},
        {"a bank of 0", {.bank = 0}, true},
        {"a fraction of 0", {.bank = 100000, .fraction = 0}, true},
        {"a fraction above 1", {.bank = 100000, .fraction = 1.5}, true},
        {"a cap above 1", {.bank = 100000, .raceCap = 2}, true},
    };
    for (const auto& c : cases) {
        const display::CardStakes stakes = cardStakes(forecast, odds, c.rules);
        EXPECT_EQ(!stakes.problem.isEmpty(), c.problem) << c.name;
        // The rules text is present even when the rules are refused, whereas the stakes are then
        // empty.
        EXPECT_FALSE(stakes.rules.isEmpty()) << c.name;
        if (c.problem) {
            EXPECT_TRUE(stakes.yen.isEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(stakes.yen.contains(1)) << "期待値 150 %";
        EXPECT_FALSE(stakes.yen.contains(2)) << "期待値 75 %";
        EXPECT_FALSE(stakes.yen.contains(4)) << "scratched";
        qint64 total = 0;
        for (qint64 yen : stakes.yen) {
            EXPECT_EQ(yen % 100, 0) << c.name;
            total += yen;
        }
        // The total must be the sum of the stakes after rounding, since that is what would
        // actually be paid.
        EXPECT_EQ(total, stakes.total);
        EXPECT_LE(total, c.rules.bank / 10) << "within the race's cap";
    }
    EXPECT_EQ(stakeRulesText({.bank = 100000}), QStringLiteral("資金 100,000円・ケリーの 1/4・1レース上限 10%"));

    display::GridData card = display::emptyRaceCard();
    // Horses 1 and 2 go on rows 2 and 3, one that is backed and one that is not. Row 1 carries the
    // column's tooltip.
    for (int row : {2, 3}) {
        card.cell(display::card_column::Umaban, row).text = QString::number(row - 1);
        card.cell(display::card_column::HorseCode, row).text = QStringLiteral("201910000%1").arg(row);
    }
    display::showStakes(card, cardStakes(forecast, odds, {.bank = 100000}));
    EXPECT_FALSE(card.cell(display::card_column::WinStake, 2).text.isEmpty());
    EXPECT_TRUE(card.cell(display::card_column::WinStake, 3).text.isEmpty());
    EXPECT_TRUE(card.cell(display::card_column::WinStake, 1).toolTip.contains(u"このレースの合計"));
    // The same card is used again on purpose: a refused plan has to clear the stake written by the
    // call before and replace the tooltip.
    display::showStakes(card, cardStakes(forecast, odds, {.bank = 0}));
    EXPECT_TRUE(card.cell(display::card_column::WinStake, 2).text.isEmpty()) << "nothing stale";
    EXPECT_TRUE(card.cell(display::card_column::WinStake, 1).toolTip.contains(u"計算できません"));
}

TEST(BacktestFigures, TheFiguresAndTheBankCurveOfARunOrNoneForARuleThatCannotRun)
{
    // The fields are filled by hand to agree with each other: 1,200 returned on 1,000 staked is a
    // recovery of 120 and lifts the bank from 100,000 to 100,200.
    BacktestResult result;
    result.days = 2;
    result.racesJudged = 20;
    result.racesBet = 10;
    result.bets = 10;
    result.hits = 3;
    result.staked = 1000;
    result.returned = 1200;
    result.recovery = 120;
    result.interval = {80.5, 170.25};
    result.startingBank = 100000;
    result.finalBank = 100200;
    result.curve = {{"20240601", 99500}, {"20240602", 100200}};
    const std::vector<BacktestFigure> figures = backtestFigures(result);
    // A missing caption yields "(none)" rather than failing, so a test can also check that a
    // figure was left out.
    const auto valueOf = [&](const char16_t* caption) {
        for (const BacktestFigure& figure : figures) {
            if (figure.caption == QString::fromUtf16(caption))
                return figure.value;
        }
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(valueOf(u"回収率"), QStringLiteral("120.0%"));
    EXPECT_EQ(valueOf(u"95% 区間"), QStringLiteral("80.5% 〜 170.3%"));
    EXPECT_EQ(valueOf(u"的中"), QStringLiteral("3 点（30.0%）"));
    EXPECT_EQ(valueOf(u"払戻がなく除外"), QStringLiteral("(none)")) << "only what was left out";

    const history::ProfitChart chart = bankChart(result);
    ASSERT_EQ(chart.lines.size(), 1);
    // The line begins with the starting bank and then takes one point per day, so two days give
    // three points. Index 1 is the first day's close, and 99,500 is 500 below the start.
    EXPECT_EQ(chart.lines[0].profits, (QList<qint64>{100000, 99500, 100200}));
    EXPECT_EQ(chart.days.size(), 2);
    EXPECT_TRUE(chart.lines[0].pointTexts[1].contains(u"-500円")) << chart.lines[0].pointTexts[1].toStdString();

    // The numbers from before stay in place, so empty output here shows that the problem alone
    // suppresses both the figures and the chart.
    result.problem = QStringLiteral("期待値で選べるのは単勝だけです");
    EXPECT_TRUE(backtestFigures(result).empty());
    EXPECT_TRUE(bankChart(result).isEmpty());
}

} // namespace
