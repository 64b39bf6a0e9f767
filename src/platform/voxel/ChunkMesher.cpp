#include "platform/voxel/ChunkMesher.h"

#include <algorithm>
#include <bit>

#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"

namespace vc::voxel {
namespace {

constexpr std::uint32_t kOpaqueBit = 0x80000000u;

// The chunk's cells with a one-cell border taken from its neighbours.
constexpr int kSide = kChunkSize + 2;
constexpr int PaddedIndex(int x, int y, int z) { return (x + 1) + (z + 1) * kSide + (y + 1) * kSide * kSide; }

// Step between padded cells across each face.
constexpr std::array<int, kFaceCount> kPaddedStep = {1, -1, kSide* kSide, -kSide* kSide, kSide, -kSide};

std::uint32_t CellCode(const Voxel& voxel) {
    if (voxel.IsEmpty()) return 0;
    std::uint32_t code = static_cast<std::uint32_t>(voxel.typeIndex) + 1u;
    if (voxel.opaque >= kFullyOpaque) code |= kOpaqueBit;
    return code;
}

// Hidden when the neighbour hides everything, or when two see-through voxels of one kind meet.
// `self` is never empty here, so equal codes mean a voxel of the same kind beside it. Branch-free:
// this runs six times per voxel.
std::uint32_t HiddenBit(std::uint32_t self, std::uint32_t neighbour) {
    const std::uint32_t opaqueNeighbour = neighbour >> 31;
    const std::uint32_t sameSeeThrough = static_cast<std::uint32_t>(neighbour == self) & ~(self >> 31);
    return (opaqueNeighbour | sameSeeThrough) & 1u;
}

}  // namespace

void ChunkMesher::FillPadded(const VoxelChunk& chunk, const ChunkNeighbours& neighbours) {
    std::fill(cells_.begin(), cells_.end(), 0u);
    for (int y = 0; y < kChunkSize; ++y) {
        for (int z = 0; z < kChunkSize; ++z) {
            for (int x = 0; x < kChunkSize; ++x) {
                cells_[static_cast<std::size_t>(PaddedIndex(x, y, z))] = CellCode(chunk.At(VoxelIndexOf(x, y, z)));
            }
        }
    }
    // One layer of each neighbour: the cells touching this chunk.
    constexpr int last = kChunkSize - 1;
    for (int a = 0; a < kChunkSize; ++a) {
        for (int b = 0; b < kChunkSize; ++b) {
            auto put = [&](Face face, int px, int py, int pz, int nx, int ny, int nz) {
                const VoxelChunk* neighbour = neighbours[static_cast<std::size_t>(face)];
                if (neighbour == nullptr) return;
                cells_[static_cast<std::size_t>(PaddedIndex(px, py, pz))] =
                    CellCode(neighbour->At(VoxelIndexOf(nx, ny, nz)));
            };
            put(Face::PosX, kChunkSize, a, b, 0, a, b);
            put(Face::NegX, -1, a, b, last, a, b);
            put(Face::PosY, a, kChunkSize, b, a, 0, b);
            put(Face::NegY, a, -1, b, a, last, b);
            put(Face::PosZ, a, b, kChunkSize, a, b, 0);
            put(Face::NegZ, a, b, -1, a, b, last);
        }
    }
}

void ChunkMesher::Build(const VoxelChunk& chunk, const ChunkNeighbours& neighbours,
                        const VoxelDefinitionTable& definitions, ChunkMesh& out) {
    out.Clear();
    meshed_.resize(static_cast<std::size_t>(definitions.Count()));
    for (int i = 0; i < definitions.Count(); ++i) {
        meshed_[static_cast<std::size_t>(i)] = IsMeshed(definitions.At(i)->renderType) ? 1 : 0;
    }
    FillPadded(chunk, neighbours);

    // First pass: which faces show. Each shown face sets its bit in the row of its direction and
    // slice, so the merge below visits shown faces only.
    rows_.fill(0);
    bool anyFace = false;
    int index = 0;
    for (int y = 0; y < kChunkSize; ++y) {
        for (int z = 0; z < kChunkSize; ++z) {
            int padded = PaddedIndex(0, y, z);
            for (int x = 0; x < kChunkSize; ++x, ++index, ++padded) {
                const Voxel& voxel = chunk.At(index);
                if (voxel.IsEmpty() || voxel.typeIndex >= meshed_.size() || meshed_[voxel.typeIndex] == 0) continue;
                const std::uint32_t* const cells = cells_.data() + padded;
                const std::uint32_t self = *cells;
                std::uint32_t mask = 0;
                for (int face = 0; face < kFaceCount; ++face) {
                    const std::uint32_t other = cells[kPaddedStep[static_cast<std::size_t>(face)]];
                    mask |= (HiddenBit(self, other) ^ 1u) << face;
                }
                if (mask == 0) continue;
                anyFace = true;
                const int coords[3] = {x, y, z};
                for (int face = 0; face < kFaceCount; ++face) {
                    if ((mask >> face & 1u) == 0) continue;
                    const int axis = face / 2;
                    const int u = coords[(axis + 1) % 3];
                    std::uint16_t& row =
                        rows_[static_cast<std::size_t>(RowIndex(face, coords[axis], coords[(axis + 2) % 3]))];
                    row = static_cast<std::uint16_t>(row | (1u << u));
                }
                colors_[static_cast<std::size_t>(index)] = voxel.color;
            }
        }
    }
    if (!anyFace) return;
    MergeFaces(out);
}

void ChunkMesher::MergeFaces(ChunkMesh& out) {
    // Voxel index steps along x, y and z.
    constexpr int kStride[3] = {1, kChunkSize * kChunkSize, kChunkSize};
    for (int face = 0; face < kFaceCount; ++face) {
        const int axis = face / 2;
        const int uStride = kStride[(axis + 1) % 3];
        const int vStride = kStride[(axis + 2) % 3];
        for (int slice = 0; slice < kChunkSize; ++slice) {
            std::uint16_t* rows = rows_.data() + RowIndex(face, slice, 0);
            const int sliceBase = slice * kStride[axis];
            for (int v = 0; v < kChunkSize; ++v) {
                // Each run of shown faces of one colour along u is widened as far as it goes, then
                // grown along v while the next row shows the same run in the same colour.
                while (rows[v] != 0) {
                    const int u = std::countr_zero(rows[v]);
                    const int rowBase = sliceBase + v * vStride;
                    const Color32 color = colors_[static_cast<std::size_t>(rowBase + u * uStride)];
                    int width = 1;
                    while (u + width < kChunkSize && ((rows[v] >> (u + width)) & 1) != 0 &&
                           colors_[static_cast<std::size_t>(rowBase + (u + width) * uStride)] == color) {
                        ++width;
                    }
                    const auto run = static_cast<std::uint16_t>(((1u << width) - 1u) << u);
                    int height = 1;
                    for (; v + height < kChunkSize; ++height) {
                        if ((rows[v + height] & run) != run) break;
                        const int nextBase = sliceBase + (v + height) * vStride;
                        bool same = true;
                        for (int du = 0; du < width && same; ++du) {
                            same = colors_[static_cast<std::size_t>(nextBase + (u + du) * uStride)] == color;
                        }
                        if (!same) break;
                    }
                    for (int dv = 0; dv < height; ++dv) rows[v + dv] = static_cast<std::uint16_t>(rows[v + dv] & ~run);
                    out.quads.push_back({static_cast<Face>(face), static_cast<std::uint8_t>(slice),
                                         static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v),
                                         static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height), color});
                }
            }
        }
    }
}

}  // namespace vc::voxel
