#pragma once
#include <string>

#include <array>

#include "game/core/MonoSingleton.h"
#include "game/economy/UpgradeType.h"
#include "game/ui/PanelType.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::game {

// Owns the screen-space panels: the four main panels that follow the game state, the
// loading screen with its bar, and the anti-cheat warning. It holds no game rules.
class MenuManager final : public MonoSingleton<MenuManager> {
public:
    engine::Ref<engine::GameObject> menuPanel;
    engine::Ref<engine::GameObject> gamePlayPanel;
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> gameFinishedPanel;
    engine::Ref<engine::GameObject> antiCheatPanel;
    engine::Ref<engine::GameObject> loadingPanel;
    // The loading slider's value, 0..1.
    float loadingBar = 0.0f;
    engine::RoutineHandle loadingBarCor;
    bool canDeactivateLoadingBar = false;
    GamePlayPanelsType currentGameplayPanelType = GamePlayPanelsType::nothing;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void Start() override;

    void TogglePanel(PanelType panelType, bool show);
    void PlayGame();
    void NextLevel();
    void ReplayLevel();
    void ToggleLoadingBar(bool show, float time);
    void ToggleGamePlayPanels(int index);
    bool HasMenuActive() const { return currentGameplayPanelType != GamePlayPanelsType::nothing; }
    // Progress and end-of-world figures, kept for the HUD to draw.
    void UpdateSliderIcones(const std::string& firstIcon, const std::string& secondIcon, int levelIndex,
                            float progressPerc);
    void UpdateGameProgressSlider(float value, int currentLevel);
    void ShowCityDestroyedUI();
    // The money shown at the top of the screen; the upgrade buttons follow every change.
    void UpdateMoneyText(float money);
    std::string moneyTxt;

    // One upgrade button: its text (a price, "MAX" or "FREE"), whether it can be pressed and
    // which icon it shows.
    struct UpgradeButton {
        std::string text;
        bool interactable = false;
        bool isMax = false;
        bool showsAd = false;
        std::string icon = "cashIcon";
    };
    std::array<UpgradeButton, 3> upgradeButtons;
    const UpgradeButton& Button(UpgradeType type) const { return upgradeButtons[static_cast<std::size_t>(type)]; }
    // Ignored while the button offers the advert.
    void UpdateButtonText(UpgradeType type, const std::string& text);
    // At isMax the text becomes "MAX".
    void SwitchButtonState(UpgradeType type, bool interactable, bool isMax);
    void SwitchButtonAdState(UpgradeType type, bool showAd);
    void UpdateEndGameData(float endGameTimeF, float moneyEarnedF);

    std::string firstWorldIcone;
    std::string secondWorldIcone;
    float gameProgressSlider = 0.0f;
    int cityDestroyedShown = 0;
    float endGameTime = 0.0f;
    float levelMoneyEarned = 0.0f;

    void SpeedHackDetected();
    void TimeCheatingDetected();
    void ToggleAntiCheatPanel(bool show);

private:
    engine::Routine LoadingBarRoutine(float time);
    engine::GameObject* PanelFor(PanelType panelType) const;
};

}  // namespace vc::game
