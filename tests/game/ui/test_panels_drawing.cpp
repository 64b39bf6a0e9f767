// The achievement and mission pop-ups as the window draws them, on a tall phone screen and a
// small one. With VC_PANEL_SHOTS naming a folder, the pictures are kept there too.
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/MoneyManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiCanvas.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/raster/TrueTypeFont.h"
#include "platform/render/RenderTestWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "scenes/GameContent.h"
#include "scenes/HudLayout.h"
#include "support/PngFile.h"
#include "support/TempFolder.h"

namespace vc::game {
namespace {

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
struct ScreenCase {
    const char* name;
    int width;
    int height;
};

// Collectable follows from the numbers here: 75 of 60 is ready and 9 of 25 is not.
AchivementConfiguration Entry(int id, const char* name, const char* description, const char* icon, int count, int goal,
                              float reward) {
    AchivementConfiguration record;
    record.achivementID = id;
    record.achivementName = name;
    record.achivementDescription = description;
    record.collectionIcone = icon;
    record.rewardIcone = "coin";
    record.achievementProgressCount = count;
    record.achievementGoal = goal;
    record.canCollect = count >= goal;
    record.reward = reward;
    return record;
}

class PanelsDrawingTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        const ScreenCase& screen = GetParam();
        std::string error;
        window = ::vc::test::OpenTestWindow(screen.width, screen.height, error);
        // Without a GL context the set-up stops here and the test body is skipped. TearDown still
        // runs, and resetting the empty pointers does nothing.
        if (!window) GTEST_SKIP() << "no GL context here: " << error;
        // Set before the engine and the MoneyManager exist, so that whatever they keep goes to the
        // temporary folder.
        engine::Application::SetPersistentDataPath(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        engine::Screen::SetSize(screen.width, screen.height);
        engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
        canvasObject = engine::GameObject::Create("Canvas");
        menu = canvasObject->AddComponent<MenuManager>();
        const auto hud = content::ContentDocument::Load(scenes::FindContentFolder("") / "hud.json");
        scenes::BuildHud(hud->Root(), *canvasObject, *menu);
        canvasObject->GetComponent<UiCanvas>()->FitToScreen(screen.width, screen.height);
        // Needs the window's GL context, so it comes after the window is open.
        ui = render::UiRenderer::Create(error, scenes::FindContentFolder("") / raster::kGameFontFile);
        ASSERT_NE(ui, nullptr) << error;
        menu->TogglePanel(PanelType::GamePlay, true);
        menu->loadingPanel->SetActive(false);
    }
    void TearDown() override {
        // The renderer goes first, while the GL context it was created in still exists. The window
        // follows, and the engine with the menu's objects comes last.
        ui.reset();
        window.reset();
        engineInstance.reset();
    }

    render::Image DrawAndKeep(const std::string& shotName) {
        const glm::ivec2 size = window->DrawableSize();
        // The clear colour helps the checks. It is about 89 red to 217 blue, so an entry that was
        // not drawn fails both the warm test and the plain test.
        glClearColor(0.35f, 0.55f, 0.85f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui->Draw(canvasObject->GetComponent<UiCanvas>()->canvas(), size);
        // The picture is taken from the same drawn frame that is read back below, under a name
        // such as "missions-720x1280.png". An unset variable skips the step.
        if (const char* shots = std::getenv("VC_PANEL_SHOTS")) {
            std::filesystem::create_directories(shots);
            std::string error;
            const std::filesystem::path path =
                std::filesystem::path(shots) / fmt::format("{}-{}x{}.png", shotName, size.x, size.y);
            EXPECT_TRUE(render::Screenshot(path, size, error)) << error;
        }
        return render::ReadBackBuffer(size);
    }

    // The colour a bit in from an entry's left edge, between its edge and its icon.
    ::vc::test::Rgb BackgroundOf(const render::Image& image, const AchievementUIConfig& entry) const {
        const uikit::Rect rect = entry.contentHolder.container->screenRect();
        const float scale = canvasObject->GetComponent<UiCanvas>()->canvas().scaleFactor();
        // The entry's rectangle is already in screen pixels, but the 185 is in layout units and
        // must be scaled.
        const int x = static_cast<int>(rect.x + 185.0f * scale);
        const int yFromBottom = static_cast<int>(rect.y + rect.height * 0.5f);
        // Screen y counts from the bottom and image rows from the top, so the row is flipped: on a
        // screen 1920 high, y 0 is row 1919.
        return ::vc::test::PixelAt(image, x, image.height - 1 - yFromBottom);
    }

    ::vc::test::TempFolder folder;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<engine::Engine> engineInstance;
    std::unique_ptr<render::UiRenderer> ui;
    engine::GameObject* canvasObject = nullptr;
    MenuManager* menu = nullptr;
};

TEST_P(PanelsDrawingTest, TheAchievementsShowTheCollectableEntryFirstOnItsWarmBackground) {
    menu->UpdateAchievementUI(Entry(0, "City Eater", "Take {0} blocks", "voxels", 1840, 5000, 1500.0f));
    menu->UpdateAchievementUI(Entry(11, "District Down", "Finish {0} levels", "levels", 2, 5, 2500.0f));
    menu->UpdateAchievementUI(Entry(13, "Drummer", "Tap for {0} seconds", "taps", 75, 60, 800.0f));
    menu->UpdateAchievementUI(Entry(20, "Crowd Pleaser", "Catch {0} people", "people", 31, 50, 1200.0f));
    menu->UpdateAchievementUI(Entry(22, "Traffic Jam", "Catch {0} cars", "cars", 9, 25, 1800.0f));
    menu->UpdateAchievementUI(Entry(26, "Sky High", "Catch {0} flying things", "flying", 3, 10, 3000.0f));
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Achievements));
    const render::Image image = DrawAndKeep("achievements");
    // Entry 13 is the one past its goal, so it must come ahead of 0 and 11 despite its higher id.
    // The two samples below rely on this order.
    ASSERT_EQ(menu->achievementUIConfigs.front().id, 13);
    const ::vc::test::Rgb ready = BackgroundOf(image, menu->achievementUIConfigs[0]);
    const ::vc::test::Rgb plain = BackgroundOf(image, menu->achievementUIConfigs[1]);
    // The two limits cannot both hold for one colour: red must lead blue by more than 40 here, and
    // the two must lie within 30 of each other on a plain entry.
    EXPECT_GT(ready.r, ready.b + 40) << "the entry to collect is warm";
    EXPECT_LT(std::abs(plain.r - plain.b), 30) << "the others are plain";
}

TEST_P(PanelsDrawingTest, TheMissionsShowTheirEntriesAndTheTimeToTheNextSet) {
    AchivementConfiguration collected = Entry(27, "Tidy Streets", "Catch {0} street props", "props", 30, 30, 900.0f);
    collected.isFinished = true;
    // Opened before the timer is set, because the menu leaves the timer's text alone while the
    // pop-ups are closed.
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Missions));
    menu->SetupNewMissionUIConfig({Entry(22, "Rush Hour", "Catch {0} cars", "cars", 25, 25, 1200.0f),
                                   Entry(13, "Keep Tapping", "Tap for {0} seconds", "taps", 14, 45, 600.0f),
                                   collected});
    menu->UpdateMissionTimer(engine::TimeSpan::FromParts(0, 0, 7, 42));
    const render::Image image = DrawAndKeep("missions");
    EXPECT_EQ(menu->missionTimerText->text, "Next missions in 00:07:42");
    // Entry 0 is the mission at 25 of 25 and entry 1 the one at 14 of 45, so these samples compare
    // a ready background with a plain one.
    const ::vc::test::Rgb ready = BackgroundOf(image, menu->missionUIConfigs[0]);
    EXPECT_GT(ready.r, ready.b + 40);
    const ::vc::test::Rgb underWay = BackgroundOf(image, menu->missionUIConfigs[1]);
    EXPECT_LT(std::abs(underWay.r - underWay.b), 30);
}

TEST_P(PanelsDrawingTest, ThePlayScreenShowsBothButtonsWithTheirBadges) {
    // No listener is set and no frame runs here, so the test switches the buttons on and passes
    // the badge counts itself.
    menu->achievementBtn->SetActive(true);
    menu->missionBtn->SetActive(true);
    menu->UpdateCollectBadges(2, 1);
    const render::Image image = DrawAndKeep("hud-buttons");
    // The badge's red, over the button's corner.
    const uikit::Rect badge = menu->achievementBadge->screenRect();
    // Sampled a fifth of the way in from the left at half height, with the row flipped as for the
    // entries.
    const ::vc::test::Rgb red = ::vc::test::PixelAt(image, static_cast<int>(badge.x + badge.width * 0.2f),
                                                    image.height - 1 - static_cast<int>(badge.y + badge.height * 0.5f));
    // The clear colour has less red than green, so a badge that was not drawn cannot pass.
    EXPECT_GT(red.r, red.g + 80);
}

// Both screens have the same 9 to 16 shape, the second at two thirds of the size, so the second
// run checks the scaling of the same layout.
INSTANTIATE_TEST_SUITE_P(Screens, PanelsDrawingTest,
                         ::testing::Values(ScreenCase{"Phone1080", 1080, 1920}, ScreenCase{"Phone720", 720, 1280}),
                         [](const ::testing::TestParamInfo<ScreenCase>& shown) {
                             return std::string(shown.param.name);
                         });

}  // namespace
}  // namespace vc::game
