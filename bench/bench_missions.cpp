// Progress reports the achievements take per second, on the shipped achievements and missions
// with a real store in a temporary folder. Voxels taken report achievement 0 hundreds of times a
// second, so a report must cost next to nothing.
// - Report: one report of 0 with a current mission of 0, the panels closed (the game's case).
// - ReportPanelOpen: the same with the missions pop-up open (the panels are told at once).
// - ReportWritingThrough: a report that also writes its achievement and mission to the store
//   at once, as a save at every recompute would; what the batching into the game's saves avoids.
// - SaveAll: every record written in one commit, what the game's pause save adds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/core/TimeController.h"
#include "game/missions/AchievementManager.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "scenes/MissionContent.h"

namespace {

namespace fs = std::filesystem;
using vc::game::AchievementManager;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vc-missions-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// The manager as the game scene builds it, loaded, with a mission of achievement 0 in its set.
class Missions {
public:
    Missions() {
        vc::engine::Log::SetEchoToStderr(false);
        vc::engine::AppPrefs::OpenAt(folder_.Path());
        const auto document = vc::content::ContentDocument::Load(fs::path(VC_BUILD_CONTENT_DIR) / "achievements.json");
        const vc::scenes::MissionContent content = vc::scenes::ReadMissionContent(document->Root(), 4);
        vc::engine::GameObject::Create("TimeController")->AddComponent<vc::game::TimeController>();
        manager_ = vc::engine::GameObject::Create("Achievements")->AddComponent<AchievementManager>();
        manager_->achivementConfigurations = content.achievements;
        manager_->missionsConfigurations = content.missions;
        manager_->amountOfMissions = content.amountOfMissions;
        manager_->drawSeed = 7;
        engine_.Frame(1.0 / 60.0);
        if (manager_->GetCurrentMissionsByID(0) == nullptr) {
            manager_->currentMissions.back() =
                manager_->CreateNewAchievementFromCurrentOne(*manager_->GetMissionByID(0));
        }
    }
    ~Missions() { vc::engine::AppPrefs::Close(); }
    Missions(const Missions&) = delete;
    Missions& operator=(const Missions&) = delete;

    AchievementManager& Manager() { return *manager_; }

private:
    TempFolder folder_;
    vc::engine::Engine engine_;
    AchievementManager* manager_ = nullptr;
};

void BM_Report(benchmark::State& state) {
    Missions missions;
    AchievementManager& manager = missions.Manager();
    for (auto _ : state) manager.AddAchivementProgression(0, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Report);

void BM_ReportPanelOpen(benchmark::State& state) {
    Missions missions;
    AchievementManager& manager = missions.Manager();
    manager.ToggleShouldUpdateUI(true);
    for (auto _ : state) manager.AddAchivementProgression(0, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReportPanelOpen);

void BM_ReportWritingThrough(benchmark::State& state) {
    Missions missions;
    AchievementManager& manager = missions.Manager();
    for (auto _ : state) {
        manager.AddAchivementProgression(0, 1);
        manager.SaveAchevementToData(*manager.GetAchivementByID(0));
        manager.SaveMissionToData(*manager.GetCurrentMissionsByID(0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReportWritingThrough);

void BM_SaveAll(benchmark::State& state) {
    Missions missions;
    AchievementManager& manager = missions.Manager();
    for (auto _ : state) {
        vc::engine::PrefTransaction save = vc::anticheat::SecurePrefs::BeginTransaction();
        manager.SaveData();
        std::string error;
        if (!save.Commit(error)) state.SkipWithError(error.c_str());
    }
    state.counters["records"] =
        static_cast<double>(manager.achivementConfigurations.size() + manager.currentMissions.size());
}
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMicrosecond);

}  // namespace
