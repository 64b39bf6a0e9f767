#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Random.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// What a city's random choices are named by, so each part of the city draws from its own
// stream: a change to the parks of a recipe does not move every building.
enum class Stream : std::uint32_t { Roads = 1, BlockUses, Lots, Buildings, Parks, Trees, Water, Street, Routes };

// Random choices for one part of one city, derived from the seed, the stream and an index.
class Dice {
public:
    Dice(std::uint32_t seed, Stream stream, std::uint32_t index = 0);

    // A whole number from min to max, both included.
    int Between(int min, int max);
    int Between(IntRange range) { return Between(range.min, range.max); }
    // In [0, 1).
    double Unit();
    bool Chance(double probability) { return Unit() < probability; }

    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }

private:
    engine::RandomGenerator generator_;
};

// A fixed pseudo-random number for a place, for colour speckles that need no stream.
std::uint32_t Hash3(std::uint32_t seed, int x, int y, int z);

}  // namespace vc::worldgen
