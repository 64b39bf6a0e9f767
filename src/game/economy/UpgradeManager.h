#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/economy/LevelBasedUpgradeConfig.h"
#include "game/economy/UpgradeType.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// Sells the tornado's radius, speed and income upgrades inside the level in play, offers the
// next price, "MAX" or the free advert offer of each (the interface shows the offers when a step
// is raised), and saves the level's steps with a backup copy.
class UpgradeManager final : public MonoSingleton<UpgradeManager> {
public:
    // Raised with the step reached when a level is set up and after every purchase.
    static inline engine::Notification<int> OnTornadoSpeedUpgrade;
    static inline engine::Notification<int> OnTornadoRadiusUpgrade;
    static inline engine::Notification<int> OnTornadoIncomeUpgrade;
    // Raised once a purchase or an advert has moved a ladder a step, or a level's set-up has
    // brought it to its saved step, with the step's price and the advert offer in place.
    static inline engine::Notification<UpgradeType> OnUpgradeStep;
    // Raised by UpdateUIElements with the money the buttons are to be shown against.
    static inline engine::Notification<float> OnUpgradeButtonsRefresh;
    // Raised when an unaffordable step is pressed while it is offered for a rewarded advert.
    static inline engine::Notification<UpgradeType> OnRewardedUpgradeAsked;
    // Raised at the end of a level's set-up, with whether it came from a save: the tornado takes
    // its saved reach and money.
    static inline engine::Notification<bool> OnUpgradeDataSet;
    // The money in hand and paying for a step; the tornado, which owns the money and sits above
    // the upgrades, hands these in. Unset: nothing is in hand and nothing can be paid.
    static inline std::function<float()> moneyInHand;
    static inline std::function<bool(float)> payMoney;
    // Raised with 14 at every refresh of the buttons while all three upgrades are at their last
    // step; the achievements above count it.
    static inline engine::Notification<int> OnAchievementProgress;

    std::vector<LevelBasedUpgradeConfig> levelBasedUpgradeConfigs;
    // Whether an unaffordable upgrade may be offered for a rewarded advert ("FREE").
    bool useAdUpgrades = true;
    bool ad_RadiusUpgrade = false;
    bool ad_SpeedUpgrade = false;
    bool ad_IncomeUpgrade = false;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // Chooses the level's ladder, brings tornado, camera and buttons to the saved steps, places
    // the camera for a saved level, writes the backups, and raises OnUpgradeDataSet for the
    // tornado to take its saved radius and money.
    void SetUpgradeData(int currGameLevel, int worldIndex, bool didLoadFromData, bool isReset);
    // The first ladder of the list for the level; null (and no ladder in force) when none matches.
    LevelBasedUpgradeConfig* SelectLadder(int currGameLevel, int worldIndex);
    void DidUpgrade(UpgradeType upgradeType, bool didShowAd, bool addIndex);
    // Bound to the three upgrade buttons.
    void UpgradeTornadoRadius();
    void UpgradeTornadoSpeed();
    void UpgradeTornadoIncome();
    // The price of the step after `index` (none past the last step).
    void UpgradeRadius(int index);
    void UpgradeSpeed(int index);
    void UpgradeIncome(int index);
    // Has the upgrade buttons shown against `currentMoney`.
    void UpdateUIElements(float currentMoney);
    // What the button of `type` offers: the step reached, the ladder's length, the next step's
    // price and whether an unaffordable step goes for an advert. Empty without the level's ladder.
    struct Offer {
        int index = 0;
        int count = 0;
        float price = 0.0f;
        bool offersAd = false;
        bool AtLastStep() const { return index >= count; }
    };
    std::optional<Offer> OfferOf(UpgradeType type) const;

    // The radius step reached, or -1 without the level's ladder.
    int GetCurrentRadiusIndex() const;
    // The number of radius steps of the level's ladder, or -1 without one.
    int MaxRadiusUpgrades() const;
    // The level's ladder; null until one is chosen or when the level has none.
    LevelBasedUpgradeConfig* GetCurrentLevelBasedUpgradeConfig() { return Current(); }
    const LevelBasedUpgradeConfig* GetCurrentLevelBasedUpgradeConfig() const { return Current(); }

    void SaveUpgradesData(int levelIndex);
    void SaveBackUpData(int levelIndex);
    void SwapAllSavedDatasWithBackupData();
    void DeleteUpgradesData();
    void DeletAllBackUpData();

    // Upgrades bought in this level so far, paid or through an advert (for the summary).
    int upgradesBought = 0;

private:
    LevelBasedUpgradeConfig* Current();
    const LevelBasedUpgradeConfig* Current() const;
    void Buy(UpgradeType type);
    void ShowNextPrice(UpgradeType type, int index);
    bool& AdFlag(UpgradeType type);
    bool AdFlag(UpgradeType type) const { return const_cast<UpgradeManager*>(this)->AdFlag(type); }
    // The achievement of every upgrade at its last step, once they all are.
    void ReportAllAtLastStep();

    // Index into levelBasedUpgradeConfigs; -1 without a ladder.
    int current_ = -1;
};

}  // namespace vc::game
