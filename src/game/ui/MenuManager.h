#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/core/GameState.h"
#include "game/core/MonoSingleton.h"
#include "game/economy/UpgradeType.h"
#include "game/levels/LevelFinishedSummary.h"
#include "game/missions/AchivementConfiguration.h"
#include "game/rewards/PopUpWindowController.h"
#include "game/ui/AchievementUIConfig.h"
#include "game/ui/CustomButton.h"
#include "game/ui/MissionPanelsListener.h"
#include "game/ui/PanelType.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ScrollList.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Text.h"

namespace vc::game {

class DynamicProgressBarController;

// One upgrade button of the play screen.
struct UpgradeButtonModel {
    UpgradeType upgradeType = UpgradeType::Radius;
    CustomButton* upgradeButton = nullptr;
    uikit::Text* buttonText = nullptr;
    uikit::Image* buttonPaymentIcon = nullptr;
    // True while the button offers its upgrade for an advert.
    bool paymentState = false;
    // The step reached, shown under the button's name; optional.
    uikit::Text* levelText = nullptr;
};

// One side panel of the play screen (missions, achievements, reward pop-ups). Without a
// controller the panel shows and hides at once.
struct PopUpWindowModel {
    uikit::Element* popUpPanel = nullptr;
    GamePlayPanelsType panelType = GamePlayPanelsType::nothing;
    PopUpWindowController* popUpWindowController = nullptr;
};

// Owns the screen-space interface of the game scene: the four main panels that follow the game
// state, the side panels, the money text, the upgrade buttons, the level progress bar and
// world icons, the end-of-world figures, the city-destroyed banner, the loading screen and the
// anti-cheat warning. It holds no game rules: other code tells it what to show.
//
// The elements belong to the scene's canvas, which lives on the same object and goes with it;
// any of them may be missing (tests, a layout without it), and is then skipped.
class MenuManager final : public MonoSingleton<MenuManager> {
public:
    uikit::Element* menuPanel = nullptr;
    uikit::Element* gamePlayPanel = nullptr;
    uikit::Element* gameOverPanel = nullptr;
    uikit::Element* gameFinishedPanel = nullptr;
    uikit::Text* moneyTxt = nullptr;

    // The simple progress bar.
    uikit::Slider* gameProgressSlider = nullptr;
    uikit::Image* firstWorldIcone = nullptr;
    uikit::Image* secondWorldIcone = nullptr;
    std::vector<uikit::Image*> progressStageImages;
    float stagePercent = 0.25f;
    float diffToStartFill = 0.1f;
    float minSliderValue = 0.06f;
    bool isUsingDynamicProgressBar = false;
    DynamicProgressBarController* dynamicProgressBarController = nullptr;

    // The finished panel's figures.
    uikit::Text* endGameTime = nullptr;
    uikit::Text* levelMoneyEarned = nullptr;

    std::vector<UpgradeButtonModel> upgradeButtonModels;
    std::string cashIcon = "cashIcon";
    std::string rewardAdIcon = "rewardAdIcon";
    uikit::Element* upgradeButtonsRect = nullptr;
    float normalYAnchor = 0.0f;
    float risenYAnchorAndroid = 0.0f;

    uikit::Element* cityDestroyedUI = nullptr;
    uikit::Element* cityDestroyedFX = nullptr;
    // The finished level's figures and its continue control; with the control, the banner stays
    // up until it is pressed and the next level waits for it.
    uikit::Text* levelFinishedWorld = nullptr;
    uikit::Text* levelFinishedLevel = nullptr;
    uikit::Text* levelFinishedMoney = nullptr;
    uikit::Text* levelFinishedVoxels = nullptr;
    uikit::Button* levelFinishedContinue = nullptr;
    // The finished world's name on its panel.
    uikit::Text* worldFinishedName = nullptr;
    uikit::Element* antiCheatPanel = nullptr;
    uikit::Element* loadingPanel = nullptr;
    uikit::Slider* loadingBar = nullptr;
    engine::RoutineHandle loadingBarCor;
    bool canDeactivateLoadingBar = false;

    uikit::Element* achievementBtn = nullptr;
    uikit::Element* missionBtn = nullptr;
    std::vector<PopUpWindowModel> popUpWindowModels;
    GamePlayPanelsType currentGameplayPanelType = GamePlayPanelsType::nothing;

    // The achievement and mission pop-ups' lists (MenuManagerMissions.cpp). The containers are
    // the contents of the two scroll lists; entries stack down them in list order.
    std::vector<AchievementUIConfig> achievementUIConfigs;
    uikit::Element* achievementUI_Container = nullptr;
    uikit::ScrollList* achievementScrollList = nullptr;
    std::vector<AchievementUIConfig> missionUIConfigs;
    uikit::Element* missionUI_Container = nullptr;
    uikit::ScrollList* missionScrollList = nullptr;
    // Makes one entry from the layout's template under the given container.
    std::function<ContentHolder(uikit::Element& container)> contentHolderTemplate;
    // Room above the first entry and between two entries, in reference pixels.
    float entrySpacing = 20.0f;
    uikit::Text* missionTimerText = nullptr;
    // The dots on the HUD buttons saying something waits to be collected, with the count.
    uikit::Element* achievementBadge = nullptr;
    uikit::Text* achievementBadgeText = nullptr;
    uikit::Element* missionBadge = nullptr;
    uikit::Text* missionBadgeText = nullptr;
    // Where the coins of a collected reward fly, over everything else; optional.
    uikit::Element* rewardFlightLayer = nullptr;
    // The missions below: collecting and refreshing. Not owned; null leaves the buttons
    // without effect beyond the menu itself.
    MissionPanelsListener* missionPanelsListener = nullptr;

    // The opacity of an upgrade button's price while the button cannot be pressed.
    static constexpr float kUnaffordableTextAlpha = 0.6f;
    // How long the city-destroyed banner stays up, in game seconds.
    static constexpr float kCityDestroyedSeconds = 2.0f;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void Start() override;
    // Shows the money heard this frame, once, however many payments came.
    void LateUpdate() override;
    // Listens to the game below it: its state, the levels' load, progress and end, the upgrade
    // steps and the money; and hands in the two answers the game asks of it (is a side panel
    // open, does the next level wait for the continue control).
    void OnEnable() override;
    void OnDisable() override;

    void TogglePanel(PanelType panelType, bool show);
    void PlayGame();
    void NextLevel();
    void ReplayLevel();
    void ToggleLoadingBar(bool show, float time);
    void ToggleGamePlayPanels(int index);
    bool HasMenuActive() const { return currentGameplayPanelType != GamePlayPanelsType::nothing; }

    void UpdateSliderIcones(const std::string& firstIcon, const std::string& secondIcon, int levelIndex,
                            float progressPerc);
    void UpdateGameProgressSlider(float value, int currentLevel);
    void ShowCityDestroyedUI();
    void DeactivateCityDestroyedUI();
    void UpdateEndGameData(float endGameTimeF, float moneyEarnedF);
    // Fills the finished level's panel and the finished world's name.
    void UpdateLevelFinishedData(const LevelFinishedSummary& summary);
    // True when the city-destroyed banner has a continue control: the next level then waits
    // for the player to press it.
    bool HoldsNextLevelForContinue() const { return cityDestroyedUI != nullptr && levelFinishedContinue != nullptr; }
    // The continue control: the banner goes and the next level's transition starts.
    void ContinueToNextLevel();

    // The money shown at the top of the screen; the upgrade buttons follow every change.
    void UpdateMoneyText(float money);
    // The panel that goes with a game state: the menu before play, the play screen, the game-over
    // and the finished panels.
    void ShowPanelOf(GameState state);
    // Ignored while the button offers the advert.
    void UpdateButtonText(UpgradeType type, const std::string& text);
    // At isMax the text becomes "MAX".
    void SwitchButtonState(UpgradeType type, bool state, bool isMax);
    void SwitchButtonAdState(UpgradeType type, bool showAd);
    // The step a ladder has reached, of its count, on the button's level line.
    void UpdateButtonLevel(UpgradeType type, int index, int count);
    // Lifts the upgrade buttons above a banner advert while one is shown.
    void UpdateUpgradesButtonHeight(bool isBannerActive);
    // Null when the scene has no button for the type.
    UpgradeButtonModel* Model(UpgradeType type);
    const UpgradeButtonModel* Model(UpgradeType type) const;

    // The achievement and mission lists.
    void UpdateAchievementUI(const AchivementConfiguration& currAchievementConfig);
    void UpdateMissionUI(const AchivementConfiguration& currMissionConfig, bool tryToReuse);
    void SetupNewMissionUIConfig(const std::vector<AchivementConfiguration>& currMissions);
    void OrderAchievementList();
    AchievementUIConfig* GetAchivementUIByID(int achievementID);
    AchievementUIConfig* GetMissionUIByID(int achievementID);
    void UpdateMissionTimer(engine::TimeSpan timeDifference);
    // A HUD button's press: opens its pop-up, closing any other, or closes it when it is open.
    void ToggleSidePanelFromHud(GamePlayPanelsType type);
    // How many entries of each list can be collected now, on the HUD buttons' badges.
    void UpdateCollectBadges(int achievements, int missions);

    void SpeedHackDetected();
    void TimeCheatingDetected();
    void ToggleAntiCheatPanel(bool show);

private:
    engine::Routine LoadingBarRoutine(float time);
    // Shows a side panel; one with a controller plays its opening, unless it is open already.
    void OpenPopUp(const PopUpWindowModel& model);
    // The collect buttons: the call below, then the coins fly from the button to the money.
    void CollectFromEntry(bool mission, int id);
    engine::Routine FlyRewardCoins(glm::vec2 from);
    // Places the shown entries of a list one under another and sizes the list's content.
    void StackEntries(uikit::ScrollList* list, const std::vector<AchievementUIConfig>& configs);
    AchievementUIConfig MakeEntry(uikit::Element& container);
    void ListenToMissions();
    engine::Routine HideCityDestroyedLater();
    uikit::Element* PanelFor(PanelType panelType) const;
    void SetLoadingBar(float value);

    // Purchases between two levels would be undone when the next one is set up, so the upgrade
    // buttons are away from the end of a level until the next level is placed.
    void ShowUpgradeButtons(bool show);

    engine::RoutineHandle cityDestroyedCor_;
    void ShowWorldIcons();
    void ShowLevelCompleted(const LevelFinishedSummary& summary);
    std::vector<engine::ScopedSubscription> subscriptions_;
    // The money last heard, and what of it is still to be shown: the text, and the buttons
    // unless an upgrade step has shown them since.
    float heardMoney_ = 0.0f;
    bool moneyTextStale_ = false;
    bool buttonsStale_ = false;
};

}  // namespace vc::game
