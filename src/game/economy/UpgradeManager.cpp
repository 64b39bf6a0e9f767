/*
 * Runs the radius, speed and income upgrades of the level in play. SetUpgradeData must come first:
 * it picks the ladder for the level and world, and the other methods reach that ladder through
 * current_. A purchase goes through Buy, which takes the money or asks for an advert, and then
 * DidUpgrade, which raises the step, prices the next one and notifies the listeners. The same
 * DidUpgrade call, without raising, brings prices and listeners up to date after a load. Steps are
 * kept in the preference store under main keys and a parallel set of backup keys.
 */
#include "game/economy/UpgradeManager.h"

#include <fmt/format.h>

#include "game/core/SavedKeys.h"
#include "game/player/CameraController.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/Log.h"

namespace vc::game {

using anticheat::SecurePrefs;

namespace {

// Every upgrade at its last step.
constexpr int kAllUpgradesMaxedAchievement = 14;

// One upgrade's fields of a ladder, so the three upgrades share one code path.
struct Ladder {
    // These are references into the entry, so a write here changes the ladder itself, and a Ladder
    // must not outlive its entry.
    anticheat::ObscuredInt& index;
    anticheat::ObscuredInt& count;
    anticheat::ObscuredFloat& price;
    // A pointer to member, so it has to be called on the same entry the references came from.
    void (LevelBasedUpgradeConfig::*updatePrice)(int);
};

Ladder LadderOf(LevelBasedUpgradeConfig& entry, UpgradeType type) {
    switch (type) {
        case UpgradeType::Speed:
            return {entry.speedUpgradeIndex, entry.maxSpeedUpgradesCount, entry.speedPrice,
                    &LevelBasedUpgradeConfig::UpdateSpeedPrice};
        case UpgradeType::Income:
            return {entry.incomUpgradeIndex, entry.maxIncomeUpgradesCount, entry.incomePrice,
                    &LevelBasedUpgradeConfig::UpdateIncomePrice};
        // An unknown type falls back to the radius fields, because the references must bind to
        // something; AdFlag makes the same choice.
        case UpgradeType::Radius:
        default:
            return {entry.radiusUpgradeIndex, entry.maxRadiusUpgradesCount, entry.radiusPrice,
                    &LevelBasedUpgradeConfig::UpdateRadiusPrice};
    }
}

// The ladder read only; its fields are left as they are.
Ladder LadderOf(const LevelBasedUpgradeConfig& entry, UpgradeType type) {
    // The cast lets both overloads share one switch. The result still has writable references, so
    // callers holding a const entry must only read through it.
    return LadderOf(const_cast<LevelBasedUpgradeConfig&>(entry), type);
}
}  // namespace

// Null when no ladder is selected, so callers have to check. The pointer refers into the vector
// and is invalidated if the vector reallocates.
LevelBasedUpgradeConfig* UpgradeManager::Current() {
    if (current_ < 0 || current_ >= static_cast<int>(levelBasedUpgradeConfigs.size())) return nullptr;
    return &levelBasedUpgradeConfigs[static_cast<std::size_t>(current_)];
}

const LevelBasedUpgradeConfig* UpgradeManager::Current() const {
    if (current_ < 0 || current_ >= static_cast<int>(levelBasedUpgradeConfigs.size())) return nullptr;
    return &levelBasedUpgradeConfigs[static_cast<std::size_t>(current_)];
}

bool& UpgradeManager::AdFlag(UpgradeType type) {
    switch (type) {
        case UpgradeType::Speed: return ad_SpeedUpgrade;
        case UpgradeType::Income: return ad_IncomeUpgrade;
        case UpgradeType::Radius:
        default: return ad_RadiusUpgrade;
    }
}

int UpgradeManager::GetCurrentRadiusIndex() const {
    const LevelBasedUpgradeConfig* entry = Current();
    // -1 stands for "no ladder" and cannot be confused with step 0, where a new level begins.
    return entry != nullptr ? static_cast<int>(entry->radiusUpgradeIndex) : -1;
}

int UpgradeManager::MaxRadiusUpgrades() const {
    const LevelBasedUpgradeConfig* entry = Current();
    return entry != nullptr ? static_cast<int>(entry->maxRadiusUpgradesCount) : -1;
}

LevelBasedUpgradeConfig* UpgradeManager::SelectLadder(int currGameLevel, int worldIndex) {
    // Cleared before the search, so a level without a ladder ends with none instead of keeping the
    // previous level's.
    current_ = -1;
    for (std::size_t i = 0; i < levelBasedUpgradeConfigs.size(); ++i) {
        const LevelBasedUpgradeConfig& entry = levelBasedUpgradeConfigs[i];
        // Level and world must both match; if two entries share the pair, the first one is used.
        if (entry.gameLevel == currGameLevel && entry.worldIndex == worldIndex) {
            current_ = static_cast<int>(i);
            break;
        }
    }
    return Current();
}

void UpgradeManager::SetUpgradeData(int currGameLevel, int worldIndex, bool didLoadFromData, bool isReset) {
    SelectLadder(currGameLevel, worldIndex);
    // Counts the steps raised since this setup; steps restored from the store are not included.
    upgradesBought = 0;
    CameraController* camera = CameraController::Existing();
    if (LevelBasedUpgradeConfig* entry = Current()) {
        // The camera gets its limits before DidUpgrade below, which moves it according to the
        // radius step.
        if (camera != nullptr) camera->SetRadiusData(entry->camYPosMultiplier, entry->maxRadius);
        // All three steps are loaded before the first DidUpgrade, since each of those calls also
        // checks whether every upgrade is complete and would otherwise see old steps of the other
        // two.
        entry->radiusUpgradeIndex = SecurePrefs::GetInt(keys::RadiusUpgradeIndex, 0);
        entry->speedUpgradeIndex = SecurePrefs::GetInt(keys::SpeedUpgradeIndex, 0);
        entry->incomUpgradeIndex = SecurePrefs::GetInt(keys::IncomeUpgradeIndex, 0);
        // Brought to the loaded steps without raising them.
        DidUpgrade(UpgradeType::Radius, false, false);
        DidUpgrade(UpgradeType::Speed, false, false);
        DidUpgrade(UpgradeType::Income, false, false);
    } else {
        // Nothing to sell in this level: the tornado keeps its first steps.
        engine::Log::Error(
            fmt::format("Level {} of world {} has no upgrade ladder; its upgrades are off", currGameLevel, worldIndex));
    }

    // Comes after the radius step has been handed to the camera, so the saved position is applied
    // last. A coordinate missing from the store keeps its present value.
    if (didLoadFromData && !isReset && camera != nullptr) {
        const glm::vec3 here = camera->transform().Position();
        camera->ChangePosition({SecurePrefs::GetFloat(keys::CamPosX, here.x),
                                SecurePrefs::GetFloat(keys::CamPosY, here.y),
                                SecurePrefs::GetFloat(keys::CamPosZ, here.z)});
    }
    // Taken once the ladder holds the loaded steps, because the backup reads the steps from the
    // ladder.
    SaveBackUpData(currGameLevel);
    OnUpgradeDataSet.Raise(didLoadFromData);
    UpdateUIElements(moneyInHand ? moneyInHand() : 0.0f);
}

// Applies a step to prices, listeners, camera and advert flag. With addIndex false it replays the
// step already reached, as after a load; with addIndex true it raises the step first. It takes no
// money and does not check the step count, so the caller must have done both.
void UpgradeManager::DidUpgrade(UpgradeType upgradeType, bool didShowAd, bool addIndex) {
    LevelBasedUpgradeConfig* entry = Current();
    if (entry != nullptr) {
        Ladder ladder = LadderOf(*entry, upgradeType);
        if (addIndex) {
            ladder.index += 1;
            ++upgradesBought;
        }
        // Read after the raise, so the price, the listeners and the camera all work with the step
        // just reached.
        const int index = ladder.index;
        switch (upgradeType) {
            case UpgradeType::Radius:
                UpgradeRadius(index);
                if (OnTornadoRadiusUpgrade.HasHandlers()) OnTornadoRadiusUpgrade.Raise(index);
                if (CameraController* camera = CameraController::Existing()) {
                    // The last argument is true when the step is only being replayed and false for
                    // a real upgrade.
                    camera->MoveCamOnScale(index, entry->maxRadiusUpgradesCount, !addIndex);
                }
                break;
            case UpgradeType::Speed:
                UpgradeSpeed(index);
                if (OnTornadoSpeedUpgrade.HasHandlers()) OnTornadoSpeedUpgrade.Raise(index);
                break;
            case UpgradeType::Income:
                UpgradeIncome(index);
                if (OnTornadoIncomeUpgrade.HasHandlers()) OnTornadoIncomeUpgrade.Raise(index);
                break;
        }
        // A step earned by advert switches the offer off. This comes before the last-step test,
        // which may switch it on again: with 10 steps, reaching step 9 by advert leaves the flag
        // on.
        if (didShowAd) AdFlag(upgradeType) = false;
        // With one step left the advert offer is always on.
        if (index + 1 == ladder.count) AdFlag(upgradeType) = true;
    }
    // Raised even without a ladder, unlike the per-upgrade notifications above.
    OnUpgradeStep.Raise(upgradeType);
    ReportAllAtLastStep();
}

void UpgradeManager::UpgradeRadius(int index) { ShowNextPrice(UpgradeType::Radius, index); }

void UpgradeManager::UpgradeSpeed(int index) { ShowNextPrice(UpgradeType::Speed, index); }

void UpgradeManager::UpgradeIncome(int index) { ShowNextPrice(UpgradeType::Income, index); }

void UpgradeManager::ShowNextPrice(UpgradeType type, int index) {
    LevelBasedUpgradeConfig* entry = Current();
    if (entry == nullptr) return;
    Ladder ladder = LadderOf(*entry, type);
    // At the last step there is no next price, so the price field keeps its old value. With 10
    // steps, step 9 still prices step 10, and step 10 prices nothing.
    if (ladder.index >= ladder.count) return;
    // The button always shows the price of the step after the one reached.
    (entry->*ladder.updatePrice)(index + 1);
}

void UpgradeManager::UpgradeTornadoRadius() {
    // With no listener to apply the new radius, nothing is sold, so no money is taken for a step
    // without effect. Speed and income follow the same rule.
    if (!OnTornadoRadiusUpgrade.HasHandlers()) return;
    Buy(UpgradeType::Radius);
}

void UpgradeManager::UpgradeTornadoSpeed() {
    if (!OnTornadoSpeedUpgrade.HasHandlers()) return;
    Buy(UpgradeType::Speed);
}

void UpgradeManager::UpgradeTornadoIncome() {
    if (!OnTornadoIncomeUpgrade.HasHandlers()) return;
    Buy(UpgradeType::Income);
}

// Three outcomes: an advert is asked for, the payment is refused and nothing changes, or the price
// is paid and the step rises by one.
void UpgradeManager::Buy(UpgradeType type) {
    LevelBasedUpgradeConfig* entry = Current();
    if (entry == nullptr) return;
    Ladder ladder = LadderOf(*entry, type);
    // A complete upgrade is not sold again, however the call came (a stale button, a script).
    if (ladder.index >= ladder.count) return;
    bool& adFlag = AdFlag(type);
    const float price = ladder.price;
    const float inHand = moneyInHand ? moneyInHand() : 0.0f;
    // The advert is asked for only when the money falls short: with the flag on and a price of 50,
    // a player holding 50 pays, while one holding 49 gets the request. The step is not raised
    // here; that is left to whoever handles the request.
    if (useAdUpgrades && adFlag && price > inHand) {
        OnRewardedUpgradeAsked.Raise(type);
        return;
    }
    // payMoney both tests and takes the money, so it has to succeed before any state changes.
    // Without the callback nothing can be bought.
    if (!payMoney || !payMoney(price)) return;
    // A paid step makes the advert offer available for the next one. DidUpgrade is called with
    // didShowAd false, so it does not clear the flag again.
    adFlag = true;
    DidUpgrade(type, false, true);
}

void UpgradeManager::UpdateUIElements(float currentMoney) {
    if (Current() == nullptr) return;
    // Passes on the money only; listeners can fetch step, price and advert state through OfferOf.
    OnUpgradeButtonsRefresh.Raise(currentMoney);
    ReportAllAtLastStep();
}

std::optional<UpgradeManager::Offer> UpgradeManager::OfferOf(UpgradeType type) const {
    const LevelBasedUpgradeConfig* entry = Current();
    if (entry == nullptr) return std::nullopt;
    const Ladder ladder = LadderOf(*entry, type);
    // The advert part says whether the offer is enabled, not whether the player lacks the money;
    // Buy makes that comparison itself.
    return Offer{ladder.index, ladder.count, ladder.price, useAdUpgrades && AdFlag(type)};
}

void UpgradeManager::ReportAllAtLastStep() {
    const LevelBasedUpgradeConfig* entry = Current();
    if (entry == nullptr || !OnAchievementProgress.HasHandlers()) return;
    for (const UpgradeType type : {UpgradeType::Radius, UpgradeType::Speed, UpgradeType::Income}) {
        const Ladder ladder = LadderOf(*entry, type);
        // One unfinished upgrade is enough to stop. An upgrade with a count of 0 is already
        // complete at step 0.
        if (ladder.index < ladder.count) return;
    }
    // Nothing here remembers an earlier report, so it is raised again on each step or refresh
    // while all three stay complete.
    OnAchievementProgress.Raise(kAllUpgradesMaxedAchievement);
}

void UpgradeManager::SaveUpgradesData(int levelIndex) {
    SecurePrefs::SetInt(keys::DidSaveData, 1);
    SecurePrefs::SetInt(keys::LevelUpgradesSaved, levelIndex);
    if (const LevelBasedUpgradeConfig* entry = Current()) {
        SecurePrefs::SetInt(keys::RadiusUpgradeIndex, entry->radiusUpgradeIndex);
        SecurePrefs::SetInt(keys::SpeedUpgradeIndex, entry->speedUpgradeIndex);
        SecurePrefs::SetInt(keys::IncomeUpgradeIndex, entry->incomUpgradeIndex);
        return;
    }
    // Without a ladder each stored step is written back as it is, which also creates a missing key
    // with 0.
    for (std::string_view key : {keys::RadiusUpgradeIndex, keys::SpeedUpgradeIndex, keys::IncomeUpgradeIndex}) {
        SecurePrefs::SetInt(key, SecurePrefs::GetInt(key, 0));
    }
}

void UpgradeManager::SaveBackUpData(int levelIndex) {
    SecurePrefs::SetInt(keys::Backup(keys::LevelUpgradesSaved), levelIndex);
    const CameraController* camera = CameraController::Existing();
    // The position comes from the camera's oldCamPos, not from its transform; without a camera,
    // zeros are stored.
    const glm::vec3 cameraPosition = camera != nullptr ? camera->oldCamPos : glm::vec3(0.0f);
    SecurePrefs::SetFloat(keys::Backup(keys::CamPosX), cameraPosition.x);
    SecurePrefs::SetFloat(keys::Backup(keys::CamPosY), cameraPosition.y);
    SecurePrefs::SetFloat(keys::Backup(keys::CamPosZ), cameraPosition.z);
    // Money, collider size and voxels are copied from their main keys, so the backup holds what
    // was last saved there, not values still in memory.
    SecurePrefs::SetFloat(keys::Backup(keys::LevelMoney), SecurePrefs::GetFloat(keys::LevelMoney, 0.0f));
    SecurePrefs::SetFloat(keys::Backup(keys::ColliderSize), SecurePrefs::GetFloat(keys::ColliderSize, 0.0f));
    SecurePrefs::SetInt(keys::Backup(keys::VoxelsTaken), SecurePrefs::GetInt(keys::VoxelsTaken, 0));
    // Without a ladder the stored steps are carried over as they are.
    const LevelBasedUpgradeConfig* entry = Current();
    // The ladder is preferred over the main keys, which SaveUpgradesData may not have written
    // since the last purchase.
    const int radius = entry != nullptr ? static_cast<int>(entry->radiusUpgradeIndex)
                                        : SecurePrefs::GetInt(keys::RadiusUpgradeIndex, 0);
    const int speed =
        entry != nullptr ? static_cast<int>(entry->speedUpgradeIndex) : SecurePrefs::GetInt(keys::SpeedUpgradeIndex, 0);
    const int income = entry != nullptr ? static_cast<int>(entry->incomUpgradeIndex)
                                        : SecurePrefs::GetInt(keys::IncomeUpgradeIndex, 0);
    SecurePrefs::SetInt(keys::Backup(keys::RadiusUpgradeIndex), radius);
    SecurePrefs::SetInt(keys::Backup(keys::SpeedUpgradeIndex), speed);
    SecurePrefs::SetInt(keys::Backup(keys::IncomeUpgradeIndex), income);
}

// Copies one way, from backup to main; the old main values are lost and the backups stay. A
// missing backup writes 0 over its main key. The ladder in memory is untouched until
// SetUpgradeData reads the keys again.
void UpgradeManager::SwapAllSavedDatasWithBackupData() {
    auto copyInt = [](std::string_view key) { SecurePrefs::SetInt(key, SecurePrefs::GetInt(keys::Backup(key), 0)); };
    auto copyFloat = [](std::string_view key) {
        SecurePrefs::SetFloat(key, SecurePrefs::GetFloat(keys::Backup(key), 0.0f));
    };
    copyInt(keys::LevelUpgradesSaved);
    copyFloat(keys::CamPosX);
    copyFloat(keys::CamPosY);
    copyFloat(keys::CamPosZ);
    copyFloat(keys::LevelMoney);
    copyFloat(keys::ColliderSize);
    copyInt(keys::RadiusUpgradeIndex);
    copyInt(keys::SpeedUpgradeIndex);
    copyInt(keys::IncomeUpgradeIndex);
    copyInt(keys::VoxelsTaken);
}

void UpgradeManager::DeleteUpgradesData() {
    // LevelUpgradesSaved is not in this list and so survives, as do the backups, which have their
    // own delete below.
    for (std::string_view key : keys::UpgradeDataKeys) SecurePrefs::DeleteKey(key);
    SecurePrefs::SetInt(keys::VoxelsTaken, 0);
}

void UpgradeManager::DeletAllBackUpData() {
    for (std::string_view key : keys::UpgradeDataKeys) SecurePrefs::DeleteKey(keys::Backup(key));
    SecurePrefs::SetInt(keys::Backup(keys::VoxelsTaken), 0);
}

}  // namespace vc::game
