#pragma once
// A small random generator of our own (xoshiro256** seeded by splitmix64),
// so that demo data is the same for a seed on every machine and compiler;
// the standard distributions are not.

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zemlo::db::demo {

class Random final
{
public:
    explicit Random(quint64 seed)
    {
        for (quint64& s : m_state) {
            seed += 0x9E3779B97F4A7C15ull;
            quint64 z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }

    quint64 Next()
    {
        const quint64 result = Rotl(m_state[1] * 5, 7) * 9;
        const quint64 t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = Rotl(m_state[3], 45);
        return result;
    }

    // [0, 1)
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    // low..high, both included.
    int Int(int low, int high)
    {
        if (high <= low)
            return low;
        const quint64 span = static_cast<quint64>(high - low) + 1;
        return low + static_cast<int>(Next() % span);
    }
    bool Chance(double p) { return Uniform() < p; }

    // An index drawn by weight; `weights` must hold a positive total.
    int Weighted(const std::vector<double>& weights)
    {
        double total = 0;
        for (double w : weights)
            total += w;
        double x = Uniform() * total;
        for (size_t i = 0; i < weights.size(); ++i) {
            if (x < weights[i])
                return static_cast<int>(i);
            x -= weights[i];
        }
        return static_cast<int>(weights.size()) - 1;
    }

private:
    static quint64 Rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
    quint64 m_state[4];
};

// Weighted choice over a fixed set, prepared once: draws in log time.
class WeightedTable final
{
public:
    WeightedTable() = default;
    explicit WeightedTable(const std::vector<double>& weights)
    {
        double total = 0;
        for (double w : weights) {
            total += std::max(0.0, w);
            m_cumulative.push_back(total);
        }
    }
    bool empty() const { return m_cumulative.empty() || m_cumulative.back() <= 0; }
    int Draw(Random& rng) const
    {
        const double x = rng.Uniform() * m_cumulative.back();
        size_t lo = 0, hi = m_cumulative.size() - 1;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (x < m_cumulative[mid])
                hi = mid;
            else
                lo = mid + 1;
        }
        return static_cast<int>(lo);
    }

private:
    std::vector<double> m_cumulative;
};

} // namespace zemlo::db::demo
