#include "platform/render/ChunkBatches.h"

#include <epoxy/gl.h>
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/render/ChunkVertex.h"
#include "platform/render/ShaderProgram.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::render {
namespace {

constexpr float kHalfChunk = static_cast<float>(voxel::kChunkSize) / 2.0f;
// Half the diagonal of a 16-voxel chunk: the sphere that holds any chunk for culling.
const float kChunkRadius = kHalfChunk * std::sqrt(3.0f);
// A chunk whose centre lies further than this from the region's origin would not fit the packed
// record: its cells reach up to a chunk and the widest quad beyond it.
constexpr float kPackLimit = static_cast<float>(kChunkVertexLimit - 2 * 256 - voxel::kChunkSize);

// A face whose plane lies within this of the eye still counts as facing it: the eye is worked
// out through a matrix inverse and may be off by a rounding step.
constexpr float kFacingMargin = 0.01f;

ChunkQuadRecord RecordOf(const PlaneQuad& quad) {
    const auto face = static_cast<voxel::Face>(quad.direction);
    const int axis = voxel::AxisOf(face);
    glm::ivec3 low(0);
    // A face towards +axis lies on its cell's far side.
    low[axis] = quad.plane - (voxel::FacesPositive(face) ? 1 : 0);
    low[voxel::UAxisOf(axis)] = quad.u;
    low[voxel::VAxisOf(axis)] = quad.v;
    return PackQuad(low, face, quad.width, quad.height, quad.color);
}

bool SameLife(const std::weak_ptr<const engine::ObjectLife>& a, const std::weak_ptr<const engine::ObjectLife>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

int FloorDiv(int value, int divisor) {
    const int quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

// Whether a chunk's object stands exactly where the environment puts it: a child of the
// environment at the chunk's centre, with no turn or scale of its own.
bool StandsAtHome(const voxel::VoxelEnvironment& environment, const voxel::VoxelChunk& chunk,
                  const engine::GameObject& object, glm::vec3& home) {
    const engine::Transform& transform = object.transform();
    if (transform.Parent() != &environment.transform()) return false;
    if (transform.localEulerAngles != glm::vec3(0.0f) || transform.localScale != glm::vec3(1.0f)) return false;
    home = glm::vec3(environment.WorldToScene(chunk.position + glm::dvec3(static_cast<double>(kHalfChunk))));
    return transform.localPosition == home;
}

// Whether the member's quads facing `direction` can face a camera at `eye` (environment space):
// a face turned away from the camera is culled anyway, so it need not be sent.
bool CanFace(const glm::vec3& home, int direction, const glm::vec3& eye) {
    const int axis = direction / 2;
    const bool positive = (direction & 1) == 0;
    return positive ? eye[axis] > home[axis] - kHalfChunk : eye[axis] < home[axis] + kHalfChunk;
}

}  // namespace

ChunkBatches::ChunkBatches(BatchSettings settings) : settings_(settings) {
    settings_.regionChunks = std::max(settings_.regionChunks, 1);
    settings_.settleFrames = std::max(settings_.settleFrames, 0);
    settings_.maxStaleFrames = std::max(settings_.maxStaleFrames, settings_.settleFrames);
    settings_.maxRebuildsPerFrame = std::max(settings_.maxRebuildsPerFrame, 1);
    pattern_ = std::make_unique<QuadIndexPattern>();
}

ChunkBatches::~ChunkBatches() { Clear(); }

void ChunkBatches::Clear() {
    for (auto& [key, region] : regions_) Release(region);
    regions_.clear();
    models_.clear();
    ranges_.clear();
}

void ChunkBatches::Release(Region& region) {
    if (region.quadTexture != 0) glDeleteTextures(1, &region.quadTexture);
    region.quadTexture = 0;
    region.gpuBytes = 0;
}

std::size_t ChunkBatches::GpuBytes() const {
    std::size_t bytes = pattern_->GpuBytes();
    for (const auto& [key, region] : regions_) bytes += region.gpuBytes;
    return bytes;
}

std::int64_t ChunkBatches::MemberQuads() const {
    std::int64_t quads = 0;
    for (const auto& [key, region] : regions_) quads += region.memberQuads;
    return quads;
}

std::int64_t ChunkBatches::MergedQuads() const {
    std::int64_t quads = 0;
    for (const auto& [key, region] : regions_) quads += region.mergedQuads;
    return quads;
}

voxel::ChunkCoord ChunkBatches::RegionOf(voxel::ChunkCoord coord) const {
    const int n = settings_.regionChunks;
    return {FloorDiv(coord.x, n), FloorDiv(coord.y, n), FloorDiv(coord.z, n)};
}

void ChunkBatches::Prepare(const voxel::VoxelEnvironment& environment, const std::vector<voxel::VoxelChunk*>& chunks,
                           const CameraView& camera, const Frustum& frustum, std::int64_t frame,
                           std::vector<const voxel::VoxelChunk*>& loose) {
    stats_ = BatchFrameStats{};
    models_.clear();
    ranges_.clear();
    for (auto& [key, region] : regions_) {
        region.candidates.clear();
        region.candidateHomes.clear();
    }

    for (const voxel::VoxelChunk* chunk : chunks) {
        if (chunk->mesh.Empty()) continue;
        const engine::GameObject* object = chunk->gameObject.Get();
        // A chunk without its object has no place in the scene; a hidden one has been taken.
        if (object == nullptr || !object->ActiveInHierarchy()) continue;
        glm::vec3 home;
        if (!settings_.enabled || !StandsAtHome(environment, *chunk, *object, home)) {
            loose.push_back(chunk);
            continue;
        }
        Region& region = regions_[RegionOf(chunk->Coord())];
        region.candidates.push_back(chunk);
        region.candidateHomes.push_back(home);
    }

    const glm::mat4 placement = environment.transform().LocalToWorldMatrix();
    const glm::vec3 eye = glm::vec3(glm::inverse(placement) * glm::vec4(camera.position, 1.0f));
    const glm::vec3 scale = environment.transform().LossyScale();
    const float radiusScale = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    const glm::dvec3 viewer = environment.SceneToWorld(glm::dvec3(camera.position));

    for (auto it = regions_.begin(); it != regions_.end();) {
        Region& region = it->second;
        if (region.candidates.empty()) {
            Release(region);
            it = regions_.erase(it);
            continue;
        }
        std::uint64_t hash = 0;
        for (const voxel::VoxelChunk* chunk : region.candidates) {
            hash = Mix(hash, reinterpret_cast<std::uintptr_t>(chunk));
            hash = Mix(hash, reinterpret_cast<std::uintptr_t>(chunk->Lifetime().lock().get()));
            hash = Mix(hash, static_cast<std::uint64_t>(chunk->meshRevision));
        }
        if (hash != region.lastHash || !region.built) {
            region.lastHash = hash;
            region.lastChange = frame;
        }
        const bool dirty = !region.built || hash != region.builtHash;
        // A change undone (a chunk hidden and shown again) leaves nothing to wait for.
        if (!dirty) region.dirtySince = -1;
        if (dirty && region.dirtySince < 0) region.dirtySince = frame;
        if (dirty && (!region.built || frame - region.lastChange >= settings_.settleFrames ||
                      frame - region.dirtySince >= settings_.maxStaleFrames)) {
            due_.push_back({&region, hash});
        }
        ++it;
    }
    // Regions never built go first (none of their chunks is batched yet), then those waiting
    // longest; beyond the frame's budget a region waits, its changed chunks drawn loose.
    std::stable_sort(due_.begin(), due_.end(), [](const DueRebuild& a, const DueRebuild& b) {
        if (a.region->built != b.region->built) return !a.region->built;
        return a.region->dirtySince < b.region->dirtySince;
    });
    int rebuiltThisFrame = 0;
    for (const DueRebuild& due : due_) {
        if (due.region->built && rebuiltThisFrame >= settings_.maxRebuildsPerFrame) break;
        if (due.region->built) ++rebuiltThisFrame;
        Rebuild(*due.region);
        due.region->builtHash = due.hash;
        due.region->dirtySince = -1;
    }
    due_.clear();

    for (auto it = regions_.begin(); it != regions_.end(); ++it) {
        Region& region = it->second;
        // Which of the batch's chunks are still the ones it holds; the rest are drawn loose.
        std::vector<bool> matched(region.candidates.size(), false);
        for (Member& member : region.members) {
            member.current = false;
            member.shown = false;
            for (std::size_t c = 0; c < region.candidates.size(); ++c) {
                const voxel::VoxelChunk* chunk = region.candidates[c];
                if (chunk != member.chunk) continue;
                member.current = !member.life.expired() && SameLife(member.life, chunk->Lifetime()) &&
                                 chunk->meshRevision == member.revision && region.candidateHomes[c] == member.home;
                matched[c] = member.current;
                break;
            }
        }
        for (std::size_t c = 0; c < region.candidates.size(); ++c) {
            if (!matched[c]) loose.push_back(region.candidates[c]);
        }
        if (!region.built || region.members.empty()) continue;
        ++stats_.regions;

        const glm::vec3 centre = glm::vec3(placement * glm::vec4((region.boundsMin + region.boundsMax) * 0.5f, 1.0f));
        const float radius = glm::length(region.boundsMax - region.boundsMin) * 0.5f * radiusScale;
        if (!frustum.IntersectsSphere(centre, radius)) continue;
        bool anyShown = false;
        // The merged quads stand for every member at once: only while each is current and near.
        bool mergeable = region.mergedQuads > 0;
        for (Member& member : region.members) {
            if (!member.current || !environment.IsChunkInVisibleDistance(*member.chunk, viewer)) {
                mergeable = false;
                continue;
            }
            const glm::vec3 world = glm::vec3(placement * glm::vec4(member.home, 1.0f));
            member.shown = frustum.IntersectsSphere(world, kChunkRadius * radiusScale);
            if (member.shown) {
                anyShown = true;
                ++stats_.chunks;
            }
        }
        if (!anyShown) continue;

        // Neighbouring ranges in the buffer join, so a region in full view is one draw per direction.
        const std::size_t firstRange = ranges_.size();
        std::uint32_t memberQuads = 0;
        for (int direction = 0; direction < 6; ++direction) {
            for (int index : region.order[static_cast<std::size_t>(direction)]) {
                const Member& member = region.members[static_cast<std::size_t>(index)];
                const std::uint32_t count = member.quadCount[static_cast<std::size_t>(direction)];
                if (!member.shown || count == 0 || !CanFace(member.home, direction, eye)) continue;
                const std::uint32_t first = member.firstQuad[static_cast<std::size_t>(direction)];
                memberQuads += count;
                if (ranges_.size() > firstRange && ranges_.back().firstQuad + ranges_.back().quadCount == first) {
                    ranges_.back().quadCount += count;
                } else {
                    ranges_.push_back({&region, first, count});
                }
            }
        }
        if (mergeable) {
            // Out of the frustum a member still costs its quads in the merged copy, so it is
            // drawn only when it sends fewer.
            const std::size_t memberRanges = ranges_.size();
            const std::uint32_t mergedQuads = QueueMerged(region, eye - region.origin);
            if (mergedQuads <= memberQuads) {
                ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(firstRange),
                              ranges_.begin() + static_cast<std::ptrdiff_t>(memberRanges));
                if (ranges_.size() > firstRange) ++stats_.merged;
            } else {
                ranges_.resize(memberRanges);
            }
        }
        if (ranges_.size() > firstRange) {
            models_.push_back({&region, glm::translate(placement, region.origin), firstRange,
                               ranges_.size() - firstRange, glm::distance(centre, camera.position)});
            ++stats_.drawn;
        }
    }
    std::sort(models_.begin(), models_.end(),
              [](const RegionModel& a, const RegionModel& b) { return a.distance < b.distance; });
}

void ChunkBatches::Rebuild(Region& region) {
    ++stats_.rebuilds;
    ++rebuilds_;
    region.members.clear();
    for (auto& order : region.order) order.clear();
    region.memberQuads = 0;
    region.mergedQuads = 0;
    for (MergedAxis& axis : region.merged) axis = MergedAxis{};
    region.built = true;
    if (region.candidates.empty()) return;

    region.origin = region.candidateHomes.front();
    region.boundsMin = glm::vec3(std::numeric_limits<float>::max());
    region.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
    // First the quads per member and direction, to lay the buffer out direction by direction.
    std::array<std::uint32_t, 6> perDirection{};
    for (std::size_t c = 0; c < region.candidates.size(); ++c) {
        const voxel::VoxelChunk* chunk = region.candidates[c];
        const glm::vec3 offset = region.candidateHomes[c] - region.origin;
        // Chunk quads are whole cells, so only a whole-unit offset packs exactly.
        if (offset != glm::round(offset) || glm::any(glm::greaterThan(glm::abs(offset), glm::vec3(kPackLimit)))) {
            continue;
        }
        Member member;
        member.chunk = chunk;
        member.life = chunk->Lifetime();
        member.revision = chunk->meshRevision;
        member.home = region.candidateHomes[c];
        for (const voxel::ChunkQuad& quad : chunk->mesh.quads) ++member.quadCount[static_cast<std::size_t>(quad.face)];
        for (int d = 0; d < 6; ++d) {
            perDirection[static_cast<std::size_t>(d)] += member.quadCount[static_cast<std::size_t>(d)];
        }
        region.boundsMin = glm::min(region.boundsMin, member.home - kHalfChunk);
        region.boundsMax = glm::max(region.boundsMax, member.home + kHalfChunk);
        region.members.push_back(std::move(member));
    }
    std::uint32_t totalQuads = 0;
    std::array<std::uint32_t, 6> directionStart{};
    for (int d = 0; d < 6; ++d) {
        directionStart[static_cast<std::size_t>(d)] = totalQuads;
        totalQuads += perDirection[static_cast<std::size_t>(d)];
    }
    // Per direction, members in order along its axis: for the chunks that can face the camera
    // are a prefix (faces towards +axis) or a suffix (towards -axis) of that order.
    for (int d = 0; d < 6; ++d) {
        std::vector<int>& order = region.order[static_cast<std::size_t>(d)];
        order.resize(region.members.size());
        for (std::size_t m = 0; m < order.size(); ++m) order[m] = static_cast<int>(m);
        const int axis = d / 2;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return region.members[static_cast<std::size_t>(a)].home[axis] <
                   region.members[static_cast<std::size_t>(b)].home[axis];
        });
        std::uint32_t next = directionStart[static_cast<std::size_t>(d)];
        for (int m : order) {
            Member& member = region.members[static_cast<std::size_t>(m)];
            member.firstQuad[static_cast<std::size_t>(d)] = next;
            next += member.quadCount[static_cast<std::size_t>(d)];
        }
    }

    staging_.resize(totalQuads);
    const bool merging = settings_.mergeAcrossChunks;
    mergeInput_.clear();
    for (Member& member : region.members) {
        std::array<std::uint32_t, 6> cursor = member.firstQuad;
        // Whole units (checked above), so the chunk's low corner is exact.
        const glm::ivec3 chunkLow = glm::ivec3(member.home - region.origin) - voxel::kChunkSize / 2;
        for (const voxel::ChunkQuad& quad : member.chunk->mesh.quads) {
            const std::uint32_t slot = cursor[static_cast<std::size_t>(quad.face)]++;
            staging_[slot] = PackQuad(quad, chunkLow);
            if (merging) mergeInput_.push_back(PlaneQuadOf(quad, chunkLow));
        }
    }

    region.memberQuads = totalQuads;
    for (MergedAxis& axis : region.merged) axis = MergedAxis{};
    region.mergedQuads = 0;
    if (merging) BuildMerged(region);

    stats_.uploadBytes += pattern_->Reserve(totalQuads + region.mergedQuads);
    region.gpuBytes = UploadQuadTexture(region.quadTexture, staging_);
    region.quadShift = QuadTextureShift(staging_.size());
    stats_.uploadBytes += staging_.size() * sizeof(ChunkQuadRecord);
}

void ChunkBatches::BuildMerged(Region& region) {
    merger_.Merge(mergeInput_, mergeOutput_);
    staging_.resize(region.memberQuads + mergeOutput_.size());
    std::uint32_t next = region.memberQuads;
    // mergeOutput_ is grouped by direction, planes rising: each direction's span, walked backwards.
    std::array<std::size_t, 7> directionEnd{};
    for (const PlaneQuad& quad : mergeOutput_) ++directionEnd[static_cast<std::size_t>(quad.direction) + 1];
    for (std::size_t d = 1; d < directionEnd.size(); ++d) directionEnd[d] += directionEnd[d - 1];
    const auto layPlanes = [&](int direction, std::vector<PlaneRun>& runs) {
        const std::size_t begin = directionEnd[static_cast<std::size_t>(direction)];
        std::size_t end = directionEnd[static_cast<std::size_t>(direction) + 1];
        while (end > begin) {
            std::size_t start = end - 1;
            while (start > begin && mergeOutput_[start - 1].plane == mergeOutput_[end - 1].plane) --start;
            runs.push_back({mergeOutput_[start].plane, next, static_cast<std::uint32_t>(end - start)});
            for (std::size_t q = start; q < end; ++q) staging_[next++] = RecordOf(mergeOutput_[q]);
            end = start;
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        MergedAxis& merged = region.merged[static_cast<std::size_t>(axis)];
        layPlanes(axis * 2, merged.positive);
        merged.negativeFirst = next;
        layPlanes(axis * 2 + 1, merged.negative);
    }
    region.mergedQuads = next - region.memberQuads;
}

std::uint32_t ChunkBatches::QueueMerged(const Region& region, const glm::vec3& eye) {
    std::uint32_t quads = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const MergedAxis& merged = region.merged[static_cast<std::size_t>(axis)];
        const float at = eye[axis];
        // Faces towards +axis show from above their plane, faces towards -axis from below it.
        std::size_t positive = 0;
        while (positive < merged.positive.size() &&
               !(static_cast<float>(merged.positive[positive].plane) < at + kFacingMargin)) {
            ++positive;
        }
        std::size_t negative = 0;
        while (negative < merged.negative.size() &&
               static_cast<float>(merged.negative[negative].plane) > at - kFacingMargin) {
            ++negative;
        }
        const std::uint32_t first =
            positive < merged.positive.size() ? merged.positive[positive].firstQuad : merged.negativeFirst;
        const std::uint32_t end =
            negative > 0 ? merged.negative[negative - 1].firstQuad + merged.negative[negative - 1].quadCount
                         : merged.negativeFirst;
        if (end <= first) continue;
        ranges_.push_back({&region, first, end - first});
        quads += end - first;
    }
    return quads;
}

void ChunkBatches::Draw(ShaderProgram& program) {
    if (models_.empty()) return;
    program.Set("uQuads", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(pattern_->VertexArray());
    for (const RegionModel& model : models_) {
        program.Set("uModel", model.model);
        program.Set("uQuadShift", model.region->quadShift);
        glBindTexture(GL_TEXTURE_2D, model.region->quadTexture);
        for (std::size_t range = model.firstRange; range < model.firstRange + model.rangeCount; ++range) {
            const Range& r = ranges_[range];
            DrawQuadRange(r.firstQuad, r.quadCount);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<std::int64_t>(r.quadCount) * 2;
        }
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace vc::render
