#pragma once

#include <QString>

#include <functional>
#include <vector>

#include <sys/types.h>

namespace tarbek::test {

// How a forked process ended: its exit status, or -1 when it was killed or
// did not end in time.
struct ProcessEnd {
    int status = -1;
};

// Runs work in `count` forked processes released at the same instant, and
// waits for them all (at most timeoutMs, then they are killed). A process
// ends with status 0 when work returns, 1 when it throws (the error goes to
// stderr).
std::vector<ProcessEnd> runTogether(int count, const std::function<void()>& work, int timeoutMs = 60000);

// Waits for a forked process to end, killing it after timeoutMs.
ProcessEnd waitForProcess(pid_t pid, int timeoutMs);

// A forked process that holds an installation's lock, as the desktop program
// does while it runs, until it is killed. Its XDG_RUNTIME_DIR is runtimeFolder
// (none when empty), as in a desktop session.
class LockHolder {
public:
    LockHolder(const QString& installationFolder, const QString& runtimeFolder);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True when the process took the lock.
    bool holds() const { return m_holds; }
    // Ends the process with SIGKILL and waits for it.
    void kill();

private:
    pid_t m_pid = -1;
    bool m_holds = false;
};

} // namespace tarbek::test
