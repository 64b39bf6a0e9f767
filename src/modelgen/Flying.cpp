// What crosses the sky in an air rush: a hot-air balloon, a helicopter, a small propeller
// plane, an airship and a flying saucer, each four to ten units across so they read from
// far below.
#include <cmath>
#include <numbers>

#include "modelgen/ModelFamily.h"

namespace vc::modelgen {
namespace {

using namespace colors;

ShippedModel HotAirBalloon() {
    ModelCanvas canvas({13, 19, 13});
    const glm::vec3 middle(6.0f, 12.0f, 6.0f);
    canvas.Ellipsoid(middle, {6.4f, 6.6f, 6.4f}, Paint);
    canvas.CylinderY(middle, 2.6f, 4, 6, Paint);
    // Gores of the two colours round the envelope, as a balloon is sewn.
    const glm::ivec3 size = canvas.Size();
    for (int y = 0; y < size.y; ++y) {
        for (int z = 0; z < size.z; ++z) {
            for (int x = 0; x < size.x; ++x) {
                if (canvas.At({x, y, z}) != Paint) continue;
                const float angle = std::atan2(static_cast<float>(z) - middle.z, static_cast<float>(x) - middle.x);
                const int gore = static_cast<int>(
                    std::floor((angle + std::numbers::pi_v<float>) / (std::numbers::pi_v<float> / 4.0f)));
                if (gore % 2 == 1) canvas.Set({x, y, z}, Second);
            }
        }
    }
    // The basket hangs under the envelope on four ropes.
    canvas.Box({5, 0, 5}, {7, 1, 7}, Wood);
    for (const int x : {5, 7}) {
        for (const int z : {5, 7}) canvas.Box({x, 2, z}, {x, 3, z}, Rope);
    }
    return Finish("AirRush_1", 0.5f, Paint, Second, canvas, {220, 50, 46, 255}, {246, 206, 44, 255});
}

ShippedModel Helicopter() {
    ModelCanvas canvas({28, 11, 36});
    // The cabin, its front and top half glazed, then the tail boom, fin and tail rotor.
    canvas.Ellipsoid({13.5f, 5.0f, 23.0f}, {3.6f, 3.6f, 6.0f}, Paint);
    for (int y = 5; y <= 8; ++y) {
        for (int x = 10; x <= 17; ++x) canvas.PaintFront(x, y, Window);
    }
    canvas.Recolor({10, 6, 24}, {17, 8, 28}, Paint, Window);
    canvas.Box({13, 5, 4}, {14, 6, 17}, Paint);
    canvas.Box({13, 7, 3}, {14, 9, 5}, Paint);
    canvas.Box({15, 6, 2}, {15, 10, 5}, DarkGrey);
    // Skids under the cabin and the main rotor above it.
    canvas.Box({9, 0, 17}, {10, 0, 29}, DarkGrey);
    canvas.Box({17, 0, 17}, {18, 0, 29}, DarkGrey);
    for (const int z : {19, 26}) {
        canvas.Box({10, 1, z}, {10, 1, z}, DarkGrey);
        canvas.Box({17, 1, z}, {17, 1, z}, DarkGrey);
    }
    canvas.Box({13, 9, 22}, {14, 9, 23}, DarkGrey);
    canvas.Box({0, 10, 22}, {27, 10, 23}, DarkGrey);
    canvas.Box({13, 10, 8}, {14, 10, 35}, DarkGrey);
    return Finish("AirRush_2", 0.25f, Paint, -1, canvas, {240, 170, 30, 255}, {240, 170, 30, 255});
}

ShippedModel PropellerPlane() {
    ModelCanvas canvas({32, 10, 28});
    const glm::vec3 axis(15.5f, 4.5f, 0.0f);
    canvas.CylinderZ(axis, 2.2f, 3, 24, Paint);
    canvas.CylinderZ(axis, 1.5f, 25, 26, White);
    canvas.Box({15, 4, 27}, {16, 5, 27}, DarkGrey);
    canvas.Box({15, 0, 27}, {16, 9, 27}, DarkGrey);
    canvas.Box({14, 6, 16}, {17, 7, 21}, Window);
    // Wings and tailplane in the second colour, the fin in the paint.
    canvas.Box({0, 4, 15}, {31, 4, 20}, Second);
    canvas.Box({9, 5, 0}, {22, 5, 3}, Second);
    canvas.Box({15, 6, 0}, {16, 9, 3}, Paint);
    for (const int x : {12, 19}) {
        canvas.Box({x, 1, 18}, {x, 2, 18}, DarkGrey);
        canvas.Box({x, 0, 17}, {x, 0, 19}, Tyre);
    }
    return Finish("AirRush_3", 0.25f, Paint, Second, canvas, {200, 40, 40, 255}, {236, 236, 232, 255});
}

ShippedModel Airship() {
    ModelCanvas canvas({9, 11, 20});
    canvas.Ellipsoid({4.0f, 5.5f, 10.0f}, {3.7f, 3.7f, 9.8f}, Paint);
    // A band round the middle, the cross of fins at the tail and the gondola underneath.
    canvas.Recolor({0, 0, 11}, {8, 10, 12}, Paint, Second);
    canvas.Box({4, 9, 0}, {4, 10, 4}, Second);
    canvas.Box({4, 0, 0}, {4, 2, 4}, Second);
    canvas.Box({0, 5, 0}, {1, 5, 4}, Second);
    canvas.Box({7, 5, 0}, {8, 5, 4}, Second);
    canvas.Box({3, 0, 9}, {5, 1, 14}, DarkGrey);
    canvas.Box({3, 0, 10}, {3, 0, 13}, Window);
    canvas.Box({5, 0, 10}, {5, 0, 13}, Window);
    return Finish("AirRush_4", 0.5f, Paint, Second, canvas, {196, 200, 210, 255}, {40, 70, 160, 255});
}

ShippedModel FlyingSaucer() {
    ModelCanvas canvas({21, 8, 21});
    const glm::vec3 middle(10.0f, 0.0f, 10.0f);
    canvas.Ellipsoid(middle + glm::vec3(0.0f, 4.0f, 0.0f), {4.5f, 4.0f, 4.5f}, Glass);
    canvas.CylinderY(middle, 10.4f, 3, 3, Paint);
    canvas.CylinderY(middle, 8.6f, 2, 2, Paint);
    canvas.CylinderY(middle, 8.6f, 4, 4, Paint);
    canvas.CylinderY(middle, 5.0f, 1, 1, DarkGrey);
    canvas.CylinderY(middle, 2.4f, 0, 0, Glow);
    // Lights round the rim.
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 6.0f;
        const int x = static_cast<int>(std::lround(middle.x + 10.0f * std::cos(angle)));
        const int z = static_cast<int>(std::lround(middle.z + 10.0f * std::sin(angle)));
        canvas.Set({x, 3, z}, i % 2 == 0 ? Yellow : Glow);
    }
    return Finish("AirRush_5", 0.3f, Paint, -1, canvas, {160, 170, 184, 255}, {160, 170, 184, 255});
}

}  // namespace

std::vector<ShippedModel> FlyingModels() {
    return {HotAirBalloon(), Helicopter(), PropellerPlane(), Airship(), FlyingSaucer()};
}

}  // namespace vc::modelgen
