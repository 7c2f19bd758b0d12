#include "support/cli_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::test::runCli;

namespace {

class CardCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runCli(m_folder.path(), {"demo", "20240602"}).status, 0);
        const auto imported = runCli(m_folder.path(), {"import", "kd3_hb240602.LZH"});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    }

    QTemporaryDir m_folder;
};

TEST_F(CardCommand, PrintsHeaderCardDevelopmentSuggestionsAndPayouts)
{
    const auto run = runCli(m_folder.path(), {"card", "1", "11"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    EXPECT_TRUE(lines.first().startsWith("20240602 ")) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith("11R (" + lines.first().section('(', 1).chopped(1) + ")"));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"発走 ")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"馬番 馬名")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"\n展開\n逃げ")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"\n買い目\n")));
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"\n払戻\n")));

    // The venue by name gives the same race.
    const QString venue = lines.first().section(' ', 1, 1);
    EXPECT_EQ(runCli(m_folder.path(), {"card", venue, "11"}).out, run.out);
}

TEST_F(CardCommand, TsvSeparatesTheThirtyVisibleColumnsAndTheMarkByTabs)
{
    const auto run = runCli(m_folder.path(), {"card", "1", "1", "--tsv"});
    ASSERT_EQ(run.status, 0);
    const QStringList lines = run.out.split(u'\n');
    const auto header = std::find_if(
        lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(QString::fromUtf16(u"馬番\t")); });
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(header->count(u'\t'), 30) << "the thirty visible columns and the user's 印";
    EXPECT_EQ((header + 1)->count(u'\t'), 30) << "a runner row";
}

TEST_F(CardCommand, TsvPrintsEachCellExactlyAndTheAlignedFormTrims)
{
    const auto tsv = runCli(m_folder.path(), {"card", "1", "11", "--tsv"});
    ASSERT_EQ(tsv.status, 0);
    const QStringList lines = tsv.out.split(u'\n');
    // The speed headers keep their full-width blanks: "ス　　　１" … "指数　　５".
    const auto header = std::find_if(
        lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(QString::fromUtf16(u"馬番\t")); });
    ASSERT_NE(header, lines.end());
    const QStringList headers = header->split(u'\t');
    EXPECT_TRUE(headers.contains(QString::fromUtf16(u"ス\u3000\u3000\u3000１")));
    EXPECT_TRUE(headers.contains(QString::fromUtf16(u"指数\u3000\u3000５")));
    EXPECT_TRUE(headers.contains(QString::fromUtf16(u"馬\u3000加算")));
    // The suggestions keep the blank before a one-digit horse number.
    const auto suggestion = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QString::fromUtf16(u"１着")) && line.contains(u',');
    });
    ASSERT_NE(suggestion, lines.end());
    EXPECT_TRUE(suggestion->contains(QStringLiteral(", ")) || suggestion->contains(QString::fromUtf16(u"着 ")))
        << suggestion->toStdString();

    const auto aligned = runCli(m_folder.path(), {"card", "1", "11"});
    for (const QString& line : aligned.out.split(u'\n'))
        EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
}

TEST_F(CardCommand, ARaceThatDoesNotExistIsAnError)
{
    for (const QStringList& arguments : {QStringList{"card", "1", "13"}, QStringList{"card", "4", "1"},
                                         QStringList{"card", QString::fromUtf16(u"大井"), "1"}}) {
        const auto run = runCli(m_folder.path(), arguments);
        EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"ありません。この日の"))) << run.err.toStdString();
    }
    EXPECT_EQ(runCli(m_folder.path(), {"card", "1"}).status, 2);
}

} // namespace
