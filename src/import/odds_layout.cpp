/*
 * Turns the forecast-odds fields of a race into horse pairs and odds values. The runner count
 * selects a pair area, and the same area must then be used for slot positions, pairs and the value
 * of "*". Marks are checked before the text is read as a number.
 */
#include "import/odds_layout.h"

#include <vector>

namespace tarbek::import {

namespace {

std::vector<HorsePair> buildPairSlots(int highestNumber, bool equalNumbers)
{
    std::vector<HorsePair> pairs;
    // Slots run by first number, then second: 8 + 7 + … + 1 = 36 pairs, or 17 + … + 1 = 153
    // without equal numbers.
    for (int first = 1; first <= highestNumber; ++first) {
        for (int second = equalNumbers ? first : first + 1; second <= highestNumber; ++second)
            pairs.push_back({first, second});
    }
    return pairs;
}

} // namespace

PairArea pairAreaFor(qint64 runnerCount)
{
    return runnerCount <= 8 ? PairArea::UpToEightRunners : PairArea::NineOrMoreRunners;
}

const OddsSlotArea& slotArea(PairArea area)
{
    return area == PairArea::UpToEightRunners ? kSmallPairArea : kLargePairArea;
}

std::span<const HorsePair> pairSlots(PairArea area)
{
    // Static storage keeps the returned span valid after the call.
    static const std::vector<HorsePair> smallArea = buildPairSlots(8, true);
    static const std::vector<HorsePair> largeArea = buildPairSlots(18, false);
    return area == PairArea::UpToEightRunners ? smallArea : largeArea;
}

std::optional<double> forecastWinOdds(const QString& field)
{
    const QString text = trimHalfWidth(field);
    if (text == u"-")
        return std::nullopt;
    if (text == u"*")
        return 50.0;
    const qint64 tenths = toNumber(text);
    if (tenths == 0)
        return 9999.9;
    return tenths / 10.0;
}

std::optional<double> forecastPairOdds(const QString& field, PairArea area)
{
    const QString text = trimHalfWidth(field);
    if (text == u"-")
        return std::nullopt;
    if (text == u"*")
        return area == PairArea::UpToEightRunners ? 100.0 : 1000.0;
    return toNumber(text) / 10.0;
}

} // namespace tarbek::import
