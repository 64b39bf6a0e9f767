#include "app/GameRunner.h"

#include "app/RadiusStepGiver.h"
#include "app/ShotTaker.h"

#include "app/Autoplay.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <chrono>
#include <fmt/format.h>
#include <thread>

#include "game/core/GameManager.h"
#include "platform/engine/Camera.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"
#include "game/levels/WorldAssets.h"
#include "platform/content/ContentReader.h"
#include "game/ui/MenuManager.h"
#include "platform/anticheat/CheatDetectors.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Random.h"
#include "platform/voxel/WorldFilePaths.h"
#include "scenes/GameScenes.h"

namespace vc::app {
namespace {

std::atomic<bool> stopRequested{false};

// The state of the game scene's manager as a number, -1 while there is none; read without
// creating a manager.
int CurrentGameState() {
    if (auto* manager = game::GameManager::Existing()) {
        return static_cast<int>(manager->gameState);
    }
    return -1;
}

// Makes the folder the player named for saves, or says why it cannot be one: a store kept in
// memory instead would lose the game at exit while reporting success.
bool MakeDataFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (!code && std::filesystem::is_directory(folder, code)) return true;
    error = code ? code.message() : "it is not a folder";
    return false;
}

}  // namespace

bool GameRunner::ChooseWorldAndLevel(const scenes::GameContent& content, scenes::SceneSettings& settings) const {
    const int worlds = static_cast<int>(content.worlds.size());
    if (options_.world && *options_.world >= worlds) {
        fmt::print(stderr, "vortex: --world {} names no world: there are {} (0 to {})\n", *options_.world, worlds,
                   worlds - 1);
        return false;
    }
    if (options_.levelIndex) {
        int levels = 0;
        for (int w = 0; w < worlds; ++w) {
            if (!options_.world || w == *options_.world) levels = std::max(levels, content.worlds[static_cast<std::size_t>(w)].totalLevels);
        }
        if (*options_.levelIndex >= levels) {
            fmt::print(stderr, "vortex: --level {} names no level: the world has {} (0 to {})\n", *options_.levelIndex,
                       levels, levels - 1);
            return false;
        }
        settings.overRideLevelIndex = *options_.levelIndex;
    }
    if (options_.world) settings.overRideWorldIndex = *options_.world;
    return true;
}

void GameRunner::RequestStop() { stopRequested.store(true); }

int GameRunner::Run() {
    stopRequested.store(false);
    const std::filesystem::path dataDir =
        options_.dataDir ? std::filesystem::path(*options_.dataDir) : engine::Application::DefaultDataPath();
    if (std::string error; options_.dataDir && !MakeDataFolder(dataDir, error)) {
        fmt::print(stderr, "vortex: --data-dir {} cannot hold the saved game: {}\n", dataDir.string(), error);
        return 2;
    }
    engine::Application::SetPersistentDataPath(dataDir);
    engine::AppPrefs::OpenAt(dataDir);
    if (const std::string& error = engine::AppPrefs::Store().OpenError(); !error.empty()) {
        // Starting over would hide the player's progress; the cause is usually one chmod away.
        fmt::print(stderr, "vortex: the saved game in {} cannot be opened: {}\n", dataDir.string(), error);
        engine::AppPrefs::Close();
        return 1;
    }
    // What a write killed half-way left among the world files goes before any level loads.
    engine::AppPrefs::Store().SweepLeftovers(dataDir / voxel::kWorldsFolderName);
    if (options_.seed) engine::Random::InitState(*options_.seed);

    scenes::SceneSettings settings;
    const std::filesystem::path contentDir = options_.contentDir ? std::filesystem::path(*options_.contentDir)
                                                                  : scenes::FindContentFolder(executablePath_);
    try {
        settings.content = std::make_shared<const scenes::GameContent>(scenes::LoadGameContent(contentDir));
        game::SetContentFolder(contentDir);
    } catch (const content::ContentError& error) {
        fmt::print(stderr, "vortex: the game's content is broken: {}\n", error.what());
        engine::AppPrefs::Close();
        return 1;
    }

    if (!ChooseWorldAndLevel(*settings.content, settings)) {
        engine::AppPrefs::Close();
        return 2;
    }

    // The window opens before the scenes are built, so the interface lays out for its size.
    std::unique_ptr<GameView> view;
    if (!options_.headless && viewFactory_) {
        std::string error;
        view = viewFactory_(error);
        if (!view) {
            fmt::print(stderr, "vortex: no window: {} (--headless runs without one)\n", error);
            engine::AppPrefs::Close();
            return 1;
        }
    }
    if (view && options_.safeArea) {
        engine::Screen::SetSafeInsets(0.0f, 0.0f, static_cast<float>(options_.safeArea->first),
                                      static_cast<float>(options_.safeArea->second));
    }
    if ((options_.screenshotPath || options_.shotsFolder) && !view) {
        fmt::print(stderr, "vortex: {} needs a window, and this run has none\n",
                   options_.shotsFolder ? "--shots" : "--screenshot");
        engine::AppPrefs::Close();
        return 1;
    }

    int status = 0;
    {
        engine::Engine engine;
        scenes::RegisterScenes(engine.Scenes(), settings);

        anticheat::CheatDetectors::Start();
        engine.AddLateHook([] { anticheat::CheatDetectors::Tick(); });
        const int speedListener = anticheat::CheatDetectors::AddSpeedHackListener([] {
            engine::Log::Warning("Speed hack detected");
            if (auto* menu = game::MenuManager::Existing())
                menu->SpeedHackDetected();
        });
        const int clockListener = anticheat::CheatDetectors::AddTimeCheatingListener([] {
            engine::Log::Warning("Clock manipulation detected");
            if (auto* menu = game::MenuManager::Existing())
                menu->TimeCheatingDetected();
        });

        fmt::print(out_, "Vortex City {} (data: {})\n", engine::Application::version(), dataDir.string());
        engine.Scenes().LoadScene(scenes::kFirstSceneIndex);

        std::optional<Autoplay> autoplay;
        std::optional<ShotTaker> shots;
        if (options_.shotsFolder) shots.emplace(*options_.shotsFolder);
        std::optional<RadiusStepGiver> radiusSteps;
        if (options_.radiusStep) radiusSteps.emplace(*options_.radiusStep);
        // The whole world in play unless told otherwise: no world has more levels than this.
        constexpr int kWholeWorld = 1000;
        if (options_.autoplay) autoplay.emplace(out_, options_.seed.value_or(1u), options_.levels.value_or(kWholeWorld), options_.policy);
        // Autoplay runs as fast as it can; a level that never ends still ends the run.
        const bool paced = !options_.frames && !options_.seconds && !options_.autoplay;
        constexpr double kAutoplayTimeLimit = 3600.0;
        const auto frameTime = std::chrono::duration<double>(options_.fixedDt);
        auto nextFrame = std::chrono::steady_clock::now();
        // A window in real time advances the game by the time that really passed (the engine caps
        // a stall); everything else keeps the fixed frame time and stays reproducible.
        const bool realTime = paced && view != nullptr;
        auto lastFrameStart = nextFrame;
        int lastState = -1;
        int lastSceneIndex = engine.Scenes().ActiveScene()->BuildIndex();
        fmt::print(out_, "scene: {} ({})\n", engine.Scenes().ActiveScene()->Name(), lastSceneIndex);

        int frame = 0;
        bool stoppedFromOutside = false;
        bool levelReported = false;
        while (true) {
            if (options_.pauseAt && engine.GetTime().time >= *options_.pauseAt - 1e-9) {
                stoppedFromOutside = true;
                break;
            }
            if (options_.frames && frame >= *options_.frames) break;
            if (options_.seconds && engine.GetTime().time >= *options_.seconds - 1e-9) break;
            if (stopRequested.load()) {
                stoppedFromOutside = true;
                break;
            }
            if (view && !view->PumpEvents()) {
                stoppedFromOutside = true;
                break;
            }
            if (engine.QuitRequested()) break;
            if (autoplay && autoplay->Done()) break;
            if (autoplay && !options_.seconds && !options_.frames && engine.GetTime().time >= kAutoplayTimeLimit) {
                fmt::print(out_, "autoplay: stopped after {:.0f} s of game time without finishing\n", kAutoplayTimeLimit);
                break;
            }

            if (autoplay) autoplay->BeforeFrame(engine);
            double frameSeconds = options_.fixedDt;
            if (realTime) {
                const auto now = std::chrono::steady_clock::now();
                if (frame > 0) frameSeconds = std::chrono::duration<double>(now - lastFrameStart).count();
                lastFrameStart = now;
            }
            engine.Frame(frameSeconds);
            ++frame;

            engine::Scene* active = engine.Scenes().ActiveScene();
            if (active->BuildIndex() != lastSceneIndex) {
                lastSceneIndex = active->BuildIndex();
                fmt::print(out_, "scene: {} ({}) at frame {}\n", active->Name(), lastSceneIndex, frame);
                lastState = -1;
            }
            if (const int state = CurrentGameState(); state >= 0 && state != lastState) {
                fmt::print(out_, "state: {} at {:.2f} s\n", game::ToString(static_cast<game::GameState>(state)),
                           engine.GetTime().time);
                lastState = state;
                if (static_cast<game::GameState>(state) == game::GameState::Started && !levelReported) {
                    levelReported = true;
                    const auto* levels = game::LevelManager::Existing();
                    if (levels != nullptr) {
                        // Taken, standing and on their way always add up to the level's start total,
                        // whichever save the level was loaded from.
                        const auto* tornado = game::TornadoController::Existing();
                        fmt::print(out_,
                                   "level: {} (world {}), level {} at position {}: {} voxels, {} taken, {} standing, "
                                   "{} on their way{}\n",
                                   levels->currentWorld.name, levels->worldIndex, levels->currentLevel,
                                   levels->levelIndex, levels->currentLevelTotalVoxels, levels->voxelsTaken,
                                   VoxelsLeftInCity(*levels), tornado != nullptr ? tornado->GetAllVoxelParticles() : 0,
                                   levels->didLoadFromSavedData ? " (saved world)" : "");
                    }
                }
            }
            if (autoplay) autoplay->AfterFrame(engine);
            if (radiusSteps) radiusSteps->AfterFrame(engine);
            if (shots) {
                std::string error;
                if (!shots->AfterFrame(engine, *view, error)) {
                    fmt::print(stderr, "vortex: a picture could not be written: {}\n", error);
                    status = 1;
                    break;
                }
                if (shots->Done()) {
                    fmt::print(out_, "shots: loading.png, playing.png, level-finished.png and finished.png in {}\n",
                               *options_.shotsFolder);
                    break;
                }
            } else if (view) {
                view->Draw(engine);
            }
            std::fflush(out_);

            if (paced) {
                nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
                const auto now = std::chrono::steady_clock::now();
                // After a long stall, start counting again rather than rushing to catch up.
                if (nextFrame < now - std::chrono::milliseconds(250)) nextFrame = now;
                std::this_thread::sleep_until(nextFrame);
            }
        }

        if (shots && !shots->Done() && status == 0) {
            fmt::print(stderr, "vortex: the run ended before it reached {}\n", shots->Missing());
            status = 1;
        }
        if (view && options_.screenshotPath) {
            std::string error;
            if (view->Screenshot(engine, *options_.screenshotPath, error)) {
                fmt::print(out_, "screenshot: {}\n", *options_.screenshotPath);
            } else {
                fmt::print(stderr, "vortex: the screenshot could not be written: {}\n", error);
                status = 1;
            }
        }
        if (stoppedFromOutside) {
            // What a phone does when the game is sent away and later closed.
            fmt::print(out_, "pause: the game is sent to the background\n");
            std::fflush(out_);
            engine.SendApplicationFocus(false);
            anticheat::CheatDetectors::SetPaused(true);
            engine.SendApplicationPause(true);
            if (const auto* levels = game::LevelManager::Existing()) {
                if (levels->lastSaveError.empty()) {
                    fmt::print(out_, "pause: the level is saved\n");
                } else {
                    // The run was asked to save and could not: whoever started it must know.
                    fmt::print(stderr, "vortex: the level could not be saved: {}\n", levels->lastSaveError);
                    status = 1;
                }
                std::fflush(out_);
            }
        }
        if (autoplay) {
            autoplay->Finish(engine);
            if (options_.reportPath) {
                std::string error;
                if (WriteAutoplayReport(*options_.reportPath, autoplay->Levels(), error)) {
                    fmt::print(out_, "report: {}\n", *options_.reportPath);
                } else {
                    fmt::print(stderr, "vortex: the report could not be written: {}\n", error);
                    status = 1;
                }
            }
        }
        engine.SendApplicationQuit();
        fmt::print(out_, "quit after {} frames, {:.2f} s of game time\n", frame, engine.GetTime().time);
        std::fflush(out_);

        anticheat::CheatDetectors::RemoveSpeedHackListener(speedListener);
        anticheat::CheatDetectors::RemoveTimeCheatingListener(clockListener);
        anticheat::CheatDetectors::Stop();
    }
    engine::AppPrefs::Close();
    return status;
}

}  // namespace vc::app
