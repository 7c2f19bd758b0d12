/*
 * Writes stakes by horse number into one card column and states their total in the header's
 * tooltip. showStakes takes the amounts as given and finds a row's runner through
 * horseNumberOfRow, so the card's horse codes and numbers must be in place first. It rebuilds the
 * header tooltip and the rows' text on each call, so earlier stakes do not linger.
 */
#include "display/card_stakes.h"

#include "display/card_marks.h"
#include "display/race_card.h"

#include <QLocale>

namespace tarbek::display {

namespace {

QString headerTip()
{
    return QString::fromUtf16(u"賭け金：期待値 100% 以上の馬の単勝に、資金・ケリー係数・1レースの上限から"
                              u"ケリー基準（複数頭の同時解）で割り当てた額（100円単位）");
}

QString yenText(qint64 yen)
{
    return QLocale(QLocale::Japanese).toString(yen);
}

} // namespace

void drawStakeHeader(GridData& card)
{
    card.cell(card_column::WinStake, 1).toolTip = headerTip();
}

void showStakes(GridData& card, const CardStakes& stakes)
{
    QString tip = headerTip();
    if (!stakes.rules.isEmpty())
        tip += u'\n' + stakes.rules;
    // A problem takes the place of the total in the header; the rows below go by stakes.yen alone.
    if (!stakes.problem.isEmpty())
        tip += QString::fromUtf16(u"\n\n賭け金を計算できません：") + stakes.problem;
    else if (!stakes.yen.isEmpty())
        tip += QString::fromUtf16(u"\nこのレースの合計 %1円%2")
                   .arg(yenText(stakes.total),
                        stakes.capped ? QString::fromUtf16(u"（1レースの上限に合わせて減額）") : QString());
    card.cell(card_column::WinStake, 1).toolTip = tip;
    for (int row = 2; row <= card.rowCount(); ++row) {
        Cell& cell = card.cell(card_column::WinStake, row);
        cell.text.clear();
        cell.toolTip.clear();
        const int horseNumber = horseNumberOfRow(card, row);
        const auto found = stakes.yen.constFind(horseNumber);
        if (horseNumber == 0 || found == stakes.yen.constEnd())
            continue;
        cell.text = yenText(found.value());
        // An entry of 0 is kept apart from no entry: it shows 0 with the reason, while a runner
        // without an entry stays blank.
        cell.toolTip = found.value() > 0 ? QString::fromUtf16(u"単勝 %1円（ケリー基準）").arg(yenText(found.value()))
                                         : QString::fromUtf16(u"ケリー基準では買いですが、100円に届きません");
    }
}

} // namespace tarbek::display
