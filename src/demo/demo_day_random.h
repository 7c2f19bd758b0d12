#pragma once

#include <QtGlobal>

#include <cmath>
#include <initializer_list>
#include <random>
#include <span>

namespace tarbek::demo {

// The random streams of the demo day. The engine's sequence is fixed by the
// standard and every draw below is computed here (the standard distributions
// differ between libraries), so a seed gives the same day everywhere.
class DemoRandom {
public:
    // A stream of its own for one part of the day: the seed and the part's
    // place ({kind, venue, race, …}) mixed into one engine seed.
    DemoRandom(quint64 seed, std::initializer_list<int> place) : m_engine(mixed(seed, place)) {}

    // A whole number from low to high, both included.
    int between(int low, int high)
    {
        if (high <= low)
            return low;
        return low + static_cast<int>(m_engine() % static_cast<quint64>(high - low + 1));
    }

    // In [0, 1).
    double uniform() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }

    bool chance(double probability) { return uniform() < probability; }

    double normal(double mean, double deviation)
    {
        // Box–Muller; 1 − u keeps the logarithm away from 0.
        const double u = 1.0 - uniform();
        const double v = uniform();
        return mean + deviation * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
    }

    int roundedNormal(double mean, double deviation) { return static_cast<int>(std::lround(normal(mean, deviation))); }

    template <typename T> const T& pick(std::span<const T> items)
    {
        return items[static_cast<size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }

    // An index chosen by weight.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int weight : weights)
            total += weight;
        int draw = between(0, total - 1);
        int index = 0;
        for (int weight : weights) {
            if (draw < weight)
                return index;
            draw -= weight;
            ++index;
        }
        return index - 1;
    }

private:
    static quint64 splitMix(quint64 x)
    {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    static quint64 mixed(quint64 seed, std::initializer_list<int> place)
    {
        quint64 value = splitMix(seed);
        for (int part : place)
            value = splitMix(value ^ static_cast<quint64>(static_cast<quint32>(part)));
        return value;
    }

    std::mt19937_64 m_engine;
};

} // namespace tarbek::demo
