// The shipped models: what the generator writes is what content/models holds, and each model
// has the size of what it stands for in a city of one-unit voxels.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "game/movers/MoverTypes.h"
#include "modelgen/ShippedModels.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/GameContent.h"
#include "scenes/ModelLibrary.h"
#include "support/TempFolder.h"

namespace vc::modelgen {
namespace {

// Points into the source tree, so the comparison is with the files as committed and not with a
// copy made by the build.
const std::filesystem::path kCommitted = std::filesystem::path(VC_SOURCE_ROOT) / "content" / "models";

// Binary mode keeps line ends untranslated, and the stream buffer iterators do not skip white
// space, so the result is the file byte for byte. A file that cannot be opened gives an empty
// vector.
std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bare names let two folders be compared, and the set removes the unspecified order in which a
// directory is listed. Subfolders are not entered.
std::set<std::string> FileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(ShippedModels, TheGeneratorWritesExactlyTheCommittedFiles) {
    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(WriteShippedModels(folder.path(), error)) << error;
    const std::set<std::string> written = FileNames(folder.path());
    // The name sets are compared first, because the loop below goes over the written files and
    // would not notice a committed file that the generator no longer writes.
    ASSERT_EQ(written, FileNames(kCommitted))
        << "content/models differs from what vortex-models writes: run vortex-models --out content/models";
    for (const std::string& name : written) {
        // Comparing inside EXPECT_TRUE keeps gtest from printing the contents of binary files when
        // they differ.
        EXPECT_TRUE(Bytes(folder.path() / name) == Bytes(kCommitted / name))
            << name << " differs from what vortex-models writes: edit the model's code and regenerate";
    }
}

// Sizes in world units: at least, at most.
struct Extent {
    const char* name;
    glm::vec3 least;
    glm::vec3 most;
};

TEST(ShippedModels, EveryKindHasAModelOfItsSizeInTheCity) {
    // These two stand in for a height that is not tested: anything from 0 to 100 passes.
    const glm::vec3 any(0.0f);
    const glm::vec3 huge(100.0f);
    const Extent extents[] = {
        {"Human_1", {0.5f, 1.8f, 0.3f}, {1.0f, 2.2f, 0.8f}},
        {"Human_2", {0.5f, 1.8f, 0.3f}, {1.0f, 2.2f, 0.8f}},
        {"Alien_1", {0.5f, 1.2f, 0.3f}, {1.5f, 2.2f, 1.0f}},
        {"Alien_2", {0.5f, 2.2f, 0.3f}, {1.2f, 3.0f, 1.0f}},
        {"Alien_3", {1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}},
        {"Alien_4", {0.8f, 1.8f, 0.4f}, {1.5f, 2.4f, 1.0f}},
        {"Car_1", {2.2f, 1.4f, 4.5f}, {2.8f, 2.0f, 5.5f}},
        {"Car_2", {2.2f, 1.4f, 3.8f}, {2.8f, 2.2f, 5.0f}},
        {"Truck_1", {2.5f, 3.0f, 7.0f}, {3.0f, 4.0f, 9.0f}},
        {"Bus_1", {2.8f, 3.2f, 10.0f}, {3.2f, 3.8f, 12.0f}},
        {"Tractor", {2.0f, 2.5f, 3.5f}, {3.0f, 3.5f, 5.0f}},
        {"AirRush_1", {4.0f, any.y, 4.0f}, {10.0f, huge.y, 10.0f}},
        {"AirRush_2", {4.0f, any.y, 4.0f}, {10.0f, huge.y, 10.0f}},
        {"AirRush_3", {4.0f, any.y, 4.0f}, {10.0f, huge.y, 10.0f}},
        {"AirRush_4", {2.0f, any.y, 4.0f}, {10.0f, huge.y, 10.0f}},
        {"AirRush_5", {4.0f, any.y, 4.0f}, {10.0f, huge.y, 10.0f}},
    };
    // A kind added to the game without a row here stops the build.
    static_assert(std::size(extents) == game::kOjectTypeCount);
    engine::Engine engineInstance;
    const scenes::ModelLibrary library = scenes::LoadModelLibrary(scenes::FindContentFolder("") / "models");
    // Equal counts, together with the lookup of each row below, show that the library holds no
    // model beyond those listed.
    EXPECT_EQ(library.Names().size(), std::size(extents));
    for (const Extent& extent : extents) {
        const std::optional<scenes::ModelInfo> info = library.FindInfo(extent.name);
        ASSERT_TRUE(info) << extent.name;
        EXPECT_EQ(info->file, ModelFileName(extent.name));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(info->extents[axis], extent.least[axis]) << extent.name << " axis " << axis;
            EXPECT_LE(info->extents[axis], extent.most[axis]) << extent.name << " axis " << axis;
        }
        // Tens of boxes to draw, not a box per voxel.
        EXPECT_LE(info->boxCount, 200) << extent.name;
        // An index of -1 means the model has no paint material. The loop below goes further and
        // counts boxes that really use the index.
        EXPECT_NE(info->paintIndex, -1) << extent.name;

        engine::GameObject* root = engine::Instantiate(*library.Find(extent.name));
        // The root has a single child, and the boxes hang below that one, which is why the loop
        // goes through Children()[0].
        ASSERT_EQ(root->transform().Children().size(), 1u);
        int painted = 0;
        float lowest = 1e9f;
        for (const engine::Transform* part : root->transform().Children()[0]->Children()) {
            const auto* box = part->gameObject().GetComponent<engine::BoxModel>();
            ASSERT_NE(box, nullptr);
            if (box->materialIndex == info->paintIndex) ++painted;
            // A box's position is its centre, so its underside is half its height lower: a box 1
            // high at y = 0.5 reaches down to 0. The large start value makes a model without parts
            // fail the check on the ground level.
            lowest = std::min(lowest, part->localPosition.y - box->size.y * 0.5f);
        }
        EXPECT_GT(painted, 0) << extent.name << ": the mover would find nothing to recolour";
        EXPECT_NEAR(lowest, 0.0f, 1e-4f) << extent.name << " does not stand on y = 0";
    }
}

}  // namespace
}  // namespace vc::modelgen
