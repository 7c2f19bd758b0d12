/*
 * Checks that one installation folder admits one lock holder at a time, and that the lock ends
 * with its holder and not with its file. Each attempt builds a SingleInstanceLock on a folder and
 * calls tryAcquire, which answers Acquired, HeldElsewhere or Unavailable. Rival holders are played
 * by a second object in the same process, by a forked child that kills itself, and by a copy that
 * comes through a symlink or with another runtime folder. The parameterized tests change
 * XDG_RUNTIME_DIR for the whole process, so their fixture puts it back afterwards.
 */
#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

using tarbek::app::SingleInstanceLock;
using Outcome = tarbek::app::SingleInstanceLock::Outcome;

namespace {

TEST(SingleInstance, OneHolderAtATimeUntilItLetsGo)
{
    QTemporaryDir install;
    {
        // The inner block limits the life of this lock; leaving it is what lets go, as no release
        // is called.
        SingleInstanceLock first(install.path());
        ASSERT_EQ(first.tryAcquire(), Outcome::Acquired);
        // A lock that belongs to the process, as POSIX fcntl record locks do, would wrongly let
        // this second object succeed.
        SingleInstanceLock second(install.path());
        EXPECT_EQ(second.tryAcquire(), Outcome::HeldElsewhere) << "a second holder in the same process";
        QTemporaryDir other;
        EXPECT_EQ(SingleInstanceLock(other.path()).tryAcquire(), Outcome::Acquired)
            << "another installation has its own lock";
    }
    EXPECT_EQ(SingleInstanceLock(install.path()).tryAcquire(), Outcome::Acquired);
}

// A copy killed at any moment, even between creating the lock file and
// writing into it, leaves a file behind but no lock.
TEST(SingleInstance, AFileLeftByAKilledCopyIsNoObstacle)
{
    QTemporaryDir install;
    QFile leftover(SingleInstanceLock::lockPathFor(install.path()));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)); // empty, as a kill mid-way leaves it
    leftover.close();
    EXPECT_EQ(SingleInstanceLock(install.path()).tryAcquire(), Outcome::Acquired);

    // The child dies by SIGKILL while it holds the lock, so no destructor runs and only the system
    // can free it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceLock killed(install.path());
        // The signal is sent only after a successful acquire. A child that failed exits with 1
        // instead, so WIFSIGNALED below also proves that the lock was held.
        if (killed.tryAcquire() == Outcome::Acquired)
            ::kill(::getpid(), SIGKILL);
        // _exit skips the destructors and exit handlers the child inherited, which would otherwise
        // remove the parent's temporary folder or run the test program's own ending.
        _exit(1);
    }
    int status = 0;
    // Without this wait the child might still be alive and holding the lock when the parent tries.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SingleInstanceLock(install.path()).tryAcquire(), Outcome::Acquired);
}

// A second copy that reaches the same folder another way, or runs in another
// environment, still meets the first one's lock.
struct SecondCopy {
    const char* name;
    bool throughSymlink;
    const char* runtimeFolder; // XDG_RUNTIME_DIR of the second copy; null: none
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const SecondCopy& way, std::ostream* out)
{
    *out << way.name;
}

class SameFolderAnotherWay : public ::testing::TestWithParam<SecondCopy> {
protected:
    void TearDown() override
    {
        // A null array means the variable was not set, which differs from set but empty, so it is
        // removed and not set to "".
        if (m_savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    // Points the variable at a folder below the temporary directory, or removes it when given
    // null.
    void setRuntimeFolder(const char* folder)
    {
        if (folder)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QString::fromUtf8(folder))));
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    QTemporaryDir m_dir;
    // Read while the fixture is constructed, before a test body can change the variable.
    QByteArray m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
};

TEST_P(SameFolderAnotherWay, MeetsTheFirstCopysLock)
{
    const SecondCopy& second = GetParam();
    const QString install = m_dir.filePath(QStringLiteral("install"));
    ASSERT_TRUE(QDir().mkpath(install));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("session"))));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("other-session"))));
    ASSERT_TRUE(QFile::link(install, m_dir.filePath(QStringLiteral("linked"))));

    setRuntimeFolder("session");
    SingleInstanceLock first(install);
    ASSERT_EQ(first.tryAcquire(), Outcome::Acquired);

    // The switch happens while the first lock is held and before the second is built, so the
    // second sees only its own environment.
    setRuntimeFolder(second.runtimeFolder);
    SingleInstanceLock again(second.throughSymlink ? m_dir.filePath(QStringLiteral("linked")) : install);
    EXPECT_EQ(again.tryAcquire(), Outcome::HeldElsewhere);
    // The temporary directory may itself lie behind a symlink, so the expected path is resolved as
    // well.
    const QString realFolder = QFileInfo(install).canonicalFilePath();
    EXPECT_EQ(again.folder().toStdString(), realFolder.toStdString());
    EXPECT_EQ(again.lockPath().toStdString(), (realFolder + QStringLiteral("/.tarbek.lock")).toStdString())
        << "the lock lives in the folder itself";
}

// A lock file that cannot be created is an error of its own, naming the file
// and the reason, not a copy that runs already.
TEST(SingleInstance, ALockFileThatCannotBeCreatedIsReportedAsSuch)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString folder;
        QString reason;
    };
    const QString missing = dir.filePath(QStringLiteral("missing"));
    const QString occupied = dir.filePath(QStringLiteral("occupied"));
    // A folder where the lock file would be.
    ASSERT_TRUE(QDir().mkpath(occupied + QStringLiteral("/.tarbek.lock")));
    // The reasons come from strerror, so the test holds in any system language. Each text is
    // copied at once, because a later strerror call may overwrite it.
    for (const Case& failing : {Case{"a missing folder", missing, QString::fromLocal8Bit(std::strerror(ENOENT))},
                                Case{"a folder in the way", occupied, QString::fromLocal8Bit(std::strerror(EISDIR))}}) {
        SingleInstanceLock lock(failing.folder);
        EXPECT_EQ(lock.tryAcquire(), Outcome::Unavailable) << failing.name;
        EXPECT_TRUE(lock.problem().contains(failing.folder + QStringLiteral("/.tarbek.lock")))
            << failing.name << ": " << lock.problem().toStdString();
        EXPECT_TRUE(lock.problem().contains(failing.reason)) << failing.name << ": " << lock.problem().toStdString();
    }
}

// The first two cases change only the environment, the third only the path and the last one both.
// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, SameFolderAnotherWay,
                         ::testing::Values(SecondCopy{"WithoutARuntimeFolder", false, nullptr},
                                           SecondCopy{"InAnotherSession", false, "other-session"},
                                           SecondCopy{"ThroughASymlink", true, "session"},
                                           SecondCopy{"ThroughASymlinkWithoutARuntimeFolder", true, nullptr}),
                         [](const ::testing::TestParamInfo<SecondCopy>& info) { return info.param.name; });

} // namespace
