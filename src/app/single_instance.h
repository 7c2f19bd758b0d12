#pragma once

#include <QString>

namespace tarbek::app {

// Refuses a second running copy for one installation folder. The lock lives in
// the user's runtime folder, not in the installation folder, so it is taken
// before any folder is touched. It is an advisory lock of the system on an
// open file: the system lets go of it when its holder ends in any way, so a
// copy that crashed or was killed, even while taking it, never blocks the next.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& installationFolder);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object now holds the lock. Another holder, in this
    // process or another, makes it false.
    bool tryAcquire();
    QString lockPath() const { return m_lockPath; }

    static QString lockPathFor(const QString& installationFolder);

private:
    QString m_lockPath;
    int m_descriptor = -1;
};

} // namespace tarbek::app
