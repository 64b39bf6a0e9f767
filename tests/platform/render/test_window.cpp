#include <gtest/gtest.h>

#include "RenderTestWindow.h"
#include "platform/engine/Camera.h"
#include "platform/render/Window.h"

namespace vc::render {
namespace {

TEST(Window, OpensUprightFittingTheDisplay) {
    struct Case {
        int displayWidth;
        int displayHeight;
        glm::ivec2 size;
    };
    const Case cases[] = {
        {0, 0, {540, 960}},        // unknown display
        {1920, 1080, {540, 960}},  // 972 px of room: the full size fits
        {1366, 768, {388, 691}},   // shrunk to nine tenths of the height
        {400, 2000, {360, 640}},   // a narrow display limits the width
    };
    for (const Case& c : cases) {
        const glm::ivec2 size = PortraitWindowSize(c.displayWidth, c.displayHeight);
        EXPECT_EQ(size, c.size) << c.displayWidth << " x " << c.displayHeight;
        EXPECT_LE(size.x * 16, size.y * 9 + 16);
        EXPECT_LE(size.x, 540);
    }
}

TEST(Window, OffscreenWindowHasAContextAndSetsTheScreenSize) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 72, 128);
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(72, 128));
    EXPECT_EQ(engine::Screen::width(), 72);
    EXPECT_EQ(engine::Screen::height(), 128);
    EXPECT_NE(window->Description().find("OpenGL"), std::string::npos);
    // A second window shares video with the first; closing one leaves the other working.
    std::string error;
    auto second = test::OpenTestWindow(36, 64, error);
    ASSERT_NE(second, nullptr) << error;
    second.reset();
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(72, 128));
}

}  // namespace
}  // namespace vc::render
