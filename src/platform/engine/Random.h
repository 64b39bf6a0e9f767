#pragma once
#include <cstdint>

namespace vc::engine {

// The engine-wide random source. Ranges follow engine habits: the int range excludes its
// maximum, the float range includes it. A seed makes a run reproducible.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included.
    static float value();
    static std::uint32_t NextUInt();
};

// One xorshift128 generator; the engine-wide source is one of these.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t Next();
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value01();

private:
    std::uint32_t x_ = 0, y_ = 0, z_ = 0, w_ = 0;
};

}  // namespace vc::engine
