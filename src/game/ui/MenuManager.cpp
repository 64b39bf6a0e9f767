/*
 * Turns what the game reports into what the player sees: which panel is up, which texts and bars
 * are filled, and which upgrade buttons stand ready. OnEnable subscribes to the game's
 * notifications, and their handlers mostly change the screen at once. Money is the exception: it
 * is only noted, with two stale flags, and LateUpdate draws it. OnEnable also installs two
 * callbacks through which the player and level code ask about the menu, and OnDisable takes both
 * the subscriptions and the callbacks away. The loading screen runs as a routine that ends by
 * starting the game.
 */
#include "game/ui/MenuManager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/FortuneWheelController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/DynamicProgressBarController.h"
#include "game/ui/UpgradeButtonsView.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {

void Show(uikit::Element* element, bool show) {
    if (element != nullptr) element->SetActive(show);
}

// Without a MoneyManager the value still gets two plain decimals, so 1234.5 becomes "1234.50".
std::string Formatted(float value) {
    const MoneyManager* format = MoneyManager::Instance();
    return format != nullptr ? format->FormatEveryThirdPower(value, "N2", false) : fmt::format("{:.2f}", value);
}

}  // namespace

void MenuManager::Start() {
    ToggleAntiCheatPanel(false);
    // Ten seconds is the longest the bar takes; the end of loading cuts it short. The routine
    // behind it calls StartGame, so play begins without a press.
    ToggleLoadingBar(true, 10.0f);
    const bool missions = missionPanelsListener != nullptr && missionPanelsListener->MissionsActive();
    Show(missionBtn, missions);
    Show(achievementBtn, missions);
    // LateUpdate refreshes the badges only while missions are active, so without missions these
    // zeros stay.
    UpdateCollectBadges(0, 0);
    // Closes any pop-up the layout left active and records that none is open.
    ToggleGamePlayPanels(0);
}

void MenuManager::OnEnable() {
    // Moving each subscription into the member keeps it alive past its own statement. The handlers
    // capture this, so they must not outlive the enabled menu; OnDisable clears the list.
    const auto listen = [this](engine::ScopedSubscription subscription) {
        subscriptions_.push_back(std::move(subscription));
    };
    listen(GameManager::OnGameStateChanged.AddScoped([this](GameState state) { ShowPanelOf(state); }));
    // The play screen is already up during the countdown. The later Started state asks for it
    // again, which changes nothing.
    listen(CameraController::OnCountDownStarted.AddScoped([this] { TogglePanel(PanelType::GamePlay, true); }));
    listen(LevelManager::OnLevelLoaded.AddScoped([this] { ShowWorldIcons(); }));
    listen(LevelManager::OnLevelProgress.AddScoped(
        [this](float progress, int levelIndex) { UpdateGameProgressSlider(progress, levelIndex); }));
    listen(LevelManager::OnLevelCompleted.AddScoped(
        [this](const LevelFinishedSummary& summary) { ShowLevelCompleted(summary); }));
    listen(LevelTransitionController::OnLoadingFinished.AddScoped([this] { ToggleLoadingBar(false, 1.0f); }));
    // The advert flows and the wheel open and close the pop-ups. A pop-up the layout does not
    // have stays shut: recorded as open, it would hold the player's taps with nothing to close.
    for (engine::Notification<int>* asked :
         {&AdsManager::OnGamePlayPanelsAsked, &RewardOptionsManager::OnGamePlayPanelsAsked,
          &FortuneWheelController::OnGamePlayPanelsAsked}) {
        listen(asked->AddScoped([this](int index) {
            const bool known = std::any_of(
                popUpWindowModels.begin(), popUpWindowModels.end(),
                [index](const PopUpWindowModel& model) { return static_cast<int>(model.panelType) == index; });
            // Zero asks for closing and needs no model of its own.
            if (index == 0 || known) ToggleGamePlayPanels(index);
        }));
    }
    // Raised when a level's objects are placed: at load and at the end of a transition.
    listen(LevelTransitionController::ResetAll.AddScoped([this] { ShowUpgradeButtons(true); }));
    // Payments come many a frame: the money is shown once, in LateUpdate.
    listen(TornadoController::OnMoneyChanged.AddScoped([this](float money) {
        // Only the latest amount is kept; earlier ones from the same frame are never drawn.
        heardMoney_ = money;
        moneyTextStale_ = buttonsStale_ = true;
    }));
    listen(UpgradeManager::OnUpgradeStep.AddScoped([this](UpgradeType type) {
        const UpgradeManager* upgrades = UpgradeManager::Existing();
        if (upgrades == nullptr) return;
        ShowUpgradeStep(*this, *upgrades, type);
        // The offers are drawn from the tornado's present money, or from zero when there is no
        // tornado.
        const TornadoController* tornado = TornadoController::Existing();
        ShowUpgradeOffers(*this, *upgrades, tornado != nullptr ? static_cast<float>(tornado->money) : 0.0f);
        // The buttons are now up to date, but the money text is not, so moneyTextStale_ is left
        // alone and LateUpdate still writes the text. A payment later in the frame marks both
        // again.
        buttonsStale_ = false;
    }));
    // The upgrade buttons stand clear of a banner advert while one is on screen.
    listen(AdsManager::OnBannerShown.AddScoped([this](bool shown) { UpdateUpgradesButtonHeight(shown); }));
    // Uses the amount handed in and leaves the stale flags as they are, so a payment still waiting
    // is drawn in LateUpdate.
    listen(UpgradeManager::OnUpgradeButtonsRefresh.AddScoped([this](float money) {
        if (const UpgradeManager* upgrades = UpgradeManager::Existing()) ShowUpgradeOffers(*this, *upgrades, money);
    }));
    // By reference, which reads as null once this menu is gone.
    const engine::Ref<MenuManager> self(this);
    // Both callbacks work out their answer when asked, so a panel opened or a control assigned
    // later is taken into account.
    PlayerController::sidePanelOpen = [self] { return self != nullptr && self->HasMenuActive(); };
    LevelManager::nextLevelWaitsForContinue = [self] { return self != nullptr && self->HoldsNextLevelForContinue(); };
    ListenToMissions();
}

void MenuManager::OnDisable() {
    subscriptions_.clear();
    PlayerController::sidePanelOpen = nullptr;
    LevelManager::nextLevelWaitsForContinue = nullptr;
}

// Badge counts are polled each frame, while money is drawn only after a change. Thirty payments in
// one frame cost one formatting and one pass over the offers.
void MenuManager::LateUpdate() {
    if (missionPanelsListener != nullptr && missionPanelsListener->MissionsActive()) {
        UpdateCollectBadges(missionPanelsListener->CollectableAchievements(),
                            missionPanelsListener->CollectableMissions());
    }
    // Leaving here cannot miss the buttons: buttonsStale_ is only ever raised together with
    // moneyTextStale_. Code that raises it alone would have to change this test.
    if (!moneyTextStale_) return;
    moneyTextStale_ = false;
    if (moneyTxt != nullptr) moneyTxt->text = Formatted(heardMoney_);
    if (!buttonsStale_) return;
    buttonsStale_ = false;
    if (const UpgradeManager* upgrades = UpgradeManager::Existing()) ShowUpgradeOffers(*this, *upgrades, heardMoney_);
}

void MenuManager::ShowPanelOf(GameState state) {
    switch (state) {
        case GameState::NotStarted: TogglePanel(PanelType::Menu, true); break;
        case GameState::Started: TogglePanel(PanelType::GamePlay, true); break;
        case GameState::GameOver: TogglePanel(PanelType::GameOver, true); break;
        case GameState::GameFinished: TogglePanel(PanelType::GameFinished, true); break;
        // The panel that was up before the advert stays as it is.
        case GameState::ShowingAD: break;
    }
}

void MenuManager::ShowWorldIcons() {
    const LevelManager* levels = LevelManager::Existing();
    // The subscript below is unchecked, so an empty list of worlds has to be turned away first.
    if (levels == nullptr || levels->worldConfigs.empty()) return;
    const std::string& next = levels->worldConfigs[static_cast<std::size_t>(levels->NextWorldIndex())].worldIcone;
    UpdateSliderIcones(levels->currentWorld.worldIcone, next, levels->levelIndex, levels->CurrentWorldProgress());
}

// The figures are written before the banner appears, so it never shows those of the level before.
// At the end of a world there is no banner; the finished panel comes up with the GameFinished
// state.
void MenuManager::ShowLevelCompleted(const LevelFinishedSummary& summary) {
    UpdateLevelFinishedData(summary);
    if (summary.worldFinished) {
        UpdateEndGameData(summary.worldSeconds, summary.worldMoneyEarned);
    } else {
        ShowCityDestroyedUI();
    }
}

void MenuManager::ShowUpgradeButtons(bool show) { Show(upgradeButtonsRect, show); }

uikit::Element* MenuManager::PanelFor(PanelType panelType) const {
    switch (panelType) {
        case PanelType::Menu: return menuPanel;
        case PanelType::GamePlay: return gamePlayPanel;
        case PanelType::GameOver: return gameOverPanel;
        case PanelType::GameFinished: return gameFinishedPanel;
    }
    return nullptr;
}

// Showing is exclusive and hiding is not: showing GameOver hides the other three main panels,
// while hiding it touches nothing else. Side panels are left alone either way.
void MenuManager::TogglePanel(PanelType panelType, bool show) {
    constexpr PanelType kMainPanels[] = {PanelType::Menu, PanelType::GamePlay, PanelType::GameOver,
                                         PanelType::GameFinished};
    // Other types are turned away before anything is hidden; otherwise they would blank the screen
    // and show nothing in its place.
    if (std::find(std::begin(kMainPanels), std::end(kMainPanels), panelType) == std::end(kMainPanels)) return;
    if (show) {
        for (PanelType other : kMainPanels) {
            if (other != panelType) Show(PanelFor(other), false);
        }
    }
    Show(PanelFor(panelType), show);
}

void MenuManager::PlayGame() { GameManager::instance()->StartGame(); }
void MenuManager::NextLevel() { GameManager::instance()->PlayNextLevel(); }
void MenuManager::ReplayLevel() { GameManager::instance()->PlayNextLevel(); }

void MenuManager::SetLoadingBar(float value) {
    if (loadingBar != nullptr) loadingBar->SetValue(value);
}

// The time counts only when showing; hiding ignores it.
void MenuManager::ToggleLoadingBar(bool show, float time) {
    if (show) {
        // Cleared before the routine starts, because the routine reads it to choose its pace and a
        // true value left from an earlier load would make it rush.
        canDeactivateLoadingBar = false;
        // Two live routines would both move the bar, and each would call StartGame at its end.
        engine::Engine::Current().Routines().Kill(loadingBarCor);
        loadingBarCor = StartCoroutine(LoadingBarRoutine(time));
        return;
    }
    // Hiding takes two calls, the end of loading and the end of the bar, in either order.
    if (canDeactivateLoadingBar) Show(loadingPanel, false);
    canDeactivateLoadingBar = true;
}

// Fills the bar at a steady pace until loading ends, then at two units a second. With a time of 10
// and loading done after 3 seconds, b stands at 0.05 + 0.3 = 0.35, and the other 0.65 takes about
// a third of a second.
engine::Routine MenuManager::LoadingBarRoutine(float time) {
    constexpr float kMin = 0.05f;
    Show(loadingPanel, true);
    SetLoadingBar(kMin);
    float b = kMin;
    float t = 0.0f;
    // A time of zero or less skips the loop and goes straight to a full bar; the test keeps the
    // division from meeting zero.
    const float step = time > 0.0f ? 1.0f / time : 1.0f;
    while (t < time) {
        const float dt = engine::Time::deltaTime();
        t += dt;
        if (!canDeactivateLoadingBar) {
            // As b starts at 0.05, a time of 10 fills the bar after 9.5 seconds, and the clamp
            // holds it full for the rest.
            b += dt * step;
            SetLoadingBar(kMin + (1.0f - kMin) * std::clamp(b, 0.0f, 1.0f));
        } else {
            // Loading is done: fill the rest quickly.
            b += 2.0f * dt;
            SetLoadingBar(kMin + std::clamp(b, 0.0f, 1.0f) * (1.0f - kMin));
            // Without this the full bar would stay up until t reached the whole time.
            if (b >= 1.0f) break;
        }
        co_await engine::NextFrame{};
    }
    SetLoadingBar(1.0f);
    // Leaves the full bar in view for a moment before the panel goes.
    co_await engine::WaitForSeconds{0.15f};
    // This is the bar's own half of the two hiding calls. If loading is still running, the panel
    // stays up until OnLoadingFinished makes the other.
    ToggleLoadingBar(false, 1.0f);
    GameManager::instance()->StartGame();
}

// Zero closes every open pop-up; any other index opens one and leaves those already open alone.
void MenuManager::ToggleGamePlayPanels(int index) {
    // UnlockRareItems serves as the upper bound, so an enumerator added after it is refused until
    // this test is changed.
    if (index < 0 || index > static_cast<int>(GamePlayPanelsType::UnlockRareItems)) {
        engine::Log::Error(fmt::format("MenuManager.ToggleGamePlayPanels: {} names no panel; ignored", index));
        return;
    }
    const auto type = static_cast<GamePlayPanelsType>(index);
    if (type == GamePlayPanelsType::nothing) {
        // A panel with a controller closes itself, after its closing animation.
        for (const PopUpWindowModel& model : popUpWindowModels) {
            // Closed pop-ups are passed over, so their controllers are not asked to close again.
            if (model.popUpPanel == nullptr || !model.popUpPanel->activeSelf()) continue;
            if (model.popUpWindowController != nullptr) {
                model.popUpWindowController->DeactivatePopUp();
            } else {
                model.popUpPanel->SetActive(false);
            }
        }
        if (missionPanelsListener != nullptr) missionPanelsListener->ToggleShouldUpdateUI(false);
    } else {
        // The first model of the type wins; a second one with the same type is never opened from
        // here.
        const auto found = std::find_if(popUpWindowModels.begin(), popUpWindowModels.end(),
                                        [type](const PopUpWindowModel& model) { return model.panelType == type; });
        // Fresh entries before the pop-up shows them.
        if (missionPanelsListener != nullptr && type == GamePlayPanelsType::Missions) {
            missionPanelsListener->UpdateAllMissionsUI();
            missionPanelsListener->ToggleShouldUpdateUI(true);
        }
        if (missionPanelsListener != nullptr && type == GamePlayPanelsType::Achievements) {
            missionPanelsListener->UpdateAllAchievementsUI();
        }
        // The achievements pop-up opens on its first entry.
        if (type == GamePlayPanelsType::Achievements && achievementScrollList != nullptr) {
            achievementScrollList->SetScrollOffset(0.0f);
        }
        if (found != popUpWindowModels.end()) OpenPopUp(*found);
    }
    // Recorded even when no model matched, and HasMenuActive then answers true until a call with
    // zero. That is why the handlers in OnEnable check the models first. On closing it is reset at
    // once, while a controller's animation may still be running.
    currentGameplayPanelType = type;
}

void MenuManager::OpenPopUp(const PopUpWindowModel& model) {
    if (model.popUpPanel == nullptr) return;
    PopUpWindowController* controller = model.popUpWindowController;
    // Shown already and not on its way out: nothing to open again.
    const bool shown = model.popUpPanel->activeSelf() && (controller == nullptr || !controller->isDeactivating);
    model.popUpPanel->SetActive(true);
    if (controller != nullptr && !shown) controller->OnWindowShown();
}

void MenuManager::UpdateSliderIcones(const std::string& firstIcon, const std::string& secondIcon, int levelIndex,
                                     float progressPerc) {
    if (isUsingDynamicProgressBar) {
        if (dynamicProgressBarController != nullptr) {
            // One stage per level of the world in play.
            const LevelManager* levels = LevelManager::Existing();
            // The stage count is set before InitBar. A world that gives no level count keeps the
            // stages the bar already has.
            if (levels != nullptr && levels->currentWorld.totalLevels > 0) {
                dynamicProgressBarController->SetStageCount(levels->currentWorld.totalLevels);
            }
            dynamicProgressBarController->InitBar(levelIndex, progressPerc, firstIcon, secondIcon);
        }
        return;
    }
    // The simple bar takes only the icons here; its fill comes with UpdateGameProgressSlider.
    if (firstWorldIcone != nullptr) firstWorldIcone->sprite = firstIcon;
    if (secondWorldIcone != nullptr) secondWorldIcone->sprite = secondIcon;
}

// The value is the progress through the whole world, from 0 to 1, and currentLevel counts from
// zero.
void MenuManager::UpdateGameProgressSlider(float value, int currentLevel) {
    if (isUsingDynamicProgressBar) {
        if (dynamicProgressBarController != nullptr) {
            dynamicProgressBarController->UpdateGameProgressSlider(value, currentLevel);
        }
        return;
    }
    // The lower bound keeps a sliver visible: with the default of 0.06, progress 0 is drawn as
    // 0.06.
    if (gameProgressSlider != nullptr) gameProgressSlider->SetValue(std::clamp(value, minSliderValue, 1.0f));
    for (std::size_t i = 0; i < progressStageImages.size(); ++i) {
        uikit::Image* image = progressStageImages[i];
        if (image == nullptr) continue;
        const int stage = static_cast<int>(i);
        if (stage < currentLevel) {
            image->SetFillAmount(1.0f);
        } else if (stage > currentLevel) {
            image->SetFillAmount(0.0f);
        } else {
            // The distance left to the end of this stage. With shares of 0.25 and a
            // diffToStartFill of 0.1, level 1 at 0.42 has 0.5 - 0.42 = 0.08 left and fills to 0.02
            // / 0.1 = 0.2. At 0.30 it is still empty, at 0.5 full, and beyond that the minimum
            // holds it at 1. A diffToStartFill of zero or less leaves the image empty instead of
            // dividing by it.
            const float d = stagePercent * static_cast<float>(stage + 1) - value;
            // A stage's image fills over the last diffToStartFill of its share of the bar.
            image->SetFillAmount(d > diffToStartFill || !(diffToStartFill > 0.0f)
                                     ? 0.0f
                                     : std::min(1.0f, std::abs(d - diffToStartFill) / diffToStartFill));
        }
    }
}

void MenuManager::ShowCityDestroyedUI() {
    // A second call while the banner is up would start another hiding timer.
    if (cityDestroyedUI != nullptr && cityDestroyedUI->activeSelf()) return;
    Show(cityDestroyedUI, true);
    Show(cityDestroyedFX, true);
    // They come back with ResetAll, not when the banner goes.
    ShowUpgradeButtons(false);
    // With a continue control the player decides when the banner goes; without one it goes by itself.
    if (!HoldsNextLevelForContinue()) cityDestroyedCor_ = StartCoroutine(HideCityDestroyedLater());
    if (isUsingDynamicProgressBar && dynamicProgressBarController != nullptr) {
        if (const LevelManager* levels = LevelManager::Existing()) {
            dynamicProgressBarController->UpdateStages(levels->levelIndex);
        }
    }
}

engine::Routine MenuManager::HideCityDestroyedLater() {
    co_await engine::WaitForSeconds{kCityDestroyedSeconds};
    DeactivateCityDestroyedUI();
}

void MenuManager::DeactivateCityDestroyedUI() {
    Show(cityDestroyedUI, false);
    Show(cityDestroyedFX, false);
}

// The banner is taken down first, and goes even when there is no level manager to move on.
void MenuManager::ContinueToNextLevel() {
    DeactivateCityDestroyedUI();
    if (LevelManager* levels = LevelManager::Existing()) levels->ContinueToNextLevel();
}

void MenuManager::UpdateLevelFinishedData(const LevelFinishedSummary& summary) {
    const auto set = [](uikit::Text* text, std::string value) {
        if (text != nullptr) text->text = std::move(value);
    };
    std::string world = summary.worldName;
    // Works byte by byte on a copy, so the summary keeps its own spelling. The unsigned char
    // matters: toupper is undefined for negative values, which bytes beyond ASCII can have where
    // char is signed.
    std::transform(world.begin(), world.end(), world.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    set(levelFinishedWorld, world);
    set(worldFinishedName, world);
    set(levelFinishedLevel, fmt::format("LEVEL {} OF {}\nCOMPLETE!", summary.levelPosition, summary.levelCount));
    set(levelFinishedMoney, Formatted(summary.moneyEarned));
    const MoneyManager* format = MoneyManager::Instance();
    // A float holds whole numbers exactly only up to 16,777,216; larger counts may be rounded
    // slightly. The fallback prints the count itself.
    const float voxels = static_cast<float>(summary.voxelsTaken);
    set(levelFinishedVoxels,
        format != nullptr ? format->FormatEveryThirdPower(voxels, "N0", false) : std::to_string(summary.voxelsTaken));
}

// Seconds go through the same formatter as money; without a MoneyManager, 75 seconds read
// "75.00s".
void MenuManager::UpdateEndGameData(float endGameTimeF, float moneyEarnedF) {
    if (levelMoneyEarned != nullptr) levelMoneyEarned->text = fmt::format("{}", Formatted(moneyEarnedF));
    if (endGameTime != nullptr) endGameTime->text = fmt::format("{}s", Formatted(endGameTimeF));
}

void MenuManager::SpeedHackDetected() { ToggleAntiCheatPanel(true); }
void MenuManager::TimeCheatingDetected() { ToggleAntiCheatPanel(true); }
void MenuManager::ToggleAntiCheatPanel(bool show) { Show(antiCheatPanel, show); }

void MenuManager::UpdateMoneyText(float money) {
    // Drops any amount still waiting, or LateUpdate would write the older heardMoney_ over this
    // one.
    moneyTextStale_ = buttonsStale_ = false;
    if (moneyTxt != nullptr) moneyTxt->text = Formatted(money);
    if (const UpgradeManager* upgrades = UpgradeManager::Existing()) ShowUpgradeOffers(*this, *upgrades, money);
}

// Returns the first match. The pointer leads into the vector, so it must not be kept across a
// change to upgradeButtonModels.
UpgradeButtonModel* MenuManager::Model(UpgradeType type) {
    for (UpgradeButtonModel& model : upgradeButtonModels) {
        if (model.upgradeType == type) return &model;
    }
    return nullptr;
}

const UpgradeButtonModel* MenuManager::Model(UpgradeType type) const {
    // The other overload only searches, so nothing is modified through the cast, and the return
    // type puts the const back.
    return const_cast<MenuManager*>(this)->Model(type);
}

void MenuManager::UpdateButtonText(UpgradeType type, const std::string& text) {
    UpgradeButtonModel* model = Model(type);
    // A price arriving during the advert offer would overwrite "FREE".
    if (model == nullptr || model->paymentState) return;
    if (model->buttonText != nullptr) model->buttonText->text = text;
}

void MenuManager::SwitchButtonState(UpgradeType type, bool state, bool isMax) {
    UpgradeButtonModel* model = Model(type);
    if (model == nullptr) return;
    if (model->upgradeButton != nullptr) model->upgradeButton->SetInteractable(state);
    if (model->buttonText != nullptr) {
        // The price of what cannot be bought yet fades with its greyed button.
        model->buttonText->color.a = state ? 1.0f : kUnaffordableTextAlpha;
        // Written directly, so it also replaces the "FREE" of a button in its advert state, which
        // UpdateButtonText would refuse to do.
        if (isMax) model->buttonText->text = "MAX";
    }
}

void MenuManager::SwitchButtonAdState(UpgradeType type, bool showAd) {
    UpgradeButtonModel* model = Model(type);
    // Repeating the present state does nothing, so callers may repeat it freely without resetting
    // the button.
    if (model == nullptr || model->paymentState == showAd) return;
    model->paymentState = showAd;
    // Leaving the advert state disables the button and keeps the text "FREE" until the caller sets
    // both anew. The price has to follow this call, since UpdateButtonText ignores it while
    // paymentState is true.
    if (model->upgradeButton != nullptr) model->upgradeButton->SetInteractable(showAd);
    if (model->buttonPaymentIcon != nullptr) model->buttonPaymentIcon->sprite = showAd ? rewardAdIcon : cashIcon;
    if (showAd && model->buttonText != nullptr) model->buttonText->text = "FREE";
}

void MenuManager::UpdateButtonLevel(UpgradeType type, int index, int count) {
    UpgradeButtonModel* model = Model(type);
    if (model == nullptr || model->levelText == nullptr) return;
    // The index counts from zero: of 5 steps, index 0 reads "LEVEL 1", index 4 "LEVEL 5" and index
    // 5 "MAX LEVEL".
    model->levelText->text = index >= count ? std::string("MAX LEVEL") : fmt::format("LEVEL {}", index + 1);
}

void MenuManager::UpdateUpgradesButtonHeight(bool isBannerActive) {
    if (upgradeButtonsRect == nullptr) return;
    const float y = isBannerActive ? risenYAnchorAndroid : normalYAnchor;
    // Both anchors get the same height, so the rect hangs from one level and does not stretch
    // vertically; the horizontal anchors are kept.
    upgradeButtonsRect->SetAnchors({upgradeButtonsRect->anchorMin().x, y}, {upgradeButtonsRect->anchorMax().x, y});
    // The vertical offset is cleared so that the anchor alone decides the height.
    upgradeButtonsRect->SetAnchoredPosition({upgradeButtonsRect->anchoredPosition().x, 0.0f});
}

}  // namespace vc::game
