#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "RenderTestWindow.h"
#include "platform/render/FrameFences.h"

namespace vc::render {
namespace {

void DrawSomething() {
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// However many frames a loop without vsync throws at the driver, no more than two are ever
// queued, and waiting leaves GL without an error.
TEST(FrameFences, TheWindowKeepsAtMostTwoFramesQueued) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 64, 64);
    EXPECT_EQ(window->Fences().Pending(), 0);
    for (int frame = 0; frame < 50; ++frame) {
        DrawSomething();
        window->Swap();
        EXPECT_LE(window->Fences().Pending(), FrameFences::kFramesInFlight - 1) << frame;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(FrameFences, EndingFramesWithoutWaitingStaysBounded) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, 64, 64);
    {
        FrameFences fences;
        for (int frame = 0; frame < 10; ++frame) {
            DrawSomething();
            fences.EndFrame();
            EXPECT_LE(fences.Pending(), FrameFences::kFramesInFlight);
        }
        EXPECT_EQ(fences.Pending(), FrameFences::kFramesInFlight);
        fences.WaitForRoom();
        EXPECT_EQ(fences.Pending(), FrameFences::kFramesInFlight - 1);
        // Going out of scope with fences still pending releases them.
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace vc::render
