#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/voxel/BinaryReader.h"
#include "platform/voxel/WorldFileData.h"

namespace vc::voxel {

inline constexpr const char* kUnsupportedWorldFileMessage = "LoadGame() does not support this file format.";
std::string WrongChunkSizeMessage(int chunkSize);
// Versions 5 to 13 are earlier formats of the voxel engine, which this build has no readers for.
std::string OlderVersionMessage(int version);

struct WorldFileHeader {
    std::uint8_t version = 0;
    // Present from version 10 on.
    std::optional<std::uint8_t> chunkSize;
};

// Reads the version and, for version 10 and later, the chunk size.
bool ReadWorldFileHeader(BinaryReader& reader, WorldFileHeader& header);
// True for a version-14 header with chunk size 16; otherwise the reason, in the order a load checks:
// the chunk size, then the version.
bool CheckWorldFileHeader(const WorldFileHeader& header, std::string& error);

// Reads everything after the header of a version-14 file into `data`, checking every count
// against the bytes left, every index against its table, every run against the chunk's 4096
// voxels and every number for being finite, and that nothing follows the end. On failure the
// reader's Error() says why and `data` is to be thrown away.
bool ReadWorldFileBody14(BinaryReader& reader, WorldFileData& data);

// Header and body of a whole file; the reason in `error` on failure.
bool ReadWorldFile(std::span<const unsigned char> bytes, WorldFileData& data, std::string& error);

}  // namespace vc::voxel
