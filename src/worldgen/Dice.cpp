/*
 * Mixes a seed, a stream and an index into the seed of one generator, which later draws advance,
 * so the order of calls counts.
 */
#include "worldgen/Dice.h"

namespace vc::worldgen {
namespace {
// SplitMix64's finaliser: nearby inputs give unrelated outputs.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30u)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27u)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31u);
}
}  // namespace

// The stream fills the high 32 bits and the index the low ones, so two different pairs cannot
// cancel out before the last mixing.
Dice::Dice(std::uint32_t seed, Stream stream, std::uint32_t index)
    : generator_(static_cast<std::uint32_t>(
          Mix(Mix(seed) ^ (static_cast<std::uint64_t>(stream) << 32u) ^ static_cast<std::uint64_t>(index)))) {}

int Dice::Between(int min, int max) {
    // Nothing is drawn here, so a one-value range leaves later draws unmoved.
    if (max <= min) return min;
    return generator_.Range(min, max + 1);
}

// At most 16777215/16777216, so never 1.
double Dice::Unit() { return static_cast<double>(generator_.Next() >> 8u) / static_cast<double>(1u << 24u); }

std::uint32_t Hash3(std::uint32_t seed, int x, int y, int z) {
    const auto ux = static_cast<std::uint64_t>(static_cast<std::uint32_t>(x));
    const auto uy = static_cast<std::uint64_t>(static_cast<std::uint32_t>(y));
    const auto uz = static_cast<std::uint64_t>(static_cast<std::uint32_t>(z));
    return static_cast<std::uint32_t>(Mix(Mix(Mix(seed ^ (ux << 21u)) ^ (uy << 7u)) ^ uz));
}

}  // namespace vc::worldgen
