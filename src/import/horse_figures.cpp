#include "import/horse_figures.h"

#include "codes/code_tables.h"
#include "import/record_layout.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace tarbek::import {

int weeksSinceLastRun(const QString& lastRunDate, const QDateTime& fileModified)
{
    if (lastRunDate.trimmed().isEmpty())
        return 0;
    const QDate date = QDate::fromString(lastRunDate, QStringLiteral("yyyyMMdd"));
    if (!date.isValid() || !fileModified.isValid())
        return 0;
    // Days from midnight of the run to the time stamp, with its time of day as
    // a fraction, counted on the calendar so that clock changes do not matter.
    const double days = static_cast<double>(date.daysTo(fileModified.date())) +
                        fileModified.time().msecsSinceStartOfDay() / 86'400'000.0;
    // Whole weeks rounded down, with three days of grace: a run 4 days before
    // counts as one week.
    return static_cast<int>(std::floor((days + 3.0) / 7.0));
}

SpeedFigures speedFigures(std::span<const std::optional<qint64>, kPastRunBlockCount> runFigures)
{
    SpeedFigures figures;
    for (std::size_t run = 0; run < runFigures.size(); ++run) {
        figures.perRun[run] = runFigures[run];
        if (runFigures[run] && *runFigures[run] > figures.best)
            figures.best = *runFigures[run];
    }
    return figures;
}

QString storedTimeDifference(const QString& timeDifferenceField)
{
    return trimHalfWidth(timeDifferenceField).isEmpty() ? QStringLiteral("000") : timeDifferenceField;
}

qint64 lastRunTimeDifference(const QString& finishingPosition, const QString& timeDifference)
{
    if (toNumber(finishingPosition) == 1)
        return 0;
    return std::min<qint64>(toNumber(timeDifference), 30);
}

QString classLabel(const QString& grade, const QString& raceClass)
{
    if (grade == u"0")
        return QStringLiteral("G1");
    if (grade == u"1")
        return QStringLiteral("G2");
    if (grade == u"2")
        return QStringLiteral("G3");
    // A class without a label is stored as empty text, like every other text
    // column the readers fill, never as no value.
    const QString label = codes::GetCodeName(QStringLiteral("JKIGO"), raceClass);
    return label.isNull() ? QStringLiteral("") : label;
}

QString runningStyle(std::span<const qint64> fourthCornerPositions)
{
    struct Style {
        QString label;
        int count = 0;
    };
    // The digit before each mark orders equal counts: 逃 before 先 before 差 before 追.
    std::array<Style, 4> styles{
        {{QStringLiteral("4逃")}, {QStringLiteral("3先")}, {QStringLiteral("2差")}, {QStringLiteral("1追")}}};
    for (const qint64 position : fourthCornerPositions) {
        if (position == 1)
            ++styles[0].count;
        else if (position >= 2 && position <= 5)
            ++styles[1].count;
        else if (position >= 6 && position <= 9)
            ++styles[2].count;
        else if (position >= 10)
            ++styles[3].count;
    }
    // The count's digits followed by the label, compared as text, largest first.
    const auto key = [](const Style& style) { return QString::number(style.count) + style.label; };
    const Style& first = *std::max_element(styles.begin(), styles.end(),
                                           [&](const Style& a, const Style& b) { return key(a) < key(b); });
    return first.label.right(1);
}

} // namespace tarbek::import
