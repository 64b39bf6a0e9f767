/*
 * Builds a small running game afresh for each test: an engine, the managers under test, and option
 * buttons wired to plain interface elements. The fixture owns the elements, while the components
 * get raw pointers to them. Time moves only when a test runs frames, so every countdown is stepped
 * by hand. Panel requests from both managers arrive through scoped subscriptions and gather in one
 * list.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/core/GameManager.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RewardAdsController.h"
#include "game/rewards/RewardOptionButtonController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/ui/PanelType.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"
#include "support/TempFolder.h"

namespace vc::game::test {

// The elements of one option button, as the layout gives them.
struct OptionElements {
    std::unique_ptr<uikit::Element> buttonObject = std::make_unique<uikit::Element>("Option");
    std::unique_ptr<uikit::Button> button = std::make_unique<uikit::Button>("Press");
    std::unique_ptr<uikit::Element> timerHolder = std::make_unique<uikit::Element>("Timer");
    std::unique_ptr<uikit::Element> iconHolder = std::make_unique<uikit::Element>("Icon");
    std::unique_ptr<uikit::Text> timerTMP = std::make_unique<uikit::Text>("Countdown");
    std::unique_ptr<uikit::Element> earningsInfo = std::make_unique<uikit::Element>("x2");
    std::unique_ptr<uikit::Element> speedInfo = std::make_unique<uikit::Element>("Speed");
};

// The reward layer of the game scene with the game in play: the four offerable options of the
// shipped game, each with its button and elements, the grants, and the advert manager with its
// warning and notice. The pop-ups the options ask for are recorded.
class RewardsTest : public ::testing::Test {
protected:
    // RunSeconds converts with its own 60.0, so both numbers must change together.
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        // The folder and the preferences are set up before the engine and the components exist, so
        // code that runs at their start already finds this test's own storage.
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        // A fixed seed, like drawSeed below, makes the draws repeat from run to run.
        engine::Random::InitState(11);
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        grants = engine::GameObject::Create("RewardAdsController")->AddComponent<RewardAdsController>();
        ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        ads->rewardAdsController = grants;
        ads->noAdTextObj = noAdNotice.get();
        ads->adInfoHolder = warning.get();
        ads->adInfoTimerTMP = warningText.get();
        ads->adInfoProgress = warningFill.get();

        engine::GameObject* holder = engine::GameObject::Create("RewardOptionsManager");
        // The holder stays inactive while its component is given a seed and its options, so that
        // activating it further down happens with the list complete.
        holder->SetActive(false);
        options = holder->AddComponent<RewardOptionsManager>();
        options->drawSeed = 3;
        const std::pair<RewardOptionsType, GamePlayPanelsType> offered[] = {
            {RewardOptionsType::AutoClick, GamePlayPanelsType::AutoClick},
            {RewardOptionsType::MovingObjectRush, GamePlayPanelsType::AirRush},
            {RewardOptionsType::FortuneWheel, GamePlayPanelsType::RewardWheel},
            {RewardOptionsType::RearItemUnlock, GamePlayPanelsType::UnlockRareItems},
        };
        for (const auto& [type, panel] : offered) {
            // A later emplace_back may move the earlier structs, which ends the life of this
            // reference, but the raw pointers handed out below stay good because each element has
            // its own heap allocation.
            OptionElements& parts = elements.emplace_back();
            auto* button = engine::GameObject::Create("Option")->AddComponent<RewardOptionButtonController>();
            button->buttonObject = parts.buttonObject.get();
            button->button = parts.button.get();
            button->timerHolder = parts.timerHolder.get();
            button->iconHolder = parts.iconHolder.get();
            button->timerTMP = parts.timerTMP.get();
            // Neither boost is among the offered options, yet the wheel's button can carry one: a
            // wheel spin may grant EarningBoost.
            button->multiplierInfoHolder = {{RewardOptionsType::EarningBoost, parts.earningsInfo.get()},
                                            {RewardOptionsType::SpeedBoost, parts.speedInfo.get()}};
            options->rewardOptionButtonModels.push_back({type, static_cast<int>(panel), button, false});
        }
        panels =
            RewardOptionsManager::OnGamePlayPanelsAsked.AddScoped([this](int panel) { panelsAsked.push_back(panel); });
        adPanels = AdsManager::OnGamePlayPanelsAsked.AddScoped([this](int panel) { panelsAsked.push_back(panel); });
        holder->SetActive(true);
        RunFrames(1);
        // Set after the first frame, so that whatever start-up does to the state is overwritten.
        game->gameState = GameState::Started;
    }

    // The subscriptions go first, then the engine, and the preferences last, so they are still
    // open while the engine is destroyed. The elements are members and outlive all of this.
    void TearDown() override {
        panels.Reset();
        adPanels.Reset();
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(kFrame);
    }
    // Rounding keeps a product that lands just under a whole number from losing a frame: 0.9 s
    // gives 54 frames.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }

    RewardOptionButtonModel& Option(RewardOptionsType type) {
        for (RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
            if (model.rewardOptions == type) return model;
        }
        // Throwing makes a test that asks for a type outside the four fail with a message instead
        // of going on with a bad reference.
        throw std::logic_error("no such option");
    }
    RewardOptionButtonController& Button(RewardOptionsType type) { return *Option(type).rewardOptionButtonController; }
    int ShownButtons() const {
        int shown = 0;
        for (const RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
            if (model.rewardOptionButtonController->IsShown()) ++shown;
        }
        return shown;
    }

    // Declared first and therefore destroyed last, after every other member of the fixture.
    vc::test::TempFolder folder;
    std::unique_ptr<engine::Engine> engineInstance;
    std::unique_ptr<uikit::Element> noAdNotice = std::make_unique<uikit::Element>("NoAd");
    std::unique_ptr<uikit::Element> warning = std::make_unique<uikit::Element>("Warning");
    std::unique_ptr<uikit::Text> warningText = std::make_unique<uikit::Text>("WarningText");
    std::unique_ptr<uikit::Image> warningFill = std::make_unique<uikit::Image>("WarningFill");
    std::vector<OptionElements> elements;
    // These four do not own their components and must not be used once TearDown has reset the
    // engine.
    GameManager* game = nullptr;
    RewardAdsController* grants = nullptr;
    AdsManager* ads = nullptr;
    RewardOptionsManager* options = nullptr;
    // Holds requests from both managers in the order they came; a test clears it before counting
    // its own.
    std::vector<int> panelsAsked;
    engine::ScopedSubscription panels;
    engine::ScopedSubscription adPanels;
};

}  // namespace vc::game::test
