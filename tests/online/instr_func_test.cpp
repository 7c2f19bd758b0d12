/*
 * Runs instrFunc over a table of HTML snippets and compares the whole result. In the expected
 * strings a tag, or a run of tags with nothing between them, becomes one tab, while the text
 * around the tags is kept unchanged. A '>' with no '<' before it is plain text, and a '<' that is
 * never closed stays, together with what follows it.
 */
#include "online/instr_func.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

// The name becomes the suffix of the generated test name, so it must be unique and hold only
// letters, digits and underscores.
struct StripCase {
    const char* name;
    QString input;
    QString expected;
};

class InstrFuncTest : public testing::TestWithParam<StripCase> {};

TEST_P(InstrFuncTest, StripsTags)
{
    EXPECT_EQ(instrFunc(GetParam().input), GetParam().expected);
}

// A newline between two tags keeps them from merging: "</td>\n<td>" gives tab, newline, tab, so
// the newline counts as a field of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstrFuncTest,
    testing::Values(
        StripCase{"LetterTagLetter", QStringLiteral("a<br>b"), QStringLiteral("a\tb")},
        StripCase{"AdjacentTagsCollapse", QStringLiteral("<p><b>x</b></p>"), QStringLiteral("\tx\t")},
        StripCase{"NoTag", QStringLiteral("1.5 > 1"), QStringLiteral("1.5 > 1")},
        StripCase{"TagAtEnd", QStringLiteral("x<br>"), QStringLiteral("x\t")},
        StripCase{"TableRow", QStringLiteral("<tr><td>1</td><td>2.5</td></tr>"), QStringLiteral("\t1\t2.5\t")},
        StripCase{"LineBreakBetweenTagsIsAField", QStringLiteral("<td>1</td>\n<td>2</td>"),
                  QStringLiteral("\t1\t\n\t2\t")},
        StripCase{"GreaterThanBeforeFirstTagStays", QStringLiteral("if (a > b) x</script>y"),
                  QStringLiteral("if (a > b) x\ty")},
        StripCase{"OpenWithoutCloseEnds", QStringLiteral("a<b>c<d"), QStringLiteral("a\tc<d")},
        StripCase{"Empty", QString(), QString()},
        StripCase{"JapaneseText", QStringLiteral("<td>出走頭数：16頭</td>"), QStringLiteral("\t出走頭数：16頭\t")}),
    [](const testing::TestParamInfo<StripCase>& info) { return info.param.name; });

} // namespace
} // namespace tarbek::online
