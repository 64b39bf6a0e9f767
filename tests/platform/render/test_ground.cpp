// The ground: a paving pattern in the ground's own colour that the material's texture offset
// moves, as the levels of a city set it.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestScene.h"
#include "platform/engine/MeshRenderer.h"

namespace vc::render::test {
namespace {

class GroundTest : public RenderTestScene {
protected:
    void MakeGround(const glm::vec4& color) {
        engine::GameObject* object = engine::GameObject::Create("Ground_Test");
        ground = object->AddComponent<engine::MeshRenderer>();
        ground->meshName = kGroundMeshName;
        ground->material().SetColor("_Color", color);
        // High enough above the ground that a view holds a few of the pattern's tiles.
        LookFrom({0.0f, 60.0f, 0.0f}, {0.0f, 0.0f, 0.1f});
    }

    // Mean and spread of each channel over the picture.
    static void Measure(const Image& image, glm::vec3& mean, glm::vec3& low, glm::vec3& high) {
        mean = glm::vec3(0.0f);
        low = glm::vec3(255.0f);
        high = glm::vec3(0.0f);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Rgb p = PixelAt(image, x, y);
                const glm::vec3 c(static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b));
                mean += c;
                low = glm::min(low, c);
                high = glm::max(high, c);
            }
        }
        mean /= static_cast<float>(image.width * image.height);
    }

    engine::MeshRenderer* ground = nullptr;
};

TEST_F(GroundTest, TextureOffsetMovesThePatternAndKeepsTheColour) {
    renderer = MakeRenderer();
    ASSERT_TRUE(renderer);
    const glm::vec4 color{0.36f, 0.42f, 0.33f, 1.0f};
    MakeGround(color);

    const Image start = Draw(*renderer);
    EXPECT_EQ(renderer->Stats().grounds, 1);
    glm::vec3 mean, low, high;
    Measure(start, mean, low, high);
    // The whole view is ground: a pattern (not one flat colour) that stays close to the ground's
    // lit colour everywhere, and stays green (the bluish sky light lifts its blue over its red).
    EXPECT_GT(high.g - low.g, 4.0f);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GT(low[channel], mean[channel] * 0.75f) << channel;
        EXPECT_LT(high[channel], mean[channel] * 1.25f) << channel;
    }
    EXPECT_GT(mean.g, mean.r);
    EXPECT_GT(mean.g, mean.b);

    // Each of a city's level offsets puts the pattern somewhere else; the same offset, the same place.
    const glm::vec2 offsets[] = {{0.25f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.25f}};
    for (const glm::vec2& offset : offsets) {
        SCOPED_TRACE(offset.x + offset.y * 10.0f);
        ground->material().SetTextureOffset(kGroundTextureName, offset);
        const Image moved = Draw(*renderer);
        EXPECT_GT(CountDifferentPixels(start, moved, 2), kWidth * kHeight / 10);
        glm::vec3 movedMean, movedLow, movedHigh;
        Measure(moved, movedMean, movedLow, movedHigh);
        // Moved, not recoloured: the mean colour is much the same.
        EXPECT_LT(glm::length(movedMean - mean), 6.0f);
    }
    ground->material().SetTextureOffset(kGroundTextureName, glm::vec2(0.0f));
    EXPECT_EQ(CountDifferentPixels(start, Draw(*renderer), 0), 0);
}

TEST_F(GroundTest, GroundIsHiddenBehindWhatStandsOnItAndFogged) {
    renderer = MakeRenderer();
    ASSERT_TRUE(renderer);
    MakeGround({0.36f, 0.42f, 0.33f, 1.0f});
    // A red slab above the ground in the middle of the view.
    PutBox({-4, 10, -4}, {3, 10, 3}, voxel::Color32{220, 30, 30, 255});
    Image image = Draw(*renderer);
    EXPECT_TRUE(IsRed(PixelAtPoint(image, {0.0f, 11.0f, 0.0f})));
    EXPECT_FALSE(IsRed(PixelAtPoint(image, {0.0f, 0.0f, 15.0f})));

    // Past the fog distance the ground takes the fog's colour like everything else.
    env->SetFogDistance(20.0f);
    image = Draw(*renderer);
    const Rgb far = PixelAtPoint(image, {0.0f, 0.0f, 15.0f});
    EXPECT_NEAR(far.r, 51, 3);
    EXPECT_NEAR(far.g, 115, 3);
    EXPECT_NEAR(far.b, 230, 3);
}

// An inactive ground (another city's) is not drawn: the sky shows below the horizon instead.
TEST_F(GroundTest, InactiveGroundIsNotDrawn) {
    renderer = MakeRenderer();
    ASSERT_TRUE(renderer);
    MakeGround({0.36f, 0.42f, 0.33f, 1.0f});
    ground->gameObject().SetActive(false);
    const Image image = Draw(*renderer);
    EXPECT_EQ(renderer->Stats().grounds, 0);
    EXPECT_TRUE(IsSky(PixelAt(image, kWidth / 2, kHeight / 2)));
}

}  // namespace
}  // namespace vc::render::test
