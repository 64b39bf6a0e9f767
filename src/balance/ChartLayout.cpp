/*
 * Works out where the parts of the chart go and records them in a scene, without painting
 * anything. The width is settled first, from the widest durations panel and the largest number of
 * levels in a world, because the headings and the legend must fit in it. LayoutChart then moves a
 * running y down through title, subtitle, legend and one section per world, and the height follows
 * from where it ends. Text, shapes and panels go through one SceneBuilder, which also measures the
 * text.
 */
#include "balance/ChartLayout.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>

#include "balance/ChartStyle.h"
#include "balance/CurvePanel.h"
#include "balance/DurationPanel.h"
#include "balance/SceneBuilder.h"

namespace vc::balance {
namespace {

// A world with more levels than this wraps its curve panels onto further rows.
constexpr std::size_t kMaxCurveColumns = 4;
constexpr float kSwatch = 14.0f;

// One column count serves all worlds, so their grids line up: worlds of 3 and 7 levels give 4
// columns, worlds of 1 and 2 levels give 2. It is at least 1, which LayoutChart relies on when it
// divides by it and subtracts one from it.
std::size_t CurveColumns(const std::vector<WorldRuns>& worlds) {
    std::size_t most = 1;
    for (const WorldRuns& world : worlds) most = std::max(most, world.levels.size());
    return std::min(most, kMaxCurveColumns);
}

// Legend entries flow left to right and wrap at the picture's right margin. Returns the bottom.
float PlaceLegend(const std::vector<std::string>& policies, float top, float width, SceneBuilder& builder) {
    const float lineHeight = builder.LineHeight(style::kLegendSize);
    const float right = width - style::kMargin;
    float x = style::kMargin, y = top;
    // Must run before an entry is drawn, since it may move x and y to a new line. With the right
    // edge at 800 and x at 700, an entry 120 wide wraps and one 100 wide stays. An entry too wide
    // for a whole line stays at the line's start, as wrapping would only leave an empty line.
    const auto next = [&](float itemWidth) {
        if (x > style::kMargin && x + itemWidth > right) {
            x = style::kMargin;
            y += lineHeight + 6.0f;
        }
    };
    const float swatchTop = (lineHeight - kSwatch) * 0.5f;
    for (const std::string& policy : policies) {
        const float itemWidth = kSwatch + 6.0f + builder.TextWidth(policy, style::kLegendSize);
        next(itemWidth);
        builder.Rect(Role::Swatch, {x, y + swatchTop, kSwatch, kSwatch}, PolicyColour(policies, policy),
                     "policy/" + policy);
        builder.Text(policy, x + kSwatch + 6.0f, y, style::kLegendSize, style::kInk);
        x += itemWidth + 18.0f;
    }
    {
        const std::string label = "did not finish";
        const float itemWidth = kSwatch + 6.0f + builder.TextWidth(label, style::kLegendSize);
        next(itemWidth);
        // Muted ink rather than a policy's colour, because the hatching can apply to any policy's
        // bar.
        builder.HatchedRect(Role::Swatch, {x, y + swatchTop, kSwatch, kSwatch}, style::kMutedInk, style::kMutedInk,
                            "open");
        builder.Text(label, x + kSwatch + 6.0f, y, style::kLegendSize, style::kInk);
        // The wider gap sets the bar entries apart from the purchase markers that follow.
        x += itemWidth + 28.0f;
    }
    for (const UpgradeType type : {UpgradeType::Radius, UpgradeType::Speed, UpgradeType::Income}) {
        const std::string label = fmt::format("{} bought", UpgradeTypeName(type));
        const float itemWidth = kSwatch + 6.0f + builder.TextWidth(label, style::kLegendSize);
        next(itemWidth);
        // The marker is centred in the space a swatch would take, so its label starts at the same
        // distance as the others.
        builder.Marker({x + kSwatch * 0.5f, y + lineHeight * 0.5f}, 4.5f, UpgradeMarker(type), UpgradeColour(type),
                       fmt::format("legend/{}", UpgradeTypeName(type)));
        builder.Text(label, x + kSwatch + 6.0f, y, style::kLegendSize, style::kInk);
        x += itemWidth + 18.0f;
    }
    // The boosts lane: an earnings boost stands the whole lane high, any other reward half.
    for (const bool earnings : {true, false}) {
        const std::string label = earnings ? "earnings boost in effect" : "other reward in effect";
        const float itemWidth = kSwatch + 6.0f + builder.TextWidth(label, style::kLegendSize);
        next(itemWidth);
        const float height = earnings ? kSwatch * 0.7f : kSwatch * 0.35f;
        // Both bars stand on the swatch's bottom edge, 9.8 and 4.9 high, so they differ only in
        // how far up they reach.
        builder.Rect(Role::Swatch, {x, y + swatchTop + kSwatch - height, kSwatch, height}, style::kMutedInk,
                     earnings ? "legend/earnings" : "legend/reward");
        builder.Text(label, x + kSwatch + 6.0f, y, style::kLegendSize, style::kInk);
        x += itemWidth + 18.0f;
    }
    // y is the top of the last line, so its height is added: two lines of 18 end 42 below the
    // legend's top.
    return y + lineHeight;
}

}  // namespace

ChartScene LayoutChart(const std::vector<WorldRuns>& worlds, const std::vector<std::string>& policies,
                       const ChartHeading& heading, const TextMeasure& measure) {
    ChartScene scene;
    scene.background = style::kBackground;
    SceneBuilder builder(scene, measure);

    // Every world's durations panel is as wide as the widest needs, so the sections line up.
    float durationsWidth = 0.0f;
    for (const WorldRuns& world : worlds) {
        durationsWidth = std::max(durationsWidth, DurationPanelMinWidth(world, builder));
    }
    const std::size_t columns = CurveColumns(worlds);
    // There is one gap fewer than there are columns: four panels have three gaps.
    const float curvesWidth =
        static_cast<float>(columns) * kCurvePanelWidth + static_cast<float>(columns - 1) * style::kPanelGap;
    const float curveHeight = CurvePanelHeight(builder);
    // Rounded up, so that the whole-pixel width never cuts into the right margin.
    const float width = std::ceil(2.0f * style::kMargin + durationsWidth + style::kGap + curvesWidth);
    scene.width = static_cast<int>(width);

    const float textWidth = width - 2.0f * style::kMargin;
    float y = style::kMargin;
    // Each text is placed at y and the bottom of its box becomes the next y. The panels set the
    // picture's width, not the headings, so Fit has to bring a long title within it.
    y = builder
            .Text(builder.Fit(heading.title, textWidth, style::kTitleSize, true), style::kMargin, y, style::kTitleSize,
                  style::kInk, Align::Left, true)
            .Bottom();
    // Without a subtitle the legend moves up; no empty line is kept for it.
    if (!heading.subtitle.empty()) {
        y = builder
                .Text(builder.Fit(heading.subtitle, textWidth, style::kSubtitleSize), style::kMargin, y + 2.0f,
                      style::kSubtitleSize, style::kMutedInk)
                .Bottom();
    }
    // The legend takes the full width, as it applies the margins itself.
    y = PlaceLegend(policies, y + 12.0f, width, builder) + style::kGap;

    for (const WorldRuns& world : worlds) {
        // A report without world names gets "World N" as the name; it is not said twice.
        const std::string number = fmt::format("World {}", world.world);
        const std::string header = world.name == number ? number : fmt::format("{} \u00b7 {}", number, world.name);
        y = builder
                .Text(builder.Fit(header, textWidth, style::kWorldSize, true), style::kMargin, y, style::kWorldSize,
                      style::kInk, Align::Left, true, fmt::format("world/{}", world.world))
                .Bottom() +
            8.0f;
        const float durationsHeight = DurationPanelHeight(world, builder);
        PlaceDurationPanel(world, policies, {style::kMargin, y, durationsWidth, durationsHeight}, builder);
        const float curvesLeft = style::kMargin + durationsWidth + style::kGap;
        // Rounds up, so a part-filled row counts: 7 levels in 4 columns give (7 + 3) / 4 = 2 rows,
        // and no levels give 0.
        const std::size_t rows = (world.levels.size() + columns - 1) / columns;
        for (std::size_t i = 0; i < world.levels.size(); ++i) {
            // Panels fill row by row: with 4 columns, the level at index 5 lands in column 1 of
            // row 1, counting from 0.
            const float x = curvesLeft + static_cast<float>(i % columns) * (kCurvePanelWidth + style::kPanelGap);
            const float top = y + static_cast<float>(i / columns) * (curveHeight + style::kPanelGap);
            PlaceCurvePanel(world.levels[i], world.world, policies, {x, top, kCurvePanelWidth, curveHeight}, builder);
        }
        // The count is unsigned, so without the test zero rows would wrap round to a huge number
        // of gaps.
        const float curvesHeight =
            static_cast<float>(rows) * curveHeight + static_cast<float>(rows > 0 ? rows - 1 : 0) * style::kPanelGap;
        // The taller side sets the section's height, so the next world's header clears both the
        // durations and the curves.
        y += std::max(durationsHeight, curvesHeight) + style::kGap * 1.5f;
    }
    // The last section also added the gap meant for a following one; it is taken off again and the
    // bottom margin put in its place.
    scene.height = static_cast<int>(std::ceil(y - style::kGap * 1.5f + style::kMargin));
    return scene;
}

}  // namespace vc::balance
