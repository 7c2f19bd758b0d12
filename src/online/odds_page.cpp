#include "online/odds_page.h"

#include <QStringList>

namespace tarbek::online {

double leadingNumber(const QString& text)
{
    // Reads like the classic Val(): blanks are skipped, then digits with at
    // most one decimal point and an optional sign.
    QString digits;
    bool seenPoint = false;
    bool seenDigit = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digits.isEmpty()) {
            digits += c;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    return digits.toDouble();
}

namespace {

// The horse number column holds one byte. A cell whose number lies outside
// it is not a horse number: the page is laid out differently.
int horseNumber(const QString& cell, int runner)
{
    const double number = leadingNumber(cell);
    if (!(number >= 0 && number <= 255))
        throw PageLayoutError("odds page: runner " + std::to_string(runner) + " has no horse number");
    return static_cast<int>(number);
}

} // namespace

OddsPage odds_tan0517(const QString& strippedText)
{
    OddsPage page;
    page.final = strippedText.contains(QStringLiteral("確定"));
    static const QString countLabel = QStringLiteral("出走頭数：");
    const qsizetype label = strippedText.indexOf(countLabel);
    if (label >= 0)
        page.runnerCount = static_cast<int>(leadingNumber(strippedText.mid(label + countLabel.size(), 2)));

    if (page.runnerCount <= 4)
        return page;

    const QStringList cells = strippedText.split(QLatin1Char('\t'));
    qsizetype s = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells.at(i).trimmed() == QStringLiteral("複勝")) {
            s = i + 1;
            break;
        }
    }
    for (int runner = 0; runner < page.runnerCount; ++runner) {
        if (s + 3 >= cells.size())
            throw PageLayoutError("odds page: runner " + std::to_string(runner + 1) + " has no cells");
        RunnerOdds odds;
        odds.umaban = horseNumber(cells.at(s + 1), runner + 1);
        const QString& oddsCell = cells.at(s + 3);
        odds.odds = oddsCell == QStringLiteral("取消") ? 0 : leadingNumber(oddsCell);
        page.runners.append(odds);
        s += 7;
    }
    return page;
}

} // namespace tarbek::online
