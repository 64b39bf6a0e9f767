#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Collider.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/voxel/BinaryReader.h"
#include "platform/voxel/ChunkCoord.h"
#include "platform/voxel/ChunkMesher.h"
#include "platform/voxel/TextAsset.h"
#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"
#include "platform/voxel/VoxelIndex.h"
#include "platform/voxel/VoxelPlaceholderPool.h"
#include "platform/voxel/WorldExtras.h"
#include "platform/voxel/WorldFileData.h"
#include "platform/voxel/WorldFileWriteBehind.h"
#include "platform/voxel/WorldFileWriter.h"

namespace vc::engine {
class PrefTransaction;
}

namespace vc::voxel {

// The voxel world of a scene: its chunks, voxel definitions and placeholder pool, the refresh of
// chunk meshes and colliders, world files, and the calls into the game when the world is ready.
//
// World positions are in voxel units with chunks on a grid of 16. The scene sees the world shifted
// sideways by the world pivot offset (only x and z move), so a chunk's object stands at its centre
// plus the pivot.
class VoxelEnvironment final : public engine::Component {
public:
    // Settings, from the scene.
    // Seconds of game time from the world's initialisation to the end of the initial wait.
    float initialWaitTime = 1.0f;
    // Layer of new chunk objects.
    int chunkLayer = 0;
    // Height of the chunk grid: corners stand at y = 16n + chunkGridOriginY. Set before any chunk
    // exists; world files must place their chunks on this grid.
    int chunkGridOriginY = 0;
    // Seconds of chunk rebuilding LateUpdate may spend per frame; the rest waits for the next
    // frames. 0 rebuilds everything asked for in the same frame.
    float refreshBudgetSeconds = 0.0f;
    // Status messages (saved, loaded, load errors) go to the log always, and to the screen while on.
    bool enableStatusMessages = true;
    // The character and the camera whose poses world files keep; either may be unset.
    engine::Ref<engine::GameObject> characterController;
    engine::Ref<engine::GameObject> cameraMain;
    // Saved as the player position when no character is set.
    glm::vec3 defaultCharacterPosition{0.0f};
    // The opaque material the models of dynamic voxels draw with; each gets its own copy
    // carrying the voxel's colour as "_Color".
    engine::Material dynamicVoxelMaterial{"Voxel/Opaque", "Dynamic Voxel"};

    VoxelDefinitionTable voxelDefinitions;
    VoxelPlaceholderPool placeholderPool;

    // Calls into the game.
    // Once the world has initialised (before the first frame).
    std::function<void()> onWorldInitialised;
    // When the initial wait ends.
    std::function<void()> onInitialWaitEnded;
    // The chunk step of custom loads: each chunk read from a file, after its voxels and properties.
    std::function<void(VoxelChunk&)> onChunkLoaded;
    // Before a world file is written: add the saved objects and custom data.
    std::function<void(WorldExtras&)> onSavingWorld;
    // After a world file has loaded, with its saved objects and custom data.
    std::function<void(const WorldExtras&)> onWorldLoaded;

    // Raised by the game once per conversion batch; chunks compare it through SetModified.
    int modificationTag = 0;
    // Voxels that could not be put back into the world; never reset while the environment lives.
    int triedToReplaceCount = 0;
    // True while a world file is being read.
    bool isLoadingGame = false;
    // True after a world file has loaded; false from the start of each load.
    bool saveFileIsLoaded = false;
    // The pose of the last world file loaded.
    SavedPose lastLoadedPose;

    VoxelEnvironment() = default;
    ~VoxelEnvironment() override;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Readies the placeholder pool and calls onWorldInitialised; Start does it before the first
    // frame. Later calls do nothing.
    void InitWorld();
    bool IsWorldInitialised() const { return initialised_; }
    bool IsInitialWaitOver() const { return initialWaitOver_; }

    // Chunks farther than this (in chunks, per axis) from the viewer are not drawn; 1..64.
    int VisibleChunksDistance() const { return visibleChunksDistance_; }
    void SetVisibleChunksDistance(int chunks);
    // Distance in world units at which fog hides everything; not negative.
    float FogDistance() const { return fogDistance_; }
    void SetFogDistance(float distance);
    bool IsChunkInVisibleDistance(const VoxelChunk& chunk, const glm::dvec3& worldViewer) const;

    const glm::dvec3& WorldPivotOffset() const { return worldPivotOffset_; }
    // Moves every chunk's object; y is ignored (the world only shifts sideways).
    void SetWorldPivotOffset(const glm::dvec3& offset);
    glm::dvec3 WorldToScene(const glm::dvec3& world) const;
    glm::dvec3 SceneToWorld(const glm::dvec3& scene) const;

    // The chunk holding a world position; with createIfMissing an empty one is made if needed.
    // Null for a missing chunk, or a position that is not finite or outside the world.
    VoxelChunk* GetChunk(const glm::dvec3& worldPosition, bool createIfMissing = false);
    VoxelChunk* GetChunk(ChunkCoord coord, bool createIfMissing = false);
    const VoxelChunk* FindChunk(ChunkCoord coord) const;
    int ChunkCount() const { return static_cast<int>(chunks_.size()); }
    // Every chunk, in grid order (y, then z, then x).
    std::vector<VoxelChunk*> GetChunks() const;
    // Every chunk in no particular order, for sums that need none: no list is made or sorted.
    template <class Visit>
    void ForEachChunk(Visit&& visit) const {
        for (const auto& [coord, chunk] : chunks_) visit(static_cast<const VoxelChunk&>(*chunk));
    }
    // Every chunk whose column (grid x, z) lies in [x0, x1) x [z0, z1), in no particular order.
    // A small area is looked up column by column over the rows that hold chunks, so its cost
    // follows the area rather than the city.
    template <class Visit>
    void ForEachChunkInColumns(int x0, int z0, int x1, int z1, Visit&& visit) const {
        if (x1 <= x0 || z1 <= z0 || chunks_.empty()) return;
        const long long rows = static_cast<long long>(highestRow_) - lowestRow_ + 1;
        const long long lookups = static_cast<long long>(x1 - x0) * (z1 - z0) * rows;
        if (lookups >= static_cast<long long>(chunks_.size())) {
            for (const auto& [coord, chunk] : chunks_) {
                if (coord.x >= x0 && coord.x < x1 && coord.z >= z0 && coord.z < z1) {
                    visit(static_cast<const VoxelChunk&>(*chunk));
                }
            }
            return;
        }
        for (int x = x0; x < x1; ++x) {
            for (int z = z0; z < z1; ++z) {
                for (int y = lowestRow_; y <= highestRow_; ++y) {
                    if (const VoxelChunk* chunk = FindChunk({x, y, z})) visit(*chunk);
                }
            }
        }
    }
    ChunkNeighbours NeighboursOf(const VoxelChunk& chunk) const;
    // Drops every chunk with its object; placeholders standing in them go back to the pool.
    void DestroyAllChunks();

    // The chunk and index of the voxel at a world position, without creating chunks; false when
    // no chunk is there.
    bool GetVoxelIndex(const glm::dvec3& worldPosition, VoxelIndex& index);
    // The centre of a chunk's voxel in world units.
    static glm::dvec3 GetVoxelPosition(const VoxelChunk& chunk, int voxelIndex);
    // True where no voxel is: also for a missing chunk or an index outside the chunk.
    bool IsEmpty(const glm::dvec3& worldPosition) const;
    static bool IsEmpty(const VoxelChunk* chunk, int voxelIndex);

    // Puts a voxel of the definition in the colour at the cell, keeping the cell's flags (so its
    // texture rotation). Marks the chunk modified and asks for its refresh (and its neighbours'
    // at a border). False, with a logged error, for a missing chunk, bad index or foreign definition.
    bool SetVoxel(VoxelChunk* chunk, int voxelIndex, const VoxelDefinition* definition, Color32 color);
    bool SetVoxel(VoxelChunk* chunk, int voxelIndex, const VoxelDefinition* definition, Color32 color,
                  std::uint8_t flags);
    // Makes the chunk when missing.
    bool SetVoxel(const glm::dvec3& worldPosition, const VoxelDefinition* definition, Color32 color);
    // Empties one cell; false when it was empty already or does not exist.
    bool ClearVoxel(VoxelChunk* chunk, int voxelIndex);
    bool ClearVoxel(const glm::dvec3& worldPosition);
    // Empties every cell of a chunk.
    void ClearChunk(VoxelChunk* chunk);
    // Empties the cell and gives its placeholder back to the pool.
    bool DestroyVoxel(VoxelChunk* chunk, int voxelIndex);
    bool DestroyVoxel(const glm::dvec3& worldPosition);

    // Asks for a rebuild of the chunk's mesh (and collider) at the end of the frame. However many
    // requests a chunk gets before then, it is rebuilt once.
    void RequestChunkRefresh(VoxelChunk* chunk, bool rebuildCollider = true);
    void RefreshChunks(const std::vector<VoxelChunk*>& chunks);
    void MarkColliderForRebuild(VoxelChunk* chunk);
    // Refreshes the meshes of the chunks beside a border voxel, whose faces against it change.
    void RequestNeighbourRefresh(const VoxelChunk* chunk, int voxelIndex);
    // Rebuilds every chunk asked for since the last flush. Returns how many were rebuilt.
    int FlushRefreshRequests();
    // As above, but stops once `budgetSeconds` of rebuilding have passed (after at least one
    // chunk); the rest wait, in order, for the next call. 0 or less rebuilds everything.
    int FlushRefreshRequests(double budgetSeconds);
    int PendingRefreshCount() const { return static_cast<int>(refreshQueue_.size()); }

    // Stands the placeholder at the voxel's cell: a child of the chunk's object, turned about the
    // vertical axis by rotationDegrees.
    static void PlacePlaceholder(VoxelPlaceholder& placeholder, const VoxelChunk& chunk, int voxelIndex,
                                 int rotationDegrees);
    // Gives the chunk's placeholder for the voxel back to the pool (one not from the pool is
    // destroyed) and forgets it; false when the chunk holds none for that voxel.
    bool ReleasePlaceholder(VoxelChunk* chunk, int voxelIndex);

    // Dynamic voxels: voxels turned into placeholder objects that can move, and back.
    //
    // Turns the listed voxels into physical objects. With changeLayer, each object not yet in
    // currDynamicVoxelIndices (keyed by its instance id) is added, counted in dynamicCount and put
    // on layer 8. Each touched chunk is refreshed and marked changed once per call.
    void Modified_VoxelGetDynamic(const std::vector<VoxelIndex>& voxelIndices, bool changeLayer, int& dynamicCount,
                                  std::unordered_map<int, VoxelIndex>& currDynamicVoxelIndices);
    // Gives the voxel a placeholder and sets its cell to the definition's dynamic counterpart
    // (colour and texture rotation kept). The placeholder's object, or null for no chunk, an
    // empty cell, a render type without dynamic support or no placeholder. duration > 0 arms the
    // placeholder's delayed cancel.
    engine::GameObject* Modified_VoxelSetDynamic(VoxelChunk* chunk, int voxelIndex, bool addRigidbody, float duration);
    // As above; with addRigidbody a placeholder without a rigid body gets one (and, unless it has
    // a solid collider or customCollider is given, a box collider from its bounds on its model).
    engine::GameObject* VoxelSetDynamic(VoxelChunk* chunk, int voxelIndex, bool addRigidbody, float duration,
                                        engine::Collider* customCollider);
    // The chunk's placeholder for the voxel, re-used from the chunk's cache when the pool takes it
    // back; else, with createIfNotExists, a new one from the pool placed at the voxel's cell.
    VoxelPlaceholder* Modified_GetVoxelPlaceholder(VoxelChunk* chunk, int voxelIndex, bool createIfNotExists);
    // Starts putting the voxel back as static, now or once out of the main camera's sight. False
    // when the cell is empty or has no placeholder with a model.
    bool Modified_VoxelCancelDynamic(VoxelChunk* chunk, int voxelIndex, bool immediate);
    // Writes the placeholder's voxel back as static into the cell where the placeholder now
    // stands and returns the placeholder to the pool. Where no chunk is, nothing is written back
    // and triedToReplaceCount grows by one; into an opaque voxel of another cell, it is lost.
    void CancelDynamicNow(VoxelPlaceholder& placeholder);
    // If the placeholder is active: cancels it as soon as its chunk is out of the main camera's
    // sight, checking now and then once a second.
    void CancelDynamic(VoxelPlaceholder& placeholder);
    // Whether the placeholder's chunk lies within 100 units of the main camera (cameraMain, else
    // engine::Camera::main()) and inside its view. False without a camera.
    bool IsPlaceholderInSight(const VoxelPlaceholder& placeholder) const;
    // 90, 180 or 270 for a texture rotation (upper four flag bits) of 1, 2 or 3; 0 otherwise.
    static int RotationDegreesOf(std::uint8_t flags);

    // World files (persistent data folder / worlds / name.bytes).
    // The path of a world file, creating the folder when missing; empty for a refused name
    // (LastError says why).
    std::string _Modified_GetFullFilename(const std::string& ourFileName);
    // The whole file of that name; nothing when there is no such file or it cannot be read.
    std::optional<std::vector<unsigned char>> _Modified_GetSaveGameDataBinary(const std::string& fileName);
    // Writes the modified chunks atomically (a temporary file renamed over the old one), so a
    // failed save leaves the old file as it was. False for an empty name or any failure.
    bool _Modified_SaveGameBinary(const std::string& ourFileName);
    // The same write as part of a save of the preference store: the world goes to a synced
    // temporary file that replaces the world file only once the save's keys are committed,
    // so keys and world never disagree. False (and the save fails) when it cannot be written.
    bool _Modified_SaveGameBinary(const std::string& ourFileName, engine::PrefTransaction& save);
    // The same write as the first, with the disk's part (the temporary file's write, sync and
    // rename) on a thread of its own: the bytes are made now, the frame does not wait for the
    // disk. The file is whole once WaitForWritesBehind returns, and before any later world file
    // is read or written by name, the initial wait ends or the environment goes. False when the
    // bytes could not be made; a failed write is shown (an error) when it is collected.
    bool SaveGameBinaryBehind(const std::string& ourFileName);
    void WaitForWritesBehind();
    // Loads a world file by name or packaged data. The file is read and checked in full before the
    // world changes: a bad file fails the load and leaves the world as it was. Unless firstLoad,
    // the world's chunks are dropped before the file's are put in.
    bool Modified_LoadGameBinary(bool firstLoad, const std::string& fileName, bool preservePlayerPosition,
                                 const VoxelDefinition* fallbackVoxelDefinition);
    bool Modified_LoadGameBinary(bool firstLoad, const TextAsset* textAsset, bool preservePlayerPosition,
                                 const VoxelDefinition* fallbackVoxelDefinition);
    // Reads a version-14 body from `br` (placed after the version and chunk size) and applies it.
    // Definitions named in the file but missing here become fallbackVoxelDefinition, or fail the
    // load without one. With `custom`, onChunkLoaded runs for each chunk read.
    bool LoadGameBinaryFileFormat_14(BinaryReader& br, bool preservePlayerPosition,
                                     const VoxelDefinition* fallbackVoxelDefinition, bool custom);

    // The world file bytes of the current world (its modified chunks).
    bool SaveGameToBytes(std::vector<unsigned char>& out);
    // Loads world file bytes as Modified_LoadGameBinary does.
    bool LoadGameFromBytes(bool firstLoad, std::span<const unsigned char> bytes, bool preservePlayerPosition,
                           const VoxelDefinition* fallbackVoxelDefinition);

    // Why the last failing file operation failed.
    const std::string& LastError() const { return lastError_; }

    // The last status message shown (save and load results).
    const std::string& StatusMessage() const { return statusMessage_; }
    // Logs the message and, while status messages are on, keeps it as the status message.
    void ShowMessage(const std::string& text, engine::LogType type = engine::LogType::Log);

private:
    // The path and the bytes of a world file to write; false with lastError_ set.
    bool WorldBytesFor(const std::string& ourFileName, std::string& path, std::vector<unsigned char>& bytes);
    VoxelChunk* CreateChunk(ChunkCoord coord);
    void PlaceChunkObject(VoxelChunk& chunk) const;
    void ReleaseAllPlaceholders(VoxelChunk& chunk);
    void RebuildChunk(VoxelChunk& chunk);
    void RefreshNeighbourMeshes(ChunkCoord coord);
    bool FailLoad(std::string message);
    // Shows how writes behind ended, as the synchronous save shows its own.
    void ReportWritesBehind(const std::vector<WorldFileWriteBehind::Outcome>& outcomes);
    bool ApplyWorldData(const WorldFileData& data, bool preservePlayerPosition,
                        const VoxelDefinition* fallbackVoxelDefinition, bool custom);
    SavedPose CurrentPose() const;

    std::unordered_map<ChunkCoord, std::unique_ptr<VoxelChunk>, ChunkCoordHash> chunks_;
    std::vector<engine::Ref<VoxelChunk>> refreshQueue_;
    WorldFileWriteBehind writeBehind_;
    ChunkMesher mesher_;
    // The lowest and highest grid rows (y) any chunk has stood on since the world was last emptied.
    int lowestRow_ = 0;
    int highestRow_ = 0;

    glm::dvec3 worldPivotOffset_{0.0};
    int visibleChunksDistance_ = 10;
    float fogDistance_ = 400.0f;

    bool initialised_ = false;
    bool initialWaitOver_ = false;
    double initialisedAt_ = 0.0;

    // Set by Modified_LoadGameBinary for the body reader: drop the old world before applying.
    bool dropWorldBeforeApply_ = false;
    // Nested inside Modified_LoadGameBinary, which reports failures itself.
    bool inOuterLoad_ = false;
    std::string lastError_;
    std::string statusMessage_;
};

}  // namespace vc::voxel
