#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tarbek::rating {

// The figures of one runner that the index is made of. Ranks are those of the
// current run; a rank the runner did not get is empty.
struct IndexInputs {
    int rating = 0;
    int leadCount = 0;            // TNIGE
    int prominentCount = 0;       // TSENKO
    int jockeyFigure = 0;         // 騎手万指数
    float lastTimeDifference = 0; // 前走タイム差
    std::optional<int> popularityRank;
    float odds = 0;
    std::optional<int> ratingRank;
    int additions[5] = {0, 0, 0, 0, 0}; // 加算1 … 加算5
};

struct IndexFigures {
    float baseIndex = 0; // 基準指数
    float totalRate = 0; // 総合率
};

// The odds class of a race from its favourite's forecast odds: 1, 3 or 4.
quint8 oddsPattern(float favouriteOdds);

// The running-style figure: the lead count and the prominent count written
// one after the other as digits (each capped at 9 in its place) and read back.
int runningStyleFigure(int leadCount, int prominentCount);

IndexFigures computeIndex(const IndexInputs& inputs);

// The win-potential score, rounded half to even into 16 bits.
qint16 winPotential(int rating, float odds, std::optional<int> ratingRank, std::optional<int> popularityRank);

// The jockey's ten-thousand figure from the statistics value.
int jockeyTenThousands(double value);

// A single-precision figure as the database receives it: its decimal form
// with at most seven significant digits (41.9f is stored as 41.9).
double storedSingle(float value);

// The leading whole number of a text ("-3" → -3, "12abc" → 12, "" → 0),
// ignoring blanks before it.
int leadingNumber(const QString& text);

} // namespace tarbek::rating
