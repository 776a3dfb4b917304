#pragma once
// A fixed-seed random source whose results do not depend on the standard library's
// distributions (those differ between implementations; mt19937's raw output does not).

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <random>
#include <vector>

namespace localstack::seed {

class DemoRandom {
  public:
    explicit DemoRandom(std::uint32_t seed) : m_gen(seed) {}

    double unit() { return m_gen() / 4294967296.0; } // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int range(int lo, int hi) {
        return lo + static_cast<int>(m_gen() % std::uint32_t(hi - lo + 1));
    }
    bool chance(double p) { return unit() < p; }
    template <typename T> const T &pick(const std::vector<T> &items) {
        return items[static_cast<size_t>(range(0, static_cast<int>(items.size()) - 1))];
    }

    // A version-4 UUID drawn from this source, so seeded ids repeat from run to run.
    QString uuid() {
        QByteArray bytes(16, '\0');
        for (int i = 0; i < 16; ++i)
            bytes[i] = static_cast<char>(m_gen() & 0xFF);
        bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
        bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
        return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
    }

  private:
    std::mt19937 m_gen;
};

} // namespace localstack::seed
