// Four visitors, each with a shape of its own so they tell apart at a glance: a little green
// one with antennae, a tall grey one with big black eyes, a one-eyed purple blob and a robot.
// An eighth of a unit per voxel, like the people.
#include "modelgen/ModelFamily.h"

namespace vc::modelgen {
namespace {

using namespace colors;

constexpr float kAlienVoxel = 0.125f;

ShippedModel LittleGreen() {
    ModelCanvas canvas({9, 14, 6});
    for (const int x : {2, 5}) canvas.Box({x, 0, 2}, {x + 1, 1, 3}, AlienGreen);
    // A suit in the paint colour, green arms and a big round head.
    canvas.Box({2, 2, 1}, {6, 5, 4}, Paint);
    canvas.Box({1, 3, 2}, {1, 5, 3}, AlienGreen);
    canvas.Box({7, 3, 2}, {7, 5, 3}, AlienGreen);
    canvas.Ellipsoid({4.0f, 8.0f, 2.5f}, {3.4f, 2.6f, 2.8f}, AlienGreen);
    for (const int x : {2, 3, 5, 6}) {
        canvas.PaintFront(x, 8, Black);
        canvas.PaintFront(x, 9, Black);
    }
    for (const int x : {2, 6}) canvas.Box({x, 11, 2}, {x, 12, 2}, AlienGreen);
    canvas.Box({1, 13, 2}, {2, 13, 2}, Yellow);
    canvas.Box({6, 13, 2}, {7, 13, 2}, Yellow);
    return Finish("Alien_1", kAlienVoxel, Paint, -1, canvas, {150, 60, 200, 255}, {150, 60, 200, 255});
}

ShippedModel TallGrey() {
    ModelCanvas canvas({7, 22, 5});
    for (const int x : {2, 4}) canvas.Box({x, 0, 2}, {x, 8, 2}, AlienGrey);
    // A long tunic in the paint colour over a thin body, arms hanging low.
    canvas.Box({1, 7, 1}, {5, 14, 3}, Paint);
    canvas.Box({0, 7, 2}, {0, 14, 2}, AlienGrey);
    canvas.Box({6, 7, 2}, {6, 14, 2}, AlienGrey);
    canvas.Box({0, 5, 2}, {0, 6, 2}, AlienGrey);
    canvas.Box({6, 5, 2}, {6, 6, 2}, AlienGrey);
    canvas.Box({3, 15, 2}, {3, 15, 2}, AlienGrey);
    canvas.Ellipsoid({3.0f, 18.5f, 2.0f}, {3.3f, 3.4f, 2.5f}, AlienGrey);
    for (const int y : {18, 19}) {
        for (const int x : {1, 2, 4, 5}) canvas.PaintFront(x, y, Black);
    }
    return Finish("Alien_2", kAlienVoxel, Paint, -1, canvas, {40, 150, 120, 255}, {40, 150, 120, 255});
}

ShippedModel PurpleBlob() {
    ModelCanvas canvas({12, 12, 12});
    canvas.Ellipsoid({5.5f, 5.5f, 5.5f}, {5.8f, 5.8f, 5.8f}, Paint);
    // One big eye on the front, its pupil and a wide mouth below.
    for (int y = 4; y <= 10; ++y) {
        for (int x = 2; x <= 9; ++x) {
            const float dx = static_cast<float>(x) - 5.5f;
            const float dy = static_cast<float>(y) - 7.0f;
            if (dx * dx + dy * dy <= 7.0f) canvas.PaintFront(x, y, White);
        }
    }
    for (const int x : {5, 6}) {
        canvas.PaintFront(x, 7, Black);
        canvas.PaintFront(x, 6, Black);
    }
    for (int x = 3; x <= 8; ++x) canvas.PaintFront(x, 2, Black);
    return Finish("Alien_3", kAlienVoxel, Paint, -1, canvas, {146, 72, 186, 255}, {146, 72, 186, 255});
}

ShippedModel Robot() {
    ModelCanvas canvas({9, 17, 5});
    for (const int x : {2, 5}) {
        canvas.Box({x, 0, 1}, {x + 1, 0, 4}, DarkGrey);
        canvas.Box({x, 1, 1}, {x + 1, 5, 3}, Metal);
    }
    canvas.Box({1, 6, 0}, {7, 11, 4}, Metal);
    // The chest plate in the paint colour.
    canvas.Box({2, 7, 4}, {6, 10, 4}, Paint);
    for (const int x : {0, 8}) {
        canvas.Box({x, 6, 1}, {x, 11, 3}, MidGrey);
        canvas.Box({x, 5, 1}, {x, 5, 3}, DarkGrey);
    }
    canvas.Box({4, 12, 2}, {4, 12, 2}, DarkGrey);
    canvas.Box({2, 13, 0}, {6, 15, 4}, Metal);
    canvas.Box({2, 14, 4}, {6, 14, 4}, Glow);
    canvas.Box({4, 16, 2}, {4, 16, 2}, Red);
    return Finish("Alien_4", kAlienVoxel, Paint, -1, canvas, {220, 120, 30, 255}, {220, 120, 30, 255});
}

}  // namespace

std::vector<ShippedModel> AlienModels() { return {LittleGreen(), TallGrey(), PurpleBlob(), Robot()}; }

}  // namespace vc::modelgen
