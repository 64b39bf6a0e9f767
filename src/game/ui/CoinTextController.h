#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/TextMesh.h"

namespace vc::game {

// The floating "+$..." text of a coin effect. It sits on a text object inside the effect;
// each time the effect is switched on it shows one voxel's income, rises, shrinks and
// fades, then switches the effect off, which hands the effect back to its pool.
//
// A copy is switched on once while it is being made (before the pool switches it off);
// that first time shows nothing. The text must therefore be on the object before this
// component is added, or be set in `tmp`.
class CoinTextController final : public engine::Component {
public:
    // The tornado's current income per voxel, set by the scene that has a tornado; the
    // text shows 0 without it.
    static inline std::function<float()> currentIncome;

    // 1 / seconds of the animation.
    float animSpeed = 1.0f;
    // The text; found on this object when not set.
    engine::Ref<engine::TextMesh> tmp;
    engine::RoutineHandle animCor;
    bool firstActivation = true;

    // How far the text rises over the animation, in world units.
    static constexpr float kRiseHeight = 8.0f;

    void OnEnable() override;

    // "+$" and the formatted income, as the text shows it.
    static std::string IncomeText();

private:
    engine::Routine Animate();
    // The effect this text belongs to: the parent object, or this one at the root.
    engine::GameObject& EffectObject() const;
};

}  // namespace vc::game
