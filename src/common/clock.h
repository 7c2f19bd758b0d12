#pragma once

#include <QDateTime>

namespace tarbek::common {

// The time of day as the program reads it: downloads stamp their snapshots
// with it and unattended runs wait on it. Tests set their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Returns at `when` (at once when it has passed).
    virtual void waitUntil(const QDateTime& when) = 0;
};

// The computer's clock, on Japan's time whatever the computer's zone: what
// formats its moments (a round's "16:02", a stamp) shows JRA's time.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    void waitUntil(const QDateTime& when) override;
};

// The one system clock of the process.
Clock& systemClock();

} // namespace tarbek::common
