#pragma once
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace vc::game {

class ChunkController;

// The chunks the tornado may still take, in taking order, and the chunk requests that start
// on the head of the list one at a time. What a chunk is (where it stands, how many voxels it
// holds, how it is started) the queue asks of `Chunks`, so it knows nothing of the levels.
class TornadoChunkQueue {
public:
    // A chunk smaller than this does not hold back the next chunk request while it converts.
    static constexpr int kSmallChunkVoxels = 50;

    // What the queue needs to know about its chunks and how to start on one.
    class Chunks {
    public:
        virtual ~Chunks() = default;
        // The distance the list is sorted by, nearest first.
        virtual float OrderingDistance(const ChunkController& chunk) const = 0;
        // The column a chunk belongs to: its x and z distances from the tornado.
        virtual std::pair<float, float> Column(const ChunkController& chunk) const = 0;
        virtual int Voxels(const ChunkController& chunk) const = 0;
        // Starts taking the chunk (null when it is gone); false leaves it at the head.
        virtual bool Start(ChunkController* chunk) = 0;
    };

    std::vector<engine::Ref<ChunkController>> chunks;
    // Chunks converted to voxels or particles, and chunks being taken whole.
    std::vector<engine::Ref<ChunkController>> dynamicChunks;
    std::vector<engine::Ref<ChunkController>> nonDynamicTakenChunks;
    bool isCoroutineOn = false;
    bool isFirstChunk = true;
    bool isNextChunkOfNextLevel = false;

    // Appends a chunk, known by its instance id; one set up again keeps its one place.
    void Add(const engine::Ref<ChunkController>& chunk, int instanceId);
    // Nearest column first; within a column the chunk met last in distance order (the
    // farthest, usually the top one) first. Chunks that are gone leave the list.
    void Order(const Chunks& facts);
    // A chunk request: starts on the head of the list unless one is under way, the tornado may
    // not convert more (`mayConvert`), or the rest of the list lies in another level's area.
    void Request(Chunks& facts, bool mayConvert);
    // After a reset the list is ordered again at the next request, from wherever the tornado is.
    void Restart();

private:
    std::unordered_set<int> registeredChunkIds_;
};

}  // namespace vc::game
