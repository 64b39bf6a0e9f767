/*
 * Parses a world file from a byte span into WorldFileData, in file order: header, player and
 * camera pose, the two definition name tables, chunks, saved objects, custom data. The name tables
 * have to come before the chunks, because runs, lights and items refer to them by index. The body
 * helpers share one BinaryReader, which holds both the position and the reason for a failure; they
 * are chained with ||, so reading stops at the first problem. ReadWorldFile puts a prefix on that
 * reason, while a refused header brings a complete message of its own.
 */
#include "platform/voxel/WorldFileReader.h"

#include <bitset>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "platform/voxel/LittleEndian.h"
#include "platform/voxel/Voxel.h"

namespace vc::voxel {
namespace {

// Smallest size of each record kind, to refuse a count the bytes left cannot hold before
// allocating anything for it.
constexpr std::size_t kMinStringBytes = 1;
// The position as three 4-byte floats, then the 16-bit counts of runs, lights, items and property
// sets: 20 bytes for a chunk whose four lists are all empty.
constexpr std::size_t kMinChunkBytes = 12 + 2 + 2 + 2 + 2;
// Definition index, three colour bytes, first voxel, length and flags: 10 bytes. ReadRuns steps by
// exactly this size, so it has to agree with the offsets there and with the writer's kRunBytes.
constexpr std::size_t kRunBytes = 2 + 3 + 2 + 2 + 1;
// Voxel index, position and item definition index.
constexpr std::size_t kLightBytes = 2 + 12 + 2;
// Item definition index, position and quantity: as long as a light record, but with the fields in
// another order.
constexpr std::size_t kItemBytes = 2 + 12 + 2;
// A voxel index and a value count, for a set without values.
constexpr std::size_t kMinVoxelPropertiesBytes = 2 + 2;
// A 32-bit id and a float.
constexpr std::size_t kPropertyValueBytes = 4 + 4;
// Kind and name of at least one byte each, three 12-byte vectors and a 16-bit value count: 40
// bytes.
constexpr std::size_t kMinSavedObjectBytes = 1 + 1 + 36 + 2;
constexpr std::size_t kStringPairBytes = 2;
// A key of at least one byte and the 32-bit length of the bytes that follow.
constexpr std::size_t kMinCustomEntryBytes = 1 + 4;

// Runs before each resize, so a damaged count cannot ask for a huge allocation. With 1500 bytes
// left, a count of 100 chunks is refused because 100 * 20 = 2000. Passing only means that the
// smallest records would fit; longer ones can still run out of bytes later and fail in their own
// reads.
bool CheckCount(BinaryReader& reader, std::int64_t count, std::size_t minBytesEach, const std::string& what) {
    if (count < 0) return reader.Fail(fmt::format("{} is negative ({})", what, count));
    // The counts come from 16-bit or 32-bit fields, so the 64-bit product cannot overflow.
    const auto needed = static_cast<std::uint64_t>(count) * minBytesEach;
    if (needed > reader.Remaining()) {
        return reader.Fail(fmt::format("{} is {}, which needs at least {} bytes, but only {} are left at byte {}", what,
                                       count, needed, reader.Remaining(), reader.Position()));
    }
    return true;
}

// The field is signed: 32767 is the largest count a file can state, and stored bytes FF FF read as
// -1, which CheckCount refuses. `count` is set before that check, so it may be used only when this
// returns true.
bool ReadCount16(BinaryReader& reader, std::size_t minBytesEach, const std::string& what, int& count) {
    std::int16_t value = 0;
    if (!reader.ReadInt16(value, what)) return false;
    count = value;
    return CheckCount(reader, value, minBytesEach, what);
}

// NaN and infinity are ordinary bit patterns to a float read, so they have to be turned away
// separately.
bool CheckFinite(BinaryReader& reader, const glm::vec3& value, const std::string& what) {
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
    return reader.Fail(fmt::format("{} ({}, {}, {}) is not a finite number", what, value.x, value.y, value.z));
}

bool ReadFiniteVector(BinaryReader& reader, glm::vec3& value, const std::string& what) {
    return reader.ReadVector3(value, what) && CheckFinite(reader, value, what);
}

// The position of a name in `names` is the index that chunk records use, so the order of the file
// must be kept.
bool ReadNames(BinaryReader& reader, const char* kind, std::vector<std::string>& names) {
    int count = 0;
    if (!ReadCount16(reader, kMinStringBytes, fmt::format("the {} definition count", kind), count)) return false;
    names.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!reader.ReadString(names[static_cast<std::size_t>(i)], fmt::format("{} definition name {}", kind, i))) {
            return false;
        }
    }
    return true;
}

bool CheckVoxelIndex(BinaryReader& reader, int index, const std::string& what) {
    if (IsValidVoxelIndex(index)) return true;
    return reader.Fail(
        fmt::format("{} has voxel index {}, outside the chunk's {} voxels", what, index, kChunkVoxelCount));
}

// Has to succeed before the index is used on itemDefinitionNames. A file with an empty item table
// can therefore hold no lights and no items, as no index passes.
bool CheckItemIndex(BinaryReader& reader, int index, std::size_t tableSize, const std::string& what) {
    if (index >= 0 && static_cast<std::size_t>(index) < tableSize) return true;
    return reader.Fail(fmt::format("{} has item definition index {} but the file names only {} item definitions", what,
                                   index, tableSize));
}

// Takes a chunk's runs as one block and decodes each at fixed offsets: definition at 0, colour at
// 2 to 4, first voxel at 5, length at 7, flags at 9. Voxels that no run covers are accepted; a
// voxel covered twice is not.
bool ReadRuns(BinaryReader& reader, const std::string& where, std::size_t definitionCount, SavedChunk& chunk) {
    int count = 0;
    if (!ReadCount16(reader, kRunBytes, "the run count of " + where, count)) return false;
    // One Take covers the whole block, so the loop below can load fields without a length check
    // for each of them.
    const unsigned char* const start = reader.Take(static_cast<std::size_t>(count) * kRunBytes, "the runs of " + where);
    if (start == nullptr) return false;
    // Reserved, not resized: zeroing what is overwritten at once costs as much as the reading.
    chunk.runs.clear();
    chunk.runs.reserve(static_cast<std::size_t>(count));
    // Runs in voxel order cannot overlap when each starts at or after the end of the one before;
    // only runs out of order need the cell-by-cell check below.
    int end = 0;
    chunk.runsInOrder = true;
    const unsigned char* in = start;
    for (int i = 0; i < count; ++i, in += kRunBytes) {
        // Casting to signed first makes a stored value above 32767 negative, so the range checks
        // below refuse it.
        const auto definition = static_cast<std::int16_t>(LoadLE16(in));
        const auto first = static_cast<std::int16_t>(LoadLE16(in + 5));
        const auto length = static_cast<std::int16_t>(LoadLE16(in + 7));
        if (definition < 0 || static_cast<std::size_t>(definition) >= definitionCount) {
            return reader.Fail(
                fmt::format("run {} of {} has voxel definition index {} but the file names only {} "
                            "voxel definitions",
                            i, where, definition, definitionCount));
        }
        // The sum is worked out as int and cannot wrap: a run of 200 voxels from voxel 4000 gives
        // 4200, which is over 4096 and refused. A run of length 0 is refused too.
        if (first < 0 || length < 1 || first + length > kChunkVoxelCount) {
            return reader.Fail(
                fmt::format("run {} of {} covers {} voxels from voxel {}, which does not fit the "
                            "chunk's {} voxels",
                            i, where, length, first, kChunkVoxelCount));
        }
        // After a run over voxels 0 to 9 `end` is 10: a next run from 10 keeps the flag, one from
        // 8 clears it. `end` follows the latest run and not the highest one, which is enough
        // because a cleared flag stays cleared for the chunk.
        if (first < end) chunk.runsInOrder = false;
        end = first + length;
        chunk.runs.push_back(SavedRun{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(length),
                                      static_cast<std::uint16_t>(definition), in[2], in[3], in[4], in[9]});
    }
    if (chunk.runsInOrder) return true;
    // One bit for each voxel of the chunk. Runs out of order pass as long as they are disjoint: 10
    // to 14 followed by 0 to 4 is accepted, while 10 to 14 followed by 8 to 11 fails at voxel 10.
    std::bitset<kChunkVoxelCount> covered;
    for (int i = 0; i < count; ++i) {
        const SavedRun& run = chunk.runs[static_cast<std::size_t>(i)];
        for (int v = run.firstVoxel; v < run.firstVoxel + run.length; ++v) {
            if (covered.test(static_cast<std::size_t>(v))) {
                return reader.Fail(fmt::format("run {} of {} covers voxel {} a second time", i, where, v));
            }
            covered.set(static_cast<std::size_t>(v));
        }
    }
    return true;
}

// The file stores an index into the item table; it is replaced by the name here, so the light
// source no longer depends on the numbering of this file.
bool ReadLights(BinaryReader& reader, const std::string& where, const WorldFileData& data, SavedChunk& chunk) {
    int count = 0;
    if (!ReadCount16(reader, kLightBytes, "the light source count of " + where, count)) return false;
    chunk.lightSources.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string what = fmt::format("light source {} of {}", i, where);
        std::int16_t voxelIndex = 0;
        std::int16_t item = 0;
        ChunkLightSource& light = chunk.lightSources[static_cast<std::size_t>(i)];
        // The chain follows the field order of the record, and the item index is checked last,
        // just before it is used for the lookup below. Reordering the reads would misread every
        // field after the change.
        if (!reader.ReadInt16(voxelIndex, what) || !CheckVoxelIndex(reader, voxelIndex, what) ||
            !ReadFiniteVector(reader, light.position, "the position of " + what) || !reader.ReadInt16(item, what) ||
            !CheckItemIndex(reader, item, data.itemDefinitionNames.size(), what)) {
            return false;
        }
        light.voxelIndex = voxelIndex;
        light.itemDefinition = data.itemDefinitionNames[static_cast<std::size_t>(item)];
    }
    return true;
}

// Resolves item indices to names as ReadLights does. Any 16-bit quantity is accepted, zero and
// negative included, which matches what the writer's Value16 lets through.
bool ReadItems(BinaryReader& reader, const std::string& where, const WorldFileData& data, SavedChunk& chunk) {
    int count = 0;
    if (!ReadCount16(reader, kItemBytes, "the item count of " + where, count)) return false;
    chunk.items.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string what = fmt::format("item {} of {}", i, where);
        std::int16_t item = 0;
        std::int16_t quantity = 0;
        ChunkItem& entry = chunk.items[static_cast<std::size_t>(i)];
        if (!reader.ReadInt16(item, what) || !CheckItemIndex(reader, item, data.itemDefinitionNames.size(), what) ||
            !ReadFiniteVector(reader, entry.position, "the position of " + what) ||
            !reader.ReadInt16(quantity, "the quantity of " + what)) {
            return false;
        }
        entry.itemDefinition = data.itemDefinitionNames[static_cast<std::size_t>(item)];
        entry.quantity = quantity;
    }
    return true;
}

// A list of lists: each set names one voxel and brings its own value count, which is checked
// against the bytes left before the values are allocated.
bool ReadVoxelProperties(BinaryReader& reader, const std::string& where, SavedChunk& chunk) {
    int count = 0;
    if (!ReadCount16(reader, kMinVoxelPropertiesBytes, "the voxel property count of " + where, count)) return false;
    chunk.voxelProperties.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string what = fmt::format("voxel property set {} of {}", i, where);
        std::int16_t voxelIndex = 0;
        int values = 0;
        if (!reader.ReadInt16(voxelIndex, what) || !CheckVoxelIndex(reader, voxelIndex, what) ||
            !ReadCount16(reader, kPropertyValueBytes, "the value count of " + what, values)) {
            return false;
        }
        VoxelProperties& properties = chunk.voxelProperties[static_cast<std::size_t>(i)];
        properties.voxelIndex = voxelIndex;
        properties.values.resize(static_cast<std::size_t>(values));
        for (VoxelPropertyValue& value : properties.values) {
            if (!reader.ReadInt32(value.id, "a property id of " + what) ||
                !reader.ReadFloat(value.value, "a property value of " + what)) {
                return false;
            }
            if (!std::isfinite(value.value)) {
                return reader.Fail(fmt::format("property {} of {} is not a finite number", value.id, what));
            }
        }
    }
    return true;
}

// The chunk count is the one list count with 32 bits, so it goes through ReadInt32 and CheckCount
// in place of ReadCount16. The name tables must have been read already.
bool ReadChunks(BinaryReader& reader, WorldFileData& data) {
    std::int32_t count = 0;
    if (!reader.ReadInt32(count, "the chunk count") || !CheckCount(reader, count, kMinChunkBytes, "the chunk count")) {
        return false;
    }
    data.chunks.resize(static_cast<std::size_t>(count));
    std::set<ChunkCoord> seen;
    for (std::int32_t i = 0; i < count; ++i) {
        SavedChunk& chunk = data.chunks[static_cast<std::size_t>(i)];
        const std::string where = fmt::format("chunk record {} of {}", i, count);
        if (!ReadFiniteVector(reader, chunk.position, "the position of " + where)) return false;
        // The file holds no chunk coordinate: it is derived from the stored position, and a
        // position without a cell fails the load.
        const std::optional<WorldCell> cell = CellAt(glm::dvec3(chunk.position));
        if (!cell) {
            return reader.Fail(fmt::format("the position of {} ({}, {}, {}) lies outside the world", where,
                                           chunk.position.x, chunk.position.y, chunk.position.z));
        }
        chunk.coord = cell->chunk;
        // Compared by coordinate and not by position, so two records with different positions
        // inside the same chunk also count as a repeat.
        if (!seen.insert(chunk.coord).second) {
            return reader.Fail(fmt::format("{} repeats the chunk at ({}, {}, {})", where, chunk.position.x,
                                           chunk.position.y, chunk.position.z));
        }
        // File order: runs, lights, items, voxel properties. Each reader starts where the one
        // before stopped, so the order cannot change without changing the format.
        if (!ReadRuns(reader, where, data.voxelDefinitionNames.size(), chunk) ||
            !ReadLights(reader, where, data, chunk) || !ReadItems(reader, where, data, chunk) ||
            !ReadVoxelProperties(reader, where, chunk)) {
            return false;
        }
    }
    return true;
}

// Kind, name and values are kept as plain text and not interpreted here; only the pose is checked,
// for finite numbers.
bool ReadSavedObjects(BinaryReader& reader, WorldFileData& data) {
    int count = 0;
    if (!ReadCount16(reader, kMinSavedObjectBytes, "the saved object count", count)) return false;
    data.extras.objects.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string what = fmt::format("saved object {} of {}", i, count);
        SavedObjectRecord& object = data.extras.objects[static_cast<std::size_t>(i)];
        int pairs = 0;
        if (!reader.ReadString(object.kind, "the kind of " + what) ||
            !reader.ReadString(object.name, "the name of " + what) ||
            !ReadFiniteVector(reader, object.position, "the position of " + what) ||
            !ReadFiniteVector(reader, object.eulerAngles, "the rotation of " + what) ||
            !ReadFiniteVector(reader, object.scale, "the scale of " + what) ||
            !ReadCount16(reader, kStringPairBytes, "the value count of " + what, pairs)) {
            return false;
        }
        object.data.resize(static_cast<std::size_t>(pairs));
        // Binds to the pairs already allocated, so the strings are read in place. Pairs keep the
        // file's order, and a repeated value name stays as a second pair.
        for (auto& [key, value] : object.data) {
            if (!reader.ReadString(key, "a value name of " + what) || !reader.ReadString(value, "a value of " + what)) {
                return false;
            }
        }
    }
    return true;
}

bool ReadCustomData(BinaryReader& reader, WorldFileData& data) {
    int count = 0;
    if (!ReadCount16(reader, kMinCustomEntryBytes, "the custom data count", count)) return false;
    data.extras.customData.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string what = fmt::format("custom data entry {} of {}", i, count);
        CustomDataEntry& entry = data.extras.customData[static_cast<std::size_t>(i)];
        std::int32_t length = 0;
        // With one byte for each unit of length, CheckCount refuses a negative length or one
        // beyond the end of the file before the cast to size_t below.
        if (!reader.ReadString(entry.key, "the key of " + what) || !reader.ReadInt32(length, "the length of " + what) ||
            !CheckCount(reader, length, 1, "the length of " + what)) {
            return false;
        }
        const unsigned char* bytes = reader.Take(static_cast<std::size_t>(length), what);
        if (bytes == nullptr) return false;
        // Copies the bytes, so the entry does not depend on the pointer that Take returned.
        entry.bytes.assign(bytes, bytes + length);
    }
    return true;
}

}  // namespace

std::string WrongChunkSizeMessage(int chunkSize) {
    return "Saved game cannot be loaded. Saved chunk size (" + std::to_string(chunkSize) +
           ") does not match current scene chunk size!";
}

std::string OlderVersionMessage(int version) {
    return fmt::format(
        "Saved game format version {} is an older voxel engine format (versions 5 to 13) that this "
        "build cannot read; only version {} files can be loaded.",
        version, kWorldFileVersion);
}

// Expects the reader at the first byte of the file. It uses up one byte for a version below 10 and
// two from version 10 on, and does not judge either value; that is left to CheckWorldFileHeader.
bool ReadWorldFileHeader(BinaryReader& reader, WorldFileHeader& header) {
    header = WorldFileHeader{};
    if (!reader.ReadByte(header.version, "the format version")) return false;
    if (header.version >= 10) {
        std::uint8_t size = 0;
        if (!reader.ReadByte(size, "the chunk size")) return false;
        header.chunkSize = size;
    }
    return true;
}

// A version 12 file with chunk size 32 gets the chunk size message, the same file with size 16 the
// older version message. Versions below 5 or above 14 end with the unsupported message, provided
// that a stored chunk size is 16.
bool CheckWorldFileHeader(const WorldFileHeader& header, std::string& error) {
    // Headers below version 10 have no chunk size; they skip this test and are refused by their
    // version.
    if (header.chunkSize && *header.chunkSize != kWorldFileChunkSize) {
        error = WrongChunkSizeMessage(*header.chunkSize);
        return false;
    }
    if (header.version == kWorldFileVersion) return true;
    error = header.version >= 5 && header.version <= 13 ? OlderVersionMessage(header.version)
                                                        : std::string(kUnsupportedWorldFileMessage);
    return false;
}

// Expects the reader just behind a header that CheckWorldFileHeader accepted, as it does not look
// at the version itself.
bool ReadWorldFileBody14(BinaryReader& reader, WorldFileData& data) {
    // Starts from empty, so a `data` used for an earlier load leaves nothing behind in the lists.
    data = WorldFileData{};
    if (!ReadFiniteVector(reader, data.playerPosition, "the player position") ||
        !ReadFiniteVector(reader, data.playerRotation, "the player rotation") ||
        !ReadFiniteVector(reader, data.cameraRotation, "the camera rotation") ||
        !ReadNames(reader, "voxel", data.voxelDefinitionNames) ||
        !ReadNames(reader, "item", data.itemDefinitionNames) || !ReadChunks(reader, data) ||
        !ReadSavedObjects(reader, data) || !ReadCustomData(reader, data)) {
        return false;
    }
    // Bytes left over mean that the content does not have the expected layout, even if every field
    // so far looked valid, so the file is refused as a whole.
    if (reader.Remaining() != 0) {
        return reader.Fail(fmt::format("{} unexpected bytes follow the end of the saved game at byte {}",
                                       reader.Remaining(), reader.Position()));
    }
    return true;
}

// A failure in the header leaves `data` untouched; one in the body leaves it partly filled.
// Callers may use `data` only after true.
bool ReadWorldFile(std::span<const unsigned char> bytes, WorldFileData& data, std::string& error) {
    BinaryReader reader(bytes);
    WorldFileHeader header;
    if (!ReadWorldFileHeader(reader, header)) {
        error = "Saved game cannot be loaded: " + reader.Error();
        return false;
    }
    // `error` already holds the complete message here, so no prefix is added.
    if (!CheckWorldFileHeader(header, error)) return false;
    if (!ReadWorldFileBody14(reader, data)) {
        error = "Saved game cannot be loaded: " + reader.Error();
        return false;
    }
    return true;
}

}  // namespace vc::voxel
