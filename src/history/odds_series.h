#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace tarbek::history {

// One point of a runner's win odds as the history keeps it: a live download,
// or the morning's forecast.
struct OddsPoint {
    QDateTime at;
    double odds = 0; // 0: scratched or not offered
    bool forecast = false;
};

// A runner of a race the history holds, with its odds series.
struct RunnerOddsSeries {
    int horseNumber = 0;
    int bracket = 0;
    QString horseName;
    QList<OddsPoint> series;
};

} // namespace tarbek::history
