#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/voxel/ChunkMesh.h"
#include "platform/voxel/Color32.h"

namespace vc::render {

// A rectangle of whole unit faces in one axis plane, facing one way in one colour. `direction`
// is in voxel::Face order (+x, -x, +y, -y, +z, -z); `plane` is the face's coordinate along its
// axis; `u` and `v` are its low corner along the two axes that follow (x -> y, z; y -> z, x;
// z -> x, y), `width` and `height` its extent along them.
struct PlaneQuad {
    std::uint8_t direction = 0;
    std::int32_t plane = 0;
    std::int32_t u = 0;
    std::int32_t v = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
    voxel::Color32 color;

    friend bool operator==(const PlaneQuad&, const PlaneQuad&) = default;
};

// A chunk's quad placed in a space where the chunk's low corner stands at `chunkLow`.
PlaneQuad PlaneQuadOf(const voxel::ChunkQuad& quad, const glm::ivec3& chunkLow);

// The quad's corners in drawing order, counter-clockwise seen from the side it faces: the corners
// of the face table, as for a chunk's quad.
std::array<glm::ivec3, 4> CornersOf(const PlaneQuad& quad);

// The unit normal of a direction.
glm::ivec3 NormalOf(int direction);

// Merges rectangles that lie in one plane, face one way and share a colour into as few larger
// ones as a greedy sweep finds: faces cut apart by chunk borders become one again. The merged
// quads cover exactly the unit faces the input covered, each in its colour. A plane whose input
// overlaps itself (no voxel mesh does that) is passed through unchanged, so what is drawn stays
// what was given. Keeps its work memory between calls.
class QuadMerger {
public:
    // Replaces `out` with the merged quads, grouped by direction in Face order and, within a
    // direction, by plane from low to high.
    void Merge(std::span<const PlaneQuad> quads, std::vector<PlaneQuad>& out);

private:
    void MergePlane(std::span<const PlaneQuad> quads, std::vector<PlaneQuad>& out);
    // The same for a plane whose quads fit 64 x 64 cells (any region of up to four chunks a
    // side), on bit masks, one colour at a time: a word per row and per column says which cells
    // hold a face of that colour, so the work follows the quads, not the plane's area. False
    // when the plane overlaps itself.
    bool MergeSmallPlane(std::span<const PlaneQuad> quads, std::int64_t uLow, std::int64_t vLow, std::size_t width,
                         std::size_t height, std::vector<PlaneQuad>& out);
    // One greedy sweep over the cells of one colour, `lines` holding a bit per cell along each
    // row (alongU) or column from line `first` on; cleared as it goes. Returns how many quads it
    // takes, and puts them in `out` when `emit`.
    template <bool alongU, bool emit>
    std::size_t SweepBits(const PlaneQuad& plane, voxel::Color32 color, std::int64_t uLow, std::int64_t vLow,
                          std::span<std::uint64_t> lines, std::size_t first, std::vector<PlaneQuad>& out);
    // The lines from `first` up to `end` that a colour's quads cross.
    struct Lines {
        std::size_t first = 0;
        std::size_t end = 0;
        std::span<std::uint64_t> Of(std::vector<std::uint64_t>& all) const {
            return std::span(all).subspan(first, end - first);
        }
    };
    // Fills byColor_ with the quads' colours above their places, ordered by colour and then place.
    void GroupByColor(std::span<const PlaneQuad> quads);
    // Sets the bits of the cells of the colour group byColor_[first, last) in rowBits_ (rows)
    // or columnBits_.
    Lines FillColorLines(std::span<const PlaneQuad> quads, std::size_t first, std::size_t last, std::int64_t uLow,
                         std::int64_t vLow, bool rows);
    // One greedy sweep of cells_ (cleared as it goes), runs taken along u or along v first.
    void Sweep(const PlaneQuad& plane, std::int64_t uLow, std::int64_t vLow, std::size_t width, std::size_t height,
               bool alongU, std::vector<PlaneQuad>& out);

    std::vector<PlaneQuad> sorted_;
    std::vector<std::size_t> buckets_;
    // Per unit cell of the plane being merged: 0 when empty, else a marker bit and the colour.
    std::vector<std::uint64_t> cells_;
    std::vector<std::uint64_t> filled_;
    std::vector<PlaneQuad> sweep_;
    // For MergeSmallPlane: the plane's quads by colour (the colour above the quad's place in the
    // plane), the cells any quad covers by row, and one colour's cells by row (bits along u) and
    // by column (bits along v), clear between colours.
    std::vector<std::uint64_t> byColor_;
    // For GroupByColor: the plane's colours by group, each quad's group, the groups in colour
    // order, where each group's quads go, and a hash table from colour to group (a slot is in
    // use when its stamp is the current one).
    static constexpr int kColorSlotBits = 9;
    static constexpr std::size_t kColorSlots = std::size_t{1} << kColorSlotBits;
    static constexpr std::size_t kMaxGroupedColors = kColorSlots / 2;
    std::vector<std::uint32_t> colors_;
    std::vector<std::uint16_t> groupOf_;
    std::vector<std::uint64_t> order_;
    std::vector<std::size_t> starts_;
    std::array<std::uint32_t, kColorSlots> slotStamp_{};
    std::array<std::uint16_t, kColorSlots> slotGroup_{};
    std::uint32_t stamp_ = 0;
    std::vector<std::uint64_t> occupied_;
    std::vector<std::uint64_t> rowBits_;
    std::vector<std::uint64_t> columnBits_;
};

}  // namespace vc::render
