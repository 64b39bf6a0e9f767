/*
 * Encodes values onto the end of a vector owned by the caller, which must outlive the writer.
 * Fixed-size values reserve their bytes through Grow and are stored in place.
 */
#include "platform/voxel/BinaryWriter.h"

#include <cstring>

#include "platform/voxel/LittleEndian.h"

namespace vc::voxel {

// The pointer holds until the next append, since growing the vector may move its storage.
unsigned char* BinaryWriter::Grow(std::size_t count) {
    const std::size_t at = out_.size();
    out_.resize(at + count);
    return out_.data() + at;
}

void BinaryWriter::WriteInt16(std::int16_t value) { StoreLE16(Grow(2), static_cast<std::uint16_t>(value)); }

void BinaryWriter::WriteInt32(std::int32_t value) { StoreLE32(Grow(4), static_cast<std::uint32_t>(value)); }

void BinaryWriter::WriteFloat(float value) { StoreLEFloat(Grow(4), value); }

void BinaryWriter::WriteVector3(const glm::vec3& value) {
    unsigned char* out = Grow(12);
    StoreLEFloat(out, value.x);
    StoreLEFloat(out + 4, value.y);
    StoreLEFloat(out + 8, value.z);
}

void BinaryWriter::WriteString(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
        // The cast keeps the low eight bits: 300 is written as 0xAC, then 300 >> 7 = 2 as 0x02.
        out_.push_back(static_cast<unsigned char>(length | 0x80));
        length >>= 7;
    }
    out_.push_back(static_cast<unsigned char>(length));
    WriteBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

void BinaryWriter::WriteBytes(const unsigned char* bytes, std::size_t count) {
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (count == 0) return;
    std::memcpy(Grow(count), bytes, count);
}

}  // namespace vc::voxel
