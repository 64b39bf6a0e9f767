/*
 * Lays made-up runs out as a chart, checks where things land and what the labels say, then tests
 * the helper functions on their own. Lay groups the runs, orders their policies and returns a
 * ChartScene, whose items carry a key, a role and a shape. The scene tests pick items by role with
 * ItemsOf, tell them apart by key, and read positions through BoxOf or from the shape. Nothing is
 * painted, so the checks are on plain coordinates, with y growing downwards. The later tests call
 * the label, time axis, grouping and tick functions directly and need no scene or font.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "ChartTestRuns.h"
#include "balance/ChartLayout.h"
#include "balance/ChartPainter.h"
#include "balance/CurvePanel.h"
#include "balance/DurationPanel.h"
#include "balance/RunGroups.h"
#include "balance/Ticks.h"
#include "support/ShippedFont.h"

namespace vc::test {
namespace {
using namespace balance;

// The font is loaded at the first call and then shared by every layout here, because a function's
// static is set up once. The lambda gives that set-up room for an error string, so a failed load
// reports the loader's own words.
const ChartFonts& Fonts() {
    static const std::unique_ptr<ChartFonts> fonts = [] {
        std::string error;
        auto loaded = ChartFonts::Load(ShippedFontPath(), error);
        EXPECT_NE(loaded, nullptr) << error;
        return loaded;
    }();
    return *fonts;
}

// The pointers lead into scene.items, so the scene must stay alive and unchanged while they are
// used; the tests keep it in a local const. Items come back in scene order, which the test of
// repeated purchase marks relies on.
std::vector<const ChartItem*> ItemsOf(const ChartScene& scene, Role role) {
    std::vector<const ChartItem*> items;
    for (const ChartItem& item : scene.items)
        if (item.role == role) items.push_back(&item);
    return items;
}

// Works for text and rectangles alone: std::get throws std::bad_variant_access for a line or a
// marker, so callers handle those first or pick a role that has a box. The reference points into
// the item.
const Box& BoxOf(const ChartItem& item) {
    if (const auto* text = std::get_if<TextShape>(&item.shape)) return text->box;
    return std::get<RectShape>(item.shape).box;
}

std::string Describe(const ChartItem& item) {
    if (const auto* text = std::get_if<TextShape>(&item.shape)) return "text \"" + text->text + "\"";
    return "item " + item.key;
}

// Three worlds: one of nine levels, one of a single level, one of four with a long name; runs
// of every kind: a short one, a twenty-minute one that did not finish, a policy of a later kind.
std::vector<LevelRun> MixedRuns() {
    std::vector<LevelRun> runs;
    for (int level = 0; level < 9; ++level) {
        // Here the last argument is the gap between purchases in seconds; the runs without it
        // hoard their money. The bar test measures level 3, where the human takes 60 + 15 * 3 =
        // 105 s and the tapper 200 + 30 * 3 = 290 s.
        runs.push_back(MakeRun(0, level, "human", 60.0 + 15.0 * level, true, 4.0));
        runs.push_back(MakeRun(0, level, "tapper", 200.0 + 30.0 * level, true));
        runs.push_back(MakeRun(0, level, "idle", 1200.0, false));
    }
    // So short that its bar needs a least width to be seen; the bar test asks for two pixels.
    runs.push_back(MakeRun(1, 0, "human", 0.4, true));
    for (int level = 0; level < 4; ++level) {
        LevelRun run = MakeRun(2, level, level == 1 ? "offers" : "human", 95.0, true, 2.0, 120000.0);
        run.worldName = "A world whose name goes on and on and on, far past anything a section header should hold";
        runs.push_back(run);
    }
    // A level without any timeline: only its bar and its purchases' lanes.
    LevelRun bare;
    // The place in the world must be set by hand here, as grouping sorts levels by levelIndex and
    // not by level. 4 puts this level after the four made above.
    bare.world = 2;
    bare.level = 4;
    bare.levelIndex = 4;
    bare.policy = "human";
    bare.finished = true;
    bare.gameSeconds = 80.0;
    bare.purchases.push_back({10.0, UpgradeType::Income, 1, 10.0});
    runs.push_back(bare);
    return runs;
}

// PolicyOrder sees the runs of all worlds at once, so one order of policies serves the whole
// chart. Callers may pass a temporary vector, as the boosts test does, so the scene must not refer
// back to the runs.
ChartScene Lay(const std::vector<LevelRun>& runs) {
    return LayoutChart(GroupRuns(runs), PolicyOrder(runs), {"Balance", "from made.json"}, Fonts());
}

TEST(ChartLayout, EverythingLiesInsideThePictureAndNoLabelsOverlap) {
    const ChartScene scene = Lay(MixedRuns());
    ASSERT_GT(scene.width, 0);
    ASSERT_GT(scene.height, 0);
    const Box picture{0.0f, 0.0f, static_cast<float>(scene.width), static_cast<float>(scene.height)};
    for (const ChartItem& item : scene.items) {
        if (const auto* line = std::get_if<LineShape>(&item.shape)) {
            // A line has no box of its own, so each of its points is tested; a straight stretch
            // between two points inside a rectangle stays inside it.
            for (const glm::vec2 p : line->points) EXPECT_TRUE(picture.Contains(p)) << "line " << item.key;
        } else if (const auto* marker = std::get_if<MarkerShapeItem>(&item.shape)) {
            EXPECT_TRUE(picture.Contains(marker->centre)) << "marker " << item.key;
        } else {
            EXPECT_TRUE(picture.Contains(BoxOf(item))) << Describe(item);
        }
    }
    const auto texts = ItemsOf(scene, Role::Text);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // An empty box could pass the overlap test without showing anything, hence the check on
        // the width first.
        EXPECT_GT(BoxOf(*texts[i]).width, 0.0f) << Describe(*texts[i]);
        // Starting at i + 1 takes each pair once and never compares a text with itself.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            EXPECT_FALSE(BoxOf(*texts[i]).Overlaps(BoxOf(*texts[j])))
                << Describe(*texts[i]) << " overlaps " << Describe(*texts[j]) << " at " << BoxOf(*texts[i]).x << ","
                << BoxOf(*texts[i]).y << " / " << BoxOf(*texts[j]).x << "," << BoxOf(*texts[j]).y;
        }
    }
    const auto panels = ItemsOf(scene, Role::Panel);
    // One panel of durations for each of the three worlds, then one panel of curves per level:
    // nine, one and five, 18 in all. The level without a timeline still counts.
    EXPECT_EQ(panels.size(), 3u + 9u + 1u + 5u);
    for (std::size_t i = 0; i < panels.size(); ++i)
        for (std::size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(BoxOf(*panels[i]).Overlaps(BoxOf(*panels[j]))) << panels[i]->key << " / " << panels[j]->key;
    // Every text below the heading and legend belongs to a panel or is a world's header.
    const float firstPanelTop = BoxOf(*panels.front()).y;
    // The heading and legend are told apart by height alone: they start above the first panel in
    // scene order. A world's header is told by its key, where rfind with position 0 matches only
    // at the start of the string.
    for (const ChartItem* text : texts) {
        const Box& box = BoxOf(*text);
        if (box.y < firstPanelTop || text->key.rfind("world/", 0) == 0) continue;
        EXPECT_TRUE(
            std::any_of(panels.begin(), panels.end(), [&](const ChartItem* p) { return BoxOf(*p).Contains(box); }))
            << Describe(*text) << " is outside every panel";
    }
}

TEST(ChartLayout, CurvesStayInsideTheirLevelsPanelAndRunsThatOnlySaveAreNamed) {
    const ChartScene scene = Lay(MixedRuns());
    std::map<std::string, Box> panels;
    for (const ChartItem* panel : ItemsOf(scene, Role::Panel)) panels[panel->key] = BoxOf(*panel);
    int curves = 0;
    for (const ChartItem* item : ItemsOf(scene, Role::Curve)) {
        // "money/0/3/human" belongs to "curves/0/3".
        const std::string rest = item->key.substr(item->key.find('/') + 1);
        // Cutting at the first slash drops the series name and cutting at the last drops the
        // policy, so "0/3" remains. A policy name with a slash in it would break this.
        const std::string panel = "curves/" + rest.substr(0, rest.rfind('/'));
        // Must come before the lookup below, since operator[] would quietly add a default box for
        // an unknown key.
        ASSERT_TRUE(panels.count(panel)) << item->key;
        for (const glm::vec2 p : std::get<LineShape>(item->shape).points)
            EXPECT_TRUE(panels[panel].Contains(p)) << item->key << " at " << p.x << "," << p.y;
        ++curves;
    }
    // World 0 has 9 * 3 = 27 runs with a timeline, so two curves for each make 54; the other
    // worlds have to bring the count above that.
    EXPECT_GT(curves, 9 * 3 * 2);
    // World 0: the human buys, the tapper and the idle run hoard; the money axis follows the
    // human, so the others leave it at the top and each panel says so.
    int notes = 0;
    for (const ChartItem* item : ItemsOf(scene, Role::Text))
        if (std::get<TextShape>(item->shape).text.find(": money goes above $") != std::string::npos) ++notes;
    // One note for each level of world 0, though two runs leave the axis there; a note per run
    // would give 18. Worlds 1 and 2 must add none.
    EXPECT_EQ(notes, 9);
}

// Finished and unfinished runs have different roles, so their bars are gathered in two maps and
// checked together where the rule is the same for both.
TEST(ChartLayout, EachRunGetsOneBarInItsWorldsPanelAndLongerRunsLongerBars) {
    const std::vector<LevelRun> runs = MixedRuns();
    const ChartScene scene = Lay(runs);
    std::map<std::string, Box> bars, open;
    for (const ChartItem* item : ItemsOf(scene, Role::Bar)) bars[item->key] = BoxOf(*item);
    for (const ChartItem* item : ItemsOf(scene, Role::OpenBar)) open[item->key] = BoxOf(*item);
    // 27 + 1 + 5 = 33 runs. A repeated key would overwrite its entry and leave the sum short, so
    // keys have to differ between runs.
    EXPECT_EQ(bars.size() + open.size(), runs.size());
    EXPECT_EQ(open.size(), 9u);
    // These stop the test before the widths are read, as operator[] would make up a default box
    // for a missing key and the ratios would mean nothing.
    ASSERT_TRUE(open.count("0/3/idle/0"));
    ASSERT_TRUE(bars.count("0/3/human/0"));
    ASSERT_TRUE(bars.count("0/3/tapper/0"));
    ASSERT_TRUE(bars.count("2/1/offers/0"));
    // 105 s, 290 s and 1200 s on one scale.
    const float human = bars["0/3/human/0"].width, tapper = bars["0/3/tapper/0"].width, idle = open["0/3/idle/0"].width;
    // The ratios are about 2.76 and 11.43. Both tolerances come to just under two per cent of
    // them, which leaves room for small differences in the drawn widths.
    EXPECT_NEAR(tapper / human, 290.0 / 105.0, 0.05);
    EXPECT_NEAR(idle / human, 1200.0 / 105.0, 0.2);
    // A run of under a second still shows.
    EXPECT_GE(bars["1/0/human/0"].width, 2.0f);

    // Bars sit inside their world's panel without touching one another.
    const auto panels = ItemsOf(scene, Role::Panel);
    // Both kinds of bar go into one list, so that a finished bar is also compared with an
    // unfinished one.
    std::vector<Box> all;
    for (const auto& [key, box] : bars) all.push_back(box);
    for (const auto& [key, box] : open) all.push_back(box);
    for (const auto* group : {&bars, &open}) {
        for (const auto& [key, box] : *group) {
            // The world is the part before the first slash: "0/3/idle/0" gives "durations/0".
            const std::string panel = "durations/" + key.substr(0, key.find('/'));
            const auto it =
                std::find_if(panels.begin(), panels.end(), [&](const ChartItem* p) { return p->key == panel; });
            ASSERT_NE(it, panels.end());
            EXPECT_TRUE(BoxOf(**it).Contains(box)) << key;
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(all[i].Overlaps(all[j]));
}

TEST(ChartLayout, UnfinishedLevelsSaySoAndTheirCurvesAreCutWhereTheFinishedRunsEnd) {
    const ChartScene scene = Lay(MixedRuns());
    int unfinishedLabels = 0, cutNotes = 0;
    for (const ChartItem* item : ItemsOf(scene, Role::Text)) {
        const std::string& text = std::get<TextShape>(item->shape).text;
        // The full text has to match, in the form DurationLabel gives an unfinished run; the cut
        // note is searched for by a part of its text, so its time may differ from level to level.
        if (text == "not finished after 1200 s") ++unfinishedLabels;
        if (text.find("idle cut at") != std::string::npos) ++cutNotes;
    }
    EXPECT_EQ(unfinishedLabels, 9);
    EXPECT_EQ(cutNotes, 9);

    // Level 0 of world 0: the tapper's 200 s end the time axis, so the idle curve stops there.
    const auto panels = ItemsOf(scene, Role::Panel);
    const auto panel =
        std::find_if(panels.begin(), panels.end(), [](const ChartItem* p) { return p->key == "curves/0/0"; });
    ASSERT_NE(panel, panels.end());
    // The rightmost point of each curve stands for the time at which it ends, since x grows with
    // time.
    float idleRight = 0.0f, tapperRight = 0.0f;
    for (const ChartItem* item : ItemsOf(scene, Role::Curve)) {
        for (const glm::vec2 p : std::get<LineShape>(item->shape).points) {
            if (item->key == "money/0/0/idle") idleRight = std::max(idleRight, p.x);
            if (item->key == "money/0/0/tapper") tapperRight = std::max(tapperRight, p.x);
        }
    }
    // Shows that the tapper's curve was found at all. Were both values still 0, the next check
    // would pass with nothing drawn.
    EXPECT_GT(tapperRight, 0.0f);
    // The idle run goes on to 1200 s, so its curve must fill the axis to within a pixel of the
    // tapper's end, yet stay inside the panel.
    EXPECT_GE(idleRight, tapperRight - 1.0f);
    EXPECT_LE(idleRight, BoxOf(**panel).Right());
}

// A run of 30 s with a gap of 5 s has five purchases and none at 30 s itself. Their types go round
// in turn, so the fourth is Radius again.
TEST(ChartLayout, PurchasesAreMarkedOnTheMoneyCurveAndInTheirTypesLane) {
    std::vector<LevelRun> runs = {MakeRun(0, 0, "human", 30.0, true, 5.0)};
    const ChartScene scene = Lay(runs);
    // Marks of one type and run share a key, so each key keeps a list. The lists follow scene
    // order, and index 0 is expected to be the earlier purchase.
    std::map<std::string, std::vector<glm::vec2>> marks;
    for (const ChartItem* item : ItemsOf(scene, Role::Purchase))
        marks[item->key].push_back(std::get<MarkerShapeItem>(item->shape).centre);
    // Five purchases, at 5, 10, 15, 20 and 25 s: Radius, Speed, Income, Radius, Speed.
    EXPECT_EQ(marks["lane/0/0/human/Radius"].size(), 2u);
    EXPECT_EQ(marks["lane/0/0/human/Speed"].size(), 2u);
    EXPECT_EQ(marks["lane/0/0/human/Income"].size(), 1u);
    EXPECT_EQ(marks["money/0/0/human/Radius"].size(), 2u);
    // One lane per type, in a fixed order; marks move right with time.
    EXPECT_LT(marks["lane/0/0/human/Radius"][0].y, marks["lane/0/0/human/Speed"][0].y);
    EXPECT_LT(marks["lane/0/0/human/Speed"][0].y, marks["lane/0/0/human/Income"][0].y);
    EXPECT_LT(marks["lane/0/0/human/Radius"][0].x, marks["lane/0/0/human/Radius"][1].x);
    // The money mark sits on the money plot, above the lanes.
    EXPECT_LT(marks["money/0/0/human/Radius"][0].y, marks["lane/0/0/human/Radius"][0].y);
    // Both marks belong to the purchase at 5 s, so the money plot and the lanes must turn time
    // into x in the same way.
    EXPECT_FLOAT_EQ(marks["money/0/0/human/Radius"][0].x, marks["lane/0/0/human/Radius"][0].x);
}

TEST(ChartLayout, RewardsShowInTheBoostsLaneForTheirTimeAndAnEarningsBoostStandsTallest) {
    LevelRun offers = MakeRun(0, 0, "offers", 80.0, true, 5.0);
    // Each grant has its start, type and length in seconds. The first ends at 10 + 20 = 30 s,
    // before the second starts at 40 s, so their boxes can be compared without touching. The last
    // has no length.
    offers.grants = {{10.0, "EarningBoost", 20.0}, {40.0, "AutoClick", 10.0}, {60.0, "RearItemUnlock", 0.0}};
    const ChartScene scene = Lay({MakeRun(0, 0, "human", 100.0, true, 5.0), offers});
    std::map<std::string, Box> boosts;
    for (const ChartItem* item : ItemsOf(scene, Role::Boost)) boosts[item->key] = BoxOf(*item);
    ASSERT_EQ(boosts.size(), 3u);
    // The number at the end of the key is the grant's place in the list above.
    const Box& earnings = boosts["boost/0/0/offers/EarningBoost/0"];
    const Box& clicker = boosts["boost/0/0/offers/AutoClick/1"];
    const Box& rare = boosts["boost/0/0/offers/RearItemUnlock/2"];
    EXPECT_GT(earnings.height, clicker.height);
    // As long as the reward lasted, on the panel's time axis: 20 s twice 10 s.
    EXPECT_NEAR(earnings.width, 2.0f * clicker.width, 1.0f);
    EXPECT_LT(earnings.Right(), clicker.x);
    EXPECT_GT(rare.width, 0.0f) << "a reward over at once still shows";
    // In one lane, below the purchases' lanes, inside the level's panel.
    EXPECT_FLOAT_EQ(earnings.Bottom(), clicker.Bottom());
    float lowestLaneMark = 0.0f;
    for (const ChartItem* item : ItemsOf(scene, Role::Purchase)) {
        // Marks on the money curve have the same role, so the key's start picks out the ones in
        // the lanes.
        if (item->key.rfind("lane/", 0) == 0) {
            lowestLaneMark = std::max(lowestLaneMark, std::get<MarkerShapeItem>(item->shape).centre.y);
        }
    }
    // The earnings box is the taller of the two and shares its bottom with the clicker's, so if
    // its top is below the lanes, the other one is too.
    EXPECT_GT(earnings.y, lowestLaneMark);
    const auto panels = ItemsOf(scene, Role::Panel);
    const auto panel =
        std::find_if(panels.begin(), panels.end(), [](const ChartItem* p) { return p->key == "curves/0/0"; });
    ASSERT_NE(panel, panels.end());
    EXPECT_TRUE(BoxOf(**panel).Contains(earnings));
}

// The percentage is measured against the human's time: (100 - 80) / 100 gives 20% sooner and (150
// - 100) / 100 gives 50% later. An unfinished run, the human's own run, and a call with no run to
// compare with get no percentage.
TEST(DurationPanel, AFinishedRunBesideTheHumansSaysHowMuchSoonerItFinished) {
    const LevelRun human = MakeRun(0, 0, "human", 100.0, true);
    const LevelRun offers = MakeRun(0, 0, "offers", 80.0, true);
    const LevelRun slow = MakeRun(0, 0, "tapper", 150.0, true);
    const LevelRun open = MakeRun(0, 0, "idle", 598.0, false);
    EXPECT_EQ(DurationLabel(offers, &human), "80 s, 20% sooner");
    EXPECT_EQ(DurationLabel(slow, &human), "150 s, 50% later");
    EXPECT_EQ(DurationLabel(open, &human), "not finished after 598 s");
    EXPECT_EQ(DurationLabel(human, &human), "100 s");
    EXPECT_EQ(DurationLabel(offers), "80 s");
    const LevelRuns level{0, 0, {open, human, offers}};
    // Comparing addresses shows that the result points into level.runs and is no copy, so it lasts
    // only as long as that vector is left alone. The idle run in front has to be passed over.
    EXPECT_EQ(FinishedHumanRun(level), &level.runs[1]);
}

// An unfinished run must not stretch the axis: on one of 900 s, a run of 80 s would fill less than
// a tenth of the width.
TEST(CurvePanel, TheTimeAxisEndsWithTheLongestFinishedRun) {
    LevelRuns level{0, 0, {MakeRun(0, 0, "human", 80.0, true), MakeRun(0, 0, "idle", 900.0, false)}};
    EXPECT_DOUBLE_EQ(CurveTimeSpan(level), 80.0);
    level.runs.push_back(MakeRun(0, 0, "tapper", 170.0, true));
    EXPECT_DOUBLE_EQ(CurveTimeSpan(level), 170.0);
    // Nothing finished: the whole of the longest run.
    const LevelRuns idle{0, 0, {MakeRun(0, 0, "idle", 900.0, false)}};
    EXPECT_DOUBLE_EQ(CurveTimeSpan(idle), 900.0);
}

TEST(RunGroups, WorldsAndLevelsInOrderAndKnownPoliciesFirst) {
    std::vector<LevelRun> runs = {MakeRun(1, 1, "offers", 10, true), MakeRun(1, 0, "tapper", 10, true),
                                  MakeRun(0, 0, "idle", 10, false),  MakeRun(1, 0, "human", 10, true),
                                  MakeRun(1, 0, "offers", 10, true), MakeRun(1, 0, "human", 11, true)};
    runs[0].levelIndex = 0;  // a level's place in the world's order decides, not its number
    runs[1].levelIndex = runs[3].levelIndex = runs[4].levelIndex = runs[5].levelIndex = 1;
    // The policies first appear as offers, tapper, idle, human, so the expected order cannot come
    // from the order of the runs.
    EXPECT_EQ(PolicyOrder(runs), (std::vector<std::string>{"human", "idle", "tapper", "offers"}));
    const std::vector<WorldRuns> worlds = GroupRuns(runs);
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[0].world, 0);
    ASSERT_EQ(worlds[1].levels.size(), 2u);
    EXPECT_EQ(worlds[1].levels[0].level, 1);
    // The second place holds level 0, because its levelIndex is 1.
    const auto& level0 = worlds[1].levels[1].runs;
    ASSERT_EQ(level0.size(), 4u);
    EXPECT_EQ(level0[0].policy, "human");
    // Two human runs of one level are both kept, next to each other and in the order they were
    // given.
    EXPECT_EQ(level0[0].gameSeconds, 10.0);
    EXPECT_EQ(level0[1].gameSeconds, 11.0);
    EXPECT_EQ(level0[2].policy, "tapper");
    EXPECT_EQ(level0[3].policy, "offers");
}

// maxSteps limits the gaps between ticks, not the ticks: 1200 in 6 steps of 200 has seven marks.
struct TickCase {
    double top;
    int maxSteps;
    std::vector<double> ticks;
};

// Steps are 1, 2 or 5 times a power of ten, and the smallest that reaches the top within maxSteps
// is expected. For 95 a step of 20 gets to 100 in five; for 101 it would need six, so the step
// becomes 50 and the axis ends at 150. A top of 0 still gets an axis, up to 1. The values are
// compared exactly.
TEST(Ticks, RoundStepsThatReachTheTop) {
    const std::vector<TickCase> cases = {
        {1200.0, 6, {0, 200, 400, 600, 800, 1000, 1200}},
        {95.0, 5, {0, 20, 40, 60, 80, 100}},
        {101.0, 5, {0, 50, 100, 150}},
        {3.0, 4, {0, 1, 2, 3}},
        {0.0, 4, {0, 0.5, 1}},
        {250000.0, 5, {0, 50000, 100000, 150000, 200000, 250000}},
        {7.0, 1, {0, 10}},
    };
    for (const TickCase& c : cases) EXPECT_EQ(RoundTicks(c.top, c.maxSteps), c.ticks) << c.top << " in " << c.maxSteps;
}

TEST(Ticks, ShortNumbers) {
    // 999999 must round up into the next unit and read "1M", not "1000k". Whole values drop the
    // decimal part, as in "1k".
    const std::vector<std::pair<double, std::string>> cases = {{0.0, "0"},          {0.5, "0.5"},     {950.0, "950"},
                                                               {1000.0, "1k"},      {1500.0, "1.5k"}, {20000.0, "20k"},
                                                               {2500000.0, "2.5M"}, {999999.0, "1M"}, {3e9, "3B"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(ShortNumber(value), text) << value;
    // Seconds stay whole numbers a designer reads as they are; only the last mark says the unit.
    EXPECT_EQ(SecondsLabel(1200.0, false), "1200");
    EXPECT_EQ(SecondsLabel(1200.0, true), "1200 s");
    EXPECT_EQ(SecondsLabel(0.5, true), "0.5 s");
    EXPECT_EQ(SecondsLabel(20000.0, false), "20k");
    EXPECT_EQ(MoneyLabel(2500.0), "$2.5k");
}

}  // namespace
}  // namespace vc::test
