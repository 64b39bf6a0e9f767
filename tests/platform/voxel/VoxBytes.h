#pragma once
// Hand-built .vox files for the reader's tests: chunks put together byte by byte, so a test can
// make any size lie.
#include <cstdint>
#include <cstring>
#include <vector>

namespace vc::voxel::test {

using Bytes = std::vector<unsigned char>;

inline void PutInt(Bytes& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

inline void PutId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }

inline Bytes Ints(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (const std::int32_t value : values) PutInt(out, value);
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A chunk whose sizes are those of its content and children.
inline Bytes Chunk(const char* id, const Bytes& content, const Bytes& children = {}) {
    Bytes out;
    PutId(out, id);
    PutInt(out, static_cast<std::int32_t>(content.size()));
    PutInt(out, static_cast<std::int32_t>(children.size()));
    out.insert(out.end(), content.begin(), content.end());
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

// An XYZI chunk of the given voxels, each (x, y, z, colour index).
inline Bytes Voxels(std::initializer_list<std::array<std::uint8_t, 4>> voxels) {
    Bytes content = Ints({static_cast<std::int32_t>(voxels.size())});
    for (const auto& voxel : voxels) content.insert(content.end(), voxel.begin(), voxel.end());
    return Chunk("XYZI", content);
}

inline Bytes Size(int x, int y, int z) { return Chunk("SIZE", Ints({x, y, z})); }

// A whole file: the magic, the version and MAIN holding `children`.
inline Bytes File(const Bytes& children, std::int32_t version = 150) {
    Bytes out;
    PutId(out, "VOX ");
    PutInt(out, version);
    const Bytes main = Chunk("MAIN", {}, children);
    out.insert(out.end(), main.begin(), main.end());
    return out;
}

}  // namespace vc::voxel::test
