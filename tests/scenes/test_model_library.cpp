/*
 * Checks how a folder with a models.json index and .vox files becomes prefabs, and which error
 * comes out when either is broken. The fixture saves a tiny two-colour model with an index naming
 * it; one test loads them and follows the prefab down to its boxes and collider, the other damages
 * the folder in one way at a time. Both go through LoadModelLibrary, so what is on disk at the
 * moment of the call decides the result.
 */
#include "scenes/ModelLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/content/ContentReader.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/voxel/VoxFile.h"
#include "support/TempFolder.h"

namespace vc::scenes {
namespace {

// A 4 x 2 x 3 block (the game's axes) of paint with a second-colour cell on top at the front.
voxel::VoxModel BlockModel() {
    voxel::VoxModel model;
    // In the game's axes the grid is 4 wide, 3 high and 2 deep. The loops fill the lower two
    // layers with 16 cells of colour 1, and the third layer gets a single cell of colour 2.
    model.size = voxel::VoxSizeOf({4, 3, 2});
    for (int x = 0; x < 4; ++x) {
        for (int z = 0; z < 2; ++z) {
            for (int y = 0; y < 2; ++y) {
                // Cells are worked out in the game's axes and converted, since the file format
                // orders its axes differently. The size went through the matching conversion
                // above.
                const glm::ivec3 cell = voxel::VoxCellOf({x, y, z}, model.size);
                model.voxels.push_back({static_cast<std::uint8_t>(cell.x), static_cast<std::uint8_t>(cell.y),
                                        static_cast<std::uint8_t>(cell.z), 1});
            }
        }
    }
    const glm::ivec3 top = voxel::VoxCellOf({1, 2, 1}, model.size);
    model.voxels.push_back(
        {static_cast<std::uint8_t>(top.x), static_cast<std::uint8_t>(top.y), static_cast<std::uint8_t>(top.z), 2});
    model.palette[1] = voxel::Color32{255, 0, 0, 255};
    model.palette[2] = voxel::Color32{0, 0, 255, 255};
    return model;
}

class ModelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(voxel::SaveVoxFile(folder.path() / "block.vox", BlockModel(), error)) << error;
        WriteIndex(R"({"models": {"Block": {"file": "block.vox", "voxelSize": 0.5, "paint": 1, "skin": 2}}})");
    }
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a load can follow. Opening it also discards the earlier index.
    void WriteIndex(const std::string& text) { std::ofstream(folder.path() / "models.json") << text; }
    // The error of a library that cannot load.
    content::ContentError LoadError() {
        try {
            LoadModelLibrary(folder.path());
        } catch (const content::ContentError& error) {
            return error;
        }
        ADD_FAILURE() << "the library loaded";
        // Reached only when nothing was thrown. The blank error gives the caller something to
        // return with, and the failure is already recorded.
        return content::ContentError("", "", "");
    }

    test::TempFolder folder;
    engine::Engine engineInstance;
};

TEST_F(ModelLibraryTest, APrefabIsARootWithTheModelChildHoldingOneChildPerBox) {
    const ModelLibrary library = LoadModelLibrary(folder.path());
    EXPECT_EQ(library.Names(), std::vector<std::string>{"Block"});
    const std::optional<ModelInfo> info = library.FindInfo("Block");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->paintIndex, 1);
    EXPECT_EQ(info->skinIndex, 2);
    // The 16 cells of colour 1 form one box and the odd cell another, so 17 voxels give 2 boxes.
    EXPECT_EQ(info->boxCount, 2);
    // The grid of 4 x 3 x 2 cells times the voxel size of 0.5. This and the numbers below are
    // exact in binary, so comparing floats for equality works.
    EXPECT_EQ(info->extents, glm::vec3(2.0f, 1.5f, 1.0f));
    EXPECT_FALSE(library.Find("Car_9"));
    EXPECT_FALSE(library.FindInfo("Car_9"));

    const std::optional<engine::Prefab> prefab = library.Find("Block");
    ASSERT_TRUE(prefab);
    engine::GameObject* root = engine::Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Block");
    ASSERT_EQ(root->transform().Children().size(), 1u);
    engine::GameObject& model = root->transform().Children()[0]->gameObject();
    EXPECT_EQ(model.name, "model");
    const auto& parts = model.transform().Children();
    ASSERT_EQ(parts.size(), 2u);
    // The block, centred in x and z and standing on y = 0, in the paint colour.
    const auto* block = parts[0]->gameObject().GetComponent<engine::BoxModel>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(parts[0]->localPosition, glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(block->size, glm::vec3(2.0f, 1.0f, 1.0f));
    EXPECT_EQ(block->color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(block->materialIndex, 1);
    // The cell on top, at x 1 of 4 and at the front half.
    const auto* top = parts[1]->gameObject().GetComponent<engine::BoxModel>();
    ASSERT_NE(top, nullptr);
    // Cell x 1 covers 0.5 to 1.0 of a width of 2; moved left by 1 for centring, its middle is
    // -0.25. Layer 2 covers 1.0 to 1.5 in y, giving 1.25. Cell z 1 covers 0.5 to 1.0 of a depth of
    // 1, giving 0.25 after moving by 0.5.
    EXPECT_EQ(parts[1]->localPosition, glm::vec3(-0.25f, 1.25f, 0.25f));
    EXPECT_EQ(top->size, glm::vec3(0.5f));
    EXPECT_EQ(top->materialIndex, 2);
    // What the tornado's trigger meets: the model's whole box.
    const auto* collider = root->GetComponent<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->size, glm::vec3(2.0f, 1.5f, 1.0f));
    // The root stands on the ground, so the box is raised by half its height of 1.5.
    EXPECT_EQ(collider->center, glm::vec3(0.0f, 0.75f, 0.0f));
}

TEST_F(ModelLibraryTest, ABrokenIndexOrModelFileIsAnErrorNamingTheFile) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* file;
        const char* message;
    };
    // Wraps the given fields in an index with the single model Block; the three closing braces end
    // the model, the model list and the document.
    const auto entry = [this](const std::string& fields) { WriteIndex(R"({"models": {"Block": {)" + fields + "}}}"); };
    // An empty message matches whatever text comes, leaving just the file name to check. The
    // oversized row is 60 voxels of size 1, so the fault lies in the index's scale and models.json
    // is named. Cutting block.vox to 30 bytes leaves 10 after the 8-byte file header and the
    // 12-byte header of the main chunk, too few for the next chunk's header.
    const Case cases[] = {
        {"no index", [this] { std::filesystem::remove(folder.path() / "models.json"); }, "models.json", ""},
        {"no models", [this] { WriteIndex(R"({"models": {}})"); }, "models.json", "from 1 to 64 models"},
        {"a missing model file", [&] { entry(R"("file": "gone.vox", "voxelSize": 0.5, "paint": 1, "skin": 2)"); },
         "gone.vox", "missing"},
        {"a file in another folder",
         [&] { entry(R"("file": "../block.vox", "voxelSize": 0.5, "paint": 1, "skin": 2)"); }, "models.json",
         "not a plain .vox file name"},
        {"a file of another kind", [&] { entry(R"("file": "block.png", "voxelSize": 0.5, "paint": 1, "skin": 2)"); },
         "models.json", "not a plain .vox file name"},
        {"a voxel size of 0", [&] { entry(R"("file": "block.vox", "voxelSize": 0, "paint": 1, "skin": 2)"); },
         "models.json", "voxelSize"},
        {"a model too large for the city",
         [&] {
             voxel::VoxModel row;
             row.size = {60, 1, 1};
             for (std::uint8_t x = 0; x < 60; ++x) row.voxels.push_back({x, 0, 0, 1});
             std::string error;
             ASSERT_TRUE(voxel::SaveVoxFile(folder.path() / "row.vox", row, error)) << error;
             entry(R"("file": "row.vox", "voxelSize": 1, "paint": 1, "skin": -1)");
         },
         "models.json", "row.vox 60 units across; a model is at most 50"},
        {"a paint no voxel has", [&] { entry(R"("file": "block.vox", "voxelSize": 0.5, "paint": 7, "skin": 2)"); },
         "models.json", "no voxel of block.vox has colour index 7"},
        {"a skin past the palette", [&] { entry(R"("file": "block.vox", "voxelSize": 0.5, "paint": 1, "skin": 256)"); },
         "models.json", "skin"},
        {"a cut model file", [this] { std::filesystem::resize_file(folder.path() / "block.vox", 30); }, "block.vox",
         "the file has only 10 bytes left"},
    };
    for (const Case& c : cases) {
        // Writes block.vox and the index anew, since the case before may have deleted, cut or
        // replaced them. Without this a case could fail for its predecessor's reason.
        SetUp();
        c.breakIt();
        const content::ContentError error = LoadError();
        EXPECT_NE(error.File().find(c.file), std::string::npos) << c.name << ": " << error.what();
        EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
    }
}

}  // namespace
}  // namespace vc::scenes
