/*
 * Lays out one world's bar chart of run durations, with a row per run, grouped by level, on a
 * shared axis of game seconds. DurationPanelMinWidth and DurationPanelHeight tell the caller how
 * much room is needed, and PlaceDurationPanel then fills the box it is given. All three rest on
 * the same small measuring helpers, so a change of spacing has to keep sizing and drawing in step.
 * The text after a bar sets the run against the level's finished human run, which is looked up
 * afresh for each level.
 */
#include "balance/DurationPanel.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "balance/ChartStyle.h"
#include "balance/Ticks.h"

namespace vc::balance {
namespace {

constexpr float kRowHeight = 18.0f;
constexpr float kBarHeight = 13.0f;
constexpr float kGroupGap = 9.0f;
constexpr float kMinBarArea = 220.0f;
constexpr float kPreferredWidth = 560.0f;
constexpr const char* kTitle = "Time to finish each level (game seconds)";

std::string LevelLabel(const LevelRuns& level) { return fmt::format("Level {}", level.level); }

// Column widths, left to right: level names, policy names, the bars, the labels after them.
struct Columns {
    float level = 0.0f;
    float policy = 0.0f;
    float value = 0.0f;
};

// Measures with the label functions, sizes and weights that the drawing uses, so no text is wider
// than its column.
Columns MeasureColumns(const WorldRuns& world, const SceneBuilder& builder) {
    Columns columns;
    for (const LevelRuns& level : world.levels) {
        columns.level = std::max(columns.level, builder.TextWidth(LevelLabel(level), style::kLabelSize, true));
        const LevelRun* human = FinishedHumanRun(level);
        for (const LevelRun& run : level.runs) {
            columns.policy = std::max(columns.policy, builder.TextWidth(run.policy, style::kLabelSize));
            columns.value = std::max(columns.value, builder.TextWidth(DurationLabel(run, human), style::kLabelSize));
        }
    }
    // The gaps are part of the columns. The 8 after the policy is the distance its right-aligned
    // names keep from the bars; of the 8 after the value, 5 go between bar and label.
    columns.level += 10.0f;
    columns.policy += 8.0f;
    columns.value += 8.0f;
    return columns;
}

float TitleHeight(const SceneBuilder& builder) { return builder.LineHeight(style::kPanelTitleSize) + 6.0f; }
float TickRowHeight(const SceneBuilder& builder) { return builder.LineHeight(style::kTickSize) + 4.0f; }

// The most marks whose labels keep apart along `length` pixels.
std::vector<double> FittingTicks(double top, float length, const SceneBuilder& builder) {
    // Tries the finest division first. Nine marks over 400 pixels stand 50 apart, which suits
    // labels up to 40 wide; a single step is accepted unmeasured.
    for (int steps = 8; steps > 1; --steps) {
        std::vector<double> ticks = RoundTicks(top, steps);
        const float spacing = length / static_cast<float>(ticks.size() - 1);
        float widest = 0.0f;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            widest =
                std::max(widest, builder.TextWidth(SecondsLabel(ticks[i], i + 1 == ticks.size()), style::kTickSize));
        }
        if (widest + 10.0f <= spacing) return ticks;
    }
    return RoundTicks(top, 1);
}

}  // namespace

std::string DurationLabel(const LevelRun& run, const LevelRun* human) {
    // Whole seconds, but a level over in moments keeps a decimal so it does not read as "0 s".
    const std::string seconds =
        run.gameSeconds < 9.95 ? fmt::format("{:.1f}", run.gameSeconds) : fmt::format("{:.0f}", run.gameSeconds);
    if (!run.finished) return "not finished after " + seconds + " s";
    // A human run is not compared with itself or with another run of its policy, and one of no
    // length cannot serve as the divisor below.
    if (human == nullptr || &run == human || run.policy == human->policy || human->gameSeconds <= 0.0) {
        return seconds + " s";
    }
    // Against a human run of 200 s, 150 s gives 100 * (1 - 0.75) = 25, "25% sooner", and 250 s
    // gives -25, "25% later". The sign picks the word, so the number is printed without it.
    const long percent = std::lround(100.0 * (1.0 - run.gameSeconds / human->gameSeconds));
    if (percent == 0) return seconds + " s, same as human";
    return fmt::format("{} s, {}% {}", seconds, std::abs(percent), percent > 0 ? "sooner" : "later");
}

// The first match in run order wins. The pointer leads into `level`, so it holds only while those
// runs stay in place.
const LevelRun* FinishedHumanRun(const LevelRuns& level) {
    for (const LevelRun& run : level.runs) {
        if (run.policy == kDefaultPolicy && run.finished) return &run;
    }
    return nullptr;
}

std::string BarKey(const LevelRun& run, int nth) {
    return fmt::format("{}/{}/{}/{}", run.world, run.level, run.policy, nth);
}

float DurationPanelMinWidth(const WorldRuns& world, const SceneBuilder& builder) {
    const Columns columns = MeasureColumns(world, builder);
    // The bars enter with their least acceptable width; any extra width of the panel goes to them.
    const float needed = 2.0f * style::kPadding + columns.level + columns.policy + kMinBarArea + columns.value;
    const float title = 2.0f * style::kPadding + builder.TextWidth(kTitle, style::kPanelTitleSize, true);
    return std::max({kPreferredWidth, needed, title});
}

float DurationPanelHeight(const WorldRuns& world, const SceneBuilder& builder) {
    float rows = 0.0f;
    for (const LevelRuns& level : world.levels) rows += kRowHeight * static_cast<float>(level.runs.size());
    // Gaps lie between levels, so three levels have two. Raising the count to at least 1 keeps the
    // unsigned subtraction from wrapping round when the world has no levels.
    rows += kGroupGap * static_cast<float>(std::max<std::size_t>(world.levels.size(), 1) - 1);
    return 2.0f * style::kPadding + TitleHeight(builder) + rows + 6.0f + TickRowHeight(builder);
}

void PlaceDurationPanel(const WorldRuns& world, const std::vector<std::string>& policies, Box panel,
                        SceneBuilder& builder) {
    builder.Rect(Role::Panel, panel, style::kPanel, fmt::format("durations/{}", world.world), style::kPanelBorder, 1);
    const Columns columns = MeasureColumns(world, builder);
    const float left = panel.x + style::kPadding;
    builder.Text(kTitle, left, panel.y + style::kPadding, style::kPanelTitleSize, style::kInk, Align::Left, true);

    const float barLeft = left + columns.level + columns.policy;
    // The value column is kept free on the right, so even the longest bar has room for its label.
    const float barArea = panel.Right() - style::kPadding - columns.value - barLeft;
    const float rowsTop = panel.y + style::kPadding + TitleHeight(builder);
    // Counted up from the lower edge with the same terms as DurationPanelHeight; with exactly that
    // height, the last row ends here.
    const float rowsBottom = panel.Bottom() - style::kPadding - TickRowHeight(builder) - 6.0f;

    double longest = 0.0;
    for (const LevelRuns& level : world.levels) {
        for (const LevelRun& run : level.runs) longest = std::max(longest, run.gameSeconds);
    }
    const std::vector<double> ticks = FittingTicks(longest, barArea, builder);
    const double axisEnd = ticks.back();
    // The last mark is the divisor, so RoundTicks has to end above zero even if all runs have no
    // length.
    const auto xOf = [&](double seconds) { return barLeft + static_cast<float>(seconds / axisEnd) * barArea; };

    // Grid first, so the bars cover it.
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const float x = std::round(xOf(ticks[i])) + 0.5f;
        builder.Line(Role::Grid, {{x, rowsTop - 2.0f}, {x, rowsBottom + 3.0f}}, 1.0f,
                     i == 0 ? style::kAxis : style::kGrid);
        builder.Text(SecondsLabel(ticks[i], i + 1 == ticks.size()), x, rowsBottom + 6.0f, style::kTickSize,
                     style::kMutedInk, Align::Centre);
    }
    builder.Line(Role::Grid, {{barLeft, rowsBottom + 3.5f}, {barLeft + barArea, rowsBottom + 3.5f}}, 1.0f,
                 style::kAxis);

    float y = rowsTop;
    for (const LevelRuns& level : world.levels) {
        builder.Text(LevelLabel(level), left, y + (kRowHeight - builder.LineHeight(style::kLabelSize)) * 0.5f,
                     style::kLabelSize, style::kInk, Align::Left, true);
        // Bars so far per policy. It starts anew with each level, as the level is part of the key.
        std::vector<std::pair<std::string, int>> seen;
        const LevelRun* human = FinishedHumanRun(level);
        for (const LevelRun& run : level.runs) {
            auto count = std::find_if(seen.begin(), seen.end(), [&](const auto& p) { return p.first == run.policy; });
            if (count == seen.end()) {
                seen.emplace_back(run.policy, 0);
                count = seen.end() - 1;
            }
            const Colour colour = PolicyColour(policies, run.policy);
            const float textTop = y + (kRowHeight - builder.LineHeight(style::kLabelSize)) * 0.5f;
            builder.Text(run.policy, barLeft - 8.0f, textTop, style::kLabelSize, style::kMutedInk, Align::Right);
            // Even a zero-length run shows a sliver, so that its row is never read as missing.
            const float length = std::max(2.0f, xOf(run.gameSeconds) - barLeft);
            const Box bar{barLeft, y + (kRowHeight - kBarHeight) * 0.5f, length, kBarHeight};
            // The count rises after use: a policy's first bar gets 0, its second 1.
            const std::string key = BarKey(run, count->second++);
            if (run.finished) {
                builder.Rect(Role::Bar, bar, colour, key);
            } else {
                builder.HatchedRect(Role::OpenBar, bar, colour, colour, key);
            }
            builder.Text(DurationLabel(run, human), bar.Right() + 5.0f, textTop, style::kLabelSize,
                         run.finished ? style::kInk : style::kWarningInk);
            y += kRowHeight;
        }
        // The gap after the last level moves nothing, as the axis was placed from the panel's
        // lower edge.
        y += kGroupGap;
    }
}

}  // namespace vc::balance
