/*
 * Forks helper processes for tests that need real concurrency. runTogether starts several at once
 * and collects how each ended; LockHolder keeps one alive that holds the installation lock until
 * it is killed. Both leave reaping to waitForProcess.
 */
#include "support/processes.h"

#include "app/single_instance.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarbek::test {

namespace {

// A forked test process must never outlive the test run, nor return into it.
void endWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would come any more; parent 1 shows
    // that case.
    if (::getppid() == 1)
        _exit(1);
}

// Reads one byte, waiting at most timeoutMs; -1 when none came.
int readByte(int descriptor, int timeoutMs)
{
    pollfd wanted{descriptor, POLLIN, 0};
    if (::poll(&wanted, 1, timeoutMs) != 1)
        return -1;
    char byte = 0;
    return ::read(descriptor, &byte, 1) == 1 ? byte : -1;
}

} // namespace

ProcessEnd waitForProcess(pid_t pid, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    for (;;) {
        // WNOHANG keeps the wait from blocking, so the time limit can be checked between polls.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0)
            return {};
        if (clock.elapsed() > timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The killed process has been reaped by now, so no zombie remains.
            return {};
        }
        QThread::msleep(5);
    }
    // A process ended by a signal has no exit code and gives -1.
    return ProcessEnd{WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::vector<ProcessEnd> runTogether(int count, const std::function<void()>& work, int timeoutMs)
{
    // The processes wait on a pipe; closing its write end releases them all.
    int gate[2];
    if (::pipe(gate) != 0)
        return std::vector<ProcessEnd>(static_cast<size_t>(count));
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            endWithParent();
            ::close(gate[1]);
            char byte = 0;
            // Nothing is ever written to the pipe: read returns at end of file, once the last
            // write end is closed.
            [[maybe_unused]] const ssize_t released = ::read(gate[0], &byte, 1);
            try {
                work();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "process %d: %s\n", static_cast<int>(::getpid()), error.what());
                _exit(1);
            }
            // _exit skips the exit handlers and the stream buffers copied from the test process.
            _exit(0);
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    // One entry per requested process; if a fork failed, the entries left over at the end keep
    // their default.
    std::vector<ProcessEnd> ends(static_cast<size_t>(count));
    for (size_t i = 0; i < pids.size(); ++i)
        ends[i] = waitForProcess(pids[i], timeoutMs);
    return ends;
}

LockHolder::LockHolder(const QString& installationFolder, const QString& runtimeFolder)
{
    int report[2];
    if (::pipe(report) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        endWithParent();
        ::close(report[0]);
        if (runtimeFolder.isEmpty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", runtimeFolder.toLocal8Bit().constData(), 1);
        app::SingleInstanceLock lock(installationFolder);
        const char held = lock.tryAcquire() == app::SingleInstanceLock::Outcome::Acquired ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(report[1], &held, 1);
        // The lock object must stay alive, so the child sleeps here until killed.
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    if (m_pid > 0)
        m_holds = readByte(report[0], 10000) == 'y';
    ::close(report[0]);
}

LockHolder::~LockHolder()
{
    kill();
}

void LockHolder::kill()
{
    // Also covers a failed fork and a second call: kill with -1 would signal every process the
    // user may reach.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    waitForProcess(m_pid, 10000);
    m_pid = -1;
}

} // namespace tarbek::test
