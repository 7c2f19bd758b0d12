#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/lzh_writer.h"
#include "output/text_export.h"
#include "support/cli_runner.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

class ResultsCli : public ::testing::Test {
protected:
    test::CliRun cli(const QStringList& arguments) { return test::runCli(m_dir.path(), arguments); }
    QString folder() const { return m_dir.path(); }

    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, the same as an empty file, so two
        // unreadable files would compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// The demo day end to end: its results archive registers one row per race
// with payouts, and registering again keeps one row per race.
TEST_F(ResultsCli, DemoDayResultsAreRegistered)
{
    ASSERT_EQ(cli({"demo"}).status, 0);
    ASSERT_EQ(cli({"import", "kd3_hb240602.LZH"}).status, 0);
    for (int round = 0; round < 2; ++round) {
        const test::CliRun run = cli({"results", "KD3_IB240602.lzh"});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // The summary is the command's result; the stage's line ends read, with every race.
        EXPECT_TRUE(run.out.startsWith(QString::fromUtf16(u"成績 kd3_ib240602.LZH の払戻を登録しました。")))
            << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"成績　読込み済み 36/36 ("))) << run.err.toStdString();
    }
    db::Database database;
    database.open(folder() + "/tbekPro.mdb");
    const db::Snapshot rows = database.query(
        "SELECT count(*), min(tanhaito1), max(length(t31)), count(DISTINCT RACECD) FROM K_seiseki WHERE ymd = ?",
        {"20240602"});
    EXPECT_EQ(rows.row(0).value(0).toInt(), 36);
    EXPECT_GT(rows.row(0).value(1).toInt(), 0);
    EXPECT_EQ(rows.row(0).value(2).toInt(), 6);
    EXPECT_EQ(rows.row(0).value(3).toInt(), 36);
}

TEST_F(ResultsCli, UnknownOrDamagedArchiveFails)
{
    EXPECT_EQ(cli({"results", "ab240602.LZH"}).status, 1);
    // Opening a file for writing does not create its folder, so a command has to run first; the
    // data folder is there afterwards.
    ASSERT_EQ(cli({"info"}).status, 0);
    QFile damaged(folder() + QString::fromUtf16(u"/競馬道データ/ab240602.LZH"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("broken");
    // Closing writes the buffered bytes out before the command reads the archive.
    damaged.close();
    const test::CliRun run = cli({"results", "ab240602.LZH"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"ファイルの解凍に失敗しました。"))) << run.err.toStdString();
}

// A results file missing from the archive is reported, and the command
// fails though the registration completed.
TEST_F(ResultsCli, AMissingResultsFileFails)
{
    ASSERT_EQ(cli({"info"}).status, 0);
    demo::LzhWriter lzh;
    lzh.addFile("other.kd2", "x", QDateTime::currentDateTime());
    ASSERT_EQ(lzh.writeTo(folder() + QString::fromUtf16(u"/競馬道データ/ab240602.LZH")), QString());
    const test::CliRun run = cli({"results", "ab240602.LZH"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"成績（kol_sei1.kd2）が見つかりません。")))
        << run.err.toStdString();
    // No word of success when the exit says it failed.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains(QString::fromUtf16(u"データ登録が完了しました。"))) << run.err.toStdString();
}

// The command writes the file the dialog writes, under the meeting date's name.
TEST_F(ResultsCli, ExportWritesTheDialogsFile)
{
    ASSERT_EQ(cli({"demo"}).status, 0);
    ASSERT_EQ(cli({"import", "kd3_hb240602.LZH"}).status, 0);
    const test::CliRun run = cli({"export"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QString path = folder() + "/tb240602.txt";
    const QByteArray written = readFile(path);

    db::Database database;
    database.open(folder() + "/tbekPro.mdb");
    const QString direct = folder() + "/direct.txt";
    ASSERT_TRUE(output::writeRaceCardText(database, direct));
    EXPECT_EQ(written, readFile(direct));
    EXPECT_EQ(written.count("\r\n"), demo::generateDemoDay({}).runnerCount());

    // "-" is standard output: the same lines, and no file beside them.
    QFile::remove(path);
    const test::CliRun toOutput = cli({"export", "--output", "-"});
    ASSERT_EQ(toOutput.status, 0) << toOutput.err.toStdString();
    EXPECT_EQ(toOutput.out, common::decodeCp932(written));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(folder() + "/-"));

    const test::CliRun blocked = cli({"export", "--output", path + "/tb.txt"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(blocked.err.contains(QString::fromUtf16(u"ファイル出力でエラーが発生しました。")));
    // The file and the system's reason are named.
    EXPECT_TRUE(blocked.err.contains(path + QStringLiteral("/tb.txt ")));
    EXPECT_TRUE(blocked.out.isEmpty());
}

} // namespace
