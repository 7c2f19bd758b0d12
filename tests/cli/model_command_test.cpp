// `model` and `history-csv` over twelve demo days: the last week is
// forecast from the five before it, the file carries every runner, and a
// refit walks the same way to the same figures.

#include "support/cli_runner.h"

#include "history/history_csv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::test::runCli;

namespace {

// The tests share one folder, built once before the first of them, so a test must leave data that
// the others can still use. The refit qualifies because it arrives at the same figures.
class ForecastCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        ASSERT_EQ(runCli(s_folder->path(), {"demo", "20240602", "--days", "12"}).status, 0);
        const auto imported = runCli(s_folder->path(), {"--quiet", "import-all"});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the folder from disk; nothing else owns it.
        delete s_folder;
        s_folder = nullptr;
    }

    static QTemporaryDir* s_folder;
};

QTemporaryDir* ForecastCommands::s_folder = nullptr;

TEST_F(ForecastCommands, ModelPrintsTheFitAndItsOutOfSampleRecord)
{
    const auto run = runCli(s_folder->path(), {"model"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // A demo day has three venues of twelve races, 36 in all. Ten days of learning make the 360
    // races, and the last two days make the 72 that the log loss is taken over.
    for (const char16_t* expected :
         {u"学習期間: 2024/04/27 〜 2024/05/26（360 レース）", u"第1段階", u"第2段階", u"着順の指数: 2着 ",
          u"ログロス（1レースあたり、72 レース）: 予想 ", u"勝率の較正", u"複勝率の較正"}) {
        EXPECT_TRUE(run.out.contains(QString::fromUtf16(expected))) << run.out.toStdString();
    }
    EXPECT_FALSE(run.out.contains(QStringLiteral("nan"))) << run.out.toStdString();
    EXPECT_EQ(runCli(s_folder->path(), {"model", "--bogus"}).status, 2);
}

TEST_F(ForecastCommands, HistoryCsvHasEveryRunnerAndARefitGivesTheSameFigures)
{
    const auto before = runCli(s_folder->path(), {"history-csv"});
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    const QStringList lines = before.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 400);
    // The first thirteen columns, as scripts have read them; the others
    // follow (data_out_test.cpp reads them all).
    EXPECT_TRUE(lines.first().startsWith(
        QString::fromUtf16(u"日付,レースコード,場所,R,馬番,馬名,予想単勝,単勝オッズ,総合率,勝率,複勝率,期待値,着順,")))
        << lines.first().toStdString();
    int forecast = 0;
    int winners = 0;
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(u',');
        // A dead heat's placings are one quoted field with a comma, which
        // this split takes apart: only the leading columns are counted on.
        ASSERT_GE(fields.size(), tarbek::history::historyCsvColumns().size()) << line.toStdString();
        forecast += fields.at(9).isEmpty() ? 0 : 1;
        winners += fields.at(12) == u"1" ? 1 : 0;
        if (fields.at(0) < u"20240601") {
            EXPECT_TRUE(fields.at(9).isEmpty())
                << "the first five weeks have too little history: " << line.toStdString();
        }
    }
    EXPECT_GT(forecast, 800);
    EXPECT_GE(winners, 432);

    const auto june = runCli(s_folder->path(), {"history-csv", "--from", "20240601", "--to", "20240601"});
    EXPECT_TRUE(june.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1).first().startsWith(u"20240601,"));
    EXPECT_EQ(runCli(s_folder->path(), {"history-csv", "--from", "2024-06-01"}).status, 2);

    ASSERT_EQ(runCli(s_folder->path(), {"model", "--refit"}).status, 0);
    EXPECT_EQ(runCli(s_folder->path(), {"history-csv"}).out, before.out)
        << "a walk forward again reaches the figures each day had";
}

TEST(HistoryCsv, Cp932ForExcelAndARefusalForWhatItCannotHold)
{
    const QString csv = QString::fromUtf16(u"日付,馬名\r\n20240601,ウマ\r\n");
    EXPECT_EQ(tarbek::history::encodedCsv(csv, false), csv.toUtf8());
    const QByteArray cp932 = tarbek::history::encodedCsv(csv, true);
    // 日付 takes two bytes a character in CP932, hence the four bytes compared.
    EXPECT_EQ(cp932.left(4), QByteArray("\x93\xfa\x95\x74"));
    // The horse emoji has no place in CP932. The encoder throws instead of writing a substitute
    // character into the user's file.
    EXPECT_THROW(tarbek::history::encodedCsv(QString::fromUtf16(u"馬\U0001F40E"), true), std::runtime_error);
}

} // namespace
