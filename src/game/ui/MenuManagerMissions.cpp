// The achievement and mission pop-ups of the menu: their entries, the order of the achievement
// list, the reuse of mission entries across rotations, the period timer and the collect buttons.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "game/core/MoneyManager.h"
#include "game/missions/AchievementManager.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Canvas.h"

namespace vc::game {
namespace {

void Show(uikit::Element* element, bool show) {
    if (element != nullptr) element->SetActive(show);
}

void SetText(uikit::Text* text, const std::string& value) {
    if (text != nullptr) text->text = value;
}

// Counts, goals and rewards are shown as whole money-style numbers.
std::string Formatted(float value) {
    const MoneyManager* format = MoneyManager::Instance();
    return format != nullptr ? format->FormatEveryThirdPower(value, "N0", false) : fmt::format("{:.0f}", value);
}

std::string WithGoal(const std::string& description, int goal) {
    std::string shown = description;
    const std::string goalText = Formatted(static_cast<float>(goal));
    for (std::size_t at = shown.find("{0}"); at != std::string::npos; at = shown.find("{0}", at + goalText.size())) {
        shown.replace(at, 3, goalText);
    }
    return shown;
}

// The bar, its count over the goal, the texts, the icons and the reward: what both lists show
// alike. A goal of zero or less (a broken record) shows a full bar rather than a division by it.
void FillCommon(const ContentHolder& holder, const AchivementConfiguration& record) {
    const int count = record.achievementProgressCount;
    const int goal = record.achievementGoal;
    if (holder.progressSlider != nullptr) {
        holder.progressSlider->SetValueWithoutNotify(goal > 0 ? static_cast<float>(count) / static_cast<float>(goal)
                                                              : 1.0f);
    }
    SetText(holder.sliderText,
            Formatted(static_cast<float>(std::min(count, goal))) + "/" + Formatted(static_cast<float>(goal)));
    SetText(holder.name, record.achivementName);
    SetText(holder.description, WithGoal(record.achivementDescription, goal));
    if (holder.collectionIcone != nullptr) holder.collectionIcone->sprite = record.collectionIcone;
    if (holder.rewardIcone != nullptr) holder.rewardIcone->sprite = record.rewardIcone;
    // The default rounding mode sends halves to the even neighbour.
    SetText(holder.rewardText, Formatted(std::nearbyint(record.reward)));
}

void SetBackground(const ContentHolder& holder, bool collectable) {
    if (holder.containerImg != nullptr) {
        holder.containerImg->sprite = collectable ? holder.canCollectSpirte : holder.canNotCollectSpirte;
    }
}

AchievementUIConfig* FindByID(std::vector<AchievementUIConfig>& configs, int id) {
    const auto found =
        std::find_if(configs.begin(), configs.end(), [id](const AchievementUIConfig& c) { return c.id == id; });
    return found != configs.end() ? &*found : nullptr;
}

}  // namespace

void MenuManager::ListenToMissions() {
    const auto listen = [this](engine::ScopedSubscription subscription) {
        subscriptions_.push_back(std::move(subscription));
    };
    listen(AchievementManager::OnAchievementUIChanged.AddScoped(
        [this](const AchivementConfiguration& record) { UpdateAchievementUI(record); }));
    listen(AchievementManager::OnMissionUIChanged.AddScoped(
        [this](const AchivementConfiguration& record) { UpdateMissionUI(record, false); }));
    listen(AchievementManager::OnNewMissions.AddScoped(
        [this](const std::vector<AchivementConfiguration>& missions) { SetupNewMissionUIConfig(missions); }));
    listen(AchievementManager::OnMissionTimer.AddScoped([this](engine::TimeSpan left) { UpdateMissionTimer(left); }));
}

AchievementUIConfig MenuManager::MakeEntry(uikit::Element& container) {
    AchievementUIConfig config;
    config.contentHolder = contentHolderTemplate(container);
    return config;
}

void MenuManager::UpdateAchievementUI(const AchivementConfiguration& currAchievementConfig) {
    const int id = currAchievementConfig.achivementID;
    AchievementUIConfig* entry = GetAchivementUIByID(id);
    const bool made = entry == nullptr;
    if (made) {
        if (!contentHolderTemplate || achievementUI_Container == nullptr) return;
        AchievementUIConfig config = MakeEntry(*achievementUI_Container);
        config.id = id;
        config.contentHolder.id = id;
        // An achievement entry keeps its id for good. Its button is bound once: a collect call
        // refreshes the entry from within the button's own press.
        if (config.contentHolder.button != nullptr) {
            config.contentHolder.button->onClick = [this, id] { CollectFromEntry(false, id); };
        }
        achievementUIConfigs.push_back(config);
        entry = &achievementUIConfigs.back();
    }
    const bool placeChanges = made || entry->canCollect != currAchievementConfig.canCollect;
    entry->canCollect = currAchievementConfig.canCollect;
    ContentHolder& holder = entry->contentHolder;
    holder.canCollect = entry->canCollect;
    FillCommon(holder, currAchievementConfig);
    if (holder.button != nullptr) holder.button->SetInteractable(entry->canCollect);
    if (entry->canCollect) {
        SetText(holder.buttonText, "Collect");
        Show(holder.buttonHolder, true);
        Show(holder.sliderHolder, false);
    } else {
        Show(holder.sliderHolder, true);
        Show(holder.buttonHolder, false);
        SetText(holder.buttonText, "Collected");
        Show(holder.collectionTickIcone, false);
    }
    SetBackground(holder, entry->canCollect);
    // Ids never change, so only a new entry or one that became (or stopped being) collectable
    // can move: progress alone, many times a frame while a pop-up is open, leaves the order be.
    if (placeChanges) OrderAchievementList();
}

void MenuManager::UpdateMissionUI(const AchivementConfiguration& currMissionConfig, bool tryToReuse) {
    const int id = currMissionConfig.achivementID;
    AchievementUIConfig* entry = tryToReuse ? nullptr : GetMissionUIByID(id);
    const bool filled = entry == nullptr;
    if (filled) {
        entry = GetMissionUIByID(-1);
        if (entry == nullptr) {
            if (!contentHolderTemplate || missionUI_Container == nullptr) return;
            missionUIConfigs.push_back(MakeEntry(*missionUI_Container));
            entry = &missionUIConfigs.back();
        }
        entry->id = id;
        entry->contentHolder.id = id;
        entry->canCollect = false;
        Show(entry->contentHolder.container, true);
        // Bound when the entry takes a mission, not at each refresh, which may come from within
        // the button's own press.
        if (entry->contentHolder.button != nullptr) {
            entry->contentHolder.button->onClick = [this, id] { CollectFromEntry(true, id); };
        }
    }
    ContentHolder& holder = entry->contentHolder;
    FillCommon(holder, currMissionConfig);
    const bool collectable = currMissionConfig.canCollect && !currMissionConfig.isFinished;
    entry->canCollect = collectable;
    holder.canCollect = collectable;
    if (holder.button != nullptr) holder.button->SetInteractable(collectable);
    // The tick marks a goal reached: a mission to collect or one collected, never one under way.
    Show(holder.collectionTickIcone, collectable || currMissionConfig.isFinished);
    SetBackground(holder, collectable);
    if (currMissionConfig.isFinished) {
        SetText(holder.buttonText, "Collected");
        Show(holder.buttonHolder, true);
        Show(holder.sliderHolder, true);
        Show(holder.rewardIconeHolder, false);
    } else if (!collectable) {
        SetText(holder.buttonText, "Collect");
        Show(holder.sliderHolder, true);
        Show(holder.buttonHolder, false);
        Show(holder.rewardIconeHolder, true);
    } else {
        SetText(holder.buttonText, "Collect");
        Show(holder.buttonHolder, true);
        Show(holder.sliderHolder, false);
        Show(holder.rewardIconeHolder, true);
    }
    // A refresh leaves the entry where it is; one that took a record may have been hidden.
    if (filled) StackEntries(missionScrollList, missionUIConfigs);
}

void MenuManager::SetupNewMissionUIConfig(const std::vector<AchivementConfiguration>& currMissions) {
    for (AchievementUIConfig& entry : missionUIConfigs) {
        entry.id = -1;
        entry.contentHolder.id = -1;
        Show(entry.contentHolder.container, false);
    }
    for (const AchivementConfiguration& mission : currMissions) UpdateMissionUI(mission, true);
    StackEntries(missionScrollList, missionUIConfigs);
}

void MenuManager::OrderAchievementList() {
    std::stable_sort(achievementUIConfigs.begin(), achievementUIConfigs.end(),
                     [](const AchievementUIConfig& a, const AchievementUIConfig& b) {
                         if (a.canCollect != b.canCollect) return a.canCollect;
                         return a.id < b.id;
                     });
    // The list's order is the order on screen: each entry's place follows its position.
    StackEntries(achievementScrollList, achievementUIConfigs);
}

void MenuManager::StackEntries(uikit::ScrollList* list, const std::vector<AchievementUIConfig>& configs) {
    float y = entrySpacing;
    for (const AchievementUIConfig& entry : configs) {
        uikit::Element* container = entry.contentHolder.container;
        if (container == nullptr || !container->activeSelf()) continue;
        container->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        container->SetPivot({0.5f, 1.0f});
        container->SetAnchoredPosition({0.0f, -y});
        y += container->sizeDelta().y + entrySpacing;
    }
    if (list != nullptr) list->SetContentHeight(y);
}

AchievementUIConfig* MenuManager::GetAchivementUIByID(int achievementID) {
    return FindByID(achievementUIConfigs, achievementID);
}

AchievementUIConfig* MenuManager::GetMissionUIByID(int achievementID) {
    return FindByID(missionUIConfigs, achievementID);
}

void MenuManager::UpdateMissionTimer(engine::TimeSpan timeDifference) {
    if (currentGameplayPanelType == GamePlayPanelsType::nothing || missionTimerText == nullptr) return;
    // Hours of the day only, as "hh" shows them: whole days are not shown. The period timer
    // never hands in a negative span; one would show as zero.
    const engine::TimeSpan left = std::max(timeDifference, engine::TimeSpan::Zero());
    missionTimerText->text =
        fmt::format("Next missions in {:02}:{:02}:{:02}", left.Hours(), left.Minutes(), left.Seconds());
}

void MenuManager::ToggleSidePanelFromHud(GamePlayPanelsType type) {
    const bool wasOpen = currentGameplayPanelType == type;
    // One pop-up at a time from the HUD: the other goes first.
    if (currentGameplayPanelType != GamePlayPanelsType::nothing) ToggleGamePlayPanels(0);
    if (!wasOpen) ToggleGamePlayPanels(static_cast<int>(type));
}

void MenuManager::UpdateCollectBadges(int achievements, int missions) {
    const auto badge = [](uikit::Element* dot, uikit::Text* text, int count) {
        Show(dot, count > 0);
        if (text != nullptr && count > 0) text->text = count > 9 ? std::string("9+") : std::to_string(count);
    };
    badge(achievementBadge, achievementBadgeText, achievements);
    badge(missionBadge, missionBadgeText, missions);
}

void MenuManager::CollectFromEntry(bool mission, int id) {
    const std::vector<AchievementUIConfig>& configs = mission ? missionUIConfigs : achievementUIConfigs;
    const auto found =
        std::find_if(configs.begin(), configs.end(), [id](const AchievementUIConfig& c) { return c.id == id; });
    if (found == configs.end() || !found->canCollect) return;
    const uikit::Button* button = found->contentHolder.button;
    const glm::vec2 from = button != nullptr ? button->screenRect().Center() : glm::vec2(0.0f);
    if (missionPanelsListener != nullptr) {
        if (mission) {
            missionPanelsListener->OnMissionCollect(id);
        } else {
            missionPanelsListener->OnAchievementCollect(id);
        }
    }
    if (rewardFlightLayer != nullptr && moneyTxt != nullptr) StartCoroutine(FlyRewardCoins(from));
}

engine::Routine MenuManager::FlyRewardCoins(glm::vec2 from) {
    // A handful of coins leave the button one after another and land on the money counter.
    constexpr int kCoins = 6;
    constexpr float kFlightSeconds = 0.6f;
    constexpr float kStagger = 0.06f;
    constexpr float kCoinSize = 84.0f;
    uikit::Element& layer = *rewardFlightLayer;
    const glm::vec2 to = moneyTxt->screenRect().Center();
    std::vector<uikit::Image*> coins;
    for (int i = 0; i < kCoins; ++i) {
        auto& coin = layer.AddChild<uikit::Image>(fmt::format("Coin{}", i), "coin");
        coin.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        coin.SetSizeDelta(glm::vec2(kCoinSize));
        coin.SetActive(false);
        coins.push_back(&coin);
    }
    const float total = kFlightSeconds + kStagger * static_cast<float>(kCoins - 1);
    for (float t = 0.0f; t < total; t += engine::Time::unscaledDeltaTime()) {
        const uikit::Rect& area = layer.screenRect();
        const float scale = layer.canvas() != nullptr ? layer.canvas()->scaleFactor() : 1.0f;
        for (int i = 0; i < kCoins; ++i) {
            const float k = std::clamp((t - kStagger * static_cast<float>(i)) / kFlightSeconds, 0.0f, 1.0f);
            coins[static_cast<std::size_t>(i)]->SetActive(k > 0.0f && k < 1.0f);
            // Eased, and bowed sideways so the coins do not travel in one line.
            const float eased = k * k * (3.0f - 2.0f * k);
            const float bow = std::sin(k * 3.14159265f) * 90.0f * scale * (i % 2 == 0 ? 1.0f : -1.0f);
            const glm::vec2 at = from + (to - from) * eased + glm::vec2(bow, 0.0f);
            coins[static_cast<std::size_t>(i)]->SetAnchoredPosition((at - glm::vec2(area.x, area.y)) / scale);
        }
        co_await engine::NextFrame{};
    }
    for (uikit::Image* coin : coins) layer.RemoveChild(*coin);
}

}  // namespace vc::game
