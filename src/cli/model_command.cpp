/*
 * Shows the fitted forecast model and how its past forecasts fared, as tab-separated text, as JSON
 * or as a calibration chart. The command settles its arguments first, then brings the history up
 * to date, optionally refits it, and reads two things from it: the week stored last and an
 * evaluation of the stored forecasts. Either may be lacking without the other, so a shortage text
 * takes the place of the fit and the evaluation has its own empty case. The text and JSON sides
 * have separate helpers that read the same structures, so a new figure has to be added to both.
 * Results go to standard output, refusals and notices to standard error.
 */
#include "cli/chart_renderers.h"
#include "cli/command.h"
#include "cli/output_file.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "forecast/race_figures.h"
#include "forecast/week_model.h"
#include "history/calibration_chart.h"
#include "history/forecast_evaluation.h"
#include "history/forecast_store.h"
#include "history/history_store.h"
#include "workflow/forecast_refit.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarbek::cli {

namespace {

// Turns eight characters into a date with slashes, "20240107" into "2024/01/07". Text of another
// length passes through unchanged, so an empty date prints as nothing.
QString shownDate(const QString& date)
{
    return date.size() == 8 ? date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2) : date;
}

// Fixed notation, not scientific, with three decimals unless the caller asks otherwise: 0.5 gives
// "0.500". The percentages of the calibration table ask for one.
QString figure(double value, int digits = 3)
{
    return QString::number(value, 'f', digits);
}

// Both numbers get three decimals: 0.5 with an error of 0.12 gives "0.500 (±0.120)".
QString withError(double value, double standardError)
{
    return figure(value) + QStringLiteral(" (±") + figure(standardError) + u')';
}

// The remark that follows a fitted value in the text. A converged fit has none, so callers append
// the result without testing it first.
QString status(model::FitStatus fit)
{
    switch (fit) {
    case model::FitStatus::Converged:
        return {};
    case model::FitStatus::NotConverged:
        return QString::fromUtf16(u"（収束せず、前回の値を使用）");
    case model::FitStatus::NonFinite:
        return QString::fromUtf16(u"（数値が発散、前回の値を使用）");
    case model::FitStatus::NoRaces:
        return QString::fromUtf16(u"（対象レースなし）");
    }
    // The switch has no default, which lets a compiler warn when a new FitStatus is not handled;
    // this line serves a value outside the listed ones.
    return {};
}

// The week stored last: the fit the coming days go by (fitted in memory when
// an earlier version of the forecast stored it).
std::optional<forecast::WeekModel> latestWeek(db::Database& history)
{
    // Only the greatest week is read here, as the key with which the model itself is then loaded.
    const db::Snapshot last =
        history.query(QStringLiteral("SELECT week FROM hist_model_fits ORDER BY week DESC LIMIT 1"));
    // No stored fit is an ordinary state, not an error: the caller turns the missing week into the
    // shortage text.
    if (last.isEmpty())
        return std::nullopt;
    return history::weekModelForReading(history, last.row(0).at(0).toString());
}

// Meant for a week that is ready: the loop reads one first-stage coefficient for each feature
// without checking the length, while standard errors may be fewer.
void printFit(QTextStream& out, const forecast::WeekModel& week)
{
    out << QString::fromUtf16(u"学習期間: ") << shownDate(week.firstDay) << QString::fromUtf16(u" 〜 ")
        << shownDate(week.lastDay) << QString::fromUtf16(u"（%1 レース）、").arg(week.trainingRaces)
        << shownDate(week.week) << QString::fromUtf16(u" からの週に使用\n");
    // The penalty is shown with three significant digits and not three decimals, so a small one
    // stays readable: 0.00001 prints as "1e-05", where figure() would give "0.000".
    out << QString::fromUtf16(u"第1段階（馬自身の成績のモデル、L2 罰則 %1、%2 までのレースで選択）")
               .arg(QString::number(week.penalty, 'g', 3), shownDate(week.penaltyChosenOn))
        << status(week.model.first.status) << "\n";
    out << QString::fromUtf16(u"  特徴量\t係数 (±標準誤差)\n");
    for (qsizetype i = 0; i < week.features.size(); ++i) {
        const auto k = static_cast<size_t>(i);
        // Coefficients and errors are matched to the features by position. A feature past the end
        // of the errors is shown with ±0.000, which here means that no error is held, not that the
        // value is exact.
        const double error = k < week.model.first.standardErrors.size() ? week.model.first.standardErrors[k] : 0;
        out << "  " << forecast::featureCaption(week.features.at(i)) << "\t"
            << withError(week.model.first.coefficients[k], error) << "\n";
    }
    const model::LogitFit& second = week.model.second;
    // Exactly two coefficients mark a second stage, the model's weight at 0 and the market's at 1.
    // With another count the text says that only the first stage is used. The order matters, as
    // the labels below are fixed.
    if (second.coefficients.size() == 2) {
        const double modelError = second.standardErrors.size() == 2 ? second.standardErrors[0] : 0;
        const double marketError = second.standardErrors.size() == 2 ? second.standardErrors[1] : 0;
        out << QString::fromUtf16(u"第2段階（市場との組合せ）") << status(second.status) << "\n";
        out << QString::fromUtf16(u"  モデル\t") << withError(second.coefficients[0], modelError) << "\n";
        out << QString::fromUtf16(u"  市場\t") << withError(second.coefficients[1], marketError) << "\n";
    } else {
        out << QString::fromUtf16(u"第2段階（市場との組合せ）: なし（第1段階のみ）\n");
    }
    // The exponents for second and third place each carry their own fit status, so one can show a
    // remark while the other shows none.
    const model::PlacePowers& place = week.model.place;
    out << QString::fromUtf16(u"着順の指数: 2着 ") << withError(place.second, place.secondStandardError)
        << status(place.secondStatus) << QString::fromUtf16(u" ／ 3着 ")
        << withError(place.third, place.thirdStandardError) << status(place.thirdStatus) << "\n";
}

// Bins hold fractions and the table shows percentages: a mean prediction of 0.153 prints as
// "15.3%".
void printCalibration(QTextStream& out, const QString& title, const std::vector<model::CalibrationBin>& bins)
{
    out << title << "\n";
    // Fixed bands of ten points, not deciles of the runners: a forecast of
    // long shots puts most runners into the first.
    out << QString::fromUtf16(u"  予測の帯（10%刻み）\t平均予測\t実際\t頭数\t95%区間\n");
    for (const model::CalibrationBin& bin : bins) {
        // A band without runners has no mean or frequency to show, so its row is left out and the
        // printed bands may have gaps.
        if (bin.count == 0)
            continue;
        // The bounds are rounded because a fraction times 100 can miss the whole number by a hair;
        // 0.1 and 0.2 give "10–20%". The last percent sign has no digit after it, so arg() leaves
        // it as text.
        out << QStringLiteral("  %1–%2%\t").arg(qRound(bin.bandLower * 100)).arg(qRound(bin.bandUpper * 100))
            << figure(bin.meanPredicted * 100, 1) << "%\t" << figure(bin.observedFrequency * 100, 1) << "%\t"
            << bin.count << "\t" << figure(bin.interval.lower * 100, 1) << u'–' << figure(bin.interval.upper * 100, 1)
            << "%\n";
    }
}

// Prints the log loss of the forecast, the market and the index side by side, then the win and
// place tables. The market's own win calibration appears only in the JSON.
void printEvaluation(QTextStream& out, const history::ForecastEvaluation& evaluation)
{
    // Without evaluated races the dates and averages below would describe nothing, so one line
    // says so instead.
    if (evaluation.races == 0) {
        out << QString::fromUtf16(u"検証: 結果のある日の勝率がまだありません\n");
        return;
    }
    out << QString::fromUtf16(u"検証（各日をその週より前のレースだけで予測）: ") << shownDate(evaluation.firstDay)
        << QString::fromUtf16(u" 〜 ") << shownDate(evaluation.lastDay)
        << QString::fromUtf16(u"（%1 レース、%2 頭）\n").arg(evaluation.races).arg(evaluation.runners);
    // The log loss states its own race count, held apart from the count of evaluated races in the
    // line above.
    out << QString::fromUtf16(u"ログロス（1レースあたり、%1 レース）: 予想 ").arg(evaluation.forecast.races)
        << figure(evaluation.forecast.perRace) << QString::fromUtf16(u" ／ 市場 ") << figure(evaluation.market.perRace)
        << QString::fromUtf16(u" ／ 指数 ") << figure(evaluation.index.perRace) << "\n";
    printCalibration(out, QString::fromUtf16(u"勝率の較正"), evaluation.win);
    printCalibration(out, QString::fromUtf16(u"複勝率の較正"), evaluation.place);
}

// The JSON counterpart of status(): fixed English words for programs to compare. A converged fit
// is named here, where the text stays silent.
QString statusName(model::FitStatus fit)
{
    switch (fit) {
    case model::FitStatus::Converged:
        return QStringLiteral("converged");
    case model::FitStatus::NotConverged:
        return QStringLiteral("not_converged");
    case model::FitStatus::NonFinite:
        return QStringLiteral("non_finite");
    case model::FitStatus::NoRaces:
        return QStringLiteral("no_races");
    }
    return {};
}

// Gives "2024-01-07" for "20240107". Unlike shownDate, text of another length becomes null, so a
// reader of the JSON gets either a dashed date or nothing.
QJsonValue isoDate(const QString& date)
{
    return date.size() == 8 ? QJsonValue(date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6, 2))
                            : QJsonValue(QJsonValue::Null);
}

// The common shape of a fitted number. Callers add further keys to the returned object, such as a
// name or a status.
QJsonObject estimate(double value, double standardError)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("standard_error"), standardError}};
}

// Carries what printFit shows under stable keys, with numbers unrounded. The same precondition
// holds: at least as many first-stage coefficients as features.
QJsonObject fitJson(const forecast::WeekModel& week)
{
    QJsonArray features;
    for (qsizetype i = 0; i < week.features.size(); ++i) {
        const auto k = static_cast<size_t>(i);
        QJsonObject feature =
            estimate(week.model.first.coefficients[k],
                     k < week.model.first.standardErrors.size() ? week.model.first.standardErrors[k] : 0);
        // Both the feature's identifier and its display caption are given, so a program need not
        // match on the Japanese text.
        feature.insert(QStringLiteral("name"), week.features.at(i));
        feature.insert(QStringLiteral("caption"), forecast::featureCaption(week.features.at(i)));
        features.append(feature);
    }
    const model::LogitFit& second = week.model.second;
    // Stays null when there is no second stage, so the key is present in either case.
    QJsonValue secondStage = QJsonValue::Null;
    if (second.coefficients.size() == 2) {
        const bool errors = second.standardErrors.size() == 2;
        secondStage = QJsonObject{
            {QStringLiteral("status"), statusName(second.status)},
            {QStringLiteral("model"), estimate(second.coefficients[0], errors ? second.standardErrors[0] : 0)},
            {QStringLiteral("market"), estimate(second.coefficients[1], errors ? second.standardErrors[1] : 0)},
        };
    }
    const model::PlacePowers& place = week.model.place;
    QJsonObject second_place = estimate(place.second, place.secondStandardError);
    second_place.insert(QStringLiteral("status"), statusName(place.secondStatus));
    QJsonObject third_place = estimate(place.third, place.thirdStandardError);
    third_place.insert(QStringLiteral("status"), statusName(place.thirdStatus));
    return {
        {QStringLiteral("week"), isoDate(week.week)},
        {QStringLiteral("first_day"), isoDate(week.firstDay)},
        {QStringLiteral("last_day"), isoDate(week.lastDay)},
        {QStringLiteral("training_races"), week.trainingRaces},
        {QStringLiteral("penalty"), week.penalty},
        {QStringLiteral("penalty_chosen_on"), isoDate(week.penaltyChosenOn)},
        {QStringLiteral("first_stage"), QJsonObject{{QStringLiteral("status"), statusName(week.model.first.status)},
                                                    {QStringLiteral("features"), features}}},
        {QStringLiteral("second_stage"), secondStage},
        {QStringLiteral("place_powers"),
         QJsonObject{{QStringLiteral("second"), second_place}, {QStringLiteral("third"), third_place}}},
    };
}

// Values stay fractions here, 0.153 and not 15.3. Empty bands are left out as in the text table,
// so readers should go by lower and upper and not by the position in the array.
QJsonArray bandsJson(const std::vector<model::CalibrationBin>& bins)
{
    QJsonArray bands;
    for (const model::CalibrationBin& bin : bins) {
        if (bin.count == 0)
            continue;
        bands.append(QJsonObject{
            {QStringLiteral("lower"), bin.bandLower},
            {QStringLiteral("upper"), bin.bandUpper},
            {QStringLiteral("mean_predicted"), bin.meanPredicted},
            {QStringLiteral("observed"), bin.observedFrequency},
            {QStringLiteral("runners"), bin.count},
            {QStringLiteral("interval_lower"), bin.interval.lower},
            {QStringLiteral("interval_upper"), bin.interval.upper},
        });
    }
    return bands;
}

// Null stands for no evaluated races, which keeps zeros from being read as a perfect log loss.
QJsonValue evaluationJson(const history::ForecastEvaluation& evaluation)
{
    if (evaluation.races == 0)
        return QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("first_day"), isoDate(evaluation.firstDay)},
        {QStringLiteral("last_day"), isoDate(evaluation.lastDay)},
        {QStringLiteral("races"), evaluation.races},
        {QStringLiteral("runners"), evaluation.runners},
        {QStringLiteral("log_loss"), QJsonObject{{QStringLiteral("races"), evaluation.forecast.races},
                                                 {QStringLiteral("forecast"), evaluation.forecast.perRace},
                                                 {QStringLiteral("market"), evaluation.market.perRace},
                                                 {QStringLiteral("index"), evaluation.index.perRace}}},
        {QStringLiteral("win_calibration"), bandsJson(evaluation.win)},
        {QStringLiteral("place_calibration"), bandsJson(evaluation.place)},
        {QStringLiteral("market_win_calibration"), bandsJson(evaluation.marketWin)},
    };
}

} // namespace

// Arguments and the chart renderer are checked before the history is touched, so a mistyped
// command changes nothing there.
int runModel(CommandContext& context)
{
    QStringList arguments = context.arguments();
    // Both switches are taken out wherever they stand, before --plot looks for its value. In
    // "--plot --json" the file is therefore missing, and the usage error below says so.
    const bool refit = arguments.removeAll(QStringLiteral("--refit")) > 0;
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    QString plotPath;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--plot")); at >= 0) {
        if (at + 1 >= arguments.size())
            return usageError(context, QString::fromUtf16(u"--plot には書き出すファイルを指定してください"));
        plotPath = arguments.at(at + 1);
        // Removes the option together with its value. A second --plot would stay behind and be
        // reported as an unknown argument.
        arguments.remove(at, 2);
    }
    if (!arguments.isEmpty())
        return usageError(context, QString::fromUtf16(u"不明な引数です: ") + arguments.first());
    // Standard output can carry one document only; a chart and JSON written one after the other
    // would be readable as neither.
    if (json && isStandardOutput(plotPath))
        return usageError(context, QString::fromUtf16(u"標準出力（-）に書き出せるのは --json か --plot の一つです"));
    if (!plotPath.isEmpty() && !chartRenderers().calibration) {
        context.err() << "tarbek-cli: "
                      << QString::fromUtf16(u"この tarbek-cli はグラフを書き出せません（画面なしの版です）") << "\n";
        return kExitFailed;
    }
    // A history that could not take the days it lacks would show a fit and a
    // record of fewer days than there are.
    if (!catchUpBeforeReading(context)) {
        context.err() << "tarbek-cli: "
                      << QString::fromUtf16(u"履歴 history.db に書き込めないため、予想モデルを表示できません") << "\n";
        return kExitFailed;
    }
    app::AppState& state = context.openState();
    // Runs after the catch-up, so the days just added are part of the refit, and before the
    // history is opened for reading below.
    if (refit) {
        const workflow::Outcome outcome = workflow::refitForecasts(state);
        if (!outcome.done()) {
            context.err() << outcome.reason << "\n";
            // Having nothing to refit gives its reason but counts as success; the command then
            // ends without showing the model.
            return outcome.status == workflow::Outcome::Status::NothingToDo ? kExitDone : kExitFailed;
        }
        // Goes to standard error so that the JSON or chart on standard output stays whole.
        context.err() << QString::fromUtf16(u"履歴の全日の勝率を計算し直しました\n");
    }
    // Tested before openHistory, which is thus not called for a path without a file. The shortage
    // text comes from a default WeekModel, as no training races can be counted.
    if (!QFileInfo::exists(state.folders.historyPath())) {
        if (json)
            context.out() << QJsonDocument(
                                 QJsonObject{{QStringLiteral("fit"), QJsonValue::Null},
                                             {QStringLiteral("shortage"), forecast::WeekModel{}.shortageText()},
                                             {QStringLiteral("evaluation"), QJsonValue::Null}})
                                 .toJson();
        else
            context.out() << forecast::WeekModel{}.shortageText() << "\n";
        return kExitDone;
    }
    db::Database history;
    history::openHistory(history, state.folders.historyPath());
    const std::optional<forecast::WeekModel> week = latestWeek(history);
    const history::ForecastEvaluation evaluation = history::evaluateForecasts(history);
    QString shortage;
    if (!week || !week->ready()) {
        // A fresh model carrying only the race count supplies the text, whether no week is stored
        // or the stored one is not ready.
        forecast::WeekModel lacking;
        lacking.trainingRaces = week ? week->trainingRaces : 0;
        shortage = lacking.shortageText();
    }
    if (!plotPath.isEmpty()) {
        const history::CalibrationChart chart = history::calibrationChart(evaluation);
        // Nothing has been written to standard output yet, so a chart without data fails with no
        // partial output.
        if (chart.isEmpty()) {
            context.err() << "tarbek-cli: " << history::noForecastsText() << "\n";
            return kExitFailed;
        }
        writeOutputFile(context.out(), plotPath, chartRenderers().calibration(chart, chartFormatOf(plotPath)),
                        QString());
    }
    if (json) {
        const QJsonObject shown{
            {QStringLiteral("fit"), week && week->ready() ? QJsonValue(fitJson(*week)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("shortage"), shortage.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(shortage)},
            {QStringLiteral("evaluation"), evaluationJson(evaluation)},
            {QStringLiteral("earlier_forecast_days"), evaluation.earlierForecastDays},
        };
        context.out() << QJsonDocument(shown).toJson(QJsonDocument::Indented);
    } else if (!isStandardOutput(plotPath)) {
        // The shortage text also guards the branch below: it is set whenever the week is missing
        // or not ready, and printFit dereferences the week on the strength of its being empty.
        if (!shortage.isEmpty())
            context.out() << shortage << "\n";
        else
            printFit(context.out(), *week);
        printEvaluation(context.out(), evaluation);
        if (!plotPath.isEmpty())
            context.out() << QString::fromUtf16(u"書き出しました: ") << plotPath << "\n";
    }
    // Said in each output form, and on standard error so that it mixes with none of them.
    if (const QString notice = history::earlierForecastsNotice(evaluation.earlierForecastDays); !notice.isEmpty())
        context.err() << notice << "\n";
    return kExitDone;
}

} // namespace tarbek::cli
