#include "platform/engine/Random.h"

#include <chrono>
#include <cmath>

namespace vc::engine {
namespace {
RandomGenerator& Shared() {
    static RandomGenerator generator(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}
}  // namespace

void RandomGenerator::Seed(std::uint32_t seed) {
    // Spread the seed over the four words with the usual linear recurrence so nearby seeds
    // give unrelated sequences.
    x_ = seed;
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
    if ((x_ | y_ | z_ | w_) == 0u) w_ = 1u;
}

std::uint32_t RandomGenerator::Next() {
    const std::uint32_t t = x_ ^ (x_ << 11u);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19u) ^ t ^ (t >> 8u);
    return w_;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive == minInclusive) return minInclusive;
    // A reversed range counts down from the first bound, as callers of engine code expect.
    const bool reversed = maxExclusive < minInclusive;
    const std::int64_t low = reversed ? maxExclusive : minInclusive;
    const std::int64_t span = reversed ? static_cast<std::int64_t>(minInclusive) - maxExclusive
                                       : static_cast<std::int64_t>(maxExclusive) - minInclusive;
    const auto offset = static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(span));
    return static_cast<int>(reversed ? low + 1 + offset : low + offset);
}

float RandomGenerator::Value01() {
    // 23 bits over [0, 2^23 - 1] so both ends are reachable.
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    const float t = Value01();
    // std::lerp, not min + (max - min) * t: that rounds past max when t is 1 and overflows
    // when the span exceeds the float range; lerp stays between the bounds, both included.
    return std::lerp(minInclusive, maxInclusive, t);
}

void Random::InitState(std::uint32_t seed) { Shared().Seed(seed); }
int Random::Range(int minInclusive, int maxExclusive) { return Shared().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) { return Shared().Range(minInclusive, maxInclusive); }
float Random::value() { return Shared().Value01(); }
std::uint32_t Random::NextUInt() { return Shared().Next(); }

}  // namespace vc::engine
