#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace vc::voxel {

// Appends little-endian values to a byte buffer. Strings are their UTF-8 bytes after a length in
// 7-bit groups (low group first, the high bit set on every group but the last).
class BinaryWriter {
public:
    explicit BinaryWriter(std::vector<unsigned char>& out) : out_(out) {}

    void WriteByte(std::uint8_t value) { out_.push_back(value); }
    void WriteInt16(std::int16_t value);
    void WriteInt32(std::int32_t value);
    void WriteFloat(float value);
    void WriteVector3(const glm::vec3& value);
    // The caller makes sure the text is UTF-8 and shorter than 2^31 bytes.
    void WriteString(std::string_view text);
    void WriteBytes(const unsigned char* bytes, std::size_t count);

    // Room for `count` more bytes, returned for the caller to fill.
    unsigned char* Grow(std::size_t count);
    std::size_t Size() const { return out_.size(); }

private:
    std::vector<unsigned char>& out_;
};

}  // namespace vc::voxel
