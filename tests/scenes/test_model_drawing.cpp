// The shipped models as the game's camera sees them: every kind in a row on a street, drawn by
// the renderer in an offscreen window. Set VC_MODEL_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderTestWindow.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/GameContent.h"
#include "scenes/ModelLibrary.h"
#include "support/PngFile.h"
#include "support/TempFolder.h"

namespace vc::scenes {
namespace {

// Lays a small voxel street, stands a copy of each shipped model on it and judges from pixels
// whether each one can be seen from above. The fixture owns the window, engine, camera and
// renderer. The test draws one view twice, without and with the models, and compares the two
// pictures around the pixel where PixelOf puts each model's middle. The camera is shared state, so
// that comparison has to come before LookAt moves it for the closer pictures, which are drawn and
// optionally saved but not compared.
constexpr int kWidth = 960;
constexpr int kHeight = 540;

class ModelDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = test::OpenTestWindow(kWidth, kHeight, error);
        // Skipping leaves SetUp at this line with the engine and renderer still null. The test
        // body does not run, but GoogleTest still calls TearDown.
        if (!window) GTEST_SKIP() << "no " << render::GlApiName(test::TestGlApi()) << " GL context here: " << error;
        engine::Application::SetPersistentDataPath(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<engine::Camera>();
        auto* ground = engine::GameObject::Create("Ground_Test")->AddComponent<engine::MeshRenderer>();
        ground->meshName = render::kGroundMeshName;
        ground->material().SetColor("_Color", glm::vec4(0.42f, 0.5f, 0.36f, 1.0f));
        BuildStreet();
        renderer = render::SceneRenderer::Create(error);
        ASSERT_NE(renderer, nullptr) << error;
    }
    // The renderer goes first, while the window carrying its GL context is still open. After a
    // skipped SetUp these pointers are null, and resetting them does nothing.
    void TearDown() override {
        renderer.reset();
        window.reset();
        engineInstance.reset();
    }

    // A road of dark voxels with pale pavements either side, one voxel thick under y = 0.
    void BuildStreet() {
        env = engine::GameObject::Create("World")->AddComponent<voxel::VoxelEnvironment>();
        env->enableStatusMessages = false;
        voxel::VoxelDefinition asphalt;
        asphalt.name = "Asphalt";
        const voxel::VoxelDefinition* definition = env->voxelDefinitions.Add(asphalt);
        // The slab is 80 by 28 voxels. The pale rows are z -16 to -14, -3 alone, and 9 to 11, so
        // the rows of models at z -9 and z 4 have their middles over dark road.
        for (int x = -4; x < 76; ++x) {
            for (int z = -16; z < 12; ++z) {
                const bool pavement = z < -13 || z > 8 || (z > -4 && z < -2);
                const voxel::Color32 color =
                    pavement ? voxel::Color32{176, 172, 164, 255} : voxel::Color32{70, 72, 78, 255};
                // The position is the voxel's centre: y = -0.5 fills -1 to 0, which puts the top
                // face on the y = 0 plane where the models are placed.
                ASSERT_TRUE(env->SetVoxel(glm::dvec3(x + 0.5, -0.5, z + 0.5), definition, color));
            }
        }
        env->FlushRefreshRequests();
    }

    render::Image Draw() {
        renderer->Render(*engineInstance, sky, window->DrawableSize());
        return render::ReadBackBuffer(window->DrawableSize());
    }

    // Projects a world point through the camera as it stands now, so the answer fits only a
    // picture drawn since the last LookAt. The point must be in front of the camera, because the
    // division by w means nothing otherwise.
    glm::ivec2 PixelOf(const glm::vec3& world) const {
        const render::CameraView view =
            render::MakeCameraView(camera, static_cast<float>(kWidth) / static_cast<float>(kHeight));
        const glm::vec4 clip = view.ViewProjection() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Maps -1..1 to pixels, with y turned over because picture rows count downwards: the
        // centre (0, 0) gives (480, 270), and y = 1 gives row 0.
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
    }

    // Looks down at about 40 degrees, as the game's camera does, from `distance` away.
    void LookAt(const glm::vec3& target, float distance, float heading) {
        const float down = glm::radians(40.0f);
        // This vector has length 1, so the camera ends up exactly `distance` from the target.
        // Heading 0 puts it on the +z side and a positive heading swings it towards +x.
        const glm::vec3 back(std::sin(heading) * std::cos(down), std::sin(down), std::cos(heading) * std::cos(down));
        cameraObject->transform().localPosition = target + back * distance;
        cameraObject->transform().LookAt(target);
    }

    // Without the environment variable nothing is written. A failed write marks the test as failed
    // but lets it go on to the next picture.
    void Keep(const render::Image& image, const char* name) {
        const char* shots = std::getenv("VC_MODEL_SHOTS");
        if (shots == nullptr) return;
        std::string error;
        EXPECT_TRUE(render::WritePng(std::filesystem::path(shots) / name, image, error)) << error;
    }

    test::TempFolder folder;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<engine::Engine> engineInstance;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    voxel::VoxelEnvironment* env = nullptr;
    render::SkyColors sky;
    std::unique_ptr<render::SceneRenderer> renderer;
};

TEST_F(ModelDrawingTest, EveryModelStandsOutOfTheStreetFromTheGamesCamera) {
    const ModelLibrary library = LoadModelLibrary(FindContentFolder("") / "models");
    // The walkers and drivers on the near side of the road, the flyers on the far side.
    struct Placed {
        std::string name;
        glm::vec3 middle;
        engine::GameObject* object;
    };
    std::vector<Placed> placed;
    float nearX = 0.0f;
    float farX = 0.0f;
    for (const std::string& name : library.Names()) {
        const ModelInfo info = *library.FindInfo(name);
        const bool flying = name.rfind("AirRush", 0) == 0;
        // A reference, so the line below that adds to x advances the right row. A walker 4 wide
        // placed at nearX 0 is centred on x = 2 and leaves nearX at 6; a flyer of that width
        // leaves farX at 7.
        float& x = flying ? farX : nearX;
        const glm::vec3 at(x + info.extents.x * 0.5f, 0.0f, flying ? -9.0f : 4.0f);
        x += info.extents.x + (flying ? 3.0f : 2.0f);
        engine::GameObject* object = engine::Instantiate(*library.Find(name));
        object->transform().localPosition = at;
        // The object's origin is at its feet, so half the height is added to aim the pixel check
        // at the body and not at the ground below it.
        placed.push_back({name, at + glm::vec3(0.0f, info.extents.y * 0.5f, 0.0f), object});
    }
    const glm::vec3 middle(std::max(nearX, farX) * 0.5f, 0.0f, -2.0f);

    // The empty street first, to tell the models from it.
    for (const Placed& model : placed) model.object->SetActive(false);
    // Set once for both draws: with the camera unmoved, the models are the only thing the test
    // changes between the two pictures.
    LookAt(middle, 62.0f, glm::radians(20.0f));
    const render::Image empty = Draw();
    for (const Placed& model : placed) model.object->SetActive(true);
    const render::Image picture = Draw();
    Keep(picture, "models-row.png");

    for (const Placed& model : placed) {
        const glm::ivec2 pixel = PixelOf(model.middle);
        // The margin of 2 keeps the whole 5 by 5 patch inside the picture. For x the last allowed
        // pixel is 957, whose patch ends at column 959.
        ASSERT_TRUE(pixel.x >= 2 && pixel.y >= 2 && pixel.x < kWidth - 2 && pixel.y < kHeight - 2) << model.name;
        int changed = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const test::Rgb a = test::PixelAt(empty, pixel.x + dx, pixel.y + dy);
                const test::Rgb b = test::PixelAt(picture, pixel.x + dx, pixel.y + dy);
                // The three channel differences are added up and must pass 30, so a change of 10
                // in each channel does not count yet and 11 in each does.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) ++changed;
            }
        }
        // The patch has 25 pixels, so at least 13, more than half, must differ from the empty
        // street.
        EXPECT_GT(changed, 12) << model.name << " does not show where it stands";
    }

    // Closer, from the front quarter, as a player sees the traffic go by.
    LookAt(glm::vec3(nearX * 0.5f, 0.0f, 4.0f), 24.0f, glm::radians(30.0f));
    Keep(Draw(), "models-near.png");
    LookAt(glm::vec3(farX * 0.5f, 2.0f, -9.0f), 34.0f, glm::radians(-25.0f));
    Keep(Draw(), "models-flying.png");
    // The smallest: the visitors, from as near as the camera comes.
    glm::vec3 aliens(0.0f);
    int count = 0;
    for (const Placed& model : placed) {
        if (model.name.rfind("Alien", 0) != 0) continue;
        aliens += model.middle;
        ++count;
    }
    // The target is the average of the matching models' middles. With no match the divisor becomes
    // 1 instead of 0 and the camera looks at the origin.
    LookAt(aliens / static_cast<float>(std::max(count, 1)), 12.0f, glm::radians(15.0f));
    Keep(Draw(), "models-aliens.png");
}

}  // namespace
}  // namespace vc::scenes
