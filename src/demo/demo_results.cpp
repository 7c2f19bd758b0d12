#include "demo/demo_results.h"

#include "demo/demo_day_random.h"
#include "demo/record_writer.h"
#include "demo/two_digits.h"
#include "results/results_layout.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tarbek::demo {

using import::RecordFormat;

namespace {

QString horses(std::vector<int> numbers, bool ordered)
{
    if (!ordered)
        std::sort(numbers.begin(), numbers.end());
    QString text;
    for (int number : numbers)
        text += twoDigits(number);
    return text;
}

// Writes the payout fields right-aligned at their place in the format.
class ResultsRecord {
public:
    explicit ResultsRecord(RecordFormat format) : m_format(format), m_writer(results::resultsRecordLength(format)) {}

    void set(const QString& column, const QString& text)
    {
        for (const import::FieldSpec& field : results::payoutLayout()) {
            if (column == QLatin1String(field.column)) {
                const import::FieldPlace& place = field.in(m_format);
                m_writer.putRight(place.start, place.length, text);
                return;
            }
        }
        throw std::logic_error("unknown results column " + column.toStdString());
    }
    void set(const QString& stem, int entry, const QString& text) { set(stem + QString::number(entry), text); }
    void set(const QString& stem, int entry, qint64 value) { set(stem, entry, QString::number(value)); }

    RecordWriter& writer() { return m_writer; }

private:
    RecordFormat m_format;
    RecordWriter m_writer;
};

// The chances of Harville's model over a race's runners, from their forecast
// odds: a runner's chance to win is its share of the inverse odds, and each
// further place goes to one of those left with its share among them.
class Chances {
public:
    explicit Chances(const DemoRace& race)
    {
        double total = 0;
        for (const DemoRunner& runner : race.runners)
            total += 1.0 / std::max(runner.forecastOddsTenths, 1);
        for (const DemoRunner& runner : race.runners) {
            m_numbers.push_back(runner.number);
            m_brackets.push_back(runner.bracket);
            m_win.push_back(1.0 / std::max(runner.forecastOddsTenths, 1) / total);
        }
    }

    size_t size() const { return m_win.size(); }
    int number(size_t i) const { return m_numbers[i]; }
    int bracket(size_t i) const { return m_brackets[i]; }
    double win(size_t a) const { return m_win[a]; }
    double exacta(size_t a, size_t b) const { return m_win[a] * m_win[b] / (1.0 - m_win[a]); }
    double trifecta(size_t a, size_t b, size_t c) const
    {
        return exacta(a, b) * m_win[c] / (1.0 - m_win[a] - m_win[b]);
    }
    double quinella(size_t a, size_t b) const { return exacta(a, b) + exacta(b, a); }
    double trio(size_t a, size_t b, size_t c) const
    {
        return trifecta(a, b, c) + trifecta(a, c, b) + trifecta(b, a, c) + trifecta(b, c, a) + trifecta(c, a, b) +
               trifecta(c, b, a);
    }
    double wide(size_t a, size_t b) const
    {
        double chance = 0;
        for (size_t c = 0; c < size(); ++c) {
            if (c != a && c != b)
                chance += trio(a, b, c);
        }
        return chance;
    }
    // In the first `places` (2 or 3).
    double place(size_t i, int places) const
    {
        double chance = m_win[i];
        for (size_t a = 0; a < size(); ++a) {
            if (a == i)
                continue;
            chance += exacta(a, i);
            if (places < 3)
                continue;
            for (size_t b = 0; b < size(); ++b) {
                if (b != a && b != i)
                    chance += trifecta(a, b, i);
            }
        }
        return chance;
    }
    double brackets(int low, int high) const
    {
        double chance = 0;
        for (size_t a = 0; a < size(); ++a) {
            for (size_t b = a + 1; b < size(); ++b) {
                const int x = std::min(m_brackets[a], m_brackets[b]);
                const int y = std::max(m_brackets[a], m_brackets[b]);
                if (x == low && y == high)
                    chance += quinella(a, b);
            }
        }
        return chance;
    }

private:
    std::vector<int> m_numbers;
    std::vector<int> m_brackets;
    std::vector<double> m_win;
};

// The payout for 100 yen of a combination with the given chance: what the
// pool pays back after its take, in tens of yen, at least 100.
qint64 payoutFor(double chance, double take)
{
    if (chance <= 0)
        return 100;
    return std::max<qint64>(100, static_cast<qint64>((1.0 - take) * 100.0 / chance / 10.0) * 10);
}

// The popularity of a combination: one more than the combinations of its
// kind with a better chance.
int popularity(double chance, const std::vector<double>& all)
{
    return 1 +
           static_cast<int>(std::count_if(all.begin(), all.end(), [chance](double other) { return other > chance; }));
}

} // namespace

DemoRaceResult raceResult(const DemoDay& day, int venueIndex, int raceIndex)
{
    const DemoRace& race = day.venues.at(static_cast<size_t>(venueIndex)).races.at(static_cast<size_t>(raceIndex));
    DemoRaceResult result;
    const Chances chances(race);
    const size_t runners = chances.size();
    if (runners < 3)
        return result;

    // The finishing order, drawn place by place from the runners' true
    // strengths (Plackett–Luce): each place goes to one of those left with
    // the chance its strength gives among them.
    DemoRandom random(day.seed, {11, static_cast<int>(day.date.toJulianDay()), venueIndex, race.number});
    const double strongest =
        std::max_element(race.runners.begin(), race.runners.end(), [](const DemoRunner& x, const DemoRunner& y) {
            return x.strength < y.strength;
        })->strength;
    std::vector<double> weights;
    for (const DemoRunner& runner : race.runners)
        weights.push_back(std::exp(runner.strength - strongest));
    std::vector<size_t> left(runners);
    for (size_t i = 0; i < runners; ++i)
        left[i] = i;
    std::vector<size_t> order;
    while (!left.empty()) {
        double total = 0;
        for (size_t i : left)
            total += weights[i];
        double draw = random.uniform() * total;
        size_t pick = left.size() - 1;
        for (size_t k = 0; k < left.size(); ++k) {
            draw -= weights[left[k]];
            if (draw < 0) {
                pick = k;
                break;
            }
        }
        order.push_back(left[pick]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    for (size_t i : order)
        result.order.push_back(chances.number(i));
    const size_t a = order[0];
    const size_t b = order[1];
    const size_t c = order[2];

    std::vector<double> pairs;
    std::vector<double> widePairs;
    std::vector<double> exactas;
    std::vector<double> trios;
    for (size_t x = 0; x < runners; ++x) {
        for (size_t y = 0; y < runners; ++y) {
            if (x == y)
                continue;
            exactas.push_back(chances.exacta(x, y));
            if (y < x)
                continue;
            pairs.push_back(chances.quinella(x, y));
            widePairs.push_back(chances.wide(x, y));
            for (size_t z = y + 1; z < runners; ++z)
                trios.push_back(chances.trio(x, y, z));
        }
    }
    std::vector<double> bracketPairs;
    for (int x = 1; x <= 8; ++x) {
        for (int y = x; y <= 8; ++y) {
            const double chance = chances.brackets(x, y);
            if (chance > 0)
                bracketPairs.push_back(chance);
        }
    }

    const auto number = [&chances](size_t i) { return chances.number(i); };
    const auto add = [&result](const char* stem, const QString& combination, qint64 yen, int popular) {
        result.payouts.push_back({QLatin1String(stem), combination, yen, popular});
    };
    const qint64 win = payoutFor(chances.win(a), 0.20);
    add("tan", QString::number(number(a)), win, 0);
    const int placed = runners >= 8 ? 3 : 2;
    for (int k = 0; k < placed; ++k) {
        const size_t i = order[static_cast<size_t>(k)];
        // A place pays at most the win of the same horse.
        const qint64 place = payoutFor(chances.place(i, placed), 0.20);
        add("fuk", QString::number(number(i)), k == 0 ? std::min(place, win) : place, 0);
    }
    const int low = std::min(chances.bracket(a), chances.bracket(b));
    const int high = std::max(chances.bracket(a), chances.bracket(b));
    const double bracketChance = chances.brackets(low, high);
    add("wak", QString::number(low) + QString::number(high), payoutFor(bracketChance, 0.225),
        popularity(bracketChance, bracketPairs));
    // Harville's chances order most pools by themselves (an exacta is less
    // likely than its quinella, a trifecta than its exacta and its trio, a
    // wide more likely than its quinella), but not a trio against the quinella
    // of its first two: a trio of two outsiders with the favourite third is
    // likelier than the outsiders' quinella. The pools are set so that no
    // ticket that needs more pays less: ３連複 at least the 馬連 of its first
    // two, 馬単 at least 馬連, ３連単 at least ３連複 and 馬単, ワイド of the
    // first two at most the 馬連.
    const qint64 quinella = payoutFor(chances.quinella(a, b), 0.225);
    const qint64 exacta = std::max(quinella, payoutFor(chances.exacta(a, b), 0.25));
    const qint64 trio = std::max(quinella, payoutFor(chances.trio(a, b, c), 0.25));
    const qint64 trifecta = std::max({trio, exacta, payoutFor(chances.trifecta(a, b, c), 0.275)});
    add("uma", horses({number(a), number(b)}, false), quinella, popularity(chances.quinella(a, b), pairs));
    for (const auto& [x, y] : {std::pair{a, b}, {a, c}, {b, c}}) {
        const qint64 wide = payoutFor(chances.wide(x, y), 0.225);
        add("wid", horses({number(x), number(y)}, false), x == a && y == b ? std::min(wide, quinella) : wide,
            popularity(chances.wide(x, y), widePairs));
    }
    add("ut", horses({number(a), number(b)}, true), exacta, popularity(chances.exacta(a, b), exactas));
    add("f3", horses({number(a), number(b), number(c)}, false), trio, popularity(chances.trio(a, b, c), trios));
    add("t3", horses({number(a), number(b), number(c)}, true), trifecta, 0);
    return result;
}

namespace {

QByteArray raceRecord(const DemoDay& day, int venueIndex, int raceIndex, RecordFormat format)
{
    const DemoVenue& venue = day.venues.at(static_cast<size_t>(venueIndex));
    const DemoRace& race = venue.races.at(static_cast<size_t>(raceIndex));
    ResultsRecord record(format);
    record.writer().put(1, 12, race.raceCode);
    record.writer().put(1, 2, venue.code);
    record.writer().putNumber(11, 2, race.number);
    record.writer().put(13, 8, day.date.toString(QStringLiteral("yyyyMMdd")));

    QHash<QString, int> entries;
    for (const DemoPayout& payout : raceResult(day, venueIndex, raceIndex).payouts) {
        const int entry = ++entries[payout.stem];
        const bool bareStem = payout.stem == u"ut" || payout.stem == u"f3" || payout.stem == u"t3";
        record.set(bareStem ? payout.stem : payout.stem + QStringLiteral("no"), entry, payout.combination);
        record.set(payout.stem + QStringLiteral("haito"), entry, payout.yen);
        if (payout.popularity > 0)
            record.set(payout.stem + QStringLiteral("nin"), entry, QString::number(payout.popularity));
    }
    return record.writer().bytes();
}

} // namespace

DemoFile resultsFile(const DemoDay& day, RecordFormat format)
{
    DemoFile file{results::resultsFileName(format), {}};
    for (size_t v = 0; v < day.venues.size(); ++v) {
        for (size_t r = 0; r < day.venues[v].races.size(); ++r)
            file.bytes += raceRecord(day, static_cast<int>(v), static_cast<int>(r), format);
    }
    return file;
}

QString resultsArchiveName(const QDate& date, RecordFormat format)
{
    return (format == RecordFormat::KD3 ? QStringLiteral("kd3_ib") : QStringLiteral("ab")) +
           date.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".LZH");
}

DemoArchive resultsArchive(const DemoDay& day, RecordFormat format)
{
    return {resultsArchiveName(day.date, format), {resultsFile(day, format)}};
}

} // namespace tarbek::demo
