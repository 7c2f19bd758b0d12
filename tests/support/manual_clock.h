#pragma once

#include "common/clock.h"
#include "common/japan_time.h"

#include <QList>

namespace tarbek::test {

// A clock that stands still until waited on: waiting moves it to the moment
// waited for at once, and the moments are kept for the test to read. Like the
// system clock it reads Japan's time: a start given without a zone
// (QDateTime(day, time)) is that time of Japan's clock, whatever the zone of
// the computer running the test.
class ManualClock : public common::Clock {
public:
    explicit ManualClock(const QDateTime& start)
        : m_now(start.timeSpec() == Qt::LocalTime ? common::japanTime(start.date(), start.time())
                                                  : common::inJapan(start))
    {
    }

    QDateTime now() const override { return m_now; }
    void waitUntil(const QDateTime& when) override
    {
        waits.append(when);
        if (when > m_now)
            m_now = common::inJapan(when);
    }
    // Moves the clock on, as the work of a round takes time.
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

    QList<QDateTime> waits;

private:
    QDateTime m_now;
};

} // namespace tarbek::test
