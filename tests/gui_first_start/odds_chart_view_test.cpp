// The odds charts as drawn, on the laptop's screen at both scales: the
// runners of one bracket differ by dashes and marks, the odds axis reads
// 1.5, 2, 3, 5 …, and the value under the pointer is shown.

#include "common/japan_time.h"
#include "display/odds_movement.h"
#include "display/ui/odds_chart_view.h"
#include "support/artifacts.h"
#include "support_gui/chart_labels.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QLineSeries>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
using namespace tarbek::display;
using tarbek::display::ui::OddsChartView;

namespace {

QDateTime at(int hour, int minute)
{
    return common::japanTime(QDate(2024, 6, 2), QTime(hour, minute));
}

// Eight points half an hour apart, from 9:00 to 12:30, with the odds on a straight line from
// `first` to `last`. Point 2 is therefore 10:00, which the hover check below relies on, and point
// 7 reaches `last` exactly.
QList<OddsPoint> moving(double first, double last)
{
    QList<OddsPoint> points;
    for (int i = 0; i < 8; ++i)
        points.append(OddsPoint{at(9 + i / 2, (i % 2) * 30), first + (last - first) * i / 7.0, false});
    return points;
}

TEST(OddsChartView, BracketMatesDifferAndTheAxesReadWhole)
{
    const QList<RunnerOdds> race = {
        {5, 3, QStringLiteral("エース"), moving(4.2, 3.1)},    {6, 3, QStringLiteral("ビート"), moving(6.0, 8.5)},
        {7, 4, QStringLiteral("シーザー"), moving(8.0, 12.0)}, {15, 8, QStringLiteral("ディーバ"), moving(2.4, 1.8)},
        {16, 8, QStringLiteral("イーグル"), moving(30, 45)},   {17, 8, QStringLiteral("エフワン"), moving(90, 60)},
    };
    OddsChartView whole(nullptr, true);
    whole.resize(900, 520);
    whole.draw(oddsChart(race));
    whole.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
    QTest::qWait(50);
    const QList<QAbstractSeries*> lines = whole.lines();
    ASSERT_EQ(lines.size(), 6);
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::SolidLine,
                                   Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto* series = qobject_cast<QLineSeries*>(lines.at(i));
        EXPECT_EQ(series->pen().style(), styles[i]) << i;
        EXPECT_FALSE(series->lightMarker().isNull()) << i;
    }
    // The axis shows the readable ticks its height has room for, in order:
    // round figures of one pattern, more than the bare powers of ten.
    const auto readableTicks = [](const QStringList& shown, const QStringList& all) {
        qsizetype next = 0;
        for (const QString& label : shown) {
            next = all.indexOf(label, next);
            if (next < 0)
                return false;
            ++next;
        }
        return shown.size() >= 3;
    };
    const QStringList wholeLabels = whole.oddsAxis()->categoriesLabels();
    EXPECT_TRUE(readableTicks(wholeLabels, {"1.5", "2", "3", "5", "7", "10", "15", "20", "30", "50", "70", "100"}))
        << wholeLabels.join(u',').toStdString();
    EXPECT_EQ(test::cutChartLabels(*whole.findChild<QChartView*>()).join(u'\n').toStdString(), "");
    // The downloads of 9:00 to 12:30 in Japan read so on a computer of any
    // zone, each label at its moment.
    const QStringList times = whole.timeAxis()->categoriesLabels();
    ASSERT_GE(times.size(), 3);
    EXPECT_EQ(times.first(), QStringLiteral("9:00"));
    EXPECT_EQ(times.last(), QStringLiteral("12:30"));
    EXPECT_EQ(whole.timeAxis()->endValue(times.first()), static_cast<qreal>(at(9, 0).toMSecsSinceEpoch()));
    EXPECT_EQ(whole.timeAxis()->endValue(times.last()), static_cast<qreal>(at(12, 30).toMSecsSinceEpoch()));
    test::saveScreenshot(whole, QStringLiteral("odds_chart_race") + test::screenSuffix());

    OddsChartView runner(nullptr, false);
    runner.resize(420, 220);
    runner.draw(oddsChart({race.first()}));
    runner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&runner));
    QTest::qWait(50);
    const QStringList runnerLabels = runner.oddsAxis()->categoriesLabels();
    EXPECT_TRUE(readableTicks(runnerLabels, {"3", "4", "5"})) << runnerLabels.join(u',').toStdString();
    EXPECT_EQ(test::cutChartLabels(*runner.findChild<QChartView*>()).join(u'\n').toStdString(), "");
    // The pointer near the 10:00 point.
    auto* series = qobject_cast<QLineSeries*>(runner.lines().first());
    emit series->hovered(QPointF(static_cast<qreal>(at(10, 2).toMSecsSinceEpoch()), 0.5), true);
    const OddsPoint tenOClock = race.first().series.at(2);
    EXPECT_EQ(runner.hoverText(), oddsPointText(tenOClock.at, tenOClock.odds));
    EXPECT_EQ(runner.hoverText(),
              QString::fromUtf16(u"10:00　") + QString::number(tenOClock.odds, 'f', 1) + QString::fromUtf16(u"倍"));
    test::saveScreenshot(runner, QStringLiteral("odds_chart_runner") + test::screenSuffix());
    emit series->hovered(QPointF(), false);
    EXPECT_TRUE(runner.hoverText().isEmpty());
}

// A runner's odds after the forecast of the evening before: downloads
// `apart` seconds from each other from `first`, the odds from low to high.
QList<RunnerOdds> runnerAfterForecast(const QDateTime& first, qint64 apart, double low, double high)
{
    QList<OddsPoint> points{{first.addDays(-1), high, true}};
    for (int i = 0; i < 3; ++i)
        points.append(OddsPoint{first.addSecs(apart * i), high - (high - low) * i / 2.0, false});
    return {{3, 2, QStringLiteral("シーザー"), points}};
}

// The runner panel's chart is narrow: whatever its width and however close
// the downloads came, each time label is drawn whole within the chart, the
// first beside the odds labels however narrow they are. Seconds give way to
// minutes and many labels to one before the downloads are squeezed into a
// corner of the axis.
TEST(OddsChartView, TimeLabelsReadWholeAtEveryWidthAndSpan)
{
    const struct {
        const char* what;
        QDateTime first;
        qint64 apart;
    } spans[] = {
        {"a second apart", at(10, 41).addSecs(37), 1}, {"twenty seconds apart", at(10, 41).addSecs(25), 20},
        {"five minutes apart", at(9, 58), 300},        {"forty minutes apart", at(9, 5), 2400},
        {"over midnight", at(23, 40), 1500},
    };
    // Single figures ("3", "4", "5") leave the first time label the least
    // room on the left.
    const struct {
        double low;
        double high;
    } odds[] = {{3.4, 4.6}, {12.5, 48}};
    OddsChartView runner(nullptr, false);
    runner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&runner));
    for (const int width : {90, 130, 160, 212, 300, 420}) {
        runner.resize(width, 180);
        for (const auto& span : spans) {
            for (const auto& range : odds) {
                for (const bool forecast : {true, false}) {
                    SCOPED_TRACE(testing::Message() << span.what << ", " << width << " px wide, odds from " << range.low
                                                    << (forecast ? ", with the forecast" : ""));
                    QList<RunnerOdds> race = runnerAfterForecast(span.first, span.apart, range.low, range.high);
                    if (!forecast)
                        race.first().series.removeFirst();
                    runner.draw(oddsChart(race));
                    QTest::qWait(30);
                    const QStringList times = runner.timeAxis()->categoriesLabels();
                    EXPECT_EQ(test::cutChartLabels(*runner.findChild<QChartView*>()).join(u'\n').toStdString(), "")
                        << times.join(u',').toStdString();
                    const auto* line = qobject_cast<QLineSeries*>(runner.lines().first());
                    const QCategoryAxis* axis = runner.timeAxis();
                    const double downloadsShare = (line->at(line->count() - 1).x() - line->at(forecast ? 1 : 0).x()) /
                                                  (axis->max() - axis->min());
                    if (width >= 130) {
                        EXPECT_GE(times.size(), 1);
                    }
                    if (width >= 212) {
                        EXPECT_GE(downloadsShare, 0.25) << times.join(u',').toStdString();
                    }
                    if (width >= 420) {
                        EXPECT_GE(times.size(), 2) << times.join(u',').toStdString();
                    }
                }
            }
        }
    }
}

} // namespace
