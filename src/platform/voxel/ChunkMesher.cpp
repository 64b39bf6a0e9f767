#include "platform/voxel/ChunkMesher.h"

#include <algorithm>
#include <bit>

#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"

namespace vc::voxel {
namespace {

struct FaceShape {
    glm::vec3 normal;
    // Corners of the unit cell, counter-clockwise seen from outside.
    std::array<glm::vec3, 4> corners;
};

constexpr std::array<FaceShape, kFaceCount> kFaces = {{
    {{1, 0, 0}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}},
    {{-1, 0, 0}, {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}}},
    {{0, 1, 0}, {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}}},
    {{0, -1, 0}, {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}}},
    {{0, 0, 1}, {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}}},
    {{0, 0, -1}, {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}},
}};

constexpr std::uint32_t kOpaqueBit = 0x80000000u;

// The chunk's cells with a one-cell border taken from its neighbours.
constexpr int kSide = kChunkSize + 2;
constexpr int PaddedIndex(int x, int y, int z) { return (x + 1) + (z + 1) * kSide + (y + 1) * kSide * kSide; }

// Step between padded cells across each face.
constexpr std::array<int, kFaceCount> kPaddedStep = {1, -1, kSide * kSide, -kSide * kSide, kSide, -kSide};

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

void AppendQuad(MeshData& out, const FaceShape& face, const glm::vec3& origin, Color32 color) {
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (const glm::vec3& corner : face.corners) {
        out.positions.push_back(origin + corner);
        out.normals.push_back(face.normal);
        out.colors.push_back(color);
    }
    for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + offset);
}

// Faces per six-bit mask, without a library call for the bit count.
constexpr std::array<std::uint8_t, 64> kFacesInMask = [] {
    std::array<std::uint8_t, 64> counts{};
    for (unsigned mask = 0; mask < 64; ++mask) counts[mask] = static_cast<std::uint8_t>(std::popcount(mask));
    return counts;
}();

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
                cells_[static_cast<std::size_t>(PaddedIndex(px, py, pz))] = CellCode(neighbour->At(VoxelIndexOf(nx, ny, nz)));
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
                        const VoxelDefinitionTable& definitions, MeshData& out) {
    out.Clear();
    meshed_.resize(static_cast<std::size_t>(definitions.Count()));
    for (int i = 0; i < definitions.Count(); ++i) {
        meshed_[static_cast<std::size_t>(i)] = IsMeshed(definitions.At(i)->renderType) ? 1 : 0;
    }
    FillPadded(chunk, neighbours);

    // First pass: which faces show, so the buffers grow once.
    std::size_t faces = 0;
    int index = 0;
    for (int y = 0; y < kChunkSize; ++y) {
        for (int z = 0; z < kChunkSize; ++z) {
            int padded = PaddedIndex(0, y, z);
            for (int x = 0; x < kChunkSize; ++x, ++index, ++padded) {
                const Voxel& voxel = chunk.At(index);
                std::uint32_t mask = 0;
                if (!voxel.IsEmpty() && voxel.typeIndex < meshed_.size() && meshed_[voxel.typeIndex] != 0) {
                    const std::uint32_t* const cells = cells_.data() + padded;
                    const std::uint32_t self = *cells;
                    for (int face = 0; face < kFaceCount; ++face) {
                        const std::uint32_t other = cells[kPaddedStep[static_cast<std::size_t>(face)]];
                        mask |= (HiddenBit(self, other) ^ 1u) << face;
                    }
                }
                faceMasks_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(mask);
                faces += kFacesInMask[mask];
            }
        }
    }
    out.positions.resize(faces * 4);
    out.normals.resize(faces * 4);
    out.colors.resize(faces * 4);
    out.indices.resize(faces * 6);

    glm::vec3* position = out.positions.data();
    glm::vec3* normal = out.normals.data();
    Color32* color = out.colors.data();
    std::uint32_t* indices = out.indices.data();
    std::uint32_t base = 0;
    constexpr float half = static_cast<float>(kChunkSize) / 2.0f;
    for (int at = 0; at < kChunkVoxelCount; ++at) {
        const std::uint8_t mask = faceMasks_[static_cast<std::size_t>(at)];
        if (mask == 0) continue;
        const glm::vec3 origin(static_cast<float>(VoxelX(at)) - half, static_cast<float>(VoxelY(at)) - half,
                               static_cast<float>(VoxelZ(at)) - half);
        const Color32 voxelColor = chunk.At(at).color;
        for (int face = 0; face < kFaceCount; ++face) {
            if ((mask & (1u << face)) == 0) continue;
            const FaceShape& shape = kFaces[static_cast<std::size_t>(face)];
            for (const glm::vec3& corner : shape.corners) {
                *position++ = origin + corner;
                *normal++ = shape.normal;
                *color++ = voxelColor;
            }
            for (std::uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u}) *indices++ = base + offset;
            base += 4;
        }
    }
}

MeshData ChunkMesher::BuildCube(Color32 color) {
    MeshData cube;
    for (const FaceShape& face : kFaces) AppendQuad(cube, face, glm::vec3(-0.5f), color);
    return cube;
}

}  // namespace vc::voxel
