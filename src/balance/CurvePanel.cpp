/*
 * Lays out one level's panel, with money, purchases, rewards and voxels over one time axis.
 * ScalePanel first settles the bands, the marks of the axes and the two plots; the placing
 * functions then read that PanelScales without changing it, so a given second has the same x in
 * each band. Axes end at their last mark rather than at the last datum, and whatever lies beyond
 * is cut or clamped. The order of the calls in PlaceCurvePanel is the drawing order. PlaceRunLines
 * also collects what could not be shown whole, and PlaceNotes writes that at the bottom.
 */
#include "balance/CurvePanel.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "balance/ChartStyle.h"
#include "balance/PlotSeries.h"
#include "balance/Ticks.h"

namespace vc::balance {
namespace {

constexpr float kMoneyPlotHeight = 100.0f;
constexpr float kLaneHeight = 10.0f;
constexpr float kVoxelPlotHeight = 80.0f;
constexpr float kSectionGap = 6.0f;
// This is the lanes' order from top to bottom. PlacePurchaseMarks takes a type's index here as its
// lane, so a type that can be bought has to be listed.
constexpr std::array<UpgradeType, 3> kLanes = {UpgradeType::Radius, UpgradeType::Speed, UpgradeType::Income};
constexpr const char* kBoostLane = "boosts";

// The vertical bands of a panel, top to bottom.
struct Bands {
    // Each field is the y of its band's top edge, in picture pixels; `bottom` is the panel's lower
    // edge, padding included.
    float title = 0.0f;
    float moneyCaption = 0.0f;
    float money = 0.0f;
    float lanes = 0.0f;
    float boosts = 0.0f;
    float voxelCaption = 0.0f;
    float voxels = 0.0f;
    float ticks = 0.0f;
    float note = 0.0f;
    float bottom = 0.0f;
};

// Each band is placed from the one above, so a changed height shifts all that follows.
// CurvePanelHeight runs the same sums from 0 and reads `bottom`, which keeps the reserved height
// equal to the drawn one.
Bands BandsFrom(float top, const SceneBuilder& builder) {
    Bands b;
    const float caption = builder.LineHeight(style::kTickSize) + 2.0f;
    b.title = top + style::kPadding;
    b.moneyCaption = b.title + builder.LineHeight(style::kPanelTitleSize) + 4.0f;
    b.money = b.moneyCaption + caption;
    b.lanes = b.money + kMoneyPlotHeight + kSectionGap;
    b.boosts = b.lanes + kLaneHeight * kLanes.size();
    b.voxelCaption = b.boosts + kLaneHeight + kSectionGap;
    b.voxels = b.voxelCaption + caption;
    b.ticks = b.voxels + kVoxelPlotHeight + 3.0f;
    b.note = b.ticks + builder.LineHeight(style::kTickSize) + 2.0f;
    // Two lines of notes are reserved even when there is nothing to say, so the height depends on
    // the font alone and panels of different levels line up in a row.
    b.bottom = b.note + 2.0f * builder.LineHeight(style::kTickSize) + style::kPadding;
    return b;
}

// The most marks whose labels stay apart: along the axis for time, one line apart for values.
template <typename Label>
std::vector<double> Fitting(double top, float length, float labelGap, Label label, const SceneBuilder& builder,
                            bool horizontal) {
    // Goes from the finest division to the coarsest and stops at the first that fits. A single
    // step is the floor and is taken without measuring.
    for (int steps = horizontal ? 7 : 5; steps > 1; --steps) {
        std::vector<double> ticks = RoundTicks(top, steps);
        // N marks bound N - 1 gaps, taken as equally wide: five marks on a 100 pixel plot stand 25
        // apart.
        const float spacing = length / static_cast<float>(ticks.size() - 1);
        // The end labels are pushed inside the plot by half a line, so value labels need a line and a half.
        float needed = builder.LineHeight(style::kTickSize) * 1.5f;
        if (horizontal) {
            needed = 0.0f;
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                // The widest label decides for the whole axis. The flag tells the label function
                // which mark is the last, so the text measured here is the text PlaceAxes draws.
                needed = std::max(needed, builder.TextWidth(label(ticks[i], i + 1 == ticks.size()), style::kTickSize));
            }
        }
        if (needed + labelGap <= spacing) return ticks;
    }
    return RoundTicks(top, 1);
}

// The highest value of the runs until `until`; only of the runs that bought something when
// `buyersOnly` and there are any.
double Highest(const LevelRuns& level, double until, SampleValue value, bool buyersOnly = false) {
    // When nobody bought anything the filter is dropped, as it would skip each run and leave a
    // highest value of 0.
    const bool anyBuyer =
        std::any_of(level.runs.begin(), level.runs.end(), [](const LevelRun& r) { return !r.purchases.empty(); });
    double highest = 0.0;
    for (const LevelRun& run : level.runs) {
        if (!(buyersOnly && anyBuyer && run.purchases.empty())) {
            for (const TimelineSample& sample : run.timeline) {
                if (sample.t <= until) {
                    // A sample may lack the value; it is then passed over, not counted as 0. The
                    // member pointer lets one loop serve both money and voxels.
                    if (const std::optional<double> v = sample.*value) highest = std::max(highest, *v);
                }
            }
        }
    }
    return highest;
}

void PlaceValueAxis(const Plot& plot, const std::vector<double>& ticks, bool money, float labelRight,
                    SceneBuilder& builder) {
    for (const double tick : ticks) {
        // Rounding and adding a half centres the one pixel line on a pixel row: at 40.5 it covers
        // exactly 40 to 41 instead of parts of two rows.
        const float y = std::round(plot.At(0.0, tick).y) + 0.5f;
        builder.Line(Role::Grid, {{plot.area.x, y}, {plot.area.Right(), y}}, 1.0f,
                     tick == 0.0 ? style::kAxis : style::kGrid);
        const float lineHeight = builder.LineHeight(style::kTickSize);
        // The top label hangs below its line and the bottom one sits above it, so both stay in the plot's band.
        const float top = std::clamp(y - lineHeight * 0.5f, plot.area.y, plot.area.Bottom() - lineHeight);
        builder.Text(money ? MoneyLabel(tick) : ShortNumber(tick), labelRight, top, style::kTickSize, style::kMutedInk,
                     Align::Right);
    }
}

}  // namespace

// Finished runs of 90 and 120 s beside an unfinished one of 1200 s give 120. If none finished, the
// longest of all counts, here 1200; a level without runs gives 0.
double CurveTimeSpan(const LevelRuns& level) {
    double finished = 0.0, all = 0.0;
    bool anyFinished = false;
    for (const LevelRun& run : level.runs) {
        // The samples may reach past gameSeconds, so the later of the two is the run's end.
        double last = run.gameSeconds;
        for (const TimelineSample& sample : run.timeline) last = std::max(last, sample.t);
        all = std::max(all, last);
        if (run.finished) {
            finished = std::max(finished, last);
            anyFinished = true;
        }
    }
    return anyFinished ? finished : all;
}

float CurvePanelHeight(const SceneBuilder& builder) { return BandsFrom(0.0f, builder).bottom; }

namespace {

constexpr SampleValue kMoney = &TimelineSample::money;
constexpr SampleValue kVoxels = &TimelineSample::voxelsTaken;

// The scales of one panel: its bands, the marks of each axis and the two plots.
struct PanelScales {
    Bands bands;
    std::vector<double> timeTicks;
    std::vector<double> moneyTicks;
    std::vector<double> voxelTicks;
    Plot money;
    Plot voxels;
    bool anyTimeline = false;
};

// The steps build on each other: the money marks need the end of the time axis, the label column
// needs the marks of both value axes, and the plots' left edge needs that column. Each list of
// marks must have at least one entry, since its back() becomes the end of an axis.
PanelScales ScalePanel(const LevelRuns& level, Box panel, const SceneBuilder& builder) {
    PanelScales scales;
    scales.bands = BandsFrom(panel.y, builder);
    scales.anyTimeline =
        std::any_of(level.runs.begin(), level.runs.end(), [](const LevelRun& run) { return !run.timeline.empty(); });
    const double span = CurveTimeSpan(level);
    double voxelTop = Highest(level, span, kVoxels);
    // A known level total stretches the axis past what was taken: with 300 voxels taken out of
    // 1000 the top is 1000, so the curve's height reads as progress through the level.
    for (const LevelRun& run : level.runs) voxelTop = std::max(voxelTop, run.levelTotalVoxels.value_or(0.0));

    // The real label column is not known yet, so 44 pixels stand in for it and its gap. A panel
    // 300 wide is taken to have a plot of 300 - 24 - 44 = 232.
    const float plotWidthGuess = panel.width - 2.0f * style::kPadding - 44.0f;
    scales.timeTicks = Fitting(span, plotWidthGuess, 10.0f, SecondsLabel, builder, true);
    // Measured up to the rounded end of the time axis, not up to `span`, because the panel shows
    // runs that far. The `true` keeps a run that only saves up from flattening the curves of those
    // that buy.
    scales.moneyTicks = Fitting(
        Highest(level, scales.timeTicks.back(), kMoney, true), kMoneyPlotHeight, 4.0f,
        [](double v, bool) { return MoneyLabel(v); }, builder, false);
    scales.voxelTicks = Fitting(
        voxelTop, kVoxelPlotHeight, 4.0f, [](double v, bool) { return ShortNumber(v); }, builder, false);

    // The value labels' column is as wide as the widest of them and of the lane names.
    float labelColumn = 0.0f;
    for (const double tick : scales.moneyTicks) {
        labelColumn = std::max(labelColumn, builder.TextWidth(MoneyLabel(tick), style::kTickSize));
    }
    for (const double tick : scales.voxelTicks) {
        labelColumn = std::max(labelColumn, builder.TextWidth(ShortNumber(tick), style::kTickSize));
    }
    for (const UpgradeType type : kLanes) {
        labelColumn = std::max(labelColumn, builder.TextWidth(UpgradeTypeName(type), style::kLaneSize));
    }
    labelColumn = std::max(labelColumn, builder.TextWidth(kBoostLane, style::kLaneSize));
    const float plotLeft = panel.x + style::kPadding + labelColumn + 6.0f;
    // The last time label is centred on the axis's end, so half of it must fit before the edge.
    const float lastTickHalf = builder.TextWidth(SecondsLabel(scales.timeTicks.back(), true), style::kTickSize) * 0.5f;
    // A last label 40 wide stops the plot 24 pixels short of the panel's edge, 4 of margin and 20
    // of label. Up to a width of 16 the ordinary padding of 12 decides.
    const float plotRight = std::min(panel.Right() - style::kPadding, panel.Right() - 4.0f - lastTickHalf);
    const float plotWidth = plotRight - plotLeft;
    // Both plots get the same left edge, width and time end. The code below relies on it: lanes
    // and boosts take their x from the money plot, the time marks from the voxel plot.
    scales.money = {
        {plotLeft, scales.bands.money, plotWidth, kMoneyPlotHeight}, scales.timeTicks.back(), scales.moneyTicks.back()};
    scales.voxels = {{plotLeft, scales.bands.voxels, plotWidth, kVoxelPlotHeight},
                     scales.timeTicks.back(),
                     scales.voxelTicks.back()};
    return scales;
}

void PlaceAxes(const PanelScales& scales, SceneBuilder& builder) {
    const Bands& bands = scales.bands;
    const Box& money = scales.money.area;
    const Box& voxels = scales.voxels.area;
    builder.Text("money", money.x, bands.moneyCaption, style::kTickSize, style::kMutedInk);
    builder.Text("voxels taken", voxels.x, bands.voxelCaption, style::kTickSize, style::kMutedInk);
    // Without any timeline there are no values to scale: the plots keep only their base line.
    const std::vector<double> none = {0.0};
    PlaceValueAxis(scales.money, scales.anyTimeline ? scales.moneyTicks : none, true, money.x - 6.0f, builder);
    PlaceValueAxis(scales.voxels, scales.anyTimeline ? scales.voxelTicks : none, false, voxels.x - 6.0f, builder);
    const std::vector<double>& ticks = scales.timeTicks;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const float x = std::round(scales.voxels.At(ticks[i], 0.0).x) + 0.5f;
        // Each time mark is drawn in two pieces that leave the lanes between the plots free. The
        // lower piece runs 3 pixels past the plot, down to where the label band starts.
        builder.Line(Role::Grid, {{x, money.y}, {x, money.Bottom()}}, 1.0f, style::kGrid);
        builder.Line(Role::Grid, {{x, voxels.y}, {x, voxels.Bottom() + 3.0f}}, 1.0f, style::kGrid);
        builder.Text(SecondsLabel(ticks[i], i + 1 == ticks.size()), x, bands.ticks, style::kTickSize, style::kMutedInk,
                     Align::Centre);
    }
    for (std::size_t lane = 0; lane < kLanes.size(); ++lane) {
        const float top = bands.lanes + kLaneHeight * static_cast<float>(lane);
        // A ground under the first and third lane is enough to tell the lanes apart; the boosts
        // lane below them follows the pattern and has none.
        if (lane % 2 == 0) builder.Rect(Role::Grid, {money.x, top, money.width, kLaneHeight}, style::kLane);
        builder.Text(UpgradeTypeName(kLanes[lane]), money.x - 6.0f,
                     top + (kLaneHeight - builder.LineHeight(style::kLaneSize)) * 0.5f, style::kLaneSize,
                     style::kMutedInk, Align::Right);
    }
    builder.Text(kBoostLane, money.x - 6.0f, bands.boosts + (kLaneHeight - builder.LineHeight(style::kLaneSize)) * 0.5f,
                 style::kLaneSize, style::kMutedInk, Align::Right);
}

// The time each reward of a run was in effect, in the boosts lane in the run's colour: an
// earnings boost the whole lane high, the others half as high, one over at once a sliver.
void PlaceBoosts(const LevelRuns& level, int world, const std::vector<std::string>& policies, const PanelScales& scales,
                 SceneBuilder& builder) {
    const double axisEnd = scales.timeTicks.back();
    for (const LevelRun& run : level.runs) {
        const Colour colour = PolicyColour(policies, run.policy);
        // Counts the run's drawn grants of all types together, so the same reward given twice in a
        // run gets two different keys.
        int nth = 0;
        for (const RewardGrant& grant : run.grants) {
            if (grant.t > axisEnd) continue;
            const float from = scales.money.At(grant.t, 0.0).x;
            // A reward that outlasts the axis is cut at its end: 60 s granted at 100 s on an axis
            // ending at 120 s is drawn from 100 to 120.
            const float to = scales.money.At(std::min(grant.t + grant.seconds, axisEnd), 0.0).x;
            const bool earnings = grant.type == kEarningsBoost;
            const float height = earnings ? kLaneHeight - 2.0f : (kLaneHeight - 2.0f) * 0.5f;
            // With a lane of 10 pixels the heights are 8 and 4. Both kinds stand on the same base,
            // one pixel above the lane's lower edge, and the minimum width of 2 keeps an instant
            // reward visible.
            const Box box{from, scales.bands.boosts + kLaneHeight - 1.0f - height, std::max(2.0f, to - from), height};
            builder.Rect(Role::Boost, box, colour,
                         fmt::format("boost/{}/{}/{}/{}/{}", world, level.level, run.policy, grant.type, nth++));
        }
    }
}

// What the panel must say about runs it does not show whole.
struct PanelNotes {
    std::vector<std::string> cut;    // longer than the time axis
    std::vector<std::string> above;  // policies whose money leaves the top
};

PanelNotes PlaceRunLines(const LevelRuns& level, int world, const std::vector<std::string>& policies,
                         const PanelScales& scales, SceneBuilder& builder) {
    PanelNotes notes;
    const double axisEnd = scales.timeTicks.back();
    for (const LevelRun& run : level.runs) {
        const Colour colour = PolicyColour(policies, run.policy);
        const std::string key = fmt::format("{}/{}/{}", world, level.level, run.policy);
        // One run's series can come back as several polylines. They all go in under the same key,
        // and the prefix tells money from voxels. The lines belong to a temporary list, so they
        // can be moved out.
        for (auto& line : SeriesLines(run.timeline, scales.money, kMoney)) {
            builder.Line(Role::Curve, std::move(line), 2.0f, colour, "money/" + key);
        }
        for (auto& line : SeriesLines(run.timeline, scales.voxels, kVoxels)) {
            builder.Line(Role::Curve, std::move(line), 2.0f, colour, "voxels/" + key);
        }
        // Either measure reaching past the axis marks the run as cut. back() stands for the latest
        // sample, so the timeline has to be in time order.
        if (std::max(run.gameSeconds, run.timeline.empty() ? 0.0 : run.timeline.back().t) > axisEnd) {
            notes.cut.push_back(
                fmt::format("{} cut at {} s of {:.0f} s", run.policy, SecondsLabel(axisEnd, false), run.gameSeconds));
        }
        // The money axis follows the runs that buy; a run that only saves up leaves it at the top.
        const bool over = std::any_of(run.timeline.begin(), run.timeline.end(), [&](const TimelineSample& sample) {
            // Samples beyond the time axis are left out, since they are not in the picture, and a
            // sample without money counts as 0, which cannot trigger the note.
            return sample.t <= axisEnd && sample.money.value_or(0.0) > scales.money.yEnd;
        });
        // A policy is named once here even if several of its runs leave the top, whereas `cut`
        // gets an entry per run because their lengths differ.
        if (over && std::find(notes.above.begin(), notes.above.end(), run.policy) == notes.above.end()) {
            notes.above.push_back(run.policy);
        }
    }
    return notes;
}

// A mark per purchase in its type's lane and, where the run has money samples, on its money line.
void PlacePurchaseMarks(const LevelRuns& level, int world, const PanelScales& scales, SceneBuilder& builder) {
    for (const LevelRun& run : level.runs) {
        for (const Purchase& purchase : run.purchases) {
            // The scale does not stop at the axis's end by itself as far as this function goes, so
            // later purchases are dropped before any position is worked out.
            if (purchase.t > scales.timeTicks.back()) continue;
            const std::string key =
                fmt::format("{}/{}/{}/{}", world, level.level, run.policy, UpgradeTypeName(purchase.type));
            const auto lane =
                static_cast<float>(std::find(kLanes.begin(), kLanes.end(), purchase.type) - kLanes.begin());
            const float x = scales.money.At(purchase.t, 0.0).x;
            // The money plot gives the x and the lane the y. The half step puts the mark in the
            // lane's middle: index 1 lies 15 pixels below the top of the lanes.
            builder.Marker({x, scales.bands.lanes + kLaneHeight * (lane + 0.5f)}, 3.5f, UpgradeMarker(purchase.type),
                           UpgradeColour(purchase.type), "lane/" + key);
            if (const std::optional<double> at = ValueAt(run.timeline, purchase.t, kMoney)) {
                // Clamping keeps the mark inside the plot: a purchase made while the money was
                // above the axis sits on the top edge.
                builder.Marker(scales.money.At(purchase.t, std::clamp(*at, 0.0, scales.money.yEnd)), 4.0f,
                               UpgradeMarker(purchase.type), UpgradeColour(purchase.type), "money/" + key);
            }
        }
    }
}

void PlaceNotes(const PanelNotes& notes, const PanelScales& scales, Box panel, SceneBuilder& builder) {
    const auto line = [&](const std::vector<std::string>& parts, const std::string& separator, const std::string& tail,
                          float top) {
        // Each kind of note has a fixed line, so an empty one leaves its line blank and the other
        // does not move up.
        if (parts.empty()) return;
        std::string text;
        for (const std::string& part : parts) {
            if (!text.empty()) text += separator;
            text += part;
        }
        // The tail is added before fitting, so the width limit applies to the complete sentence.
        text += tail;
        builder.Text(builder.Fit(text, panel.width - 2.0f * style::kPadding, style::kTickSize),
                     panel.x + style::kPadding, top, style::kTickSize, style::kWarningInk);
    };
    line(notes.cut, "; ", "", scales.bands.note);
    line(notes.above, ", ", fmt::format(": money goes above {}", MoneyLabel(scales.money.yEnd)),
         scales.bands.note + builder.LineHeight(style::kTickSize));
}

}  // namespace

void PlaceCurvePanel(const LevelRuns& level, int world, const std::vector<std::string>& policies, Box panel,
                     SceneBuilder& builder) {
    builder.Rect(Role::Panel, panel, style::kPanel, fmt::format("curves/{}/{}", world, level.level),
                 style::kPanelBorder, 1);
    // Has to come before anything but the background, since even the title takes its position from
    // the bands.
    const PanelScales scales = ScalePanel(level, panel, builder);
    builder.Text(fmt::format("Level {}", level.level), panel.x + style::kPadding, scales.bands.title,
                 style::kPanelTitleSize, style::kInk, Align::Left, true);
    PlaceAxes(scales, builder);
    const PanelNotes notes = PlaceRunLines(level, world, policies, scales, builder);
    PlaceBoosts(level, world, policies, scales, builder);
    // Marks last, over every line.
    PlacePurchaseMarks(level, world, scales, builder);
    if (!scales.anyTimeline) {
        // Purchases and rewards carry their own times, so the lanes may be filled even when the
        // plots are empty; the message therefore goes in the money plot, not over the whole panel.
        const Box& money = scales.money.area;
        builder.Text("no timeline in the report", money.x + money.width * 0.5f, money.y + money.height * 0.5f - 8.0f,
                     style::kLabelSize, style::kMutedInk, Align::Centre);
    }
    PlaceNotes(notes, scales, panel, builder);
}

}  // namespace vc::balance
