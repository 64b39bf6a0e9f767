#include "game/tornado/TornadoChunkQueue.h"

#include <algorithm>
#include <map>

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

    struct Keyed {
        float key;
        engine::Ref<ChunkController> chunk;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(chunks.size());
    for (const engine::Ref<ChunkController>& ref : chunks) keyed.push_back({facts.OrderingDistance(*ref), ref});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    // Columns at the same x and z distance, mirror images included, form one group.
    std::vector<Chunk2DList> groups;
    std::map<std::pair<float, float>, std::size_t> groupOf;
    for (Keyed& entry : keyed) {
        const std::pair<float, float> column = facts.Column(*entry.chunk);
        auto [it, opened] = groupOf.try_emplace(column, groups.size());
        if (opened) groups.push_back(Chunk2DList{column.first, column.second, {}});
        groups[it->second].currCordinatChunks.push_back(std::move(entry.chunk));
    }

    chunks.clear();
    for (Chunk2DList& group : groups) {
        for (auto it = group.currCordinatChunks.rbegin(); it != group.currCordinatChunks.rend(); ++it) {
            chunks.push_back(std::move(*it));
        }
    }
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
