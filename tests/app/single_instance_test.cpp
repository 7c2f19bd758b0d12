#include "app/single_instance.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using tarbek::app::SingleInstanceLock;

namespace {

TEST(SingleInstance, OneHolderAtATimeUntilItLetsGo)
{
    QTemporaryDir install;
    {
        SingleInstanceLock first(install.path());
        ASSERT_TRUE(first.tryAcquire());
        SingleInstanceLock second(install.path());
        EXPECT_FALSE(second.tryAcquire()) << "a second holder in the same process";
        QTemporaryDir other;
        EXPECT_TRUE(SingleInstanceLock(other.path()).tryAcquire()) << "another installation has its own lock";
    }
    EXPECT_TRUE(SingleInstanceLock(install.path()).tryAcquire());
}

// A copy killed at any moment, even between creating the lock file and
// writing into it, leaves a file behind but no lock.
TEST(SingleInstance, AFileLeftByAKilledCopyIsNoObstacle)
{
    QTemporaryDir install;
    QFile leftover(SingleInstanceLock::lockPathFor(install.path()));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)); // empty, as a kill mid-way leaves it
    leftover.close();
    EXPECT_TRUE(SingleInstanceLock(install.path()).tryAcquire());

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock killed(install.path());
        if (killed.tryAcquire())
            ::kill(::getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(SingleInstanceLock(install.path()).tryAcquire());
}

} // namespace
