#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace vc::voxel {

// Reads little-endian values from bytes it does not own, trusting nothing: every read checks the
// bytes left and fails with a message naming the field instead of reading past the end. After the
// first failure every read fails and Error() keeps the first message.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return position_; }
    std::size_t Size() const { return bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

    // Records the failure (the first one wins) and returns false.
    bool Fail(std::string message);

    bool ReadByte(std::uint8_t& value, std::string_view what);
    bool ReadInt16(std::int16_t& value, std::string_view what);
    bool ReadInt32(std::int32_t& value, std::string_view what);
    bool ReadFloat(float& value, std::string_view what);
    bool ReadVector3(glm::vec3& value, std::string_view what);
    // A 7-bit-group length (at most five groups, not negative) and that many UTF-8 bytes.
    bool ReadString(std::string& value, std::string_view what);

    // The next `count` bytes, moving past them; null when fewer are left.
    const unsigned char* Take(std::size_t count, std::string_view what);

private:
    std::span<const unsigned char> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace vc::voxel
