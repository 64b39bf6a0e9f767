#pragma once
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace vc::game {

enum class EffectType { Sparkles = 0, Blood = 1, SmokeHit = 2, Success = 3, Confetti = 4, Coin = 5, Cloud = 6 };

// "Coin", "Confetti", ...; "EffectType(9)" for a value outside the list.
std::string EffectTypeName(EffectType type);

// One effect kind's template, or one pooled copy of it.
// The engine makes copies from recipes, not by duplicating live objects, so a template
// carries its recipe in `prefab`; `obj` is the pooled copy (a template may leave it empty
// or point at a preview object in the scene, which the pool never uses).
struct EffectModel {
    EffectType effectType = EffectType::Sparkles;
    engine::Ref<engine::GameObject> obj;
    engine::Prefab prefab;
};

// Pools of short-lived effects: a few switched-off copies of each kind are made when the
// manager is first enabled, and a request switches on the first free one where it is
// wanted. An effect switches itself off when it ends, which hands it back to its pool.
class EffectsManager final : public MonoSingleton<EffectsManager> {
public:
    // Copies of each template made up front.
    int effectPerType = 3;
    // The largest pool of one kind; requests beyond it are dropped.
    int maxEffectsPerType = 50;
    // The templates, set in the scene: one per kind.
    std::vector<EffectModel> effectModels;
    // The pools, by kind.
    std::map<EffectType, std::vector<EffectModel>> spawnedEffects;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // Also listens for the effects the game asks for: a celebrated level's confetti, a tap's coin.
    void OnEnable() override;
    void OnDisable() override;

    // Builds the pools from effectModels, in order.
    void InitEffects();
    // Shows one effect of `type` at world position `atPos`, turned to world Euler angles
    // `rot` (degrees) and scaled to (1, 1, 1) * scaleMultiplier. Dropped when the kind has
    // no pool or its pool is full and busy.
    void RequestEffect(EffectType type, glm::vec3 atPos, glm::vec3 rot, float scaleMultiplier);

private:
    // The first usable template of the kind, or null.
    const EffectModel* FindTemplate(EffectType type) const;
    // A fresh copy under this manager, switched off; null when the recipe made nothing.
    engine::GameObject* MakeCopy(const EffectModel& model);

    // Three bursts around the tornado: one on it, one either side at a random distance.
    void CelebrateAroundTornado();

    bool effectsInitialized_ = false;
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace vc::game
