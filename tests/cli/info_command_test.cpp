/*
 * Checks that `info` creates what an empty folder lacks before reporting on it, and that failures
 * leave standard output empty or explain themselves on standard error with a non-zero status.
 */
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::test::runCli;

namespace {

TEST(InfoCommand, EmptyFolderGetsBothFoldersAndAWholeDatabase)
{
    QTemporaryDir folder;
    const auto run = runCli(folder.path(), {"info"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QDir(folder.path() + QString::fromUtf16(u"/競馬道データ")).exists());
    EXPECT_TRUE(QDir(folder.path() + "/dat").exists());
    EXPECT_TRUE(QFile::exists(folder.path() + "/tbekPro.mdb"));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"データベース: ") + folder.path() + "/tbekPro.mdb"));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"開催日: （なし）\n")));
    // Row counts of tables, lookup data included.
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"  W_DEN2\t0\n")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"  MY_data\t0\n")));
    // A new database already holds rows in this lookup table, while the race and user tables above
    // start at 0.
    EXPECT_FALSE(run.out.contains(QString::fromUtf16(u"  T_指数\t0\n")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"  Q_出馬表\t0\n")));
}

TEST(InfoCommand, ErrorsGoToStandardErrorWithNonZeroStatus)
{
    QTemporaryDir folder;
    // A plain file takes the name of the folder `info` has to create, so creating it fails and the
    // message must name that path.
    QFile blocker(folder.path() + "/dat");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto run = runCli(folder.path(), {"info"});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(folder.path() + "/dat")) << run.err.toStdString();

    const auto unknown = runCli(folder.path(), {"frobnicate"});
    // A mistyped command is a usage error and has its own status, 2.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QString::fromUtf16(u"不明なコマンドです: frobnicate")));
}

} // namespace
