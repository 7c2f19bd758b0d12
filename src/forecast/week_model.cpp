/*
 * Learns a meeting week's forecast model from past races, stores and restores it as JSON, and
 * applies it to a race. Fitting cuts the training races to the newest ones, either makes the slow
 * choices anew (features, divisors, penalty) or takes them from the previous week's model, turns
 * the races into model input and fits the stages. The previous week's model is also the starting
 * point of the new fit, so weeks are meant to be fitted in date order, each handed the one before.
 * A walk object keeps the modelled races between such fits. Whether a model can be used is decided
 * by ready(), which forecasting asks first and which a stored model that does not fit the present
 * features fails.
 */
#include "forecast/week_model.h"

#include "model/evaluation.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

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
    for (const QJsonValue& number : value.toArray())
        values.push_back(number.toDouble());
    return values;
}

QJsonObject fitJson(const model::LogitFit& fit)
{
    return QJsonObject{{QStringLiteral("coefficients"), numbers(fit.coefficients)},
                       {QStringLiteral("standard_errors"), numbers(fit.standardErrors)},
                       {QStringLiteral("log_likelihood"), fit.logLikelihood},
                       {QStringLiteral("races"), fit.races},
                       {QStringLiteral("iterations"), fit.iterations},
                       {QStringLiteral("status"), static_cast<int>(fit.status)}};
}

// The counterpart of fitJson. A missing key gives an empty list or 0 rather than an error, so the
// caller has to compare the number of coefficients with the number of features.
model::LogitFit fitOf(const QJsonObject& json)
{
    model::LogitFit fit;
    fit.coefficients = numbersOf(json.value(QStringLiteral("coefficients")));
    fit.standardErrors = numbersOf(json.value(QStringLiteral("standard_errors")));
    fit.logLikelihood = json.value(QStringLiteral("log_likelihood")).toDouble();
    fit.races = json.value(QStringLiteral("races")).toInt();
    fit.iterations = json.value(QStringLiteral("iterations")).toInt();
    // The number is kept within 0 to NoRaces before the cast: a stored 99 is read as NoRaces, a -1
    // as 0.
    fit.status = static_cast<model::FitStatus>(
        std::clamp(json.value(QStringLiteral("status")).toInt(), 0, static_cast<int>(model::FitStatus::NoRaces)));
    return fit;
}

// The format of the stored fits: a fit of another format was made with
// other features and is fitted anew.
constexpr int kModelFormat = 2;

// The penalties tried, on features of unit spread: from all but none to a
// strong pull of every coefficient towards 0.
constexpr double kPenalties[] = {1.0, 10.0, 100.0, 1000.0};

// A quarter of a year between two choices of the penalty.
constexpr qint64 kDaysBetweenChoices = 91;

// The held-out races of a choice: the latest quarter of the training races.
// The combined forecast, which the user sees, is what is judged: each
// penalty's first stage with a second stage fitted to it.
double choosePenalty(std::span<const model::Race> races, int featureCount, const model::CombinedModel& start,
                     double previousPenalty)
{
    // The split relies on the races being in date order, so that the penalty is judged on races
    // later than those it was fitted on. Of 300 races the first 225 are fitted and the last 75
    // held out; with fewer than four races nothing is held out and the weakest penalty is
    // returned.
    const size_t split = races.size() - races.size() / 4;
    const std::span<const model::Race> fitted = races.first(split);
    const std::vector<model::Race> heldOut(races.begin() + static_cast<std::ptrdiff_t>(split), races.end());
    if (heldOut.empty())
        return kPenalties[0];
    model::FitOptions quick;
    // Looser than the 1e-8 of the week's own fit, since these fits only serve to rank the
    // penalties and are then dropped.
    quick.tolerance = 1e-7;
    // This is the answer if no fit gives a loss that compares as smaller, as when every loss is
    // NaN.
    double best = previousPenalty > 0 ? previousPenalty : kPenalties[0];
    double bestLoss = std::numeric_limits<double>::infinity();
    // A penalty chosen before moves a step at a time, which keeps the
    // choice steady and costs three fits instead of the whole grid.
    std::vector<double> tried(std::begin(kPenalties), std::end(kPenalties));
    if (previousPenalty > 0) {
        // The factor is a little over 10 so that the neighbours on the grid pass whatever the
        // rounding. After 100 the bounds are about 9.5 and 1050, which leaves 10, 100 and 1000;
        // after 1 only 1 and 10 are left.
        tried.erase(std::remove_if(tried.begin(), tried.end(),
                                   [previousPenalty](double penalty) {
                                       return penalty < previousPenalty / 10.5 || penalty > previousPenalty * 10.5;
                                   }),
                    tried.end());
    }
    model::CombinedModel from = start;
    for (double penalty : tried) {
        // Only win probabilities are scored below, so the place powers are left out of these fits.
        const model::CombinedModel fit = model::fitCombinedModel(fitted, featureCount, from, quick,
                                                                 {.firstStagePenalty = penalty, .placePowers = false});
        std::vector<std::vector<double>> probabilities;
        probabilities.reserve(heldOut.size());
        for (const model::Race& race : heldOut)
            probabilities.push_back(model::winProbabilities(race, fit));
        const model::LogLoss loss = model::logLoss(heldOut, probabilities);
        // A stronger penalty must do better by more than rounding to be taken.
        if (loss.perRace < bestLoss - 1e-6) {
            // The penalties come in rising order, so a near tie stays with the weaker one: with
            // losses of 2.1000000 at 10 and 2.0999995 at 100 the gain is under 1e-6 and 10 is
            // kept.
            bestLoss = loss.perRace;
            best = penalty;
        }
        // Each fit starts from the one before it, whose penalty is the next weaker one tried,
        // which is nearer than the model passed in.
        from = fit;
    }
    return best;
}

// Whether the last week's choice of features, divisors, penalty, second stage
// and place powers still holds for training races up to `lastDay`.
bool choiceStillHolds(const WeekModel& previous, const QString& lastDay, int trainingRaces)
{
    // A model with no penalty, or whose divisors do not pair off with its features, has nothing
    // that could be taken over, so the choice is made anew.
    if (!previous.ready() || previous.penalty <= 0 || previous.scales.size() != size_t(previous.features.size()))
        return false;
    // A text that is no date gives an invalid QDate, and the choice then does not hold. By the
    // growth test below, a choice made at 300 races holds up to 449 (898 < 900) and is made again
    // at 450 (900 is not less than 900).
    const QDate chosen = QDate::fromString(previous.penaltyChosenOn, QStringLiteral("yyyyMMdd"));
    const QDate last = QDate::fromString(lastDay, QStringLiteral("yyyyMMdd"));
    // A young history grows fast: its choice is made again at half as many
    // races again.
    return chosen.isValid() && last.isValid() && chosen.daysTo(last) < kDaysBetweenChoices &&
           2 * trainingRaces < 3 * previous.chosenAtRaces;
}

} // namespace

QString meetingWeek(const QString& date)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        return {};
    // Qt numbers Monday 1 … Sunday 7; Tuesday is the week's first day.
    const int sinceTuesday = (day.dayOfWeek() + 5) % 7;
    // The remainder counts the days back to Tuesday: Tuesday (2) gives 0, Saturday (6) gives 4,
    // Sunday (7) gives 5 and Monday (1) gives 6, so a Monday still belongs to the week that began
    // six days earlier.
    return day.addDays(-sinceTuesday).toString(QStringLiteral("yyyyMMdd"));
}

bool WeekModel::ready() const
{
    // Besides enough races, the model needs one coefficient for each feature. Code that finds a
    // model unfit for use clears its features, which is enough to make this false.
    return trainingRaces >= kMinimumTrainingRaces && !features.isEmpty() &&
           static_cast<qsizetype>(model.first.coefficients.size()) == features.size();
}

QString WeekModel::shortageText() const
{
    return QString::fromUtf16(u"学習データ不足（%1 / %2 レース）").arg(trainingRaces).arg(kMinimumTrainingRaces);
}

// The keys are those weekModelFromJson reads. A change in their meaning, or in what the features
// stand for, needs a new kModelFormat, or old fits would be read as if they were new.
QByteArray toJson(const WeekModel& week)
{
    const QJsonObject json{
        {QStringLiteral("week"), week.week},
        {QStringLiteral("training_races"), week.trainingRaces},
        {QStringLiteral("first_day"), week.firstDay},
        {QStringLiteral("last_day"), week.lastDay},
        {QStringLiteral("format"), kModelFormat},
        {QStringLiteral("features"), QJsonArray::fromStringList(week.features)},
        {QStringLiteral("scales"), numbers(week.scales)},
        {QStringLiteral("penalty"), week.penalty},
        {QStringLiteral("penalty_chosen_on"), week.penaltyChosenOn},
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

WeekModel weekModelFromJson(const QByteArray& text)
{
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    WeekModel week;
    // Text that does not parse becomes an empty object, whose format reads as 0, so broken text
    // and another format leave by the same way.
    if (json.value(QStringLiteral("format")).toInt() != kModelFormat)
        return week;
    week.week = json.value(QStringLiteral("week")).toString();
    week.trainingRaces = json.value(QStringLiteral("training_races")).toInt();
    week.firstDay = json.value(QStringLiteral("first_day")).toString();
    week.lastDay = json.value(QStringLiteral("last_day")).toString();
    bool known = true;
    for (const QJsonValue& feature : json.value(QStringLiteral("features")).toArray()) {
        // One name that is no longer a candidate spoils the whole model, because coefficients and
        // divisors belong to features by position and cannot be used in part.
        known = known && candidateFeatures().contains(feature.toString());
        week.features.append(feature.toString());
    }
    week.scales = numbersOf(json.value(QStringLiteral("scales")));
    week.penalty = json.value(QStringLiteral("penalty")).toDouble();
    week.penaltyChosenOn = json.value(QStringLiteral("penalty_chosen_on")).toString();
    week.chosenAtRaces = json.value(QStringLiteral("chosen_at_races")).toInt();
    week.model.featureCount = static_cast<int>(week.features.size());
    week.model.first = fitOf(json.value(QStringLiteral("first")).toObject());
    week.model.second = fitOf(json.value(QStringLiteral("second")).toObject());
    const QJsonObject place = json.value(QStringLiteral("place")).toObject();
    // A missing power is read as 1 and not as 0, unlike the other numbers.
    week.model.place.second = place.value(QStringLiteral("second")).toDouble(1);
    week.model.place.third = place.value(QStringLiteral("third")).toDouble(1);
    week.model.place.secondStatus = static_cast<model::FitStatus>(place.value(QStringLiteral("second_status")).toInt());
    week.model.place.thirdStatus = static_cast<model::FitStatus>(place.value(QStringLiteral("third_status")).toInt());
    week.model.place.secondStandardError = place.value(QStringLiteral("second_standard_error")).toDouble();
    week.model.place.thirdStandardError = place.value(QStringLiteral("third_standard_error")).toDouble();
    // Clearing the features makes ready() false while the week, its days and its race count stay
    // readable. Passed on as the previous model, it makes the next fit choose everything anew.
    if (!known || static_cast<qsizetype>(week.model.first.coefficients.size()) != week.features.size() ||
        static_cast<qsizetype>(week.scales.size()) != week.features.size())
        week.features.clear();
    return week;
}

WeekModel fitWeekModel(const QString& week, std::span<const RaceFigures> training, const WeekModel& previous)
{
    // A walk of one step: its store of races starts empty and is gone afterwards, so every race is
    // modelled here.
    return WeekWalk().fit(week, training, previous);
}

// Returns the window's races as model input, as a view into m_races. The view holds only until the
// next call, which may clear the vector or make it grow. m_races, m_codes and m_positions change
// together: entry i of the first two is the same race, and m_positions leads from its code back to
// i.
std::span<const model::Race> WeekWalk::modelled(std::span<const RaceFigures> window, const QStringList& features,
                                                const std::vector<double>& scales)
{
    // A modelled race depends on the features and divisors, so a change of either makes all the
    // stored ones useless. Weeks that take over the last choice pass equal lists and keep the
    // store.
    if (features != m_features || scales != m_scales) {
        m_features = features;
        m_scales = scales;
        m_races.clear();
        m_codes.clear();
        m_positions.clear();
    }
    // The window continues the races modelled so far when its races stand
    // where they stood; the new ones are modelled after them.
    const size_t start = m_positions.value(window.empty() ? QString() : window.front().raceCode, m_races.size());
    // An unknown first race gets the position just past the end, which counts as a continuation
    // only while the store is empty.
    bool continues = !window.empty() && (start < m_races.size() || m_races.empty());
    // Only the overlap is compared, and only by race code, so changed figures under the same code
    // would go unnoticed.
    for (size_t i = 0; continues && i < window.size() && start + i < m_codes.size(); ++i)
        continues = m_codes[start + i] == window[i].raceCode;
    if (!continues) {
        m_races.clear();
        m_codes.clear();
        m_positions.clear();
    }
    const size_t from = continues ? start : 0;
    // Starts after the races already stored. With A B C D stored and a window of C D E, from is 2
    // and i begins at 4 - 2 = 2, so only E is modelled and the view covers the three entries from
    // 2. Races that have left the front of the window stay stored, which keeps the positions
    // valid.
    for (size_t i = m_races.size() - from; i < window.size(); ++i) {
        // The position is taken before the race is appended, while the size is still the index it
        // will get.
        m_positions.insert(window[i].raceCode, m_races.size());
        m_codes.push_back(window[i].raceCode);
        m_races.push_back(modelRace(window[i], m_features, m_scales));
    }
    return std::span<const model::Race>(m_races).subspan(from, window.size());
}

WeekModel WeekWalk::fit(const QString& week, std::span<const RaceFigures> allTraining, const WeekModel& previous)
{
    const size_t used = std::min(allTraining.size(), static_cast<size_t>(kTrainingWindowRaces));
    // The newest races stand at the end, so of 7000 the first 1000 are left out. The race count
    // and the first day below are those of this window, not of the whole history.
    const std::span<const RaceFigures> training = allTraining.last(used);
    WeekModel fitted;
    fitted.week = week;
    fitted.trainingRaces = static_cast<int>(training.size());
    if (!training.empty()) {
        fitted.firstDay = training.front().date;
        fitted.lastDay = training.back().date;
    }
    // The count and days are already filled in, so shortageText() can tell how far the history has
    // come.
    if (fitted.trainingRaces < kMinimumTrainingRaces)
        return fitted;

    const bool choose = !choiceStillHolds(previous, fitted.lastDay, fitted.trainingRaces);
    if (choose) {
        // Every candidate the training races have, each on its own scale.
        const std::vector<double> scales = featureScales(training, candidateFeatures());
        for (qsizetype k = 0; k < candidateFeatures().size(); ++k) {
            // A divisor of 0 marks a feature that no runner has or that never differs within a
            // race; it could not be divided by and would teach nothing. Features and divisors are
            // appended together to stay in step.
            if (scales[static_cast<size_t>(k)] > 0) {
                fitted.features.append(candidateFeatures().at(k));
                fitted.scales.push_back(scales[static_cast<size_t>(k)]);
            }
        }
    } else {
        fitted.features = previous.features;
        fitted.scales = previous.scales;
    }
    if (fitted.features.isEmpty())
        return fitted;
    const int featureCount = static_cast<int>(fitted.features.size());
    // Must come after the features and divisors are settled, as the races are centred and scaled
    // by them. The view is used for both the choice and the final fit, with no other call to
    // modelled() between.
    const std::span<const model::Race> races = modelled(training, fitted.features, fitted.scales);

    // The last week's fit is a few steps from this one's when it had the
    // same features; a fit that does not settle keeps its values.
    model::CombinedModel start;
    if (previous.ready() && previous.features == fitted.features)
        start = previous.model;
    if (choose) {
        // A ready previous model limits the search to its penalty's neighbours even when its
        // choice has run out; without one the whole grid is tried.
        fitted.penalty = choosePenalty(races, featureCount, start, previous.ready() ? previous.penalty : 0.0);
        fitted.penaltyChosenOn = fitted.lastDay;
        fitted.chosenAtRaces = fitted.trainingRaces;
    } else {
        // The old day and race count are carried along with the penalty. Setting them to this
        // week's would start the quarter afresh each week, and the choice would never run out.
        fitted.penalty = previous.penalty;
        fitted.penaltyChosenOn = previous.penaltyChosenOn;
        fitted.chosenAtRaces = previous.chosenAtRaces;
    }
    // A week's fit needs no more digits than the figures show.
    model::FitOptions options;
    options.tolerance = 1e-8;
    // Fits on the whole window, including the quarter held out for the choice. Between choices the
    // features were copied from the previous model, so start is that model and brings the second
    // stage and place powers that are not fitted this time.
    fitted.model =
        model::fitCombinedModel(races, featureCount, start, options,
                                {.firstStagePenalty = fitted.penalty, .secondStage = choose, .placePowers = choose});
    fitted.model.featureCount = featureCount;
    // Zeros weigh no feature, yet give ready() the number of coefficients it asks for.
    if (static_cast<int>(fitted.model.first.coefficients.size()) != featureCount)
        fitted.model.first.coefficients.assign(static_cast<size_t>(featureCount), 0.0);
    return fitted;
}

model::Race modelRaceOf(const RaceFigures& race, const WeekModel& week)
{
    return modelRace(race, week.features, week.scales);
}

std::vector<RunnerForecast> forecastRace(const RaceFigures& race, const WeekModel& week)
{
    if (!week.ready())
        return {};
    const model::Race modelled = modelRaceOf(race, week);
    const std::vector<double> win = model::winProbabilities(modelled, week.model);
    const std::vector<double> index = model::indexProbabilities(modelled, week.model);
    // The place probabilities are built on the win probabilities, so those have to be computed
    // first.
    const std::vector<double> place = model::placeProbabilities(modelled, win, week.model.place);
    const std::vector<std::vector<double>> contributions = model::combinedContributions(modelled, week.model);
    std::vector<RunnerForecast> forecasts;
    forecasts.reserve(race.runners.size());
    // The results are matched to the runners by position, so modelRace has to keep the runners'
    // order and number.
    for (size_t i = 0; i < race.runners.size(); ++i) {
        RunnerForecast runner;
        runner.horseNumber = race.runners[i].horseNumber;
        runner.scratched = modelled.runners[i].scratched;
        // The size is tested before the value is read, and a missing, infinite or NaN probability
        // is shown as 0.
        runner.win = i < win.size() && std::isfinite(win[i]) ? win[i] : 0;
        runner.place = i < place.size() && std::isfinite(place[i]) ? place[i] : 0;
        runner.index = i < index.size() && std::isfinite(index[i]) ? index[i] : 0;
        if (i < contributions.size())
            runner.contributions = contributions[i];
        forecasts.push_back(runner);
    }
    return forecasts;
}

} // namespace tarbek::forecast
