#include "online/odds_page.h"

#include <QRegularExpression>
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

QString pageCutText()
{
    return QString::fromUtf16(u"ページが途中で切れています");
}

PageCutError::PageCutError() : PageLayoutError(pageCutText().toStdString()) {}

QString notAnOddsPageText()
{
    return QString::fromUtf16(u"オッズのページではありません");
}

QString notThisRacePageText()
{
    return QString::fromUtf16(u"このレースのページではありません");
}

namespace {

[[noreturn]] void refuse(const QString& reason)
{
    throw PageLayoutError(reason.toStdString());
}

// The totalisator shows win odds with one decimal ("10.3"); a cell cut short
// ("1" of "10.3") or any other text is no odds.
bool wellFormedOdds(const QString& cell)
{
    static const QRegularExpression odds(QStringLiteral("^[0-9]+\\.[0-9]$"));
    const QString trimmed = cell.trimmed();
    return trimmed == QStringLiteral("取消") || odds.match(trimmed).hasMatch();
}

} // namespace

OddsPage odds_tan0517(const QString& strippedText)
{
    OddsPage page;
    page.final = strippedText.contains(QStringLiteral("確定"));
    static const QString countLabel = QStringLiteral("出走頭数：");
    const qsizetype label = strippedText.indexOf(countLabel);
    if (label < 0)
        refuse(notAnOddsPageText());
    page.runnerCount = static_cast<int>(leadingNumber(strippedText.mid(label + countLabel.size(), 2)));
    if (page.runnerCount <= 0)
        refuse(notAnOddsPageText());

    if (page.runnerCount <= 4)
        return page;

    const QStringList cells = strippedText.split(QLatin1Char('\t'));
    qsizetype s = -1;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells.at(i).trimmed() == QStringLiteral("複勝")) {
            s = i + 1;
            break;
        }
    }
    if (s < 0)
        refuse(notAnOddsPageText());
    for (int runner = 0; runner < page.runnerCount; ++runner) {
        // A runner's seven cells, each closed by the tags after it: a page
        // that ends inside them was cut.
        if (s + 7 >= cells.size())
            throw PageCutError();
        RunnerOdds odds;
        odds.umaban = horseNumber(cells.at(s + 1), runner + 1);
        const QString& oddsCell = cells.at(s + 3);
        if (!wellFormedOdds(oddsCell))
            refuse(QString::fromUtf16(u"オッズの欄が読めません（%1番目の馬：「%2」）")
                       .arg(runner + 1)
                       .arg(oddsCell.left(20)));
        odds.odds = oddsCell == QStringLiteral("取消") ? 0 : leadingNumber(oddsCell);
        page.runners.append(odds);
        s += 7;
    }
    return page;
}

void checkPageIsOfRace(const OddsPage& page, int runnersOnCard)
{
    if (page.runnerCount != runnersOnCard)
        refuse(notThisRacePageText() +
               QString::fromUtf16(u"（ページは%1頭、出馬表は%2頭）").arg(page.runnerCount).arg(runnersOnCard));
    if (page.runnerCount <= 4)
        return;
    QList<bool> seen(runnersOnCard + 1, false);
    for (const RunnerOdds& runner : page.runners) {
        if (runner.umaban < 1 || runner.umaban > runnersOnCard || seen.at(runner.umaban))
            refuse(notThisRacePageText() + QString::fromUtf16(u"（馬番 %1）").arg(runner.umaban));
        seen[runner.umaban] = true;
    }
}

} // namespace tarbek::online
