#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::game::test {

// A running engine with a fixed seed and a fresh data folder, and helpers to build voxel
// environments and templates for the level tests.
class LevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        engine::Random::InitState(1234);
    }
    void TearDown() override {
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    voxel::VoxelEnvironment* MakeEnvironment(const std::string& name = "Voxel Environment") {
        return engine::GameObject::Create(name)->AddComponent<voxel::VoxelEnvironment>();
    }

    static voxel::VoxelDefinition Definition(std::string name) {
        voxel::VoxelDefinition definition;
        definition.name = std::move(name);
        return definition;
    }

    // A template whose copies carry its name as their tag, so tests can tell them apart.
    static engine::Prefab Template(const std::string& name) {
        return engine::Prefab{name, [name](engine::GameObject& object) { object.tag = name; }};
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(1.0 / 60.0);
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    vc::test::TempFolder folder;
    vc::test::LogCapture log;
    std::unique_ptr<engine::Engine> engineInstance;
};

}  // namespace vc::game::test
