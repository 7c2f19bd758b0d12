#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarbek::online::testing_pages {

// The ten lines of one race after its "nR" line, one table of the page each,
// as cells after preparation. The defaults are a plain race of 3 placed runners.
struct RaceLines {
    QStringList win{"単勝", "", "", "", "", "", "3", "1,230", ""};
    QStringList place{"複勝", "3", "200", "5", "310", "7", "150", ""};
    QStringList bracket{"枠連", "3－5", "560", ""};
    QStringList wide{"ワイド", "3－5", "400", "3－7", "380", "5－7", "900", ""};
    QStringList quinella{"馬連", "", "", "", "", "3－5", "1,500", ""};
    QStringList exacta{"馬単", "3→5", "2,300", ""};
    QStringList trio{"3連複", "3－5－7", "4,560", ""};
    QStringList trifecta{"3連単", "3→5→7", "23,450", ""};
};

// The race line and its ten lines, cells as they are after preparation.
inline QList<QStringList> raceBlock(int race, const RaceLines& r = {})
{
    return {{QString::number(race) + QStringLiteral("R"), QStringLiteral("レース名")},
            r.win,
            r.place,
            r.bracket,
            r.wide,
            {"", ""},
            r.quinella,
            r.exacta,
            r.trio,
            r.trifecta,
            {"", ""}};
}

// Four lines of page head, then the blocks.
inline QList<QStringList> pageLines(const QList<QList<QStringList>>& blocks)
{
    QList<QStringList> lines{{"head"}, {"menu"}, {"date"}, {"venue"}};
    for (const auto& block : blocks)
        lines += block;
    return lines;
}

// The prepared text: lines at line feeds, cells at tabs.
inline QString preparedText(const QList<QStringList>& lines)
{
    QStringList joined;
    for (const auto& cells : lines)
        joined.append(cells.join(QLatin1Char('\t')));
    return joined.join(QLatin1Char('\n'));
}

// The page as the service sends it: one TABLE per line, cells separated by
// tags, "円" after every amount with digit grouping, and &nbsp; in empty cells
// so that they survive the stripping as cells of their own.
inline QString pageHtml(const QList<QStringList>& lines)
{
    QString html;
    for (const auto& cells : lines) {
        QStringList texts;
        for (const QString& cell : cells) {
            QString text = cell.isEmpty() ? QStringLiteral("&nbsp;") : cell;
            if (text.contains(QLatin1Char(',')))
                text += QStringLiteral("円");
            texts.append(text);
        }
        html += texts.join(QStringLiteral("</TD><TD>")) + QStringLiteral("</TABLE>");
    }
    return html;
}

} // namespace tarbek::online::testing_pages
