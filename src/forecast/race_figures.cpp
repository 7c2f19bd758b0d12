/*
 * Turns the day's figures of a race into the numeric columns the model is fitted on. A fixed table
 * of candidates ties each feature name to a caption and a function reading one runner; modelRace
 * looks the wanted names up there, decides who starts and at which odds, and has each column
 * standardised within the race. The column order is that of the names passed in, so coefficients
 * fitted on one list fit only races built with the same list in the same order. speedFigures
 * stands apart and reads the card's text.
 */
#include "forecast/race_figures.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace tarbek::forecast {

namespace {

using Figure = std::function<std::optional<double>(const RunnerFigures&)>;

std::optional<double> logOf(const std::optional<double>& rank)
{
    // A rank of zero or less has no logarithm and counts as missing. On the log scale ranks 1 and
    // 2 lie as far apart (0 and 0.69) as ranks 4 and 8 (1.39 and 2.08).
    if (!rank || !(*rank > 0))
        return std::nullopt;
    return std::log(*rank);
}

std::optional<double> pointsOf(const RunnerFigures& runner, int n)
{
    return runner.points[n];
}

struct Candidate {
    const char16_t* name;
    const char16_t* caption;
    Figure figure;
};

// The names are also what a stored week model lists, and weekModelFromJson drops those it cannot
// find here: renaming an entry makes stored models that use it unusable. The first entry is the
// fallback feature of the week's fit.
const std::vector<Candidate>& candidates()
{
    static const std::vector<Candidate> all = {
        {u"total_rate", u"総合率", [](const RunnerFigures& r) { return r.totalRate; }},
        {u"base_index", u"基準指数", [](const RunnerFigures& r) { return r.baseIndex; }},
        {u"rating", u"レーティング", [](const RunnerFigures& r) { return r.rating; }},
        {u"best_speed", u"最高スピード指数", [](const RunnerFigures& r) { return r.bestSpeed; }},
        {u"last_speed", u"前走スピード指数", [](const RunnerFigures& r) { return r.lastSpeed; }},
        {u"rt_rank", u"RT順位", [](const RunnerFigures& r) { return logOf(r.ratingRank); }},
        {u"ninki_rank", u"人気順位", [](const RunnerFigures& r) { return logOf(r.popularityRank); }},
        {u"wp_rank", u"WP順位", [](const RunnerFigures& r) { return logOf(r.winPotentialRank); }},
        {u"points1", u"加算1", [](const RunnerFigures& r) { return pointsOf(r, 0); }},
        {u"points2", u"加算2", [](const RunnerFigures& r) { return pointsOf(r, 1); }},
        {u"points3", u"加算3", [](const RunnerFigures& r) { return pointsOf(r, 2); }},
        {u"points4", u"加算4", [](const RunnerFigures& r) { return pointsOf(r, 3); }},
    };
    return all;
}

// By name, without building a text per look-up: the fit looks a feature up
// for every race it models.
const Candidate* candidateNamed(const QString& name)
{
    // The map points into the static table, which is never changed after it is built, so the
    // pointers stay valid.
    static const QHash<QString, const Candidate*> byName = [] {
        QHash<QString, const Candidate*> names;
        for (const Candidate& candidate : candidates())
            names.insert(QString::fromUtf16(candidate.name), &candidate);
        return names;
    }();
    return byName.value(name, nullptr);
}

bool hasLiveOdds(const RaceFigures& race)
{
    for (const RunnerFigures& runner : race.runners) {
        if (runner.liveOdds > 0)
            return true;
    }
    return false;
}

bool hasIndex(const RaceFigures& race)
{
    for (const RunnerFigures& runner : race.runners) {
        if (runner.totalRate)
            return true;
    }
    return false;
}

// One feature's column over the race, standardised over the starters that
// have it; 0 for the others.
void fillColumn(const RaceFigures& race, const Figure& figure, size_t column, model::Race& modelled)
{
    double sum = 0;
    double squares = 0;
    int count = 0;
    std::vector<std::optional<double>> values(race.runners.size());
    for (size_t i = 0; i < race.runners.size(); ++i) {
        // A scratched runner has an empty feature vector, so it must be skipped here and in the
        // second loop, where writing its column would run past the end.
        if (modelled.runners[i].scratched)
            continue;
        values[i] = figure(race.runners[i]);
        if (values[i] && std::isfinite(*values[i])) {
            sum += *values[i];
            squares += *values[i] * *values[i];
            ++count;
        } else {
            values[i].reset();
        }
    }
    const double mean = count > 0 ? sum / count : 0;
    // Rounding can bring the difference slightly below zero, and its root would be NaN. Figures 10
    // and 20 give mean 15, variance 250 - 225 = 25 and spread 5, so the columns read -1 and 1.
    const double variance = count > 1 ? std::max(0.0, squares / count - mean * mean) : 0;
    const double spread = std::sqrt(variance);
    for (size_t i = 0; i < race.runners.size(); ++i) {
        if (modelled.runners[i].scratched)
            continue;
        double value = 0;
        // A column in which all starters are equal, or only one has the figure, has no spread and
        // stays 0 instead of dividing by zero.
        if (values[i] && spread > 1e-9)
            value = (*values[i] - mean) / spread;
        modelled.runners[i].features[column] = value;
    }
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

QString featureCaption(const QString& feature)
{
    const Candidate* candidate = candidateNamed(feature);
    return candidate ? QString::fromUtf16(candidate->caption) : feature;
}

model::Race modelRace(const RaceFigures& race, const QStringList& features)
{
    model::Race modelled;
    const bool live = hasLiveOdds(race);
    modelled.featuresMissing = !hasIndex(race) || features.isEmpty();
    modelled.runners.resize(race.runners.size());
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const RunnerFigures& runner = race.runners[i];
        model::Runner& target = modelled.runners[i];
        target.position = runner.position;
        // One runner with live odds is enough to switch the whole race over: forecast odds and
        // live odds are never mixed within a race.
        target.scratched = live && !(runner.liveOdds > 0);
        target.odds = live ? runner.liveOdds : runner.forecastOdds;
        if (!target.scratched)
            target.features.assign(static_cast<size_t>(features.size()), 0.0);
    }
    // The starters keep their zero-filled columns at full width, so the vectors have the expected
    // length even without features.
    if (modelled.featuresMissing)
        return modelled;
    for (qsizetype column = 0; column < features.size(); ++column) {
        const Candidate* candidate = candidateNamed(features.at(column));
        // An unknown name leaves its column at 0 and does not shift the ones after it.
        if (candidate)
            fillColumn(race, candidate->figure, static_cast<size_t>(column), modelled);
    }
    return modelled;
}

SpeedFigures speedFigures(const QString& fiveFigures)
{
    SpeedFigures figures;
    for (int n = 0; n < 5; ++n) {
        bool ok = false;
        // Field n covers characters 5n to 5n + 4; " 853 " reads as 85.3. Past the end of a short
        // text the field is empty, fails to convert and is skipped like a blank one.
        const double figure = fiveFigures.mid(n * 5, 5).trimmed().toDouble(&ok) / 10;
        if (!ok || figure <= 0)
            continue;
        // Only the first field can set the last run's figure: when it is blank, `last` stays empty
        // even if older runs have figures.
        if (n == 0)
            figures.last = figure;
        if (!figures.best || figure > *figures.best)
            figures.best = figure;
    }
    return figures;
}

} // namespace tarbek::forecast
