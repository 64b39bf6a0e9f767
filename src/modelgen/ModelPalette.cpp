/*
 * Builds a palette in which the indices that canvases store in their cells get their actual
 * colours. It starts from a copy of the default palette and replaces entries 1 to 27, leaving the
 * rest at their defaults.
 */
#include "modelgen/ModelPalette.h"

namespace vc::modelgen {

voxel::VoxPalette ModelPalette(voxel::Color32 paint, voxel::Color32 second) {
    voxel::VoxPalette palette = voxel::DefaultVoxPalette();
    // Fixed colours are always opaque, whereas `paint` and `second` keep the alpha they come with.
    const auto set = [&palette](std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        palette[index] = voxel::Color32{r, g, b, 255};
    };
    palette[colors::Paint] = paint;
    // Set even for models without a second colour; those pass their paint colour twice and give -1
    // as the skin index.
    palette[colors::Second] = second;
    // Windows read as dark from the street camera, whatever the sky.
    set(colors::Window, 34, 44, 60);
    set(colors::Tyre, 28, 28, 30);
    set(colors::Hub, 150, 152, 158);
    set(colors::White, 236, 236, 232);
    set(colors::Headlight, 255, 238, 160);
    set(colors::TailLight, 205, 30, 30);
    set(colors::DarkHair, 62, 40, 24);
    set(colors::BlondeHair, 226, 184, 92);
    set(colors::Skin, 232, 182, 142);
    set(colors::Shoe, 40, 32, 28);
    set(colors::DarkGrey, 62, 62, 68);
    set(colors::MidGrey, 118, 120, 126);
    set(colors::LightGrey, 192, 194, 198);
    set(colors::AlienGreen, 112, 204, 72);
    set(colors::AlienGrey, 172, 178, 190);
    set(colors::Purple, 146, 72, 186);
    set(colors::Black, 14, 14, 18);
    set(colors::Metal, 182, 188, 198);
    set(colors::Glow, 84, 214, 255);
    set(colors::Orange, 240, 138, 30);
    set(colors::Wood, 122, 82, 42);
    set(colors::Yellow, 244, 204, 40);
    set(colors::Red, 204, 42, 42);
    set(colors::Glass, 120, 200, 232);
    set(colors::Rope, 90, 70, 50);
    return palette;
}

}  // namespace vc::modelgen
