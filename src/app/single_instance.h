#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace tarbek::app {

// Refuses a second running copy for one installation folder. The lock lives in
// the user's runtime folder, not in the installation folder, so it is taken
// before any folder is touched; a copy that crashed leaves a lock that the
// next start recognises as stale (its process is gone) and takes over.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& installationFolder);
    // True when this process now holds the lock.
    bool tryAcquire();
    QString lockPath() const { return m_lockPath; }

    static QString lockPathFor(const QString& installationFolder);

private:
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tarbek::app
