#pragma once
// A city of a content folder loaded into a voxel world of its own, as a level sets it up: the
// world definitions of the city and the chunk set-up of every chunk read. Saves go to a fresh
// folder.
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "game/levels/ChunkController.h"
#include "game/levels/WorldAssets.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/GameContent.h"

namespace vc::bench {

// With `load` false the world is set up and left empty.
struct City {
    City(const std::filesystem::path& content, int worldIndex, bool load) {
        vc::engine::Log::SetEchoToStderr(false);
        folder = std::filesystem::temp_directory_path() / "vc-city-bench";
        std::filesystem::create_directories(folder);
        vc::engine::Application::SetPersistentDataPath(folder);
        vc::game::SetContentFolder(content);
        world = vc::scenes::LoadGameContent(content).worlds.at(static_cast<std::size_t>(worldIndex));
        worldFile = content / world.worldData;
        asset = vc::game::LoadWorldAsset(world).value();
        engine = std::make_unique<vc::engine::Engine>();
        vc::engine::GameObject::Create("Tornado")->AddComponent<vc::game::TornadoController>();
        env = vc::engine::GameObject::Create("World")->AddComponent<vc::voxel::VoxelEnvironment>();
        env->enableStatusMessages = false;
        env->chunkGridOriginY = 8;
        vc::game::ApplyWorldDefinitions(*env, world);
        vc::game::InstallChunkSetUp(*env);
        if (load && !env->Modified_LoadGameBinary(true, &asset, false, nullptr)) {
            throw std::runtime_error(env->LastError());
        }
    }
    ~City() {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    City(const City&) = delete;
    City& operator=(const City&) = delete;

    std::filesystem::path folder;
    vc::game::WorldConfig world;
    std::filesystem::path worldFile;
    vc::voxel::TextAsset asset;
    std::unique_ptr<vc::engine::Engine> engine;
    vc::voxel::VoxelEnvironment* env = nullptr;
};

}  // namespace vc::bench
