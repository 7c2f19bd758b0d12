#include "rating/index_formula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarbek::rating {

namespace {

// Odds at or above this take no popularity bonus.
constexpr float kBonusOddsLimit = 8.0f;
constexpr int kJockeyFigureCap = 100;

bool isTopThree(std::optional<int> rank)
{
    return rank && *rank > 0 && *rank < 4;
}

} // namespace

quint8 oddsPattern(float favouriteOdds)
{
    // Compared in single precision: odds of 3.6 stored from a single are
    // 3.5999999 as a double and would fall into the wrong class.
    if (favouriteOdds < 3.0f)
        return 1;
    if (favouriteOdds < 3.6f)
        return 3;
    return 4;
}

int runningStyleFigure(int leadCount, int prominentCount)
{
    if (leadCount > 9 && prominentCount > 9)
        return 99;
    // The figure is the two counts written side by side: a lead count of 0
    // leaves a one-digit figure, which is too small to count.
    const QString digits = prominentCount > 9
                               ? QString::number(leadCount) + u'9'
                               : QString::number(std::min(leadCount, 9)) + QString::number(prominentCount);
    return leadingNumber(digits);
}

IndexFigures computeIndex(const IndexInputs& in)
{
    const int jockey = std::min(in.jockeyFigure, kJockeyFigureCap);
    const int style = runningStyleFigure(in.leadCount, in.prominentCount);
    const int rating = style >= 10 ? in.rating + style : in.rating;

    float base = static_cast<float>(rating + jockey) - in.lastTimeDifference;
    if (in.popularityRank == 1 && in.odds < kBonusOddsLimit)
        base += 250.0f;
    else if (isTopThree(in.popularityRank) && in.odds < kBonusOddsLimit)
        base += 200.0f;
    if (isTopThree(in.popularityRank) && in.ratingRank && *in.ratingRank >= 9)
        base -= 200.0f;
    if (in.ratingRank && *in.ratingRank >= 8)
        base += 10.0f;

    IndexFigures figures;
    figures.baseIndex = base / 10.0f;
    float total = figures.baseIndex;
    for (int addition : in.additions)
        total += static_cast<float>(addition);
    figures.totalRate = total;
    return figures;
}

qint16 winPotential(int rating, float odds, std::optional<int> ratingRank, std::optional<int> popularityRank)
{
    double score;
    if (ratingRank == 3)
        score = 1000.0 + rating;
    else if (ratingRank && *ratingRank >= 1 && *ratingRank <= 7)
        score = 500.0 + rating + odds;
    else
        score = rating - static_cast<double>(odds);
    if (popularityRank == 1 || popularityRank == 2)
        score = 2000.0 + rating;
    // std::nearbyint rounds halves to the even neighbour in the default mode.
    const double rounded = std::nearbyint(score);
    return static_cast<qint16>(
        std::clamp(rounded, double(std::numeric_limits<qint16>::min()), double(std::numeric_limits<qint16>::max())));
}

int jockeyTenThousands(double value)
{
    return static_cast<int>(std::floor(value / 10000.0));
}

double storedSingle(float value)
{
    // Seven significant digits, correctly rounded both ways, as
    // QString::number(value, 'g', 7).toDouble() gives them, without a string
    // on the heap: the index computation stores a few thousand a day.
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 7);
    double stored = 0;
    std::from_chars(text, written.ptr, stored);
    return stored;
}

int leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace tarbek::rating
