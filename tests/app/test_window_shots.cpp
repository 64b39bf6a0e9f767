// The game drawn in a real (offscreen) window: the picture is not blank and the interface is
// where the shipped layout puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "WindowView.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "game/ui/UiCanvas.h"
#include "platform/render/RenderTestScene.h"
#include "platform/render/RenderTestWindow.h"
#include "platform/uikit/Canvas.h"
#include "scenes/GameContent.h"
#include "scenes/HudLayout.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

// A picture read in the interface's space: pixels from the bottom left.
struct Picture {
    render::Image image;
    int width = 0;
    int height = 0;

    glm::ivec3 At(glm::vec2 point) const {
        const int x = std::clamp(static_cast<int>(point.x), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(point.y), 0, height - 1);
        const render::test::Rgb pixel = render::test::PixelAt(image, x, y);
        return {pixel.r, pixel.g, pixel.b};
    }
};

Picture Load(const std::filesystem::path& path) {
    Picture picture;
    picture.image = render::test::DecodePng(path);
    picture.width = picture.image.width;
    picture.height = picture.image.height;
    return picture;
}

// The tests' context: desktop, or ES in the second run.
bool TestsRunInEs() { return test::TestGlApi() == render::GlApi::Es; }

class WindowShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        ViewRequest request;
        request.gl = TestsRunInEs() ? GlChoice::Es : GlChoice::Desktop;
        request.contentFolder = scenes::FindContentFolder("");
        if (!vortex::OpenWindowView(request, error)) {
            GTEST_SKIP() << "no " << render::GlApiName(test::TestGlApi()) << " GL context here: " << error;
        }
    }

    // Runs `vortex` for some frames in its window and returns the last one's picture, of a phone's
    // size unless told (the store-like size costs a sanitizer build seconds per test).
    Picture Run(int frames, const std::string& shotSize = "360x640", const std::vector<std::string>& more = {}) {
        const std::filesystem::path shot = folder.path() / "shot.png";
        std::vector<std::string> arguments{
            "--frames",     std::to_string(frames), "--seed",     "5",
            "--screenshot", shot.string(),          "--data-dir", (folder.path() / "data").string()};
        if (!shotSize.empty()) arguments.insert(arguments.end(), {"--shot-size", shotSize});
        if (TestsRunInEs()) arguments.insert(arguments.end(), {"--gl", "es"});
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ParseResult parsed = ParseRunOptions(arguments);
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
        std::FILE* out = std::tmpfile();
        GameRunner runner(parsed.options, "", out);
        runner.SetViewFactory(vortex::OpenWindowView);
        EXPECT_EQ(runner.Run(), 0);
        std::fclose(out);
        return Load(shot);
    }

    // The shipped layout laid out on a screen of the picture's size, showing `panel`.
    void LayOut(const Picture& picture, const char* panel) {
        const auto document = content::ContentDocument::Load(scenes::FindContentFolder("") / "hud.json");
        canvas = std::make_unique<uikit::Canvas>(game::UiCanvas::kReferenceResolution);
        uikit::ReadLayout(document->Root().Field("elements"), canvas->root(), scenes::HudLayoutTypes());
        canvas->SetMatchWidthOrHeight(game::UiCanvas::MatchFor(picture.width, picture.height));
        canvas->SetScreenSize(picture.width, picture.height);
        canvas->root().Find(panel)->SetActive(true);
    }
    uikit::Rect RectOf(const std::string& path) const { return canvas->root().Find(path)->screenRect(); }
    static glm::vec2 Inside(const uikit::Rect& rect, float u, float v) {
        return {rect.x + rect.width * u, rect.y + rect.height * v};
    }

    test::TempFolder folder;
    test::LogCapture log;
    std::unique_ptr<uikit::Canvas> canvas;
};

TEST_F(WindowShotTest, PicturesAreExactlyTheSizeAskedForStoreLikeUnlessTold) {
    const Picture store = Run(2, "");
    EXPECT_EQ(store.width, 1080);
    EXPECT_EQ(store.height, 1920);
    const Picture lying = Run(2, "640x360");
    EXPECT_EQ(lying.width, 640);
    EXPECT_EQ(lying.height, 360);
}

TEST_F(WindowShotTest, WhileLoadingTheLoadingScreenCoversTheWindowAndItsBarFills) {
    const Picture picture = Run(40);
    ASSERT_GT(picture.width, 0) << "no picture was written";
    // The interface's font is the one shipped with the content, not a stand-in.
    EXPECT_FALSE(log.Mentions(engine::LogType::Warning, "UI font"));
    LayOut(picture, "LoadingPanel");
    // The panel's blue at two far corners.
    for (const glm::vec2 corner : {glm::vec2(8.0f, 8.0f), glm::vec2(static_cast<float>(picture.width) - 8.0f,
                                                                    static_cast<float>(picture.height) - 8.0f)}) {
        const glm::ivec3 colour = picture.At(corner);
        EXPECT_NEAR(colour.r, 0x3E, 14);
        EXPECT_NEAR(colour.g, 0x7C, 14);
        EXPECT_NEAR(colour.b, 0xC9, 14);
    }
    // The bar's filled start is yellow, its empty end is not.
    const uikit::Rect bar = RectOf("LoadingPanel/Safe/Bar");
    const glm::ivec3 filled = picture.At(Inside(bar, 0.04f, 0.5f));
    EXPECT_GT(filled.r, 190);
    EXPECT_GT(filled.g, 150);
    EXPECT_LT(filled.b, 150);
    const glm::ivec3 empty = picture.At(Inside(bar, 0.96f, 0.5f));
    EXPECT_FALSE(empty.r > 190 && empty.g > 150 && empty.b < 150) << "the bar is not full yet";
}

TEST_F(WindowShotTest, TheOpenPanelOptionShowsThePopUpOverThePlayScreen) {
    const Picture picture = Run(480, "360x640", {"--open-panel", "missions"});
    ASSERT_GT(picture.width, 0) << "no picture was written";
    LayOut(picture, "GamePlayPanel");
    const std::string card = "GamePlayPanel/MissionsPopUp/Safe/Card";
    // The list's pale ground over the middle of the screen, where the city was.
    const glm::ivec3 list = picture.At(Inside(RectOf(card + "/List"), 0.5f, 0.5f));
    EXPECT_GT(std::min({list.r, list.g, list.b}), 200);
    // The timer's dark pill at the card's foot, and the red close control at its corner.
    const glm::ivec3 timer = picture.At(Inside(RectOf(card + "/TimerRow"), 0.06f, 0.5f));
    EXPECT_LT(std::max({timer.r, timer.g, timer.b}), 90);
    const glm::ivec3 close = picture.At(Inside(RectOf(card + "/Close"), 0.5f, 0.15f));
    EXPECT_GT(close.r, close.g + 80);
}

TEST_F(WindowShotTest, InPlayTheCityFillsTheFrameAndTheHudSitsWhereTheLayoutPutsIt) {
    // No advert loads, so no banner raises the buttons.
    const Picture picture = Run(480, "360x640", {"--ads", "fail"});
    ASSERT_GT(picture.width, 0) << "no picture was written";
    LayOut(picture, "GamePlayPanel");

    // The city: a middle block of the frame holds many colours, not a cleared screen.
    std::set<int> colours;
    for (int y = picture.height * 2 / 5; y < picture.height * 3 / 5; y += 3) {
        for (int x = picture.width / 4; x < picture.width * 3 / 4; x += 3) {
            const glm::ivec3 c = picture.At({static_cast<float>(x), static_cast<float>(y)});
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    }
    EXPECT_GT(colours.size(), 40u);

    // The three upgrade buttons at the bottom in their own colours: blue, orange, green.
    const std::string buttons = "GamePlayPanel/Safe/UpgradeButtons/";
    const glm::ivec3 radius = picture.At(Inside(RectOf(buttons + "Radius"), 0.08f, 0.5f));
    const glm::ivec3 speed = picture.At(Inside(RectOf(buttons + "Speed"), 0.08f, 0.5f));
    const glm::ivec3 income = picture.At(Inside(RectOf(buttons + "Income"), 0.08f, 0.5f));
    EXPECT_GT(radius.b, radius.r + 60) << "radius button";
    EXPECT_GT(speed.r, speed.b + 80) << "speed button";
    EXPECT_GT(income.g, income.r + 60) << "income button";
    EXPECT_LT(RectOf(buttons + "Radius").yMax(), static_cast<float>(picture.height) * 0.25f) << "at the bottom";

    // The money pill at the top: dark and blue-ish over whatever the camera sees.
    const uikit::Rect money = RectOf("GamePlayPanel/Safe/Money");
    EXPECT_GT(money.y, static_cast<float>(picture.height) * 0.85f) << "at the top";
    const glm::ivec3 pill = picture.At(Inside(money, 0.85f, 0.5f));
    EXPECT_LT(pill.r, 130);
    EXPECT_GE(pill.b, pill.r);
}

TEST_F(WindowShotTest, WithTheBannerUpTheUpgradeButtonsStandClearAboveIt) {
    const Picture picture = Run(480);
    ASSERT_GT(picture.width, 0) << "no picture was written";
    LayOut(picture, "GamePlayPanel");
    // Where the menu puts the group while a banner shows.
    const auto document = content::ContentDocument::Load(scenes::FindContentFolder("") / "hud.json");
    const float risen = document->Root().Field("upgradeButtons").Float("risenYAnchorAndroid");
    uikit::Element& group = *canvas->root().Find("GamePlayPanel/Safe/UpgradeButtons");
    group.SetAnchors({group.anchorMin().x, risen}, {group.anchorMax().x, risen});

    // The banner: a dark strip along the bottom.
    const glm::ivec3 banner = picture.At({static_cast<float>(picture.width) * 0.5f, 3.0f});
    EXPECT_LT(banner.r + banner.g + banner.b, 120) << "banner";
    // The buttons in their own colours above it, down to their lower edge.
    const std::string buttons = "GamePlayPanel/Safe/UpgradeButtons/";
    const uikit::Rect speedRect = RectOf(buttons + "Speed");
    const glm::ivec3 speed = picture.At(Inside(speedRect, 0.08f, 0.5f));
    EXPECT_GT(speed.r, speed.b + 80) << "speed button";
    const glm::ivec3 lip = picture.At({speedRect.x + speedRect.width * 0.5f, speedRect.y + 2.0f});
    EXPECT_GT(lip.r, lip.b + 60) << "the button's lower edge is not under the banner";
    const glm::ivec3 income = picture.At(Inside(RectOf(buttons + "Income"), 0.08f, 0.5f));
    EXPECT_GT(income.g, income.r + 60) << "income button";
}

}  // namespace
}  // namespace vc::app
