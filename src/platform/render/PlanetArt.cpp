/*
 * Paints planet icons as layers of flat and graded shapes in a painter's square. WorldPlanetLook
 * picks the colours, surface and ring; DrawPlanet lays them down from back to front, with
 * DrawSurface adding the marks and DrawRingHalf called once on each side of the disc. The order of
 * the calls is the only depth there is, so moving a step changes what covers what. Sizes are
 * fractions of the square or of the disc's radius, so an icon scales with its painter.
 */
#include "platform/render/PlanetArt.h"

#include <array>
#include <cmath>

namespace vc::render {
namespace {

constexpr float kPi = 3.14159265f;
// The ring's tilt, so it reads as a ring seen from slightly above rather than a flat bar.
constexpr float kRingTilt = -0.32f;
// Segments in each half of the ring: 180 / 24 = 7.5 degrees apiece, which needs 25 points.
constexpr int kRingSteps = 24;

// A point of the ring (an ellipse about the square's centre), a = 0..2pi; sin(a) < 0 is the
// half behind the planet.
ImVec2 RingPoint(const SpritePainter& p, float a) {
    const float x = 0.46f * std::cos(a);
    const float y = 0.13f * std::sin(a);
    const float c = std::cos(kRingTilt);
    const float s = std::sin(kRingTilt);
    // Turns the ellipse about the centre. For a = 0 the point (0.46, 0) lands near (0.94, 0.36),
    // so with y down the ring's right end is raised.
    return p.At(0.5f + x * c - y * s, 0.5f + x * s + y * c);
}

void DrawRingHalf(const SpritePainter& p, const glm::vec4& color, bool front) {
    std::array<ImVec2, kRingSteps + 1> points;
    // The front runs from 0 to pi and the back from pi to 2pi. Both include their end points, so
    // the halves meet without a gap.
    const float start = front ? 0.0f : kPi;
    for (int i = 0; i <= kRingSteps; ++i) {
        points[static_cast<std::size_t>(i)] = RingPoint(p, start + kPi * static_cast<float>(i) / kRingSteps);
    }
    p.Line(points, color, p.Len(0.055f));
}

void DrawSurface(const SpritePainter& p, const PlanetLook& look, ImVec2 c, float r) {
    // Takes offsets in radii from the disc's centre, so a distance of 1 lies on the rim.
    const auto at = [&](float dx, float dy) { return ImVec2(c.x + dx * r, c.y + dy * r); };
    switch (look.surface) {
        case PlanetLook::Surface::Plain: break;
        case PlanetLook::Surface::Bands:
            // Upper edges of the bands, in radii; each is 0.2 high, so the first spans -0.55 to
            // -0.35.
            for (const float y : {-0.55f, -0.05f, 0.45f}) {
                p.DiscBand(c, r, c.y + y * r, c.y + (y + 0.2f) * r, look.mark);
            }
            break;
        case PlanetLook::Surface::Continents:
            // Blobs kept inside the disc, so no clipping to a circle is needed.
            p.Circle(at(-0.35f, -0.25f), r * 0.32f, look.mark);
            p.Circle(at(-0.15f, -0.40f), r * 0.25f, look.mark);
            p.Circle(at(0.38f, 0.20f), r * 0.30f, look.mark);
            p.Circle(at(0.20f, 0.42f), r * 0.22f, look.mark);
            p.Circle(at(-0.30f, 0.48f), r * 0.16f, look.mark);
            break;
        case PlanetLook::Surface::IceCaps:
            // The upper cap is 0.38 radii high and the lower one 0.30, so the two differ.
            p.DiscBand(c, r, c.y - r, c.y - 0.62f * r, look.mark);
            p.DiscBand(c, r, c.y + 0.70f * r, c.y + r, look.mark);
            p.Circle(at(0.30f, 0.05f), r * 0.14f, Mix(look.base, look.mark, 0.6f));
            break;
        case PlanetLook::Surface::Craters:
            for (const auto& [x, y, size] : {std::array{-0.35f, -0.30f, 0.24f}, std::array{0.35f, -0.10f, 0.18f},
                                             std::array{-0.05f, 0.45f, 0.20f}, std::array{0.15f, -0.50f, 0.12f}}) {
                p.Circle(at(x, y), r * size, look.mark);
                // A smaller circle, moved to the lower right and blended towards the base colour,
                // leaves a rim of the mark that is thicker at the upper left.
                p.Circle(at(x + 0.04f, y + 0.04f), r * size * 0.7f, Mix(look.mark, look.base, 0.45f));
            }
            break;
        case PlanetLook::Surface::LavaSpots:
            // Goes down before the spots: the one at (0.35, 0.35) reaches up to 0.19 and so
            // overlaps the band, which ends at 0.22.
            p.DiscBand(c, r, c.y + 0.05f * r, c.y + 0.22f * r, Shade(look.base, 0.8f));
            for (const auto& [x, y, size] : {std::array{-0.40f, -0.20f, 0.14f}, std::array{0.30f, -0.40f, 0.11f},
                                             std::array{0.35f, 0.35f, 0.16f}, std::array{-0.15f, 0.50f, 0.10f}}) {
                p.Circle(at(x, y), r * size, look.mark);
            }
            break;
    }
}

}  // namespace

PlanetLook WorldPlanetLook(int index) {
    using Surface = PlanetLook::Surface;
    // Built once, on the first call. The last colour of a row is read only where its ring flag is
    // true, so ringless rows leave it empty.
    static const std::array<PlanetLook, 10> kLooks = {{
        {Rgb(0x2F7FE0), Surface::Continents, Rgb(0x4CC45A), false, {}},
        {Rgb(0xF29A38), Surface::Bands, Rgb(0xD06F24), false, {}},
        {Rgb(0x8FD3F5), Surface::IceCaps, Rgb(0xF4FBFF), false, {}},
        {Rgb(0x8E5BD9), Surface::Bands, Rgb(0x6E3CC0), true, Rgb(0xDCC2FF)},
        {Rgb(0xC8412E), Surface::LavaSpots, Rgb(0xFFB02E), false, {}},
        {Rgb(0x3DBB5E), Surface::Continents, Rgb(0x23873F), false, {}},
        {Rgb(0xF27AB5), Surface::Bands, Rgb(0xFFB3D6), true, Rgb(0xFFF0A0)},
        {Rgb(0xA8ADB5), Surface::Craters, Rgb(0x7F858F), false, {}},
        {Rgb(0xF2C53D), Surface::Bands, Rgb(0xD9A22E), true, Rgb(0xFFF4C8)},
        {Rgb(0x2EC4C4), Surface::IceCaps, Rgb(0xC8FFF6), true, Rgb(0xB4FFF0)},
    }};
    // C++ remainders keep the sign of the dividend, hence the added 10: -1 becomes 9 and 23
    // becomes 3.
    const int wrapped = ((index % 10) + 10) % 10;
    return kLooks[static_cast<std::size_t>(wrapped)];
}

void DrawPlanet(const SpritePainter& p, const PlanetLook& look) {
    const ImVec2 c = p.At(0.5f, 0.5f);
    // A ringed planet is smaller so that its ring fits the square too.
    const float r = p.Len(look.ring ? 0.34f : 0.46f);
    // The far half comes first and darker, so that the disc then hides its middle.
    if (look.ring) DrawRingHalf(p, Shade(look.ringColor, 0.8f), false);
    // Light from the top left: the disc and what is on it darken towards the lower right under
    // one shadow, with a glint up at the light.
    const ImVec2 lit(c.x - r * 0.6f, c.y - r * 0.6f);
    const ImVec2 unlit(c.x + r * 0.8f, c.y + r * 0.8f);
    // Marks where the disc's vertices begin, so that GradeAlong colours those and nothing drawn
    // earlier.
    int first = p.VertexCount();
    p.list().AddCircleFilled(c, r, IM_COL32_WHITE);
    p.GradeAlong(first, lit, unlit, Shade(look.base, 1.15f), Shade(look.base, 0.92f));
    DrawSurface(p, look, c, r);
    // Taken afresh, or the shadow's grade would also recolour the disc and its surface marks.
    first = p.VertexCount();
    p.list().AddCircleFilled(c, r, IM_COL32_WHITE);
    // Both ends share one dark blue and only alpha changes, from clear at the light to 0.42 at the
    // far side.
    p.GradeAlong(first, lit, unlit, glm::vec4(0.0f, 0.0f, 0.05f, 0.0f), glm::vec4(0.0f, 0.0f, 0.05f, 0.42f));
    // Its centre is about 0.59 radii out and its own radius 0.18, so it ends at 0.77, inside the
    // disc.
    p.Circle(ImVec2(c.x - r * 0.42f, c.y - r * 0.42f), r * 0.18f, glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
    if (look.ring) DrawRingHalf(p, look.ringColor, true);
}

}  // namespace vc::render
