/*
 * Turns the HTML of a payout page into RacePayout records. preparePayoutPage flattens the page to
 * one line per table with tabs between cells, and must run first because odds_SeisekiNew works on
 * that form. That function looks for the race headings, wraps the ten lines under each in a
 * RaceBlock and lets readRace pick cells by line and position. Errors found anywhere below it are
 * thrown and end up in its two handlers, so the races read before the failure are kept.
 */
#include "online/payout_page.h"

#include "online/instr_func.h"
#include "online/odds_page.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace tarbek::online {
namespace {

// Matched against the whole cell without trimming.
const QString kNoSales = QStringLiteral("発売なし");

// A cell's leading number as a whole number of the given type. A number the
// type cannot hold is not an amount or a horse number of a payout: the page is
// laid out differently.
template <typename Whole> Whole wholeNumber(double value, const char* what)
{
    // The bounds as doubles: the upper one, 2^31 or 2^63, is exact.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Whole>::min());
    constexpr double beyond = -lowest;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. The check has to come before the cast, because casting a double outside the target
    // range is undefined.
    if (!(value >= lowest && value < beyond))
        throw PageLayoutError(std::string("payout page: ") + what + " out of range");
    return static_cast<Whole>(value);
}

// The ten lines under a race heading, split into cells, together with the record they fill. It
// holds the record by reference, so the RacePayout must outlive the block.
class RaceBlock {
public:
    RaceBlock(const QStringList& lines, qsizetype raceLine, RacePayout& race) : m_race(race)
    {
        for (int offset = 1; offset <= 10; ++offset) {
            if (raceLine + offset >= lines.size())
                throw PageCutError();
            m_lines[offset] = lines.at(raceLine + offset).split(QLatin1Char('\t'));
        }
    }

    // Last cell number of a line.
    qsizetype n(int line) const { return m_lines[line].size() - 1; }

    const QString& cell(int line, qsizetype index) const
    {
        // Turns a line shorter than expected into a layout error instead of an access past the
        // end. Only the cell index is checked, so the line must be 1 to 10.
        if (index < 0 || index >= m_lines[line].size())
            throw PageLayoutError("payout page: cell " + std::to_string(index) + " missing on line " +
                                  std::to_string(line));
        return m_lines[line].at(index);
    }

    void put(const QString& column, const QVariant& value) { m_race.columns.append({column, value}); }

    void putNumber(const QString& column, int line, qsizetype index) { put(column, numberValue(cell(line, index))); }

    // Thousands separators go first, so 1,230 is read as 1230.
    void putAmount(const QString& column, int line, qsizetype index)
    {
        QString digits = cell(line, index);
        digits.remove(QLatin1Char(','));
        put(column, wholeNumber<qint64>(leadingNumber(digits), "amount"));
    }

    void putCombination(const QString& column, int line, qsizetype index) { put(column, NoHaifun(cell(line, index))); }

    // Whole values are stored as integers and others as doubles: 7.0 becomes 7, while 7.5 stays
    // 7.5.
    static QVariant numberValue(const QString& text)
    {
        const double value = leadingNumber(text);
        if (value == std::trunc(value))
            return wholeNumber<qint64>(value, "number");
        return value;
    }

private:
    RacePayout& m_race;
    std::array<QStringList, 11> m_lines;
};

// Pairs of combination and amount at cells 2k-1, 2k, each written when n - 1
// of the line exceeds its threshold.
template <std::size_t N>
void putPairs(RaceBlock& block, int line, const QString& numberPrefix, const QString& amountPrefix,
              const std::array<int, N>& thresholds)
{
    // With thresholds 1, 2, 4 a line whose n is 5 gives 4 > 1 and 4 > 2 but not 4 > 4, so pairs 1
    // and 2 are written from cells 1 to 4. From the second pair on, the threshold 2k-2 guarantees
    // that cell 2k exists.
    for (std::size_t k = 1; k <= N; ++k) {
        if (block.n(line) - 1 > thresholds[k - 1]) {
            const auto suffix = QString::number(k);
            block.putCombination(numberPrefix + suffix, line, 2 * k - 1);
            block.putAmount(amountPrefix + suffix, line, 2 * k);
        }
    }
}

// Line numbers within a RaceBlock, counted from the line below the heading.
constexpr int kWin = 1, kPlace = 2, kBracket = 3, kWide = 4, kQuinella = 6, kExacta = 7, kTrio = 8, kTrifecta = 9;

// Returning early leaves columns and placings empty, yet the caller still adds the race to the
// page.
void readRace(RaceBlock& block, RacePayout& race)
{
    // A race that was not run has 0 where the winner's number stands.
    if (leadingNumber(block.cell(kWin, 6)) == 0)
        return;

    block.putNumber(QStringLiteral("tanno1"), kWin, 6);
    block.putAmount(QStringLiteral("tanhaito1"), kWin, 7);
    // Further winners are recognised by the exact cell count: n of 10 means two, n of 12 means
    // three. Any other count writes the first winner only.
    if (block.n(kWin) == 10 || block.n(kWin) == 12) {
        block.putNumber(QStringLiteral("tanno2"), kWin, 8);
        block.putAmount(QStringLiteral("tanhaito2"), kWin, 9);
    }
    if (block.n(kWin) == 12) {
        block.putNumber(QStringLiteral("tanno3"), kWin, 10);
        block.putAmount(QStringLiteral("tanhaito3"), kWin, 11);
    }

    if (block.cell(kPlace, 1) != kNoSales) {
        block.putNumber(QStringLiteral("fukno1"), kPlace, 1);
        block.putAmount(QStringLiteral("fukhaito1"), kPlace, 2);
        bool isInteger = false;
        // Stricter than the first and third place: the whole trimmed cell must be an integer, not
        // just begin with a number.
        const int second = block.cell(kPlace, 3).trimmed().toInt(&isInteger);
        if (!isInteger)
            throw PageLayoutError("payout page: second place is not a horse number");
        block.put(QStringLiteral("fukno2"), second);
        block.putAmount(QStringLiteral("fukhaito2"), kPlace, 4);
        race.placings = {wholeNumber<int>(leadingNumber(block.cell(kPlace, 1)), "horse number"), second};
        // The third place needs n of at least 6, the fourth 8 and the fifth 10. The last two go
        // into the columns but not into placings.
        const qsizetype places = block.n(kPlace) - 1;
        if (places > 4) {
            block.putNumber(QStringLiteral("fukno3"), kPlace, 5);
            block.putAmount(QStringLiteral("fukhaito3"), kPlace, 6);
            race.placings.append(wholeNumber<int>(leadingNumber(block.cell(kPlace, 5)), "horse number"));
        }
        if (places > 6) {
            block.putNumber(QStringLiteral("fukno4"), kPlace, 7);
            block.putAmount(QStringLiteral("fukhaito4"), kPlace, 8);
        }
        if (places > 8) {
            block.putNumber(QStringLiteral("fukno5"), kPlace, 9);
            block.putAmount(QStringLiteral("fukhaito5"), kPlace, 10);
        }
    }

    // Bracket pairs are written as the first and last character of the cell.
    auto bracketPair = [&](const QString& column, qsizetype index) {
        // Unlike NoHaifun this does not pad: 3－5 gives 35. A cell of one character yields it
        // twice.
        const QString& text = block.cell(kBracket, index);
        block.put(column, text.isEmpty() ? QString() : QString(text.front()) + text.back());
    };
    if (block.cell(kBracket, 1) != kNoSales) {
        bracketPair(QStringLiteral("wakno1"), 1);
        block.putAmount(QStringLiteral("wakhaito1"), kBracket, 2);
        if (block.n(kBracket) - 1 > 2) {
            bracketPair(QStringLiteral("wakno2"), 3);
            block.putAmount(QStringLiteral("wakhaito2"), kBracket, 4);
        }
    }
    if (block.n(kBracket) - 1 > 4) {
        bracketPair(QStringLiteral("wakno3"), 5);
        block.putAmount(QStringLiteral("wakhaito3"), kBracket, 6);
    }

    putPairs(block, kWide, QStringLiteral("widno"), QStringLiteral("widhaito"),
             std::array<int, 7>{1, 2, 4, 6, 8, 10, 12});

    // The quinella line carries its pairs from cell 5 on.
    const qsizetype quinella = block.n(kQuinella) - 1;
    // Each entry is a threshold and the cell of the combination, with its amount in the next cell.
    // For n of 8, 7 exceeds 5 and 6 but not 8, so cells 5 to 8 give two pairs.
    const std::array<std::pair<int, int>, 3> quinellaPairs{{{5, 5}, {6, 7}, {8, 9}}};
    for (int k = 0; k < 3; ++k) {
        if (quinella > quinellaPairs[k].first) {
            const auto suffix = QString::number(k + 1);
            block.putCombination(QStringLiteral("umano") + suffix, kQuinella, quinellaPairs[k].second);
            block.putAmount(QStringLiteral("umahaito") + suffix, kQuinella, quinellaPairs[k].second + 1);
        }
    }

    putPairs(block, kExacta, QStringLiteral("ut"), QStringLiteral("uthaito"), std::array<int, 6>{1, 2, 4, 6, 8, 10});
    putPairs(block, kTrio, QStringLiteral("f3"), QStringLiteral("f3haito"), std::array<int, 3>{1, 2, 4});
    putPairs(block, kTrifecta, QStringLiteral("t3"), QStringLiteral("t3haito"), std::array<int, 3>{1, 2, 4});
}

} // namespace

QString NoHaifun(const QString& text)
{
    if (text == kNoSales)
        return {};
    // Only the full-width hyphen and the arrow separate. An ASCII 3-12 stays one piece, fails
    // toInt and is kept as it is.
    static const QRegularExpression separators(QStringLiteral("[\\x{FF0D}\\x{2192}]"));
    QString result;
    int numbers = 0;
    for (const QString& piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Empty pieces were skipped above and do not count towards the limit.
        if (++numbers > 3)
            throw PageLayoutError("combination with more than three numbers");
        bool isNumber = false;
        const int value = trimmed.toInt(&isNumber);
        result += isNumber ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : trimmed;
    }
    return result;
}

QString notAPayoutPageText()
{
    return QString::fromUtf16(u"払戻のページではありません");
}

QString preparePayoutPage(const QString& page)
{
    QString text = page;
    text.remove(QStringLiteral("円"));
    // Must happen before the tags are stripped, or the table boundaries would be lost. The match
    // is case-sensitive.
    text.replace(QStringLiteral("</TABLE>"), QStringLiteral("\n"));
    text = instrFunc(text);
    text.remove(QStringLiteral("&nbsp;"));
    return text;
}

PayoutPage odds_SeisekiNew(const QString& preparedText)
{
    PayoutPage page;
    const QStringList lines = preparedText.split(QLatin1Char('\n'));
    int race = 1;
    try {
        // The search resumes on the line after the last heading found, not after its block. If a
        // race number has no heading, later races are not looked for.
        for (qsizetype i = 4; i < lines.size(); ++i) {
            if (!lines.at(i).contains(QString::number(race) + QLatin1Char('R')))
                continue;
            RacePayout payout;
            payout.rno = race;
            RaceBlock block(lines, i, payout);
            readRace(block, payout);
            // Reached only when the whole block was read, so a race that throws halfway leaves no
            // partial record.
            page.races.append(payout);
            ++race;
        }
    } catch (const PageCutError& error) {
        page.failure = QString::fromUtf8(error.what());
        page.cut = true;
    } catch (const PageLayoutError& error) {
        page.failure = QString::fromUtf8(error.what());
    }
    // No races and no failure means that no heading was found.
    return page;
}

} // namespace tarbek::online
