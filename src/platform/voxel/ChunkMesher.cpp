/*
 * Turns a chunk's voxels into coloured rectangles of visible faces, working on rows of bits
 * instead of cell by cell. Build marks which voxel types are drawn, then fills bit rows of the
 * drawn cells and a padded grid of opaque cells that reaches one cell into the six neighbours.
 * From these FindShownFaces derives the uncovered faces, sorted by direction and slice, and
 * MergeFaces joins those of equal colour into quads. The steps pass their results on through
 * member arrays, so they must run in that order, and one mesher cannot serve two builds at once.
 */
#include "platform/voxel/ChunkMesher.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"

namespace vc::voxel {
namespace {

constexpr int kLast = kChunkSize - 1;
// The low 16 bits, one for each cell of a row.
constexpr std::uint32_t kRowBits = (1u << kChunkSize) - 1u;

// An empty voxel counts as not opaque whatever its opacity value says.
bool IsOpaque(const Voxel& voxel) { return !voxel.IsEmpty() && voxel.opaque >= kFullyOpaque; }

// The voxel beside (x, y, z) across `face`, in this chunk or its neighbour; null where no
// neighbour chunk exists.
const Voxel* VoxelBeside(const VoxelChunk& chunk, const ChunkNeighbours& neighbours, int x, int y, int z, int face) {
    // Faces come in pairs per axis, positive side first, so face / 2 is the axis of the step.
    const glm::ivec3 step = kFaceShapes[static_cast<std::size_t>(face)].normal;
    glm::ivec3 cell = glm::ivec3(x, y, z) + step;
    const VoxelChunk* owner = &chunk;
    if (cell[face / 2] < 0 || cell[face / 2] > kLast) {
        owner = neighbours[static_cast<std::size_t>(face)];
        if (owner == nullptr) return nullptr;
        // Wraps to the touching layer of the neighbour: -1 becomes 15 and 16 becomes 0.
        cell[face / 2] = (cell[face / 2] + kChunkSize) % kChunkSize;
    }
    return &owner->At(VoxelIndexOf(cell.x, cell.y, cell.z));
}

// Two see-through voxels of one kind hide the faces between them: the inside of water or glass.
bool SameSeeThrough(const Voxel& self, const Voxel* beside) {
    // With no neighbour chunk beside is null, so the face at that border stays shown.
    return beside != nullptr && !beside->IsEmpty() && beside->opaque < kFullyOpaque &&
           beside->typeIndex == self.typeIndex;
}

// A bit per x of the opaque voxels in a row of 16 voxels.
std::uint32_t OpaqueBits(const Voxel* row, int step) {
    // A step of 1 walks along x; a step of 16 walks along z, and bit x then stands for z.
    std::uint32_t bits = 0;
    for (int x = 0; x < kChunkSize; ++x) bits |= static_cast<std::uint32_t>(IsOpaque(row[x * step])) << x;
    return bits;
}

}  // namespace

// Fills the drawn rows first and returns false when they are all empty, which spares the work on
// the opaque grid. Needs meshed_ to be filled already. The kept masks can decline the first half,
// in which case the drawn rows are read from the voxels while the opaque grid still comes from the
// kept masks.
bool ChunkMesher::FillMasks(const VoxelChunk& chunk, const ChunkNeighbours& neighbours, MaskSource source) {
    if (source == MaskSource::Voxels || !FillDrawnFromKeptMasks(chunk)) FillDrawnFromVoxels(chunk);
    std::uint32_t anyMeshed = 0;
    for (const std::uint16_t row : meshedRows_) anyMeshed |= row;
    if (anyMeshed == 0) return false;
    if (source == MaskSource::Voxels) {
        FillOpaqueFromVoxels(chunk, neighbours);
    } else {
        FillOpaqueFromKeptMasks(chunk, neighbours);
    }
    return true;
}

bool ChunkMesher::FillDrawnFromKeptMasks(const VoxelChunk& chunk) {
    // Which opacity classes are drawn: a definition's opacity follows from its render type, so each
    // class is drawn or left out as a whole; a class holding both (voxels whose opacity does not
    // match their definition) needs each voxel's definition looked at.
    constexpr std::uint8_t kDrawn = 1;
    constexpr std::uint8_t kLeftOut = 2;
    std::array<std::uint8_t, 3> byClass{};
    // The last entry of meshed_ is always 0, so clamping a type index beyond the table to it makes
    // that voxel undrawn instead of reading out of bounds.
    const auto sentinel = static_cast<std::uint32_t>(meshed_.size() - 1);
    for (const VoxelKindCount& kind : chunk.Masks().Kinds()) {
        const bool drawn = meshed_[std::min<std::uint32_t>(kind.typeIndex, sentinel)] != 0;
        // Collects both answers as flags: a class with drawn and undrawn kinds ends as 1 | 2 = 3,
        // and one with no kinds stays 0.
        byClass[static_cast<std::size_t>(kind.opacity)] |= drawn ? kDrawn : kLeftOut;
    }
    const auto select = [&](OpacityClass opacity) -> std::uint16_t {
        return byClass[static_cast<std::size_t>(opacity)] == kDrawn ? 0xFFFF : 0;
    };
    // Leaves before any row is written, so the fallback starts from nothing half done.
    for (const std::uint8_t drawn : byClass) {
        if (drawn == (kDrawn | kLeftOut)) return false;
    }
    const std::uint16_t full = select(OpacityClass::Full);
    const std::uint16_t seeThrough = select(OpacityClass::SeeThrough);
    const std::uint16_t clear = select(OpacityClass::Clear);
    const VoxelChunkMasks& masks = chunk.Masks();
    for (std::size_t row = 0; row < meshedRows_.size(); ++row) {
        const std::uint32_t present = masks.Present()[row];
        const std::uint32_t opaque = masks.Opaque()[row];
        const std::uint32_t zero = masks.Clear()[row];
        // Cells that are present but neither opaque nor clear form the see-through class. With
        // present 0111, opaque 0001 and clear 0010, that is 0100; each class then passes whole or
        // not at all.
        const std::uint32_t shown = (opaque & full) | (zero & clear) | (present & ~opaque & ~zero & seeThrough);
        meshedRows_[row] = static_cast<std::uint16_t>(shown);
        // Holds every drawn cell that is not opaque, the clear ones included, because those are
        // the cells whose hidden faces depend on the type beside them.
        seeThroughRows_[row] = static_cast<std::uint16_t>(shown & ~opaque);
    }
    return true;
}

// Decides cell by cell from the type and opacity stored in each voxel, so it also handles classes
// that mix drawn and undrawn kinds.
void ChunkMesher::FillDrawnFromVoxels(const VoxelChunk& chunk) {
    const auto sentinel = static_cast<std::uint32_t>(meshed_.size() - 1);
    const std::uint8_t* meshed = meshed_.data();
    const Voxel* voxel = chunk.voxels.data();
    // The pointer moves 16 voxels per row, relying on the storage order: x fastest, then z, then
    // y.
    for (std::size_t row = 0; row < meshedRows_.size(); ++row, voxel += kChunkSize) {
        std::uint32_t opaque = 0;
        std::uint32_t shown = 0;
        for (int x = 0; x < kChunkSize; ++x) {
            const Voxel& v = voxel[x];
            const std::uint32_t present = v.hasContent != 0 ? 1u : 0u;
            opaque |= (present & static_cast<std::uint32_t>(v.opaque >= kFullyOpaque)) << x;
            // Both operands are 0 or 1, so the AND yields a single bit to shift into place without
            // a branch.
            shown |= (present & meshed[std::min<std::uint32_t>(v.typeIndex, sentinel)]) << x;
        }
        meshedRows_[row] = static_cast<std::uint16_t>(shown);
        seeThroughRows_[row] = static_cast<std::uint16_t>(shown & ~opaque);
    }
}

// Builds the padded grid: cell (x, y, z) sits in row (y + 1, z + 1) at bit x + 1, which leaves
// bits 0 and 17 and the outer rows for the neighbours. A missing neighbour leaves zeros, so faces
// on that border count as uncovered. The outer corner rows stay zero too; a face looks one step
// along one axis and does not reach them.
void ChunkMesher::FillOpaqueFromKeptMasks(const VoxelChunk& chunk, const ChunkNeighbours& neighbours) {
    opaque_.fill(0);
    const VoxelChunkMasks::Rows& own = chunk.Masks().Opaque();
    for (int y = 0; y < kChunkSize; ++y) {
        for (int z = 0; z < kChunkSize; ++z) {
            opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 1))] =
                static_cast<std::uint32_t>(own[static_cast<std::size_t>(y * kChunkSize + z)]) << 1;
        }
    }
    // One layer of each neighbour: the cells touching this chunk.
    const auto opaqueOf = [&](Face face) -> const VoxelChunkMasks::Rows* {
        const VoxelChunk* n = neighbours[static_cast<std::size_t>(face)];
        return n == nullptr ? nullptr : &n->Masks().Opaque();
    };
    const auto at = [](const VoxelChunkMasks::Rows& rows, int y, int z) -> std::uint32_t {
        return rows[static_cast<std::size_t>(y * kChunkSize + z)];
    };
    // The neighbour above touches with its lowest layer, y = 0; the one below touches with its
    // highest, y = 15. The z neighbours follow the same pattern.
    if (const VoxelChunkMasks::Rows* n = opaqueOf(Face::PosY)) {
        for (int z = 0; z < kChunkSize; ++z) {
            opaque_[static_cast<std::size_t>(PaddedRow(kPadded - 1, z + 1))] = at(*n, 0, z) << 1;
        }
    }
    if (const VoxelChunkMasks::Rows* n = opaqueOf(Face::NegY)) {
        for (int z = 0; z < kChunkSize; ++z) {
            opaque_[static_cast<std::size_t>(PaddedRow(0, z + 1))] = at(*n, kLast, z) << 1;
        }
    }
    if (const VoxelChunkMasks::Rows* n = opaqueOf(Face::PosZ)) {
        for (int y = 0; y < kChunkSize; ++y) {
            opaque_[static_cast<std::size_t>(PaddedRow(y + 1, kPadded - 1))] = at(*n, y, 0) << 1;
        }
    }
    if (const VoxelChunkMasks::Rows* n = opaqueOf(Face::NegZ)) {
        for (int y = 0; y < kChunkSize; ++y) {
            opaque_[static_cast<std::size_t>(PaddedRow(y + 1, 0))] = at(*n, y, kLast) << 1;
        }
    }
    // The x neighbours give one bit per row: their cell at x = 0 (or 15).
    if (const VoxelChunkMasks::Rows* n = opaqueOf(Face::PosX)) {
        for (int y = 0; y < kChunkSize; ++y) {
            for (int z = 0; z < kChunkSize; ++z) {
                // Cell 0 of the neighbour lands at bit 17, just past this chunk's cell 15 at bit
                // 16. It is ORed in, so the chunk's own rows must be written first.
                opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 1))] |= (at(*n, y, z) & 1u) << (kChunkSize + 1);
            }
        }
    }
    if (const VoxelChunkMasks::Rows* n = opaqueOf(Face::NegX)) {
        for (int y = 0; y < kChunkSize; ++y) {
            for (int z = 0; z < kChunkSize; ++z) {
                // Shifting by 15 leaves the neighbour's last cell at bit 0, just before this
                // chunk's cell 0.
                opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 1))] |= at(*n, y, z) >> kLast;
            }
        }
    }
}

// Gives the same padded layout as FillOpaqueFromKeptMasks, but tests the voxels of this chunk and
// its neighbours directly. A change to the layout has to be made in both.
void ChunkMesher::FillOpaqueFromVoxels(const VoxelChunk& chunk, const ChunkNeighbours& neighbours) {
    opaque_.fill(0);
    const Voxel* voxel = chunk.voxels.data();
    for (int y = 0; y < kChunkSize; ++y) {
        for (int z = 0; z < kChunkSize; ++z, voxel += kChunkSize) {
            opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 1))] = OpaqueBits(voxel, 1) << 1;
        }
    }
    // One layer of each neighbour: the cells touching this chunk.
    constexpr int kRowStep = kChunkSize;
    if (const VoxelChunk* n = neighbours[static_cast<std::size_t>(Face::PosY)]) {
        for (int z = 0; z < kChunkSize; ++z) {
            opaque_[static_cast<std::size_t>(PaddedRow(kChunkSize + 1, z + 1))] =
                OpaqueBits(&n->At(VoxelIndexOf(0, 0, z)), 1) << 1;
        }
    }
    if (const VoxelChunk* n = neighbours[static_cast<std::size_t>(Face::NegY)]) {
        for (int z = 0; z < kChunkSize; ++z) {
            opaque_[static_cast<std::size_t>(PaddedRow(0, z + 1))] = OpaqueBits(&n->At(VoxelIndexOf(0, kLast, z)), 1)
                                                                     << 1;
        }
    }
    if (const VoxelChunk* n = neighbours[static_cast<std::size_t>(Face::PosZ)]) {
        for (int y = 0; y < kChunkSize; ++y) {
            opaque_[static_cast<std::size_t>(PaddedRow(y + 1, kChunkSize + 1))] =
                OpaqueBits(&n->At(VoxelIndexOf(0, y, 0)), 1) << 1;
        }
    }
    if (const VoxelChunk* n = neighbours[static_cast<std::size_t>(Face::NegZ)]) {
        for (int y = 0; y < kChunkSize; ++y) {
            opaque_[static_cast<std::size_t>(PaddedRow(y + 1, 0))] = OpaqueBits(&n->At(VoxelIndexOf(0, y, kLast)), 1)
                                                                     << 1;
        }
    }
    // The x neighbours give one bit per row: their column at x = 0 (or 15) runs along z.
    if (const VoxelChunk* n = neighbours[static_cast<std::size_t>(Face::PosX)]) {
        for (int y = 0; y < kChunkSize; ++y) {
            // Reads the 16 voxels at x = 0 of this layer in one go; bit z of the result belongs to
            // row z.
            const std::uint32_t bits = OpaqueBits(&n->At(VoxelIndexOf(0, y, 0)), kRowStep);
            for (int z = 0; z < kChunkSize; ++z) {
                opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 1))] |= (bits >> z & 1u) << (kChunkSize + 1);
            }
        }
    }
    if (const VoxelChunk* n = neighbours[static_cast<std::size_t>(Face::NegX)]) {
        for (int y = 0; y < kChunkSize; ++y) {
            const std::uint32_t bits = OpaqueBits(&n->At(VoxelIndexOf(kLast, y, 0)), kRowStep);
            for (int z = 0; z < kChunkSize; ++z) {
                opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 1))] |= bits >> z & 1u;
            }
        }
    }
}

// Works out the uncovered faces 16 cells at a time, then files them by face, slice and row so that
// MergeFaces can scan each plane along its own u axis. The colour bits are turned the same way.
// They are stored under the positive face of each axis and serve both directions.
void ChunkMesher::FindShownFaces(const VoxelChunk& chunk, const ChunkNeighbours& neighbours,
                                 const VoxelChunkMasks& masks) {
    // The x and y faces are ORed in bit by bit below, and rows without drawn cells are skipped, so
    // leftovers from an earlier chunk would otherwise survive.
    rows_.fill(0);
    sameAlongU_.fill(0);
    sameAlongV_.fill(0);
    for (int y = 0; y < kChunkSize; ++y) {
        for (int z = 0; z < kChunkSize; ++z) {
            const int row = y * kChunkSize + z;
            const std::uint32_t meshed = meshedRows_[static_cast<std::size_t>(row)];
            if (meshed == 0) continue;
            // Cell x is at bit x + 1 here. Shifting by 2 therefore lines up the cell at x + 1 with
            // bit x, while no shift lines up the one at x - 1; for x = 3 these are bits 5 and 3.
            // The rows beside in y and z need a shift of 1 to drop the padding bit.
            const std::uint32_t centre = opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 1))];
            // A face shows where the cell beside it, one step along its normal, is not opaque.
            std::array<std::uint32_t, kFaceCount> shown = {
                meshed & ~(centre >> 2),
                meshed & ~centre,
                meshed & ~(opaque_[static_cast<std::size_t>(PaddedRow(y + 2, z + 1))] >> 1),
                meshed & ~(opaque_[static_cast<std::size_t>(PaddedRow(y, z + 1))] >> 1),
                meshed & ~(opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z + 2))] >> 1),
                meshed & ~(opaque_[static_cast<std::size_t>(PaddedRow(y + 1, z))] >> 1),
            };
            // Opaque cells are settled by the masks alone. Only drawn cells that are not opaque
            // need a look at the voxel beside them, since the masks do not tell types apart.
            if (const std::uint32_t seeThrough = seeThroughRows_[static_cast<std::size_t>(row)]; seeThrough != 0) {
                for (int face = 0; face < kFaceCount; ++face) {
                    for (std::uint32_t bits = shown[static_cast<std::size_t>(face)] & seeThrough; bits != 0;
                         bits &= bits - 1) {
                        // Takes the lowest set bit; the loop's bits &= bits - 1 then clears it, so
                        // the cost follows the number of candidate faces.
                        const int x = std::countr_zero(bits);
                        const Voxel& self = chunk.At(VoxelIndexOf(x, y, z));
                        if (SameSeeThrough(self, VoxelBeside(chunk, neighbours, x, y, z, face))) {
                            shown[static_cast<std::size_t>(face)] &= ~(1u << x);
                        }
                    }
                }
            }
            // Rows run along each face's u axis: x faces along y, y faces along z, z faces along x;
            // the colour bits go with them, where a face of that axis shows.
            const auto sameX = static_cast<std::uint32_t>(masks.SameColorAlongX()[static_cast<std::size_t>(row)]);
            const auto sameY = static_cast<std::uint32_t>(masks.SameColorAlongY()[static_cast<std::size_t>(row)]);
            const auto sameZ = static_cast<std::uint32_t>(masks.SameColorAlongZ()[static_cast<std::size_t>(row)]);
            // For x faces the slice is x, the row is z and the bit is y, so this row along x is
            // scattered over up to 16 slices. The +x face of cell (5, 2, 7) becomes bit 2 of row 7
            // in slice 5. Both directions are visited together because they share the colour bits.
            for (std::uint32_t bits = (shown[0] | shown[1]) & kRowBits; bits != 0; bits &= bits - 1) {
                const auto x = static_cast<std::uint32_t>(std::countr_zero(bits));
                const auto at = static_cast<std::size_t>(RowIndex(0, static_cast<int>(x), z));
                const auto opposite = static_cast<std::size_t>(RowIndex(1, static_cast<int>(x), z));
                // ORed, since each y adds its own bit to the same row.
                rows_[at] = static_cast<std::uint16_t>(rows_[at] | (shown[0] >> x & 1u) << y);
                rows_[opposite] = static_cast<std::uint16_t>(rows_[opposite] | (shown[1] >> x & 1u) << y);
                sameAlongU_[at] = static_cast<std::uint16_t>(sameAlongU_[at] | (sameY >> x & 1u) << y);
                sameAlongV_[at] = static_cast<std::uint16_t>(sameAlongV_[at] | (sameZ >> x & 1u) << y);
            }
            // For y faces the slice is y, the row is x and the bit is z, so u steps follow the
            // colour bits along z and v steps those along x.
            for (std::uint32_t bits = (shown[2] | shown[3]) & kRowBits; bits != 0; bits &= bits - 1) {
                const auto x = static_cast<std::uint32_t>(std::countr_zero(bits));
                const auto at = static_cast<std::size_t>(RowIndex(2, y, static_cast<int>(x)));
                const auto opposite = static_cast<std::size_t>(RowIndex(3, y, static_cast<int>(x)));
                rows_[at] = static_cast<std::uint16_t>(rows_[at] | (shown[2] >> x & 1u) << z);
                rows_[opposite] = static_cast<std::uint16_t>(rows_[opposite] | (shown[3] >> x & 1u) << z);
                sameAlongU_[at] = static_cast<std::uint16_t>(sameAlongU_[at] | (sameZ >> x & 1u) << z);
                sameAlongV_[at] = static_cast<std::uint16_t>(sameAlongV_[at] | (sameX >> x & 1u) << z);
            }
            // For z faces u is x itself, so the whole row is stored unturned. Each pair of y and z
            // comes by once, which is why plain assignment is enough.
            const auto at = static_cast<std::size_t>(RowIndex(4, z, y));
            rows_[at] = static_cast<std::uint16_t>(shown[4] & kRowBits);
            rows_[static_cast<std::size_t>(RowIndex(5, z, y))] = static_cast<std::uint16_t>(shown[5] & kRowBits);
            sameAlongU_[at] = static_cast<std::uint16_t>(sameX);
            sameAlongV_[at] = static_cast<std::uint16_t>(sameY);
        }
    }
}

void ChunkMesher::Build(const VoxelChunk& chunk, const ChunkNeighbours& neighbours,
                        const VoxelDefinitionTable& definitions, ChunkMesh& out, MaskSource source) {
    out.Clear();
    // One entry more than there are definitions; the extra one is the sentinel for unknown type
    // indices.
    meshed_.resize(static_cast<std::size_t>(definitions.Count()) + 1);
    for (int i = 0; i < definitions.Count(); ++i) {
        meshed_[static_cast<std::size_t>(i)] = IsMeshed(definitions.At(i)->renderType) ? 1 : 0;
    }
    meshed_.back() = 0;
    // Nothing is drawn, so the mesh stays empty as cleared above.
    if (!FillMasks(chunk, neighbours, source)) return;
    const VoxelChunkMasks* masks = &chunk.Masks();
    // When the voxels are the source, the colour bits are rebuilt from them as well, so that faces
    // and colours describe the same state.
    if (source == MaskSource::Voxels) {
        ownMasks_.Rebuild(chunk.voxels);
        masks = &ownMasks_;
    }
    FindShownFaces(chunk, neighbours, *masks);
    MergeFaces(chunk, out);
}

// Covers the shown faces of every slice with rectangles, greedily and widest first along u. It
// uses up rows_ by clearing the faces it has covered, so a second call needs FindShownFaces again.
// Quads come out ordered by face and then by slice.
void ChunkMesher::MergeFaces(const VoxelChunk& chunk, ChunkMesh& out) {
    // Voxel index steps along x, y and z.
    constexpr int kStride[3] = {1, kChunkSize * kChunkSize, kChunkSize};
    const Voxel* voxels = chunk.voxels.data();
    firstCells_.clear();
    for (int face = 0; face < kFaceCount; ++face) {
        const int axis = face / 2;
        // The u and v axes are the next two after the face's own, in cyclic order. For y faces u
        // is z with a step of 16 and v is x with a step of 1.
        const int uStride = kStride[(axis + 1) % 3];
        const int vStride = kStride[(axis + 2) % 3];
        // Both faces of an axis share its colour bits, kept under the one facing +axis.
        const int colorFace = axis * 2;
        for (int slice = 0; slice < kChunkSize; ++slice) {
            std::uint16_t* rows = rows_.data() + RowIndex(face, slice, 0);
            const std::uint16_t* sameU = sameAlongU_.data() + RowIndex(colorFace, slice, 0);
            const std::uint16_t* sameV = sameAlongV_.data() + RowIndex(colorFace, slice, 0);
            const int sliceBase = slice * kStride[axis];
            // Most rows of most slices show nothing: only those that do are visited.
            std::uint32_t occupied = 0;
            // Noted before merging begins; a row emptied later by a quad grown from below is
            // passed over by the while loop.
            for (int v = 0; v < kChunkSize; ++v) occupied |= static_cast<std::uint32_t>(rows[v] != 0) << v;
            for (; occupied != 0; occupied &= occupied - 1) {
                const int v = std::countr_zero(occupied);
                // Each run of shown faces of one colour along u is widened as far as it goes, then
                // grown along v while the next row shows the same run, each cell in the colour of
                // the one before it.
                while (rows[v] != 0) {
                    const std::uint32_t bits = rows[v];
                    const int u = std::countr_zero(bits);
                    const int shownRun = std::countr_one(bits >> u);
                    // Bit i of sameU says that cell i has the colour of cell i - 1, so the count
                    // starts at u + 1. With faces shown at 1 to 5 and colour bits at 2 and 3, u is
                    // 1, shownRun 5 and sameRun 2, which makes width 3 and run 1110.
                    const int sameRun = std::countr_one(static_cast<std::uint32_t>(sameU[v]) >> (u + 1));
                    const int width = std::min(shownRun, sameRun + 1);
                    const auto run = static_cast<std::uint16_t>(((1u << width) - 1u) << u);
                    int height = 1;
                    // The bound is tested first, so no row past the slice is read. Comparing each
                    // row with the one before it is enough, as the first row is already of one
                    // colour.
                    while (v + height < kChunkSize && (rows[v + height] & run) == run &&
                           (sameV[v + height] & run) == run) {
                        ++height;
                    }
                    // Clearing the covered cells puts each face in exactly one quad and lets the
                    // while loop end.
                    for (int dv = 0; dv < height; ++dv) rows[v + dv] = static_cast<std::uint16_t>(rows[v + dv] & ~run);
                    // Voxel indices reach 4095 at most, so they fit 16 bits. One entry goes in per
                    // quad, in the same order, so the last loop can pair them by index.
                    firstCells_.push_back(static_cast<std::uint16_t>(sliceBase + v * vStride + u * uStride));
                    // The colour is a blank until the loop at the end fills it in from the quad's
                    // first cell, which speaks for all its cells.
                    out.quads.push_back({static_cast<Face>(face), static_cast<std::uint8_t>(slice),
                                         static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v),
                                         static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height),
                                         Color32{}});
                }
            }
        }
    }
    // The colours are read last, all loads at once: a chunk not meshed lately is out of the cache,
    // and reads that wait on nothing overlap where reads between bit scans would queue.
    for (std::size_t q = 0; q < firstCells_.size(); ++q) out.quads[q].color = voxels[firstCells_[q]].color;
}

}  // namespace vc::voxel
