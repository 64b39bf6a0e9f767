#include "platform/anticheat/ObscuredKey.h"

#include <random>

namespace vc::anticheat::detail {
namespace {

// splitmix64: tiny, fast and well mixed; the masks only need to be unpredictable to a
// memory scanner, not to a cryptanalyst.
struct MaskGenerator {
    std::uint64_t state;
    MaskGenerator() {
        std::random_device device;
        state = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

}  // namespace

std::uint32_t NextMaskKey() {
    thread_local MaskGenerator generator;
    for (;;) {
        const auto key = static_cast<std::uint32_t>(generator.Next() >> 32);
        if (key != 0) return key;
    }
}

}  // namespace vc::anticheat::detail
