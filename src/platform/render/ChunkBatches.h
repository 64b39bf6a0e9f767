#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Object.h"
#include "platform/render/CameraView.h"
#include "platform/render/ChunkVertex.h"
#include "platform/render/QuadMerge.h"
#include "platform/voxel/ChunkCoord.h"
#include "platform/voxel/VoxelChunk.h"

namespace vc::voxel {
class VoxelEnvironment;
}

namespace vc::render {

class ShaderProgram;

// When a region's batch is rebuilt after one of its chunks changed. Until then the changed chunk
// is drawn on its own and its old copy in the batch is skipped, so the picture is always current.
struct BatchSettings {
    // Off, every chunk is drawn on its own (to compare pictures and costs).
    bool enabled = true;
    // A region's edge in chunks, along each axis.
    int regionChunks = 4;
    // A changed region is rebuilt once its chunks have stayed unchanged for this many frames:
    // a chunk the tornado eats, refreshed every frame, costs one small upload a frame, not a
    // region's.
    int settleFrames = 30;
    // ... or at the latest after this many frames, so a region in constant change still batches.
    int maxStaleFrames = 120;
    // At most this many built regions are rebuilt in one frame (at least one), the longest
    // waiting first: a rebuild merges and uploads a whole region, so several regions settling
    // at once are spread over frames instead of adding up in one. Regions never built are
    // built at once, whatever the count.
    int maxRebuildsPerFrame = 1;
    // Each batch also keeps its quads merged across its chunks' borders, drawn instead of the
    // per-chunk ones while all its chunks are current and near enough and that sends fewer.
    bool mergeAcrossChunks = true;
};

// What the batches did in one frame.
struct BatchFrameStats {
    // Regions with a built batch, and those of them drawn (in view).
    int regions = 0;
    int drawn = 0;
    // Drawn regions that were drawn from their merged quads.
    int merged = 0;
    int rebuilds = 0;
    std::size_t uploadBytes = 0;
    // Chunks drawn from a batch.
    int chunks = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

// The still chunks of a voxel environment merged by region (regionChunks^3 chunks in the grid)
// into one quad texture each, so a city is a few dozen draws instead of one per chunk. Within a
// region the quads are sorted by face direction and, per direction, by the chunks' place along
// that direction's axis: the chunks in view whose faces of that direction can face the camera
// are then mostly one contiguous range, and faces turned away are never sent.
// A chunk is batched only while its object stands where the environment placed it (parent, place,
// no rotation or scale of its own) and is active; moved, carried or changed chunks are handed
// back to be drawn one by one. Needs the GL context it was made under to be current.
class ChunkBatches {
public:
    explicit ChunkBatches(BatchSettings settings = {});
    ~ChunkBatches();
    ChunkBatches(const ChunkBatches&) = delete;
    ChunkBatches& operator=(const ChunkBatches&) = delete;

    // Sorts this frame's chunks: batched ones are culled and queued for Draw; the others with a
    // mesh and an active object are appended to `loose` for the caller to draw on its own.
    // `frame` counts rendered frames.
    void Prepare(const voxel::VoxelEnvironment& environment, const std::vector<voxel::VoxelChunk*>& chunks,
                 const CameraView& camera, const Frustum& frustum, std::int64_t frame,
                 std::vector<const voxel::VoxelChunk*>& loose);
    // Draws what Prepare queued; the chunk program must be in use. Sets its "uModel".
    void Draw(ShaderProgram& program);
    // Frees every region (the next Prepare rebuilds what it needs).
    void Clear();

    const BatchFrameStats& FrameStats() const { return stats_; }
    int RegionCount() const { return static_cast<int>(regions_.size()); }
    // Rebuilds since the batches were made.
    int Rebuilds() const { return rebuilds_; }
    std::size_t GpuBytes() const;
    // Quads the built batches hold per chunk, and merged across their chunks.
    std::int64_t MemberQuads() const;
    std::int64_t MergedQuads() const;
    const BatchSettings& Settings() const { return settings_; }

private:
    struct Member {
        const voxel::VoxelChunk* chunk = nullptr;
        // A chunk freed and another made at the same address must not pass for it.
        std::weak_ptr<const engine::ObjectLife> life;
        int revision = 0;
        // Where the chunk's centre stands in the environment's space.
        glm::vec3 home{0.0f};
        std::array<std::uint32_t, 6> firstQuad{};
        std::array<std::uint32_t, 6> quadCount{};
        // This frame: still the chunk the batch holds, and in view.
        bool current = false;
        bool shown = false;
    };
    // One plane of merged quads facing one way.
    struct PlaneRun {
        std::int32_t plane = 0;
        std::uint32_t firstQuad = 0;
        std::uint32_t quadCount = 0;
    };
    // The merged quads of one axis, laid out so that those that can face a camera are one range:
    // the positive direction's planes from high to low (those below the eye come last), then the
    // negative direction's planes from high to low (those above the eye come first).
    struct MergedAxis {
        std::vector<PlaneRun> positive;
        std::vector<PlaneRun> negative;
        // Where the negative direction's quads begin (and the positive one's end).
        std::uint32_t negativeFirst = 0;
    };
    struct Region {
        std::vector<Member> members;
        std::uint32_t memberQuads = 0;
        std::array<MergedAxis, 3> merged;
        std::uint32_t mergedQuads = 0;
        // Per face direction, member indices ordered along that direction's axis.
        std::array<std::vector<int>, 6> order;
        glm::vec3 origin{0.0f};
        glm::vec3 boundsMin{0.0f};
        glm::vec3 boundsMax{0.0f};
        // Its quads as ChunkQuadRecords, the per-member ones first, then the merged ones.
        unsigned quadTexture = 0;
        int quadShift = 0;
        std::size_t gpuBytes = 0;
        bool built = false;
        std::uint64_t builtHash = 0;
        std::uint64_t lastHash = 0;
        std::int64_t lastChange = 0;
        std::int64_t dirtySince = -1;
        // This frame's batchable chunks of the region.
        std::vector<const voxel::VoxelChunk*> candidates;
        std::vector<glm::vec3> candidateHomes;
    };
    struct Range {
        const Region* region = nullptr;
        std::uint32_t firstQuad = 0;
        std::uint32_t quadCount = 0;
    };
    struct DueRebuild {
        Region* region = nullptr;
        std::uint64_t hash = 0;
    };
    struct RegionModel {
        const Region* region = nullptr;
        glm::mat4 model{1.0f};
        // Its draws in ranges_.
        std::size_t firstRange = 0;
        std::size_t rangeCount = 0;
        // From the camera to the region's centre: near regions go first, so the depth test
        // spares the shading of what they hide.
        float distance = 0.0f;
    };

    voxel::ChunkCoord RegionOf(voxel::ChunkCoord coord) const;
    void Rebuild(Region& region);
    // Appends the region's merged quads to staging_ after its `memberQuads` per-member ones.
    void BuildMerged(Region& region);
    // Queues the merged quads that can face a camera at `eye` (region space); returns the quads.
    std::uint32_t QueueMerged(const Region& region, const glm::vec3& eye);
    void Release(Region& region);

    BatchSettings settings_;
    std::unordered_map<voxel::ChunkCoord, Region, voxel::ChunkCoordHash> regions_;
    // Every region's quads are opened into corners by the same pattern.
    std::unique_ptr<QuadIndexPattern> pattern_;
    // This frame's draws.
    std::vector<RegionModel> models_;
    std::vector<Range> ranges_;
    std::vector<DueRebuild> due_;
    // Kept between frames to reuse their memory.
    std::vector<ChunkQuadRecord> staging_;
    std::vector<PlaneQuad> mergeInput_;
    std::vector<PlaneQuad> mergeOutput_;
    QuadMerger merger_;
    std::unordered_map<const voxel::VoxelChunk*, bool> seen_;
    BatchFrameStats stats_;
    int rebuilds_ = 0;
};

}  // namespace vc::render
