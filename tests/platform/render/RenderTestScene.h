/*
 * Sets up a drawable world for each test and turns its frames into images that can be checked by
 * colour. A test makes a renderer, places voxels with PutBox, aims with LookFrom and calls Draw.
 * PixelAtPoint then projects a world point through the current camera to find its pixel, so the
 * camera must not move between drawing and looking. Renderers have to be gone before the window
 * closes.
 */
#pragma once
// A small drawn scene for renderer tests: an offscreen window, an engine with a main camera and a
// voxel world, and helpers to read the picture back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "RenderTestWindow.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/render/CameraView.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "support/LogCapture.h"
#include "support/PngFile.h"
#include "support/TempFolder.h"

namespace vc::render::test {

using ::vc::test::DecodePng;
using ::vc::test::PixelAt;
using ::vc::test::Rgb;

// Pixels whose channels differ by more than `tolerance` between two images of one size.
inline int CountDifferentPixels(const Image& a, const Image& b, int tolerance) {
    // The loops run over the size of a and read b at the same places, so both must be equally
    // large. With a tolerance of 3 a channel difference of 3 passes and 4 counts, once per pixel.
    int different = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = PixelAt(a, x, y);
            const Rgb q = PixelAt(b, x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance) {
                ++different;
            }
        }
    }
    return different;
}

class RenderTestScene : public ::testing::Test {
protected:
    // 90 by 160 is 14400 pixels, so a test that lets one pixel in 200 differ allows 72.
    static constexpr int kWidth = 90;
    static constexpr int kHeight = 160;

    void SetUp() override {
        std::string error;
        window = ::vc::test::OpenTestWindow(kWidth, kHeight, error);
        // The skip returns from SetUp and the test body does not run, but TearDown does; resetting
        // the pointers that are still null there is harmless.
        if (!window)
            GTEST_SKIP() << "no " << render::GlApiName(::vc::test::TestGlApi()) << " GL context here: " << error;
        engine::Application::SetPersistentDataPath(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<engine::Camera>();
        env = engine::GameObject::Create("World")->AddComponent<voxel::VoxelEnvironment>();
        env->enableStatusMessages = false;
        voxel::VoxelDefinition brick;
        brick.name = "Brick";
        // PutBox needs the returned pointer, since the local brick ends with SetUp.
        definition = env->voxelDefinitions.Add(brick);
        // Taken straight to bytes, the horizon is about (51, 115, 230), well within IsSky's limits
        // of blue above 150 and red below 90.
        sky.zenith = {0.1f, 0.2f, 0.9f};
        sky.horizon = {0.2f, 0.45f, 0.9f};
        sky.fog = {0.2f, 0.45f, 0.9f};
    }
    // GL objects go while their context is still there.
    void TearDown() override {
        renderer.reset();
        window.reset();
        engineInstance.reset();
    }

    // May return null after recording the failure, so callers check the result. A renderer kept as
    // a local dies when the test body returns, before TearDown closes the window.
    std::unique_ptr<SceneRenderer> MakeRenderer(const BatchSettings& batching = {}) {
        std::string error;
        std::unique_ptr<SceneRenderer> made = SceneRenderer::Create(error, batching);
        EXPECT_NE(made, nullptr) << error;
        return made;
    }

    // A box of voxels from `low` to `high` (inclusive, world cells) in one colour.
    void PutBox(const glm::ivec3& low, const glm::ivec3& high, voxel::Color32 color) {
        for (int x = low.x; x <= high.x; ++x) {
            for (int y = low.y; y <= high.y; ++y) {
                for (int z = low.z; z <= high.z; ++z) {
                    // Adding 0.5 aims at the cell's centre, away from the borders: cell (2, 6, 4)
                    // is set through (2.5, 6.5, 4.5). A failed ASSERT leaves only PutBox, before
                    // the flush, and the test goes on.
                    ASSERT_TRUE(env->SetVoxel(glm::dvec3(x, y, z) + 0.5, definition, color));
                }
            }
        }
        env->FlushRefreshRequests();
    }

    Image Draw(SceneRenderer& drawing) {
        drawing.Render(*engineInstance, sky, window->DrawableSize());
        return ReadBackBuffer(window->DrawableSize());
    }

    // The pixel (top row 0) a world point lands on.
    glm::ivec2 PixelOf(const glm::vec3& world) const {
        // The aspect must match the one the frame was drawn with, and the point must lie in front
        // of the camera, where clip.w is positive.
        const CameraView view = MakeCameraView(camera, static_cast<float>(kWidth) / static_cast<float>(kHeight));
        const glm::vec4 clip = view.ViewProjection() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Clip space counts y upwards but image rows run down, hence the flipped sign: ndc (0, 0)
        // gives pixel (45, 80), and ndc y 0.5 gives row 40.
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
    }

    Rgb PixelAtPoint(const Image& image, const glm::vec3& world) const {
        const glm::ivec2 pixel = PixelOf(world);
        EXPECT_TRUE(pixel.x >= 0 && pixel.x < image.width && pixel.y >= 0 && pixel.y < image.height)
            << "(" << world.x << ", " << world.y << ", " << world.z << ") is out of the picture";
        // The check above does not stop the test, so clamping keeps the read inside the image.
        return PixelAt(image, std::clamp(pixel.x, 0, image.width - 1), std::clamp(pixel.y, 0, image.height - 1));
    }

    void LookFrom(const glm::vec3& position, const glm::vec3& target) {
        // The position comes first because LookAt works out the direction from where the camera
        // stands.
        cameraObject->transform().localPosition = position;
        cameraObject->transform().LookAt(target);
    }

    ::vc::test::TempFolder folder;
    ::vc::test::LogCapture log;
    std::unique_ptr<Window> window;
    std::unique_ptr<engine::Engine> engineInstance;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    voxel::VoxelEnvironment* env = nullptr;
    const voxel::VoxelDefinition* definition = nullptr;
    SkyColors sky;
    std::unique_ptr<SceneRenderer> renderer;
};

// Plainly red, green or sky blue, as the tests' colours are lit.
inline bool IsRed(const Rgb& p) { return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b; }
// Comparing channels by ratio tolerates shading: (30, 200, 30) darkened to a third is (10, 67, 10)
// and still green, while yellow fails because its red is too close to its green.
inline bool IsGreen(const Rgb& p) { return p.g > 60 && p.g > 2 * p.r && p.g > 2 * p.b; }
inline bool IsSky(const Rgb& p) { return p.b > 150 && p.r < 90; }

}  // namespace vc::render::test
