// One pause's save on the started game (Downtown, a few seconds into play): the keys of the
// level, the tornado's hand-back and the world file.
// - OneTransaction: the game's pause as it is, every key and the staged world file in one
//   durable commit, then the file put in place.
// - SeparateCommits: the same writes as they were made before, each key committed on its own
//   and the world file written atomically after them (a kill between the two mixed saves).
#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>
#include <memory>

#include "StartedGame.h"
#include "game/core/SavedKeys.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/player/CameraController.h"
#include "game/tornado/TornadoController.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace {

using vc::anticheat::SecurePrefs;
namespace keys = vc::game::keys;

vc::bench::StartedGame& Game() {
    static const std::unique_ptr<vc::bench::StartedGame> game = [] {
        auto started = std::make_unique<vc::bench::StartedGame>("vc-bench-save", 7);
        for (int i = 0; i < 180; ++i) started->Engine().Frame(vc::bench::kFrame);
        return started;
    }();
    return *game;
}

std::size_t WorldFileBytes() {
    std::vector<unsigned char> bytes;
    vc::game::LevelManager::instance()->voxelEnvironment.Get()->SaveGameToBytes(bytes);
    return bytes.size();
}

void BM_PauseSave_OneTransaction(benchmark::State& state) {
    Game();
    vc::game::LevelManager* levels = vc::game::LevelManager::instance();
    for (auto _ : state) {
        levels->OnAppPauseStateChanged(true);
        if (!levels->lastSaveError.empty()) state.SkipWithError(levels->lastSaveError.c_str());
    }
    state.counters["world_bytes"] = static_cast<double>(WorldFileBytes());
}
BENCHMARK(BM_PauseSave_OneTransaction)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PauseSave_SeparateCommits(benchmark::State& state) {
    Game();
    vc::game::LevelManager* levels = vc::game::LevelManager::instance();
    for (auto _ : state) {
        SecurePrefs::SetInt(keys::DidSaveNewFile, 1);
        SecurePrefs::SetInt(keys::NeedToResetChunks, 1);
        const glm::vec3 camera = vc::game::CameraController::instance()->oldCamPos;
        SecurePrefs::SetFloat(keys::CamPosX, camera.x);
        SecurePrefs::SetFloat(keys::CamPosY, camera.y);
        SecurePrefs::SetFloat(keys::CamPosZ, camera.z);
        vc::game::UpgradeManager::instance()->SaveUpgradesData(levels->currentLevel);
        vc::game::TornadoController::instance()->ReturnAllChunksToNonDynamic();
        if (!levels->voxelEnvironment.Get()->_Modified_SaveGameBinary(levels->SavedWorldName())) {
            state.SkipWithError("the world file could not be written");
        }
    }
    state.counters["world_bytes"] = static_cast<double>(WorldFileBytes());
}
BENCHMARK(BM_PauseSave_SeparateCommits)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
