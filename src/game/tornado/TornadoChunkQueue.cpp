#include "game/tornado/TornadoChunkQueue.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "game/tornado/ObjectIdentification.h"

namespace vc::game {

void TornadoChunkQueue::Add(const engine::Ref<ChunkController>& chunk, int instanceId) {
    if (chunk == nullptr) return;
    if (!registeredChunkIds_.insert(instanceId).second) {
        const bool listed = std::any_of(chunks.begin(), chunks.end(),
                                        [&chunk](const engine::Ref<ChunkController>& c) { return c == chunk; });
        if (listed) return;
    }
    chunks.push_back(chunk);
}

void TornadoChunkQueue::Order(const Chunks& facts) {
    std::erase_if(chunks, [](const engine::Ref<ChunkController>& c) { return c.Get() == nullptr; });

    // Sorted as keys and places in the list, so each reference is moved once, into its new place.
    struct Keyed {
        float key;
        std::size_t place;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(chunks.size());
    for (std::size_t place = 0; place < chunks.size(); ++place) {
        keyed.push_back({facts.OrderingDistance(*chunks[place]), place});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    // Columns at the same x and z distance, mirror images included, form one group, in the order
    // the groups are first met.
    // Keyed by the two distances' bits (-0 counted as 0, as a comparison would): a hash lookup
    // per chunk instead of a tree walk, over a list as long as the city.
    const auto bitsOf = [](float distance) { return std::bit_cast<std::uint32_t>(distance + 0.0f); };
    std::unordered_map<std::uint64_t, std::size_t> groupOf;
    groupOf.reserve(keyed.size());
    std::vector<std::size_t> groupSizes;
    std::vector<std::size_t> groupOfEntry(keyed.size());
    for (std::size_t entry = 0; entry < keyed.size(); ++entry) {
        const std::pair<float, float> column = facts.Column(*chunks[keyed[entry].place]);
        const std::uint64_t columnKey = (std::uint64_t{bitsOf(column.first)} << 32) | bitsOf(column.second);
        auto [it, opened] = groupOf.try_emplace(columnKey, groupSizes.size());
        if (opened) groupSizes.push_back(0);
        groupOfEntry[entry] = it->second;
        ++groupSizes[it->second];
    }

    // Group after group; within a group the chunk met last comes first, so each group is filled
    // from its end.
    std::vector<std::size_t> groupEnd(groupSizes.size());
    std::size_t end = 0;
    for (std::size_t group = 0; group < groupSizes.size(); ++group) {
        end += groupSizes[group];
        groupEnd[group] = end;
    }
    std::vector<engine::Ref<ChunkController>> ordered(chunks.size());
    for (std::size_t entry = 0; entry < keyed.size(); ++entry) {
        ordered[--groupEnd[groupOfEntry[entry]]] = std::move(chunks[keyed[entry].place]);
    }
    chunks = std::move(ordered);
}

void TornadoChunkQueue::Request(Chunks& facts, bool mayConvert) {
    if (!mayConvert || chunks.empty() || isCoroutineOn || isNextChunkOfNextLevel) return;
    isCoroutineOn = true;
    if (isFirstChunk) {
        isFirstChunk = false;
        Order(facts);
        if (chunks.empty()) {
            isCoroutineOn = false;
            return;
        }
    }
    engine::Ref<ChunkController> head = chunks.front();
    if (head == nullptr || facts.Voxels(*head) < kSmallChunkVoxels) isCoroutineOn = false;
    if (facts.Start(head.Get())) {
        // Starting may already have re-ordered the list; remove the head by identity.
        const auto it = std::find(chunks.begin(), chunks.end(), head);
        if (it != chunks.end()) chunks.erase(it);
    } else {
        isCoroutineOn = false;
        // A chunk that is gone cannot hold the head of the list for ever.
        if (head == nullptr && !chunks.empty() && chunks.front() == nullptr) chunks.erase(chunks.begin());
    }
}

void TornadoChunkQueue::Restart() {
    isNextChunkOfNextLevel = false;
    isFirstChunk = true;
}

}  // namespace vc::game
