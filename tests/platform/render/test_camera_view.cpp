/*
 * Checks the matrices from MakeCameraView and the frustum cut from them. One test runs screen
 * points through Camera and back through the view projection, one pins down what a null camera
 * means, and the last tries spheres against that default view. Screen y counts upwards here, so no
 * flip is needed.
 */
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/CameraView.h"

namespace vc::render {
namespace {

// The picture must agree with the game's own screen-to-world mapping, or taps would land beside
// what they hit: a world point from ScreenToWorldPoint projects back onto its pixel.
TEST(CameraView, ScreenPointsProjectOntoTheirPixels) {
    engine::Engine engineInstance;
    // ScreenToWorldPoint is given no size, so this one has to agree with the 540 by 960 used for
    // the aspect and the pixel scale below.
    engine::Screen::SetSize(540, 960);
    struct Case {
        glm::vec3 position;
        glm::vec3 euler;
        float fieldOfView;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60.0f},
        {{0, 60, -60}, {40, 0, 0}, 60.0f},
        {{12, 5, 3}, {10, 135, 0}, 45.0f},
        {{-4, 20, 9}, {70, -30, 15}, 90.0f},
    };
    for (const Case& c : cases) {
        engine::GameObject* object = engine::GameObject::Create("Camera");
        object->transform().localPosition = c.position;
        object->transform().localEulerAngles = c.euler;
        auto* camera = object->AddComponent<engine::Camera>();
        camera->fieldOfView = c.fieldOfView;
        const CameraView view = MakeCameraView(camera, 540.0f / 960.0f);
        for (const glm::vec3 screen :
             {glm::vec3(270, 480, 20), glm::vec3(0, 0, 5), glm::vec3(500, 900, 80), glm::vec3(100, 700, 300)}) {
            const glm::vec3 world = camera->ScreenToWorldPoint(screen);
            const glm::vec4 clip = view.ViewProjection() * glm::vec4(world, 1.0f);
            // Checked before dividing: a point behind the camera has a negative w and would be
            // mirrored onto some pixel.
            ASSERT_GT(clip.w, 0.0f);
            // The range -1 to 1 becomes 0 to 1 and then pixels, so the centre 0 lands on (270,
            // 480), the first screen point.
            const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(540.0f, 960.0f);
            EXPECT_NEAR(pixel.x, screen.x, 0.05f) << c.euler.x << " " << c.euler.y;
            EXPECT_NEAR(pixel.y, screen.y, 0.05f) << c.euler.x << " " << c.euler.y;
        }
        // Destroyed at once, so the next case does not start with this camera still in the scene.
        engine::Object::DestroyImmediate(object);
    }
}

TEST(CameraView, NoCameraLooksAlongZFromTheOrigin) {
    const CameraView view = MakeCameraView(nullptr, 1.0f);
    const glm::vec4 ahead = view.ViewProjection() * glm::vec4(0.0f, 0.0f, 10.0f, 1.0f);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-5f);
    const glm::vec4 behind = view.ViewProjection() * glm::vec4(0.0f, 0.0f, -10.0f, 1.0f);
    // Only the sign of w tells this point from the one ahead, as both lie on the axis and divide
    // to the centre.
    EXPECT_LT(behind.w, 0.0f);
}

TEST(CameraView, FrustumKeepsWhatIsInViewAndDropsTheRest) {
    const Frustum frustum = MakeFrustum(MakeCameraView(nullptr, 9.0f / 16.0f).ViewProjection());
    EXPECT_TRUE(frustum.IntersectsSphere({0, 0, 50}, 1.0f));
    // The three rejected spheres each miss in another way: behind the camera, far to the side, and
    // straight ahead but beyond the far limit.
    EXPECT_FALSE(frustum.IntersectsSphere({0, 0, -50}, 1.0f));
    EXPECT_FALSE(frustum.IntersectsSphere({200, 0, 50}, 1.0f));
    EXPECT_FALSE(frustum.IntersectsSphere({0, 0, 5000}, 1.0f));
    // A sphere reaching over an edge counts as in view.
    EXPECT_TRUE(frustum.IntersectsSphere({0, 0, -5}, 14.0f));
}

}  // namespace
}  // namespace vc::render
