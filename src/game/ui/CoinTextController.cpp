/*
 * Shows the income of one voxel as a text that rises, shrinks and fades each time its effect is
 * switched on. OnEnable fills in the text and starts Animate, which moves the object frame by
 * frame and finally switches the effect off. The same object is used again for later showings, so
 * Animate sets its starting state itself.
 */
#include "game/ui/CoinTextController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "game/core/MoneyFormat.h"
#include "game/core/MoneyManager.h"
#include "platform/engine/Culture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::game {

std::string CoinTextController::IncomeText() {
    const float income = currentIncome ? currentIncome() : 0.0f;
    std::string amount;
    if (const MoneyManager* money = MoneyManager::Instance()) {
        amount = money->FormatEveryThirdPower(income, "N2", false);
    } else {
        // The formatter keeps no state of its own; a scene without it still shows the figure.
        amount = FormatEveryThirdPower(income, "N2", false, engine::Culture::Current());
    }
    // The dollar sign is plain text and {0} is the amount, so 1.50 reads as +$1.50.
    return fmt::format("+${0}", amount);
}

engine::GameObject& CoinTextController::EffectObject() const {
    engine::Transform* parent = transform().Parent();
    return parent != nullptr ? parent->gameObject() : gameObject();
}

void CoinTextController::OnEnable() {
    if (!tmp) tmp = GetComponent<engine::TextMesh>();
    if (!tmp) {
        engine::Log::Error(
            fmt::format("CoinTextController on \"{}\" has no text; the effect is switched off", gameObject().name));
        EffectObject().SetActive(false);
        return;
    }
    // Comes after the text check, so a missing text is reported even on the first, silent
    // activation.
    if (firstActivation) {
        firstActivation = false;
        return;
    }
    tmp->text = IncomeText();
    // An earlier run still in progress would move and fade the same text, so it is stopped first.
    if (animCor) StopCoroutine(animCor);
    animCor = StartCoroutine(Animate());
}

engine::Routine CoinTextController::Animate() {
    // A speed of zero or less would leave the effect on for good and its pool one short.
    float speed = animSpeed;
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        engine::Log::Error(fmt::format("CoinTextController on \"{}\": animSpeed {} is not a positive number; 1 is used",
                                       gameObject().name, animSpeed));
        speed = 1.0f;
    }

    // A run cut short may have left the text half faded, so full alpha is forced instead of
    // trusting the present colour.
    glm::vec4 startColor = tmp->color;
    startColor.a = 1.0f;
    glm::vec4 endColor = startColor;
    endColor.a = 0.0f;
    engine::Transform& moved = transform();
    // Back to the parent's origin before the start is read; otherwise each showing would begin
    // where the last one ended.
    moved.localPosition = glm::vec3(0.0f);
    const glm::vec3 startPosition = moved.Position();
    // Both ends are fixed in world space, so the text does not follow a parent that moves during
    // the animation.
    const glm::vec3 endPosition = startPosition + glm::vec3(0.0f, kRiseHeight, 0.0f);
    const glm::vec3 startScale(1.0f);
    const glm::vec3 endScale(0.0f);

    float t = 0.0f;
    while (t < 1.0f) {
        t += engine::Time::deltaTime() * speed;
        // The last step can overshoot, such as 0.98 + 0.03 = 1.01; the clamp makes the final frame
        // land exactly on the end values.
        const float k = std::clamp(t, 0.0f, 1.0f);
        if (tmp) tmp->color = glm::mix(startColor, endColor, k);
        moved.SetPosition(glm::mix(startPosition, endPosition, k));
        moved.localScale = glm::mix(startScale, endScale, k);
        co_await engine::NextFrame{};
    }

    // Switching the effect off ends this routine at its next wait; the restore below still runs.
    EffectObject().SetActive(false);
    if (tmp) tmp->color = startColor;
    moved.localScale = startScale;
}

}  // namespace vc::game
