// World files: saving the modified chunks and loading them back, all or nothing.
#include <bit>
#include <cstddef>
#include <cstring>

#include <fmt/format.h>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Transform.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "platform/voxel/WorldFilePaths.h"
#include "platform/voxel/WorldFileReader.h"

namespace vc::voxel {
namespace {
// Owner may read and write, everyone else only read; the direct, staged and background saves all
// pass it, so a world file asks for the same mode whichever way it is written.
constexpr unsigned kWorldFileMode = 0644;

// Fills a run's cells. A Voxel assembled on the stack and copied would stall, once per run, on
// reading back bytes just written one by one; so the cells are written from registers: on
// little-endian machines as the voxel's first eight bytes in one integer, elsewhere field by field.
void FillCells(Voxel* first, Voxel* end, const Voxel& prototype, const SavedRun& run) {
    // The integer form is right only for this exact layout: type index in bytes 0 and 1, then
    // hasContent, opaque, four colour bytes, and flags from byte 8. Any other layout or byte order
    // takes the other branch at compile time, so a field added to one branch must be added to
    // both.
    if constexpr (std::endian::native == std::endian::little && sizeof(Voxel) == 10 &&
                  offsetof(Voxel, hasContent) == 2 && offsetof(Voxel, opaque) == 3 && offsetof(Voxel, color) == 4 &&
                  offsetof(Voxel, flags) == 8) {
        // Each shift is eight times the field's byte offset. Type index 5, opacity 15 and colour
        // (16, 32, 48) give the bytes 05 00 01 0F 10 20 30 FF: the 01 is hasContent and the FF the
        // alpha, which a run does not supply.
        const std::uint64_t head = std::uint64_t{prototype.typeIndex} | std::uint64_t{1} << 16 |
                                   std::uint64_t{prototype.opaque} << 24 | std::uint64_t{run.r} << 32 |
                                   std::uint64_t{run.g} << 40 | std::uint64_t{run.b} << 48 | std::uint64_t{255} << 56;
        for (Voxel* cell = first; cell != end; ++cell) {
            std::memcpy(static_cast<void*>(cell), &head, sizeof head);
            cell->flags = run.flags;
        }
    } else {
        const Color32 color{run.r, run.g, run.b, 255};
        for (Voxel* cell = first; cell != end; ++cell) {
            cell->typeIndex = prototype.typeIndex;
            cell->hasContent = 1;
            cell->opaque = prototype.opaque;
            cell->color = color;
            cell->flags = run.flags;
        }
    }
}
}  // namespace

// An empty result means the name was refused, with the reason in lastError_; callers test for
// empty before touching the disk.
std::string VoxelEnvironment::_Modified_GetFullFilename(const std::string& ourFileName) {
    std::string error;
    const std::optional<std::filesystem::path> path =
        WorldFilePath(engine::Application::persistentDataPath(), ourFileName, error);
    if (!path) {
        lastError_ = error;
        return {};
    }
    return path->string();
}

// Failures are left in lastError_ without a message of their own, unlike the load path, so the
// caller decides what to show. A missing file is told apart from one that exists but cannot be
// read.
std::optional<std::vector<unsigned char>> VoxelEnvironment::_Modified_GetSaveGameDataBinary(
    const std::string& fileName) {
    WaitForWritesBehind();
    const std::string path = _Modified_GetFullFilename(fileName);
    if (path.empty()) return std::nullopt;
    engine::FileRead read = engine::ReadWholeFile(path);
    if (!read.exists) {
        lastError_ = "There is no world file " + path;
        return std::nullopt;
    }
    if (!read.error.empty()) {
        lastError_ = "Couldn't read the world file: " + read.error;
        return std::nullopt;
    }
    // The move is needed: returning a member of a local would otherwise copy the whole file's
    // bytes.
    return std::move(read.bytes);
}

// Without a character the player position falls back to the default one, and rotations without an
// object keep SavedPose's defaults. The camera's rotation is the local one, matching what
// ApplyWorldData writes back.
SavedPose VoxelEnvironment::CurrentPose() const {
    SavedPose pose;
    pose.playerPosition = defaultCharacterPosition;
    if (const engine::GameObject* character = characterController.Get()) {
        pose.playerPosition = character->transform().Position();
        pose.playerRotation = character->transform().EulerAngles();
    }
    if (const engine::GameObject* camera = cameraMain.Get()) pose.cameraRotation = camera->transform().localEulerAngles;
    return pose;
}

// Only chunks marked modified reach the file. The onSavingWorld handler fills the extras before
// anything is encoded, and since the chunk pointers are gathered before it runs, it must not
// destroy chunks.
bool VoxelEnvironment::SaveGameToBytes(std::vector<unsigned char>& out) {
    std::vector<const VoxelChunk*> modified;
    for (const VoxelChunk* chunk : GetChunks()) {
        if (chunk->modified) modified.push_back(chunk);
    }
    WorldExtras extras;
    if (onSavingWorld) onSavingWorld(extras);
    std::string error;
    if (!WriteWorldFile14(modified, voxelDefinitions, CurrentPose(), extras, out, error)) {
        lastError_ = error;
        return false;
    }
    return true;
}

// The world is encoded in full before the write is handed over, so later changes to the world do
// not reach this file. True means the write was handed over, not that it succeeded: a failure
// arrives through ReportWritesBehind.
bool VoxelEnvironment::SaveGameBinaryBehind(const std::string& ourFileName) {
    WaitForWritesBehind();
    std::string path;
    std::vector<unsigned char> bytes;
    if (!WorldBytesFor(ourFileName, path, bytes)) {
        ShowMessage("<color=red>Error:</color> <color=orange>" + lastError_ + "</color>", engine::LogType::Error);
        return false;
    }
    ReportWritesBehind(writeBehind_.Start(path, std::move(bytes), kWorldFileMode));
    return true;
}

// The methods here that read or write a world file call this first, so an older background save
// cannot land on top of a newer one and a load does not read a file whose replacement is still
// pending.
void VoxelEnvironment::WaitForWritesBehind() { ReportWritesBehind(writeBehind_.Wait()); }

// An empty error marks a finished save. When several writes failed, each gets its message but
// lastError_ keeps only the last.
void VoxelEnvironment::ReportWritesBehind(const std::vector<WorldFileWriteBehind::Outcome>& outcomes) {
    for (const WorldFileWriteBehind::Outcome& outcome : outcomes) {
        if (outcome.error.empty()) {
            ShowMessage("<color=green>Game saved successfully in </color><color=yellow>" + outcome.path.string() +
                        "</color>");
        } else {
            lastError_ = outcome.error;
            ShowMessage("<color=red>Error:</color> <color=orange>" + outcome.error + "</color>",
                        engine::LogType::Error);
        }
    }
}

bool VoxelEnvironment::_Modified_SaveGameBinary(const std::string& ourFileName) {
    WaitForWritesBehind();
    std::string path;
    std::vector<unsigned char> bytes;
    std::string error;
    // A temporary file renamed over the old one: a failure or a crash leaves the old file whole.
    if (!WorldBytesFor(ourFileName, path, bytes) || !engine::WriteFileAtomically(path, bytes, kWorldFileMode, error)) {
        // `error` is filled only by the file write. When WorldBytesFor failed it is still empty
        // and lastError_ already holds the reason, which must not be overwritten.
        if (!error.empty()) lastError_ = error;
        ShowMessage("<color=red>Error:</color> <color=orange>" + lastError_ + "</color>", engine::LogType::Error);
        return false;
    }
    ShowMessage("<color=green>Game saved successfully in </color><color=yellow>" + path + "</color>");
    return true;
}

// Here the file goes through the caller's transaction, so true means only that it was staged. The
// success message waits for the commit.
bool VoxelEnvironment::_Modified_SaveGameBinary(const std::string& ourFileName, engine::PrefTransaction& save) {
    WaitForWritesBehind();
    std::string path;
    std::vector<unsigned char> bytes;
    std::string error;
    if (!WorldBytesFor(ourFileName, path, bytes) || !save.StageFile(path, bytes, kWorldFileMode, error)) {
        if (!error.empty()) lastError_ = error;
        ShowMessage("<color=red>Error:</color> <color=orange>" + lastError_ + "</color>", engine::LogType::Error);
        return false;
    }
    // Saved only once the keys that go with it are.
    save.OnCommitted([this, path] {
        // `path` is captured by value because this runs after the method has returned; the
        // environment is captured by pointer, so it must still exist when the transaction commits.
        ShowMessage("<color=green>Game saved successfully in </color><color=yellow>" + path + "</color>");
    });
    return true;
}

// On failure lastError_ is set whichever step refused: the empty name, the path or the encoding.
// `bytes` is meaningful only when this returns true.
bool VoxelEnvironment::WorldBytesFor(const std::string& ourFileName, std::string& path,
                                     std::vector<unsigned char>& bytes) {
    if (ourFileName.empty()) {
        lastError_ = "No world file name was given";
        return false;
    }
    path = _Modified_GetFullFilename(ourFileName);
    return !path.empty() && SaveGameToBytes(bytes);
}

// Returns false so that callers can return its result directly. The message is taken by value
// because some callers pass lastError_ itself, which would otherwise be moved onto itself.
bool VoxelEnvironment::FailLoad(std::string message) {
    lastError_ = std::move(message);
    ShowMessage("<color=red>Load error:</color> <color=orange>" + lastError_ + "</color>", engine::LogType::Error);
    return false;
}

// An empty name and a missing file fail quietly, leaving only false and lastError_; a refused path
// or a failed read is also shown through FailLoad. saveFileIsLoaded is cleared first, so it stays
// false after every early return.
bool VoxelEnvironment::Modified_LoadGameBinary(bool firstLoad, const std::string& fileName, bool preservePlayerPosition,
                                               const VoxelDefinition* fallbackVoxelDefinition) {
    saveFileIsLoaded = false;
    if (fileName.empty()) {
        lastError_ = "No world file name was given";
        return false;
    }
    WaitForWritesBehind();
    const std::string path = _Modified_GetFullFilename(fileName);
    if (path.empty()) return FailLoad(lastError_);
    engine::FileRead read = engine::ReadWholeFile(path);
    if (!read.exists) {
        lastError_ = "There is no world file " + path;
        return false;
    }
    if (!read.error.empty()) return FailLoad("Couldn't read the world file: " + read.error);
    return LoadGameFromBytes(firstLoad, read.bytes, preservePlayerPosition, fallbackVoxelDefinition);
}

// Loads a world packaged with the game, so there is no background write to wait for. The asset's
// bytes are read in place rather than copied and must stay alive during the call.
bool VoxelEnvironment::Modified_LoadGameBinary(bool firstLoad, const TextAsset* textAsset, bool preservePlayerPosition,
                                               const VoxelDefinition* fallbackVoxelDefinition) {
    saveFileIsLoaded = false;
    if (textAsset == nullptr) {
        lastError_ = "No File";
        if (firstLoad) engine::Log::Error("No File");
        return false;
    }
    if (textAsset->bytes.empty()) {
        lastError_ = "The packaged world \"" + textAsset->name + "\" holds no data";
        return false;
    }
    return LoadGameFromBytes(firstLoad, textAsset->bytes, preservePlayerPosition, fallbackVoxelDefinition);
}

// Both loaders end here. The flags set below steer the nested calls: inOuterLoad_ keeps
// LoadGameBinaryFileFormat_14 from showing an error that is shown here, so a failure gives one
// message.
bool VoxelEnvironment::LoadGameFromBytes(bool firstLoad, std::span<const unsigned char> bytes,
                                         bool preservePlayerPosition, const VoxelDefinition* fallbackVoxelDefinition) {
    saveFileIsLoaded = false;
    isLoadingGame = true;
    inOuterLoad_ = true;
    // A first load writes over the chunks already there and leaves the others standing; a later
    // load replaces the whole world. ApplyWorldData does the dropping itself, once its checks have
    // passed.
    dropWorldBeforeApply_ = !firstLoad;
    BinaryReader reader(bytes);
    WorldFileHeader header;
    std::string error;
    bool ok = true;
    // The header has to be read first, as the same reader then carries on into the body.
    if (!ReadWorldFileHeader(reader, header)) {
        ok = false;
        error = "Saved game cannot be loaded: " + reader.Error();
    } else if (!CheckWorldFileHeader(header, error)) {
        ok = false;
    } else if (!LoadGameBinaryFileFormat_14(reader, preservePlayerPosition, fallbackVoxelDefinition, true)) {
        ok = false;
        error = lastError_;
    }
    // Reset on success and failure alike: a later direct call of LoadGameBinaryFileFormat_14 must
    // show its own errors and must not destroy the world.
    inOuterLoad_ = false;
    dropWorldBeforeApply_ = false;
    isLoadingGame = false;
    if (!ok) return FailLoad(std::move(error));
    saveFileIsLoaded = true;
    if (!firstLoad) ShowMessage("<color=green>Game loaded successfully!</color>");
    return true;
}

// The whole body is decoded into `data` before any of it is applied, so a damaged file leaves the
// world as it was. isLoadingGame goes back to its earlier value, not to false, because an outer
// load may still be under way.
bool VoxelEnvironment::LoadGameBinaryFileFormat_14(BinaryReader& br, bool preservePlayerPosition,
                                                   const VoxelDefinition* fallbackVoxelDefinition, bool custom) {
    const bool wasLoading = isLoadingGame;
    isLoadingGame = true;
    WorldFileData data;
    bool ok = ReadWorldFileBody14(br, data);
    if (!ok) lastError_ = "Saved game cannot be loaded: " + br.Error();
    if (ok) ok = ApplyWorldData(data, preservePlayerPosition, fallbackVoxelDefinition, custom);
    isLoadingGame = wasLoading;
    if (!ok && !inOuterLoad_) return FailLoad(lastError_);
    return ok;
}

// Returns false only from the two checking loops; once the first chunk is touched the load runs to
// its end.
bool VoxelEnvironment::ApplyWorldData(const WorldFileData& data, bool preservePlayerPosition,
                                      const VoxelDefinition* fallbackVoxelDefinition, bool custom) {
    // Every name must be known before the world changes at all. Each file definition becomes the
    // voxel its runs fill cells with, less the colour and flags.
    std::vector<Voxel> prototypes;
    // Kept in the same order as the file's names, because a run refers to its definition by its
    // place in that list.
    prototypes.reserve(data.voxelDefinitionNames.size());
    for (const std::string& name : data.voxelDefinitionNames) {
        const VoxelDefinition* definition = voxelDefinitions.Find(name);
        // The fallback counts only if this world's own list contains it, since the cells store its
        // index in that list.
        if (definition == nullptr && voxelDefinitions.Contains(fallbackVoxelDefinition)) {
            definition = fallbackVoxelDefinition;
        }
        if (definition == nullptr) {
            lastError_ = fmt::format(
                "Saved game cannot be loaded: it uses the voxel definition \"{}\", which this "
                "world does not have",
                name);
            return false;
        }
        Voxel prototype;
        // The empty definition keeps a default Voxel, whose hasContent of 0 later makes its runs
        // clear cells instead of filling them.
        if (definition != voxelDefinitions.EmptyDefinition()) {
            prototype.typeIndex = static_cast<std::uint16_t>(definition->index);
            prototype.hasContent = 1;
            prototype.opaque = definition->Opacity();
        }
        prototypes.push_back(prototype);
    }

    // Every chunk must stand on this world's grid, checked before the world changes.
    std::vector<ChunkCoord> coords;
    coords.reserve(data.chunks.size());
    for (const SavedChunk& saved : data.chunks) {
        const glm::dvec3 corner(saved.position);
        const std::optional<WorldCell> cell = CellAt(corner, chunkGridOriginY);
        // CellAt finds the chunk that contains the point, so a position slightly inside a chunk
        // finds one too. Only exact equality with that chunk's corner shows that the saved chunk
        // sits on the grid.
        if (!cell || cell->chunk.Corner(chunkGridOriginY) != corner) {
            lastError_ = fmt::format(
                "Saved game cannot be loaded: the chunk at ({}, {}, {}) is not on this world's "
                "chunk grid",
                corner.x, corner.y, corner.z);
            return false;
        }
        coords.push_back(cell->chunk);
    }

    // The first change to the world; everything that can refuse the file has already run.
    if (dropWorldBeforeApply_) DestroyAllChunks();
    for (size_t chunkIndex = 0; chunkIndex < data.chunks.size(); ++chunkIndex) {
        const SavedChunk& saved = data.chunks[chunkIndex];
        VoxelChunk* chunk = GetChunk(coords[chunkIndex], false);
        // A chunk made here is empty already: only its runs of voxels need writing.
        const bool madeEmpty = chunk == nullptr;
        if (madeEmpty) chunk = CreateChunk(coords[chunkIndex]);
        // Placeholders stand for the old voxels, so they are let go before the cells beneath them
        // are replaced.
        ReleaseAllPlaceholders(*chunk);
        Voxel* const cells = chunk->voxels.data();
        // In voxel order every cell is written once: the gaps empty, the runs filled.
        const bool clearGaps = saved.runsInOrder && !madeEmpty;
        // The first cell not yet written. With runs of 5 cells from 10 and 3 cells from 20 over an
        // existing chunk, cells 0 to 9 are cleared, 10 to 14 filled, 15 to 19 cleared and 20 to 22
        // filled; `at` ends at 23 and the rest is cleared after the loop.
        int at = 0;
        // Gaps cannot be found from unsorted runs, so the old contents are wiped at once.
        if (!saved.runsInOrder && !madeEmpty) chunk->voxels.fill(Voxel{});
        for (const SavedRun& run : saved.runs) {
            if (clearGaps && run.firstVoxel > at) std::fill(cells + at, cells + run.firstVoxel, Voxel{});
            const Voxel& prototype = prototypes[run.definition];
            Voxel* const runEnd = cells + run.firstVoxel + run.length;
            if (prototype.hasContent == 0) {
                // Runs out of order may overwrite cells filled before, so empty ones are written too.
                if (!madeEmpty || !saved.runsInOrder) std::fill(cells + run.firstVoxel, runEnd, Voxel{});
            } else {
                FillCells(cells + run.firstVoxel, runEnd, prototype, run);
            }
            at = run.firstVoxel + run.length;
        }
        // Clears the tail after the last run, or the whole chunk when it has no runs.
        if (clearGaps) std::fill(cells + at, cells + kChunkVoxelCount, Voxel{});
        chunk->lightSources = saved.lightSources;
        chunk->items = saved.items;
        chunk->voxelProperties = saved.voxelProperties;
        chunk->NoteContentChanged();
        // Whatever came from a file is saved again with the world.
        chunk->modified = true;
        // Asked for only after the cells, lights, items and properties are all in place, so the
        // refresh works from the new contents.
        RequestChunkRefresh(chunk);
        RefreshNeighbourMeshes(coords[chunkIndex]);
        // The chunk passed is complete, but chunks later in the file are not loaded yet.
        if (custom && onChunkLoaded) onChunkLoaded(*chunk);
    }

    // Recorded even when the player is left in place, so the saved pose can still be looked up.
    lastLoadedPose = SavedPose{data.playerPosition, data.playerRotation, data.cameraRotation};
    if (!preservePlayerPosition) {
        if (engine::GameObject* character = characterController.Get()) {
            character->transform().SetPosition(data.playerPosition);
            character->transform().SetRotation(engine::EulerToQuat(data.playerRotation));
        }
        if (engine::GameObject* camera = cameraMain.Get()) camera->transform().localEulerAngles = data.cameraRotation;
    }
    // Runs last, with every chunk and the pose in place, but while isLoadingGame is still true and
    // before saveFileIsLoaded is set.
    if (onWorldLoaded) onWorldLoaded(data.extras);
    return true;
}

}  // namespace vc::voxel
