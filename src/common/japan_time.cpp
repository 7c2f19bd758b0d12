#include "common/japan_time.h"

namespace tarbek::common {

namespace {

// Whether an ISO 8601 stamp names its zone: "Z" or an offset after the time
// of day (the date's own dashes come before the "T").
bool namesItsZone(const QString& stamp)
{
    const qsizetype timeOfDay = stamp.indexOf(u'T');
    if (timeOfDay < 0)
        return false;
    return stamp.endsWith(u'Z') || stamp.indexOf(u'+', timeOfDay) > 0 || stamp.indexOf(u'-', timeOfDay) > 0;
}

} // namespace

const QTimeZone& japanZone()
{
    static const QTimeZone zone(9 * 3600);
    return zone;
}

QDateTime japanTime(const QDate& day, const QTime& time)
{
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time, japanZone());
}

QDateTime inJapan(const QDateTime& moment)
{
    return moment.isValid() ? moment.toTimeZone(japanZone()) : QDateTime();
}

QString japanStamp(const QDateTime& moment)
{
    return moment.isValid() ? inJapan(moment).toString(Qt::ISODate) : QString();
}

QDateTime momentOfStamp(const QString& stamp)
{
    const QString text = stamp.trimmed();
    if (namesItsZone(text))
        return inJapan(QDateTime::fromString(text, Qt::ISODate));
    // Read as UTC first and then put on Japan's clock with the same date and
    // time: read as local time, a moment that the computer's summer time
    // skips would come out shifted.
    const QDateTime wallClock = QDateTime::fromString(text + u'Z', Qt::ISODate);
    return wallClock.isValid() ? japanTime(wallClock.date(), wallClock.time()) : QDateTime();
}

} // namespace tarbek::common
