/*
 * Shows short effects by reusing switched-off copies kept in one pool per type. InitEffects fills
 * the pools from the templates, and the notifications subscribed to in OnEnable lead to
 * RequestEffect, which places a free copy and switches it on. A pool with no free copy grows by
 * one per request until it reaches maxEffectsPerType. A copy counts as free as soon as it is
 * inactive, so there is no call to hand it back.
 */
#include "game/ui/EffectsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "game/levels/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"

namespace vc::game {

std::string EffectTypeName(EffectType type) {
    // There is no default case, so a compiler that checks enum switches can point out an
    // enumerator added without a name.
    switch (type) {
        case EffectType::Sparkles: return "Sparkles";
        case EffectType::Blood: return "Blood";
        case EffectType::SmokeHit: return "SmokeHit";
        case EffectType::Success: return "Success";
        case EffectType::Confetti: return "Confetti";
        case EffectType::Coin: return "Coin";
        case EffectType::Cloud: return "Cloud";
    }
    return fmt::format("EffectType({})", static_cast<int>(type));
}

void EffectsManager::OnEnable() {
    // The handlers capture this, so the subscriptions must not outlive the manager. They are made
    // anew at each enabling, while the pools below are built once.
    subscriptions_.push_back(LevelManager::OnConfettiRequested.AddScoped([this] { CelebrateAroundTornado(); }));
    subscriptions_.push_back(TornadoController::OnCoinShown.AddScoped(
        [this](glm::vec3 at, float scale) { RequestEffect(EffectType::Coin, at, glm::vec3(0.0f), scale); }));
    subscriptions_.push_back(PlayerController::OnTapCoin.AddScoped(
        [this](glm::vec3 at) { RequestEffect(EffectType::Coin, at, glm::vec3(0.0f), 1.0f); }));
    if (effectsInitialized_) return;
    effectsInitialized_ = true;
    InitEffects();
}

// Dropping the scoped subscriptions ends them, so no requests arrive through them while the
// manager is off. The pools stay as they are for the next enabling.
void EffectsManager::OnDisable() { subscriptions_.clear(); }

void EffectsManager::CelebrateAroundTornado() {
    const TornadoController* tornado = TornadoController::Existing();
    if (tornado == nullptr) return;
    const glm::vec3 at = tornado->transform().Position();
    constexpr float kNearest = 10.0f;
    constexpr float kFarthest = 30.0f;
    // The two sides are drawn separately, so the bursts are rarely symmetrical: 12 and 27 put them
    // at x - 12 and x + 27.
    const float left = engine::Random::Range(kNearest, kFarthest);
    const float right = engine::Random::Range(kNearest, kFarthest);
    RequestEffect(EffectType::Confetti, at, glm::vec3(0.0f), 1.0f);
    RequestEffect(EffectType::Confetti, at - glm::vec3(left, 0.0f, 0.0f), glm::vec3(0.0f), 1.0f);
    RequestEffect(EffectType::Confetti, at + glm::vec3(right, 0.0f, 0.0f), glm::vec3(0.0f), 1.0f);
}

void EffectsManager::InitEffects() {
    // Set here too, so a direct call made before the first enabling keeps OnEnable from building
    // the pools again.
    effectsInitialized_ = true;
    // A second build replaces the pools; their old copies would otherwise linger unseen.
    for (auto& [type, pool] : spawnedEffects) {
        for (EffectModel& effect : pool) {
            if (effect.obj) engine::Object::Destroy(effect.obj.Get());
        }
    }
    spawnedEffects.clear();

    if (effectPerType < 0) {
        engine::Log::Error(
            fmt::format("EffectsManager: effectPerType is {}; no copies are made up front", effectPerType));
    }
    const int copiesPerType = std::max(0, effectPerType);
    std::set<EffectType> seen;
    for (const EffectModel& model : effectModels) {
        // Checked before the type is marked as seen, so an unusable template doesn't block a later
        // usable one of the same type. FindTemplate chooses in the same way.
        if (!model.prefab.IsValid()) {
            engine::Log::Error(fmt::format("EffectsManager: the {} template has nothing to copy; it is left out",
                                           EffectTypeName(model.effectType)));
            continue;
        }
        if (!seen.insert(model.effectType).second) {
            engine::Log::Error(fmt::format("EffectsManager: a second {} template (\"{}\") is set; the first is kept",
                                           EffectTypeName(model.effectType), model.prefab.name));
            continue;
        }
        std::vector<EffectModel> pool;
        pool.reserve(static_cast<size_t>(copiesPerType));
        for (int i = 0; i < copiesPerType; ++i) {
            if (engine::GameObject* copy = MakeCopy(model)) pool.push_back({model.effectType, copy, {}});
        }
        // Stored even when empty, because RequestEffect drops types that have no entry but can
        // grow an empty pool.
        spawnedEffects[model.effectType] = std::move(pool);
    }
}

void EffectsManager::RequestEffect(EffectType type, glm::vec3 atPos, glm::vec3 rot, float scaleMultiplier) {
    const auto found = spawnedEffects.find(type);
    if (found == spawnedEffects.end()) return;
    std::vector<EffectModel>& pool = found->second;
    // Copies destroyed from outside are gone for good; they neither serve nor count.
    std::erase_if(pool, [](const EffectModel& effect) { return !effect.obj; });

    engine::GameObject* effect = nullptr;
    for (const EffectModel& candidate : pool) {
        engine::GameObject* object = candidate.obj.Get();
        // An object waiting to be destroyed may look free, but an effect started on it would
        // vanish with it.
        if (!object->ActiveInHierarchy() && !object->IsDestroyRequested()) {
            effect = object;
            break;
        }
    }
    if (effect == nullptr) {
        // The limit applies to growth only. With the defaults, 3 copies exist up front and up to
        // 47 more are made on demand.
        if (static_cast<int>(pool.size()) >= maxEffectsPerType) return;
        const EffectModel* model = FindTemplate(type);
        if (model == nullptr) return;
        effect = MakeCopy(*model);
        if (effect == nullptr) return;
        pool.push_back({type, effect, {}});
    }

    // Position, scale and rotation are set before switching on, because an effect such as
    // ConfettiBurst starts from its object's place and scale at that moment.
    engine::Transform& placed = effect->transform();
    placed.SetPosition(atPos);
    placed.localScale = glm::vec3(1.0f) * scaleMultiplier;
    placed.SetRotation(engine::EulerToQuat(rot));
    effect->SetActive(true);
}

// The result points into effectModels, so it holds only until that list changes.
const EffectModel* EffectsManager::FindTemplate(EffectType type) const {
    for (const EffectModel& model : effectModels) {
        if (model.effectType == type && model.prefab.IsValid()) return &model;
    }
    return nullptr;
}

engine::GameObject* EffectsManager::MakeCopy(const EffectModel& model) {
    engine::Ref<engine::GameObject> copy = engine::Instantiate(model.prefab, &transform());
    if (!copy) return nullptr;
    // The copy may already have been switched on once while being made, which is why ConfettiBurst
    // bursts nothing on its first activation. RequestEffect's later SetActive is the one that
    // shows the effect.
    copy->SetActive(false);
    return copy.Get();
}

}  // namespace vc::game
