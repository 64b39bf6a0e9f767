#include "game/ui/MenuManager.h"

#include <algorithm>
#include <fmt/format.h>

#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/economy/UpgradeManager.h"
#include "platform/engine/Time.h"

namespace vc::game {

void MenuManager::Start() {
    ToggleAntiCheatPanel(false);
    ToggleLoadingBar(true, 10.0f);
    ToggleGamePlayPanels(0);
}

engine::GameObject* MenuManager::PanelFor(PanelType panelType) const {
    switch (panelType) {
        case PanelType::Menu: return menuPanel.Get();
        case PanelType::GamePlay: return gamePlayPanel.Get();
        case PanelType::GameOver: return gameOverPanel.Get();
        case PanelType::GameFinished: return gameFinishedPanel.Get();
    }
    return nullptr;
}

void MenuManager::TogglePanel(PanelType panelType, bool show) {
    constexpr PanelType kMainPanels[] = {PanelType::Menu, PanelType::GamePlay, PanelType::GameOver,
                                         PanelType::GameFinished};
    if (std::find(std::begin(kMainPanels), std::end(kMainPanels), panelType) == std::end(kMainPanels)) return;
    if (show) {
        for (PanelType other : kMainPanels) {
            if (other == panelType) continue;
            if (engine::GameObject* panel = PanelFor(other)) panel->SetActive(false);
        }
    }
    if (engine::GameObject* panel = PanelFor(panelType)) panel->SetActive(show);
}

void MenuManager::PlayGame() { GameManager::instance()->StartGame(); }
void MenuManager::NextLevel() { GameManager::instance()->PlayNextLevel(); }
void MenuManager::ReplayLevel() { GameManager::instance()->PlayNextLevel(); }

void MenuManager::ToggleLoadingBar(bool show, float time) {
    if (show) {
        canDeactivateLoadingBar = false;
        engine::Engine::Current().Routines().Kill(loadingBarCor);
        loadingBarCor = StartCoroutine(LoadingBarRoutine(time));
        return;
    }
    // Hiding takes two calls, the end of loading and the end of the bar, in either order.
    if (canDeactivateLoadingBar) {
        if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(false);
    }
    canDeactivateLoadingBar = true;
}

engine::Routine MenuManager::LoadingBarRoutine(float time) {
    constexpr float kMin = 0.05f;
    if (engine::GameObject* panel = loadingPanel.Get()) panel->SetActive(true);
    loadingBar = kMin;
    float b = kMin;
    float t = 0.0f;
    const float step = time > 0.0f ? 1.0f / time : 1.0f;
    while (t < time) {
        const float dt = engine::Time::deltaTime();
        t += dt;
        if (!canDeactivateLoadingBar) {
            b += dt * step;
            loadingBar = kMin + (1.0f - kMin) * std::clamp(b, 0.0f, 1.0f);
        } else {
            // Loading is done: fill the rest quickly.
            b += 2.0f * dt;
            loadingBar = kMin + std::clamp(b, 0.0f, 1.0f) * (1.0f - kMin);
            if (b >= 1.0f) break;
        }
        co_await engine::NextFrame{};
    }
    loadingBar = 1.0f;
    co_await engine::WaitForSeconds{0.15f};
    ToggleLoadingBar(false, 1.0f);
    GameManager::instance()->StartGame();
}

void MenuManager::ToggleGamePlayPanels(int index) {
    // The side panels themselves arrive with the missions and rewards; until then only the
    // record of which one is open is kept.
    currentGameplayPanelType = static_cast<GamePlayPanelsType>(std::clamp(index, 0, 6));
}

void MenuManager::UpdateSliderIcones(const std::string& firstIcon, const std::string& secondIcon, int /*levelIndex*/,
                                     float progressPerc) {
    firstWorldIcone = firstIcon;
    secondWorldIcone = secondIcon;
    gameProgressSlider = progressPerc;
}

void MenuManager::UpdateGameProgressSlider(float value, int /*currentLevel*/) { gameProgressSlider = value; }

void MenuManager::ShowCityDestroyedUI() { ++cityDestroyedShown; }

void MenuManager::UpdateEndGameData(float endGameTimeF, float moneyEarnedF) {
    endGameTime = endGameTimeF;
    levelMoneyEarned = moneyEarnedF;
}

void MenuManager::SpeedHackDetected() { ToggleAntiCheatPanel(true); }
void MenuManager::TimeCheatingDetected() { ToggleAntiCheatPanel(true); }

void MenuManager::ToggleAntiCheatPanel(bool show) {
    if (engine::GameObject* panel = antiCheatPanel.Get()) panel->SetActive(show);
}

void MenuManager::UpdateMoneyText(float money) {
    const MoneyManager* format = MoneyManager::Instance();
    moneyTxt = format != nullptr ? format->FormatEveryThirdPower(money, "N2", false) : fmt::format("{:.2f}", money);
    if (UpgradeManager* upgrades = UpgradeManager::Existing()) upgrades->UpdateUIElements(money);
}

void MenuManager::UpdateButtonText(UpgradeType type, const std::string& text) {
    UpgradeButton& button = upgradeButtons[static_cast<std::size_t>(type)];
    if (button.showsAd) return;
    button.text = text;
}

void MenuManager::SwitchButtonState(UpgradeType type, bool interactable, bool isMax) {
    UpgradeButton& button = upgradeButtons[static_cast<std::size_t>(type)];
    button.interactable = interactable;
    button.isMax = isMax;
    if (isMax) button.text = "MAX";
}

void MenuManager::SwitchButtonAdState(UpgradeType type, bool showAd) {
    UpgradeButton& button = upgradeButtons[static_cast<std::size_t>(type)];
    button.showsAd = showAd;
    if (showAd) {
        button.icon = "rewardAdIcon";
        button.text = "FREE";
        button.interactable = true;
    } else {
        button.icon = "cashIcon";
        button.interactable = false;
    }
}

}  // namespace vc::game
