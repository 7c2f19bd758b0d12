/*
 * Checks how odds_tan0517 reads a win odds page. Each page is built as HTML by oddsPageHtml and
 * passed through instrFunc first, because the parser works on tab-separated text and not on tags.
 * The tests cover the runner count, the final flag, the runners' cells, and the layouts that must
 * raise PageLayoutError instead of giving wrong runners.
 */
#include "online/instr_func.h"
#include "online/odds_page.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

// Both cells are text, so that a test can put in values that are not numbers, such as "取消", or
// numbers out of range.
struct Runner {
    QString umaban;
    QString odds;
};

// An odds page as the service lays it out: a header with the runner count, a
// header cell "複勝", then one table row of seven cells per runner.
QString oddsPageHtml(const QString& count, const QList<Runner>& runners, const QString& extra = {})
{
    QString html = QStringLiteral("<html><body><p>") + extra + QStringLiteral("</p><p>出走頭数：") + count +
                   QStringLiteral("</p><table><tr><th>枠</th><th>馬番</th><th>単勝</th><th>複勝</th></tr>");
    for (const Runner& runner : runners) {
        // Once the tags are stripped, the tags between two rows merge into one tab, so each runner
        // takes exactly seven fields: the horse number is the second and the win odds the fourth.
        // Adding or dropping a cell here shifts every later runner.
        html +=
            QStringLiteral("<tr><td>1</td><td>%1</td><td>馬名</td><td>%2</td><td>1.1</td><td>-</td><td>1.5</td></tr>")
                .arg(runner.umaban, runner.odds);
    }
    return html + QStringLiteral("</table></body></html>");
}

TEST(OddsPage, ReadsEveryRunner)
{
    // Scratched runners, with or without a leading space, stay in the list with odds 0. The fifth
    // row carries number 10, which shows that the number comes from the cell and not from the
    // row's position.
    const auto page = odds_tan0517(instrFunc(oddsPageHtml(
        QStringLiteral("5頭"), {{"1", "2.3"}, {"2", "取消"}, {"3", " 取消"}, {"4", "15.0"}, {"10", "123.4"}})));
    EXPECT_EQ(page.runnerCount, 5);
    EXPECT_FALSE(page.final);
    ASSERT_EQ(page.runners.size(), 5);
    EXPECT_EQ(page.runners[0].umaban, 1);
    EXPECT_DOUBLE_EQ(page.runners[0].odds, 2.3);
    EXPECT_DOUBLE_EQ(page.runners[1].odds, 0);
    EXPECT_DOUBLE_EQ(page.runners[2].odds, 0);
    EXPECT_DOUBLE_EQ(page.runners[3].odds, 15.0);
    EXPECT_EQ(page.runners[4].umaban, 10);
    EXPECT_DOUBLE_EQ(page.runners[4].odds, 123.4);
}

TEST(OddsPage, TwoDigitCountAndFinalFlag)
{
    QList<Runner> runners;
    for (int i = 1; i <= 16; ++i)
        runners.append({QString::number(i), QString::number(i) + QStringLiteral(".5")});
    // The "確定" passed as extra is what sets the final flag; ReadsEveryRunner passes none and
    // expects false.
    const auto page = odds_tan0517(instrFunc(oddsPageHtml(QStringLiteral("16頭"), runners, QStringLiteral("確定"))));
    EXPECT_EQ(page.runnerCount, 16);
    EXPECT_TRUE(page.final);
    ASSERT_EQ(page.runners.size(), 16);
    EXPECT_EQ(page.runners[15].umaban, 16);
    EXPECT_DOUBLE_EQ(page.runners[15].odds, 16.5);
}

// The count is still read as 4, but the list stays empty without an exception, although all four
// rows are well formed.
TEST(OddsPage, FourRunnersOrFewerGiveNothing)
{
    const auto page = odds_tan0517(
        instrFunc(oddsPageHtml(QStringLiteral("4頭"), {{"1", "2.0"}, {"2", "3.0"}, {"3", "4.0"}, {"4", "5.0"}})));
    EXPECT_EQ(page.runnerCount, 4);
    EXPECT_TRUE(page.runners.isEmpty());
}

// The header promises 8 runners, or 56 cells, but only 14 follow; the parser must throw rather
// than return a short list.
TEST(OddsPage, MissingRunnerCellsFail)
{
    EXPECT_THROW(odds_tan0517(instrFunc(oddsPageHtml(QStringLiteral("8頭"), {{"1", "2.0"}, {"2", "3.0"}}))),
                 PageLayoutError);
}

// A horse number is stored as one byte; a number beyond it (found by fuzzing:
// converting it to int was undefined) means the cells are not where they
// should be.
TEST(OddsPage, HorseNumberOutsideByteFails)
{
    // One above the byte range, one below it, and 120 nines, far too large for an int.
    for (const QString& umaban : {QStringLiteral("256"), QStringLiteral("-1"), QString(120, u'9')}) {
        // Shortened so that the 120-digit number does not flood the failure message.
        SCOPED_TRACE(umaban.left(8).toStdString());
        const QString html = oddsPageHtml(QStringLiteral("5頭"),
                                          {{"1", "2.0"}, {"2", "3.0"}, {umaban, "4.0"}, {"4", "5.0"}, {"5", "6.0"}});
        EXPECT_THROW(odds_tan0517(instrFunc(html)), PageLayoutError);
    }
    // The limits 0 and 255 are accepted, even out of order between other runners.
    const auto page = odds_tan0517(instrFunc(
        oddsPageHtml(QStringLiteral("5頭"), {{"1", "2.0"}, {"2", "3.0"}, {"255", "4.0"}, {"0", "5.0"}, {"5", "6.0"}})));
    ASSERT_EQ(page.runners.size(), 5);
    EXPECT_EQ(page.runners[2].umaban, 255);
    EXPECT_EQ(page.runners[3].umaban, 0);
}

// Leading spaces are skipped and reading ends at the first character that cannot belong to the
// number. Text without a number gives 0, the same value a scratched runner's odds get.
TEST(OddsPage, LeadingNumber)
{
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("16頭")), 16);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral(" 8頭")), 8);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("12.3倍")), 12.3);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("取消")), 0);
    EXPECT_DOUBLE_EQ(leadingNumber(QString()), 0);
}

} // namespace
} // namespace tarbek::online
