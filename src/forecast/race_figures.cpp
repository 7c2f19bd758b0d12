/*
 * Turns the figures of a race's runners into the features and odds of a model::Race. One table of
 * candidates names each feature and says how it is read; figuresOf() collects its values over the
 * starters and centred() takes the race's mean off them. featureScales() measures the spread of
 * these values over many races, and modelRace() divides by it. Both go through the same helpers,
 * so a change to one of those alters scales and features together, and scales measured before it
 * no longer fit. speedFigures() stands apart and reads a text of past figures.
 */
#include "forecast/race_figures.h"

#include <QHash>

#include <cmath>

namespace tarbek::forecast {

namespace {

// How many runs the race's mean speed figure counts as when a horse's own
// mean is shrunk towards it: one run tells less than five.
constexpr double kSpeedPriorRuns = 2.0;

// The runner file's rating when it has none.
constexpr double kNoRating = 400.0;

enum class Kind {
    Plain,
    // The mean of the past speed figures, shrunk towards the race's mean by
    // how many there are.
    ShrunkSpeed,
};

using Figure = std::optional<double> (*)(const RunnerFigures&);

// One feature: the key it is looked up by, the text shown for it, and how it is read from a
// runner, which gives nothing where the runner lacks the figure.
struct Candidate {
    const char16_t* name;
    const char16_t* caption;
    Figure figure;
    Kind kind = Kind::Plain;
};

const std::vector<Candidate>& candidates()
{
    // The order here is the order candidateFeatures() lists. The table is built once and never
    // changed, since candidateNamed() hands out pointers into it.
    static const std::vector<Candidate> all = {
        {u"rating", u"レーティング", [](const RunnerFigures& r) { return ratingOf(r); }},
        {u"own_index", u"基準指数（人気加点なし）", [](const RunnerFigures& r) { return indexWithoutMarket(r); }},
        {u"mean_speed", u"スピード指数（平均）", [](const RunnerFigures& r) { return r.meanSpeed; }, Kind::ShrunkSpeed},
        {u"best_speed", u"最高スピード指数", [](const RunnerFigures& r) { return r.bestSpeed; }},
        {u"last_speed", u"前走スピード指数", [](const RunnerFigures& r) { return r.lastSpeed; }},
        {u"points1", u"加算1", [](const RunnerFigures& r) { return std::optional<double>(r.points[0]); }},
        {u"points2", u"加算2", [](const RunnerFigures& r) { return std::optional<double>(r.points[1]); }},
        {u"points3", u"加算3", [](const RunnerFigures& r) { return std::optional<double>(r.points[2]); }},
        {u"points4", u"加算4", [](const RunnerFigures& r) { return std::optional<double>(r.points[3]); }},
    };
    return all;
}

// By name, without building a text per look-up: the fit looks a feature up
// for every race it models.
const Candidate* candidateNamed(const QString& name)
{
    static const QHash<QString, const Candidate*> byName = [] {
        QHash<QString, const Candidate*> names;
        for (const Candidate& candidate : candidates())
            names.insert(QString::fromUtf16(candidate.name), &candidate);
        return names;
    }();
    return byName.value(name, nullptr);
}

// A single runner with odds above 0 is enough: startersOf() then uses live odds for the whole race
// and takes the runners without them as scratched.
bool hasLiveOdds(const RaceFigures& race)
{
    for (const RunnerFigures& runner : race.runners) {
        if (runner.liveOdds > 0)
            return true;
    }
    return false;
}

// Whether any runner has a figure of the horse's own: a newcomer race has
// none, and goes by the market alone.
bool hasOwnFigures(const RaceFigures& race)
{
    for (const RunnerFigures& runner : race.runners) {
        if (ratingOf(runner) || runner.meanSpeed || runner.bestSpeed || runner.lastSpeed)
            return true;
    }
    return false;
}

// The figure of each starter (none for the scratched and those without it),
// as the candidate reads it.
std::vector<std::optional<double>> figuresOf(const RaceFigures& race, const model::Race& modelled,
                                             const Candidate& candidate)
{
    std::vector<std::optional<double>> values(race.runners.size());
    double sum = 0;
    int count = 0;
    for (size_t i = 0; i < race.runners.size(); ++i) {
        if (modelled.runners[i].scratched)
            continue;
        values[i] = candidate.figure(race.runners[i]);
        // A figure that is not finite is dropped like a missing one; a single NaN would otherwise
        // spread through the sum to every starter's value.
        if (values[i] && std::isfinite(*values[i])) {
            sum += *values[i];
            ++count;
        } else {
            values[i].reset();
        }
    }
    if (candidate.kind == Kind::ShrunkSpeed && count > 0) {
        // Taken before any value is shrunk, with each starter counting once however many runs it
        // has.
        const double raceMean = sum / count;
        for (size_t i = 0; i < values.size(); ++i) {
            if (!values[i])
                continue;
            // At least one run is assumed for a horse that has a mean. With a race mean of 50, a
            // horse at 62 comes to (62 + 100) / 3 = 54 after one run, but to (310 + 100) / 7,
            // about 58.6, after five.
            const double runs = std::max(1, race.runners[i].speedRuns);
            values[i] = (runs * *values[i] + kSpeedPriorRuns * raceMean) / (runs + kSpeedPriorRuns);
        }
    }
    return values;
}

// The figures centred within the race over the starters that have them; 0
// (the mean) for the other starters.
std::vector<double> centred(const std::vector<std::optional<double>>& values)
{
    double sum = 0;
    int count = 0;
    for (const std::optional<double>& value : values) {
        if (value) {
            sum += *value;
            ++count;
        }
    }
    const double mean = count > 0 ? sum / count : 0;
    std::vector<double> result(values.size(), 0.0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i])
            result[i] = *values[i] - mean;
    }
    return result;
}

model::Race startersOf(const RaceFigures& race)
{
    model::Race modelled;
    const bool live = hasLiveOdds(race);
    modelled.runners.resize(race.runners.size());
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const RunnerFigures& runner = race.runners[i];
        model::Runner& target = modelled.runners[i];
        target.position = runner.position;
        // Without live odds nobody counts as scratched, and the forecast odds below stand in for
        // the whole race.
        target.scratched = live && !(runner.liveOdds > 0);
        target.odds = live ? runner.liveOdds : runner.forecastOdds;
    }
    return modelled;
}

} // namespace

const QStringList& candidateFeatures()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Candidate& candidate : candidates())
            list.append(QString::fromUtf16(candidate.name));
        return list;
    }();
    return names;
}

// A name that is not in the table is returned as it is.
QString featureCaption(const QString& feature)
{
    const Candidate* candidate = candidateNamed(feature);
    return candidate ? QString::fromUtf16(candidate->caption) : feature;
}

QString marketCaption()
{
    return QString::fromUtf16(u"単勝オッズ（市場）");
}

std::optional<double> ratingOf(const RunnerFigures& runner)
{
    if (!runner.rating || !std::isfinite(*runner.rating) || *runner.rating == kNoRating || *runner.rating <= 0)
        return std::nullopt;
    return runner.rating;
}

// Gives nothing unless the runner has both a base index and a rating that ratingOf() accepts.
std::optional<double> indexWithoutMarket(const RunnerFigures& runner)
{
    if (!runner.baseIndex || !ratingOf(runner))
        return std::nullopt;
    // The ranking adds 250 (the favourite) or 200 (second and third in the
    // betting) at forecast odds below 8, and takes 200 from those of them
    // rated ninth or lower, all in tenths of the index.
    const int popularity = runner.popularityRank ? static_cast<int>(*runner.popularityRank) : 0;
    const bool shortPrice = runner.forecastOdds > 0 && runner.forecastOdds < 8;
    double bonus = 0;
    if (popularity == 1 && shortPrice)
        bonus += 250;
    else if (popularity >= 1 && popularity <= 3 && shortPrice)
        bonus += 200;
    if (popularity >= 1 && popularity <= 3 && runner.ratingRank && *runner.ratingRank >= 9)
        bonus -= 200;
    // The bonus is in tenths: a favourite at 3.0 rated tenth has 250 - 200 = 50, so a base index
    // of 60 becomes 55.
    return *runner.baseIndex - bonus / 10;
}

// `scales` goes by position and must be in the order of `features`; a feature beyond its end is
// left unscaled.
model::Race modelRace(const RaceFigures& race, const QStringList& features, const std::vector<double>& scales)
{
    model::Race modelled = startersOf(race);
    modelled.featuresMissing = !hasOwnFigures(race) || features.isEmpty();
    for (model::Runner& runner : modelled.runners) {
        // Done before the early return, so that each starter has one value per feature even when
        // they are flagged as missing. Scratched runners keep an empty list, which is why the loop
        // below must skip them.
        if (!runner.scratched)
            runner.features.assign(static_cast<size_t>(features.size()), 0.0);
    }
    if (modelled.featuresMissing)
        return modelled;
    for (qsizetype column = 0; column < features.size(); ++column) {
        const Candidate* candidate = candidateNamed(features.at(column));
        // An unknown feature keeps its column at 0, so the ones after it stay in their places.
        if (!candidate)
            continue;
        const double scale = static_cast<size_t>(column) < scales.size() ? scales[static_cast<size_t>(column)] : 1.0;
        const std::vector<double> values = centred(figuresOf(race, modelled, *candidate));
        for (size_t i = 0; i < values.size(); ++i) {
            // A scale of 0 marks a feature without spread; it becomes 0 for everyone instead of
            // being divided by zero.
            if (!modelled.runners[i].scratched)
                modelled.runners[i].features[static_cast<size_t>(column)] = scale > 0 ? values[i] / scale : 0.0;
        }
    }
    return modelled;
}

// The scale is the root mean square of the centred values, pooled over the starters of all the
// races. Values of 60, 50 and 40 in one race centre to 10, 0 and -10, giving the root of 200 / 3,
// about 8.16.
std::vector<double> featureScales(std::span<const RaceFigures> races, const QStringList& features)
{
    std::vector<double> squares(static_cast<size_t>(features.size()), 0.0);
    std::vector<double> counts(squares.size(), 0.0);
    for (const RaceFigures& race : races) {
        const model::Race starters = startersOf(race);
        if (!hasOwnFigures(race))
            continue;
        for (qsizetype column = 0; column < features.size(); ++column) {
            const Candidate* candidate = candidateNamed(features.at(column));
            if (!candidate)
                continue;
            const std::vector<std::optional<double>> values = figuresOf(race, starters, *candidate);
            const std::vector<double> centredValues = centred(values);
            for (size_t i = 0; i < values.size(); ++i) {
                // Asked of the values before centring: there a missing figure can still be told
                // from one at the mean, and counting its 0 would make the spread too small.
                if (!values[i])
                    continue;
                squares[static_cast<size_t>(column)] += centredValues[i] * centredValues[i];
                counts[static_cast<size_t>(column)] += 1;
            }
        }
    }
    std::vector<double> scales(squares.size(), 0.0);
    for (size_t k = 0; k < scales.size(); ++k) {
        const double spread = counts[k] > 0 ? std::sqrt(squares[k] / counts[k]) : 0.0;
        // Equal figures can leave a tiny rounding remainder; dividing by that would blow noise up
        // into large features.
        scales[k] = spread > 1e-9 ? spread : 0.0;
    }
    return scales;
}

// Reads five fields of five characters, each in tenths: "  523" is 52.3. A blank, unreadable or
// non-positive field is no run, and a short text just yields fewer.
SpeedFigures speedFigures(const QString& fiveFigures)
{
    SpeedFigures figures;
    double sum = 0;
    for (int n = 0; n < 5; ++n) {
        bool ok = false;
        const double figure = fiveFigures.mid(n * 5, 5).trimmed().toDouble(&ok) / 10;
        if (!ok || figure <= 0)
            continue;
        // Only the first field can set this; when it is blank, a later run does not take its
        // place.
        if (n == 0)
            figures.last = figure;
        if (!figures.best || figure > *figures.best)
            figures.best = figure;
        sum += figure;
        ++figures.runs;
    }
    // The mean is over the runs found, not over five: 52.3 and 47.7 with three blanks give 50.0.
    if (figures.runs > 0)
        figures.mean = sum / figures.runs;
    return figures;
}

} // namespace tarbek::forecast
