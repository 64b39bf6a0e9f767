#include "platform/render/QuadMerge.h"

#include <algorithm>
#include <cmath>

namespace vc::render {
namespace {

// A plane's cells are laid out over the bounds of its quads; beyond this many (bogus input far
// apart) the plane is passed through rather than given a huge grid.
constexpr std::int64_t kMaxPlaneCells = std::int64_t{1} << 20;
// Whole-unit coordinates beyond this do not come from voxel meshes and could overflow below.
constexpr float kCoordinateLimit = 1.0e8f;

int UAxis(int axis) { return (axis + 1) % 3; }
int VAxis(int axis) { return (axis + 2) % 3; }

std::uint64_t CellKey(voxel::Color32 color) {
    return std::uint64_t{1} << 32 | std::uint64_t{color.r} | std::uint64_t{color.g} << 8 |
           std::uint64_t{color.b} << 16 | std::uint64_t{color.a} << 24;
}

voxel::Color32 ColorOfKey(std::uint64_t key) {
    return {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key >> 16),
            static_cast<std::uint8_t>(key >> 24)};
}

}  // namespace

glm::ivec3 NormalOf(int direction) {
    glm::ivec3 normal(0);
    normal[direction / 2] = (direction & 1) == 0 ? 1 : -1;
    return normal;
}

bool ReadPlaneQuad(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec3, 4>& normals,
                   const std::array<voxel::Color32, 4>& colors, PlaneQuad& out) {
    const glm::vec3& normal = normals[0];
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (normal[a] == 1.0f || normal[a] == -1.0f) {
            if (axis >= 0) return false;
            axis = a;
        } else if (normal[a] != 0.0f) {
            return false;
        }
    }
    if (axis < 0) return false;
    for (int k = 1; k < 4; ++k) {
        if (normals[static_cast<std::size_t>(k)] != normal || !(colors[static_cast<std::size_t>(k)] == colors[0])) return false;
    }
    std::array<glm::ivec3, 4> p{};
    for (std::size_t k = 0; k < 4; ++k) {
        const glm::vec3& c = corners[k];
        // In range (which also refuses NaN) before the cast.
        if (!glm::all(glm::lessThanEqual(glm::abs(c), glm::vec3(kCoordinateLimit)))) return false;
        // A cast and back is a cheaper whole-number test than rounding, within the limit.
        p[k] = glm::ivec3(c);
        if (glm::vec3(p[k]) != c) return false;
        if (p[k][axis] != p[0][axis]) return false;
    }
    const int ua = UAxis(axis);
    const int va = VAxis(axis);
    // a and c are opposite corners, b and d the other two in either order.
    const glm::ivec3& a = p[0];
    const glm::ivec3& c = p[2];
    if (a[ua] == c[ua] || a[va] == c[va]) return false;
    const auto isCorner = [&](const glm::ivec3& q, int uFrom, int vFrom) {
        return q[ua] == (uFrom == 0 ? a[ua] : c[ua]) && q[va] == (vFrom == 0 ? a[va] : c[va]);
    };
    const bool crossed = (isCorner(p[1], 0, 1) && isCorner(p[3], 1, 0)) || (isCorner(p[1], 1, 0) && isCorner(p[3], 0, 1));
    if (!crossed) return false;
    // Turned towards the normal: (b - a) x (c - a) points along it.
    const glm::vec3 turn = glm::cross(glm::vec3(p[1] - a), glm::vec3(c - a));
    if (turn[axis] * normal[axis] <= 0.0f) return false;

    out.direction = static_cast<std::uint8_t>(axis * 2 + (normal[axis] < 0.0f ? 1 : 0));
    out.plane = a[axis];
    out.u = std::min(a[ua], c[ua]);
    out.v = std::min(a[va], c[va]);
    out.width = std::abs(c[ua] - a[ua]);
    out.height = std::abs(c[va] - a[va]);
    out.color = colors[0];
    return true;
}

std::array<glm::ivec3, 4> CornersOf(const PlaneQuad& quad) {
    const int axis = quad.direction / 2;
    const int ua = UAxis(axis);
    const int va = VAxis(axis);
    const auto at = [&](int du, int dv) {
        glm::ivec3 p(0);
        p[axis] = quad.plane;
        p[ua] = quad.u + du * quad.width;
        p[va] = quad.v + dv * quad.height;
        return p;
    };
    // u x v is the axis, so u then v turns counter-clockwise seen from the positive side.
    if ((quad.direction & 1) == 0) return {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    return {at(0, 0), at(0, 1), at(1, 1), at(1, 0)};
}

void QuadMerger::Merge(std::span<const PlaneQuad> quads, std::vector<PlaneQuad>& out) {
    out.clear();
    sorted_.assign(quads.begin(), quads.end());
    // Stable, so a plane passed through keeps the order it was given in.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const PlaneQuad& a, const PlaneQuad& b) {
        return a.direction != b.direction ? a.direction < b.direction : a.plane < b.plane;
    });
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

void QuadMerger::Sweep(const PlaneQuad& plane, std::int64_t uLow, std::int64_t vLow, std::size_t width, std::size_t height,
                       bool alongU, std::vector<PlaneQuad>& out) {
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
            PlaneQuad merged;
            merged.direction = plane.direction;
            merged.plane = plane.plane;
            const std::size_t u = alongU ? run : grow;
            const std::size_t v = alongU ? grow : run;
            merged.u = static_cast<std::int32_t>(uLow + static_cast<std::int64_t>(u));
            merged.v = static_cast<std::int32_t>(vLow + static_cast<std::int64_t>(v));
            merged.width = static_cast<std::int32_t>(alongU ? length : depth);
            merged.height = static_cast<std::int32_t>(alongU ? depth : length);
            merged.color = ColorOfKey(key);
            out.push_back(merged);
            run += length - 1;
        }
    }
}

}  // namespace vc::render
