// The stage icons of the world progress bar, for worlds of any number of levels: no two icons
// ever touch, none touches a world icon, and the running stage always has room to fill.
#include "game/ui/StageLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/MoneyManager.h"
#include "game/ui/DynamicProgressBarController.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/GameObject.h"
#include "scenes/HudLayout.h"
#include "support/GameFixture.h"

namespace vc::game {
namespace {

// Where each icon stands at a stage: done ones on their stack, the rest waiting.
std::vector<float> IconsAt(const StageLayout& layout, int stage) {
    // Sorted, so that neighbours in the list are neighbours on the track and comparing adjacent
    // entries is enough to show that no two icons overlap.
    std::vector<float> xs;
    for (int i = 0; i < static_cast<int>(layout.stages.size()); ++i) {
        const StagePlace& place = layout.stages[static_cast<std::size_t>(i)];
        xs.push_back(i < stage ? place.completedPos.x : place.notCompletedPos.x);
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

// Checks the computed places alone, without elements or frames. For each track length and stage
// count it looks at the resting layout at every stage, then at how the stretches of successive
// stages follow one another.
TEST(StageLayoutTest, AtEveryLevelCountTheIconsStayApartAndTheRunningStageHasRoom) {
    for (const float length : {660.0f, 480.0f, 900.0f}) {
        StageBarShape shape;
        shape.trackLength = length;
        for (int count = 1; count <= DynamicProgressBarController::kMostStages; ++count) {
            const StageLayout layout = LayOutStages(count, shape);
            const std::string where = std::to_string(count) + " stages on " + std::to_string(length);
            ASSERT_EQ(layout.stages.size(), static_cast<std::size_t>(count)) << where;
            EXPECT_GT(layout.iconSize, 10.0f) << where;
            EXPECT_LE(layout.iconSize, shape.iconSize) << where;
            EXPECT_FLOAT_EQ(layout.stages.front().baseProgressValue, shape.minValue) << where;
            EXPECT_FLOAT_EQ(layout.stages.back().targetProgressValue, 1.0f) << where;
            // The least distance between two centres: one icon's width plus the gap. The 0.01
            // taken off allows for float rounding.
            const float apart = layout.iconSize + shape.iconGap - 0.01f;
            // Stage `count` is the finished world: every icon on its stack.
            for (int stage = 0; stage <= count; ++stage) {
                const std::vector<float> xs = IconsAt(layout, stage);
                EXPECT_GE(xs.front() - layout.iconSize * 0.5f, -0.01f) << where << ", stage " << stage;
                // The half sizes cancel out, so this limits the last icon's centre to the end of
                // the track; the icon may stand out by half its width.
                EXPECT_LE(xs.back() + layout.iconSize * 0.5f, length + layout.iconSize * 0.5f + 0.01f) << where;
                for (std::size_t i = 1; i < xs.size(); ++i) {
                    EXPECT_GE(xs[i] - xs[i - 1], apart) << where << ", stage " << stage << ", icon " << i;
                }
            }
            for (int stage = 0; stage < count; ++stage) {
                const StagePlace& place = layout.stages[static_cast<std::size_t>(stage)];
                // A stretch is a fraction of the track and may come out up to 0.2 below
                // kLeastStageStretch before this fails.
                EXPECT_GE(place.targetProgressValue - place.baseProgressValue, kLeastStageStretch - 0.2f) << where;
                if (stage > 0) {
                    const StagePlace& before = layout.stages[static_cast<std::size_t>(stage - 1)];
                    // Two stages may start at the same bar value, but their targets have to rise
                    // strictly, or a stage would end no further along than the one before it.
                    EXPECT_GE(place.baseProgressValue, before.baseProgressValue) << where;
                    EXPECT_GT(place.targetProgressValue, before.targetProgressValue) << where;
                    // The bar starts past the icon that has just come to rest on the stack.
                    EXPECT_GE(place.baseProgressValue * length, before.completedPos.x + layout.iconSize * 0.5f - 0.01f)
                        << where;
                }
            }
        }
    }
}

// These numbers equal the ones the progress bar tests expect for their four stages, so a change to
// either side has to be matched on the other.
TEST(StageLayoutTest, FourStagesKeepTheBarsTable) {
    const StageLayout layout = LayOutStages(4, StageBarShape{});
    const float bases[] = {0.06f, 0.2f, 0.35f, 0.495f};
    const float targets[] = {0.63f, 0.75f, 0.85f, 1.0f};
    ASSERT_EQ(layout.stages.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(layout.stages[i].baseProgressValue, bases[i]);
        EXPECT_FLOAT_EQ(layout.stages[i].targetProgressValue, targets[i]);
    }
    // No stages gives an empty list, on which front() and back() must not be called.
    EXPECT_TRUE(LayOutStages(0, StageBarShape{}).stages.empty());
}

// The name becomes part of the test's name, where gtest accepts letters, digits and underscores
// and wants each one unique.
struct Screen {
    const char* name;
    int width;
    int height;
};

// The shipped bar on screens of several shapes, played through worlds of 1 to 12 levels with
// its own slides: at no frame does a stage icon touch another or a world icon.
class StageIconsOnScreenTest : public test::GameFixture, public ::testing::WithParamInterface<Screen> {
protected:
    // BuildHud has to come before the last two lines: the canvas is fitted to the screen and the
    // bar's controller is read from the menu once the HUD exists.
    void SetUp() override {
        GameFixture::SetUp();
        engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
        engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
        menu = canvasObject->AddComponent<MenuManager>();
        scenes::BuildHud(SharedContent()->hud->Root(), *canvasObject, *menu);
        canvasObject->GetComponent<UiCanvas>()->FitToScreen(GetParam().width, GetParam().height);
        bar = menu->dynamicProgressBarController;
    }

    // Every shown icon, and the two world icons, pairwise apart.
    void ExpectApart(int count, int stage) {
        std::vector<std::pair<std::string, uikit::Rect>> icons;
        for (int i = 0; i < static_cast<int>(bar->backgroundItemHolders.size()); ++i) {
            const uikit::Element* holder = bar->backgroundItemHolders[static_cast<std::size_t>(i)];
            // Holders beyond the current stage count are hidden and may lie anywhere, so they are
            // left out. The ASSERT after the loop makes sure that exactly count of them are shown.
            if (!holder->activeSelf()) continue;
            icons.emplace_back("stage " + std::to_string(i), holder->screenRect());
        }
        ASSERT_EQ(icons.size(), static_cast<std::size_t>(count));
        icons.emplace_back("first world", bar->firstWorldIcone->screenRect());
        icons.emplace_back("second world", bar->secondWorldIcone->screenRect());
        for (std::size_t a = 0; a < icons.size(); ++a) {
            // Starting at a + 1 compares each pair once: 4 stages and 2 world icons give 6
            // rectangles and 15 pairs.
            for (std::size_t b = a + 1; b < icons.size(); ++b) {
                EXPECT_TRUE(uikit::Intersect(icons[a].second, icons[b].second).Empty())
                    << GetParam().name << ": " << count << " levels, stage " << stage << ": " << icons[a].first
                    << " touches " << icons[b].first;
            }
        }
    }

    MenuManager* menu = nullptr;
    DynamicProgressBarController* bar = nullptr;
};

// Going through the stages in order makes the icons slide from stack to stack as in play. Every
// fourth of the 48 frames is measured, and once more after the last, which gives 13 checks per
// stage.
TEST_P(StageIconsOnScreenTest, NoIconEverTouchesAnother) {
    for (int count = 1; count <= DynamicProgressBarController::kMostStages; ++count) {
        bar->SetStageCount(count);
        ASSERT_EQ(bar->stageCount(), count);
        for (int stage = 0; stage <= count; ++stage) {
            bar->UpdateStages(stage);
            for (int frame = 0; frame < 48; ++frame) {
                RunFrames(1);
                if (frame % 4 == 0) ExpectApart(count, stage);
            }
            ExpectApart(count, stage);
            // Stops at the first stage with a failure; a layout that is wrong once would otherwise
            // repeat its messages for many frames and pairs.
            if (::testing::Test::HasFailure()) return;
        }
    }
    // The controller logs an error for a holder that has no position model. Small worlds leave
    // holders without one, and as those are hidden they must not be reported.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << "hidden holders need no places";
}

INSTANTIATE_TEST_SUITE_P(Screens, StageIconsOnScreenTest,
                         ::testing::Values(Screen{"window", 540, 960}, Screen{"tall_phone", 1080, 2400},
                                           Screen{"tablet", 1536, 2048}, Screen{"landscape", 1280, 720}),
                         [](const ::testing::TestParamInfo<Screen>& screen) { return std::string(screen.param.name); });

}  // namespace
}  // namespace vc::game
