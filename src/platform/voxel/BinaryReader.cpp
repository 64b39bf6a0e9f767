/*
 * Decodes numbers, vectors and strings from a byte span, advancing one shared position. Each typed
 * read goes through Take, which does the bounds check and hands back a pointer to decode from. A
 * failed read returns false, and the failed flag then makes Take refuse everything after it, so a
 * caller may chain reads and look at the error once at the end.
 */
#include "platform/voxel/BinaryReader.h"

#include <fmt/format.h>

#include "platform/voxel/LittleEndian.h"
#include "platform/voxel/Utf8.h"

namespace vc::voxel {

bool BinaryReader::Fail(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = std::move(message);
    }
    return false;
}

const unsigned char* BinaryReader::Take(std::size_t count, std::string_view what) {
    if (failed_) return nullptr;
    // Compared with the bytes left rather than by adding to position_, so a huge count cannot wrap
    // around and pass.
    if (count > Remaining()) {
        Fail(fmt::format("the file is cut short: {} at byte {} needs {} byte{} but only {} {} left", what, position_,
                         count, count == 1 ? "" : "s", Remaining(), Remaining() == 1 ? "is" : "are"));
        return nullptr;
    }
    // Points into the caller's bytes, not a copy, so it is valid as long as they are.
    const unsigned char* at = bytes_.data() + position_;
    position_ += count;
    return at;
}

bool BinaryReader::ReadByte(std::uint8_t& value, std::string_view what) {
    const unsigned char* in = Take(1, what);
    if (in == nullptr) return false;
    value = in[0];
    return true;
}

bool BinaryReader::ReadInt16(std::int16_t& value, std::string_view what) {
    const unsigned char* in = Take(2, what);
    if (in == nullptr) return false;
    value = static_cast<std::int16_t>(LoadLE16(in));
    return true;
}

bool BinaryReader::ReadInt32(std::int32_t& value, std::string_view what) {
    const unsigned char* in = Take(4, what);
    if (in == nullptr) return false;
    value = static_cast<std::int32_t>(LoadLE32(in));
    return true;
}

bool BinaryReader::ReadFloat(float& value, std::string_view what) {
    const unsigned char* in = Take(4, what);
    if (in == nullptr) return false;
    value = LoadLEFloat(in);
    return true;
}

bool BinaryReader::ReadVector3(glm::vec3& value, std::string_view what) {
    const unsigned char* in = Take(12, what);
    if (in == nullptr) return false;
    value = glm::vec3(LoadLEFloat(in), LoadLEFloat(in + 4), LoadLEFloat(in + 8));
    return true;
}

bool BinaryReader::ReadString(std::string& value, std::string_view what) {
    const std::size_t start = position_;
    std::uint32_t length = 0;
    for (int group = 0;; ++group) {
        std::uint8_t byte = 0;
        if (!ReadByte(byte, fmt::format("the length of {}", what))) return false;
        // The fifth group holds the top four bits of a non-negative 32-bit length.
        if (group == 4 && byte > 0x07) {
            return Fail(fmt::format("the length of {} at byte {} is not a valid 7-bit encoded length", what, start));
        }
        // Low group first: the bytes 0xAC 0x02 give 0x2C + (2 << 7) = 300. The check above also
        // refuses a continuation bit in the fifth group, so the loop ends there at the latest.
        length |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0) break;
    }
    const unsigned char* text = Take(length, what);
    if (text == nullptr) return false;
    // Assigned before the check, so after a UTF-8 failure value holds the rejected bytes.
    value.assign(reinterpret_cast<const char*>(text), length);
    if (!IsValidUtf8(value)) return Fail(fmt::format("{} at byte {} is not valid UTF-8", what, start));
    return true;
}

}  // namespace vc::voxel
