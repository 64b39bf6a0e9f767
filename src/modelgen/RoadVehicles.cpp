// Cars, a lorry, a bus and a tractor at a quarter unit per voxel: a body in the paint colour,
// dark windows all round, black wheels with grey hubs standing out of the body's sides, lights
// front and back.
#include "modelgen/ModelFamily.h"

namespace vc::modelgen {
namespace {

using namespace colors;

constexpr float kVehicleVoxel = 0.25f;

// A pair of wheels on the axle at depth z, `width` cells apart from outside to outside, the hub
// on each outer face.
void Axle(ModelCanvas& canvas, float z, float radius, int width) {
    const glm::vec3 center(0.0f, radius - 0.5f, z);
    canvas.CylinderX(center, radius, 0, 1, Tyre);
    canvas.CylinderX(center, radius, width - 2, width - 1, Tyre);
    canvas.CylinderX(center, radius * 0.45f, 0, 0, Hub);
    canvas.CylinderX(center, radius * 0.45f, width - 1, width - 1, Hub);
}

// Headlights on the front face, tail lights on the back, at height y.
void Lights(ModelCanvas& canvas, int y, int width, int front) {
    for (const int x : {1, width - 3}) {
        canvas.Box({x, y, front}, {x + 1, y, front}, Headlight);
        canvas.Box({x, y, 0}, {x + 1, y, 0}, TailLight);
    }
}

ShippedModel Saloon() {
    ModelCanvas canvas({10, 7, 20});
    canvas.Box({1, 1, 0}, {8, 3, 19}, Paint);
    canvas.Box({1, 1, 0}, {8, 1, 0}, DarkGrey);
    canvas.Box({1, 1, 19}, {8, 1, 19}, DarkGrey);
    // The cabin narrows up to the roof: windscreen at the front, rear window behind.
    canvas.Box({1, 4, 5}, {8, 4, 14}, Window);
    canvas.Box({2, 5, 6}, {7, 5, 13}, Window);
    canvas.Box({2, 6, 7}, {7, 6, 12}, Paint);
    canvas.Box({1, 4, 10}, {1, 4, 10}, Paint);
    canvas.Box({8, 4, 10}, {8, 4, 10}, Paint);
    Lights(canvas, 2, 10, 19);
    Axle(canvas, 4.0f, 1.6f, 10);
    Axle(canvas, 15.0f, 1.6f, 10);
    return Finish("Car_1", kVehicleVoxel, Paint, -1, canvas, {40, 96, 200, 255}, {40, 96, 200, 255});
}

ShippedModel Taxi() {
    ModelCanvas canvas({10, 8, 17});
    canvas.Box({1, 1, 0}, {8, 3, 16}, Paint);
    canvas.Box({1, 1, 0}, {8, 1, 0}, DarkGrey);
    canvas.Box({1, 1, 16}, {8, 1, 16}, DarkGrey);
    // A hatchback: the cabin runs to the back, the rear window upright.
    canvas.Box({1, 4, 1}, {8, 5, 11}, Window);
    canvas.Box({1, 6, 1}, {8, 6, 10}, Paint);
    canvas.Box({1, 4, 7}, {1, 5, 7}, Paint);
    canvas.Box({8, 4, 7}, {8, 5, 7}, Paint);
    // The chequered band along both sides and the lit sign on the roof.
    for (int z = 1; z < 16; ++z) {
        const std::uint8_t square = z % 2 == 0 ? Black : White;
        canvas.Set({1, 3, z}, square);
        canvas.Set({8, 3, z}, square);
    }
    canvas.Box({3, 7, 4}, {6, 7, 6}, White);
    canvas.Box({3, 7, 5}, {6, 7, 5}, Black);
    Lights(canvas, 2, 10, 16);
    Axle(canvas, 3.0f, 1.6f, 10);
    Axle(canvas, 13.0f, 1.6f, 10);
    return Finish("Car_2", kVehicleVoxel, Paint, -1, canvas, {244, 200, 32, 255}, {244, 200, 32, 255});
}

ShippedModel Lorry() {
    ModelCanvas canvas({11, 14, 32});
    canvas.Box({1, 1, 0}, {9, 2, 31}, DarkGrey);
    // The cab in front, in the paint colour, with its windscreen, side windows and grille.
    canvas.Box({1, 3, 25}, {9, 10, 31}, Paint);
    canvas.Box({2, 7, 31}, {8, 9, 31}, Window);
    canvas.Box({1, 7, 26}, {1, 9, 29}, Window);
    canvas.Box({9, 7, 26}, {9, 9, 29}, Window);
    canvas.Box({3, 3, 31}, {7, 5, 31}, DarkGrey);
    // The box behind it in the second colour, taller and as wide as the wheels.
    canvas.Box({0, 3, 0}, {10, 13, 23}, Second);
    canvas.Box({0, 3, 0}, {10, 3, 23}, MidGrey);
    Lights(canvas, 4, 11, 31);
    canvas.Box({1, 4, 0}, {2, 4, 0}, TailLight);
    canvas.Box({8, 4, 0}, {9, 4, 0}, TailLight);
    for (const float z : {4.0f, 8.5f, 27.5f}) Axle(canvas, z, 1.9f, 11);
    return Finish("Truck_1", kVehicleVoxel, Paint, Second, canvas, {196, 44, 40, 255}, {236, 236, 232, 255});
}

ShippedModel CityBus() {
    ModelCanvas canvas({12, 14, 44});
    canvas.Box({0, 2, 0}, {11, 12, 43}, Paint);
    canvas.Box({1, 13, 1}, {10, 13, 42}, White);
    canvas.Box({0, 2, 0}, {11, 2, 0}, DarkGrey);
    canvas.Box({0, 2, 43}, {11, 2, 43}, DarkGrey);
    // A band of windows down both sides, parted by pillars, the doors on the kerb side (-x).
    for (const int x : {0, 11}) {
        canvas.Box({x, 7, 2}, {x, 10, 41}, Window);
        for (int z = 6; z < 42; z += 6) canvas.Box({x, 7, z}, {x, 10, z}, Paint);
    }
    canvas.Box({0, 3, 33}, {0, 10, 37}, Window);
    canvas.Box({0, 3, 35}, {0, 10, 35}, DarkGrey);
    canvas.Box({0, 3, 14}, {0, 10, 17}, Window);
    canvas.Box({0, 3, 16}, {0, 10, 16}, DarkGrey);
    canvas.Box({1, 5, 43}, {10, 11, 43}, Window);
    canvas.Box({2, 8, 0}, {9, 11, 0}, Window);
    // The route sign over the windscreen.
    canvas.Box({3, 12, 43}, {8, 12, 43}, Orange);
    Lights(canvas, 3, 12, 43);
    Axle(canvas, 7.0f, 1.9f, 12);
    Axle(canvas, 35.5f, 1.9f, 12);
    return Finish("Bus_1", kVehicleVoxel, Paint, -1, canvas, {38, 120, 190, 255}, {38, 120, 190, 255});
}

ShippedModel FarmTractor() {
    ModelCanvas canvas({10, 12, 16});
    // A long bonnet in front, the cab over the big rear wheels.
    canvas.Box({3, 2, 2}, {6, 3, 15}, Paint);
    canvas.Box({3, 4, 8}, {6, 6, 15}, Paint);
    canvas.Box({3, 3, 15}, {6, 5, 15}, DarkGrey);
    canvas.Box({5, 7, 13}, {5, 9, 13}, DarkGrey);
    canvas.Box({2, 4, 1}, {7, 4, 7}, Paint);
    canvas.Box({2, 5, 1}, {7, 10, 7}, Window);
    for (const int x : {2, 7}) {
        for (const int z : {1, 7}) canvas.Box({x, 5, z}, {x, 10, z}, Paint);
    }
    canvas.Box({1, 11, 0}, {8, 11, 8}, Paint);
    // Mudguards over the rear wheels.
    canvas.Box({0, 7, 1}, {1, 7, 7}, Paint);
    canvas.Box({8, 7, 1}, {9, 7, 7}, Paint);
    const glm::vec3 rear(0.0f, 3.0f, 4.0f);
    canvas.CylinderX(rear, 3.4f, 0, 1, Tyre);
    canvas.CylinderX(rear, 3.4f, 8, 9, Tyre);
    canvas.CylinderX(rear, 1.5f, 0, 0, Yellow);
    canvas.CylinderX(rear, 1.5f, 9, 9, Yellow);
    const glm::vec3 front(0.0f, 1.3f, 12.5f);
    canvas.CylinderX(front, 1.8f, 1, 2, Tyre);
    canvas.CylinderX(front, 1.8f, 7, 8, Tyre);
    canvas.CylinderX(front, 0.8f, 1, 1, Yellow);
    canvas.CylinderX(front, 0.8f, 8, 8, Yellow);
    return Finish("Tractor", kVehicleVoxel, Paint, -1, canvas, {52, 140, 56, 255}, {52, 140, 56, 255});
}

}  // namespace

std::vector<ShippedModel> RoadVehicleModels() { return {Saloon(), Taxi(), Lorry(), CityBus(), FarmTractor()}; }

}  // namespace vc::modelgen
