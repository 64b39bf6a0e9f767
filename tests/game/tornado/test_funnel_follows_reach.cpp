/*
 * Checks that the parts below a tornado object take their size and height from the reach of its
 * capsule trigger. The fixture builds a holder, a tornado under it and two parts under the
 * tornado, and registers the parts with the component being tested. Each test changes scale, lift
 * or trigger, runs an engine frame where it reads the parts, and compares world-space results with
 * the base values. The engine has to exist before the first object is created, so it comes first
 * in the set-up.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <limits>
#include <memory>

#include "game/tornado/FunnelFollowsReach.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vc::game {
namespace {

// A tornado object on a holder, with one funnel layer and one point above its foot.
class FunnelFollowsReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        engineInstance = std::make_unique<engine::Engine>();
        holder = engine::GameObject::Create("Holder");
        holder->transform().localPosition = {10.0f, 57.0f, -4.0f};
        tornado = engine::GameObject::Create("Tornado", &holder->transform());
        trigger = tornado->AddComponent<engine::CapsuleCollider>();
        trigger->radius = 10.0f;
        sizes = tornado->AddComponent<FunnelFollowsReach>();
        sizes->trigger = trigger;
        sizes->referenceRadius = 10.0f;
        layer = engine::GameObject::Create("Layer", &tornado->transform());
        point = engine::GameObject::Create("Point", &tornado->transform());
        // Each entry holds the object, its size at reach 1 and its offset from the foot at reach
        // 1. The layer has no offset, so it marks the ground itself.
        sizes->parts.push_back({layer, glm::vec3(6.0f, 36.0f, 6.0f), glm::vec3(0.0f)});
        sizes->parts.push_back({point, glm::vec3(1.0f), glm::vec3(0.0f, 7.0f, 0.0f)});
    }

    void Frame() { engineInstance->Frame(1.0 / 60.0); }

    std::unique_ptr<engine::Engine> engineInstance;
    engine::GameObject* holder = nullptr;
    engine::GameObject* tornado = nullptr;
    engine::CapsuleCollider* trigger = nullptr;
    FunnelFollowsReach* sizes = nullptr;
    engine::GameObject* layer = nullptr;
    engine::GameObject* point = nullptr;
};

// The drawn size is the trigger's reach: the tornado's scale times its radius over the reference,
// and the foot stays on the holder's ground however far growth lifts the tornado's object.
TEST_F(FunnelFollowsReachTest, PartsGrowWithScaleAndRadiusAndStandOnTheGround) {
    struct Case {
        float scale;
        float lift;
        float radius;
    };
    // In the last case the reach is 3 x 19 / 10 = 5.7, so the layer is 34.2 wide and 205.2 tall
    // and the point stands at 57 + 39.9 = 96.9.
    const Case cases[] = {{1.0f, 0.0f, 10.0f}, {2.0f, 3.0f, 10.0f}, {3.0f, 4.5f, 19.0f}};
    for (const Case& c : cases) {
        tornado->transform().localScale = glm::vec3(c.scale);
        tornado->transform().localPosition = {0.0f, c.lift, 0.0f};
        trigger->radius = c.radius;
        Frame();
        const float reach = c.scale * c.radius / 10.0f;
        // The world scale already contains the tornado's own scale, so a part that applied it a
        // second time would fail here for scales 2 and 3.
        const glm::vec3 size = layer->transform().LossyScale();
        EXPECT_NEAR(size.x, 6.0f * reach, 1e-3f) << c.scale;
        EXPECT_NEAR(size.y, 36.0f * reach, 1e-3f) << c.scale;
        // 57 is the holder's height; a lift of 3 or 4.5 must not show in it.
        EXPECT_NEAR(layer->transform().Position().y, 57.0f, 1e-3f) << c.scale;
        EXPECT_NEAR(point->transform().Position().y, 57.0f + 7.0f * reach, 1e-3f) << c.scale;
        EXPECT_NEAR(point->transform().Position().x, 10.0f, 1e-4f);
    }
}

TEST_F(FunnelFollowsReachTest, ABrokenOrMissingTriggerDrawsTheBaseSize) {
    trigger->radius = std::numeric_limits<float>::quiet_NaN();
    Frame();
    EXPECT_FLOAT_EQ(sizes->Factor(), 1.0f);
    EXPECT_NEAR(layer->transform().LossyScale().x, 6.0f, 1e-4f);
    // Factor is asked directly, without a frame in between, so it has to cope with a null trigger
    // at the moment of the call.
    sizes->trigger = nullptr;
    EXPECT_FLOAT_EQ(sizes->Factor(), 1.0f);
}

}  // namespace
}  // namespace vc::game
