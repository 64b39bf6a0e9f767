#pragma once
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::voxel::test {

inline VoxelDefinition MakeDefinition(std::string name, RenderType type = RenderType::Opaque) {
    VoxelDefinition definition;
    definition.name = std::move(name);
    definition.renderType = type;
    return definition;
}

// What a chunk holds, for comparing a world before and after, or two worlds.
struct ChunkState {
    std::array<Voxel, kChunkVoxelCount> voxels{};
    bool modified = false;
    std::vector<ChunkLightSource> lightSources;
    std::vector<ChunkItem> items;
    std::vector<VoxelProperties> voxelProperties;
    friend bool operator==(const ChunkState&, const ChunkState&) = default;
};

using WorldState = std::map<ChunkCoord, ChunkState>;

// With `indicesOf`, definition indices are translated by name into that table's, so that
// environments with their definitions in another order compare equal.
inline WorldState Snapshot(VoxelEnvironment& env, const VoxelDefinitionTable* indicesOf = nullptr) {
    WorldState state;
    for (VoxelChunk* chunk : env.GetChunks()) {
        ChunkState& saved = state[chunk->Coord()];
        saved.voxels = chunk->voxels;
        if (indicesOf != nullptr) {
            for (Voxel& voxel : saved.voxels) {
                if (voxel.IsEmpty()) continue;
                const VoxelDefinition* there = indicesOf->Find(env.voxelDefinitions.At(voxel.typeIndex)->name);
                voxel.typeIndex = there != nullptr ? static_cast<std::uint16_t>(there->index) : 0xFFFF;
            }
        }
        saved.modified = chunk->modified;
        saved.lightSources = chunk->lightSources;
        saved.items = chunk->items;
        saved.voxelProperties = chunk->voxelProperties;
    }
    return state;
}

// A running engine with one voxel environment, saving into a fresh data folder.
class VoxelWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        env = MakeEnvironment("Voxel Environment");
        concrete = env->voxelDefinitions.Add(MakeDefinition("Concrete"));
        glass = env->voxelDefinitions.Add(MakeDefinition("Glass", RenderType::Transparent));
        brick = env->voxelDefinitions.Add(MakeDefinition("Brick"));
    }
    void TearDown() override { engineInstance.reset(); }

    VoxelEnvironment* MakeEnvironment(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        return object->AddComponent<VoxelEnvironment>();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(1.0 / 60.0);
    }

    // Voxel (x, y, z) of the world, in the chunk that holds it.
    bool Put(const glm::ivec3& cell, const VoxelDefinition* definition, Color32 color = {200, 100, 50, 255}) {
        return env->SetVoxel(glm::dvec3(cell) + 0.5, definition, color);
    }

    vc::test::TempFolder folder;
    vc::test::LogCapture log;
    std::unique_ptr<engine::Engine> engineInstance;
    VoxelEnvironment* env = nullptr;
    VoxelDefinition* concrete = nullptr;
    VoxelDefinition* glass = nullptr;
    VoxelDefinition* brick = nullptr;
};

}  // namespace vc::voxel::test
