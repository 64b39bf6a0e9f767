/*
 * Moves an object along its points in a coroutine that covers one pass and then calls
 * ChangeObjectPosition for the next, so the two methods keep each other going.
 * ChangeObjectPosition ends a pass in progress, puts the object on the first point and clears
 * `stop`. StopMoving breaks the cycle until another route is given. Apart from the route, Start
 * records the first child's angles, which OnEnable puts back on later activations.
 */
#include "game/movers/MovingObjectController.h"

#include <algorithm>
#include <utility>

#include <glm/geometric.hpp>

#include "game/movers/MoverMotion.h"
#include "game/movers/MovingObjectSpawner.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::game {
namespace {

engine::Transform* FirstChild(engine::GameObject& object) {
    return object.transform().ChildCount() > 0 ? object.transform().GetChild(0) : nullptr;
}

// Paints the object itself and then, by recursion, its descendants; boxes with another material
// index keep their colour.
void PaintBoxes(engine::GameObject& object, int index, const glm::vec4& color) {
    for (engine::BoxModel* box : object.GetComponents<engine::BoxModel>()) {
        if (box->materialIndex == index) box->color = color;
    }
    for (engine::Transform* child : object.transform().Children()) PaintBoxes(child->gameObject(), index, color);
}

}  // namespace

void MovingObjectController::Start() {
    if (engine::Transform* child = FirstChild(gameObject())) initChildRot = child->localEulerAngles;
    shouldResetRot = true;
    if (objRend != nullptr && doRandomColor) {
        RandomColor(matIndex);
        if (skinIndex != -1) RandomColor(skinIndex);
    }
}

void MovingObjectController::OnEnable() {
    // Until Start has recorded the angles, restoring would overwrite the child's own rotation with
    // the zero default.
    if (!shouldResetRot) return;
    if (engine::Transform* child = FirstChild(gameObject())) child->localEulerAngles = initChildRot;
}

void MovingObjectController::ChangeObjectPosition(engine::GameObject& obj, std::vector<glm::vec3> positions,
                                                  float speed, float randomPosRadius, bool canReverseRoute) {
    if (positions.empty()) return;
    // One route at a time: a copy put on a new route leaves the old one.
    if (cor) StopCoroutine(cor);
    // Any offset the child picked up in an earlier use would otherwise carry it beside the route.
    if (engine::Transform* child = FirstChild(obj)) child->localPosition = glm::vec3(0.0f);
    obj.SetLayer(kCatchableLayer);
    stop = false;
    obj.transform().localPosition = positions.front();
    cor = StartCoroutine(FollowRoute(&obj, std::move(positions), speed, randomPosRadius, canReverseRoute));
    // FollowRoute comes through here for each new pass, so the paint changes then too, not only on
    // release.
    if (objRend != nullptr) RandomColor(matIndex);
}

void MovingObjectController::StopMoving() {
    StopCoroutine(cor);
    stop = true;
    cor = {};
}

float MovingObjectController::SpeedFactor() {
    const MovingObjectSpawner* spawner = MovingObjectSpawner::Existing();
    return spawner != nullptr ? spawner->currRushSpeedMultiplier : 1.0f;
}

engine::Routine MovingObjectController::FollowRoute(engine::Ref<engine::GameObject> obj,
                                                    std::vector<glm::vec3> positions, float speed,
                                                    float randomPosRadius, bool canReverseRoute) {
    // A route whose points all lie within reach of each other would restart within the same
    // frame for ever; such a pass waits a frame before it starts again.
    bool waited = false;
    for (const glm::vec3& end : positions) {
        if (obj == nullptr || stop) co_return;
        engine::Transform& body = obj->transform();
        float step = engine::Time::deltaTime() * speed * SpeedFactor();
        // The first point is where the object already stands, so its direction is zero and its
        // loop ends at once; the second point gives the real heading.
        body.SetLocalRotation(LookRotation(end - body.localPosition));
        // Rechecked after every wait, because the object may be destroyed or stopped while this
        // routine is suspended; `body` is used only once that is ruled out.
        while (obj != nullptr && !stop && glm::distance(obj->transform().localPosition, end) > kArrivalDistance) {
            // A pause keeps the routine waiting frame by frame, so the object later goes on from
            // the same spot.
            if (!MovementPaused()) {
                body.localPosition = MoveTowards(body.localPosition, end, step);
                step = engine::Time::deltaTime() * speed * SpeedFactor();
            }
            co_await engine::NextFrame{};
            waited = true;
        }
    }
    if (obj == nullptr || stop) co_return;
    if (!waited) {
        co_await engine::NextFrame{};
    }
    if (obj == nullptr || stop) co_return;
    // Points A, B, C become C, B, A, and the next pass turns them round again. Without reversal
    // the object jumps from C back to A.
    if (canReverseRoute) std::reverse(positions.begin(), positions.end());
    // This routine ends here; the next pass is a routine of its own.
    cor = {};
    // `cor` has to be empty by now, or ChangeObjectPosition would stop the very routine that is
    // calling it.
    ChangeObjectPosition(*obj, std::move(positions), speed, randomPosRadius, canReverseRoute);
}

void MovingObjectController::RandomColor(int index) const {
    engine::GameObject* model = objRend.Get();
    if (model == nullptr) return;
    const float red = engine::Random::Range(0.0f, 1.0f);
    const float green = engine::Random::Range(0.0f, 1.0f);
    const float blue = engine::Random::Range(0.0f, 1.0f);
    PaintBoxes(*model, index, glm::vec4(red, green, blue, 1.0f));
}

}  // namespace vc::game
