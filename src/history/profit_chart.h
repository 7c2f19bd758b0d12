#pragma once

#include "history/history_report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarbek::history {

// The chart of the cumulative profit as the screen draws it: a line per
// chosen bet over the race days, the days as ticks, a yen scale with its
// labels, and for every point the text shown when the pointer rests on it.
// The race days stand one step apart (x = 1, 2, …); x = 0 is the start, a
// profit of 0 before the first day.

struct ChartTick {
    double value = 0;
    QString label;
};

struct ProfitChartLine {
    QString name;           // 単勝 総合率順位 1
    QList<qint64> profits;  // at x = 0 (the start, 0) and at each race day
    QStringList pointTexts; // the text of each point, from x = 0
};

// A scale of round sums of yen, 0 among them, from a tick below the lowest
// value to one above the highest.
struct YenScale {
    double low = 0;
    double high = 0;
    QList<ChartTick> ticks; // "-1,000円", "0円", "1,000円"
};

struct ProfitChart {
    QString title;
    QList<QDate> days; // race days with results, x = 1 …
    QList<ProfitChartLine> lines;
    double dayLow = 0; // the x range, a little wider than the points
    double dayHigh = 0;
    QList<ChartTick> dayTicks; // labelled race days
    qint64 lowest = 0;         // the lowest and highest profit of any line, 0 included
    qint64 highest = 0;
    YenScale yen;

    bool isEmpty() const { return days.isEmpty() || lines.isEmpty(); }
};

// The name of a line: 単勝 総合率順位 1, 複勝 予想人気 3, 馬連.
QString profitLineName(const ProfitLine& line);

// The chart of the lines over the data's race days, each day a tick when
// there are no more than maxDayTicks of them, and a yen scale of at most
// maxYenTicks ticks.
ProfitChart profitChart(const ReportData& data, const QList<ProfitLine>& lines, int maxDayTicks = 12,
                        int maxYenTicks = 7);

// A scale from lowest to highest in steps of 1, 2 or 5 times a power of ten
// (at least 100 yen): about five of them, fewer when no more than maxTicks
// (at least three) fit, with room above and below the values.
YenScale yenScale(qint64 lowest, qint64 highest, int maxTicks);

// Ticks on race days (x = 1 …), at most maxTicks of them: every day, or every
// 2nd, 5th, 10th … day from the first. Labels "6/1", with the year when the
// days run over more than one.
QList<ChartTick> raceDayTicks(const QList<QDate>& days, int maxTicks);

} // namespace tarbek::history
