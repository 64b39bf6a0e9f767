#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/levels/WorldAssets.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "scenes/GameScenes.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::test {

// A running engine with the game's two scenes registered, saving into a fresh folder.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        settings.content = SharedContent();
        engineInstance = std::make_unique<engine::Engine>();
        scenes::RegisterScenes(engineInstance->Scenes(), settings);
    }
    void TearDown() override {
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    engine::Engine& Engine() { return *engineInstance; }

    // The game's content from the build tree, read once per test process.
    static std::shared_ptr<const scenes::GameContent> SharedContent() {
        static const auto content = [] {
            const std::filesystem::path contentFolder = scenes::FindContentFolder("");
            game::SetContentFolder(contentFolder);
            return std::make_shared<const scenes::GameContent>(scenes::LoadGameContent(contentFolder));
        }();
        return content;
    }

    // Runs frames of a 60 fps game.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(1.0 / 60.0);
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }

    TempFolder folder;
    LogCapture log;
    scenes::SceneSettings settings;
    std::unique_ptr<engine::Engine> engineInstance;
};

}  // namespace vc::test
