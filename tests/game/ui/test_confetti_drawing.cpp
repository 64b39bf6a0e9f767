// The confetti burst as the window draws it; needs a window, so it runs with the drawing tests.
#include "game/ui/ConfettiBurst.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/RenderTestScene.h"
#include "scenes/EffectPrefabs.h"

namespace vc::game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The burst as the window draws it: many pieces of the party colours over the sky.
class ConfettiDrawingTest : public render::test::RenderTestScene {};

int WarmPixels(const render::Image& image) {
    int warm = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const render::test::Rgb p = render::test::PixelAt(image, x, y);
            // Reds, pinks, oranges and yellows: nothing of the blue sky is.
            if (p.r > 120 && p.r > p.b + 40) ++warm;
        }
    }
    return warm;
}

TEST_F(ConfettiDrawingTest, TheRendererDrawsTheBurstInItsColours) {
    renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);
    LookFrom({0.0f, 4.0f, -20.0f}, {0.0f, 6.0f, 0.0f});
    const render::Image before = Draw(*renderer);
    EXPECT_EQ(WarmPixels(before), 0);

    engine::Ref<engine::GameObject> confetti = engine::Instantiate(scenes::ConfettiEffect(), nullptr);
    confetti->SetActive(false);
    confetti->transform().SetPosition({0.0f, 0.0f, 0.0f});
    confetti->SetActive(true);
    for (int i = 0; i < 20; ++i) engineInstance->Frame(kFrame);
    const render::Image during = Draw(*renderer);
    EXPECT_EQ(renderer->Stats().particles, confetti->GetComponent<ConfettiBurst>()->pieces);
    EXPECT_GT(WarmPixels(during), 40);
}

}  // namespace
}  // namespace vc::game
