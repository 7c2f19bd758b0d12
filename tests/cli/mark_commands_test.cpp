// The user's 印 and horse notes from the command line: kept in the history,
// shown on the card, kept when the day is imported again.

#include "support/cli_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::test::runCli;

namespace {

// Loads one demo day per test. The import is a method of its own so that a test can repeat it
// after storing a mark or a note.
class MarkCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runCli(m_folder.path(), {"demo", "20240602"}).status, 0);
        importDay();
    }

    void importDay()
    {
        const auto imported = runCli(m_folder.path(), {"import", "kd3_hb240602.LZH"});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    }

    // The 印 cell of the card's row of a horse number (TSV: 馬番, 馬名, 印, …).
    QString markOnCard(int horseNumber)
    {
        const auto card = runCli(m_folder.path(), {"card", "1", "11", "--tsv"});
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a QString.
        EXPECT_EQ(card.status, 0) << card.err.toStdString();
        for (const QString& line : card.out.split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            // The size check passes over headings and empty lines before cells are read by index.
            // The number is trimmed because the cell may be padded with blanks.
            if (cells.size() > 3 && cells.at(0).trimmed() == QString::number(horseNumber))
                return cells.at(2);
        }
        // An unmarked horse also gives an empty string, so a missing row is reported as a failure
        // here and cannot pass for "no mark".
        ADD_FAILURE() << "no row of horse " << horseNumber;
        return {};
    }

    QTemporaryDir m_folder;
};

TEST_F(MarkCommands, AMarkIsShownOnTheCardAndSurvivesAReimport)
{
    const auto marked = runCli(m_folder.path(), {"mark", "1", "11", "3", "◎"});
    ASSERT_EQ(marked.status, 0) << marked.err.toStdString();
    EXPECT_TRUE(marked.out.trimmed().endsWith(QStringLiteral("◎"))) << marked.out.toStdString();
    EXPECT_EQ(markOnCard(3), QStringLiteral("◎"));
    // The neighbouring horse shows that the mark went to one runner and not to the whole race.
    EXPECT_EQ(markOnCard(4), QString());

    importDay();
    EXPECT_EQ(markOnCard(3), QStringLiteral("◎")) << "the day imported again keeps the mark";

    // A "-" in place of a mark takes it away again.
    ASSERT_EQ(runCli(m_folder.path(), {"mark", "1", "11", "3", "-"}).status, 0);
    EXPECT_EQ(markOnCard(3), QString());
}

TEST_F(MarkCommands, WrongMarksAndRunnersAreRefused)
{
    // A sign that is not one of the marks is a usage error, status 2; a horse or venue that the
    // day does not have is a refusal, status 1.
    EXPECT_EQ(runCli(m_folder.path(), {"mark", "1", "11", "3", "★"}).status, 2);
    const auto missing = runCli(m_folder.path(), {"mark", "1", "11", "99", "◎"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("99"))) << missing.err.toStdString();
    EXPECT_EQ(runCli(m_folder.path(), {"mark", "9", "11", "3", "◎"}).status, 1);
}

TEST_F(MarkCommands, NotesFollowTheHorseAndWatchListsTheDaysNotedRunners)
{
    EXPECT_TRUE(runCli(m_folder.path(), {"watch"}).out.isEmpty());
    // The words of a note arrive as separate arguments and are joined by one blank, as the line of
    // `watch` shows below.
    ASSERT_EQ(runCli(m_folder.path(), {"note", "1", "11", "3", "道悪", "巧者"}).status, 0);
    const auto watch = runCli(m_folder.path(), {"watch"});
    ASSERT_EQ(watch.status, 0);
    // Skipping empty parts drops the piece after the final newline, so the size is the number of
    // noted runners.
    const QStringList lines = watch.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << watch.out.toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral(" 11R 3 "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("\t道悪 巧者")));

    importDay();
    EXPECT_EQ(runCli(m_folder.path(), {"watch"}).out, watch.out) << "a note stays with the horse";
    ASSERT_EQ(runCli(m_folder.path(), {"note", "1", "11", "3", "-"}).status, 0);
    EXPECT_TRUE(runCli(m_folder.path(), {"watch"}).out.isEmpty());
}

} // namespace
