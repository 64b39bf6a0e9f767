#include "platform/render/QuadMerge.h"

#include <algorithm>
#include <bit>

namespace vc::render {
namespace {

// A plane's cells are laid out over the bounds of its quads; beyond this many (bogus input far
// apart) the plane is passed through rather than given a huge grid.
constexpr std::int64_t kMaxPlaneCells = std::int64_t{1} << 20;
// Planes up to this many cells a side are merged on bit masks of one word per line.
constexpr std::int64_t kMaxBitsPlaneSide = 64;

std::uint32_t ColorBits(voxel::Color32 color) {
    return std::uint32_t{color.r} | std::uint32_t{color.g} << 8 | std::uint32_t{color.b} << 16 |
           std::uint32_t{color.a} << 24;
}

// Bits [first, first + count) of a word.
std::uint64_t BitRange(std::size_t first, std::size_t count) {
    const std::uint64_t ones = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1u;
    return ones << first;
}

std::uint64_t CellKey(voxel::Color32 color) {
    return std::uint64_t{1} << 32 | std::uint64_t{color.r} | std::uint64_t{color.g} << 8 |
           std::uint64_t{color.b} << 16 | std::uint64_t{color.a} << 24;
}

voxel::Color32 ColorOfKey(std::uint64_t key) {
    return {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16),
            static_cast<std::uint8_t>(key >> 24)};
}

// The quad a sweep took: `length` cells along its runs from `run`, `depth` lines from `grow`,
// placed back in the plane's own (u, v).
PlaneQuad SweptQuad(const PlaneQuad& plane, bool alongU, std::int64_t uLow, std::int64_t vLow, std::size_t run,
                    std::size_t grow, std::size_t length, std::size_t depth, voxel::Color32 color) {
    PlaneQuad merged;
    merged.direction = plane.direction;
    merged.plane = plane.plane;
    const std::size_t u = alongU ? run : grow;
    const std::size_t v = alongU ? grow : run;
    merged.u = static_cast<std::int32_t>(uLow + static_cast<std::int64_t>(u));
    merged.v = static_cast<std::int32_t>(vLow + static_cast<std::int64_t>(v));
    merged.width = static_cast<std::int32_t>(alongU ? length : depth);
    merged.height = static_cast<std::int32_t>(alongU ? depth : length);
    merged.color = color;
    return merged;
}

}  // namespace

glm::ivec3 NormalOf(int direction) { return voxel::kFaceShapes[static_cast<std::size_t>(direction)].normal; }

PlaneQuad PlaneQuadOf(const voxel::ChunkQuad& quad, const glm::ivec3& chunkLow) {
    const int axis = voxel::AxisOf(quad.face);
    const glm::ivec3 low = chunkLow + voxel::LowCellOf(quad);
    PlaneQuad placed;
    placed.direction = static_cast<std::uint8_t>(quad.face);
    // A face towards +axis lies on its cell's far side.
    placed.plane = low[axis] + (voxel::FacesPositive(quad.face) ? 1 : 0);
    placed.u = low[voxel::UAxisOf(axis)];
    placed.v = low[voxel::VAxisOf(axis)];
    placed.width = quad.width;
    placed.height = quad.height;
    placed.color = quad.color;
    return placed;
}

std::array<glm::ivec3, 4> CornersOf(const PlaneQuad& quad) {
    const auto face = static_cast<voxel::Face>(quad.direction);
    const int axis = voxel::AxisOf(face);
    glm::ivec3 low(0);
    low[axis] = quad.plane - (voxel::FacesPositive(face) ? 1 : 0);
    low[voxel::UAxisOf(axis)] = quad.u;
    low[voxel::VAxisOf(axis)] = quad.v;
    return voxel::StretchedCorners(face, low, quad.width, quad.height);
}

void QuadMerger::Merge(std::span<const PlaneQuad> quads, std::vector<PlaneQuad>& out) {
    out.clear();
    // Grouped by direction, then plane, each group in the order given (a plane passed through
    // keeps it): a counting sort over the planes' span, or a stable sort where that span is huge.
    std::int64_t low = 0;
    std::int64_t high = -1;
    for (const PlaneQuad& quad : quads) {
        if (quad.direction >= voxel::kFaceCount) {
            out.assign(quads.begin(), quads.end());
            return;
        }
        if (high < low) low = high = quad.plane;
        low = std::min<std::int64_t>(low, quad.plane);
        high = std::max<std::int64_t>(high, quad.plane);
    }
    const std::int64_t span = high - low + 1;
    if (quads.empty() || span > kMaxPlaneCells || quads.size() > static_cast<std::size_t>(kMaxPlaneCells)) {
        sorted_.assign(quads.begin(), quads.end());
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const PlaneQuad& a, const PlaneQuad& b) {
            return a.direction != b.direction ? a.direction < b.direction : a.plane < b.plane;
        });
    } else {
        const auto planes = static_cast<std::size_t>(span);
        const auto bucketOf = [&](const PlaneQuad& quad) {
            return std::size_t{quad.direction} * planes + static_cast<std::size_t>(quad.plane - low);
        };
        buckets_.assign(voxel::kFaceCount * planes + 1, 0);
        for (const PlaneQuad& quad : quads) ++buckets_[bucketOf(quad) + 1];
        for (std::size_t b = 1; b < buckets_.size(); ++b) buckets_[b] += buckets_[b - 1];
        sorted_.resize(quads.size());
        for (const PlaneQuad& quad : quads) sorted_[buckets_[bucketOf(quad)]++] = quad;
    }
    for (std::size_t first = 0; first < sorted_.size();) {
        std::size_t last = first + 1;
        while (last < sorted_.size() && sorted_[last].direction == sorted_[first].direction &&
               sorted_[last].plane == sorted_[first].plane) {
            ++last;
        }
        MergePlane(std::span<const PlaneQuad>(sorted_).subspan(first, last - first), out);
        first = last;
    }
}

void QuadMerger::MergePlane(std::span<const PlaneQuad> quads, std::vector<PlaneQuad>& out) {
    if (quads.size() == 1) {
        out.push_back(quads[0]);
        return;
    }
    std::int64_t uLow = quads[0].u, uHigh = quads[0].u, vLow = quads[0].v, vHigh = quads[0].v;
    for (const PlaneQuad& quad : quads) {
        if (quad.width < 1 || quad.height < 1) {
            out.insert(out.end(), quads.begin(), quads.end());
            return;
        }
        uLow = std::min<std::int64_t>(uLow, quad.u);
        vLow = std::min<std::int64_t>(vLow, quad.v);
        uHigh = std::max<std::int64_t>(uHigh, std::int64_t{quad.u} + quad.width);
        vHigh = std::max<std::int64_t>(vHigh, std::int64_t{quad.v} + quad.height);
    }
    const std::int64_t width = uHigh - uLow;
    const std::int64_t height = vHigh - vLow;
    if (width * height > kMaxPlaneCells) {
        out.insert(out.end(), quads.begin(), quads.end());
        return;
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (width <= kMaxBitsPlaneSide && height <= kMaxBitsPlaneSide) {
        if (!MergeSmallPlane(quads, uLow, vLow, w, h, out)) out.insert(out.end(), quads.begin(), quads.end());
        return;
    }
    cells_.assign(w * h, 0);
    for (const PlaneQuad& quad : quads) {
        const std::uint64_t key = CellKey(quad.color);
        const auto u0 = static_cast<std::size_t>(quad.u - uLow);
        const auto v0 = static_cast<std::size_t>(quad.v - vLow);
        for (std::size_t v = v0; v < v0 + static_cast<std::size_t>(quad.height); ++v) {
            std::uint64_t* row = cells_.data() + v * w;
            for (std::size_t u = u0; u < u0 + static_cast<std::size_t>(quad.width); ++u) {
                if (row[u] != 0) {
                    out.insert(out.end(), quads.begin(), quads.end());
                    return;
                }
                row[u] = key;
            }
        }
    }
    // Walls with rows of windows merge best one way, columns the other: both are tried.
    filled_ = cells_;
    const std::size_t before = out.size();
    Sweep(quads[0], uLow, vLow, w, h, true, out);
    const std::size_t alongU = out.size() - before;
    cells_.swap(filled_);
    sweep_.clear();
    Sweep(quads[0], uLow, vLow, w, h, false, sweep_);
    if (sweep_.size() < alongU) {
        out.resize(before);
        out.insert(out.end(), sweep_.begin(), sweep_.end());
    }
}

template <bool alongU>
void QuadMerger::SweepBits(const PlaneQuad& plane, voxel::Color32 color, std::int64_t uLow, std::int64_t vLow,
                           std::span<std::uint64_t> lines, std::size_t first, std::vector<PlaneQuad>& out) {
    // As Sweep, for the cells of one colour: each run along a line is taken as long as it goes,
    // then grown over the next lines while they hold the same run; what is taken is cleared.
    for (std::size_t at = 0; at < lines.size(); ++at) {
        while (lines[at] != 0) {
            const std::uint64_t line = lines[at];
            const auto run = static_cast<std::size_t>(std::countr_zero(line));
            const auto length = static_cast<std::size_t>(std::countr_one(line >> run));
            const std::uint64_t taken = BitRange(run, length);
            std::size_t depth = 1;
            while (at + depth < lines.size() && (lines[at + depth] & taken) == taken) ++depth;
            for (std::size_t g = at; g < at + depth; ++g) lines[g] &= ~taken;
            out.push_back(SweptQuad(plane, alongU, uLow, vLow, run, first + at, length, depth, color));
        }
    }
}

bool QuadMerger::MergeSmallPlane(std::span<const PlaneQuad> quads, std::int64_t uLow, std::int64_t vLow,
                                 std::size_t width, std::size_t height, std::vector<PlaneQuad>& out) {
    occupied_.assign(height, 0);
    bool oneColor = true;
    const std::uint32_t firstColor = ColorBits(quads[0].color);
    for (const PlaneQuad& quad : quads) {
        const std::uint64_t across =
            BitRange(static_cast<std::size_t>(quad.u - uLow), static_cast<std::size_t>(quad.width));
        const auto v0 = static_cast<std::size_t>(quad.v - vLow);
        for (std::size_t v = v0; v < v0 + static_cast<std::size_t>(quad.height); ++v) {
            if ((occupied_[v] & across) != 0) return false;
            occupied_[v] |= across;
        }
        oneColor = oneColor && ColorBits(quad.color) == firstColor;
    }
    // A run of one colour ends where another colour begins and is grown only over its own
    // colour, so each colour's quads come out the same when its cells are swept on their own:
    // one mask per colour, and no colour is compared cell by cell.
    byColor_.clear();
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const std::uint64_t color = oneColor ? 0 : ColorBits(quads[q].color);
        byColor_.push_back(color << 32 | q);
    }
    if (!oneColor) std::sort(byColor_.begin(), byColor_.end());
    // The sweeps leave the lines they took clear, so they are cleared once and stay so.
    rowBits_.resize(std::max(rowBits_.size(), height));
    columnBits_.resize(std::max(columnBits_.size(), width));
    const std::size_t before = out.size();
    sweep_.clear();
    for (std::size_t first = 0; first < byColor_.size();) {
        const std::uint64_t color = byColor_[first] >> 32;
        std::size_t last = first + 1;
        while (last < byColor_.size() && byColor_[last] >> 32 == color) ++last;
        const PlaneQuad& lead = quads[byColor_[first] & 0xFFFFFFFFu];
        if (last - first == 1) {
            out.push_back(lead);
            sweep_.push_back(lead);
            first = last;
            continue;
        }
        // Only the lines this colour's quads cross are swept.
        std::size_t uFirst = width, uEnd = 0, vFirst = height, vEnd = 0;
        for (std::size_t q = first; q < last; ++q) {
            const PlaneQuad& quad = quads[byColor_[q] & 0xFFFFFFFFu];
            const auto u0 = static_cast<std::size_t>(quad.u - uLow);
            const auto v0 = static_cast<std::size_t>(quad.v - vLow);
            const auto w = static_cast<std::size_t>(quad.width);
            const auto h = static_cast<std::size_t>(quad.height);
            const std::uint64_t across = BitRange(u0, w);
            for (std::size_t v = v0; v < v0 + h; ++v) rowBits_[v] |= across;
            const std::uint64_t down = BitRange(v0, h);
            for (std::size_t u = u0; u < u0 + w; ++u) columnBits_[u] |= down;
            uFirst = std::min(uFirst, u0);
            uEnd = std::max(uEnd, u0 + w);
            vFirst = std::min(vFirst, v0);
            vEnd = std::max(vEnd, v0 + h);
        }
        // Walls with rows of windows merge best one way, columns the other: both are tried.
        SweepBits<true>(lead, lead.color, uLow, vLow, std::span(rowBits_).subspan(vFirst, vEnd - vFirst), vFirst, out);
        SweepBits<false>(lead, lead.color, uLow, vLow, std::span(columnBits_).subspan(uFirst, uEnd - uFirst), uFirst,
                         sweep_);
        first = last;
    }
    if (sweep_.size() < out.size() - before) {
        out.resize(before);
        out.insert(out.end(), sweep_.begin(), sweep_.end());
    }
    return true;
}

void QuadMerger::Sweep(const PlaneQuad& plane, std::int64_t uLow, std::int64_t vLow, std::size_t width,
                       std::size_t height, bool alongU, std::vector<PlaneQuad>& out) {
    // Cell (run, grow) lies at run * runStride + grow * growStride: each run of one colour along
    // the run axis is taken as long as it goes, then grown along the other axis while the next
    // lines hold the same run; what is taken is cleared.
    const std::size_t runs = alongU ? width : height;
    const std::size_t grows = alongU ? height : width;
    const std::size_t runStride = alongU ? 1 : width;
    const std::size_t growStride = alongU ? width : 1;
    std::uint64_t* cells = cells_.data();
    const auto same = [&](std::size_t run, std::size_t grow, std::size_t length, std::uint64_t key) {
        for (std::size_t r = run; r < run + length; ++r) {
            if (cells[r * runStride + grow * growStride] != key) return false;
        }
        return true;
    };
    for (std::size_t grow = 0; grow < grows; ++grow) {
        for (std::size_t run = 0; run < runs; ++run) {
            const std::uint64_t key = cells[run * runStride + grow * growStride];
            if (key == 0) continue;
            std::size_t length = 1;
            while (run + length < runs && cells[(run + length) * runStride + grow * growStride] == key) ++length;
            std::size_t depth = 1;
            while (grow + depth < grows && same(run, grow + depth, length, key)) ++depth;
            for (std::size_t g = grow; g < grow + depth; ++g) {
                for (std::size_t r = run; r < run + length; ++r) cells[r * runStride + g * growStride] = 0;
            }
            out.push_back(SweptQuad(plane, alongU, uLow, vLow, run, grow, length, depth, ColorOfKey(key)));
            run += length - 1;
        }
    }
}

}  // namespace vc::render
