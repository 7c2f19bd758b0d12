#include "db/database.h"
#include "support/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::test::runCli;

namespace {

QString ja(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Every command ends with 0 when done, 1 when refused or failed and 2 on a
// usage error, and says why on standard error in a line a user can act on.
// The cases run on an imported demo day.
class ExitCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runCli(m_folder.path(), {"demo", "20240602"}).status, 0);
        const auto imported = runCli(m_folder.path(), {"import", "kd3_hb240602.LZH"});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
        // The day's venues in the order of their buttons, as `card` names them.
        for (const char* button : {"1", "2", "3"}) {
            const auto card = runCli(m_folder.path(), {"card", button, "1"});
            ASSERT_EQ(card.status, 0) << card.err.toStdString();
            m_venues << card.out.section(u'\n', 0, 0).section(u' ', 1, 1);
        }
    }

    QTemporaryDir m_folder;
    QStringList m_venues;
};

TEST_F(ExitCodes, EveryCommandEndsWithItsStatusAndSaysWhy)
{
    // In a message, {venues} stands for the day's venues and {first} for the
    // first of them; the first line of standard error starts with it.
    const struct {
        QStringList arguments;
        int status;
        QString message;
    } cases[] = {
        // done
        {{"--help"}, 0, ja(u"使い方: tarbek-cli")},
        {{"card", "1", "11"}, 0, {}},
        {{"info"}, 0, {}},
        // refused or failed
        {{"card", ja(u"大井"), "1"},
         1,
         ja(u"tarbek-cli: 大井の開催はありません。この日の開催: {venues}（番号 1〜3 でも指定できます）")},
        {{"card", "4", "1"}, 1, ja(u"tarbek-cli: 4 番の開催はありません。この日の開催: {venues}")},
        {{"card", "1", "13"}, 1, ja(u"tarbek-cli: {first} 13R はありません。この日の{first}は 1〜12R です。")},
        {{"odds-history", ja(u"大井"), "1"}, 1, ja(u"tarbek-cli: 大井の開催はありません。この日の開催: {venues}")},
        {{"mark", "1", "11", "99", ja(u"◎")},
         1,
         ja(u"tarbek-cli: {first} 11R に 99 番の馬はいません。このレースは 1〜")},
        {{"import", "kd3_hb990101.LZH"}, 1, ja(u"tarbek-cli: ")},
        // usage errors
        {{}, 2, ja(u"使い方: tarbek-cli")},
        {{"frobnicate"}, 2, ja(u"tarbek-cli: 不明なコマンドです: frobnicate（tarbek-cli --help で一覧を表示）")},
        {{"--frobnicate", "info"},
         2,
         ja(u"tarbek-cli: 不明なオプションです: --frobnicate（tarbek-cli --help で一覧を表示）")},
        {{"--folder"}, 2, ja(u"tarbek-cli: --folder にはフォルダを指定してください")},
        {{"info", "--all"}, 2, ja(u"tarbek-cli: 不明なオプションです: --all\n使い方: tarbek-cli [--folder DIR] info")},
        {{"import"}, 2, ja(u"使い方: tarbek-cli [--folder DIR] import NAME [--additions]")},
        {{"card", "1"}, 2, ja(u"使い方: tarbek-cli [--folder DIR] card VENUE RACE [--tsv]")},
        {{"report", "--by", "horse"}, 2, ja(u"tarbek-cli: --by の値が正しくありません: horse")},
        {{"report", "--colour", "red"}, 2, ja(u"tarbek-cli: 不明なオプションです: --colour")},
        {{"report", "--from"}, 2, ja(u"tarbek-cli: --from の値がありません")},
        {{"demo", "2024"}, 2, ja(u"tarbek-cli: 日付は yyyymmdd の形で指定してください: 2024")},
        {{"demo", "--days", "0"}, 2, ja(u"tarbek-cli: --days には 1〜400 の日数を指定してください")},
        {{"odds", "--every", "0"}, 2, ja(u"tarbek-cli: --every には 1 以上の分数を指定してください")},
        {{"odds", "--every", "5", "--until", "noon"}, 2, ja(u"tarbek-cli: --until には時刻を HH:MM の形で")},
        {{"lookup", "export", "W_DEN2", "x.csv"}, 2, ja(u"tarbek-cli: lookup で扱う表ではありません: W_DEN2")},
        {{"scale", "110"}, 2, ja(u"tarbek-cli: 表示倍率は 100|125|150|175|200 か desktop で指定してください: 110")},
        {{"export", "--output"}, 2, ja(u"tarbek-cli: --output には書き出すファイルを指定してください")},
    };
    for (const auto& c : cases) {
        const auto run = runCli(m_folder.path(), c.arguments);
        const std::string what = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err.toStdString();
        if (c.status == 0 || c.arguments.isEmpty() || c.arguments == QStringList{"--help"}) {
            EXPECT_TRUE((c.status == 0 ? run.out : run.err).startsWith(c.message)) << what;
            continue;
        }
        EXPECT_TRUE(run.out.isEmpty()) << what << ": " << run.out.toStdString();
        const QString message = QString(c.message)
                                    .replace(QStringLiteral("{venues}"), m_venues.join(ja(u"、")))
                                    .replace(QStringLiteral("{first}"), m_venues.first());
        EXPECT_TRUE(run.err.startsWith(message)) << what << "\n"
                                                 << run.err.toStdString() << "\nexpected " << message.toStdString();
        // Nothing in English is left: the option names and the usage line's
        // words are the only ASCII words.
        EXPECT_FALSE(run.err.contains(QStringLiteral("usage"))) << what;
    }
}

// An unknown command is one line, not the whole help.
TEST_F(ExitCodes, AnUnknownCommandIsOneLine)
{
    const auto run = runCli(m_folder.path(), {"frobnicate", "--help"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// The help names the three exit statuses, and a day not yet imported is said
// as such.
TEST_F(ExitCodes, TheHelpNamesTheStatusesAndAFolderWithoutADaySaysSo)
{
    const auto help = runCli(m_folder.path(), {"--help"});
    ASSERT_EQ(help.status, 0);
    const QString statuses = help.out.section(ja(u"終了コード:\n"), 1);
    EXPECT_TRUE(statuses.startsWith(ja(u"  0  完了しました\n  1  ")) && statuses.contains(ja(u"\n  2  使い方の誤り")))
        << help.out.toStdString();

    QTemporaryDir empty;
    const auto card = runCli(empty.path(), {"card", "1", "1"});
    EXPECT_EQ(card.status, 1);
    EXPECT_TRUE(card.err.startsWith(ja(u"tarbek-cli: 読み込んだ開催日がありません。"))) << card.err.toStdString();
}

// A run that did not do what it was asked ends with 1 or 2 and has no word
// of success on standard output: the failure and its cause (the file, the
// folder, the option) are on standard error.
TEST_F(ExitCodes, AFailureIsNeverReportedAsDone)
{
    const QString missing = m_folder.filePath(QStringLiteral("mistyped"));
    const struct {
        QStringList arguments;
        int status;
        QString message; // the start of standard error
        QString alsoSaid = {};
    } cases[] = {
        // an argument beginning with "-" is an option, never data
        {{"note", "1", "11", "5", "-x"}, 2, ja(u"tarbek-cli: 不明なオプションです: -x\n使い方: ")},
        {{"mark", "1", "11", "5", "--bogus"}, 2, ja(u"tarbek-cli: 不明なオプションです: --bogus")},
        {{"import", "--kd9", "kd3_hb240602.LZH"}, 2, ja(u"tarbek-cli: 不明なオプションです: --kd9")},
        {{"demo", "-3"}, 2, ja(u"tarbek-cli: 不明なオプションです: -3")},
        // a mistyped --folder is not made into a new data folder
        {{"--folder", missing, "card", "1", "1"}, 2, ja(u"tarbek-cli: フォルダがありません: ") + missing},
        {{"--folder", missing, "import-all"}, 2, ja(u"tarbek-cli: フォルダがありません: ") + missing},
        // a file that cannot be written is named with the cause
        {{"export", "--output", "/nonexistent/x"},
         1,
         ja(u"tarbek-cli: ファイル出力でエラーが発生しました。 /nonexistent/x に書き出せません: "),
         QStringLiteral("No such file or directory")},
        {{"lookup", "export", ja(u"T_指数"), "/nonexistent/x.csv"},
         1,
         ja(u"tarbek-cli: /nonexistent/x.csv に書き込めません: ")},
        {{"results", "kd3_ib990101.LZH"}, 1, ja(u"tarbek-cli: ")},
    };
    for (const auto& c : cases) {
        const auto run = runCli(m_folder.path(), c.arguments);
        const std::string what = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << what << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.message)) << what << "\n"
                                                   << run.err.toStdString() << "\nexpected " << c.message.toStdString();
        EXPECT_TRUE(run.err.contains(c.alsoSaid)) << what << "\n" << run.err.toStdString();
    }
    EXPECT_FALSE(QDir(missing).exists());
    // info is how a new data folder is made.
    const auto made = runCli(m_folder.path(), {"--folder", missing, "info"});
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(QFile::exists(missing + QStringLiteral("/tbekPro.mdb")));
}

// rank and import that could not write the history (a folder where the file
// should be) say that the work is not complete, and print no summary.
TEST_F(ExitCodes, AWarningEndsWithOneAndNoSummary)
{
    ASSERT_TRUE(QFile::remove(m_folder.filePath(QStringLiteral("history.db"))));
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("history.db/blocked")));
    for (const QStringList& arguments : {QStringList{"rank"}, QStringList{"import", "kd3_hb240602.LZH"}}) {
        const auto run = runCli(m_folder.path(), arguments);
        const std::string what = arguments.join(u' ').toStdString();
        EXPECT_EQ(run.status, 1) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << what << ": " << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(ja(u"完了していません"))) << what << "\n" << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(ja(u"指数を計算しました"))) << what;
    }
}

// Under another connection's lock a command waits, then says in Japanese
// that the database is in use, without the statement it ran.
TEST_F(ExitCodes, ABusyDatabaseIsSaidWithoutSql)
{
    tarbek::db::Database holder;
    holder.open(m_folder.filePath(QStringLiteral("tbekPro.mdb")));
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    const auto run = runCli(m_folder.path(), {"card", "1", "11"});
    holder.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith(ja(u"tarbek-cli: データベース "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(ja(u"使用中"))) << run.err.toStdString();
    for (const char* sql : {"SQL", "SELECT", "database is locked"})
        EXPECT_FALSE(run.err.contains(QLatin1String(sql))) << run.err.toStdString();
}

// The result that cannot reach standard output (a full disk) is a failure.
TEST_F(ExitCodes, AFullStandardOutputEndsWithOne)
{
    for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"card", "1", "11"}}) {
        QProcess program;
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(TARBEK_CLI_PATH), QStringList{"--folder", m_folder.path()} + arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(ja(u"tarbek-cli: 標準出力に書き込めません: "))) << err.toStdString();
    }
}

} // namespace
