// The desktop advert and the banner as the window draws them, over the game's picture. With
// VC_PANEL_SHOTS naming a folder, the pictures are kept there too.
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/raster/TrueTypeFont.h"
#include "platform/render/RenderTestWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/vendors/DesktopAdScreen.h"
#include "support/PngFile.h"

namespace vc::vendors {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Draws a DesktopAdScreen into a real GL window and hands the pixels to the tests, which compare
// colours within loose bounds rather than whole pictures.
class DesktopAdDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = ::vc::test::OpenTestWindow(kWidth, kHeight, error);
        // The skip leaves SetUp at once and the test body does not run. TearDown still does, with
        // both pointers null, which reset accepts.
        if (!window) GTEST_SKIP() << "no GL context here: " << error;
        engine::Screen::SetSize(kWidth, kHeight);
        ui = render::UiRenderer::Create(error,
                                        std::filesystem::path(VC_SOURCE_ROOT) / "content" / raster::kGameFontFile);
        ASSERT_NE(ui, nullptr) << error;
    }
    void TearDown() override {
        // The renderer goes first because its GL resources need the context that the window holds.
        ui.reset();
        window.reset();
    }

    // Draws one frame over a cleared background and returns the back buffer. The buffers are not
    // swapped before reading, since a swap may leave the back buffer's content undefined.
    render::Image DrawAndKeep(const std::string& shotName) {
        const glm::ivec2 size = window->DrawableSize();
        // The game's sky stands in for the game behind the advert.
        glClearColor(0.35f, 0.55f, 0.85f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<uikit::DrawCommand> commands;
        screen.CollectDrawCommands(commands);
        ui->Draw(commands, size);
        if (const char* shots = std::getenv("VC_PANEL_SHOTS")) {
            std::filesystem::create_directories(shots);
            std::string error;
            const std::filesystem::path path =
                std::filesystem::path(shots) / fmt::format("{}-{}x{}.png", shotName, size.x, size.y);
            EXPECT_TRUE(render::Screenshot(path, size, error)) << error;
        }
        return render::ReadBackBuffer(size);
    }
    // Interface points count y up from the bottom while image rows count down from the top, so y 8
    // in a picture 1280 high is row 1271. The point is used directly as a pixel, so the drawable
    // must have the size given to Screen.
    static ::vc::test::Rgb At(const render::Image& image, glm::vec2 point) {
        return ::vc::test::PixelAt(image, static_cast<int>(point.x), image.height - 1 - static_cast<int>(point.y));
    }

    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::UiRenderer> ui;
    DesktopAdScreen screen;
};

TEST_F(DesktopAdDrawingTest, TheAdvertCoversTheGameWithItsCardAndCloseControl) {
    screen.ShowBanner("Ad: Storm Watch Weekly");
    screen.ShowAdvert(
        {"Rewarded advert", "Cube Bakery", "Fresh voxels, baked every morning", {0.93f, 0.55f, 0.18f, 1.0f}});
    screen.SetTimeLeft(5.0f, 0.62f, true);
    const render::Image image = DrawAndKeep("advert");
    // The sample lies 150 pixels below the button's centre. The card colour is about 237 red and
    // 46 blue out of 255, well within the bounds.
    const ::vc::test::Rgb card = At(image, screen.creativeButton().screenRect().Center() + glm::vec2(0.0f, -150.0f));
    EXPECT_GT(card.r, 200);
    EXPECT_LT(card.b, 90) << "the card's orange";
    // Sampled near the bottom-left corner, where the uncovered sky would add up to about 446.
    const ::vc::test::Rgb backdrop = At(image, {8.0f, 8.0f});
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 80) << "nothing of the sky shows through";
    const uikit::Rect close = screen.closeButton().screenRect();
    const ::vc::test::Rgb control = At(image, {close.x + 6.0f, close.y + 6.0f});
    EXPECT_GT(control.b, backdrop.b + 20) << "the close control stands out of the backdrop";
}

TEST_F(DesktopAdDrawingTest, TheBannerIsAStripAlongTheBottomAndTheGameShowsAboveIt) {
    screen.SetBannerColor({0.0f, 0.0f, 0.0f, 1.0f});
    screen.ShowBanner("Ad: Skyline Tours");
    const render::Image image = DrawAndKeep("banner");
    const uikit::Rect strip = screen.bannerButton().screenRect();
    // Four pixels inside the strip, which was set to opaque black, so the sum should be close to
    // zero.
    const ::vc::test::Rgb inStrip = At(image, {4.0f, strip.y + 4.0f});
    EXPECT_LT(inStrip.r + inStrip.g + inStrip.b, 30);
    // Twenty pixels above the strip the cleared background should remain, with a blue of about
    // 217.
    const ::vc::test::Rgb above = At(image, {4.0f, strip.yMax() + 20.0f});
    EXPECT_GT(above.b, 180) << "the sky";
}

}  // namespace
}  // namespace vc::vendors
