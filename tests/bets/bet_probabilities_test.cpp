/*
 * Checks the probabilities of bet combinations derived from each runner's chance of winning, by
 * comparing them with results reached another way: known totals, the forecast's own place figures,
 * a simulation of finishes, and the same field with a runner taken out. randomField() makes the
 * fields, combinations() gives the bare probabilities, and betTable() gives ranked rows with texts
 * and, where a type cannot be offered, a reason. The later tests cover the functions that read
 * such tables: mostLikelyCombinations, formationChance, rowsWith and probabilityOf.
 */
#include "bets/bet_probabilities.h"
#include "model/place_probability.h"
#include "model/race.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <random>

using namespace tarbek::bets;

namespace {

// The bracket JRA deals a horse number in a field of n: one each up to
// eight runners; beyond, the last brackets take one more than the first.
int bracketOf(int horse, int n)
{
    if (n <= 8)
        return horse;
    // With ten runners extra is 2, so brackets 1 to 6 hold one horse and 7 and 8 hold two. Horse 9
    // passes the first six, leaving 3, then bracket 7, leaving 1, and lands in bracket 8.
    const int extra = n % 8;
    for (int bracket = 1; bracket <= 8; ++bracket) {
        const int size = n / 8 + (bracket > 8 - extra ? 1 : 0);
        if (horse <= size)
            return bracket;
        horse -= size;
    }
    // Reached only for a horse number above n, as the sizes add up to n.
    return 8;
}

// A field of n runners numbered 1…n, brackets as JRA deals them, 勝率 drawn
// unevenly, and the powers of a typical week's fit.
RaceField randomField(int n, unsigned seed, double second = 0.8, double third = 0.65)
{
    std::mt19937_64 random(seed);
    // The same seed repeats the same field, but the standard leaves the algorithm of
    // gamma_distribution to the library, so tests should not rest on particular values. A shape
    // below 1 gives a few strong runners and many weak ones; the small addition further down keeps
    // each chance above zero.
    std::gamma_distribution<double> strength(0.7, 1.0);
    std::vector<FieldRunner> runners;
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        runners.push_back(FieldRunner{i, bracketOf(i, n), strength(random) + 1e-3, false});
        sum += runners.back().win;
    }
    for (FieldRunner& runner : runners)
        runner.win /= sum;
    RaceField field;
    field.runners = runners;
    field.secondPower = second;
    field.thirdPower = third;
    return field;
}

double sumOf(const std::vector<Combination>& combinations)
{
    double sum = 0;
    for (const Combination& combination : combinations)
        sum += combination.probability;
    return sum;
}

TEST(BetProbabilities, EveryTypeSumsToItsTotalForTwoToEighteenRunners)
{
    for (int n = 2; n <= 18; ++n) {
        const RaceField field = randomField(n, 100 + n);
        // Each paid place is filled by one horse, so the place probabilities add up to the number
        // of places, not to 1.
        const int paid = tarbek::model::paidPlaces(n);
        struct Expected {
            BetType type;
            double total;
            size_t count;
        };
        // Wide pays the three pairs among the first three, hence a total of 3, or 1 when two
        // runners make a single pair. At 18 runners there are 816 trios and 4896 trifectas.
        const Expected expected[] = {
            {BetType::Win, 1, size_t(n)},
            {BetType::Place, double(paid), size_t(n)},
            {BetType::Quinella, 1, size_t(n * (n - 1) / 2)},
            {BetType::Wide, n == 2 ? 1.0 : 3.0, size_t(n * (n - 1) / 2)},
            {BetType::Exacta, 1, size_t(n * (n - 1))},
            {BetType::Trio, n >= 3 ? 1.0 : 0.0, n >= 3 ? size_t(n * (n - 1) * (n - 2) / 6) : 0},
            {BetType::Trifecta, n >= 3 ? 1.0 : 0.0, n >= 3 ? size_t(n * (n - 1) * (n - 2)) : 0},
            {BetType::BracketQuinella, 1, 0}, // count depends on the brackets
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(QStringLiteral("%1 runners, %2").arg(n).arg(japaneseName(e.type)).toStdString());
            const std::vector<Combination> found = combinations(field, e.type);
            if (e.type != BetType::BracketQuinella) {
                EXPECT_EQ(found.size(), e.count);
            }
            EXPECT_NEAR(sumOf(found), e.total, 1e-9);
            for (const Combination& combination : found) {
                ASSERT_TRUE(std::isfinite(combination.probability));
                ASSERT_GE(combination.probability, 0);
            }
            const BetTable table = betTable(field, e.type);
            EXPECT_DOUBLE_EQ(table.total, e.total);
            // A total of 0, as for a trio among two runners, must come with a reason, and a type
            // that can be bet on must have none.
            EXPECT_EQ(table.unavailable.isEmpty(), e.total > 0) << table.unavailable.toStdString();
        }
    }
}

TEST(BetProbabilities, PlaceIsTheForecastsOwn複勝率)
{
    // Seven and eight runners lie on either side of the step from two paid places to three.
    for (int n : {5, 7, 8, 12, 18}) {
        const RaceField field = randomField(n, 7 * n);
        tarbek::model::Race race;
        std::vector<double> win;
        for (const FieldRunner& runner : field.runners) {
            // The runners are blank because the chances travel separately in win. Both lists keep
            // the field's order, which is what lets the loop below compare them by index.
            race.runners.push_back(tarbek::model::Runner{});
            win.push_back(runner.win);
        }
        const std::vector<double> place =
            tarbek::model::placeProbabilities(race, win, {.second = field.secondPower, .third = field.thirdPower});
        const std::vector<Combination> found = combinations(field, BetType::Place);
        ASSERT_EQ(found.size(), place.size());
        for (size_t i = 0; i < place.size(); ++i)
            EXPECT_NEAR(found[i].probability, place[i], 1e-12) << n << " runners, horse " << i + 1;
    }
}

// One finish drawn from the ordering: the winner by 勝率, the second among
// the rest by 勝率^second, the third by 勝率^third.
std::array<int, 3> drawFinish(const RaceField& field, std::mt19937_64& random)
{
    std::array<int, 3> finish{};
    std::vector<bool> placed(field.runners.size(), false);
    // Needs at least three runners, or a later draw would have nothing but zero weights to choose
    // from.
    const double powers[3] = {1, field.secondPower, field.thirdPower};
    for (int place = 0; place < 3; ++place) {
        std::vector<double> weights;
        // A weight of 0 keeps a placed horse from being drawn again. The distribution scales the
        // weights itself, so they need not add up to 1.
        for (size_t i = 0; i < field.runners.size(); ++i)
            weights.push_back(placed[i] ? 0.0 : std::pow(field.runners[i].win, powers[place]));
        std::discrete_distribution<size_t> draw(weights.begin(), weights.end());
        const size_t drawn = draw(random);
        placed[drawn] = true;
        // The horse number and not the index: once a runner has been erased from the field the two
        // differ.
        finish[place] = field.runners[drawn].horseNumber;
    }
    return finish;
}

// The texts of the combinations a finish pays, as the payouts give them.
QStringList paidTexts(const RaceField& field, BetType type, const std::array<int, 3>& finish)
{
    QHash<int, int> bracket;
    for (const FieldRunner& runner : field.runners)
        bracket.insert(runner.horseNumber, runner.bracket);
    // Sorts just the numbers in use, so that the padding zeros stay at the end. A finish of 5 then
    // 1 gives "0105" for a quinella and "0501" for an exacta.
    const auto text = [type](std::array<int, 3> numbers, int count) {
        if (!ordered(type))
            std::sort(numbers.begin(), numbers.begin() + count);
        return combinationText(type, Combination{numbers, 0});
    };
    const int a = finish[0], b = finish[1], c = finish[2];
    const int paid = tarbek::model::paidPlaces(static_cast<int>(field.runners.size()));
    switch (type) {
    case BetType::Win:
        return {text({a, 0, 0}, 1)};
    case BetType::Place:
        return paid == 2 ? QStringList{text({a, 0, 0}, 1), text({b, 0, 0}, 1)}
                         : QStringList{text({a, 0, 0}, 1), text({b, 0, 0}, 1), text({c, 0, 0}, 1)};
    case BetType::BracketQuinella:
        // Two horses from one bracket give the same digit twice, such as "88".
        return {text({bracket[a], bracket[b], 0}, 2)};
    case BetType::Quinella:
        return {text({a, b, 0}, 2)};
    case BetType::Wide:
        return {text({a, b, 0}, 2), text({a, c, 0}, 2), text({b, c, 0}, 2)};
    case BetType::Exacta:
        return {text({a, b, 0}, 2)};
    // Both types share this line because text() sorts the numbers for the trio and leaves the
    // trifecta in finishing order.
    case BetType::Trio:
    case BetType::Trifecta:
        return {text({a, b, c}, 3)};
    }
    return {};
}

TEST(BetProbabilities, EqualBruteForceSimulationOfTheOrdering)
{
    // Nine runners (so that 複勝 pays three and a bracket holds two), one of
    // them scratched, with powers away from Harville's.
    RaceField field = randomField(10, 2024, 0.8, 0.6);
    field.runners[4].scratched = true;
    // The simulation runs on a field with horse 5 removed, while the tables get the field with
    // horse 5 marked as scratched. The remaining chances add up to less than 1, but a common
    // factor changes no draw, with or without the powers.
    RaceField starters = field;
    starters.runners.erase(starters.runners.begin() + 4);
    std::mt19937_64 random(41);
    constexpr int kDraws = 200000;
    // Indexed by the numeric value of the bet type, so it needs more slots than the highest value.
    std::vector<QHash<QString, int>> counts(9);
    for (int d = 0; d < kDraws; ++d) {
        // One drawn finish is counted for all types, which tests them against the same simulated
        // races.
        const std::array<int, 3> finish = drawFinish(starters, random);
        for (BetType type : allBetTypes()) {
            for (const QString& text : paidTexts(starters, type, finish))
                ++counts[static_cast<int>(type)][text];
        }
    }
    for (BetType type : allBetTypes()) {
        const BetTable table = betTable(field, type);
        ASSERT_TRUE(table.unavailable.isEmpty()) << table.unavailable.toStdString();
        for (const CombinationRow& row : table.rows) {
            // For this type the numbers are brackets, so a 5 there would not mean horse 5.
            if (type != BetType::BracketQuinella) {
                EXPECT_FALSE(row.numbers[0] == 5 || row.numbers[1] == 5 || row.numbers[2] == 5)
                    << "the scratched horse 5 is in no combination: " << row.text.toStdString();
            }
            // A combination that was never drawn counts as 0 and is still compared.
            const double observed = counts[static_cast<int>(type)].value(row.text) / double(kDraws);
            // Five standard errors of the sampled frequency, and a floor for
            // the rarest combinations.
            const double error = std::sqrt(row.probability * (1 - row.probability) / kDraws);
            // For a probability of 0.01 the standard error is about 0.00022, which allows a
            // difference of about 0.0011. The floor of 0.00002 corresponds to four draws.
            EXPECT_NEAR(observed, row.probability, 5 * error + 2e-5)
                << japaneseName(type).toStdString() << " " << row.text.toStdString();
        }
    }
}

TEST(BetProbabilities, AScratchedRunnerIsLeftOutAndTheRestTakeItsShare)
{
    RaceField field = randomField(12, 5);
    field.runners[2].scratched = true;
    // Horse 3 is erased but the others keep their numbers, brackets and chances, which no longer
    // add up to 1; the tables have to bring them back to it.
    RaceField without = field;
    without.runners.erase(without.runners.begin() + 2);
    for (BetType type : allBetTypes()) {
        const BetTable with = betTable(field, type);
        const BetTable fewer = betTable(without, type);
        ASSERT_EQ(with.rows.size(), fewer.rows.size()) << japaneseName(type).toStdString();
        for (size_t i = 0; i < with.rows.size(); ++i) {
            // Comparing row by row requires the same ranking as well as the same probabilities.
            EXPECT_EQ(with.rows[i].text, fewer.rows[i].text);
            EXPECT_NEAR(with.rows[i].probability, fewer.rows[i].probability, 1e-15);
        }
    }
}

TEST(BetProbabilities, CombinationTextsAreThoseOfThePayouts)
{
    struct Case {
        BetType type;
        std::array<int, 3> numbers;
        const char* text;
    };
    // Single horses are not padded, brackets take one digit each, and horses in pairs and triples
    // take two. The numbers of unordered types are given in ascending order here; the exacta keeps
    // 12 before 5.
    const Case cases[] = {
        {BetType::Win, {5, 0, 0}, "5"},
        {BetType::Place, {12, 0, 0}, "12"},
        {BetType::BracketQuinella, {3, 6, 0}, "36"},
        {BetType::BracketQuinella, {8, 8, 0}, "88"},
        {BetType::Quinella, {5, 12, 0}, "0512"},
        {BetType::Wide, {1, 2, 0}, "0102"},
        {BetType::Exacta, {12, 5, 0}, "1205"},
        {BetType::Trio, {1, 5, 12}, "010512"},
        {BetType::Trifecta, {5, 1, 12}, "050112"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combinationText(c.type, Combination{c.numbers, 0}), QLatin1String(c.text)) << c.text;
}

TEST(BetProbabilities, SmallFieldsMissingFiguresAndBracketsSayWhy)
{
    const RaceField two = randomField(2, 3);
    const BetTable trifecta = betTable(two, BetType::Trifecta);
    EXPECT_TRUE(trifecta.rows.empty());
    EXPECT_EQ(trifecta.unavailable, QString::fromUtf16(u"出走馬が2頭のため３連単はありません"));
    const BetTable quinella = betTable(two, BetType::Quinella);
    ASSERT_EQ(quinella.rows.size(), 1u);
    EXPECT_NEAR(quinella.rows[0].probability, 1, 1e-15);
    // Fair odds are the reciprocal of the probability, so a certainty pays back just the stake.
    EXPECT_NEAR(quinella.rows[0].fairOdds, 1, 1e-12);
    ASSERT_EQ(betTable(two, BetType::Wide).rows.size(), 1u);
    EXPECT_DOUBLE_EQ(betTable(two, BetType::Wide).rows[0].probability, 1);

    RaceField noFigures = randomField(8, 4);
    // With every chance at 0 there is nothing to scale to 1; the table must say so instead of
    // dividing by zero.
    for (FieldRunner& runner : noFigures.runners)
        runner.win = 0;
    EXPECT_EQ(betTable(noFigures, BetType::Win).unavailable, QString::fromUtf16(u"勝率がないため確率を計算できません"));

    RaceField noBracket = randomField(10, 6);
    // Horse 8 loses its bracket, which must stop the bracket type and leave the others alone.
    noBracket.runners[7].bracket = 0;
    EXPECT_EQ(betTable(noBracket, BetType::BracketQuinella).unavailable,
              QString::fromUtf16(u"枠番のない出走馬がいるため枠連の確率を計算できません"));
    EXPECT_TRUE(betTable(noBracket, BetType::Quinella).unavailable.isEmpty()) << "the other types need no bracket";
}

TEST(BetProbabilities, ASameBracketPairExistsOnlyWithTwoRunnersInIt)
{
    // Brackets 1 to 7 one runner each, bracket 8 two.
    RaceField field = randomField(9, 8);
    // Sets the brackets outright, so the case does not hang on bracketOf().
    for (int i = 0; i < 9; ++i)
        field.runners[i].bracket = std::min(i + 1, 8);
    const BetTable table = betTable(field, BetType::BracketQuinella);
    QStringList texts;
    for (const CombinationRow& row : table.rows)
        texts.append(row.text);
    EXPECT_TRUE(texts.contains(QStringLiteral("88")));
    EXPECT_FALSE(texts.contains(QStringLiteral("11")));
    // Eight brackets make 8 × 7 / 2 = 28 mixed pairs, and 8-8 is the one same-bracket pair.
    EXPECT_EQ(texts.size(), 28 + 1);
    // 8-8 comes in exactly when horses 8 and 9 are first and second.
    EXPECT_NEAR(probabilityOf(table, QStringLiteral("88")),
                probabilityOf(betTable(field, BetType::Quinella), QStringLiteral("0809")), 1e-15);
}

TEST(BetProbabilities, ARunnerAllButCertainLeavesNoNaN)
{
    // With powers of 1.5 and 2, a chance of 1e-200 becomes 1e-300 for second place and underflows
    // to 0 for third. Dividing by the sum of such weights would be 0/0 once horse 1 is placed, so
    // the sums below must still come to their totals.
    RaceField field = randomField(18, 9, 1.5, 2.0);
    for (FieldRunner& runner : field.runners)
        runner.win = 1e-200;
    field.runners[0].win = 1;
    for (BetType type : allBetTypes()) {
        const BetTable table = betTable(field, type);
        double sum = 0;
        for (const CombinationRow& row : table.rows) {
            ASSERT_TRUE(std::isfinite(row.probability)) << row.text.toStdString();
            sum += row.probability;
        }
        EXPECT_NEAR(sum, table.total, 1e-9) << japaneseName(type).toStdString();
    }
}

TEST(BetProbabilities, TheMostLikelyAreTheHeadOfTheRankedTable)
{
    const RaceField field = randomField(18, 11);
    for (BetType type : {BetType::Trifecta, BetType::Trio, BetType::Win, BetType::Exacta}) {
        const BetTable table = betTable(field, type);
        // 5000 is more than the 4896 trifectas of 18 runners, so asking for too many must return
        // the whole table.
        for (int count : {1, 10, 5000}) {
            const std::vector<Combination> top = mostLikelyCombinations(field, type, count);
            ASSERT_EQ(top.size(), std::min<size_t>(count, table.rows.size()));
            for (size_t i = 0; i < top.size(); ++i) {
                EXPECT_EQ(combinationText(type, top[i]), table.rows[i].text) << japaneseName(type).toStdString();
                EXPECT_DOUBLE_EQ(top[i].probability, table.rows[i].probability);
            }
        }
    }
    EXPECT_TRUE(mostLikelyCombinations(field, BetType::Trifecta, 0).empty());
}

TEST(BetProbabilities, TablesRankFormationsAndPickAxisAndPartners)
{
    const RaceField field = randomField(10, 10);
    const BetTable trio = betTable(field, BetType::Trio);
    for (size_t i = 1; i < trio.rows.size(); ++i)
        ASSERT_GE(trio.rows[i - 1].probability, trio.rows[i].probability);

    // Four texts are given: one repeated, one that is no trio of this field.
    const FormationChance box = formationChance(
        trio, {QStringLiteral("010203"), QStringLiteral("010204"), QStringLiteral("010203"), QStringLiteral("999999")});
    EXPECT_EQ(box.points, 3) << "each text once, an unknown one a point that cannot come in";
    const double chance = probabilityOf(trio, QStringLiteral("010203")) + probabilityOf(trio, QStringLiteral("010204"));
    EXPECT_NEAR(box.probability, chance, 1e-15);
    // Three points at 100 each cost 300; divided by the chance, that is the payout at which the
    // formation breaks even.
    EXPECT_NEAR(box.fairPayout, 300 / chance, 1e-9);
    // No points means no chance to divide by, and the result is 0.
    EXPECT_EQ(formationChance(trio, {}).fairPayout, 0);

    // A row must contain every axis horse and fill its other places from the partners: 2-3, 2-4
    // and 3-4 beside horse 1.
    const std::vector<CombinationRow> withAxis = rowsWith(trio, {1}, {2, 3, 4});
    ASSERT_EQ(withAxis.size(), 3u); // 1 with two of 2, 3, 4
    for (const CombinationRow& row : withAxis)
        EXPECT_EQ(row.numbers[0], 1);
    // An empty partner list puts no limit on the remaining place.
    EXPECT_EQ(rowsWith(trio, {1, 2}, {}).size(), 8u) << "1 and 2 with any of the other eight";
}

} // namespace
