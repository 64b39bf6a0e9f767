#include "icon/VortexIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/raster/Canvas.h"

namespace vc::packaging {
namespace {

using raster::Canvas;
using raster::Colour;
using raster::Hex;

Colour Mix(Colour a, Colour b, float t) {
    const auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(
            std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

Colour Shade(Colour colour, float factor) { return Mix(colour, Hex(0x000000), 1.0f - factor); }

// The sky runs from deep blue at the top to pale at the horizon.
void DrawSky(Canvas& canvas) {
    const Colour top = Hex(0x2F7FD8);
    const Colour bottom = Hex(0xBFE7FF);
    for (int y = 0; y < canvas.Height(); ++y) {
        const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(canvas.Height());
        canvas.FillRect(0, y, canvas.Width(), 1, Mix(top, bottom, t));
    }
}

// Cuts the picture to a rounded tile: each corner pixel keeps the part of it the rounding
// covers as its alpha, so the edge stays smooth on any background.
void RoundCorners(raster::Image& image) {
    const float size = static_cast<float>(image.width);
    const float radius = size * 0.18f;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float cx = std::clamp(px, radius, size - radius);
            const float cy = std::clamp(py, radius, size - radius);
            const float coverage = std::clamp(radius + 0.5f - std::hypot(px - cx, py - cy), 0.0f, 1.0f);
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) *
                    4 +
                3;
            image.rgba[at] = static_cast<unsigned char>(std::lround(coverage * 255.0f));
        }
    }
}

// One voxel seen from above and the front: its top, left and right faces, lit from the top left.
void DrawCube(Canvas& canvas, glm::vec2 centre, float side, Colour colour) {
    const float w = side * 0.5f;
    const float h = side * 0.27f;
    const float d = side * 0.6f;
    const glm::vec2 c = centre;
    const std::array<glm::vec2, 4> topFace{{{c.x, c.y - h}, {c.x + w, c.y}, {c.x, c.y + h}, {c.x - w, c.y}}};
    const std::array<glm::vec2, 4> leftFace{{{c.x - w, c.y}, {c.x, c.y + h}, {c.x, c.y + h + d}, {c.x - w, c.y + d}}};
    const std::array<glm::vec2, 4> rightFace{{{c.x, c.y + h}, {c.x + w, c.y}, {c.x + w, c.y + d}, {c.x, c.y + h + d}}};
    canvas.FillConvex(leftFace, Shade(colour, 0.78f));
    canvas.FillConvex(rightFace, Shade(colour, 0.6f));
    canvas.FillConvex(topFace, colour);
}

void DrawCity(Canvas& canvas, float size) {
    const std::array<Colour, 6> colours{Hex(0xE85D4A), Hex(0xF2C14E), Hex(0x5FBF6A),
                                        Hex(0xF08A3C), Hex(0x7A8CF0), Hex(0xE8E2D0)};
    const std::array<int, 6> heights{2, 3, 1, 2, 3, 1};
    const float side = size * 0.14f;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const float x = size * (0.16f + 0.136f * static_cast<float>(i));
        for (int level = 0; level < heights[i]; ++level) {
            DrawCube(canvas, {x, size * 0.84f - static_cast<float>(level) * side * 0.6f}, side, colours[i]);
        }
    }
}

// The funnel: rows of voxels, widest at the top, each row swung a little off the axis so the
// column twists as it narrows to the ground.
void DrawFunnel(Canvas& canvas, float size) {
    const std::array<int, 8> counts{6, 5, 5, 4, 3, 3, 2, 1};
    const float side = size * 0.1f;
    const Colour light = Hex(0xC9D3DF);
    const Colour dark = Hex(0x8593A6);
    for (std::size_t row = 0; row < counts.size(); ++row) {
        const float t = static_cast<float>(row) / static_cast<float>(counts.size() - 1);
        const float y = size * (0.16f + 0.075f * static_cast<float>(row));
        const float axis = size * (0.5f + 0.06f * std::sin(static_cast<float>(row) * 0.9f));
        const float spacing = side * 0.86f;
        const float first = axis - spacing * static_cast<float>(counts[row] - 1) * 0.5f;
        for (int i = 0; i < counts[row]; ++i) {
            const Colour colour = Mix(light, dark, std::fmod(t + 0.3f * static_cast<float>(i % 2), 1.0f));
            DrawCube(canvas, {first + spacing * static_cast<float>(i), y}, side, colour);
        }
    }
}

// A few voxels caught in the swirl, flying off the funnel's sides.
void DrawFlyingVoxels(Canvas& canvas, float size) {
    struct Flying {
        glm::vec2 at;
        float side;
        std::uint32_t rgb;
    };
    const std::array<Flying, 4> flying{{{{0.17f, 0.30f}, 0.06f, 0xE85D4A},
                                        {{0.84f, 0.24f}, 0.05f, 0xF2C14E},
                                        {{0.80f, 0.50f}, 0.045f, 0x5FBF6A},
                                        {{0.22f, 0.56f}, 0.04f, 0xF08A3C}}};
    for (const Flying& voxel : flying) DrawCube(canvas, voxel.at * size, voxel.side * size, Hex(voxel.rgb));
}

}  // namespace

raster::Image DrawVortexIcon(int size) {
    Canvas canvas(size, size, Hex(0xFFFFFF));
    const float s = static_cast<float>(size);
    DrawSky(canvas);
    DrawCity(canvas, s);
    DrawFunnel(canvas, s);
    DrawFlyingVoxels(canvas, s);
    raster::Image icon = canvas.Picture();
    RoundCorners(icon);
    return icon;
}

}  // namespace vc::packaging
