/*
 * Turns the figures of a ForecastEvaluation into panels, axis scales and texts ready to draw.
 * calibrationChart passes each list of bins through seriesOf and then calls fitScale on the panel,
 * which has to come after its last series is appended, since the scale is taken from the points
 * already there. Probabilities arrive as fractions and become percentages here, in the points as
 * well as in the texts. No state is kept between calls.
 */
#include "history/calibration_chart.h"

#include "history/report_figures.h"

#include <algorithm>
#include <cmath>

namespace tarbek::history {

namespace {

// Puts slashes into a day of eight characters, so 20240506 reads 2024/05/06; a text of any other
// length, an empty one included, comes back as it is.
QString dayText(const QString& ymd)
{
    return ymd.size() == 8 ? ymd.left(4) + u'/' + ymd.mid(4, 2) + u'/' + ymd.mid(6, 2) : ymd;
}

QString percentText(double fraction)
{
    return rateText(100.0 * fraction, FigureStyle::Screen);
}

CalibrationSeries seriesOf(const QString& name, const std::vector<model::CalibrationBin>& bins)
{
    CalibrationSeries series;
    series.name = name;
    for (const model::CalibrationBin& bin : bins) {
        // A band without runners has no frequency to plot, so a series can have fewer points than
        // bins, or none.
        if (bin.count <= 0)
            continue;
        CalibrationPoint point;
        point.predicted = 100.0 * bin.meanPredicted;
        point.observed = 100.0 * bin.observedFrequency;
        point.count = bin.count;
        point.solid = bin.count >= kSolidPointRunners;
        // One arg call with all the texts fills the places in a single pass, so a % sign inside an
        // inserted text is not taken for another place.
        point.text = QString::fromUtf16(u"%1\n予想 %2 → 実際 %3\n%4頭（実際の95%区間 %5～%6）\n予想 %7～%8 の帯")
                         .arg(name, percentText(bin.meanPredicted), percentText(bin.observedFrequency),
                              countText(bin.count, FigureStyle::Screen), percentText(bin.interval.lower),
                              percentText(bin.interval.upper), percentText(bin.bandLower), percentText(bin.bandUpper));
        series.points.append(point);
    }
    return series;
}

// Both axes from 0 to a round 10 % above the highest point, so that the
// points of a 勝率, mostly under 30 %, are not crowded into a corner.
void fitScale(CalibrationPanel& panel)
{
    double highest = 0;
    for (const CalibrationSeries& series : panel.series) {
        for (const CalibrationPoint& point : series.points)
            highest = std::max({highest, point.predicted, point.observed});
    }
    // A highest point of 27.4 gives 28.4, rounded up to 30; 29.5 gives 30.5 and so 40, as the
    // added 1 keeps points off the edge. The clamp gives 10 to a panel without points and stops at
    // 100.
    panel.high = std::clamp(std::ceil((highest + 1.0) / 10.0) * 10.0, 10.0, 100.0);
    // A scale up to 50 has a tick every 10, a wider one every 20: at 80 they stand at 0, 20, 40,
    // 60 and 80.
    const double step = panel.high <= 50 ? 10 : 20;
    panel.ticks.clear();
    for (double value = 0; value <= panel.high + 0.5; value += step)
        panel.ticks.append(ChartTick{value, QStringLiteral("%1%").arg(value, 0, 'f', 0)});
}

} // namespace

QString calibrationDiagonalName()
{
    return QString::fromUtf16(u"予想どおり（対角線）");
}

QString noForecastsText()
{
    return QString::fromUtf16(u"この期間に保存された勝率がありません。\n"
                              u"勝率は、その日より前に成績のあるレースが300レース以上ある開催日から、"
                              u"その日の読込のときに計算して履歴に残ります。");
}

CalibrationChart calibrationChart(const ForecastEvaluation& evaluation)
{
    CalibrationChart chart;
    if (evaluation.runners <= 0)
        return chart;

    CalibrationPanel win;
    win.title = QString::fromUtf16(u"勝率");
    win.predictedTitle = QString::fromUtf16(u"予想した勝率");
    win.observedTitle = QString::fromUtf16(u"実際に勝った割合");
    win.series.append(seriesOf(QString::fromUtf16(u"予想"), evaluation.win));
    // The market's own figure beside ours: the bar to clear.
    win.series.append(seriesOf(QString::fromUtf16(u"市場（1/オッズ）"), evaluation.marketWin));
    fitScale(win);
    chart.panels.append(win);

    CalibrationPanel place;
    place.title = QString::fromUtf16(u"複勝率");
    place.predictedTitle = QString::fromUtf16(u"予想した複勝率");
    place.observedTitle = QString::fromUtf16(u"実際に複勝圏に入った割合");
    place.series.append(seriesOf(QString::fromUtf16(u"予想"), evaluation.place));
    fitScale(place);
    chart.panels.append(place);

    const auto loss = [](const model::LogLoss& figure) { return QString::number(figure.perRace, 'f', 2); };
    // Runners without any odds still fill the panels, so there can be a chart to show and no
    // log-loss to compare.
    if (evaluation.forecast.races > 0) {
        chart.logLossLine =
            QString::fromUtf16(u"ログロス（1レースあたり）: 予想 %1 ／ 市場 %2 ／ 指数 %3（オッズのある %4レース、"
                               u"小さいほど良い）")
                .arg(loss(evaluation.forecast), loss(evaluation.market), loss(evaluation.index),
                     countText(evaluation.forecast.races, FigureStyle::Screen));
    } else {
        chart.logLossLine = QString::fromUtf16(u"ログロス（1レースあたり）: オッズのあるレースがありません");
    }
    // The first arg call fills %1 to %4 and leaves %5 for the second, which takes the number.
    chart.note =
        QString::fromUtf16(u"%1～%2 の %3レース・%4頭。点が対角線上にあれば、予想した確率どおりに"
                           u"当たっています。白抜きの点は%5頭未満の帯です。")
            .arg(dayText(evaluation.firstDay), dayText(evaluation.lastDay),
                 countText(evaluation.races, FigureStyle::Screen), countText(evaluation.runners, FigureStyle::Screen))
            .arg(kSolidPointRunners);
    if (const QString notice = earlierForecastsNotice(evaluation.earlierForecastDays); !notice.isEmpty())
        chart.note += u'\n' + notice;
    return chart;
}

} // namespace tarbek::history
