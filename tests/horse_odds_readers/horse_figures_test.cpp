/*
 * Checks the functions that turn raw record fields and past-run values into the figures stored for
 * a horse: weeks since the last run, best speed figure, time difference, class label and running
 * style. Apart from the short test of blank time differences, each function has a table of cases.
 * A struct holds the input and the expected result, PrintTo makes a failing case readable, and a
 * parameterised fixture runs the same check for each row. No case touches a file or a database,
 * and none depends on another, so they can run in any order.
 */
#include "reader_recorder.h"

#include "import/horse_figures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarbek::import;

namespace {

// ---- ROTE: weeks since the last run ----------------------------------------

struct WeeksCase {
    // Eight digits with the year first. Blanks or an empty string stand for a horse without a last
    // run, and text that is no real date is a valid input too.
    const char* lastRunDate;
    // The end of the count. It is passed in rather than taken from the clock, so the expected
    // weeks do not change with the day the tests run.
    QDateTime fileModified;
    int weeks;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const WeeksCase& c, std::ostream* os)
{
    *os << '"' << c.lastRunDate << "\" to " << c.fileModified.toString(Qt::ISODate).toStdString();
}

QDateTime at(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

class WeeksSinceLastRun : public ::testing::TestWithParam<WeeksCase> {};

// The cases fit the elapsed time plus three days, divided by seven and rounded down. 4 days 10
// hours become 7 days 10 hours, which is 1 week; 3 days 10 hours become 6 days 10 hours, which is
// 0. Unusable dates give 0 as well, the same result as a run on the day itself.
TEST_P(WeeksSinceLastRun, CountsWholeWeeksWithThreeDaysGrace)
{
    EXPECT_EQ(weeksSinceLastRun(QString::fromLatin1(GetParam().lastRunDate), GetParam().fileModified),
              GetParam().weeks);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeeksSinceLastRun,
                         ::testing::Values(WeeksCase{"20020406", at(2002, 4, 20, 10), 2}, // 14 days
                                           WeeksCase{"20020417", at(2002, 4, 20, 10), 0}, // 3 days
                                           WeeksCase{"20020416", at(2002, 4, 20, 10), 1}, // 4 days
                                           WeeksCase{"20020420", at(2002, 4, 20, 10), 0}, // the same day
                                           // The time of day counts: 11 days at midnight reach 2 weeks
                                           // exactly, 10 days and nearly a whole one do not.
                                           WeeksCase{"20020409", at(2002, 4, 20, 0), 2},
                                           WeeksCase{"20020410", at(2002, 4, 20, 23, 59), 1},
                                           WeeksCase{"20011228", at(2002, 1, 4, 10), 1},   // across the year
                                           WeeksCase{"20010420", at(2002, 4, 20, 10), 52}, // a year off
                                           WeeksCase{"        ", at(2002, 4, 20, 10), 0},  // no last run
                                           WeeksCase{"", at(2002, 4, 20, 10), 0},
                                           WeeksCase{"2002AB06", at(2002, 4, 20, 10), 0},   // damaged date
                                           WeeksCase{"20020231", at(2002, 4, 20, 10), 0})); // no such day

// ---- SPSISU0 … SPSISU5 --------------------------------------------------------

using Figures = std::array<std::optional<qint64>, kPastRunBlockCount>;

struct SpeedCase {
    // Used twice: as the printed form of the case and, after the clean-up below, as part of the
    // test name. Two names must therefore still differ once their punctuation is gone.
    const char* name;
    // One slot for each past-run block, the newest first. An empty slot means no run, which is not
    // the same as a figure of 0. Slots left out of a list stay empty, as after the 3 in
    // Figures{-20, 3}.
    Figures runs;
    qint64 best;
};

void PrintTo(const SpeedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpeedFiguresOfRuns : public ::testing::TestWithParam<SpeedCase> {};

// The best starts from 0, so a horse with only negative figures gets 0, while -20 followed by 3
// gives 3. The figures of the single runs come back untouched, negative ones and empty slots
// included.
TEST_P(SpeedFiguresOfRuns, KeepsEachRunAndTheBestAboveZero)
{
    const SpeedFigures figures = speedFigures(GetParam().runs);
    EXPECT_EQ(figures.best, GetParam().best);
    EXPECT_EQ(figures.perRun, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedFiguresOfRuns,
    ::testing::Values(SpeedCase{"no runs", Figures{}, 0},
                      SpeedCase{"best in the middle", Figures{85, 92, std::nullopt, 70, 88}, 92},
                      SpeedCase{"only the oldest run",
                                Figures{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 101}, 101},
                      SpeedCase{"zero and below stay at 0", Figures{0, -5, std::nullopt, -1, 0}, 0},
                      SpeedCase{"a negative first run does not hide a later one", Figures{-20, 3}, 3}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "no runs"
        // becomes "no_runs".
        std::string name = info.param.name;
        // The loop takes each character by reference to change it in place. The cast matters
        // because std::isalnum is undefined for a negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// ---- timesa and 前走タイム差 --------------------------------------------------------

TEST(StoredTimeDifference, BlankBecomesThreeZeros)
{
    EXPECT_EQ(storedTimeDifference(QStringLiteral("   ")), QStringLiteral("000"));
    EXPECT_EQ(storedTimeDifference(QString()), QStringLiteral("000"));
    EXPECT_EQ(storedTimeDifference(QStringLiteral("005")), QStringLiteral("005"));
    EXPECT_EQ(storedTimeDifference(QStringLiteral(" 5 ")), QStringLiteral(" 5 ")); // kept as the file has it
}

struct TimeDifferenceCase {
    const char* finishingPosition;
    const char* timeDifference;
    qint64 stored;
};

void PrintTo(const TimeDifferenceCase& c, std::ostream* os)
{
    *os << "place \"" << c.finishingPosition << "\" diff \"" << c.timeDifference << '"';
}

class LastRunTimeDifference : public ::testing::TestWithParam<TimeDifferenceCase> {};

// The place is read as a number, so "01" and " 1" are both wins and give 0 whatever the difference
// says. Other runs keep their difference up to 30: 029 stays 29 and 045 becomes 30. A damaged
// field such as "0A5" counts as 0 as a whole.
TEST_P(LastRunTimeDifference, IsCappedAndZeroForAWin)
{
    EXPECT_EQ(lastRunTimeDifference(QString::fromLatin1(GetParam().finishingPosition),
                                    QString::fromLatin1(GetParam().timeDifference)),
              GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastRunTimeDifference,
                         ::testing::Values(TimeDifferenceCase{"01", "012", 0}, // won
                                           TimeDifferenceCase{" 1", "012", 0}, // won, blank-padded
                                           TimeDifferenceCase{"02", "012", 12},
                                           TimeDifferenceCase{"05", "045", 30}, // capped
                                           TimeDifferenceCase{"05", "030", 30}, TimeDifferenceCase{"05", "029", 29},
                                           TimeDifferenceCase{"02", "000", 0}, // stored for a blank field
                                           TimeDifferenceCase{"02", "   ", 0},
                                           TimeDifferenceCase{"11", "0A5", 0},  // damaged
                                           TimeDifferenceCase{"  ", "010", 10}, // no place is not a win
                                           TimeDifferenceCase{"10", "015", 15}));

// ---- JKIGO ---------------------------------------------------------------------------

struct ClassCase {
    const char* grade;
    const char* raceClass;
    // UTF-16, because some labels are Japanese; the codes above are plain ASCII and can go through
    // fromLatin1.
    const char16_t* label;
};

void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << "grade \"" << c.grade << "\" class \"" << c.raceClass << '"';
}

class ClassLabel : public ::testing::TestWithParam<ClassCase> {};

// Grades 0, 1 and 2 decide the label alone. With another grade the class code decides: 00004 gives
// OP, 16000 and 05000 shorten to 16 and 5, and a blank code gives an empty label.
TEST_P(ClassLabel, GradeFirstThenClassCode)
{
    EXPECT_EQ(classLabel(QString::fromLatin1(GetParam().grade), QString::fromLatin1(GetParam().raceClass)),
              QString::fromUtf16(GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassLabel,
                         ::testing::Values(ClassCase{"0", "00004", u"G1"}, ClassCase{"1", "00004", u"G2"},
                                           ClassCase{"2", "16000", u"G3"},
                                           ClassCase{"3", "00004", u"OP"}, // not a grade the label knows
                                           ClassCase{" ", "16000", u"16"}, ClassCase{" ", "05000", u"5"},
                                           ClassCase{" ", "00001", u"新"}, ClassCase{" ", "00003", u"未"},
                                           ClassCase{" ", "     ", u""}));

// ---- kyakusitsu ------------------------------------------------------------------

struct StyleCase {
    std::vector<qint64> positions;
    const char16_t* style;
};

void PrintTo(const StyleCase& c, std::ostream* os)
{
    *os << "positions";
    for (qint64 p : c.positions)
        *os << ' ' << p;
}

class RunningStyle : public ::testing::TestWithParam<StyleCase> {};

// Each position falls into one of four bands, from the front 逃, 先, 差 and 追, and the fullest band
// wins. Equal counts go to the band nearer the front whatever the order of the runs. Positions
// below 1 are not counted, and with nothing counted the answer is 逃.
TEST_P(RunningStyle, MostFrequentWithTiesToTheFront)
{
    EXPECT_EQ(runningStyle(GetParam().positions), QString::fromUtf16(GetParam().style));
}

// In {5, 6, 9, 10} both 6 and 9 must fall in 差 for it to win with two. The row after it shows that
// 10 already belongs to 追, which wins there by three to two.
INSTANTIATE_TEST_SUITE_P(Cases, RunningStyle,
                         ::testing::Values(StyleCase{{}, u"逃"},         // no runs
                                           StyleCase{{0, 0, -1}, u"逃"}, // none counted
                                           StyleCase{{1, 3, 3, 7, 12}, u"先"},
                                           StyleCase{{1, 1, 7, 7}, u"逃"},   // tie 逃/差
                                           StyleCase{{3, 3, 1, 1}, u"逃"},   // tie 逃/先
                                           StyleCase{{3, 3, 12, 12}, u"先"}, // tie 先/追
                                           StyleCase{{7, 7, 12, 12}, u"差"}, // tie 差/追
                                           StyleCase{{12, 12, 3}, u"追"},
                                           StyleCase{{5, 6, 9, 10}, u"差"}, // edges of the bands
                                           StyleCase{{2, 2, 10, 10, 10}, u"追"}, StyleCase{{18}, u"追"}));

} // namespace
