/*
 * Fills the park of the level being set up with randomly drawn creatures and hides the parks of
 * the others. The set-up event leads to PlaceCreatures and the transition event to AllOff; both
 * work on one holder per level, which is created once and then reused.
 */
#include "game/movers/ParkCreatures.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "platform/engine/Random.h"

namespace vc::game {

void ParkCreatures::OnEnable() {
    subscriptions_.push_back(
        LevelManager::OnMovingObjectsSetUp.AddScoped([this](int level, int world) { PlaceCreatures(level, world); }));
    subscriptions_.push_back(LevelTransitionController::OnTransitionStarted.AddScoped([this] { AllOff(); }));
}

// Clearing the scoped subscriptions unsubscribes from both events until the next OnEnable.
void ParkCreatures::OnDisable() { subscriptions_.clear(); }

void ParkCreatures::PlaceCreatures(int gameLevel, int worldIndex) {
    const auto entry = std::find_if(levels.begin(), levels.end(), [&](const LevelCreatures& e) {
        return e.gameLevel == gameLevel && e.worldIndex == worldIndex;
    });
    // Stays null when the level has no entry, so the loop below then switches off every existing
    // holder.
    const LevelCreatures* chosen = entry == levels.end() ? nullptr : &*entry;
    for (LevelCreatures& other : levels) {
        if (&other == chosen) continue;
        if (engine::GameObject* holder = other.holder.Get()) holder->SetActive(false);
    }
    // An entry without creatures must stop here, as the draw below needs at least one to choose
    // from.
    if (entry == levels.end() || entry->creatures.empty()) return;
    if (entry->holder == nullptr) {
        entry->holder = engine::GameObject::Create(fmt::format("ParkCreatures_Level_{0}", gameLevel), &transform());
    }
    engine::GameObject& holder = *entry->holder;
    // A set-up starts the level's park afresh: the creatures taken before come back.
    for (engine::Transform* child : holder.transform().Children()) engine::Object::Destroy(&child->gameObject());
    holder.transform().localPosition = glm::vec3(0.0f);
    holder.SetActive(true);
    for (const glm::vec3& spot : entry->creatureSpots) {
        // Each spot draws independently, so one creature can appear several times and another not
        // at all.
        const int pick = engine::Random::Range(0, static_cast<int>(entry->creatures.size()));
        engine::GameObject* creature =
            engine::Instantiate(entry->creatures[static_cast<std::size_t>(pick)], &holder.transform());
        if (creature != nullptr) creature->transform().localPosition = spot;
    }
}

void ParkCreatures::AllOff() {
    // Holders not created yet are skipped; the others keep their creatures until their level is
    // set up again.
    for (LevelCreatures& entry : levels) {
        if (engine::GameObject* holder = entry.holder.Get()) holder->SetActive(false);
    }
}

}  // namespace vc::game
