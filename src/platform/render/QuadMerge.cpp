#include "platform/render/QuadMerge.h"

#include <algorithm>
#include <array>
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

template <bool alongU, bool emit>
std::size_t QuadMerger::SweepBits(const PlaneQuad& plane, voxel::Color32 color, std::int64_t uLow, std::int64_t vLow,
                                  std::span<std::uint64_t> lines, std::size_t first, std::vector<PlaneQuad>& out) {
    // As Sweep, for the cells of one colour: each run along a line is taken as long as it goes,
    // then grown over the next lines while they hold the same run; what is taken is cleared.
    std::size_t taken = 0;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        while (lines[at] != 0) {
            const std::uint64_t line = lines[at];
            const auto run = static_cast<std::size_t>(std::countr_zero(line));
            const auto length = static_cast<std::size_t>(std::countr_one(line >> run));
            const std::uint64_t bits = BitRange(run, length);
            std::size_t depth = 1;
            while (at + depth < lines.size() && (lines[at + depth] & bits) == bits) ++depth;
            for (std::size_t g = at; g < at + depth; ++g) lines[g] &= ~bits;
            if constexpr (emit) {
                out.push_back(SweptQuad(plane, alongU, uLow, vLow, run, first + at, length, depth, color));
            }
            ++taken;
        }
    }
    return taken;
}

QuadMerger::Lines QuadMerger::FillColorLines(std::span<const PlaneQuad> quads, std::size_t first, std::size_t last,
                                             std::int64_t uLow, std::int64_t vLow, bool rows) {
    Lines lines{rows ? rowBits_.size() : columnBits_.size(), 0};
    for (std::size_t q = first; q < last; ++q) {
        const PlaneQuad& quad = quads[byColor_[q] & 0xFFFFFFFFu];
        const auto u0 = static_cast<std::size_t>(quad.u - uLow);
        const auto v0 = static_cast<std::size_t>(quad.v - vLow);
        const auto w = static_cast<std::size_t>(quad.width);
        const auto h = static_cast<std::size_t>(quad.height);
        if (rows) {
            const std::uint64_t across = BitRange(u0, w);
            for (std::size_t v = v0; v < v0 + h; ++v) rowBits_[v] |= across;
            lines.first = std::min(lines.first, v0);
            lines.end = std::max(lines.end, v0 + h);
        } else {
            const std::uint64_t down = BitRange(v0, h);
            for (std::size_t u = u0; u < u0 + w; ++u) columnBits_[u] |= down;
            lines.first = std::min(lines.first, u0);
            lines.end = std::max(lines.end, u0 + w);
        }
    }
    return lines;
}

void QuadMerger::GroupByColor(std::span<const PlaneQuad> quads) {
    // A plane holds far fewer colours than quads: each colour gets a group through a small hash
    // table, the groups are put in colour order, and the quads dealt out to them in the order
    // given. A plane of very many colours is sorted instead.
    if (++stamp_ == 0) {
        slotStamp_.fill(0);
        stamp_ = 1;
    }
    colors_.clear();
    groupOf_.resize(quads.size());
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const std::uint32_t color = ColorBits(quads[q].color);
        std::size_t slot = (color * 0x9E3779B1u) >> (32 - kColorSlotBits);
        while (slotStamp_[slot] == stamp_ && colors_[slotGroup_[slot]] != color) slot = (slot + 1) & (kColorSlots - 1);
        if (slotStamp_[slot] != stamp_) {
            if (colors_.size() == kMaxGroupedColors) {
                byColor_.clear();
                for (std::size_t i = 0; i < quads.size(); ++i) {
                    byColor_.push_back(std::uint64_t{ColorBits(quads[i].color)} << 32 | i);
                }
                std::sort(byColor_.begin(), byColor_.end());
                return;
            }
            slotStamp_[slot] = stamp_;
            slotGroup_[slot] = static_cast<std::uint16_t>(colors_.size());
            colors_.push_back(color);
        }
        groupOf_[q] = slotGroup_[slot];
    }
    // Each group's place in colour order, and where its quads begin.
    order_.resize(colors_.size());
    for (std::size_t g = 0; g < colors_.size(); ++g) order_[g] = std::uint64_t{colors_[g]} << 32 | g;
    std::sort(order_.begin(), order_.end());
    starts_.assign(colors_.size() + 1, 0);
    for (const std::uint16_t group : groupOf_) ++starts_[group + 1u];
    std::size_t at = 0;
    for (const std::uint64_t entry : order_) {
        const std::size_t group = entry & 0xFFFFFFFFu;
        const std::size_t count = starts_[group + 1];
        starts_[group + 1] = at;
        at += count;
    }
    byColor_.resize(quads.size());
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const std::size_t group = groupOf_[q];
        byColor_[starts_[group + 1]++] = std::uint64_t{colors_[group]} << 32 | q;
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
    if (oneColor) {
        byColor_.resize(quads.size());
        for (std::size_t q = 0; q < quads.size(); ++q) byColor_[q] = q;
    } else {
        GroupByColor(quads);
    }
    // The sweeps leave the lines they took clear, so they are cleared once and stay so.
    rowBits_.resize(std::max(rowBits_.size(), height));
    columnBits_.resize(std::max(columnBits_.size(), width));
    const auto groupEnd = [&](std::size_t first) {
        std::size_t last = first + 1;
        while (last < byColor_.size() && byColor_[last] >> 32 == byColor_[first] >> 32) ++last;
        return last;
    };
    // Walls with rows of windows merge best one way, columns the other: both are tried. The
    // sweep along u is kept unless the one along v makes fewer quads, which is only counted
    // first and swept again when it wins.
    const std::size_t before = out.size();
    std::size_t alongV = 0;
    for (std::size_t first = 0; first < byColor_.size();) {
        const std::size_t last = groupEnd(first);
        const PlaneQuad& lead = quads[byColor_[first] & 0xFFFFFFFFu];
        if (last - first == 1) {
            out.push_back(lead);
            ++alongV;
        } else {
            const Lines rows = FillColorLines(quads, first, last, uLow, vLow, true);
            const Lines columns = FillColorLines(quads, first, last, uLow, vLow, false);
            SweepBits<true, true>(lead, lead.color, uLow, vLow, rows.Of(rowBits_), rows.first, out);
            alongV +=
                SweepBits<false, false>(lead, lead.color, uLow, vLow, columns.Of(columnBits_), columns.first, out);
        }
        first = last;
    }
    if (alongV >= out.size() - before) return true;
    out.resize(before);
    for (std::size_t first = 0; first < byColor_.size();) {
        const std::size_t last = groupEnd(first);
        const PlaneQuad& lead = quads[byColor_[first] & 0xFFFFFFFFu];
        if (last - first == 1) {
            out.push_back(lead);
        } else {
            const Lines columns = FillColorLines(quads, first, last, uLow, vLow, false);
            SweepBits<false, true>(lead, lead.color, uLow, vLow, columns.Of(columnBits_), columns.first, out);
        }
        first = last;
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
