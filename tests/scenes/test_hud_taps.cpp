// Every control a player can see and press, in every state the shipped game can be in, does
// something a player would notice: a panel opens or closes, the game's state changes, an advert
// is asked for, money moves, a flag flips. A control that does nothing fails, named by its state
// and its path.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AdvertsRun.h"
#include "game/core/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/sdk/VTMediation.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PausePanel.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Button.h"
#include "platform/vendors/DesktopAdPlatform.h"
#include "platform/vendors/DesktopAdScreen.h"
#include "scenes/AdsContent.h"
#include "scenes/GameContent.h"
#include "support/GameFixture.h"

namespace vc::scenes {
namespace {

using game::GamePlayPanelsType;
using game::GameState;
using game::RewardOptionsType;

std::string PathOf(const uikit::Element& element) {
    std::string path = element.name;
    for (const uikit::Element* up = element.parent(); up != nullptr && up->parent() != nullptr; up = up->parent()) {
        path = up->name + "/" + path;
    }
    return path;
}

template <class Visit>
void ForEachShown(const uikit::Element& element, const Visit& visit) {
    if (!element.activeSelf()) return;
    visit(element);
    for (int i = 0; i < element.childCount(); ++i) ForEachShown(*element.GetChild(i), visit);
}

// What a press may change, read off the running game.
struct Observed {
    // Every element shown on every canvas, by path; pressable buttons are marked.
    std::vector<std::string> shown;
    GameState state = GameState::NotStarted;
    GamePlayPanelsType panel = GamePlayPanelsType::nothing;
    double money = 0.0;
    int advertRequests = 0;
    // Presses on an advert or the banner, as the advert platform reports them.
    int advertClicks = 0;
    bool paused = false;
    bool quitRequested = false;
    const engine::Scene* scene = nullptr;
    bool loading = false;

    bool operator==(const Observed&) const = default;
};

// Whether `after` differs from `before` in what stood still without a press (from `still` to
// `before`): what moves by itself (an auto-clicker's money, say) proves nothing.
bool ChangedBeyondDrift(const Observed& still, const Observed& before, const Observed& after) {
    const auto changed = [](const auto& drifted, const auto& was, const auto& now) {
        return drifted == was && was != now;
    };
    return changed(still.shown, before.shown, after.shown) || changed(still.state, before.state, after.state) ||
           changed(still.panel, before.panel, after.panel) || changed(still.money, before.money, after.money) ||
           changed(still.advertRequests, before.advertRequests, after.advertRequests) ||
           changed(still.advertClicks, before.advertClicks, after.advertClicks) ||
           changed(still.paused, before.paused, after.paused) ||
           changed(still.quitRequested, before.quitRequested, after.quitRequested) ||
           changed(still.scene, before.scene, after.scene) || changed(still.loading, before.loading, after.loading);
}

// A control seen in a state: where it is and how it is pressed.
struct Control {
    std::string path;
};

// A state of the game to walk, reached from a fresh start at play (or, for the loading
// screen, from the first frame on).
struct PanelState {
    const char* name;
    std::function<void()> reach;
    // Scene settings of its own: the level played.
    std::function<void(SceneSettings&)> configure = {};
    bool fromFirstFrame = false;
};

// The canvases a finger can reach, back to front: the game's, then the adverts' screen, which
// the window offers every press first.
struct Surface {
    uikit::Canvas* canvas;
    bool adverts;
};

std::vector<Surface> Surfaces() {
    std::vector<Surface> surfaces;
    for (game::UiCanvas* canvas : game::UiCanvas::AllEnabled()) surfaces.push_back({&canvas->canvas(), false});
    if (vendors::DesktopAdScreen* screen = vendors::DesktopAdScreen::Current()) {
        surfaces.push_back({&screen->canvas(), true});
    }
    return surfaces;
}

constexpr const char* kAdvertsPrefix = "adverts: ";

// Runs the game's frames for a state's steps, which have no fixture at hand.
std::function<void(double)> runFor;
void RunFor(double seconds) { runFor(seconds); }

class HudTapTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        settings.randomSeed = 7u;
        scenes::RegisterScenes(Engine().Scenes(), settings);
        adsContent_ = scenes::LoadAdsContent(scenes::FindContentFolder(""));
        options_.headless = true;
        options_.ads = vendors::DesktopAdBehaviour::Normal;
        options_.seed = 7u;
    }
    void TearDown() override {
        StopRun();
        engine::Application::ForgetQuitRequest();
        GameFixture::TearDown();
        launchFolder_.reset();
    }

    void StopRun() {
        clicks_.clear();
        requests_.clear();
        adverts_.reset();
        engineInstance.reset();
    }

    // A fresh game on a fresh store with the desktop adverts, up to play (or only to its first
    // frames).
    void Launch(const PanelState& state) {
        StopRun();
        engine::AppPrefs::Close();
        launchFolder_.reset();
        launchFolder_.emplace();
        engine::Application::SetPersistentDataPath(launchFolder_->path());
        engine::AppPrefs::OpenAt(launchFolder_->path());
        engine::Application::ForgetQuitRequest();
        engineInstance = std::make_unique<engine::Engine>();
        adverts_ = std::make_unique<app::AdvertsRun>(Engine(), options_, adsContent_);
        advertRequests_ = 0;
        advertClicks_ = 0;
        const auto count = [this](const game::AdCallback&, const std::string&, const std::string&, int) {
            ++advertRequests_;
        };
        requests_.push_back(game::VTMediation::ShowRV.AddScoped(count));
        requests_.push_back(game::VTMediation::ShowInter.AddScoped(count));
        vendors::DesktopAdPlatform& platform = *adverts_->desktop();
        for (vendors::AdFormatEvents* events : {&platform.Interstitial, &platform.Rewarded, &platform.Banner}) {
            clicks_.push_back(events->OnAdClicked.AddScoped(
                [this](const std::string&, const vendors::AdRecord&) { ++advertClicks_; }));
        }
        SceneSettings own = settings;
        if (state.configure) state.configure(own);
        scenes::RegisterScenes(Engine().Scenes(), own);
        Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
        RunFrames(1);
        game::VTRemoteConfig::OnValueFetched.Raise();
        if (state.fromFirstFrame) {
            RunFrames(5);
            return;
        }
        for (int frame = 0; frame < 900; ++frame) {
            RunFrames(1);
            const auto* game = Engine().Scenes().FindObjectOfType<game::GameManager>();
            if (game != nullptr && game->gameState == GameState::Started) break;
        }
        ASSERT_EQ(game::GameManager::instance()->gameState, GameState::Started);
        // The tornado stands still, so only the presses move money.
        game::TornadoController::instance()->AttractingStatus(false);
    }

    Observed Observe() {
        Observed seen;
        for (const Surface& surface : Surfaces()) {
            ForEachShown(surface.canvas->root(), [&](const uikit::Element& element) {
                const auto* button = dynamic_cast<const uikit::Button*>(&element);
                seen.shown.push_back((surface.adverts ? kAdvertsPrefix : "") + PathOf(element) +
                                     (button != nullptr && button->interactable() ? " [on]" : ""));
            });
        }
        seen.state = game::GameManager::instance()->gameState;
        seen.panel = game::MenuManager::instance()->currentGameplayPanelType;
        if (const auto* tornado = game::TornadoController::Existing()) seen.money = static_cast<double>(tornado->money);
        seen.advertRequests = advertRequests_;
        seen.advertClicks = advertClicks_;
        seen.paused = game::PausePanel::Existing() != nullptr && game::PausePanel::Existing()->IsOpen();
        seen.quitRequested = engine::Application::IsQuitRequested();
        seen.scene = Engine().Scenes().ActiveScene();
        seen.loading = Engine().Scenes().IsLoading();
        return seen;
    }

    // The buttons a finger can press now: shown, pressable and the front-most element under
    // their middle on every canvas.
    static std::vector<Control> PressableControls() {
        std::vector<Control> controls;
        const std::vector<Surface> surfaces = Surfaces();
        for (std::size_t c = 0; c < surfaces.size(); ++c) {
            ForEachShown(surfaces[c].canvas->root(), [&](const uikit::Element& element) {
                const auto* button = dynamic_cast<const uikit::Button*>(&element);
                if (button == nullptr || !button->interactable()) return;
                const glm::vec2 middle = Middle(*button);
                if (surfaces[c].canvas->HitTest(middle) != button) return;
                for (std::size_t front = c + 1; front < surfaces.size(); ++front) {
                    if (surfaces[front].canvas->HitTest(middle) != nullptr) return;
                }
                controls.push_back({(surfaces[c].adverts ? kAdvertsPrefix : "") + PathOf(*button)});
            });
        }
        return controls;
    }

    static glm::vec2 Middle(const uikit::Element& element) {
        const uikit::Rect rect = element.screenRect();
        return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    }

    static uikit::Button* FindButton(const std::string& path) {
        for (const Surface& surface : Surfaces()) {
            const std::string prefix = surface.adverts ? kAdvertsPrefix : "";
            if (path.rfind(prefix, 0) != 0) continue;
            if (auto* button = surface.canvas->root().FindAs<uikit::Button>(path.substr(prefix.size()))) return button;
        }
        return nullptr;
    }

    // A finger's tap on the control's middle, as the window delivers it: the adverts first.
    static void Tap(const uikit::Button& button) {
        const glm::vec2 middle = Middle(button);
        for (const engine::FingerAction action : {engine::FingerAction::Press, engine::FingerAction::Release}) {
            vendors::DesktopAdScreen* screen = vendors::DesktopAdScreen::Current();
            if (screen != nullptr && screen->Route(action, 0, middle)) continue;
            game::UiCanvas::Route(action, 0, middle);
        }
    }

    // The state's controls, each pressed in a state reached afresh; the ones that changed
    // nothing are returned.
    std::vector<std::string> IdleControls(const PanelState& state) {
        runFor = [this](double seconds) { RunSeconds(seconds); };
        Launch(state);
        state.reach();
        RunSeconds(0.5);
        const std::vector<Control> controls = PressableControls();
        std::vector<std::string> idle;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (i > 0) {
                Launch(state);
                state.reach();
                RunSeconds(0.5);
            }
            uikit::Button* button = FindButton(controls[i].path);
            if (button == nullptr) {
                ADD_FAILURE() << state.name << ": " << controls[i].path << " is gone when the state is reached again";
                continue;
            }
            const Observed still = Observe();
            RunFrames(2);
            const Observed before = Observe();
            Tap(*button);
            RunFrames(2);
            pressed_.push_back(fmt::format("{}: {}", state.name, controls[i].path));
            if (!ChangedBeyondDrift(still, before, Observe())) idle.push_back(controls[i].path);
        }
        return idle;
    }

    scenes::AdsContent adsContent_;
    app::RunOptions options_;
    std::unique_ptr<app::AdvertsRun> adverts_;
    int advertRequests_ = 0;
    int advertClicks_ = 0;
    std::vector<engine::ScopedSubscription> requests_;
    std::vector<engine::ScopedSubscription> clicks_;
    // Each launch's own store, so no launch sees what an earlier one saved.
    std::optional<test::TempFolder> launchFolder_;
    std::vector<std::string> pressed_;
};

game::MenuManager& Menu() { return *game::MenuManager::instance(); }

void OpenPopUp(GamePlayPanelsType type) {
    Menu().ToggleGamePlayPanels(0);
    Menu().ToggleGamePlayPanels(static_cast<int>(type));
}

// An offer of the option as the offer routine makes it: its pop-up and its button.
void Offer(RewardOptionsType type, bool keepPopUp) {
    game::RewardOptionsManager& options = *game::RewardOptionsManager::instance();
    for (game::RewardOptionButtonModel& model : options.rewardOptionButtonModels) {
        if (model.rewardOptions != type || model.rewardOptionButtonController == nullptr) continue;
        OpenPopUp(static_cast<GamePlayPanelsType>(model.panelType));
        model.rewardOptionButtonController->SetShown(true);
        model.rewardOptionButtonController->ToggleButtonState(true);
        ++options.rewardsActive;
        if (!keepPopUp) Menu().ToggleGamePlayPanels(0);
        return;
    }
    ADD_FAILURE() << "no option of type " << game::RewardOptionsTypeName(type);
}

const std::vector<PanelState>& States() {
    static const std::vector<PanelState> states = {
        {"loading", [] {}, {}, true},
        {"play", [] {}},
        {"achievements", [] { Menu().ToggleSidePanelFromHud(GamePlayPanelsType::Achievements); }},
        {"missions", [] { Menu().ToggleSidePanelFromHud(GamePlayPanelsType::Missions); }},
        {"auto-click offer", [] { Offer(RewardOptionsType::AutoClick, true); }},
        {"air rush offer", [] { Offer(RewardOptionsType::MovingObjectRush, true); }},
        {"wheel offer", [] { Offer(RewardOptionsType::FortuneWheel, true); }},
        {"rare items offer", [] { Offer(RewardOptionsType::RearItemUnlock, true); }},
        {"offers standing",
         [] {
             Offer(RewardOptionsType::AutoClick, false);
             Offer(RewardOptionsType::FortuneWheel, false);
             Offer(RewardOptionsType::RearItemUnlock, false);
         }},
        {"reward counting down",
         [] {
             Offer(RewardOptionsType::MovingObjectRush, false);
             Offer(RewardOptionsType::AutoClick, false);
             game::RewardOptionsManager::instance()->RewardOptionActivated(RewardOptionsType::AutoClick, 30.0f,
                                                                           RewardOptionsType::AutoClick);
         }},
        {"banner showing", [] { RunFor(5.0); }},
        {"advert showing",
         [] {
             // Once a rewarded advert has loaded, the offer's advert is asked for and plays.
             RunFor(2.0);
             Offer(RewardOptionsType::AutoClick, true);
             Menu().ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::AutoClick));
             RunFor(0.5);
             auto* watch = game::UiCanvas::AllEnabled().front()->canvas().root().FindAs<uikit::Button>(
                 "GamePlayPanel/AutoClickPopUp/Safe/Card/Watch");
             ASSERT_NE(watch, nullptr);
             ASSERT_TRUE(watch->Click());
             RunFor(0.5);
             ASSERT_EQ(game::GameManager::instance()->gameState, GameState::ShowingAD);
         }},
        {"level finished",
         [] { game::LevelManager::instance()->AddVoxel(game::LevelManager::instance()->currentLevelTotalVoxels); }},
        {"world finished",
         [] { game::LevelManager::instance()->AddVoxel(game::LevelManager::instance()->currentLevelTotalVoxels); },
         [](SceneSettings& own) { own.overRideLevelIndex = 3; }},
        {"game over", [] { game::GameManager::instance()->GameOver(); }},
        {"paused", [] { game::PausePanel::instance()->Open(); }},
    };
    return states;
}

class HudTapStateTest : public HudTapTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(HudTapStateTest, EveryShownControlDoesSomething) {
    const PanelState& state = States()[GetParam()];
    const std::vector<std::string> idleControls = IdleControls(state);
    // Only the loading screen leaves nothing to press: it covers the menu until play starts.
    if (!state.fromFirstFrame) {
        EXPECT_FALSE(pressed_.empty()) << state.name << ": nothing to press";
    }
    for (const std::string& idle : idleControls) {
        ADD_FAILURE() << state.name << ": pressing " << idle << " changed nothing";
    }
    for (const std::string& press : pressed_) std::printf("pressed %s\n", press.c_str());
}

INSTANTIATE_TEST_SUITE_P(States, HudTapStateTest, ::testing::Range<std::size_t>(0, States().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& tested) {
                             std::string name = States()[tested.param].name;
                             for (char& c : name) {
                                 if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vc::scenes
