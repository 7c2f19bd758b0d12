/*
 * Works out the chance of betting combinations by walking through the possible finishing orders. A
 * field is first reduced to an Ordering: its starters sorted by number, with their win shares and
 * their strengths for second and third place. forEachExacta and forEachTrifecta visit the ordered
 * outcomes, and combinationsOf adds these up into the combinations of a bet type. The public
 * functions return that as a plain list, a ranked short list or a table with texts and fair odds.
 * Up to that point runners are handled by their index in the Ordering, and horse numbers are
 * filled in only when a combination is made.
 */
#include "bets/bet_probabilities.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarbek::bets {

namespace {

// The runners that start, by horse number, with their strengths in the
// three draws of the ordering.
struct Ordering {
    // The five lists run in parallel: index i is the same runner in each. They are sorted by horse
    // number, so i < j also means ascending numbers, which the unordered types use to name a
    // combination.
    std::vector<int> numbers;
    std::vector<int> brackets;
    std::vector<double> win;
    std::vector<double> second;
    std::vector<double> third;

    int size() const { return static_cast<int>(numbers.size()); }
};

// Strengths p^power, the strongest 1: taken in logs, none underflows to a
// zero sum (as the forecast's own place probabilities take them).
std::vector<double> strengths(const std::vector<double>& win, double power)
{
    std::vector<double> logs(win.size());
    double top = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < win.size(); ++i) {
        // A win of 0 is raised to the smallest probability, as its logarithm would be minus
        // infinity. Subtracting the top logarithm afterwards makes the strongest exactly 1: wins
        // of 0.8 and 0.2 with power 0.5 give 1 and 0.5.
        logs[i] = power * std::log(std::max(win[i], model::kSmallestProbability));
        top = std::max(top, logs[i]);
    }
    std::vector<double> result(win.size());
    for (size_t i = 0; i < win.size(); ++i)
        result[i] = std::exp(logs[i] - top);
    return result;
}

// None when no starter has a 勝率 above 0.
std::optional<Ordering> orderingOf(const RaceField& field)
{
    std::vector<FieldRunner> starters;
    for (const FieldRunner& runner : field.runners) {
        if (!runner.scratched)
            starters.push_back(runner);
    }
    std::sort(starters.begin(), starters.end(),
              [](const FieldRunner& a, const FieldRunner& b) { return a.horseNumber < b.horseNumber; });
    double sum = 0;
    // A NaN, infinite or negative 勝率 counts as 0 here and again when the shares are taken, so the
    // two must use the same test. Otherwise the shares would no longer sum to 1.
    for (const FieldRunner& runner : starters)
        sum += std::isfinite(runner.win) && runner.win > 0 ? runner.win : 0;
    if (starters.empty() || !(sum > 0))
        return std::nullopt;
    Ordering ordering;
    for (const FieldRunner& runner : starters) {
        ordering.numbers.push_back(runner.horseNumber);
        ordering.brackets.push_back(runner.bracket);
        // Scratched runners are gone by now, so their share is spread over the starters in
        // proportion: 0.3 and 0.1 left in the race become 0.75 and 0.25.
        ordering.win.push_back(std::isfinite(runner.win) && runner.win > 0 ? runner.win / sum : 0);
    }
    ordering.second = strengths(ordering.win, field.secondPower);
    ordering.third = strengths(ordering.win, field.thirdPower);
    return ordering;
}

// The chance of each later draw among the runners left. The sum of the rest
// is the whole less the runners placed, unless that difference is a small
// part of the whole: with one runner all but certain it would be rounding
// alone, and the rest is summed afresh. Runners left whose strengths all
// underflowed share the draw evenly.
template <typename Visit>
void drawAmongRest(const std::vector<double>& strength, double total, int first, int second, Visit&& visit)
{
    const int count = static_cast<int>(strength.size());
    // A second of -1 means that only the winner is placed so far. With strengths 1, 0.5 and 0.25
    // and the first runner placed, the rest is 0.75 and the others get 2/3 and 1/3.
    double rest = total - strength[first] - (second >= 0 ? strength[second] : 0.0);
    if (rest < 1e-3 * total) {
        rest = 0;
        for (int j = 0; j < count; ++j)
            rest += j != first && j != second ? strength[j] : 0.0;
    }
    // Used for the even split alone. With a single starter it is 0, but then the loop below visits
    // nobody and never divides by it.
    const int left = count - (second >= 0 ? 2 : 1);
    const double scale = rest > 0 ? 1 / rest : 0.0;
    for (int j = 0; j < count; ++j) {
        if (j != first && j != second)
            visit(j, rest > 0 ? strength[j] * scale : 1.0 / left);
    }
}

double sumOf(const std::vector<double>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum;
}

// Calls visit(a, b, probability) for every ordered pair of first and second.
template <typename Visit> void forEachExacta(const Ordering& ordering, Visit&& visit)
{
    // The total is the same for each winner, so it is summed once and drawAmongRest takes the
    // winner off it. First place itself goes by the plain win share, not by a powered strength.
    const double total = sumOf(ordering.second);
    for (int a = 0; a < ordering.size(); ++a)
        drawAmongRest(ordering.second, total, a, -1,
                      [&](int b, double share) { visit(a, b, ordering.win[a] * share); });
}

// Calls visit(a, b, c, probability) for every ordered first three.
template <typename Visit> void forEachTrifecta(const Ordering& ordering, Visit&& visit)
{
    // The third draw has its own strengths and total, from which both placed runners are taken.
    // With wins 0.5, 0.3 and 0.2 and powers of 1, the order 1-2-3 gets 0.5 × 0.3/0.5 × 1 = 0.3.
    const double total = sumOf(ordering.third);
    forEachExacta(ordering, [&](int a, int b, double ab) {
        drawAmongRest(ordering.third, total, a, b, [&](int c, double share) { visit(a, b, c, ab * share); });
    });
}

Combination single(int number, double probability)
{
    return Combination{{number, 0, 0}, probability};
}

// A runner's chance to place is the sum over the orders that have it among the paid places, so one
// order adds its probability to several runners and the total is the number of places paid, not 1.
std::vector<Combination> placeCombinations(const Ordering& ordering)
{
    const int n = ordering.size();
    const int paid = model::paidPlaces(n);
    std::vector<double> place(static_cast<size_t>(n), 0.0);
    // With as many paid places as starters, each of them is sure to be paid. Enumerating would
    // also fail for fewer than three starters, where no first three exists to visit.
    if (paid >= n) {
        std::fill(place.begin(), place.end(), 1.0);
    } else if (paid == 2) {
        forEachExacta(ordering, [&](int a, int b, double p) {
            place[a] += p;
            place[b] += p;
        });
    } else {
        forEachTrifecta(ordering, [&](int a, int b, int c, double p) {
            place[a] += p;
            place[b] += p;
            place[c] += p;
        });
    }
    std::vector<Combination> result;
    for (int i = 0; i < n; ++i)
        result.push_back(single(ordering.numbers[i], place[i]));
    return result;
}

// The unordered pairs i < j of an n × n matrix.
std::vector<Combination> pairsOf(const Ordering& ordering, const std::vector<double>& matrix)
{
    // Reads only the cells above the diagonal, so callers must add to row min(a, b) and column
    // max(a, b); anything written below it would be lost.
    const int n = ordering.size();
    std::vector<Combination> result;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j)
            result.push_back(Combination{{ordering.numbers[i], ordering.numbers[j], 0}, matrix[i * n + j]});
    }
    return result;
}

std::vector<Combination> bracketCombinations(const Ordering& ordering)
{
    constexpr int kBrackets = 8;
    // One starter without a valid bracket empties the whole type, since its share could not be
    // assigned to a pair. The test also keeps the array indexes below in range.
    if (std::any_of(ordering.brackets.begin(), ordering.brackets.end(),
                    [](int bracket) { return bracket < 1 || bracket > kBrackets; }))
        return {};
    // One larger than the number of brackets, so that a bracket number is its own index and row 0
    // stays unused.
    double chance[kBrackets + 1][kBrackets + 1] = {};
    int runners[kBrackets + 1] = {};
    for (int bracket : ordering.brackets)
        ++runners[bracket];
    // Several horse pairs can fall into one bracket pair. Horses from brackets 6 and 3 add to
    // chance[3][6] in either order, and two horses of bracket 3 to chance[3][3].
    forEachExacta(ordering, [&](int a, int b, double p) {
        const int x = std::min(ordering.brackets[a], ordering.brackets[b]);
        const int y = std::max(ordering.brackets[a], ordering.brackets[b]);
        chance[x][y] += p;
    });
    std::vector<Combination> result;
    for (int x = 1; x <= kBrackets; ++x) {
        for (int y = x; y <= kBrackets; ++y) {
            // A bracket pair exists where its brackets hold the runners:
            // the same bracket twice only with two runners in it.
            const bool exists = x == y ? runners[x] >= 2 : runners[x] >= 1 && runners[y] >= 1;
            if (exists)
                result.push_back(Combination{{x, y, 0}, chance[x][y]});
        }
    }
    return result;
}

std::vector<Combination> combinationsOf(const Ordering& ordering, BetType type)
{
    const int n = ordering.size();
    // Guards the cases below, which rely on having enough starters to fill one combination.
    if (n < numbersPerCombination(type))
        return {};
    std::vector<Combination> result;
    switch (type) {
    case BetType::Win:
        for (int i = 0; i < n; ++i)
            result.push_back(single(ordering.numbers[i], ordering.win[i]));
        break;
    case BetType::Place:
        result = placeCombinations(ordering);
        break;
    case BetType::BracketQuinella:
        result = bracketCombinations(ordering);
        break;
    case BetType::Quinella: {
        std::vector<double> pair(static_cast<size_t>(n * n), 0.0);
        // Both finishing orders of two runners land in the same cell: with n = 4, the orders (1,
        // 2) and (2, 1) both add to 1 × 4 + 2 = 6.
        forEachExacta(ordering, [&](int a, int b, double p) { pair[std::min(a, b) * n + std::max(a, b)] += p; });
        result = pairsOf(ordering, pair);
        break;
    }
    case BetType::Wide: {
        std::vector<double> pair(static_cast<size_t>(n * n), 0.0);
        // Two starters have no third place, so the walk over the first three would visit nothing.
        // Their one pair is certain, and index 1 is its cell, row 0 and column 1.
        if (n == 2) {
            pair[1] = 1.0;
        } else {
            forEachTrifecta(ordering, [&](int a, int b, int c, double p) {
                // One finishing order brings in three pairs, which is why the probabilities of
                // this type sum to 3.
                pair[std::min(a, b) * n + std::max(a, b)] += p;
                pair[std::min(a, c) * n + std::max(a, c)] += p;
                pair[std::min(b, c) * n + std::max(b, c)] += p;
            });
        }
        result = pairsOf(ordering, pair);
        break;
    }
    case BetType::Exacta:
        forEachExacta(ordering, [&](int a, int b, double p) {
            result.push_back(Combination{{ordering.numbers[a], ordering.numbers[b], 0}, p});
        });
        break;
    case BetType::Trio: {
        // A flat n × n × n cube in which only cells with ascending indexes are used, so the six
        // orders of three runners share one. With n = 5, the order 4, 0, 2 is sorted to 0, 2, 4
        // and adds to (0 × 5 + 2) × 5 + 4 = 14.
        std::vector<double> trio(static_cast<size_t>(n * n * n), 0.0);
        forEachTrifecta(ordering, [&](int a, int b, int c, double p) {
            int sorted[3] = {a, b, c};
            std::sort(sorted, sorted + 3);
            trio[(sorted[0] * n + sorted[1]) * n + sorted[2]] += p;
        });
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                for (int k = j + 1; k < n; ++k)
                    result.push_back(Combination{{ordering.numbers[i], ordering.numbers[j], ordering.numbers[k]},
                                                 trio[(i * n + j) * n + k]});
            }
        }
        break;
    }
    case BetType::Trifecta:
        // The exact number of ordered first threes, so the list never has to grow: 18 starters
        // give 18 × 17 × 16 = 4896.
        result.reserve(static_cast<size_t>(n * (n - 1) * (n - 2)));
        forEachTrifecta(ordering, [&](int a, int b, int c, double p) {
            result.push_back(Combination{{ordering.numbers[a], ordering.numbers[b], ordering.numbers[c]}, p});
        });
        break;
    }
    return result;
}

// What the probabilities of a type sum to with n starters.
double totalOf(BetType type, int n)
{
    if (n < numbersPerCombination(type))
        return 0;
    if (type == BetType::Place)
        return model::paidPlaces(n);
    if (type == BetType::Wide)
        return n == 2 ? 1 : 3;
    return 1;
}

// Either rows or a reason in unavailable, never both. Takes the Ordering ready-made, so that
// several types of one race can share it.
BetTable tableOf(const std::optional<Ordering>& ordering, BetType type)
{
    BetTable table;
    table.type = type;
    if (!ordering) {
        table.unavailable = QString::fromUtf16(u"勝率がないため確率を計算できません");
        return table;
    }
    const std::vector<Combination> found = combinationsOf(*ordering, type);
    if (found.empty()) {
        // combinationsOf returns nothing for two reasons: too few starters or, for 枠連, a missing
        // bracket. Once the first is ruled out, the second is what remains; another reason added
        // there would need its own text here.
        table.unavailable =
            ordering->size() < numbersPerCombination(type)
                ? QString::fromUtf16(u"出走馬が%1頭のため%2はありません").arg(ordering->size()).arg(japaneseName(type))
                : QString::fromUtf16(u"枠番のない出走馬がいるため枠連の確率を計算できません");
        return table;
    }
    table.total = totalOf(type, ordering->size());
    table.rows.reserve(found.size());
    for (const Combination& combination : found) {
        CombinationRow row;
        row.text = combinationText(type, combination);
        row.numbers = combination.numbers;
        row.count = numbersPerCombination(type);
        row.probability = combination.probability;
        row.fairOdds = fairOdds(combination.probability);
        table.rows.push_back(std::move(row));
    }
    std::stable_sort(table.rows.begin(), table.rows.end(), [](const CombinationRow& a, const CombinationRow& b) {
        return a.probability != b.probability ? a.probability > b.probability : a.text < b.text;
    });
    return table;
}

} // namespace

// Equal probabilities are decided by the numbers, compared from the first place on, which makes
// the ranking repeatable. As the "less than" of the standard heap functions, it puts the least
// likely combination at the front.
bool moreLikely(const Combination& a, const Combination& b)
{
    return a.probability != b.probability ? a.probability > b.probability : a.numbers < b.numbers;
}

std::vector<Combination> mostLikelyCombinations(const RaceField& field, BetType type, int count)
{
    const std::optional<Ordering> ordering = orderingOf(field);
    if (!ordering || count <= 0)
        return {};
    std::vector<Combination> kept;
    if (type == BetType::Trifecta && ordering->size() >= 3) {
        // The ordering's terms go through a heap of the best `count` (its
        // front the least of them): 4,896 terms are never stored or sorted,
        // and a first two less likely than the least kept has no third worth
        // drawing.
        kept.reserve(static_cast<size_t>(count) + 1);
        const double third = sumOf(ordering->third);
        forEachExacta(*ordering, [&](int a, int b, double ab) {
            // A share is at most 1, so no third can lift the product above ab. The test is strict
            // because a combination equal to the least kept may still win by its numbers.
            if (static_cast<int>(kept.size()) == count && ab < kept.front().probability)
                return;
            drawAmongRest(ordering->third, third, a, b, [&](int c, double share) {
                const double p = ab * share;
                const Combination next{{ordering->numbers[a], ordering->numbers[b], ordering->numbers[c]}, p};
                if (static_cast<int>(kept.size()) == count && !moreLikely(next, kept.front()))
                    return;
                // The new combination goes in first and the least likely then comes out, so the
                // heap briefly holds count + 1, the room reserved above. With 0.3 and 0.2 kept and
                // a count of 2, a 0.25 pushes out the 0.2.
                kept.push_back(next);
                std::push_heap(kept.begin(), kept.end(), moreLikely);
                if (static_cast<int>(kept.size()) > count) {
                    std::pop_heap(kept.begin(), kept.end(), moreLikely);
                    kept.pop_back();
                }
            });
        });
    } else {
        // The other types are small enough to list in full, such as 816 combinations of 18
        // starters for 三連複. A ３連単 with fewer than three starters also comes here and gets an empty
        // list.
        kept = combinationsOf(*ordering, type);
    }
    // The race may have fewer combinations than asked for; without the limit the sort would run
    // past the end. The heap's contents are not in ranked order either, so both branches need this
    // sort.
    const size_t size = std::min(kept.size(), static_cast<size_t>(count));
    std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(size), kept.end(), moreLikely);
    kept.resize(size);
    return kept;
}

RaceField raceField(std::vector<FieldRunner> runners, const model::PlacePowers& powers)
{
    return RaceField{std::move(runners), powers.second, powers.third};
}

std::vector<Combination> combinations(const RaceField& field, BetType type)
{
    const std::optional<Ordering> ordering = orderingOf(field);
    return ordering ? combinationsOf(*ordering, type) : std::vector<Combination>{};
}

QString combinationText(BetType type, const Combination& combination)
{
    const int count = numbersPerCombination(type);
    if (count == 1)
        return QString::number(combination.numbers[0]);
    // Written digit by digit: a back-test writes one per ticket bought.
    const bool brackets = type == BetType::BracketQuinella;
    // Room for the longest text, three horses of two digits each. The clamp to 0..99 below keeps a
    // number within its two digits, so horse 5 is written "05".
    char16_t digits[6];
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const int number = std::clamp(combination.numbers[i], 0, 99);
        if (!brackets)
            digits[length++] = static_cast<char16_t>(u'0' + number / 10);
        digits[length++] = static_cast<char16_t>(u'0' + number % 10);
    }
    return QString::fromUtf16(digits, length);
}

double fairOdds(double probability)
{
    // An impossible combination gets 0 rather than infinite odds. A chance of 0.25 gives 4.0.
    return probability > 0 && std::isfinite(probability) ? 1.0 / probability : 0.0;
}

double expectedValuePercent(double probability, double odds)
{
    // 100 is the break-even point: a chance of 0.2 at odds of 6.0 gives 120. Odds of 0 or less
    // count as no odds.
    return odds > 0 && std::isfinite(odds) && std::isfinite(probability) ? 100.0 * probability * odds : 0.0;
}

BetTable betTable(const RaceField& field, BetType type)
{
    return tableOf(orderingOf(field), type);
}

std::vector<BetTable> everyBetTable(const RaceField& field)
{
    // Built once for the race and shared by the tables, since the starters and strengths do not
    // depend on the bet type.
    const std::optional<Ordering> ordering = orderingOf(field);
    std::vector<BetTable> tables;
    for (BetType type : allBetTypes())
        tables.push_back(tableOf(ordering, type));
    return tables;
}

// Compares the text exactly, so an unordered pair is found only in ascending form: "0512" but not
// "1205".
double probabilityOf(const BetTable& table, const QString& text)
{
    for (const CombinationRow& row : table.rows) {
        if (row.text == text)
            return row.probability;
    }
    return 0;
}

FormationChance formationChance(const BetTable& table, const QStringList& texts)
{
    FormationChance chance;
    // The set drops repeated tickets before they are counted. A text without a row in the table
    // still counts as a point paid for but adds no chance.
    const QSet<QString> wanted(texts.begin(), texts.end());
    chance.points = static_cast<int>(wanted.size());
    for (const CombinationRow& row : table.rows) {
        if (wanted.contains(row.text))
            chance.probability += row.probability;
    }
    // Spreads the whole cost over the chance of a hit: 6 points with a chance of 0.15 need a
    // payout of 100 × 6 / 0.15 = 4000 yen.
    chance.fairPayout = chance.probability > 0 ? 100.0 * chance.points / chance.probability : 0;
    return chance;
}

std::vector<CombinationRow> rowsWith(const BetTable& table, const QList<int>& axis, const QList<int>& partners)
{
    std::vector<CombinationRow> rows;
    for (const CombinationRow& row : table.rows) {
        const auto begin = row.numbers.begin();
        // Ends after the numbers in use, so the zeros that fill the unused places are never taken
        // for runners.
        const auto end = begin + row.count;
        const bool hasAxis =
            std::all_of(axis.begin(), axis.end(), [&](int number) { return std::find(begin, end, number) != end; });
        // Axis runners pass this test without being listed as partners. An empty axis puts no
        // condition on the row, and the rows found keep the table's order, likeliest first.
        const bool restAmongPartners = partners.isEmpty() || std::all_of(begin, end, [&](int number) {
                                           return axis.contains(number) || partners.contains(number);
                                       });
        if (hasAxis && restAmongPartners)
            rows.push_back(row);
    }
    return rows;
}

} // namespace tarbek::bets
