#include "cli/command.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "forecast/race_figures.h"
#include "forecast/week_model.h"
#include "history/forecast_evaluation.h"
#include "history/forecast_store.h"
#include "history/history_store.h"
#include "workflow/forecast_refit.h"

#include <QFileInfo>

namespace tarbek::cli {

namespace {

QString shownDate(const QString& date)
{
    return date.size() == 8 ? date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2) : date;
}

QString figure(double value, int digits = 3)
{
    return QString::number(value, 'f', digits);
}

QString withError(double value, double standardError)
{
    return figure(value) + QStringLiteral(" (±") + figure(standardError) + u')';
}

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
    return {};
}

// The week stored last: the fit the coming days go by (fitted in memory when
// an earlier version of the forecast stored it).
std::optional<forecast::WeekModel> latestWeek(db::Database& history)
{
    const db::Snapshot last =
        history.query(QStringLiteral("SELECT week FROM hist_model_fits ORDER BY week DESC LIMIT 1"));
    if (last.isEmpty())
        return std::nullopt;
    return history::weekModelForReading(history, last.row(0).at(0).toString());
}

void printFit(QTextStream& out, const forecast::WeekModel& week)
{
    out << QString::fromUtf16(u"学習期間: ") << shownDate(week.firstDay) << QString::fromUtf16(u" 〜 ")
        << shownDate(week.lastDay) << QString::fromUtf16(u"（%1 レース）、").arg(week.trainingRaces)
        << shownDate(week.week) << QString::fromUtf16(u" からの週に使用\n");
    out << QString::fromUtf16(u"第1段階（馬自身の成績のモデル、L2 罰則 %1、%2 までのレースで選択）")
               .arg(QString::number(week.penalty, 'g', 3), shownDate(week.penaltyChosenOn))
        << status(week.model.first.status) << "\n";
    out << QString::fromUtf16(u"  特徴量\t係数 (±標準誤差)\n");
    for (qsizetype i = 0; i < week.features.size(); ++i) {
        const auto k = static_cast<size_t>(i);
        const double error = k < week.model.first.standardErrors.size() ? week.model.first.standardErrors[k] : 0;
        out << "  " << forecast::featureCaption(week.features.at(i)) << "\t"
            << withError(week.model.first.coefficients[k], error) << "\n";
    }
    const model::LogitFit& second = week.model.second;
    if (second.coefficients.size() == 2) {
        const double modelError = second.standardErrors.size() == 2 ? second.standardErrors[0] : 0;
        const double marketError = second.standardErrors.size() == 2 ? second.standardErrors[1] : 0;
        out << QString::fromUtf16(u"第2段階（市場との組合せ）") << status(second.status) << "\n";
        out << QString::fromUtf16(u"  モデル\t") << withError(second.coefficients[0], modelError) << "\n";
        out << QString::fromUtf16(u"  市場\t") << withError(second.coefficients[1], marketError) << "\n";
    } else {
        out << QString::fromUtf16(u"第2段階（市場との組合せ）: なし（第1段階のみ）\n");
    }
    const model::PlacePowers& place = week.model.place;
    out << QString::fromUtf16(u"着順の指数: 2着 ") << withError(place.second, place.secondStandardError)
        << status(place.secondStatus) << QString::fromUtf16(u" ／ 3着 ")
        << withError(place.third, place.thirdStandardError) << status(place.thirdStatus) << "\n";
}

void printCalibration(QTextStream& out, const QString& title, const std::vector<model::CalibrationBin>& bins)
{
    out << title << "\n";
    out << QString::fromUtf16(u"  予測の帯\t平均予測\t実際\t頭数\t95%区間\n");
    for (const model::CalibrationBin& bin : bins) {
        if (bin.count == 0)
            continue;
        out << QStringLiteral("  %1–%2%\t").arg(qRound(bin.bandLower * 100)).arg(qRound(bin.bandUpper * 100))
            << figure(bin.meanPredicted * 100, 1) << "%\t" << figure(bin.observedFrequency * 100, 1) << "%\t"
            << bin.count << "\t" << figure(bin.interval.lower * 100, 1) << u'–' << figure(bin.interval.upper * 100, 1)
            << "%\n";
    }
}

void printEvaluation(QTextStream& out, const history::ForecastEvaluation& evaluation)
{
    if (evaluation.races == 0) {
        out << QString::fromUtf16(u"検証: 結果のある日の勝率がまだありません\n");
        return;
    }
    out << QString::fromUtf16(u"検証（各日をその週より前のレースだけで予測）: ") << shownDate(evaluation.firstDay)
        << QString::fromUtf16(u" 〜 ") << shownDate(evaluation.lastDay)
        << QString::fromUtf16(u"（%1 レース、%2 頭）\n").arg(evaluation.races).arg(evaluation.runners);
    out << QString::fromUtf16(u"ログロス（1レースあたり、%1 レース）: 予想 ").arg(evaluation.forecast.races)
        << figure(evaluation.forecast.perRace) << QString::fromUtf16(u" ／ 市場 ") << figure(evaluation.market.perRace)
        << QString::fromUtf16(u" ／ 指数 ") << figure(evaluation.index.perRace) << "\n";
    printCalibration(out, QString::fromUtf16(u"勝率の較正"), evaluation.win);
    printCalibration(out, QString::fromUtf16(u"複勝率の較正"), evaluation.place);
}

} // namespace

int runModel(CommandContext& context)
{
    QStringList arguments = context.arguments();
    const bool refit = arguments.removeAll(QStringLiteral("--refit")) > 0;
    if (!arguments.isEmpty())
        return usageError(context, QString::fromUtf16(u"不明な引数です: ") + arguments.first());
    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    if (refit) {
        const workflow::Outcome outcome = workflow::refitForecasts(state);
        if (!outcome.done()) {
            context.err() << outcome.reason << "\n";
            return outcome.status == workflow::Outcome::Status::NothingToDo ? kExitDone : kExitFailed;
        }
        context.err() << QString::fromUtf16(u"履歴の全日の勝率を計算し直しました\n");
    }
    if (!QFileInfo::exists(state.folders.historyPath())) {
        context.out() << forecast::WeekModel{}.shortageText() << "\n";
        return kExitDone;
    }
    db::Database history;
    history::openHistory(history, state.folders.historyPath());
    const std::optional<forecast::WeekModel> week = latestWeek(history);
    if (!week || !week->ready()) {
        forecast::WeekModel shortage;
        shortage.trainingRaces = week ? week->trainingRaces : 0;
        context.out() << shortage.shortageText() << "\n";
    } else {
        printFit(context.out(), *week);
    }
    const history::ForecastEvaluation evaluation = history::evaluateForecasts(history);
    printEvaluation(context.out(), evaluation);
    if (const QString notice = history::earlierForecastsNotice(evaluation.earlierForecastDays); !notice.isEmpty())
        context.err() << notice << "\n";
    return kExitDone;
}

} // namespace tarbek::cli
