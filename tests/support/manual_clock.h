#pragma once

#include "common/clock.h"

#include <QList>

namespace tarbek::test {

// A clock that stands still until waited on: waiting moves it to the moment
// waited for at once, and the moments are kept for the test to read.
class ManualClock : public common::Clock {
public:
    explicit ManualClock(const QDateTime& start) : m_now(start) {}

    QDateTime now() const override { return m_now; }
    void waitUntil(const QDateTime& when) override
    {
        waits.append(when);
        if (when > m_now)
            m_now = when;
    }
    // Moves the clock on, as the work of a round takes time.
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

    QList<QDateTime> waits;

private:
    QDateTime m_now;
};

} // namespace tarbek::test
