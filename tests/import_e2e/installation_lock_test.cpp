// The installation's lock between real processes: tarbek-cli is started as a
// program of its own, the way cron or a terminal starts it, while another
// process holds the folder as the desktop program does.

#include "support/cli_runner.h"
#include "support/demo_days.h"
#include "support/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tarbek;

namespace {

// The status stays -1 when the program does not start, runs past its time limit or crashes, so
// such a run can match neither the expected 0 nor the expected 1.
struct CliEnd {
    int status = -1;
    QString output;
};

// How tarbek-cli reaches the folder that the desktop holds.
struct Approach {
    // Becomes part of the generated test name, so it may hold only letters, digits and underscores
    // and must differ between the cases.
    const char* name;
    bool throughSymlink;
    bool runtimeFolder; // XDG_RUNTIME_DIR set as in the desktop's session
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Approach; failures then show the name instead of raw bytes.
void PrintTo(const Approach& way, std::ostream* out)
{
    *out << way.name;
}

class InstallationLock : public ::testing::TestWithParam<Approach> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(QDir().mkpath(runtimeFolder()));
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/config")));
        // The link's target comes first and the link itself second. A fatal failure anywhere in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(QFile::link(folder(), linkedFolder()));
        m_archive = test::writeSmallDemoDay(folder() + QStringLiteral("/競馬道データ/"), {QDate(2024, 6, 2)});
    }

    QString folder() const { return m_dir.path() + QStringLiteral("/install"); }
    QString linkedFolder() const { return m_dir.path() + QStringLiteral("/linked"); }
    QString runtimeFolder() const { return m_dir.path() + QStringLiteral("/run"); }

    // Runs the program to its end and returns its exit code with stdout and stderr in one text.
    // The arguments go to the program directly, with no shell between, so paths need no quoting.
    CliEnd runCli(const QString& folderArgument, bool withRuntimeFolder, const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
        // The variable is removed, not just left alone, because the session running the tests may
        // have set its own.
        if (withRuntimeFolder)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        else
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TARBEK_CLI_PATH),
                      QStringList{QStringLiteral("--folder"), folderArgument} + arguments);
        CliEnd end;
        // A hung program is killed after 60 seconds, and the second wait lets it end before the
        // QProcess is destroyed.
        if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(10000);
            return end;
        }
        end.output = QString::fromUtf8(process.readAll());
        // After a crash exitCode() means nothing, so the status is left at -1.
        if (process.exitStatus() == QProcess::NormalExit)
            end.status = process.exitCode();
        return end;
    }

    CliEnd import(const Approach& approach) const
    {
        return runCli(approach.throughSymlink ? linkedFolder() : folder(), approach.runtimeFolder,
                      {QStringLiteral("import"), m_archive});
    }

    QTemporaryDir m_dir;
    QString m_archive;
};

TEST_P(InstallationLock, AnImportIsRefusedWhileTheDesktopHoldsTheFolderAndRunsOnceItIsKilled)
{
    // The holder takes the folder by its real path in both cases, so the symlink case passes only
    // if both spellings lead to the same lock.
    test::LockHolder desktop(folder(), runtimeFolder());
    ASSERT_TRUE(desktop.holds());

    const CliEnd refused = import(GetParam());
    EXPECT_EQ(refused.status, 1) << qPrintable(refused.output);
    EXPECT_TRUE(refused.output.contains(QString::fromUtf16(u"起動中"))) << qPrintable(refused.output);
    // Through the symlink the argument ends in /linked, yet the message has to name the resolved
    // /install folder.
    EXPECT_TRUE(refused.output.contains(QFileInfo(folder()).canonicalFilePath())) << qPrintable(refused.output);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/tbekPro.mdb"))) << "the refused import touched nothing";

    // A holder killed without a chance to let go leaves no lock behind.
    desktop.kill();
    // The same command as before, so only the holder's death can account for the different result.
    const CliEnd imported = import(GetParam());
    EXPECT_EQ(imported.status, 0) << qPrintable(imported.output);
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/tbekPro.mdb")));
}

INSTANTIATE_TEST_SUITE_P(Approaches, InstallationLock,
                         ::testing::Values(Approach{"FromCronWithoutARuntimeFolder", false, false},
                                           Approach{"ThroughASymlink", true, true}),
                         [](const ::testing::TestParamInfo<Approach>& info) { return info.param.name; });

// A lock file that cannot be created stops the commands that replace data
// with that error, not with the message for a running desktop.
TEST(InstallationLockFile, ThatCannotBeCreatedIsReportedWithItsPathAndReason)
{
    QTemporaryDir dir;
    const QString lockFile = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/.tarbek.lock");
    // A directory with the lock file's name makes opening it for writing fail with EISDIR,
    // whatever the user's permissions.
    ASSERT_TRUE(QDir().mkpath(lockFile)); // a folder in the way
    for (const char* command : {"import", "import-all", "results"}) {
        QStringList arguments{QString::fromUtf8(command)};
        // import-all is run without an archive name. The archive named for the others is never
        // written here, so the lock error must appear even though it is absent.
        if (arguments.first() != QStringLiteral("import-all"))
            arguments.append(QStringLiteral("KD3_20240602.lzh"));
        const test::CliRun run = test::runCli(dir.path(), arguments);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_TRUE(run.err.contains(lockFile)) << command << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
            << command << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QString::fromUtf16(u"起動中"))) << command << ": " << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("tbekPro.mdb")))) << command;
    }
}

} // namespace
