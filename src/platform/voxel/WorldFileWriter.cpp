/*
 * Builds a version 14 world file in memory in two passes over the chunks. The first counts runs
 * and collects the voxel and item definitions in use, because the file puts both name tables ahead
 * of the chunks. The second writes all sections in the order the reader expects and turns
 * definitions into indices of those tables. The voxels must not change between the passes, as the
 * space for the runs comes from the first count. Writing stops at the first problem with the
 * reason in `error`, and the output is then incomplete.
 */
#include "platform/voxel/WorldFileWriter.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/voxel/BinaryWriter.h"
#include "platform/voxel/LittleEndian.h"
#include "platform/voxel/Utf8.h"
#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"
#include "platform/voxel/WorldFileData.h"

namespace vc::voxel {
namespace {

// The reader takes 16-bit counts as signed, so half of the unsigned range is out of reach.
constexpr int kMaxCount16 = std::numeric_limits<std::int16_t>::max();
// Must equal the reader's kRunBytes and cover the offsets stored in WriteRuns.
constexpr std::size_t kRunBytes = 10;

// Puts range, finiteness and text checks in front of the raw writes. A failing check writes
// nothing for that value and returns false, but whatever was written before it stays in the
// output.
class Writer {
public:
    Writer(std::vector<unsigned char>& out, std::string& error) : out_(out), error_(error) {}

    // Returns false in every case, so a caller can report and leave with one return statement.
    bool Fail(std::string message) {
        error_ = "World could not be written: " + std::move(message);
        return false;
    }
    // A count of 32768 would be read back as -32768 and refused as negative, so it fails here, at
    // save time.
    bool Count16(std::size_t count, std::string_view what) {
        if (count > static_cast<std::size_t>(kMaxCount16)) {
            return Fail(fmt::format("{} is {}, more than the {} the format can hold", what, count, kMaxCount16));
        }
        out_.WriteInt16(static_cast<std::int16_t>(count));
        return true;
    }
    bool Value16(int value, std::string_view what) {
        if (value < std::numeric_limits<std::int16_t>::min() || value > kMaxCount16) {
            return Fail(fmt::format("{} is {}, outside the 16 bits the format holds", what, value));
        }
        out_.WriteInt16(static_cast<std::int16_t>(value));
        return true;
    }
    bool Vector(const glm::vec3& value, std::string_view what) {
        if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
            return Fail(fmt::format("{} ({}, {}, {}) is not a finite number", what, value.x, value.y, value.z));
        }
        out_.WriteVector3(value);
        return true;
    }
    bool Text(std::string_view text, std::string_view what) {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            return Fail(fmt::format("{} is too long", what));
        }
        if (!IsValidUtf8(text)) return Fail(fmt::format("{} is not valid UTF-8", what));
        out_.WriteString(text);
        return true;
    }
    // Raw access without checks, for fields whose range is certain or was tested by the caller.
    BinaryWriter& Out() { return out_; }

private:
    BinaryWriter out_;
    std::string& error_;
};

// Which definitions' voxels go into the file, by index: looked up per voxel, so kept flat.
class SavedKinds {
public:
    explicit SavedKinds(const VoxelDefinitionTable& definitions)
        : saved_(static_cast<std::size_t>(definitions.Count())) {
        for (int i = 0; i < definitions.Count(); ++i) {
            saved_[static_cast<std::size_t>(i)] = !definitions.At(i)->doNotSave;
        }
    }
    // A voxel whose type index lies beyond the table is treated like an empty one and left out;
    // the size test has to come before the lookup.
    bool operator()(const Voxel& voxel) const {
        return voxel.hasContent != 0 && voxel.typeIndex < saved_.size() && saved_[voxel.typeIndex] != 0;
    }

private:
    std::vector<unsigned char> saved_;
};

// Item names in order of first use, for table 9 of the file.
class ItemTable {
public:
    // A new name gets the current length of the list as its index and is then appended at that
    // position, so index and position agree. The names torch, lamp, torch give 0, 1, 0.
    int IndexOf(const std::string& name) {
        const auto [it, added] = indices_.try_emplace(name, static_cast<int>(names_.size()));
        if (added) names_.push_back(name);
        return it->second;
    }
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::unordered_map<std::string, int> indices_;
    std::vector<std::string> names_;
};

// Whether `next` carries on the run that `first` began.
bool SameRun(const Voxel& first, const Voxel& next) {
    // Does not ask SavedKinds: `first` is a saved voxel, and an equal type index means that `next`
    // is of a saved kind too.
    return next.hasContent != 0 && next.typeIndex == first.typeIndex && next.color.r == first.color.r &&
           next.color.g == first.color.g && next.color.b == first.color.b && next.flags == first.flags;
}

// The chunk's runs, noting each definition the first time a run uses it.
int CountRuns(const VoxelChunk& chunk, const SavedKinds& saved, const VoxelDefinitionTable& definitions,
              std::vector<int>& fileIndexOf, std::vector<const VoxelDefinition*>& used) {
    // Has to split runs exactly as WriteRuns does. For the voxels A, A, empty, A, B the result is
    // 3: the pair, the single A after the gap, and B.
    int runs = 0;
    const Voxel* previous = nullptr;
    for (const Voxel& voxel : chunk.voxels) {
        if (!saved(voxel)) {
            // An unsaved voxel ends the run; without the reset, equal voxels on both sides of a
            // gap would be counted as one run.
            previous = nullptr;
            continue;
        }
        if (previous != nullptr && SameRun(*previous, voxel)) continue;
        ++runs;
        previous = &voxel;
        int& fileIndex = fileIndexOf[voxel.typeIndex];
        // -1 marks a definition that no run has used yet. The numbering is shared by all chunks,
        // so a definition gets its place in `used` once for the whole file.
        if (fileIndex < 0) {
            fileIndex = static_cast<int>(used.size());
            used.push_back(definitions.At(voxel.typeIndex));
        }
    }
    return runs;
}

// `runs` is CountRuns of the chunk, so the bytes are grown once and exactly.
void WriteRuns(BinaryWriter& out, const VoxelChunk& chunk, const SavedKinds& saved, const std::vector<int>& fileIndexOf,
               int runs) {
    // Space for the 16-bit count and all runs, 32 bytes for three runs. What follows stores
    // through a raw pointer without bounds checks, so a `runs` that differs from the loop's result
    // would write past the block or leave part of it unfilled. A chunk has at most 4096 runs, so
    // the count fits its field.
    unsigned char* at = out.Grow(2 + static_cast<std::size_t>(runs) * kRunBytes);
    StoreLE16(at, static_cast<std::uint16_t>(runs));
    at += 2;
    int index = 0;
    while (index < kChunkVoxelCount) {
        const Voxel& first = chunk.At(index);
        if (!saved(first)) {
            ++index;
            continue;
        }
        // `end` is one past the last voxel of the run: equal voxels 5, 6 and 7 give index 5, end 8
        // and length 3.
        int end = index + 1;
        while (end < kChunkVoxelCount && SameRun(first, chunk.At(end))) ++end;
        // Cannot be -1 here, because CountRuns has met the same voxel and given its definition an
        // index.
        StoreLE16(at, static_cast<std::uint16_t>(fileIndexOf[first.typeIndex]));
        at[2] = first.color.r;
        at[3] = first.color.g;
        at[4] = first.color.b;
        StoreLE16(at + 5, static_cast<std::uint16_t>(index));
        StoreLE16(at + 7, static_cast<std::uint16_t>(end - index));
        at[9] = first.flags;
        at += kRunBytes;
        index = end;
    }
}

}  // namespace

// The chunk pointers must not be null, and each chunk may appear only once, since ReadChunks
// refuses a file that repeats one. Records keep the order of `chunks`.
bool WriteWorldFile14(const std::vector<const VoxelChunk*>& chunks, const VoxelDefinitionTable& definitions,
                      const SavedPose& pose, const WorldExtras& extras, std::vector<unsigned char>& out,
                      std::string& error) {
    out.clear();
    // The file names only the definitions its voxels use, in order of first use.
    std::vector<int> fileIndexOf(static_cast<std::size_t>(definitions.Count()), -1);
    std::vector<const VoxelDefinition*> used;
    ItemTable items;
    const SavedKinds saved(definitions);
    std::vector<int> runsOf;
    runsOf.reserve(chunks.size());
    std::size_t size = 64;
    for (const VoxelChunk* chunk : chunks) {
        runsOf.push_back(CountRuns(*chunk, saved, definitions, fileIndexOf, used));
        // An estimate to save reallocations, not a limit: 20 fixed bytes for each chunk, 10 for
        // each run and 16 for each light or item. A chunk with 30 runs and 2 lights adds 20 + 300
        // + 32 = 352. Names, voxel properties and extras are not counted, so the buffer may still
        // grow.
        size += 20 + static_cast<std::size_t>(runsOf.back()) * kRunBytes + chunk->lightSources.size() * 16 +
                chunk->items.size() * 16;
        // Every item name has to be registered before the table is written. A name first met in
        // the second pass would get an index beyond the names in the file.
        for (const ChunkLightSource& light : chunk->lightSources) items.IndexOf(light.itemDefinition);
        for (const ChunkItem& item : chunk->items) items.IndexOf(item.itemDefinition);
    }
    out.reserve(size);

    Writer writer(out, error);
    BinaryWriter& bytes = writer.Out();
    bytes.WriteByte(kWorldFileVersion);
    bytes.WriteByte(kWorldFileChunkSize);
    if (!writer.Vector(pose.playerPosition, "the player position") ||
        !writer.Vector(pose.playerRotation, "the player rotation") ||
        !writer.Vector(pose.cameraRotation, "the camera rotation") ||
        !writer.Count16(used.size(), "the number of voxel definitions used")) {
        return false;
    }
    for (const VoxelDefinition* definition : used) {
        if (!writer.Text(definition->name, fmt::format("voxel definition name \"{}\"", definition->name))) return false;
    }
    // This limit also keeps each result of IndexOf within 16 bits, which the unchecked casts in
    // the chunk loop rely on. The count of voxel definitions does the same for the run records.
    if (!writer.Count16(items.Names().size(), "the number of item definitions used")) return false;
    for (const std::string& name : items.Names()) {
        if (!writer.Text(name, fmt::format("item definition name \"{}\"", name))) return false;
    }
    if (chunks.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return writer.Fail("too many chunks");
    }
    bytes.WriteInt32(static_cast<std::int32_t>(chunks.size()));
    for (std::size_t n = 0; n < chunks.size(); ++n) {
        const VoxelChunk* chunk = chunks[n];
        const ChunkCoord& c = chunk->Coord();
        const std::string where = fmt::format("chunk ({}, {}, {})", c.x, c.y, c.z);
        // The position is all that identifies the chunk in the file; the reader works the
        // coordinate out from it.
        if (!writer.Vector(glm::vec3(chunk->position), "the position of " + where)) return false;
        WriteRuns(bytes, *chunk, saved, fileIndexOf, runsOf[n]);
        if (!writer.Count16(chunk->lightSources.size(), "the light source count of " + where)) return false;
        for (const ChunkLightSource& light : chunk->lightSources) {
            // The reader refuses the whole file for one bad voxel index, so the save fails here
            // instead.
            if (!IsValidVoxelIndex(light.voxelIndex)) {
                return writer.Fail(fmt::format("a light source of {} has voxel index {}", where, light.voxelIndex));
            }
            bytes.WriteInt16(static_cast<std::int16_t>(light.voxelIndex));
            if (!writer.Vector(light.position, "a light source position of " + where)) return false;
            bytes.WriteInt16(static_cast<std::int16_t>(items.IndexOf(light.itemDefinition)));
        }
        if (!writer.Count16(chunk->items.size(), "the item count of " + where)) return false;
        for (const ChunkItem& item : chunk->items) {
            // Items start with the definition index, while lights start with the voxel index; the
            // reader expects the same difference.
            bytes.WriteInt16(static_cast<std::int16_t>(items.IndexOf(item.itemDefinition)));
            if (!writer.Vector(item.position, "an item position of " + where) ||
                !writer.Value16(item.quantity, "an item quantity of " + where)) {
                return false;
            }
        }
        if (!writer.Count16(chunk->voxelProperties.size(), "the voxel property count of " + where)) return false;
        for (const VoxelProperties& properties : chunk->voxelProperties) {
            if (!IsValidVoxelIndex(properties.voxelIndex)) {
                return writer.Fail(
                    fmt::format("a voxel property set of {} has voxel index {}", where, properties.voxelIndex));
            }
            bytes.WriteInt16(static_cast<std::int16_t>(properties.voxelIndex));
            if (!writer.Count16(properties.values.size(), "a voxel property value count of " + where)) return false;
            for (const VoxelPropertyValue& value : properties.values) {
                // A single float does not pass through Vector, so it needs its own check to match
                // the one in ReadVoxelProperties.
                if (!std::isfinite(value.value)) {
                    return writer.Fail(fmt::format("voxel property {} of {} is not a finite number", value.id, where));
                }
                bytes.WriteInt32(value.id);
                bytes.WriteFloat(value.value);
            }
        }
    }

    if (!writer.Count16(extras.objects.size(), "the saved object count")) return false;
    for (const SavedObjectRecord& object : extras.objects) {
        const std::string what = fmt::format("saved object \"{}\"", object.name);
        if (!writer.Text(object.kind, "the kind of " + what) || !writer.Text(object.name, "the name of " + what) ||
            !writer.Vector(object.position, "the position of " + what) ||
            !writer.Vector(object.eulerAngles, "the rotation of " + what) ||
            !writer.Vector(object.scale, "the scale of " + what) ||
            !writer.Count16(object.data.size(), "the value count of " + what)) {
            return false;
        }
        for (const auto& [key, value] : object.data) {
            if (!writer.Text(key, "a value name of " + what) || !writer.Text(value, "a value of " + what)) return false;
        }
    }
    if (!writer.Count16(extras.customData.size(), "the custom data count")) return false;
    for (const CustomDataEntry& entry : extras.customData) {
        const std::string what = fmt::format("custom data \"{}\"", entry.key);
        if (!writer.Text(entry.key, "the key of " + what)) return false;
        if (entry.bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            return writer.Fail(what + " is too long");
        }
        // The length comes before the bytes because custom data has no end mark of its own; an
        // empty entry is stored as length 0.
        bytes.WriteInt32(static_cast<std::int32_t>(entry.bytes.size()));
        bytes.WriteBytes(entry.bytes.data(), entry.bytes.size());
    }
    // Nothing may follow the custom data: ReadWorldFileBody14 refuses extra bytes, so a new field
    // needs a change in the reader as well.
    return true;
}

}  // namespace vc::voxel
