#pragma once

#include <QString>

namespace tarbek::app {

// Refuses a second running copy for one installation folder, and the commands
// that replace its data while a copy runs. The lock is a file in the folder
// itself (.tarbek.lock), opened through the folder's real path: every process
// meets it, whatever its environment (cron has no session folder) and whatever
// path (a symlink) led it to the folder. It is an advisory lock of the system
// on an open file: the system lets go of it when its holder ends in any way, so
// a copy that crashed or was killed, even while taking it, never blocks the
// next.
class SingleInstanceLock {
public:
    enum class Outcome {
        Acquired,      // this object holds the lock
        HeldElsewhere, // another holder, in this process or another, has it
        Unavailable,   // the lock file cannot be opened or locked; see problem()
    };

    explicit SingleInstanceLock(const QString& installationFolder);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    Outcome tryAcquire();
    // The installation folder's real path, symlinks resolved, as messages
    // name it.
    QString folder() const { return m_folder; }
    QString lockPath() const { return m_lockPath; }
    // After Unavailable: the lock file's path and the system's reason.
    QString problem() const { return m_problem; }

    static QString lockPathFor(const QString& installationFolder);

private:
    QString m_folder;
    QString m_lockPath;
    QString m_problem;
    int m_descriptor = -1;
};

} // namespace tarbek::app
