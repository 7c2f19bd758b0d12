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

// The computer's clock, in local time.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    void waitUntil(const QDateTime& when) override;
};

// The one system clock of the process.
Clock& systemClock();

} // namespace tarbek::common
