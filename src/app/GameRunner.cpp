#include "app/GameRunner.h"

#include <stdlib.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <tuple>

#include "app/AdvertsRun.h"
#include "app/Autoplay.h"
#include "app/FramePacer.h"
#include "app/GameRunnerReset.h"
#include "app/RadiusStepGiver.h"
#include "app/ShotTaker.h"
#include "app/StateLines.h"
#include "game/core/TimeController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/WorldAssets.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/sdk/VTServiceLink.h"
#include "game/sdk/VTServicesSettings.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PausePanel.h"
#include "platform/anticheat/CheatDetectors.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlParts.h"
#include "platform/voxel/WorldFilePaths.h"
#include "scenes/GameScenes.h"

namespace vc::app {
namespace {

std::atomic<bool> stopRequested{false};

// How long one wait for the window's news lasts while the game is away, so that a stop signal
// is heard soon.
constexpr double kAwayWaitSeconds = 0.25;
// With vsync the swap sets the pace; the pacer only keeps a driver that takes the swap interval
// and never waits from spinning, a little above the display's rate so it never costs a refresh.
constexpr double kVsyncGuardShare = 0.9;

// Makes the data folder when it is missing; false with the reason when the path cannot be one.
// The saves would otherwise live in memory only and the player's progress go with the process.
bool MakeDataFolder(const std::filesystem::path& folder, std::string& reason) {
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status)) {
        if (std::filesystem::is_directory(status)) return true;
        reason = "it is a file, not a folder";
        return false;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        reason = "the folder cannot be made: " + error.message();
        return false;
    }
    return true;
}

// A fresh folder for the saves of a run that plays by itself, so that it never moves the
// player's own game on; empty with the reason when none can be made.
std::filesystem::path MakeThrowawayFolder(std::string& reason) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "vortex-city-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        reason = std::string("no temporary folder could be made in ") + base.string() + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

// The cheat detectors for the length of a run: they tick after each frame, and what they
// detect goes to the log and the interface.
class CheatWatch {
public:
    explicit CheatWatch(engine::Engine& engine) {
        anticheat::CheatDetectors::Start();
        engine.AddLateHook([] { anticheat::CheatDetectors::Tick(); });
        speedListener_ = anticheat::CheatDetectors::AddSpeedHackListener([] {
            engine::Log::Warning("Speed hack detected");
            if (auto* menu = game::MenuManager::Existing()) menu->SpeedHackDetected();
        });
        clockListener_ = anticheat::CheatDetectors::AddTimeCheatingListener([] {
            engine::Log::Warning("Clock manipulation detected");
            if (auto* menu = game::MenuManager::Existing()) menu->TimeCheatingDetected();
        });
    }
    ~CheatWatch() {
        anticheat::CheatDetectors::RemoveSpeedHackListener(speedListener_);
        anticheat::CheatDetectors::RemoveTimeCheatingListener(clockListener_);
        anticheat::CheatDetectors::Stop();
    }
    CheatWatch(const CheatWatch&) = delete;
    CheatWatch& operator=(const CheatWatch&) = delete;

private:
    int speedListener_ = 0;
    int clockListener_ = 0;
};

}  // namespace

// What start-up hands to the frame loop.
struct GameRunner::Start {
    std::filesystem::path dataDir;
    // The data folder made for this run alone, removed when it ends.
    std::filesystem::path throwaway;
    scenes::SceneSettings settings;
    scenes::AdsContent ads;
    std::unique_ptr<GameView> view;
    // The SDK layer's requests to the publisher's services; none when they are not configured.
    // It outlives the engine, whose modules may still cancel a request when they go.
    std::unique_ptr<net::HttpClient> http;
};

// One run from the first frame to the last, and what watches its frames.
struct GameRunner::Session {
    // Prints the scene the run starts in.
    Session(engine::Engine& runEngine, GameView* runView, FramePacer runPacer, std::FILE* out)
        : engine(runEngine), view(runView), pacer(runPacer), lines(out, runEngine), lifecycle(runEngine) {}

    engine::Engine& engine;
    // Null in a headless run.
    GameView* view;
    FramePacer pacer;
    StateLines lines;
    // The game's pause, focus and quit calls, each sent once per change.
    engine::AppLifecycle lifecycle;
    // What the last save in the background said.
    bool lastSaveFailed = false;
    std::optional<ShotTaker> shots;
    std::optional<RadiusStepGiver> radiusSteps;
    std::optional<Autoplay> autoplay;
    // --open-panel's pop-up has been opened.
    bool panelOpened = false;
    int frame = 0;
    int status = 0;
};

void GameRunner::RequestStop() { stopRequested.store(true); }

namespace {

// Shows the button of the boost option whose offer opens this pop-up, pressable, as an offer does.
void ShowOfferedButton(game::GamePlayPanelsType type) {
    game::RewardOptionsManager* options = game::RewardOptionsManager::Existing();
    if (options == nullptr) return;
    for (const game::RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        if (model.panelType != static_cast<int>(type) || model.rewardOptionButtonController == nullptr) continue;
        model.rewardOptionButtonController->SetShown(true);
        model.rewardOptionButtonController->ToggleButtonState(true);
        return;
    }
}

// Opens the pop-up as a press on its HUD button (or a boost offer) would, once the play screen
// is up; false until then.
bool OpenPanelForPicture(game::GamePlayPanelsType type) {
    game::MenuManager* menu = game::MenuManager::Existing();
    if (menu == nullptr || menu->gamePlayPanel == nullptr || !menu->gamePlayPanel->activeInHierarchy()) return false;
    if (menu->loadingPanel != nullptr && menu->loadingPanel->activeSelf()) return false;
    menu->ToggleSidePanelFromHud(type);
    ShowOfferedButton(type);
    return true;
}

}  // namespace

bool PlaysInRealTime(const RunOptions& options) { return !options.frames && !options.seconds && !options.autoplay; }

ViewRequest ViewRequestFor(const RunOptions& options) {
    ViewRequest request;
    if (options.screenshotPath || options.shotsFolder) {
        std::tie(request.width, request.height) = options.shotSize.value_or(kStoreShotSize);
        request.exactPixels = true;
    } else if (options.windowSize) {
        std::tie(request.width, request.height) = *options.windowSize;
    }
    request.fullscreen = options.fullscreen;
    request.vsync = PlaysInRealTime(options) && !options.noVsync;
    request.gl = options.gl;
    return request;
}

int GameRunner::Run() {
    stopRequested.store(false);
    engine::Application::ForgetQuitRequest();
    if (options_.reset) {
        const std::filesystem::path dataDir =
            options_.dataDir ? std::filesystem::path(*options_.dataDir) : engine::Application::DefaultDataPath();
        return ResetSavedGame(dataDir, {options_.yes, ::isatty(STDIN_FILENO) != 0, stdin}, out_);
    }
    Start start;
    int status = 0;
    if (const std::optional<int> refused = StartUp(start)) {
        status = *refused;
    } else {
        engine::Engine engine;
        status = Play(engine, start);
    }
    game::VTServiceLink::Disconnect();
    engine::AppPrefs::Close();
    if (!start.throwaway.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(start.throwaway, ignored);
    }
    return status;
}

std::optional<int> GameRunner::StartUp(Start& start) const {
    if (auto refused = OpenSaves(start)) return refused;
    ConnectServices(start);
    if (options_.seed) engine::Random::InitState(*options_.seed);
    start.settings.randomSeed = options_.seed;
    if (auto refused = LoadContent(start)) return refused;
    if (!ChooseWorldAndLevel(*start.settings.content, start.settings)) return 2;
    return OpenView(start);
}

std::optional<int> GameRunner::OpenSaves(Start& start) const {
    start.dataDir =
        options_.dataDir ? std::filesystem::path(*options_.dataDir) : engine::Application::DefaultDataPath();
    // --shots is an autoplay too: neither plays in the player's saves unless told to.
    if (options_.autoplay && !options_.dataDir) {
        std::string reason;
        start.throwaway = MakeThrowawayFolder(reason);
        if (start.throwaway.empty()) {
            fmt::print(stderr, "vortex: {} (--data-dir names a folder to play in)\n", reason);
            return 1;
        }
        start.dataDir = start.throwaway;
        fmt::print(out_, "data: a throwaway folder {}, removed at exit (--data-dir keeps the saves)\n",
                   start.throwaway.string());
    }
    if (std::string reason; !MakeDataFolder(start.dataDir, reason)) {
        if (options_.dataDir) {
            fmt::print(stderr, "vortex: --data-dir {} cannot hold the saved game: {}\n", start.dataDir.string(),
                       reason);
            return 2;
        }
        fmt::print(stderr, "vortex: the data folder {} cannot hold the saved game: {} (--data-dir names another)\n",
                   start.dataDir.string(), reason);
        return 1;
    }
    engine::Application::SetPersistentDataPath(start.dataDir);
    engine::AppPrefs::OpenAt(start.dataDir);
    if (const std::string& error = engine::AppPrefs::Store().OpenError(); !error.empty()) {
        // Starting over would hide the player's progress; the cause is usually one chmod away.
        fmt::print(stderr, "vortex: the saved game in {} cannot be opened: {}\n", start.dataDir.string(), error);
        return 1;
    }
    // What a write killed half-way left among the world files goes before any level loads.
    engine::AppPrefs::Store().SweepLeftovers(start.dataDir / voxel::kWorldsFolderName);
    return std::nullopt;
}

void GameRunner::ConnectServices(Start& start) const {
    std::string problem;
    game::VTServicesSettings services = game::VTServicesSettings::Read(start.dataDir, problem);
    // The game plays on without them, as it does offline.
    if (!problem.empty()) engine::Log::Error("SDK: the services' settings cannot be used: " + problem);
    if (!services.Configured()) return;
    engine::Log::Info("SDK: the publisher's services are at " + net::LogTarget(services.baseUrl));
    start.http = std::make_unique<net::HttpClient>();
    game::VTServiceLink::Connect(start.http.get(), std::move(services));
}

std::optional<int> GameRunner::LoadContent(Start& start) const {
    const std::filesystem::path contentDir =
        options_.contentDir ? std::filesystem::path(*options_.contentDir) : scenes::FindContentFolder(executablePath_);
    try {
        start.settings.content = std::make_shared<const scenes::GameContent>(scenes::LoadGameContent(contentDir));
        start.ads = scenes::LoadAdsContent(contentDir);
        game::SetContentFolder(contentDir);
    } catch (const content::ContentError& error) {
        fmt::print(stderr, "vortex: the game's content is broken: {}\n", error.what());
        return 1;
    }
    return std::nullopt;
}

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
            if (!options_.world || w == *options_.world) {
                levels = std::max(levels, content.worlds[static_cast<std::size_t>(w)].totalLevels);
            }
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

std::optional<int> GameRunner::OpenView(Start& start) const {
    // The window opens before the scenes are built, so the interface lays out for its size.
    if (!options_.headless && viewFactory_) {
        std::string error;
        ViewRequest request = ViewRequestFor(options_);
        request.contentFolder = game::ContentFolder();
        start.view = viewFactory_(request, error);
        if (!start.view) {
            fmt::print(stderr, "vortex: no window: {} (--headless runs without one)\n", error);
            return 1;
        }
    }
    if (start.view && options_.safeArea) {
        engine::Screen::SetSafeInsets(0.0f, 0.0f, static_cast<float>(options_.safeArea->first),
                                      static_cast<float>(options_.safeArea->second));
    }
    if ((options_.screenshotPath || options_.shotsFolder) && !start.view) {
        fmt::print(stderr, "vortex: {} needs a window, and this run has none\n",
                   options_.shotsFolder ? "--shots" : "--screenshot");
        return 1;
    }
    return std::nullopt;
}

int GameRunner::Play(engine::Engine& engine, Start& start) {
    scenes::RegisterScenes(engine.Scenes(), start.settings);
    const CheatWatch cheats(engine);
    const AdvertsRun adverts(engine, options_, start.ads);
    fmt::print(out_, "Vortex City {} (data: {})\n", engine::Application::version(), start.dataDir.string());
    engine.Scenes().LoadScene(scenes::kFirstSceneIndex);

    // Autoplay runs as fast as it can, and so does a run told when to end. In real time a window
    // waits for the display's refresh, or (--no-vsync) for nothing; everything else waits one
    // fixed frame time per frame.
    const bool paced = PlaysInRealTime(options_);
    double spacing = paced ? options_.fixedDt : 0.0;
    if (paced && start.view != nullptr) {
        const double refresh = start.view->VsyncSeconds();
        if (refresh > 0.0) spacing = kVsyncGuardShare * refresh;
        if (options_.noVsync) spacing = 0.0;
    }
    Session session(engine, start.view.get(), FramePacer(options_.fixedDt, paced && start.view != nullptr, spacing),
                    out_);
    if (options_.shotsFolder) session.shots.emplace(*options_.shotsFolder);
    if (options_.radiusStep) session.radiusSteps.emplace(*options_.radiusStep);
    if (options_.autoplay) {
        session.autoplay.emplace(out_, options_.seed.value_or(1u), options_.levels.value_or(kWholeWorldLevels),
                                 options_.policy);
    }

    const StopRules stops(options_, out_, stopRequested, session.autoplay ? &*session.autoplay : nullptr);
    StopReason reason = StopReason::None;
    while ((reason = stops.BeforeFrame(engine, session.frame)) == StopReason::None) {
        if (session.view != nullptr && (reason = HearView(session)) != StopReason::None) break;
        // Away, the game neither plays nor draws: the loop only waits for the window's news.
        if (session.lifecycle.InBackground()) continue;
        if (!PlayFrame(session)) {
            reason = StopReason::Finished;
            break;
        }
    }
    return Finish(session, reason);
}

StopReason GameRunner::HearView(Session& session) const {
    const ViewEvents events =
        session.lifecycle.InBackground() ? session.view->WaitForEvents(kAwayWaitSeconds) : session.view->PumpEvents();
    // In order: a phone may send the game away and back within one look.
    for (const engine::AppEvent event : events.app) {
        switch (event) {
            case engine::AppEvent::Background:
                // A save that failed ends the run with status 1, as at the end of a run.
                if (!session.lifecycle.InBackground() && !SendToBackground(session)) session.status = 1;
                break;
            case engine::AppEvent::Foreground: BringBack(session); break;
            case engine::AppEvent::Terminating: return StopReason::SentAway;
            default: session.lifecycle.Handle(event); break;
        }
    }
    if (events.closed) return StopReason::SentAway;
    if (events.back) {
        // The pause panel opens, a second press quits; before the game scene has the panel the
        // key quits at once.
        if (game::PausePanel* panel = game::PausePanel::Existing()) {
            panel->Back();
        } else {
            engine::Application::Quit();
        }
    }
    return StopReason::None;
}

bool GameRunner::PlayFrame(Session& session) {
    engine::Engine& engine = session.engine;
    if (session.autoplay) session.autoplay->BeforeFrame(engine);
    const auto updateStarted = std::chrono::steady_clock::now();
    // Answers of the services that arrived since the last frame; never waits for one.
    if (net::HttpClient* http = game::VTServiceLink::Client()) http->Poll();
    engine.Frame(session.pacer.FrameSeconds(session.frame));
    const std::chrono::duration<double, std::milli> update = std::chrono::steady_clock::now() - updateStarted;
    ++session.frame;
    session.lines.AfterFrame(engine, session.frame);
    if (session.autoplay) {
        session.autoplay->RecordFrameTime(update.count());
        session.autoplay->AfterFrame(engine);
    }
    if (session.radiusSteps) session.radiusSteps->AfterFrame(engine);
    if (options_.openPanel && !session.panelOpened) session.panelOpened = OpenPanelForPicture(*options_.openPanel);
    if (session.shots) {
        // A run for pictures draws only the frames it keeps.
        std::string error;
        if (!session.shots->AfterFrame(engine, *session.view, error)) {
            fmt::print(stderr, "vortex: a picture could not be written: {}\n", error);
            session.status = 1;
            return false;
        }
        if (session.shots->Done()) {
            fmt::print(out_, "shots: loading.png, playing.png, level-finished.png and finished.png in {}\n",
                       *options_.shotsFolder);
            return false;
        }
    } else if (session.view) {
        session.view->Draw(engine);
    }
    std::fflush(out_);
    session.pacer.WaitForNextFrame();
    return true;
}

int GameRunner::Finish(Session& session, StopReason reason) {
    engine::Engine& engine = session.engine;
    if (session.shots && !session.shots->Done() && session.status == 0) {
        fmt::print(stderr, "vortex: the run ended before it reached {}\n", session.shots->Missing());
        session.status = 1;
    }
    if (session.view && options_.screenshotPath && !TakeScreenshot(session)) session.status = 1;
    if (reason == StopReason::SentAway && !SendToBackground(session)) session.status = 1;
    if (session.autoplay) {
        session.autoplay->Finish(engine);
        playedLevels_ = session.autoplay->Levels();
        if (options_.reportPath && !WriteReport(session)) session.status = 1;
    }
    session.lifecycle.Quit();
    fmt::print(out_, "quit after {} frames, {:.2f} s of game time\n", session.frame, engine.GetTime().time);
    std::fflush(out_);
    return session.status;
}

bool GameRunner::TakeScreenshot(Session& session) const {
    std::string error;
    if (!session.view->Screenshot(session.engine, *options_.screenshotPath, error)) {
        fmt::print(stderr, "vortex: the screenshot could not be written: {}\n", error);
        return false;
    }
    fmt::print(out_, "screenshot: {}\n", *options_.screenshotPath);
    return true;
}

bool GameRunner::SendToBackground(Session& session) const {
    if (session.lifecycle.InBackground()) return !session.lastSaveFailed;
    fmt::print(out_, "pause: the game is sent to the background\n");
    std::fflush(out_);
    session.lifecycle.Pause();
    anticheat::CheatDetectors::SetPaused(true);
    const auto* levels = game::LevelManager::Existing();
    const bool saved = levels == nullptr || levels->lastSaveError.empty();
    session.lastSaveFailed = !saved;
    if (levels == nullptr) return true;
    if (saved) {
        fmt::print(out_, "pause: the level is saved\n");
    } else {
        // The run was asked to save and could not: whoever started it must know.
        fmt::print(stderr, "vortex: the level could not be saved: {}\n", levels->lastSaveError);
    }
    std::fflush(out_);
    return saved;
}

void GameRunner::BringBack(Session& session) const {
    if (!session.lifecycle.Resume()) return;
    anticheat::CheatDetectors::SetPaused(false);
    // The game's own time goes on from where it stopped; the time away is the clock's to count.
    session.pacer.Restart();
    const auto* clock = game::TimeController::Existing();
    fmt::print(out_, "resume: the game is back after {:.0f} s away\n",
               clock != nullptr ? clock->GetTimePassed().TotalSeconds() : 0.0);
    std::fflush(out_);
}

bool GameRunner::WriteReport(const Session& session) const {
    std::string error;
    if (!WriteAutoplayReport(*options_.reportPath, session.autoplay->Levels(), error)) {
        fmt::print(stderr, "vortex: the report could not be written: {}\n", error);
        return false;
    }
    fmt::print(out_, "report: {}\n", *options_.reportPath);
    return true;
}

}  // namespace vc::app
