/*
 * Paints the interface's icons, buttons, panels and bars as vector shapes in an ImGui draw list,
 * each picked by a text name. DrawSprite looks the name up in kSprites, clips to the target rect
 * and calls the row's function with a temporary SpritePainter and the row's variant number. Icons
 * measure in fractions of the painter's square through At and Len, while stretchable shapes work
 * from the corners of the rect. Later shapes cover earlier ones, so the order of calls inside a
 * drawing function is part of the picture. Nothing is remembered between calls: the state here is
 * constant tables and colours.
 */
#include "platform/render/SpriteArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <imgui.h>

#include "platform/render/PlanetArt.h"
#include "platform/render/SpritePainter.h"

namespace vc::render {
namespace {

// Angles are in radians and screen y grows downwards, so a growing angle turns clockwise: 0 points
// right, 0.5 pi down, pi left and 1.5 pi up.
constexpr float kPi = 3.14159265f;
// The single value fills all four channels, alpha included, so this is opaque white.
const glm::vec4 kWhite{1.0f};

// ImVec2 has arithmetic operators only when ImGui is configured for them; this helper works either
// way.
ImVec2 Offset(ImVec2 point, float dx, float dy) { return {point.x + dx, point.y + dy}; }

// ---- Shapes the tint colours: buttons, panels, bars ----

void DrawRounded(const SpritePainter& p, int) {
    const uikit::Rect& r = p.rect();
    // The corner radius follows the shorter side, so stretching a button lengthways leaves its
    // corners alone: 200 by 50 and 400 by 50 both get 11 pixels.
    p.Block({r.x, r.y}, {r.xMax(), r.yMax()}, 0.22f * std::min(r.width, r.height), kWhite);
}

// Half the shorter side is the largest radius that fits, so the short ends become half circles: a
// 200 by 50 rect gets 25 pixels, and a square turns into a disc.
void DrawPill(const SpritePainter& p, int) {
    const uikit::Rect& r = p.rect();
    p.Block({r.x, r.y}, {r.xMax(), r.yMax()}, 0.5f * std::min(r.width, r.height), kWhite);
}

void DrawPanel(const SpritePainter& p, int) {
    const uikit::Rect& r = p.rect();
    // RoundedRect takes a top and a bottom colour; passing the same one twice keeps the panel
    // flat.
    p.RoundedRect({r.x, r.y}, {r.xMax(), r.yMax()}, 0.06f * std::min(r.width, r.height), kWhite, kWhite);
}

// The lower bound of 0 matters for a side under one pixel, where taking off the half pixel would
// give a negative radius. A side of 40 gives 19.5.
void DrawCircle(const SpritePainter& p, int) {
    // Half a pixel in, so the anti-aliased edge is not cut flat by the rect.
    p.Circle(p.At(0.5f, 0.5f), std::max(0.0f, p.side() * 0.5f - 0.5f), kWhite);
}

void DrawBarBack(const SpritePainter& p, int) {
    const uikit::Rect& r = p.rect();
    // Darker at the top: the track reads as a groove.
    p.RoundedRect({r.x, r.y}, {r.xMax(), r.yMax()}, 0.5f * std::min(r.width, r.height), Rgb(0x0B0F1A, 0.62f),
                  Rgb(0x1C2233, 0.50f));
}

void DrawBarFill(const SpritePainter& p, int) {
    const uikit::Rect& r = p.rect();
    const float radius = 0.5f * std::min(r.width, r.height);
    // The fill is a grey gradient, lighter at the top, so a tint can supply the hue while the
    // shading stays.
    p.RoundedRect({r.x, r.y}, {r.xMax(), r.yMax()}, radius, Shade(kWhite, 0.95f), Shade(kWhite, 0.70f));
    // A glossy stripe along the upper part, inset from the rounded ends.
    const float inset = radius * 0.6f;
    // The inset is 0.3 of the shorter side, so the two insets together take at most 0.6 of the
    // width and the stripe's ends cannot cross even when the bar is almost empty. A 100 by 20 fill
    // has radius 10 and inset 6, with the stripe running from 6 to 94 across and from 2.8 to 8
    // down.
    p.RoundedRect({r.x + inset, r.y + r.height * 0.14f}, {r.xMax() - inset, r.y + r.height * 0.40f}, r.height,
                  glm::vec4(1.0f, 1.0f, 1.0f, 0.75f), glm::vec4(1.0f, 1.0f, 1.0f, 0.35f));
}

// ---- Icons, drawn in the centred square ----

void DrawCoinIn(const SpritePainter& p, ImVec2 c, float radius) {
    // The coin is built from the back: dark rim, shaded face, engraved ring, highlight, sign. Its
    // measures are multiples of radius, so it can be placed at another size and position, as
    // DrawBoostEarnings does.
    p.Circle(c, radius, Rgb(0xC7861A));
    p.ShadedCircle(c, radius * 0.86f, Rgb(0xFFE36B), Rgb(0xF2B324));
    // The stroke never gets thinner than one pixel: at radius 10 the 0.06 would give 0.6, and the
    // bound lifts it to 1.
    p.Arc(c, radius * 0.70f, 0.0f, 2.0f * kPi, Rgb(0xE09A1C, 0.7f), std::max(1.0f, radius * 0.06f));
    // From 1.05 pi to 1.45 pi the arc lies in the upper left quarter, where the highlight sits.
    p.Arc(c, radius * 0.78f, 1.05f * kPi, 1.45f * kPi, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f),
          std::max(1.0f, radius * 0.08f));
    p.Text("$", c, radius * 1.25f, Rgb(0xB0680C), true);
}

void DrawCoin(const SpritePainter& p, int) { DrawCoinIn(p, p.At(0.5f, 0.5f), p.Len(0.48f)); }

void DrawRewardAd(const SpritePainter& p, int) {
    // A video screen with a play sign, and an "AD" tag on its corner.
    p.Block(p.At(0.04f, 0.18f), p.At(0.96f, 0.86f), p.Len(0.14f), Rgb(0xB43CE0));
    // The sheen fades to nothing at its lower edge, and just its top corners are rounded, so no
    // outline shows across the middle of the screen.
    p.RoundedRect(p.At(0.10f, 0.24f), p.At(0.90f, 0.46f), p.Len(0.10f), glm::vec4(1.0f, 1.0f, 1.0f, 0.18f),
                  glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), ImDrawFlags_RoundCornersTop);
    const std::array play{p.At(0.38f, 0.32f), p.At(0.70f, 0.52f), p.At(0.38f, 0.72f)};
    p.Polygon(play, kWhite);
    // Painted after the screen because the tag overlaps its upper right corner.
    p.Block(p.At(0.56f, 0.02f), p.At(0.98f, 0.30f), p.Len(0.14f), Rgb(0xFFD43B));
    p.Text("AD", p.At(0.77f, 0.155f), p.Len(0.22f), Rgb(0x5A168A), true);
}

// The badge upgrade icons sit on: a shaded disc of their colour.
void DrawBadge(const SpritePainter& p, std::uint32_t top, std::uint32_t bottom) {
    const ImVec2 c = p.At(0.5f, 0.5f);
    p.Circle(c, p.Len(0.48f), Shade(Rgb(bottom), 0.75f));
    // The face is smaller than the rim disc and raised by 0.02, so the darker rim shows unevenly:
    // 0.01 of the side at the top (0.03 against 0.02) and 0.05 at the bottom (0.98 against 0.93).
    // That reads as thickness.
    p.ShadedCircle(Offset(c, 0.0f, -p.Len(0.02f)), p.Len(0.45f), Rgb(top), Rgb(bottom));
}

void DrawRadius(const SpritePainter& p, int) {
    DrawBadge(p, 0x59B0FF, 0x1F6FE0);
    const ImVec2 c = p.At(0.5f, 0.5f);
    p.Arc(c, p.Len(0.17f), 0.0f, 2.0f * kPi, kWhite, p.Len(0.05f));
    p.Circle(c, p.Len(0.065f), kWhite);
    // Arrows pointing out on the diagonals: the tornado grows.
    for (int i = 0; i < 4; ++i) {
        // The four angles are 0.25, 0.75, 1.25 and 1.75 pi, the diagonals.
        const float a = (0.25f + 0.5f * static_cast<float>(i)) * kPi;
        const ImVec2 dir(std::cos(a), std::sin(a));
        // This is dir turned by a quarter, so the pair forms a local frame in which one arrow
        // head, written once, serves all four directions.
        const ImVec2 side(-dir.y, dir.x);
        const auto at = [&](float along, float across) {
            return ImVec2(c.x + p.Len(dir.x * along + side.x * across), c.y + p.Len(dir.y * along + side.y * across));
        };
        // The tip lies 0.40 of the side from the centre and the base 0.27, which clears the ring's
        // outer edge at 0.195 (0.17 plus half of its 0.05 stroke).
        const std::array head{at(0.40f, 0.0f), at(0.27f, 0.10f), at(0.27f, -0.10f)};
        p.Polygon(head, kWhite);
    }
}

void DrawSpeed(const SpritePainter& p, int) {
    DrawBadge(p, 0xFF9F2E, 0xE8590C);
    // A bolt; seen from its inner corner (index 2) every point is in view, so one fan fills it.
    const std::array<std::array<float, 2>, 6> bolt{
        {{0.64f, 0.10f}, {0.28f, 0.55f}, {0.48f, 0.55f}, {0.36f, 0.90f}, {0.74f, 0.44f}, {0.5325f, 0.44f}}};
    std::array<ImVec2, 6> points;
    std::array<ImVec2, 6> shadow;
    // The shadow moves each point by the same amount, so it keeps the order of the bolt's points
    // and the fan index 2 holds for both outlines.
    for (std::size_t i = 0; i < bolt.size(); ++i) {
        points[i] = p.At(bolt[i][0], bolt[i][1]);
        shadow[i] = Offset(points[i], p.Len(0.025f), p.Len(0.03f));
    }
    // The 2 is tied to the order of the points in bolt. The line from index 2 to index 0 crosses v
    // = 0.44 at about u = 0.519, and the notch point at 0.5325 has to stay to the right of that,
    // or the fan would spill outside the outline.
    p.Polygon(shadow, Rgb(0xA8400A, 0.8f), 2);
    p.GradedPolygon(points, Rgb(0xFFF6C2), Rgb(0xFFC21A), 2);
}

// Measures come from the note's height, the sideways border included, so the border is even all
// round whatever the note's width: a height of 100 gives a border of 7 and corners of 12, with 8
// on the inner paper.
void DrawBanknote(const SpritePainter& p, ImVec2 min, ImVec2 max, const glm::vec4& paper, bool face) {
    const float h = max.y - min.y;
    p.RoundedRect(min, max, h * 0.12f, Shade(paper, 0.75f), Shade(paper, 0.75f));
    p.RoundedRect(Offset(min, h * 0.07f, h * 0.07f), Offset(max, -h * 0.07f, -h * 0.07f), h * 0.08f, paper,
                  Shade(paper, 0.92f));
    // A note that lies behind another passes false and stops at the bare paper, since its middle
    // would be partly covered.
    if (!face) return;
    const ImVec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    p.Circle(c, h * 0.34f, Shade(paper, 0.82f));
    p.Text("$", c, h * 0.62f, Rgb(0x17803A), true);
}

void DrawIncome(const SpritePainter& p, int) {
    DrawBadge(p, 0x4FDB7A, 0x1E9E48);
    // The rear note goes first. The front one hides all but a strip of it, 0.12 of the side high
    // along the top and 0.08 wide at the right.
    DrawBanknote(p, p.At(0.22f, 0.24f), p.At(0.86f, 0.62f), Rgb(0xA8E8A0), false);
    DrawBanknote(p, p.At(0.14f, 0.36f), p.At(0.78f, 0.74f), Rgb(0xD9FBD0), true);
}

void DrawPlay(const SpritePainter& p, int) {
    // The triangle's box is centred at 0.57, right of the square's middle, because its area
    // gathers near the flat side: its centroid is at u = 0.46. Centring the box would make the
    // sign look pushed to the left.
    const std::array points{p.At(0.24f, 0.12f), p.At(0.90f, 0.50f), p.At(0.24f, 0.88f)};
    p.Polygon(points, kWhite);
}

void DrawReplay(const SpritePainter& p, int) {
    const ImVec2 c = p.At(0.5f, 0.54f);
    const float radius = p.Len(0.31f);
    const float thickness = p.Len(0.12f);
    // Nearly a full turn clockwise, the gap at the top where the arrow head points into it.
    const float a0 = -0.5f * kPi + 0.55f;
    const float a1 = 1.5f * kPi - 0.45f;
    // The sweep is a full turn less 1 radian (0.55 after the top and 0.45 before it), about 303
    // degrees.
    p.Arc(c, radius, a0, a1, kWhite, thickness);
    const ImVec2 end(c.x + radius * std::cos(a1), c.y + radius * std::sin(a1));
    const ImVec2 normal(std::cos(a1), std::sin(a1));
    // The normal turned by a quarter gives the direction in which the angle grows, so the head
    // points the way the arc runs. With the signs swapped it would point back along the stroke.
    const ImVec2 tangent(-normal.y, normal.x);
    const float reach = p.Len(0.17f);
    const float half = p.Len(0.15f);
    // The tip comes first, then the outer and inner ends of the base. The base is 0.30 of the side
    // wide against the stroke's 0.12, and the tip reaches 0.17 into the gap, roughly 0.55 of its 1
    // radian at this radius.
    const std::array head{Offset(end, tangent.x * reach, tangent.y * reach),
                          Offset(end, normal.x * half, normal.y * half),
                          Offset(end, -normal.x * half, -normal.y * half)};
    p.Polygon(head, kWhite);
}

// A five-point star's outline, outer points first of each pair, inner ones (its kernel) at odd indices.
std::array<ImVec2, 10> StarPoints(ImVec2 c, float outer, float inner) {
    std::array<ImVec2, 10> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first point is straight up and each step turns 36 degrees clockwise, a tenth of a
        // circle.
        const float a = -0.5f * kPi + static_cast<float>(i) * kPi / 5.0f;
        // Callers fill the star as a fan from index 1, an inner point, which works while inner is
        // at least about 0.382 of outer, the ratio of a pentagram with straight edges. Below that
        // an inner point no longer sees the whole outline. The callers here pass one half.
        const float r = i % 2 == 0 ? outer : inner;
        points[i] = ImVec2(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return points;
}

void DrawStar(const SpritePainter& p, int) {
    // The star's points reach higher than they reach low: nudged down to sit centred.
    const float outer = p.Len(0.49f);
    // The upper point reaches a full outer above the centre, the lower two just cos 36 degrees =
    // 0.809 of it below. Half the difference is 0.0955: with outer at 100, the nudge of 9.5 leaves
    // about 90.5 on both sides.
    const ImVec2 c = Offset(p.At(0.5f, 0.5f), 0.0f, outer * 0.095f);
    p.Polygon(StarPoints(c, outer, outer * 0.5f), Rgb(0xE08A00), 1);
    // The bright star is 0.78 of the dark one's size and slightly raised, which leaves the dark
    // one showing as an outline, a little heavier below.
    p.GradedPolygon(StarPoints(Offset(c, 0.0f, -outer * 0.03f), outer * 0.78f, outer * 0.39f), Rgb(0xFFEB80),
                    Rgb(0xFFB800), 1);
}

void DrawBurst(const SpritePainter& p, int) {
    // Rays from the rect's centre over a soft glow, fading out on the ellipse that fits the rect,
    // so a wide banner's rays never end in a hard edge along the rect.
    const uikit::Rect& r = p.rect();
    const ImVec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const ImVec2 radii(r.width * 0.5f, r.height * 0.5f);
    constexpr int kRays = 14;
    // Rays are pi / 7 apart and each is pi / 14 wide in all, so rays and gaps have equal width.
    constexpr float kHalfWidth = kPi / (2.0f * kRays);
    // Far enough that each ray's side edges still reach the ellipse.
    const float far = 1.0f / std::cos(kHalfWidth);
    // A ray's outer edge is a straight chord, whose middle lies nearer the centre than its ends.
    // With the ends at 1.0063 of the ellipse, the middle comes to 1.0063 * 0.9937 = 1 and just
    // touches it.
    const auto rim = [&](float a) {
        return ImVec2(c.x + radii.x * far * std::cos(a), c.y + radii.y * far * std::sin(a));
    };
    // The vertex count has to be read before the rays are added: it marks where the grading
    // starts, so shapes already in the list keep their colours.
    const int first = p.VertexCount();
    for (int i = 0; i < kRays; ++i) {
        const float a = static_cast<float>(i) * 2.0f * kPi / kRays;
        p.list().AddTriangleFilled(c, rim(a - kHalfWidth), rim(a + kHalfWidth), IM_COL32_WHITE);
    }
    p.GradeRadially(first, c, radii, Rgb(0xFFFBE0, 0.8f), Rgb(0xFFE066, 0.0f));
    const float glow = 0.45f * std::min(r.width, r.height);
    // A second mark, taken after the rays, keeps this grading off them.
    const int glowFirst = p.VertexCount();
    // The glow's radius follows the shorter side, so it stays round on a banner: on 400 by 100 the
    // rays fill an ellipse of 200 by 50 while the glow has radius 45.
    p.list().AddCircleFilled(c, glow, IM_COL32_WHITE);
    p.GradeRadially(glowFirst, c, ImVec2(glow, glow), Rgb(0xFFFFF4, 0.7f), Rgb(0xFFF2A0, 0.0f));
}

void DrawPlainPlanet(const SpritePainter& p, int) {
    // A coloured tint is the planet's colour; a white or grey one (untinted, or greyed out)
    // darkens a blue-green.
    const glm::vec4& t = p.tint();
    // The spread between the largest and smallest channel measures how coloured the tint is. Grey
    // (0.5, 0.5, 0.5) gives 0 and counts as untinted; (0.9, 0.4, 0.3) gives 0.6 and counts as a
    // colour. The 0.02 allows for small differences between channels.
    const bool untinted = std::max({t.r, t.g, t.b}) - std::min({t.r, t.g, t.b}) < 0.02f;
    PlanetLook look;
    look.base = untinted ? Rgb(0x35B59A) : kWhite;
    look.surface = PlanetLook::Surface::Bands;
    // The mark and the ring are shaded from base, so base has to be settled first.
    look.mark = Shade(look.base, 0.82f);
    look.ring = true;
    look.ringColor = Shade(look.base, 1.55f);
    DrawPlanet(p, look);
}

// The index is the row's variant in kSprites, 0 to 9 for the names world0 to world9.
void DrawWorld(const SpritePainter& p, int index) { DrawPlanet(p, WorldPlanetLook(index)); }

void DrawLock(const SpritePainter& p, int) {
    // The shackle: two legs joined by a half circle over the top.
    ImDrawList& list = p.list();
    const ImVec2 c = p.At(0.5f, 0.42f);
    const float radius = p.Len(0.19f);
    // The legs stand at 0.5 minus and plus the radius of 0.19, so they meet the ends of the arc,
    // which runs from pi to 2 pi over the top.
    list.PathLineTo(p.At(0.31f, 0.52f));
    list.PathArcTo(c, radius, kPi, 2.0f * kPi, 16);
    list.PathLineTo(p.At(0.69f, 0.52f));
    // PathStroke empties the path, which is why the same shackle is laid out again for the second
    // stroke. The narrower bright stroke leaves a dark edge of 0.025 on both sides.
    list.PathStroke(p.Color(Rgb(0x8C96A3)), 0, p.Len(0.11f));
    list.PathLineTo(p.At(0.31f, 0.52f));
    list.PathArcTo(c, radius, kPi, 2.0f * kPi, 16);
    list.PathLineTo(p.At(0.69f, 0.52f));
    list.PathStroke(p.Color(Rgb(0xCED5DE)), 0, p.Len(0.06f));
    // The body comes after the shackle and starts at 0.46, hiding the legs' ends at 0.52.
    p.Block(p.At(0.16f, 0.46f), p.At(0.84f, 0.96f), p.Len(0.10f), Rgb(0xF5B82E));
    p.Circle(p.At(0.5f, 0.64f), p.Len(0.075f), Rgb(0x6B4A12));
    const std::array slot{p.At(0.465f, 0.66f), p.At(0.535f, 0.66f), p.At(0.56f, 0.83f), p.At(0.44f, 0.83f)};
    p.Polygon(slot, Rgb(0x6B4A12));
}

void DrawCheck(const SpritePainter& p, int) {
    const std::array tick{p.At(0.16f, 0.54f), p.At(0.40f, 0.77f), p.At(0.85f, 0.27f)};
    // A dark edge under a bright stroke, with round ends and a round elbow.
    for (const auto& [color, width] : {std::pair{Rgb(0x1E7A34), 0.21f}, std::pair{Rgb(0x4CD964), 0.12f}}) {
        p.Line(tick, color, p.Len(width));
        // A disc as wide as the stroke at each of the three points rounds the ends and fills the
        // elbow. The dark pass is complete before the bright one starts, so no dark disc lands on
        // the bright stroke.
        for (const ImVec2& point : tick) p.Circle(point, p.Len(width) * 0.5f, color);
    }
}

void DrawTrophy(const SpritePainter& p, int) {
    const glm::vec4 dark = Rgb(0xC7811A);
    // The handles are half circles opening towards the middle, the left half here and the right
    // half below, and they come first so that the cup is painted over them.
    p.Arc(p.At(0.27f, 0.33f), p.Len(0.13f), 0.5f * kPi, 1.5f * kPi, dark, p.Len(0.065f));
    p.Arc(p.At(0.73f, 0.33f), p.Len(0.13f), -0.5f * kPi, 0.5f * kPi, dark, p.Len(0.065f));
    // The cup: a rim across the top, then a half ellipse down to the stem.
    std::vector<ImVec2> cup{p.At(0.22f, 0.12f), p.At(0.78f, 0.12f)};
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = kPi * static_cast<float>(i) / kSteps;
        // Steps 0, 6 and 12 give (0.78, 0.28), (0.5, 0.58) and (0.22, 0.28). The curve thus
        // carries on from the rim's right end and finishes under its left end, keeping the outline
        // in one direction.
        cup.push_back(p.At(0.5f + 0.28f * std::cos(a), 0.28f + 0.30f * std::sin(a)));
    }
    p.GradedPolygon(cup, Rgb(0xFFE066), Rgb(0xF0A41C));
    p.RoundedRect(p.At(0.22f, 0.12f), p.At(0.78f, 0.18f), p.Len(0.03f), Rgb(0xFFF0A8), Rgb(0xFFD54A));
    // The stem overlaps its neighbours so no gap opens: it starts at 0.56, above the cup's lowest
    // point at 0.58, and ends at 0.76, inside the foot that starts at 0.74.
    p.RoundedRect(p.At(0.44f, 0.56f), p.At(0.56f, 0.76f), 0.0f, dark, Shade(dark, 0.85f));
    p.Block(p.At(0.26f, 0.74f), p.At(0.74f, 0.92f), p.Len(0.04f), Rgb(0xB8741A));
    p.RoundedRect(p.At(0.36f, 0.79f), p.At(0.64f, 0.85f), p.Len(0.01f), Rgb(0xFFD54A), Rgb(0xFFD54A));
    const std::array star = StarPoints(p.At(0.5f, 0.33f), p.Len(0.11f), p.Len(0.055f));
    p.Polygon(star, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), 1);
}

void DrawMissions(const SpritePainter& p, int) {
    // A clipboard: board, paper, clip, and three ticked lines.
    p.Block(p.At(0.14f, 0.08f), p.At(0.86f, 0.97f), p.Len(0.08f), Rgb(0xC98B4E));
    p.RoundedRect(p.At(0.22f, 0.17f), p.At(0.78f, 0.88f), p.Len(0.04f), Rgb(0xFFFDF6), Rgb(0xF0EBDD));
    p.Block(p.At(0.34f, 0.03f), p.At(0.66f, 0.19f), p.Len(0.05f), Rgb(0x9AA4B1));
    p.Circle(p.At(0.5f, 0.085f), p.Len(0.03f), Rgb(0x4A525C));
    for (int i = 0; i < 3; ++i) {
        // The rows fall at 0.36, 0.53 and 0.70. Each bar's corner radius of 0.028 is half its
        // height, so its ends are round.
        const float y = 0.36f + 0.17f * static_cast<float>(i);
        p.Circle(p.At(0.33f, y), p.Len(0.05f), Rgb(0x4CC45A));
        p.RoundedRect(p.At(0.43f, y - 0.028f), p.At(0.70f, y + 0.028f), p.Len(0.028f), Rgb(0xAEB6C2), Rgb(0xAEB6C2));
    }
}

// ---- The list entries' backgrounds ----

void DrawEntryCard(const SpritePainter& p, const glm::vec4& edge, const glm::vec4& top, const glm::vec4& bottom) {
    const uikit::Rect& r = p.rect();
    const float radius = 0.16f * std::min(r.width, r.height);
    // The border keeps at least two pixels so that the edge colour stays visible on small cards.
    const float border = std::max(2.0f, 0.025f * std::min(r.width, r.height));
    p.Block({r.x, r.y}, {r.xMax(), r.yMax()}, radius, edge);
    // Taking the border off the radius keeps the inner and outer corners concentric, so the edge
    // has one width round the bend. On a 400 by 100 card the radius is 16, the border 2.5 and the
    // inner radius 13.5.
    p.RoundedRect({r.x + border, r.y + border}, {r.xMax() - border, r.yMax() - border}, radius - border, top, bottom);
}

void DrawEntryPlain(const SpritePainter& p, int) { DrawEntryCard(p, Rgb(0xD5DBE6), Rgb(0xFFFFFF), Rgb(0xEEF1F6)); }

void DrawEntryReady(const SpritePainter& p, int) {
    // Gold-edged and warm: this one pays now.
    DrawEntryCard(p, Rgb(0xF2B324), Rgb(0xFFF6D6), Rgb(0xFFE39A));
}

// ---- The counters' icons in the achievement and mission lists ----

void DrawVoxels(const SpritePainter& p, int) {
    // The three faces of the cube repeat the same corner points, (0.5, 0.50) being common to all,
    // so a corner has to be moved in each face that uses it or a gap opens. The shades run from
    // light on top to dark on the right.
    const std::array top{p.At(0.5f, 0.10f), p.At(0.88f, 0.30f), p.At(0.5f, 0.50f), p.At(0.12f, 0.30f)};
    const std::array left{p.At(0.12f, 0.30f), p.At(0.5f, 0.50f), p.At(0.5f, 0.92f), p.At(0.12f, 0.72f)};
    const std::array right{p.At(0.5f, 0.50f), p.At(0.88f, 0.30f), p.At(0.88f, 0.72f), p.At(0.5f, 0.92f)};
    p.Polygon(top, Rgb(0xFFC857));
    p.Polygon(left, Rgb(0xE8913C));
    p.Polygon(right, Rgb(0xB8612A));
}

void DrawLevels(const SpritePainter& p, int) {
    p.Block(p.At(0.20f, 0.08f), p.At(0.28f, 0.94f), p.Len(0.03f), Rgb(0x5B6475));
    // The flag's straight side lies on the pole's right edge, u = 0.28.
    const std::array flag{p.At(0.28f, 0.10f), p.At(0.86f, 0.26f), p.At(0.28f, 0.50f)};
    p.Polygon(flag, Rgb(0xE8413C));
    p.Block(p.At(0.10f, 0.88f), p.At(0.46f, 0.96f), p.Len(0.03f), Rgb(0x3B4252));
}

void DrawTaps(const SpritePainter& p, int) {
    // A fingertip's press with the rings it sends out.
    const ImVec2 c = p.At(0.5f, 0.55f);
    // The outer ring is fainter than the inner one, 0.45 against 0.75 in alpha, as if it were
    // dying away.
    p.Arc(c, p.Len(0.40f), 0.0f, 2.0f * kPi, Rgb(0x2F80ED, 0.45f), p.Len(0.05f));
    p.Arc(c, p.Len(0.28f), 0.0f, 2.0f * kPi, Rgb(0x2F80ED, 0.75f), p.Len(0.06f));
    p.ShadedCircle(c, p.Len(0.16f), Rgb(0x7DB5FF), Rgb(0x2F6FD6));
}

void DrawUpgrades(const SpritePainter& p, int) {
    // The outline is not convex, but each point is in view from the tip, which is listed first, so
    // a fan from there fills it.
    const std::array arrow{p.At(0.5f, 0.06f),  p.At(0.90f, 0.48f), p.At(0.66f, 0.48f), p.At(0.66f, 0.94f),
                           p.At(0.34f, 0.94f), p.At(0.34f, 0.48f), p.At(0.10f, 0.48f)};
    p.GradedPolygon(arrow, Rgb(0x6EE07A), Rgb(0x1F9A3A));
}

void DrawPeople(const SpritePainter& p, int) {
    p.ShadedCircle(p.At(0.5f, 0.26f), p.Len(0.18f), Rgb(0xFFD3A6), Rgb(0xE8A774));
    // Rounding just the top corners gives shoulders above a flat lower edge.
    p.RoundedRect(p.At(0.20f, 0.50f), p.At(0.80f, 0.96f), p.Len(0.20f), Rgb(0x3D8BF2), Rgb(0x2563C9),
                  ImDrawFlags_RoundCornersTop);
}

void DrawAliens(const SpritePainter& p, int) {
    // The feelers come before the head, which covers their lower ends: (0.36, 0.30) is about 0.30
    // from the head's centre, inside its radius of 0.38.
    p.Line(std::array{p.At(0.36f, 0.30f), p.At(0.26f, 0.06f)}, Rgb(0x3E9C2E), p.Len(0.05f));
    p.Line(std::array{p.At(0.64f, 0.30f), p.At(0.74f, 0.06f)}, Rgb(0x3E9C2E), p.Len(0.05f));
    p.Circle(p.At(0.26f, 0.06f), p.Len(0.06f), Rgb(0xB6F060));
    p.Circle(p.At(0.74f, 0.06f), p.Len(0.06f), Rgb(0xB6F060));
    p.ShadedCircle(p.At(0.5f, 0.56f), p.Len(0.38f), Rgb(0x9BE35A), Rgb(0x4EA631));
    for (const float u : {0.35f, 0.65f}) p.Circle(p.At(u, 0.52f), p.Len(0.10f), Rgb(0x10140C));
}

// One wheel is drawn for each position in us, with v and radius shared, so wheels of different
// sizes need separate calls. Vehicles call this last, which puts the tyres over the body's lower
// edge.
void DrawWheels(const SpritePainter& p, std::initializer_list<float> us, float v, float radius) {
    for (const float u : us) {
        p.Circle(p.At(u, v), p.Len(radius), Rgb(0x222630));
        p.Circle(p.At(u, v), p.Len(radius * 0.45f), Rgb(0xB8BEC9));
    }
}

void DrawCars(const SpritePainter& p, int) {
    p.Block(p.At(0.28f, 0.26f), p.At(0.72f, 0.52f), p.Len(0.10f), Rgb(0xC92F2A));
    p.Block(p.At(0.35f, 0.31f), p.At(0.65f, 0.48f), p.Len(0.05f), Rgb(0xBFE3FF));
    // The body follows the cabin and window and covers their lower ends, from 0.46 down.
    p.Block(p.At(0.06f, 0.46f), p.At(0.94f, 0.76f), p.Len(0.10f), Rgb(0xE8413C));
    DrawWheels(p, {0.27f, 0.73f}, 0.76f, 0.12f);
}

void DrawTrucks(const SpritePainter& p, int) {
    p.Block(p.At(0.04f, 0.18f), p.At(0.64f, 0.74f), p.Len(0.05f), Rgb(0xF2F4F8));
    // Set 0.02 inside the lighter block, this one leaves it showing as a frame round the cargo
    // box.
    p.Block(p.At(0.06f, 0.20f), p.At(0.62f, 0.72f), p.Len(0.04f), Rgb(0xD8DDE6));
    p.Block(p.At(0.66f, 0.36f), p.At(0.96f, 0.74f), p.Len(0.06f), Rgb(0x2F80ED));
    p.Block(p.At(0.72f, 0.41f), p.At(0.90f, 0.54f), p.Len(0.03f), Rgb(0xBFE3FF));
    DrawWheels(p, {0.20f, 0.44f, 0.80f}, 0.77f, 0.10f);
}

void DrawBuses(const SpritePainter& p, int) {
    p.Block(p.At(0.04f, 0.20f), p.At(0.96f, 0.76f), p.Len(0.10f), Rgb(0xF5B82E));
    for (int i = 0; i < 4; ++i) {
        // The windows start at 0.10, 0.31, 0.52 and 0.73; each is 0.16 wide, which leaves gaps of
        // 0.05 and ends the last at 0.89, inside the body.
        const float u = 0.10f + 0.21f * static_cast<float>(i);
        p.Block(p.At(u, 0.28f), p.At(u + 0.16f, 0.46f), p.Len(0.03f), Rgb(0xBFE3FF));
    }
    p.Block(p.At(0.04f, 0.56f), p.At(0.96f, 0.62f), 0.0f, Rgb(0xD9822B));
    DrawWheels(p, {0.24f, 0.76f}, 0.78f, 0.11f);
}

void DrawTractors(const SpritePainter& p, int) {
    p.Block(p.At(0.36f, 0.42f), p.At(0.92f, 0.70f), p.Len(0.06f), Rgb(0x2FA84F));
    p.Block(p.At(0.12f, 0.14f), p.At(0.46f, 0.66f), p.Len(0.06f), Rgb(0x26904A));
    p.Block(p.At(0.17f, 0.19f), p.At(0.41f, 0.40f), p.Len(0.03f), Rgb(0xBFE3FF));
    p.Block(p.At(0.72f, 0.22f), p.At(0.78f, 0.44f), 0.0f, Rgb(0x3B4252));
    // The big rear wheel and the small front one have different centres so that they stand on
    // nearly the same ground, 0.94 and 0.92.
    DrawWheels(p, {0.28f}, 0.72f, 0.22f);
    DrawWheels(p, {0.80f}, 0.78f, 0.14f);
}

void DrawFlying(const SpritePainter& p, int variant) {
    // A small plane from above; the rush's version trails speed lines.
    const glm::vec4 body = Rgb(0xF2F4F8);
    p.Block(p.At(0.44f, 0.06f), p.At(0.56f, 0.94f), p.Len(0.06f), body);
    // Wings and tail are both notched at the back. Their first point lies on the plane's axis
    // opposite the notch and sees all the others, which a fan from it needs.
    p.Polygon(std::array{p.At(0.5f, 0.34f), p.At(0.96f, 0.56f), p.At(0.96f, 0.62f), p.At(0.5f, 0.52f),
                         p.At(0.04f, 0.62f), p.At(0.04f, 0.56f)},
              Rgb(0x2F80ED));
    p.Polygon(std::array{p.At(0.5f, 0.80f), p.At(0.72f, 0.90f), p.At(0.72f, 0.95f), p.At(0.5f, 0.90f),
                         p.At(0.28f, 0.95f), p.At(0.28f, 0.90f)},
              Rgb(0x2F80ED));
    // Variant 0, the name "flying", ends here; "airRush" passes 1 and goes on to the streaks
    // behind the wings.
    if (variant == 0) return;
    for (const float u : {0.18f, 0.82f}) {
        p.Line(std::array{p.At(u, 0.70f), p.At(u, 0.96f)}, Rgb(0xFFC93C), p.Len(0.05f));
    }
}

void DrawProps(const SpritePainter& p, int) {
    // A street lamp.
    p.Block(p.At(0.46f, 0.22f), p.At(0.54f, 0.90f), p.Len(0.03f), Rgb(0x3B4252));
    p.Block(p.At(0.30f, 0.86f), p.At(0.70f, 0.96f), p.Len(0.03f), Rgb(0x2A303C));
    p.Block(p.At(0.30f, 0.08f), p.At(0.70f, 0.26f), p.Len(0.06f), Rgb(0x3B4252));
    // The lit part comes last, since it overlaps the lamp head's lower edge.
    p.Block(p.At(0.35f, 0.20f), p.At(0.65f, 0.30f), p.Len(0.04f), Rgb(0xFFE36B));
}

void DrawAnimals(const SpritePainter& p, int) {
    const glm::vec4 paw = Rgb(0x8A5A3B);
    p.ShadedCircle(p.At(0.5f, 0.66f), p.Len(0.24f), Shade(paw, 1.15f), paw);
    for (const auto& [u, v] :
         {std::pair{0.20f, 0.40f}, std::pair{0.38f, 0.22f}, std::pair{0.62f, 0.22f}, std::pair{0.80f, 0.40f}}) {
        p.Circle(p.At(u, v), p.Len(0.11f), paw);
    }
}

void DrawRareItems(const SpritePainter& p, int) {
    const std::array gem{p.At(0.26f, 0.14f), p.At(0.74f, 0.14f), p.At(0.94f, 0.38f), p.At(0.5f, 0.92f),
                         p.At(0.06f, 0.38f)};
    p.GradedPolygon(gem, Rgb(0x9BE7FF), Rgb(0x3A7BD5));
    // The facet shares the gem's top edge and is partly transparent, so the gradient beneath shows
    // through it.
    p.Polygon(std::array{p.At(0.26f, 0.14f), p.At(0.74f, 0.14f), p.At(0.62f, 0.38f), p.At(0.38f, 0.38f)},
              glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
}

void DrawWheelIcon(const SpritePainter& p, int) {
    const ImVec2 c = p.At(0.5f, 0.5f);
    const std::array colors{Rgb(0xE8413C), Rgb(0xF5B82E), Rgb(0x27AE60), Rgb(0x2F80ED), Rgb(0x9B51E0), Rgb(0xF2994A)};
    const float radius = p.Len(0.30f);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(colors.size());
        // A stroke as thick as twice the arc's radius reaches from the centre outwards, so each
        // arc becomes a filled sector: 0.15 of the side, plus and minus 0.15, covers 0 to 0.30.
        // The angle is divided by the number of colours, so six get 60 degrees each.
        p.Arc(c, radius * 0.5f, a0, a0 + 2.0f * kPi / static_cast<float>(colors.size()), colors[i], radius);
    }
    p.Arc(c, p.Len(0.42f), 0.0f, 2.0f * kPi, Rgb(0x3B4252), p.Len(0.06f));
    // The hub hides the point where the sectors meet.
    p.Circle(c, p.Len(0.07f), Rgb(0xFFFFFF));
}

// ---- The boost options and the boosts they grant ----

void DrawAutoClick(const SpritePainter& p, int) {
    // A pointer pressing, with the rings of its taps.
    DrawBadge(p, 0xC58CFF, 0x7B3FE4);
    // The same position is the first point of arrow below; the two have to move together for the
    // rings to stay centred on the pointer's tip.
    const ImVec2 tip = p.At(0.40f, 0.30f);
    p.Arc(tip, p.Len(0.13f), 0.0f, 2.0f * kPi, glm::vec4(1.0f, 1.0f, 1.0f, 0.55f), p.Len(0.035f));
    p.Arc(tip, p.Len(0.22f), 1.1f * kPi, 1.9f * kPi, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f), p.Len(0.03f));
    const std::array<std::array<float, 2>, 7> arrow{{{0.40f, 0.30f},
                                                     {0.40f, 0.80f},
                                                     {0.52f, 0.68f},
                                                     {0.61f, 0.86f},
                                                     {0.70f, 0.82f},
                                                     {0.61f, 0.64f},
                                                     {0.77f, 0.64f}}};
    std::array<ImVec2, 7> points;
    std::array<ImVec2, 7> shadow;
    for (std::size_t i = 0; i < arrow.size(); ++i) {
        points[i] = p.At(arrow[i][0], arrow[i][1]);
        shadow[i] = Offset(points[i], p.Len(0.02f), p.Len(0.03f));
    }
    // Every point is in view from the tip (index 0), so one fan fills the pointer.
    p.Polygon(shadow, Rgb(0x4A1F99, 0.8f), 0);
    p.GradedPolygon(points, Rgb(0xFFFFFF), Rgb(0xE4D6FF), 0);
}

// Called after the icon beneath, whose lower right part the tag covers.
void DrawBoostLetters(const SpritePainter& p, std::string_view letters) {
    // The multiplier on a tag at the lower right, as the boost's strength reads at a glance.
    p.Block(p.At(0.44f, 0.62f), p.At(1.0f, 0.98f), p.Len(0.12f), Rgb(0xFFD43B));
    p.Text(letters, p.At(0.72f, 0.795f), p.Len(0.26f), Rgb(0x6B3A00), true);
}

void DrawBoostEarnings(const SpritePainter& p, int) {
    // Moved up and left and made smaller than the plain coin, it spans 0.04 to 0.80, leaving the
    // lower right corner to the tag.
    DrawCoinIn(p, p.At(0.42f, 0.42f), p.Len(0.38f));
    DrawBoostLetters(p, "x2");
}

void DrawBoostSpeed(const SpritePainter& p, int) {
    // The variant passed on is ignored by DrawSpeed; the 0 just fills the parameter that the
    // table's function type requires.
    DrawSpeed(p, 0);
    DrawBoostLetters(p, "x1.5");
}

void DrawBoostGrowth(const SpritePainter& p, int) {
    DrawRadius(p, 0);
    // An arrow up beside the badge: the tornado grows while the boost holds.
    const std::array up{p.At(0.80f, 0.04f), p.At(0.98f, 0.26f), p.At(0.87f, 0.26f), p.At(0.87f, 0.50f),
                        p.At(0.73f, 0.50f), p.At(0.73f, 0.26f), p.At(0.62f, 0.26f)};
    p.GradedPolygon(up, Rgb(0x8CF09A), Rgb(0x1F9A3A));
}

void DrawWheelMarker(const SpritePainter& p, int) {
    // The frame round the wheel's winning slot: a gold outline with a pointer on each side.
    const uikit::Rect& r = p.rect();
    const float h = r.height;
    // Sizes follow the height alone, so a wider slot doesn't distort the frame or its pointers. A
    // height of 100 gives an edge of 6, an inset of 18 and a reach of 17.1.
    const float edge = std::max(2.0f, h * 0.06f);
    const float inset = h * 0.18f;
    // A stroke lies half on either side of its path, so the path is moved in by half the edge at
    // top and bottom; otherwise the rect's clip would cut the line.
    p.list().AddRect(ImVec2(r.x + inset, r.y + edge * 0.5f), ImVec2(r.xMax() - inset, r.yMax() - edge * 0.5f),
                     p.Color(Rgb(0xFFD23F)), h * 0.2f, 0, edge);
    const float mid = r.y + h * 0.5f;
    const float reach = inset * 0.95f;
    // The pointers run inwards from the rect's sides. At a height of 100 they end at 17.1, past
    // the outline's outer edge at 15, so they join it without a gap.
    p.Polygon(std::array{ImVec2(r.x, mid - h * 0.2f), ImVec2(r.x + reach, mid), ImVec2(r.x, mid + h * 0.2f)},
              Rgb(0xFFD23F));
    p.Polygon(
        std::array{ImVec2(r.xMax(), mid - h * 0.2f), ImVec2(r.xMax(), mid + h * 0.2f), ImVec2(r.xMax() - reach, mid)},
        Rgb(0xFFD23F));
}

using DrawFunction = void (*)(const SpritePainter&, int);

// One row of the table. The variant lets several names share a function, and functions that have
// no use for it still take the int so that they fit DrawFunction.
struct Sprite {
    std::string_view name;
    DrawFunction draw;
    int variant = 0;
};

// Rows may share a function, as "coin" and "cashIcon" do, but names have to be unique: the search
// stops at the first match, so a repeated name would never reach its second row. A row added here
// also appears in SpriteNames.
constexpr std::array kSprites{
    Sprite{"rounded", DrawRounded},
    Sprite{"pill", DrawPill},
    Sprite{"circle", DrawCircle},
    Sprite{"panel", DrawPanel},
    Sprite{"coin", DrawCoin},
    Sprite{"cashIcon", DrawCoin},
    Sprite{"rewardAdIcon", DrawRewardAd},
    Sprite{"ad", DrawRewardAd},
    Sprite{"radius", DrawRadius},
    Sprite{"speed", DrawSpeed},
    Sprite{"income", DrawIncome},
    Sprite{"play", DrawPlay},
    Sprite{"replay", DrawReplay},
    Sprite{"star", DrawStar},
    Sprite{"burst", DrawBurst},
    Sprite{"planet", DrawPlainPlanet},
    Sprite{"world0", DrawWorld, 0},
    Sprite{"world1", DrawWorld, 1},
    Sprite{"world2", DrawWorld, 2},
    Sprite{"world3", DrawWorld, 3},
    Sprite{"world4", DrawWorld, 4},
    Sprite{"world5", DrawWorld, 5},
    Sprite{"world6", DrawWorld, 6},
    Sprite{"world7", DrawWorld, 7},
    Sprite{"world8", DrawWorld, 8},
    Sprite{"world9", DrawWorld, 9},
    Sprite{"lock", DrawLock},
    Sprite{"check", DrawCheck},
    Sprite{"trophy", DrawTrophy},
    Sprite{"missions", DrawMissions},
    Sprite{"list", DrawMissions},
    Sprite{"bar_back", DrawBarBack},
    Sprite{"bar_fill", DrawBarFill},
    Sprite{"entryPlain", DrawEntryPlain},
    Sprite{"entryReady", DrawEntryReady},
    Sprite{"voxels", DrawVoxels},
    Sprite{"levels", DrawLevels},
    Sprite{"worlds", DrawPlainPlanet},
    Sprite{"taps", DrawTaps},
    Sprite{"upgrades", DrawUpgrades},
    Sprite{"people", DrawPeople},
    Sprite{"aliens", DrawAliens},
    Sprite{"cars", DrawCars},
    Sprite{"trucks", DrawTrucks},
    Sprite{"buses", DrawBuses},
    Sprite{"tractors", DrawTractors},
    Sprite{"flying", DrawFlying, 0},
    Sprite{"airRush", DrawFlying, 1},
    Sprite{"props", DrawProps},
    Sprite{"animals", DrawAnimals},
    Sprite{"rareItems", DrawRareItems},
    Sprite{"wheel", DrawWheelIcon},
    Sprite{"autoClick", DrawAutoClick},
    Sprite{"boostEarnings", DrawBoostEarnings},
    Sprite{"boostSpeed", DrawBoostSpeed},
    Sprite{"boostGrowth", DrawBoostGrowth},
    Sprite{"wheelMarker", DrawWheelMarker},
};

// Derived from kSprites at compile time and in the same order, so there is no second list to keep
// in step.
constexpr auto kSpriteNames = [] {
    std::array<std::string_view, kSprites.size()> names;
    for (std::size_t i = 0; i < kSprites.size(); ++i) names[i] = kSprites[i].name;
    return names;
}();

// The search is linear and the match exact, upper and lower case included. The result points into
// the constant table, so it stays valid for the whole run; nullptr means the name is unknown.
const Sprite* FindSprite(std::string_view name) {
    const auto found = std::find_if(kSprites.begin(), kSprites.end(), [&](const Sprite& s) { return s.name == name; });
    return found == kSprites.end() ? nullptr : &*found;
}

// Each field is tested because NaN compares false with everything and can slip through ordinary
// range checks.
bool IsFinite(const uikit::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace

std::uint32_t PackColor(const glm::vec4& rgba) {
    // Called for every shaded vertex, so no library rounding: comparisons send NaN to 0.
    const auto channel = [](float value, int shift) {
        // Clamping comes before the shift, since a value above 255 would spill into the
        // neighbouring channel's bits.
        const float clamped = value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;
        // Halves round away from zero: 0.5 gives 127.5 and then 128, while 1.0 gives 255.
        return static_cast<std::uint32_t>(std::lround(clamped * 255.0f)) << shift;
    };
    // The shifts are ImGui's own, so the byte order follows the one ImGui was built with.
    return channel(rgba.r, IM_COL32_R_SHIFT) | channel(rgba.g, IM_COL32_G_SHIFT) | channel(rgba.b, IM_COL32_B_SHIFT) |
           channel(rgba.a, IM_COL32_A_SHIFT);
}

// The span looks into static storage, so callers may keep it.
std::span<const std::string_view> SpriteNames() { return kSpriteNames; }

bool IsKnownSprite(std::string_view name) { return FindSprite(name) != nullptr; }

// The result says whether the name is known, not whether something was painted.
bool DrawSprite(ImDrawList& list, std::string_view name, const uikit::Rect& rect, const glm::vec4& tint, ImFont* font) {
    const Sprite* sprite = FindSprite(name);
    if (sprite == nullptr) return false;
    // A known name with nothing to paint still counts as success, so a layout collapsed to zero
    // size isn't reported as a missing sprite.
    if (!IsFinite(rect) || rect.Empty()) return true;
    // Anti-aliased edges reach half a pixel past a shape: the rect clips them, and whatever
    // clip the caller set (a partly filled icon's visible part) still applies.
    list.PushClipRect(ImVec2(rect.x, rect.y), ImVec2(rect.xMax(), rect.yMax()), true);
    // The painter is a temporary that lives until the drawing function returns, so that function
    // must not keep a reference to it.
    sprite->draw(SpritePainter(list, rect, tint, font), sprite->variant);
    // Each push needs its pop: leaving between the two would keep this rect clipping whatever is
    // drawn into the list next.
    list.PopClipRect();
    return true;
}

}  // namespace vc::render
