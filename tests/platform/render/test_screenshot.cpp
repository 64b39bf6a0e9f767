#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "RenderTestWindow.h"
#include "platform/engine/Application.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::render {
namespace {

using Pixel = test::Rgb;

Pixel At(const Image& image, int x, int y) { return test::PixelAt(image, x, y); }

// The mean colour of the image's middle ninth.
Pixel MiddleMean(const Image& image) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = image.height / 3; y < image.height * 2 / 3; ++y) {
        for (int x = image.width / 3; x < image.width * 2 / 3; ++x) {
            const Pixel p = At(image, x, y);
            r += p.r;
            g += p.g;
            b += p.b;
            ++n;
        }
    }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// A camera at (0, 0, -10) looking along +Z, a voxel world, and a sky no voxel shares a colour with.
class RenderScene : public test::RenderTestScene {
protected:
    void SetUp() override {
        RenderTestScene::SetUp();
        if (IsSkipped() || cameraObject == nullptr) return;
        cameraObject->transform().localPosition = {0.0f, 0.0f, -10.0f};
    }

    // A 6 x 6 x 2 block of one colour across the view's centre, 15 units ahead.
    void PutBlock(voxel::Color32 color) {
        for (int x = -3; x < 3; ++x) {
            for (int y = -3; y < 3; ++y) {
                for (int z = 5; z < 7; ++z) ASSERT_TRUE(env->SetVoxel(glm::dvec3(x, y, z), definition, color));
            }
        }
        env->FlushRefreshRequests();
    }

    bool StartRenderer() {
        std::string error;
        renderer = SceneRenderer::Create(error);
        EXPECT_NE(renderer, nullptr) << error;
        return renderer != nullptr;
    }

    void Render() { renderer->Render(*engineInstance, sky, window->DrawableSize()); }

    Image Draw(const std::string& name) {
        Render();
        const std::filesystem::path path = folder.path() / name;
        std::string error;
        EXPECT_TRUE(Screenshot(path, window->DrawableSize(), error)) << error;
        return test::DecodePng(path);
    }
};

TEST_F(RenderScene, ScreenshotShowsTheVoxelsOverTheSky) {
    ASSERT_TRUE(StartRenderer());
    PutBlock(voxel::Color32{220, 30, 30, 255});

    const Image image = Draw("shot.png");
    ASSERT_EQ(image.width, window->DrawableSize().x);
    ASSERT_EQ(image.height, window->DrawableSize().y);
    ASSERT_EQ(image.width, kWidth);

    // The centre is the block's face, lit but still plainly red.
    const Pixel centre = At(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 90);
    EXPECT_GT(centre.r, 2 * centre.g);
    EXPECT_GT(centre.r, 2 * centre.b);
    // The top corner is sky: blue, no red.
    const Pixel corner = At(image, 0, 0);
    EXPECT_GT(corner.b, 150);
    EXPECT_LT(corner.r, 90);
    // The sky turns from the horizon's colour towards the zenith's higher up.
    EXPECT_LT(At(image, kWidth / 2, 0).g, At(image, kWidth / 2, kHeight / 2 - 40).g);

    int red = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = At(image, x, y);
            if (p.r > 2 * p.b) ++red;
        }
    }
    // The block fills a good part of the middle, and not the whole picture.
    EXPECT_GT(red, kWidth * kHeight / 20);
    EXPECT_LT(red, kWidth * kHeight / 2);
    EXPECT_EQ(renderer->Stats().chunks, 4);
    // Seen straight on, only the block's front can show: one merged quad per chunk's share of it,
    // two triangles each, and the sky's one. Sides, back and hidden faces are never sent.
    EXPECT_EQ(renderer->Stats().triangles, 4 * 2 + 1);
}

TEST_F(RenderScene, ChunkMeshesUploadOnlyWhenRebuilt) {
    ASSERT_TRUE(StartRenderer());
    PutBlock(voxel::Color32{30, 200, 30, 255});
    // The block's four chunks lie in four regions (either side of x = 0 and y = 0): one batch each.
    Render();
    EXPECT_EQ(renderer->Stats().batchRebuilds, 4);
    EXPECT_EQ(renderer->Stats().chunkUploads, 0);
    EXPECT_GT(renderer->Stats().uploadBytes, 0u);
    Render();
    EXPECT_EQ(renderer->Stats().batchRebuilds, 0);
    EXPECT_EQ(renderer->Stats().uploadBytes, 0u);

    // One voxel inside the chunk at the origin, away from its borders: only that chunk's own mesh
    // is uploaded, once, while its batch waits to be rebuilt.
    ASSERT_TRUE(env->SetVoxel(glm::dvec3(1, 1, 6), definition, voxel::Color32{0, 0, 0, 255}));
    env->FlushRefreshRequests();
    Render();
    EXPECT_EQ(renderer->Stats().chunkUploads, 1);
    EXPECT_EQ(renderer->Stats().looseChunks, 1);
    EXPECT_EQ(renderer->Stats().batchRebuilds, 0);
    Render();
    EXPECT_EQ(renderer->Stats().chunkUploads, 0);
    EXPECT_EQ(renderer->Chunks().Uploads(), 1);

    // Dropped chunks leave the cache and the batches with their GPU copies.
    env->DestroyAllChunks();
    Render();
    EXPECT_EQ(renderer->Chunks().Size(), 0);
    EXPECT_EQ(renderer->Batches().RegionCount(), 0);
    EXPECT_EQ(renderer->Stats().chunks, 0);
}

TEST_F(RenderScene, HiddenChunksAndChunksBehindTheCameraAreNotDrawn) {
    ASSERT_TRUE(StartRenderer());
    PutBlock(voxel::Color32{200, 30, 30, 255});
    // A chunk well behind the camera.
    ASSERT_TRUE(env->SetVoxel(glm::dvec3(4, 4, -60), definition, voxel::Color32{}));
    env->FlushRefreshRequests();
    Render();
    EXPECT_EQ(renderer->Stats().chunks, 4);

    env->GetChunk(glm::dvec3(0, 0, 5))->gameObject->SetActive(false);
    Render();
    EXPECT_EQ(renderer->Stats().chunks, 3);
}

TEST_F(RenderScene, DrawingLeavesTheSceneAsItWas) {
    ASSERT_TRUE(StartRenderer());
    PutBlock(voxel::Color32{200, 30, 30, 255});
    const glm::vec3 before = camera->transform().Position();
    const int revision = env->GetChunk(glm::dvec3(0, 0, 5))->meshRevision;
    for (int i = 0; i < 3; ++i) Render();
    EXPECT_EQ(camera->transform().Position(), before);
    EXPECT_EQ(env->GetChunk(glm::dvec3(0, 0, 5))->meshRevision, revision);
    EXPECT_EQ(env->PendingRefreshCount(), 0);
}

TEST_F(RenderScene, BoxesPlaceholdersAndParticlesDrawAsInstancedCubes) {
    ASSERT_TRUE(StartRenderer());
    engine::GameObject* prop = engine::GameObject::Create("Prop");
    prop->transform().localPosition = {0.0f, 0.0f, 5.0f};
    auto* box = prop->AddComponent<engine::BoxModel>();
    box->size = {6.0f, 6.0f, 1.0f};
    box->color = {0.1f, 0.9f, 0.1f, 1.0f};
    engine::GameObject* voxelObject = engine::GameObject::Create("Flying Voxel");
    voxelObject->transform().localPosition = {5.0f, 5.0f, 0.0f};
    auto* cube = voxelObject->AddComponent<engine::MeshRenderer>();
    cube->meshName = "voxel_cube";
    cube->material().SetColor("_Color", {1.0f, 1.0f, 0.0f, 1.0f});
    auto* particles = engine::GameObject::Create("Particles")->AddComponent<engine::ParticleSystem>();
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(particles->Emit({static_cast<float>(i), 8.0f, 0.0f}, {}, {255, 0, 255, 255}, 0.5f, 10.0f));
    }
    // A switched-off box is not drawn.
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->AddComponent<engine::BoxModel>();
    hidden->SetActive(false);

    const Image image = Draw("cubes.png");
    EXPECT_EQ(renderer->Stats().cubes, 2);
    EXPECT_EQ(renderer->Stats().particles, 25);
    EXPECT_EQ(renderer->Stats().triangles, 12 * 27 + 1);
    const Pixel centre = At(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.g, 2 * centre.r);
    EXPECT_GT(centre.g, 2 * centre.b);
}

// The funnel's material drives its look: with the tap intensity at 1 ("_ColorLerp") a green
// funnel turns to the fever's red.
TEST_F(RenderScene, FunnelColourFollowsItsMaterial) {
    ASSERT_TRUE(StartRenderer());
    engine::GameObject* layer = engine::GameObject::Create("Funnel");
    layer->transform().localPosition = {0.0f, -6.0f, 8.0f};
    layer->transform().localScale = {8.0f, 14.0f, 8.0f};
    auto* funnel = layer->AddComponent<engine::MeshRenderer>();
    funnel->meshName = kFunnelMeshName;
    engine::Material& material = funnel->material();
    material.SetColor("_Color", {0.1f, 0.8f, 0.1f, 1.0f});
    material.SetFloat("_Dissolve", 0.0f);
    material.SetFloat("_NoiseScale", 3.0f);
    material.SetFloat("_NoisePower", 1.0f);
    material.SetFloat("_TwirlAmount", 4.0f);
    material.SetFloat("_ColorLerp", 0.0f);

    const Pixel calm = MiddleMean(Draw("calm.png"));
    EXPECT_EQ(renderer->Stats().funnels, 1);
    EXPECT_GT(calm.g, calm.r + 40) << calm.r << " " << calm.g << " " << calm.b;

    material.SetFloat("_ColorLerp", 1.0f);
    const Pixel fever = MiddleMean(Draw("fever.png"));
    EXPECT_GT(fever.r, fever.g + 40) << fever.r << " " << fever.g << " " << fever.b;

    // Fully dissolved, the funnel shows nothing but the sky behind it.
    material.SetFloat("_Dissolve", 2.0f);
    const Pixel gone = MiddleMean(Draw("gone.png"));
    EXPECT_GT(gone.b, gone.r + 60);
}

// Cubes and the funnel closer to the lens than its near fade distance fade out instead of
// filling the picture: a green wall that fills the view is whole far off, thinned in the
// fading band and gone right at the lens.
TEST_F(RenderScene, CubesAndTheFunnelFadeOutNearTheLens) {
    ASSERT_TRUE(StartRenderer());
    camera->nearFadeDistance = 8.0f;
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    auto* box = wall->AddComponent<engine::BoxModel>();
    box->color = {0.1f, 0.9f, 0.1f, 1.0f};
    engine::GameObject* layer = engine::GameObject::Create("Funnel");
    auto* funnel = layer->AddComponent<engine::MeshRenderer>();
    funnel->meshName = kFunnelMeshName;
    funnel->material().SetColor("_Color", {0.1f, 0.9f, 0.1f, 1.0f});
    funnel->material().SetFloat("_Dissolve", 0.0f);
    struct Case {
        bool isFunnel;
        float distance;
        double greenLow;
        double greenHigh;
    };
    const Case cases[] = {{false, 20.0f, 0.99, 1.0},
                          {false, 5.5f, 0.2, 0.8},
                          {false, 1.5f, 0.0, 0.0},
                          {true, 20.0f, 0.95, 1.0},
                          {true, 1.0f, 0.0, 0.01}};
    for (const Case& c : cases) {
        wall->SetActive(!c.isFunnel);
        layer->SetActive(c.isFunnel);
        // Wide enough to cover the view at its distance; the funnel is seen from inside its wall.
        box->size = glm::vec3(c.distance * 4.0f, c.distance * 4.0f, 0.1f);
        wall->transform().localPosition = {0.0f, 0.0f, c.distance - 10.0f};
        layer->transform().localPosition = {0.0f, -50.0f, -10.0f};
        layer->transform().localScale = glm::vec3(c.distance, 100.0f, c.distance);
        const Image image = Draw("near.png");
        long green = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Pixel p = At(image, x, y);
                if (p.g > p.r + 60 && p.g > p.b) ++green;
            }
        }
        const double share = static_cast<double>(green) / (static_cast<double>(image.width) * image.height);
        EXPECT_GE(share, c.greenLow) << (c.isFunnel ? "funnel " : "cube ") << c.distance;
        EXPECT_LE(share, c.greenHigh) << (c.isFunnel ? "funnel " : "cube ") << c.distance;
    }
}

TEST_F(RenderScene, FogHidesWhatIsPastTheFogDistance) {
    ASSERT_TRUE(StartRenderer());
    PutBlock(voxel::Color32{220, 30, 30, 255});
    env->SetFogDistance(5.0f);
    const Image image = Draw("fog.png");
    const Pixel centre = At(image, kWidth / 2, kHeight / 2);
    // Fully fogged: the fog colour (0.2, 0.45, 0.9), not the block's red.
    EXPECT_NEAR(centre.r, 51, 3);
    EXPECT_NEAR(centre.g, 115, 3);
    EXPECT_NEAR(centre.b, 230, 3);
}

TEST_F(RenderScene, ScreenshotIntoAMissingFolderFailsAndWritesNothing) {
    ASSERT_TRUE(StartRenderer());
    Render();
    std::string error;
    const std::filesystem::path path = folder.path() / "no such folder" / "shot.png";
    EXPECT_FALSE(Screenshot(path, window->DrawableSize(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

}  // namespace
}  // namespace vc::render
