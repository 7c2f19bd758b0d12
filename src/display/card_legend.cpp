/*
 * Builds tooltip texts that list a whole scale and mark the band a value falls in. The tip
 * functions share one pattern: a table of pairs, an index worked out from the value, and scale,
 * which joins both into lines. The index is a position in the table, so reordering the bands means
 * changing the index rule with them. Nothing is painted here; where a scale describes a rule of
 * card_colours.cpp, both have to change together.
 */
#include "display/card_legend.h"

#include <QStringList>

namespace tarbek::display {

namespace {

QString text(const char16_t* words)
{
    return QString::fromUtf16(words);
}

// One scale as "colour: range" lines, the value's own band marked.
QString scale(const QString& heading, const QList<QPair<const char16_t*, const char16_t*>>& bands, int own)
{
    // An own of -1 matches no index, so the scale appears without ▶. Odds of 4 come in as own = 1
    // and mark the line 緑：3倍以上5倍未満.
    QStringList lines{heading};
    for (int i = 0; i < bands.size(); ++i)
        lines << (i == own ? text(u"▶ ") : text(u"　 ")) + text(bands[i].first) + text(u"：") + text(bands[i].second);
    return lines.join(u'\n');
}

} // namespace

QString oddsPatternMeaning(double pattern)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{
        {u"青", u"1番人気の予想単勝が3倍未満（本命が堅い）"},
        {u"黄", u"1番人気の予想単勝が3倍以上3.6倍未満（ボタンの地の色）"},
        {u"赤紫", u"1番人気の予想単勝が3.6倍以上（混戦）"},
        {u"黒", u"オッズパターンなし（指数が未計算）"},
    };
    // Stays at the last band unless the pattern equals a whole number from 1 to 5; 3 gives band 1
    // and 4 gives band 2.
    int own = 3;
    if (pattern == 1)
        own = 0;
    else if (pattern == 2 || pattern == 3)
        own = 1;
    else if (pattern == 4 || pattern == 5)
        own = 2;
    return scale(text(u"番号の色（オッズパターン）"), bands, own);
}

QString oddsColourTip(double odds)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{
        {u"水色", u"3倍未満"},        {u"緑", u"3倍以上5倍未満"}, {u"黄", u"5倍以上10倍未満"},
        {u"橙", u"10倍以上20倍未満"}, {u"赤", u"20倍以上"},       {u"灰", u"オッズなし"},
    };
    int own = 5;
    if (odds > 0)
        own = odds < 3 ? 0 : odds < 5 ? 1 : odds < 10 ? 2 : odds < 20 ? 3 : 4;
    return scale(text(u"単勝オッズの色"), bands, own);
}

QString speedFigureColourTip(double figure)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{
        {u"水色", u"90以上"}, {u"緑", u"80以上90未満"}, {u"黄", u"70以上80未満"}, {u"赤", u"70未満"}};
    // A figure of 0 or less keeps the block's colour: no band is its own.
    const int own = figure >= 90 ? 0 : figure >= 80 ? 1 : figure >= 70 ? 2 : figure > 0 ? 3 : -1;
    return scale(text(u"スピード指数の色"), bands, own);
}

QString rankColourTip(int rank)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{{u"水色", u"Ａランク"},
                                                               {u"緑", u"Ｂランク"},
                                                               {u"黄", u"Ｃランク"},
                                                               {u"赤紫", u"Ｄランク"},
                                                               {u"灰", u"ランクなし"}};
    // Ranks count from 1 and bands from 0, so rank 4 marks band 3; 0 and other ranks fall to
    // ランクなし.
    const int own = rank >= 1 && rank <= 4 ? rank - 1 : 4;
    return scale(text(u"ユーザーランクの色（クリックで設定）"), bands, own);
}

QString bracketColourTip(const QString& wakban)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{
        {u"白", u"1枠"}, {u"黒", u"2枠"}, {u"赤", u"3枠"},   {u"青", u"4枠"},      {u"黄", u"5枠"},
        {u"緑", u"6枠"}, {u"橙", u"7枠"}, {u"赤紫", u"8枠"}, {u"灰", u"枠番なし"},
    };
    bool isNumber = false;
    const int bracket = wakban.trimmed().toInt(&isNumber);
    const int own = isNumber && bracket >= 1 && bracket <= 8 ? bracket - 1 : 8;
    return scale(text(u"馬番の色（枠番）"), bands, own);
}

QString runningStyleColourTip(const QString& style)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{
        {u"水色", u"逃：逃げ"}, {u"緑", u"先：先行"}, {u"黄", u"差：差し"}, {u"赤", u"追：追込"}, {u"灰", u"脚質なし"},
    };
    const QString trimmed = style.trimmed();
    const QStringList styles{text(u"逃"), text(u"先"), text(u"差"), text(u"追")};
    const qsizetype own = styles.indexOf(trimmed);
    // The styles list keeps the order of the first four bands, so its index serves directly;
    // indexOf gives -1 for an unknown style.
    return scale(text(u"脚質の色"), bands, own >= 0 ? int(own) : 4);
}

QString sexColourTip(const QString& seibet)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{{u"青", u"牡馬"}, {u"赤", u"牝馬"}, {u"黄", u"せん馬"}};
    const QString code = seibet.trimmed();
    // The exact comparison comes first, so toInt below can only yield 0, 1 or 2, the positions of
    // the three bands.
    if (code != u"0" && code != u"1" && code != u"2")
        return {};
    return scale(text(u"性別の色"), bands, code.toInt());
}

QString expectedValueColourTip(double percent)
{
    const QList<QPair<const char16_t*, const char16_t*>> bands{{u"桃", u"100%以上（単勝オッズが勝率に見合う以上）"},
                                                               {u"灰", u"100%未満"}};
    // Expects the figure rounded as the card shows it: 99.6 passed unrounded would mark 灰 beside a
    // displayed 100.
    const int own = percent >= 100 ? 0 : percent >= 0 ? 1 : -1;
    return scale(text(u"期待値の色"), bands, own);
}

QString trainingMarkTip(const QString& mark)
{
    const QList<QPair<const char16_t*, const char16_t*>> marks{
        {u"◎", u"絶好"}, {u"↑", u"上向き"}, {u"→", u"平行線"}, {u"↓", u"下降気味"}, {u"×", u"不安あり"}};
    for (int i = 0; i < marks.size(); ++i) {
        // The table is both lookup and legend: the index of the matching mark is the band to
        // highlight.
        if (mark.trimmed() == text(marks[i].first))
            return scale(text(u"調教評価（クリックで調教内容）"), marks, i);
    }
    return {};
}

} // namespace tarbek::display
