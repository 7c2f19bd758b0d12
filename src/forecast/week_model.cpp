/*
 * Learns a forecast model for one meeting week from past races and applies it to a race.
 * fitWeekModel takes over the previous week's features or has chooseFeatures pick them anew, then
 * fits the combined model on the whole history; forecastRace builds a race with the same features
 * and asks the model for its probabilities. toJson and weekModelFromJson carry a week model to
 * text and back. Coefficients belong to features by position alone, so the feature list and the
 * coefficients must stay in step; ready() checks their counts before a forecast is made.
 */
#include "forecast/week_model.h"

#include "model/evaluation.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace tarbek::forecast {

namespace {

QJsonArray numbers(const std::vector<double>& values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

std::vector<double> numbersOf(const QJsonValue& value)
{
    std::vector<double> values;
    // An element that is not a number becomes 0 and is not dropped, so the later values keep their
    // positions.
    for (const QJsonValue& number : value.toArray())
        values.push_back(number.toDouble());
    return values;
}

// The status is written as its number, so reordering the enumerators would change what stored
// texts mean. fitOf reads the same keys.
QJsonObject fitJson(const model::LogitFit& fit)
{
    return QJsonObject{{QStringLiteral("coefficients"), numbers(fit.coefficients)},
                       {QStringLiteral("standard_errors"), numbers(fit.standardErrors)},
                       {QStringLiteral("log_likelihood"), fit.logLikelihood},
                       {QStringLiteral("races"), fit.races},
                       {QStringLiteral("iterations"), fit.iterations},
                       {QStringLiteral("status"), static_cast<int>(fit.status)}};
}

model::LogitFit fitOf(const QJsonObject& json)
{
    model::LogitFit fit;
    fit.coefficients = numbersOf(json.value(QStringLiteral("coefficients")));
    fit.standardErrors = numbersOf(json.value(QStringLiteral("standard_errors")));
    fit.logLikelihood = json.value(QStringLiteral("log_likelihood")).toDouble();
    fit.races = json.value(QStringLiteral("races")).toInt();
    fit.iterations = json.value(QStringLiteral("iterations")).toInt();
    // A number outside the enumerators is brought back into their range before the cast.
    fit.status = static_cast<model::FitStatus>(
        std::clamp(json.value(QStringLiteral("status")).toInt(), 0, static_cast<int>(model::FitStatus::NoRaces)));
    return fit;
}

std::vector<model::Race> modelRaces(const std::vector<RaceFigures>& races, const QStringList& features)
{
    std::vector<model::Race> modelled;
    modelled.reserve(races.size());
    for (const RaceFigures& race : races)
        modelled.push_back(modelRace(race, features));
    return modelled;
}

// The races with every candidate as columns, cut down to a subset without
// building them again.
std::vector<model::Race> columnsOf(const std::vector<model::Race>& all, const std::vector<int>& columns)
{
    // Cutting gives the same columns as building the race anew, since each is standardised on its
    // own. The result follows the order of `columns`: {2, 0} turns features a, b, c into c, a,
    // matching coefficients in the order the features were chosen.
    std::vector<model::Race> cut = all;
    for (model::Race& race : cut) {
        for (model::Runner& runner : race.runners) {
            if (runner.features.empty())
                continue;
            std::vector<double> kept;
            kept.reserve(columns.size());
            for (int column : columns)
                kept.push_back(runner.features[static_cast<size_t>(column)]);
            runner.features = std::move(kept);
        }
        // With no columns left the races count as having no features, which gives chooseFeatures
        // its baseline.
        race.featuresMissing = race.featuresMissing || columns.empty();
    }
    return cut;
}

struct HeldOut {
    double logLikelihood = 0;
    std::vector<double> coefficients;
};

// Fits on the earlier races and scores the later ones. A tried set starts
// from the coefficients of the set it grows, the new feature at 0: a few
// steps from its optimum.
HeldOut heldOutLogLikelihood(const std::vector<model::Race>& train, const std::vector<model::Race>& heldOut,
                             int featureCount, const std::vector<double>& start)
{
    model::FitOptions quick;
    quick.tolerance = 1e-6;
    model::LogitFit from;
    from.coefficients = start;
    // The starting fit gets one standard error per coefficient, so both vectors have the same
    // length.
    from.standardErrors.assign(start.size(), 0.0);
    const model::LogitFit fit = model::fitConditionalLogit(train, featureCount, from, quick);
    std::vector<std::vector<double>> probabilities;
    probabilities.reserve(heldOut.size());
    for (const model::Race& race : heldOut)
        probabilities.push_back(model::logitProbabilities(race, fit.coefficients));
    const model::LogLoss loss = model::logLoss(heldOut, probabilities);
    // Turns the mean loss back into a total with the sign reversed, so larger is better: a loss of
    // 2.0 per race over 50 races gives -100. The coefficients go along as the start for the next,
    // larger set.
    return HeldOut{-loss.perRace * loss.races, fit.coefficients};
}

// The races a choice of features looks at, the latest.
constexpr size_t kMostChoosingRaces = 2000;

} // namespace

// Gives the Tuesday on or before the date, as yyyymmdd, or an empty text for an invalid date.
// Saturday is day 6, (6 + 5) % 7 = 4 days after its Tuesday; Monday is (1 + 5) % 7 = 6 days after,
// so it closes the week begun the Tuesday before.
QString meetingWeek(const QString& date)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        return {};
    // Qt numbers Monday 1 … Sunday 7; Tuesday is the week's first day.
    const int sinceTuesday = (day.dayOfWeek() + 5) % 7;
    return day.addDays(-sinceTuesday).toString(QStringLiteral("yyyyMMdd"));
}

// Besides enough races this asks for one coefficient per feature. A model that was fitted on too
// few races or read from a broken text has no features and fails here.
bool WeekModel::ready() const
{
    return trainingRaces >= kMinimumTrainingRaces && !features.isEmpty() &&
           static_cast<qsizetype>(model.first.coefficients.size()) == features.size();
}

QString WeekModel::shortageText() const
{
    return QString::fromUtf16(u"学習データ不足（%1 / %2 レース）").arg(trainingRaces).arg(kMinimumTrainingRaces);
}

QByteArray toJson(const WeekModel& week)
{
    const QJsonObject json{
        {QStringLiteral("week"), week.week},
        {QStringLiteral("training_races"), week.trainingRaces},
        {QStringLiteral("first_day"), week.firstDay},
        {QStringLiteral("last_day"), week.lastDay},
        {QStringLiteral("features"), QJsonArray::fromStringList(week.features)},
        {QStringLiteral("chosen_at_races"), week.chosenAtRaces},
        {QStringLiteral("first"), fitJson(week.model.first)},
        {QStringLiteral("second"), fitJson(week.model.second)},
        {QStringLiteral("place"),
         QJsonObject{{QStringLiteral("second"), week.model.place.second},
                     {QStringLiteral("third"), week.model.place.third},
                     {QStringLiteral("second_status"), static_cast<int>(week.model.place.secondStatus)},
                     {QStringLiteral("third_status"), static_cast<int>(week.model.place.thirdStatus)},
                     {QStringLiteral("second_standard_error"), week.model.place.secondStandardError},
                     {QStringLiteral("third_standard_error"), week.model.place.thirdStandardError}}},
    };
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// Text that does not parse gives an empty object, so each field takes its default and the result
// is not ready().
WeekModel weekModelFromJson(const QByteArray& text)
{
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    WeekModel week;
    week.week = json.value(QStringLiteral("week")).toString();
    week.trainingRaces = json.value(QStringLiteral("training_races")).toInt();
    week.firstDay = json.value(QStringLiteral("first_day")).toString();
    week.lastDay = json.value(QStringLiteral("last_day")).toString();
    for (const QJsonValue& feature : json.value(QStringLiteral("features")).toArray()) {
        // Names no longer among the candidates are left out; the count check at the end then
        // notices that the coefficients do not match.
        if (candidateFeatures().contains(feature.toString()))
            week.features.append(feature.toString());
    }
    week.chosenAtRaces = json.value(QStringLiteral("chosen_at_races")).toInt();
    week.model.featureCount = static_cast<int>(week.features.size());
    week.model.first = fitOf(json.value(QStringLiteral("first")).toObject());
    week.model.second = fitOf(json.value(QStringLiteral("second")).toObject());
    const QJsonObject place = json.value(QStringLiteral("place")).toObject();
    week.model.place.second = place.value(QStringLiteral("second")).toDouble(1);
    week.model.place.third = place.value(QStringLiteral("third")).toDouble(1);
    week.model.place.secondStatus = static_cast<model::FitStatus>(place.value(QStringLiteral("second_status")).toInt());
    week.model.place.thirdStatus = static_cast<model::FitStatus>(place.value(QStringLiteral("third_status")).toInt());
    week.model.place.secondStandardError = place.value(QStringLiteral("second_standard_error")).toDouble();
    week.model.place.thirdStandardError = place.value(QStringLiteral("third_standard_error")).toDouble();
    // Once a name has been dropped it is unknown which coefficient belongs to which remaining
    // feature, so the whole list is cleared and ready() turns false.
    if (static_cast<qsizetype>(week.model.first.coefficients.size()) != week.features.size())
        week.features.clear();
    return week;
}

// Grows the feature set greedily: each round tries every unused candidate together with those
// chosen so far and keeps the one that predicts the held-out races best. The races must come
// oldest first, since the last quarter is held out. The result may be empty when no candidate
// gains enough.
QStringList chooseFeatures(const std::vector<RaceFigures>& training, const QStringList& candidates)
{
    const std::vector<model::Race> all = modelRaces(training, candidates);
    // Integer division rounds the held-out part down: 10 races split into 8 and 2. Fewer than four
    // leave none to score on, and the first candidate is returned untested.
    const size_t split = all.size() - all.size() / 4;
    const std::vector<model::Race> fitted(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(split));
    const std::vector<model::Race> heldOut(all.begin() + static_cast<std::ptrdiff_t>(split), all.end());
    if (heldOut.empty())
        return candidates.mid(0, 1);

    // A feature must earn its place: a gain of at least this much held-out
    // log-likelihood per hundred races.
    const double minimumGain = 0.5 * static_cast<double>(heldOut.size()) / 100.0;
    constexpr size_t kMostFeatures = 6;
    std::vector<int> chosen;
    // The score without any feature is what the first one has to beat.
    HeldOut best = heldOutLogLikelihood(columnsOf(fitted, {}), columnsOf(heldOut, {}), 0, {});
    while (chosen.size() < kMostFeatures) {
        int bestColumn = -1;
        HeldOut bestTried = best;
        std::vector<double> start = best.coefficients;
        // The tried column is appended last in `tried`, so its starting 0 must be last here too.
        start.push_back(0.0);
        for (int column = 0; column < candidates.size(); ++column) {
            if (std::find(chosen.begin(), chosen.end(), column) != chosen.end())
                continue;
            std::vector<int> tried = chosen;
            tried.push_back(column);
            HeldOut value = heldOutLogLikelihood(columnsOf(fitted, tried), columnsOf(heldOut, tried),
                                                 static_cast<int>(tried.size()), start);
            // The strict comparison keeps the earlier candidate on a tie, and a NaN score never
            // wins.
            if (value.logLikelihood > bestTried.logLikelihood) {
                bestTried = std::move(value);
                bestColumn = column;
            }
        }
        // The gain is measured against the set before this round, not against the next best
        // candidate. With 400 held-out races it must reach 0.5 * 400 / 100 = 2.0, or the search
        // ends.
        if (bestColumn < 0 || bestTried.logLikelihood - best.logLikelihood < minimumGain)
            break;
        chosen.push_back(bestColumn);
        best = std::move(bestTried);
    }
    QStringList names;
    // The names keep the order in which they were chosen, not the order of the candidates.
    for (int column : chosen)
        names.append(candidates.at(column));
    return names;
}

// Expects the races oldest first: the first and last day are read from the ends, and the choice of
// features takes its races from the back.
WeekModel fitWeekModel(const QString& week, const std::vector<RaceFigures>& training, const WeekModel& previous)
{
    WeekModel fitted;
    fitted.week = week;
    fitted.trainingRaces = static_cast<int>(training.size());
    if (!training.empty()) {
        fitted.firstDay = training.front().date;
        fitted.lastDay = training.back().date;
    }
    // The model returned here has no features, so it is not ready(); its race count still serves
    // shortageText.
    if (fitted.trainingRaces < kMinimumTrainingRaces)
        return fitted;

    // Choosing tries every candidate in turn, some sixty fits: it is done
    // again only once the history has grown fourfold, on its latest races,
    // which tell best what the coming weeks will be like.
    const bool chooseAgain = !previous.ready() || fitted.trainingRaces >= 4 * previous.chosenAtRaces;
    // After a choice made at 500 races the next one comes at 2000, or earlier when the previous
    // model is not ready().
    if (chooseAgain) {
        const size_t latest = std::min(training.size(), kMostChoosingRaces);
        const std::vector<RaceFigures> recent(training.end() - static_cast<std::ptrdiff_t>(latest), training.end());
        fitted.features = chooseFeatures(recent, candidateFeatures());
    } else {
        fitted.features = previous.features;
    }
    // The choice can come back empty, and a model without features would never be ready(), so the
    // first candidate stands in.
    if (fitted.features.isEmpty())
        fitted.features = QStringList{candidateFeatures().front()};
    // When the features are taken over, the old count is kept as well. Storing the current one
    // each week would move the fourfold mark along with the history, and it would hardly ever be
    // reached.
    fitted.chosenAtRaces = chooseAgain ? fitted.trainingRaces : previous.chosenAtRaces;

    const int featureCount = static_cast<int>(fitted.features.size());
    // A fit that does not settle keeps the last week's values (the model
    // starts from them when its features are the same).
    model::CombinedModel start;
    // The comparison includes the order, as it must: the same features in another order would
    // start from each other's coefficients.
    if (previous.features == fitted.features)
        start = previous.model;
    // A week's fit needs no more digits than the figures show; it starts
    // from last week's, a few steps away.
    model::FitOptions options;
    options.tolerance = 1e-8;
    // The fit uses the whole history, even when the features were chosen on its latest races only.
    fitted.model = model::fitCombinedModel(modelRaces(training, fitted.features), featureCount, start, options);
    fitted.model.featureCount = featureCount;
    // If the fit gives another number of coefficients, zeros take their place: ready() then still
    // holds, and no feature carries weight in the first stage.
    if (static_cast<int>(fitted.model.first.coefficients.size()) != featureCount)
        fitted.model.first.coefficients.assign(static_cast<size_t>(featureCount), 0.0);
    return fitted;
}

// Gives one forecast per runner in the order of the race, scratched ones included, or an empty
// list when the week's model is not ready().
std::vector<RunnerForecast> forecastRace(const RaceFigures& race, const WeekModel& week)
{
    if (!week.ready())
        return {};
    const model::Race modelled = modelRace(race, week.features);
    const std::vector<double> win = model::winProbabilities(modelled, week.model);
    const std::vector<double> index = model::indexProbabilities(modelled, week.model);
    // The place chances are worked out from the win chances, so those must be computed first.
    const std::vector<double> place = model::placeProbabilities(modelled, win, week.model.place);
    const std::vector<std::vector<double>> contributions =
        modelled.featuresMissing ? std::vector<std::vector<double>>{}
                                 : model::featureContributions(modelled, week.model.first.coefficients);
    std::vector<RunnerForecast> forecasts;
    forecasts.reserve(race.runners.size());
    for (size_t i = 0; i < race.runners.size(); ++i) {
        RunnerForecast runner;
        runner.horseNumber = race.runners[i].horseNumber;
        runner.scratched = modelled.runners[i].scratched;
        // A runner the model gave no value, or one that is not finite, gets 0, so that no NaN
        // reaches the caller.
        runner.win = i < win.size() && std::isfinite(win[i]) ? win[i] : 0;
        runner.place = i < place.size() && std::isfinite(place[i]) ? place[i] : 0;
        runner.index = i < index.size() && std::isfinite(index[i]) ? index[i] : 0;
        // In a race without features the list is empty, and the runners keep empty contributions.
        if (i < contributions.size())
            runner.contributions = contributions[i];
        forecasts.push_back(runner);
    }
    return forecasts;
}

} // namespace tarbek::forecast
