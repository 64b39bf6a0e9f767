#pragma once
// The game as `vortex` runs it, for benchmarks: content from the build tree, saves in a fresh
// folder, the start-up scene, then frames until play has started.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/core/GameManager.h"
#include "game/levels/WorldAssets.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"

namespace vc::bench {

inline constexpr double kFrame = 1.0 / 60.0;

class StartedGame {
public:
    // `name` names the save folder; with `seed` the run is the same every time.
    StartedGame(const std::string& name, std::uint32_t seed) : folder_(std::filesystem::temp_directory_path() / name) {
        engine::Log::SetEchoToStderr(false);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_);
        engine::AppPrefs::OpenAt(folder_);
        engine::Random::InitState(seed);
        const std::filesystem::path contentDir = VC_BUILD_CONTENT_DIR;
        game::SetContentFolder(contentDir);
        scenes::SceneSettings settings;
        settings.content = std::make_shared<const scenes::GameContent>(scenes::LoadGameContent(contentDir));
        engine_ = std::make_unique<engine::Engine>();
        scenes::RegisterScenes(engine_->Scenes(), settings);
        engine_->Scenes().LoadScene(scenes::kFirstSceneIndex);
        for (int i = 0; i < 60 * 20 && !Started(); ++i) engine_->Frame(kFrame);
    }
    ~StartedGame() {
        engine_.reset();
        engine::AppPrefs::Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;

    engine::Engine& Engine() { return *engine_; }
    bool Started() const {
        const auto* manager = engine_->Scenes().FindObjectOfType<game::GameManager>();
        return manager != nullptr && manager->gameState == game::GameState::Started;
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace vc::bench
