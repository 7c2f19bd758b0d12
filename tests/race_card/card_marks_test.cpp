// The user's own 印 and horse notes on the race card as data: where the 印
// column stands, what its cell and the name's tooltip show, and how a change
// of one mark or one note reaches the card.

#include "card_test_support.h"

#include "display/card_clicks.h"
#include "display/card_marks.h"
#include "display/race_card.h"

#include <gtest/gtest.h>

namespace {

using namespace tarbek::display;
using race_card_test::CardDatabase;
using race_card_test::hex;

// Each test starts from one card drawn in SetUp and then changes that grid in memory. The card
// isn't drawn again, so rows written to the database after SetUp wouldn't show in m_card.
class CardMarks : public CardDatabase {
protected:
    void SetUp() override
    {
        addRace(11);
        // The two totals must differ in this direction: 20 stands above 10, and the row constants
        // below rely on it.
        addRunner(11, 1, 20);
        addRunner(11, 2, 10);
        // The last argument leaves the "目隠し" limit off. Of the returned view only the card is
        // kept.
        m_card = sp_set(database(), raceCode(11), false).card;
    }

    // Runner rows by total rate: horse 1 in row 2, horse 2 in row 3.
    static constexpr int kFirstRow = 2;
    static constexpr int kSecondRow = 3;

    // The reference points into m_card and so follows later changes. A test that needs the earlier
    // state has to copy the Cell.
    const Cell& markCell(int row) const { return m_card.cell(card_column::UserMark, row); }
    const Cell& nameCell(int row) const { return m_card.cell(card_column::Name, row); }

    GridData m_card;
};

TEST_F(CardMarks, TheMarkColumnStandsRightOfTheNameInTheFrozenBlockAndTheOtherColumnsKeepTheirOrder)
{
    const QList<int> order = m_card.shownOrder();
    // shownOrder() lists column numbers from left to right, so neighbours in the list are
    // neighbours on the screen, whatever their numbers are.
    ASSERT_EQ(order.indexOf(card_column::UserMark), order.indexOf(card_column::Name) + 1);
    // frozenColumns is a count and indexOf() starts at 0, so a column at index 3 is frozen from a
    // count of 4 upwards.
    EXPECT_GT(m_card.frozenColumns, order.indexOf(card_column::UserMark)) << "in the frozen block";
    EXPECT_FALSE(m_card.isColumnHidden(card_column::UserMark));

    // Apart from the 印 and the forecast and stake shown after it
    // (card_forecast_test), every column keeps its place.
    const QList<int> moved = {card_column::UserMark, card_column::WinProbability, card_column::PlaceProbability,
                              card_column::ExpectedValue, card_column::WinStake};
    QList<int> others = order;
    QList<int> unmoved;
    // One pass builds both sides: unmoved gets the remaining numbers in ascending order, others
    // loses the moved ones. Equality then also proves that no column is missing or listed twice,
    // because removeOne() takes away a single occurrence and would leave a second one behind.
    for (int column = 1; column <= kCardColumns; ++column) {
        if (!moved.contains(column))
            unmoved.append(column);
        else
            others.removeOne(column);
    }
    EXPECT_EQ(others, unmoved);

    const Cell& header = m_card.cell(card_column::UserMark, 1);
    EXPECT_EQ(header.text, QStringLiteral("印"));
    EXPECT_EQ(hex(header.foreground), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(hex(markCell(kFirstRow).background), QStringLiteral("#000000")) << "the card's block colours";
    EXPECT_EQ(hex(markCell(kFirstRow).foreground), QStringLiteral("#FFFFFF"));
}

TEST_F(CardMarks, TheMarkCellShowsTheMarkAndASignForANoteThatTheNameTooltipGives)
{
    // The sign ✎ is appended to the mark, so ▲ with a note gives ▲✎ and a note alone gives ✎. The
    // start of the tooltip depends on the mark alone and reads 印なし when there is none.
    const struct {
        const char16_t* mark;
        const char16_t* note;
        const char16_t* text;
        const char16_t* tipStart;
    } cases[] = {
        {u"", u"", u"", u"印なし\n"},          {u"◎", u"", u"◎", u"印 ◎\n"},
        {u"×", u"", u"×", u"印 ×\n"},          {u"▲", u"距離延長で", u"▲✎", u"印 ▲\n"},
        {u"", u"休み明け", u"✎", u"印なし\n"},
    };
    for (const auto& c : cases) {
        const QString mark = QString::fromUtf16(c.mark);
        const QString note = QString::fromUtf16(c.note);
        SCOPED_TRACE(mark.toStdString() + " / " + note.toStdString());
        // Every case works on its own copy, so the note of one case can't reach the next and
        // m_card stays the untouched card to compare with.
        GridData card = m_card;
        const QString nameTip = nameCell(kFirstRow).toolTip;
        // Marks are keyed by horse number but notes by horse code. An empty value is passed as a
        // missing key, which is how a runner without mark or note arrives.
        showUserMarks(card, mark.isEmpty() ? QHash<int, QString>() : QHash<int, QString>{{1, mark}},
                      note.isEmpty() ? QHash<QString, QString>() : QHash<QString, QString>{{horseCode(1), note}});

        EXPECT_EQ(card.cell(card_column::UserMark, kFirstRow).text, QString::fromUtf16(c.text));
        EXPECT_EQ(runnerMark(card, kFirstRow), mark);
        const QString markTip = card.cell(card_column::UserMark, kFirstRow).toolTip;
        EXPECT_TRUE(markTip.startsWith(QString::fromUtf16(c.tipStart))) << markTip.toStdString();
        const QString noteLine = QStringLiteral("\n✎ メモ: ") + note;
        const QString expectedNameTip = note.isEmpty() ? nameTip : nameTip + noteLine;
        EXPECT_EQ(card.cell(card_column::Name, kFirstRow).toolTip, expectedNameTip);
        // Without a note, noteLine is just the bare caption, and the tooltip must not end in that
        // either; hence the comparison with a bool instead of a plain EXPECT_TRUE.
        EXPECT_EQ(markTip.endsWith(noteLine), !note.isEmpty()) << markTip.toStdString();

        EXPECT_EQ(card.cell(card_column::UserMark, kSecondRow).text, QString()) << "the other runner has none";
        EXPECT_EQ(card.cell(card_column::Name, kSecondRow).toolTip, nameCell(kSecondRow).toolTip);
    }
}

TEST_F(CardMarks, ChangingAMarkOrANoteChangesOnlyThatRunnersCellsAndKeepsTheOther)
{
    // Horse 2 gets a mark and a note first. If its cell were empty, the check at the end could not
    // tell "left alone" from "cleared".
    showUserMarks(m_card, {{2, QStringLiteral("○")}}, {{horseCode(2), QStringLiteral("先行")}});
    // A copy, not a reference: the checks at the end compare the live cell with this state.
    const Cell secondMark = markCell(kSecondRow);

    setRunnerMark(m_card, kFirstRow, QStringLiteral("◎"));
    EXPECT_EQ(markCell(kFirstRow).text, QStringLiteral("◎"));
    // A mark is set by row, a note by horse code, and the call returns the rows it changed. The
    // blanks around the note are there to show that they are trimmed before it reaches the
    // tooltip.
    EXPECT_EQ(setHorseNoteOnCard(m_card, horseCode(1), QStringLiteral("  叩き2戦目  ")), QList<int>{kFirstRow});
    EXPECT_EQ(markCell(kFirstRow).text, QStringLiteral("◎✎")) << "the mark stays beside the new sign";
    EXPECT_TRUE(nameCell(kFirstRow).toolTip.endsWith(QStringLiteral("\n✎ メモ: 叩き2戦目")));

    // Taking the parts away one at a time, ◎✎ to ✎ to empty, shows that neither call rebuilds the
    // cell from its own value alone.
    setRunnerMark(m_card, kFirstRow, QString());
    EXPECT_EQ(markCell(kFirstRow).text, QStringLiteral("✎")) << "the note's sign stays without a mark";
    setHorseNoteOnCard(m_card, horseCode(1), QString());
    EXPECT_EQ(markCell(kFirstRow).text, QString());
    EXPECT_FALSE(nameCell(kFirstRow).toolTip.contains(QStringLiteral("メモ")));

    EXPECT_EQ(markCell(kSecondRow).text, secondMark.text);
    EXPECT_EQ(markCell(kSecondRow).toolTip, secondMark.toolTip);
}

TEST_F(CardMarks, TheNoteLeavesTheNameTooltipWhileSireNamesAreShownAndComesBackWithTheHorses)
{
    showUserMarks(m_card, {}, {{horseCode(1), QStringLiteral("道悪巧者")}});
    // Rank 0 gives no colour, so the toggles below run without any ranks in play.
    const RankLookup noRanks = [](quint8, const QString&) { return 0; };

    // The first toggle puts the sire names into the name column and the second brings the horses
    // back. The note belongs to the horse, so it must not appear under a sire's name.
    toggleNameColumn(m_card, noRanks);
    EXPECT_FALSE(nameCell(kFirstRow).toolTip.contains(QStringLiteral("道悪巧者")));
    EXPECT_EQ(markCell(kFirstRow).text, QStringLiteral("✎")) << "the runner's sign stays";
    toggleNameColumn(m_card, noRanks);
    EXPECT_TRUE(nameCell(kFirstRow).toolTip.endsWith(QStringLiteral("メモ: 道悪巧者")));

    applyRankMark(m_card, card_column::Name, kFirstRow, 2);
    EXPECT_TRUE(nameCell(kFirstRow).toolTip.endsWith(QStringLiteral("メモ: 道悪巧者"))) << "a new rank keeps it";
}

TEST(UserMarkKeys, DigitsOneToSixSetTheMarksZeroAndDeleteClearOtherKeysDoNothing)
{
    // An empty string and std::nullopt mean different things here: the first clears the mark, the
    // second says the key isn't one for marks. The comparison of optionals keeps them apart.
    const struct {
        int key;
        std::optional<QString> mark;
    } cases[] = {
        {Qt::Key_1, QStringLiteral("◎")}, {Qt::Key_2, QStringLiteral("○")},  {Qt::Key_3, QStringLiteral("▲")},
        {Qt::Key_4, QStringLiteral("△")}, {Qt::Key_5, QStringLiteral("☆")},  {Qt::Key_6, QStringLiteral("×")},
        {Qt::Key_0, QString()},           {Qt::Key_Delete, QString()},       {Qt::Key_7, std::nullopt},
        {Qt::Key_A, std::nullopt},        {Qt::Key_Backspace, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userMarkForKey(c.key), c.mark) << "key " << c.key;

    const QList<UserMarkChoice> menu = userMarkChoices();
    // first() and last() need a list with entries, so an empty menu has to end the test here.
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_EQ(menu.first().mark, QStringLiteral("◎"));
    EXPECT_EQ(menu.last().mark, QString()) << menu.last().caption.toStdString();
}

TEST(UserMarkNoteLine, ReplacesTheNoteLineOfATooltipAndStandsAloneInAnEmptyOne)
{
    // The note takes exactly one line, which is why a line break inside it becomes a blank.
    // Otherwise a later replacement could leave its second half behind. Removing the note also
    // removes the line break before it, and a tooltip holding just the note becomes empty.
    const struct {
        const char16_t* tip;
        const char16_t* note;
        const char16_t* result;
    } cases[] = {
        {u"ランクなし", u"逃げ", u"ランクなし\n✎ メモ: 逃げ"},
        {u"ランクなし\n✎ メモ: 逃げ", u"差し", u"ランクなし\n✎ メモ: 差し"},
        {u"ランクなし\n✎ メモ: 逃げ", u"", u"ランクなし"},
        {u"", u"一行目\n二行目", u"✎ メモ: 一行目 二行目"},
        {u"✎ メモ: 逃げ", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withNoteLine(QString::fromUtf16(c.tip), QString::fromUtf16(c.note)), QString::fromUtf16(c.result));
}

} // namespace
