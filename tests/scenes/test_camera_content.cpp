#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "scenes/CameraContent.h"

namespace vc::scenes {
namespace {

// A level's camera starts out on the side of the tornado away from the middle of the level's
// area, so that middle lies beyond the tornado in the picture; a tornado on the middle itself
// is seen from -z.
TEST(CameraContent, StartsOnTheSideAwayFromTheMiddleOfTheLevel) {
    CameraContent camera;
    camera.startHeight = 12.0f;
    camera.startDistance = 20.0f;
    struct Case {
        glm::vec2 middle;
        glm::vec3 expected;
    };
    const glm::vec3 tornado{100.0f, 57.0f, 50.0f};
    const Case cases[] = {
        {{80.0f, 50.0f}, {120.0f, 69.0f, 50.0f}},
        {{100.0f, 90.0f}, {100.0f, 69.0f, 30.0f}},
        {{94.0f, 42.0f}, {112.0f, 69.0f, 66.0f}},
        {{100.0f, 50.0f}, {100.0f, 69.0f, 30.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 start = StartCameraPosition(camera, tornado, c.middle);
        EXPECT_NEAR(glm::distance(start, c.expected), 0.0f, 1e-4f) << c.middle.x << ", " << c.middle.y;
    }
}

}  // namespace
}  // namespace vc::scenes
