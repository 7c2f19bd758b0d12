#include "display/result_panel.h"

#include "common/number_format.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <algorithm>
#include <iterator>

namespace tarbek::display {

namespace {

constexpr int kResultColumns = 16;
constexpr int kResultRows = 8;
constexpr int kRatioRow = 8;

// Widths in character units at which the usual texts of each column are
// shown whole: a horse number, a payout of up to 9,990 yen (単勝, 複勝, 枠連,
// ワイド), 99,990 (馬連), 999,990 (馬単, ３連複) or 9,999,990 (３連単), 12-18,
// 1-5-12 and 5->1->12, and the label 馬連比. A column widens for a longer text
// of its race, so a record payout is shown whole too. Together they fit the
// grid's width, so that every bet type is in view without scrolling.
const double kResultWidths[kResultColumns] = {2, 5, 2, 5, 3, 5, 5, 6, 5, 5, 6, 7, 8, 7, 10, 9};
constexpr double kResultRowHeight = 11.0;

const Qt::Alignment kNumberAlignment = Qt::AlignRight | Qt::AlignVCenter;

// How a stored combination is shown.
enum class Combination {
    Horse,    // one horse number: 5
    Brackets, // two one-digit brackets: 3-6
    Pair,     // two two-digit horse numbers: 5-12
    Trio,     // three two-digit horse numbers: 1-5-12
    Trifecta, // three in finishing order: 5->1->12
};

enum class WrittenWhen {
    Always,
    FirstAlways, // the first entry always, the others when they pay
    Pays,        // the payout is not 0
};

// One bet type: its two columns of the grid, from row 2 one entry per row.
// The stored columns are the prefixes followed by the entry number.
struct BetType {
    int column;
    int entries;
    const char* combinationPrefix;
    const char* payoutPrefix;
    Combination combination;
    const char16_t* caption;
    WrittenWhen writtenWhen;
};

// Every payout is shown with thousands separators, so that amounts of all bet
// types read alike side by side; a payout of 0 shows nothing.
const QString kPayoutPicture = QStringLiteral("###,###,###");

// The bet types in the order of the grid, each with its caption over its two
// columns.
constexpr BetType kBetTypes[] = {
    {1, 3, "tanno", "tanhaito", Combination::Horse, u"単勝", WrittenWhen::Always},
    {3, 5, "fukno", "fukhaito", Combination::Horse, u"複勝", WrittenWhen::Always},
    {5, 3, "wakno", "wakhaito", Combination::Brackets, u"枠連", WrittenWhen::FirstAlways},
    {7, 3, "umano", "umahaito", Combination::Pair, u"馬連", WrittenWhen::Pays},
    {9, 7, "widno", "widhaito", Combination::Pair, u"ワイド", WrittenWhen::Pays},
    {11, 6, "ut", "uthaito", Combination::Pair, u"馬単", WrittenWhen::Pays},
    {13, 3, "f3", "f3haito", Combination::Trio, u"３連複", WrittenWhen::Pays},
    {15, 3, "t3", "t3haito", Combination::Trifecta, u"３連単", WrittenWhen::Pays},
};

// Horse numbers of a combination text, two digits each. A text that lost its
// leading zero on the way through a number column ("512") is read as "0512".
QString horseNumbers(const QVariant& stored, int horses, const QString& separator)
{
    QString digits = stored.toString().trimmed();
    if (digits.size() < 2 * horses)
        digits = digits.rightJustified(2 * horses, u'0');
    QStringList numbers;
    for (int i = 0; i < horses; ++i)
        numbers << common::formatNumber(common::readNumber(digits.mid(2 * i, 2)), QStringLiteral("##"));
    return numbers.join(separator);
}

QString combinationText(const QVariant& stored, Combination combination)
{
    switch (combination) {
    case Combination::Horse:
        return common::formatNumber(common::readNumber(stored), QStringLiteral("##"));
    case Combination::Brackets: {
        const QString brackets = stored.toString();
        return brackets.mid(0, 1) + u'-' + brackets.mid(1, 1);
    }
    case Combination::Pair:
        return horseNumbers(stored, 2, QStringLiteral("-"));
    case Combination::Trio:
        return horseNumbers(stored, 3, QStringLiteral("-"));
    case Combination::Trifecta:
        return horseNumbers(stored, 3, QStringLiteral("->"));
    }
    return {};
}

void writeHeader(GridData& grid)
{
    for (const BetType& bet : kBetTypes) {
        Cell& header = grid.cell(bet.column, 1);
        header.text = QString::fromUtf16(bet.caption);
        header.alignment = Qt::AlignCenter;
        header.columnSpan = 2;
    }
}

// The width of a text in character units: a full-width character takes two.
int widthInUnits(const QString& text)
{
    int units = 0;
    for (const QChar character : text) {
        const bool halfWidth = character.unicode() < 0x0100 || (character >= u'\uFF61' && character <= u'\uFF9F');
        units += halfWidth ? 1 : 2;
    }
    return units;
}

// Widens each column to its widest text of the race.
void fitColumnsToTexts(GridData& grid)
{
    for (int column = 1; column <= grid.columnCount(); ++column) {
        double& width = grid.columnWidths[column - 1];
        for (int row = 2; row <= grid.rowCount(); ++row)
            width = std::max(width, double(widthInUnits(grid.cell(column, row).text)));
    }
}

void writeBetType(GridData& grid, const db::Snapshot& result, const BetType& bet)
{
    for (int entry = 1; entry <= bet.entries; ++entry) {
        const QString number = QString::number(entry);
        const double payout = common::readNumber(result.value(QString::fromLatin1(bet.payoutPrefix) + number));
        const bool written = bet.writtenWhen == WrittenWhen::Always ||
                             (bet.writtenWhen == WrittenWhen::FirstAlways && entry == 1) || payout != 0;
        if (!written)
            continue;
        const int row = entry + 1;
        grid.cell(bet.column, row).text =
            combinationText(result.value(QString::fromLatin1(bet.combinationPrefix) + number), bet.combination);
        Cell& payoutCell = grid.cell(bet.column + 1, row);
        payoutCell.text = common::formatNumber(payout, kPayoutPicture);
        payoutCell.alignment = kNumberAlignment;
    }
}

void writeRatio(GridData& grid, int column, const QString& label, double payout, double base)
{
    if (payout == 0 || base == 0)
        return;
    grid.cell(column, kRatioRow).text = label;
    Cell& ratio = grid.cell(column + 1, kRatioRow);
    ratio.text = common::formatNumber(payout / base, QStringLiteral("####0.0"));
    ratio.alignment = kNumberAlignment;
}

} // namespace

GridData emptyResultPanel()
{
    GridData grid(kResultColumns, kResultRows);
    grid.columnWidths = QList<double>(std::begin(kResultWidths), std::end(kResultWidths));
    grid.rowHeights.fill(kResultRowHeight, kResultRows);
    writeHeader(grid);
    return grid;
}

GridData ReadSeiseki(db::Database& database, const QString& date, const QString& venue, int raceNumber)
{
    GridData grid = emptyResultPanel();

    const db::Snapshot result = database.query(
        QStringLiteral("SELECT * FROM K_seiseki WHERE ymd = ? AND basyo = ? AND rno = ?"), {date, venue, raceNumber});
    if (result.atEnd())
        return grid;

    for (const BetType& bet : kBetTypes)
        writeBetType(grid, result, bet);

    const double quinella = common::readNumber(result.value(QStringLiteral("umahaito1")));
    writeRatio(grid, 7, QStringLiteral("損得"), quinella,
               common::readNumber(result.value(QStringLiteral("yosoumaren"))));
    writeRatio(grid, 11, QStringLiteral("馬連比"), common::readNumber(result.value(QStringLiteral("uthaito1"))),
               quinella);
    writeRatio(grid, 13, QStringLiteral("馬連比"), common::readNumber(result.value(QStringLiteral("f3haito1"))),
               quinella);
    fitColumnsToTexts(grid);
    return grid;
}

} // namespace tarbek::display
