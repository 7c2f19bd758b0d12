#include "common/clock.h"

#include "common/japan_time.h"

#include <QThread>

namespace tarbek::common {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc().toTimeZone(japanZone());
}

void SystemClock::waitUntil(const QDateTime& when)
{
    // Sleeps in short steps so that a change of the computer's clock (or a
    // suspended laptop waking up) is noticed within a second.
    for (;;) {
        const qint64 left = now().msecsTo(when);
        if (left <= 0)
            return;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 1000)));
    }
}

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace tarbek::common
