// What the shell completes on a tarbek-cli command line, from the program's
// own commands and the data of its folder.

#include "cli/completion.h"
#include "support/cli_runner.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::cli::completionCandidates;
using tarbek::test::runCli;

namespace {

class Completion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runCli(m_folder.path(), {"demo", "20240602"}).status, 0);
        ASSERT_EQ(runCli(m_folder.path(), {"import", "kd3_hb240602.LZH"}).status, 0);
        m_venues = runCli(m_folder.path(), {"card", "1", "1"}).out.section(u' ', 1, 1);
    }

    // The candidates for the last word of `line` (split at spaces; a trailing
    // space starts an empty word).
    QStringList complete(const QString& line, const QString& folder = {})
    {
        QStringList words = line.split(u' ');
        return completionCandidates(words, int(words.size() - 1), folder.isEmpty() ? m_folder.path() : folder);
    }

    QTemporaryDir m_folder;
    QString m_venues;
};

TEST_F(Completion, CommandsOptionsVenuesRacesAndArchives)
{
    const QStringList first = complete(QStringLiteral("tarbek-cli "));
    for (const char* expected : {"card", "import-all", "odds-history", "report", "--folder", "--quiet", "--version"})
        EXPECT_TRUE(first.contains(QLatin1String(expected))) << expected;

    // The venues of the imported day, then the races.
    const QStringList venues = complete(QStringLiteral("tarbek-cli card "));
    ASSERT_FALSE(m_venues.isEmpty());
    EXPECT_TRUE(venues.contains(m_venues)) << venues.join(u',').toStdString();
    EXPECT_TRUE(venues.contains(QStringLiteral("--tsv")));
    EXPECT_TRUE(complete(QStringLiteral("tarbek-cli odds-history %1 ").arg(m_venues)).contains(QStringLiteral("12")));

    // The archives the import and results dialogs list.
    EXPECT_TRUE(complete(QStringLiteral("tarbek-cli import ")).contains(QStringLiteral("kd3_hb240602.LZH")));
    EXPECT_TRUE(complete(QStringLiteral("tarbek-cli import ")).contains(QStringLiteral("--additions")));
    const QStringList results = complete(QStringLiteral("tarbek-cli results "));
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](const QString& name) {
        return name.endsWith(QLatin1String(".LZH"), Qt::CaseInsensitive);
    })) << results.join(u',').toStdString();

    // The options of report come from its usage line.
    EXPECT_TRUE(complete(QStringLiteral("tarbek-cli report --from 20240101 ")).contains(QStringLiteral("--by")));
}

TEST_F(Completion, AFolderOnTheLineIsReadAndNothingIsCreated)
{
    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath(QStringLiteral("not-yet"));
    // The data of the folder named on the line, not of the default one.
    const QString line = QStringLiteral("tarbek-cli --folder %1 card ").arg(m_folder.path());
    EXPECT_TRUE(complete(line, missing).contains(m_venues));
    // A folder without data offers no venue and is left as it was.
    EXPECT_FALSE(complete(QStringLiteral("tarbek-cli card "), missing).contains(m_venues));
    EXPECT_FALSE(QDir(missing).exists());
    // After --folder the shell completes a path itself.
    EXPECT_TRUE(complete(QStringLiteral("tarbek-cli --folder ")).isEmpty());
}

TEST(CliConventions, HelpAndVersionGoToStandardOutputWithStatusZero)
{
    QTemporaryDir folder;
    for (const char* option : {"--help", "--version"}) {
        const auto run = runCli(folder.path(), {option});
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_TRUE(run.err.isEmpty()) << option;
        EXPECT_FALSE(run.out.isEmpty()) << option;
    }
    EXPECT_TRUE(runCli(folder.path(), {"--version"}).out.startsWith(QStringLiteral("tarbek-cli (タルベク) ")));
    EXPECT_TRUE(runCli(folder.path(), {"--help"}).out.contains(QStringLiteral("import-all")));
}

} // namespace
