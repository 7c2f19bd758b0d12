/*
 * Supplies the Japanese captions and help texts of the profit report and the order in which race
 * classes and venues are listed. The groupings come from one static table, which groupingInfo
 * searches and groupingCaption reads through it; rankCaption words a rank according to its
 * grouping. The two sort functions turn a code or a venue into a sort key and fall back on the
 * text itself for equal keys. The limits named in the captions are text only and have to agree
 * with the code that assigns the bands and patterns.
 */
#include "history/report_captions.h"

#include "codes/code_tables.h"
#include "codes/race_classes.h"
#include "codes/user_marks.h"

#include <algorithm>

namespace tarbek::history {

namespace {

// Where a class stands from the newcomer races to the open class.
int classOrder(const QString& classCode)
{
    if (classCode == codes::kNewcomerClass)
        return 0;
    if (classCode == u"00002")
        return 1;
    if (classCode == u"00003")
        return 2;
    if (classCode == u"00004")
        return 1000000;
    // A figure of 0 counts as none, and the class falls through to the end of the order.
    if (const int figure = codes::raceClassFigure(classCode))
        return 10 + figure;
    return 2000000;
}

} // namespace

// Built on the first call and kept until the program ends, so references to its entries stay
// valid. groupingInfo falls back on the first entry, so moving another one to the front changes
// that fallback.
const QList<GroupingInfo>& groupings()
{
    static const QList<GroupingInfo> all = {
        {Grouping::TotalRateRank, QString::fromUtf16(u"総合率順位"), QStringLiteral("rank"),
         QString::fromUtf16(u"出馬表の並び順（総合率の高い順）の順位です。総合率は基準指数に、馬・騎手・"
                            u"調教師・種牡馬のユーザー評価の点を足したものです。総合率のない馬（新馬戦など）は"
                            u"数えません。")},
        {Grouping::Popularity, QString::fromUtf16(u"予想人気"), QStringLiteral("ninki"),
         QString::fromUtf16(u"競馬道データの予想オッズ（単勝）の低い順の順位です。当日の単勝オッズによる人気では"
                            u"ありません。")},
        {Grouping::RatingRank, QString::fromUtf16(u"RT順位"), QStringLiteral("rt"),
         QString::fromUtf16(u"競馬道データのレーティング（RT）の高い順の順位です。")},
        {Grouping::WinPotentialRank, QString::fromUtf16(u"WP順位"), QStringLiteral("wp"),
         QString::fromUtf16(u"勝ちの見込み（WP）の高い順の順位です。予想人気1・2位の馬が先頭に立ち、"
                            u"次にRT順位3位の馬、RT順位1～7位の馬（レーティングと予想オッズによる）、"
                            u"残りの馬の順に並びます。")},
        {Grouping::LiveOddsRank, QString::fromUtf16(u"単勝人気"), QStringLiteral("odds"),
         QString::fromUtf16(u"その日最後に取得した単勝オッズ（リアル単勝）の低い順の順位です。同じオッズは馬番順。"
                            u"単勝オッズを取得していないレースは数えません。")},
        {Grouping::Mark, QString::fromUtf16(u"印"), QStringLiteral("mark"),
         QString::fromUtf16(u"出馬表で自分が付けた印（◎ ○ ▲ △ ☆ ×）ごとの成績です。印のない馬は「印なし」に"
                            u"まとめます。")},
        {Grouping::ExpectedValue, QString::fromUtf16(u"期待値"), QStringLiteral("ev"),
         QString::fromUtf16(u"期待値（勝率 × 単勝オッズ、100円あたりの単勝の見込み払戻）の帯ごとの成績です。"
                            u"オッズはその日最後に取得した単勝オッズ、ない馬は予想オッズです。帯は80%未満・"
                            u"80～100%・100～120%・120%以上で、ちょうど100%は100～120%に入ります。"
                            u"勝率のない馬とオッズのない馬は数えません。")},
        {Grouping::WinProbabilityRank, QString::fromUtf16(u"勝率順位"), QStringLiteral("winprob"),
         QString::fromUtf16(u"予想の勝率の高い順のレース内の順位です。勝率はその日より前に成績のあるレースだけから"
                            u"計算して履歴に残したものです。同じ勝率は馬番順。勝率のない馬（学習データ不足の週、"
                            u"取消の馬）は数えません。")},
    };
    return all;
}

// The meaning of rank depends on the grouping: a band number for 期待値, a position counted from 1 in
// the user's marks for 印, and a plain place for the others.
QString rankCaption(Grouping grouping, int rank)
{
    if (grouping == Grouping::ExpectedValue)
        return expectedValueBandCaption(rank);
    if (grouping != Grouping::Mark)
        return QString::number(rank);
    // Ranks count from 1 and the list from 0. Any rank outside the list, 0 included, is captioned
    // as unmarked, so the index never leaves the list.
    return rank >= 1 && rank <= codes::userMarks().size() ? codes::userMarks().at(rank - 1)
                                                          : QString::fromUtf16(u"印なし");
}

// Always returns an entry of the static table, never a temporary, so the caller may keep the
// reference. A grouping missing from the table gets the first entry instead of an error.
const GroupingInfo& groupingInfo(Grouping grouping)
{
    const QList<GroupingInfo>& all = groupings();
    const auto found = std::find_if(all.begin(), all.end(),
                                    [grouping](const GroupingInfo& info) { return info.grouping == grouping; });
    return found != all.end() ? *found : all.first();
}

QString groupingCaption(Grouping grouping)
{
    return groupingInfo(grouping).caption;
}

// The same four bands are described in the help text of 期待値 above, where exactly 100% belongs to
// band 3; the two have to be changed together. A number outside 1 to 4 gives an empty text.
QString expectedValueBandCaption(int band)
{
    switch (band) {
    case 1:
        return QString::fromUtf16(u"80%未満");
    case 2:
        return QString::fromUtf16(u"80～100%");
    case 3:
        return QString::fromUtf16(u"100～120%");
    case 4:
        return QString::fromUtf16(u"120%以上");
    default:
        return {};
    }
}

// The switch has no default, so a compiler can warn when a new formation lacks its caption. The
// empty text after it covers values outside the enumeration.
QString formationCaption(Formation formation)
{
    switch (formation) {
    case Formation::Quinella:
        return QString::fromUtf16(u"馬連");
    case Formation::Trio:
        return QString::fromUtf16(u"３連複");
    case Formation::Exacta:
        return QString::fromUtf16(u"馬単");
    case Formation::Trifecta:
        return QString::fromUtf16(u"３連単");
    }
    return {};
}

QString formationsNote()
{
    return QString::fromUtf16(
        u"買い目は出馬表の総合率順から組んだフォーメーションです（集計の選択によらず同じです）。");
}

QString distanceBandCaption(DistanceBand band)
{
    switch (band) {
    case DistanceBand::Any:
        return QString::fromUtf16(u"全距離");
    case DistanceBand::Sprint:
        return QString::fromUtf16(u"～1400m");
    case DistanceBand::Mile:
        return QString::fromUtf16(u"1401～1800m");
    case DistanceBand::Intermediate:
        return QString::fromUtf16(u"1801～2200m");
    case DistanceBand::Long:
        return QString::fromUtf16(u"2201m～");
    }
    return {};
}

// The patterns to offer, in display order. The numbers are not consecutive, so a pattern's
// position in this list must not be used as its number.
const QList<int>& oddsPatterns()
{
    static const QList<int> all = {1, 3, 4};
    return all;
}

QString oddsPatternCaption(int pattern)
{
    switch (pattern) {
    case 1:
        return QString::fromUtf16(u"本命型（1番人気 3.0倍未満）");
    case 3:
        return QString::fromUtf16(u"中間型（1番人気 3.0～3.5倍）");
    case 4:
        return QString::fromUtf16(u"混戦型（1番人気 3.6倍以上）");
    default:
        // Keeps a pattern without wording of its own readable: 2 is shown as パターン2.
        return QString::fromUtf16(u"パターン%1").arg(pattern);
    }
}

// Takes the list by value and sorts that copy, so the caller's list is untouched. Classes with the
// same key, such as all those without a figure, are ordered by their code.
QStringList sortedRaceClasses(QStringList classCodes)
{
    std::stable_sort(classCodes.begin(), classCodes.end(), [](const QString& a, const QString& b) {
        return classOrder(a) != classOrder(b) ? classOrder(a) < classOrder(b) : a < b;
    });
    return classCodes;
}

QStringList sortedVenues(QStringList venues)
{
    // The one-character venue keys run 1 … 9, a in the JRA's order.
    const auto order = [](const QString& venue) {
        const QString key = codes::GetBasyoCode(venue);
        // A venue without a key gets a tilde, which sorts after digits and letters in character
        // order, so such venues come last, by name among themselves.
        return key.isEmpty() ? QStringLiteral("~") : key;
    };
    std::stable_sort(venues.begin(), venues.end(), [&order](const QString& a, const QString& b) {
        return order(a) != order(b) ? order(a) < order(b) : a < b;
    });
    return venues;
}

} // namespace tarbek::history
