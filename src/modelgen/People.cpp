// People on the pavements: about two units tall at an eighth of a unit per voxel, so a head,
// arms and legs still read from the street camera. Their shirts are the paint and their
// trousers or skirts the second colour a mover changes.
#include "modelgen/ModelFamily.h"

namespace vc::modelgen {
namespace {

using namespace colors;

constexpr float kPersonVoxel = 0.125f;
constexpr glm::ivec3 kPersonBox{7, 16, 4};

// The head from y 12 to 14 with its eyes on the front (z 3).
void Head(ModelCanvas& canvas) {
    canvas.Box({2, 12, 0}, {4, 14, 3}, Skin);
    canvas.Set({2, 13, 3}, Black);
    canvas.Set({4, 13, 3}, Black);
}

ShippedModel Man() {
    ModelCanvas canvas(kPersonBox);
    for (const int x : {1, 4}) {
        canvas.Box({x, 0, 1}, {x + 1, 0, 3}, Shoe);
        canvas.Box({x, 1, 1}, {x + 1, 6, 2}, Second);
    }
    canvas.Box({1, 7, 0}, {5, 11, 3}, Paint);
    canvas.Box({1, 7, 0}, {5, 7, 3}, Shoe);
    for (const int x : {0, 6}) {
        canvas.Box({x, 8, 1}, {x, 11, 2}, Paint);
        canvas.Box({x, 6, 1}, {x, 7, 2}, Skin);
    }
    Head(canvas);
    // Short dark hair: the crown and the back of the head.
    canvas.Box({2, 15, 0}, {4, 15, 3}, DarkHair);
    canvas.Box({2, 13, 0}, {4, 14, 0}, DarkHair);
    return Finish("Human_1", kPersonVoxel, Paint, Second, canvas, {52, 104, 196, 255}, {52, 58, 84, 255});
}

ShippedModel Woman() {
    ModelCanvas canvas(kPersonBox);
    for (const int x : {1, 4}) {
        canvas.Box({x, 0, 1}, {x + 1, 0, 3}, Red);
        canvas.Box({x, 1, 1}, {x + 1, 4, 2}, Skin);
    }
    // A skirt that widens towards the hem.
    canvas.Box({0, 5, 0}, {6, 6, 3}, Second);
    canvas.Box({1, 7, 0}, {5, 8, 3}, Second);
    canvas.Box({2, 9, 1}, {4, 11, 2}, Paint);
    canvas.Box({1, 10, 1}, {5, 11, 2}, Paint);
    for (const int x : {0, 6}) {
        canvas.Box({x, 10, 1}, {x, 11, 2}, Paint);
        canvas.Box({x, 7, 1}, {x, 9, 2}, Skin);
    }
    Head(canvas);
    // Long fair hair: over the crown, down the sides and far down the back.
    canvas.Box({1, 15, 0}, {5, 15, 3}, BlondeHair);
    canvas.Box({1, 11, 0}, {1, 14, 2}, BlondeHair);
    canvas.Box({5, 11, 0}, {5, 14, 2}, BlondeHair);
    canvas.Box({1, 8, 0}, {5, 14, 0}, BlondeHair);
    return Finish("Human_2", kPersonVoxel, Paint, Second, canvas, {214, 60, 110, 255}, {240, 200, 60, 255});
}

}  // namespace

std::vector<ShippedModel> PeopleModels() { return {Man(), Woman()}; }

}  // namespace vc::modelgen
