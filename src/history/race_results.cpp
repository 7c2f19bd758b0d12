/*
 * Reads the payout columns of a K_seiseki row into tickets and works out from them which horses
 * came first, second and third. payoutsOfRow walks the column table and has combinationNumbers
 * split each stored combination; combinationText goes the opposite way. finishingPlaces then needs
 * nothing but that list. It fills the places in order, since each later place leaves out the
 * horses already placed.
 */
#include "history/race_results.h"

#include "db/snapshot.h"

#include <algorithm>

namespace tarbek::history {

namespace {

// The payout columns of K_seiseki: combination stem, payout stem, entries.
struct PayoutColumns {
    // A column's name is its stem followed by an entry number from 1 to entries, such as tanno1
    // with tanhaito1. A stem or count that does not match the table makes payouts go missing.
    BetKind bet;
    const char* combination;
    const char* payout;
    int entries;
};

constexpr PayoutColumns kPayoutColumns[] = {
    {BetKind::Win, "tanno", "tanhaito", 3},
    {BetKind::Place, "fukno", "fukhaito", 5},
    {BetKind::BracketQuinella, "wakno", "wakhaito", 3},
    {BetKind::Quinella, "umano", "umahaito", 3},
    {BetKind::QuinellaPlace, "widno", "widhaito", 7},
    {BetKind::Exacta, "ut", "uthaito", 6},
    {BetKind::Trio, "f3", "f3haito", 3},
    {BetKind::Trifecta, "t3", "t3haito", 3},
};

// The width of one number within a combination text. The 0 for 単勝 and 複勝 is a marker rather than a
// width, so callers test for it before they pad or cut.
int digitsPerNumber(BetKind bet)
{
    switch (bet) {
    case BetKind::Win:
    case BetKind::Place:
        return 0; // the whole text is one number
    case BetKind::BracketQuinella:
        return 1;
    default:
        return 2;
    }
}

// In a dead heat the same horse stands on several tickets, so repeats are dropped here; numbers of
// 0 or less are ignored.
void appendUnique(QList<int>& list, int number)
{
    if (number > 0 && !list.contains(number))
        list.append(number);
}

bool placedAlready(const FinishingPlaces& places, int number)
{
    return places.first.contains(number) || places.second.contains(number) || places.third.contains(number);
}

} // namespace

// Trio and trifecta name three numbers, and the default covers the four kinds that name two.
// finishingPlaces indexes into numbers on the strength of these counts.
int numbersPerCombination(BetKind bet)
{
    switch (bet) {
    case BetKind::Win:
    case BetKind::Place:
        return 1;
    case BetKind::Trio:
    case BetKind::Trifecta:
        return 3;
    default:
        return 2;
    }
}

// Accepts a text whole or not at all: one bad number empties the result, so a caller never gets a
// combination that is too short.
QList<int> combinationNumbers(BetKind bet, const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    const int width = digitsPerNumber(bet);
    const int count = numbersPerCombination(bet);
    if (width == 0) {
        const int number = digits.toInt();
        return number > 0 ? QList<int>{number} : QList<int>{};
    }
    // A combination stored as a number loses its leading zero (512 for 0512).
    if (digits.size() > width * count)
        return {};
    // Padding on the left restores lost zeros before the text is cut into equal pieces: 512 for a
    // quinella becomes 0512 and gives 5 and 12. A text of 12 becomes 0012, whose first number is
    // 0, and is refused below.
    const QString padded = digits.rightJustified(width * count, u'0');
    QList<int> numbers;
    for (int i = 0; i < count; ++i) {
        const int number = padded.mid(i * width, width).toInt();
        if (number <= 0)
            return {};
        numbers.append(number);
    }
    return numbers;
}

// Pads each number to the width of its bet kind, so that combinationNumbers can split the text
// again: 5 and 12 give 0512, brackets 3 and 6 give 36, and a winner 7 stays 7.
QString combinationText(const Payout& payout)
{
    const int width = std::max(1, digitsPerNumber(payout.bet));
    QString text;
    for (int number : payout.numbers) {
        if (digitsPerNumber(payout.bet) == 0)
            text += QString::number(number);
        else
            text += QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
    }
    return text;
}

QList<Payout> payoutsOfRow(const db::Snapshot& row)
{
    QList<Payout> payouts;
    for (const PayoutColumns& columns : kPayoutColumns) {
        for (int entry = 1; entry <= columns.entries; ++entry) {
            const QString suffix = QString::number(entry);
            // An empty or non-numeric value converts to 0 and is skipped like an unused entry.
            const qint64 yen = row.value(QLatin1String(columns.payout) + suffix).toLongLong();
            if (yen <= 0)
                continue;
            const QList<int> numbers =
                combinationNumbers(columns.bet, row.value(QLatin1String(columns.combination) + suffix).toString());
            if (numbers.isEmpty())
                continue;
            payouts.append(Payout{columns.bet, numbers, yen});
        }
    }
    return payouts;
}

// Each payout must hold as many numbers as numbersPerCombination gives for its kind, as those from
// payoutsOfRow do; the fixed indexes below rely on it.
FinishingPlaces finishingPlaces(const QList<Payout>& payouts)
{
    // Returns pointers into the caller's list, which stays unchanged for the whole call, and keeps
    // its order.
    const auto ofKind = [&payouts](BetKind bet) {
        QList<const Payout*> found;
        for (const Payout& payout : payouts) {
            if (payout.bet == bet)
                found.append(&payout);
        }
        return found;
    };

    FinishingPlaces places;
    for (const Payout* win : ofKind(BetKind::Win))
        appendUnique(places.first, win->numbers.at(0));
    // Without a winner the later places cannot be told apart, so all three stay empty.
    if (places.first.isEmpty())
        return places;

    // Two or more winners fill the second place as well.
    if (places.first.size() == 1) {
        // The exacta names the order, so its second number is the runner-up: winner 5 with 0512
        // gives 12. A second ticket 0507 adds 7 to the same place.
        for (const Payout* exacta : ofKind(BetKind::Exacta)) {
            if (places.first.contains(exacta->numbers.at(0)))
                appendUnique(places.second, exacta->numbers.at(1));
        }
        // The quinella does not tell the order, so the horse that is not the known winner is
        // taken, whichever side it stands on.
        if (places.second.isEmpty()) {
            for (const Payout* quinella : ofKind(BetKind::Quinella)) {
                const int a = quinella->numbers.at(0);
                const int b = quinella->numbers.at(1);
                if (places.first.contains(a) && !places.first.contains(b))
                    appendUnique(places.second, b);
                else if (places.first.contains(b) && !places.first.contains(a))
                    appendUnique(places.second, a);
            }
        }
    }
    // Three horses already placed leave no third place: one winner with two seconds, or three
    // winners.
    if (places.first.size() + places.second.size() >= 3)
        return places;

    for (const Payout* trifecta : ofKind(BetKind::Trifecta)) {
        // With winners 5 and 12 the tickets 051203 and 120503 both end in 3, which is added once.
        // Tickets 051203 and 051208 put both 3 and 8 on third place.
        if (!placedAlready(places, trifecta->numbers.at(2)))
            appendUnique(places.third, trifecta->numbers.at(2));
    }
    // Trio and place tickets only tell who was among the paid horses, so a horse not placed yet
    // counts as third. The place tickets are tried only when the trio gave none.
    for (BetKind fallback : {BetKind::Trio, BetKind::Place}) {
        if (!places.third.isEmpty())
            break;
        for (const Payout* payout : ofKind(fallback)) {
            for (int number : payout->numbers) {
                if (!placedAlready(places, number))
                    appendUnique(places.third, number);
            }
        }
        // Only two places paid (fewer than eight runners): no third from 複勝.
        if (fallback == BetKind::Place && places.first.size() + places.second.size() + places.third.size() < 3)
            places.third.clear();
    }
    return places;
}

} // namespace tarbek::history
