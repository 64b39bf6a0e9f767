// The timed mission sets: the rotation, its period timer and the advert's head start.
#include <algorithm>

#include "game/core/SavedKeys.h"
#include "game/core/TimeController.h"
#include "game/missions/AchievementManager.h"
#include "game/missions/TimeSpanText.h"
#include "platform/engine/Log.h"

namespace vc::game {
namespace {

// Draws tested per slot before it is left empty: enough to find the one template left in a
// long list, few enough that a list with nothing left costs nothing noticeable.
constexpr int kDrawsPerSlot = 49;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

void AchievementManager::ChangeNextMissions() {
    if (!status) return;
    missionListHelper.clear();
    for (const AchivementConfiguration& mission : currentMissions) missionListHelper.push_back(mission.achivementID);
    ForgetSavedSlots();
    currentMissions.clear();

    const int world = CurrentWorldIndex();
    std::vector<const AchivementConfiguration*> candidates;
    for (const AchivementConfiguration& mission : missionsConfigurations) {
        if (mission.worldItFitsOn == -1 || mission.worldItFitsOn == world) candidates.push_back(&mission);
    }
    std::vector<int> drawn;
    const int count = static_cast<int>(candidates.size());
    for (int slot = 0; slot < amountOfMissions && count > 0; ++slot) {
        for (int draw = 0; draw < kDrawsPerSlot; ++draw) {
            const AchivementConfiguration& candidate = *candidates[static_cast<std::size_t>(draws_.Range(0, count))];
            // Never one id twice in a set, never a template of the set before.
            if (Contains(drawn, candidate.achivementID) || Contains(missionListHelper, candidate.achivementID)) {
                continue;
            }
            drawn.push_back(candidate.achivementID);
            currentMissions.push_back(CreateNewAchievementFromCurrentOne(candidate));
            UpdateMissionConfig(candidate.achivementID, &currentMissions.back(), false);
            break;
        }
    }
    missionStartDateTime = Now();
    unsaved_ = true;
    OnNewMissions.Raise(currentMissions);
}

void AchievementManager::ForgetSavedSlots() {
    for (std::size_t slot = 0; slot < currentMissions.size(); ++slot) {
        const int id = currentMissions[slot].achivementID;
        keysToDelete_.push_back(keys::Format(keys::MissionId, static_cast<int>(slot)));
        keysToDelete_.push_back(keys::Format(keys::MissionProgress, id));
        keysToDelete_.push_back(keys::Format(keys::MissionCollectCount, id));
    }
}

void AchievementManager::Update() {
    if (!status || !shouldUpdateUI || !loaded_) return;
    if (timeController_ == nullptr) timeController_ = TimeController::instance();
    const TimeController* clock = timeController_.Get();
    if (clock == nullptr) return;
    const engine::TimeSpan left = clock->GetTimeLeft(missionStartDateTime, MissionPeriod());
    // The clock saturates at zero: the period is over, and the timer shows it over this frame.
    if (left == engine::TimeSpan::Zero()) ChangeNextMissions();
    OnMissionTimer.Raise(left);
}

void AchievementManager::SubtractStartTimeBonusMinutes() { SubtractStartTimeBonusMinutes(adTimeBonus); }

void AchievementManager::SubtractStartTimeBonusMinutes(const std::string& timeSpanInStringFormat) {
    if (!status) return;
    const auto bonus = ParseTimeSpanText(timeSpanInStringFormat);
    if (!bonus) {
        engine::Log::Error("The mission time bonus \"" + timeSpanInStringFormat + "\" is not a time span");
        return;
    }
    missionStartDateTime -= *bonus;
    unsaved_ = true;
}

}  // namespace vc::game
