#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/voxel/VoxBoxes.h"

namespace vc::voxel {
namespace {

// The colour of every cell the boxes cover, in the game's axes; fails on a cell covered twice.
std::map<std::tuple<int, int, int>, int> Covered(const std::vector<VoxBox>& boxes) {
    std::map<std::tuple<int, int, int>, int> cells;
    for (const VoxBox& box : boxes) {
        for (int x = box.low.x; x < box.low.x + box.cells.x; ++x) {
            for (int y = box.low.y; y < box.low.y + box.cells.y; ++y) {
                for (int z = box.low.z; z < box.low.z + box.cells.z; ++z) {
                    EXPECT_TRUE(cells.emplace(std::make_tuple(x, y, z), box.colorIndex).second)
                        << "(" << x << ", " << y << ", " << z << ") is covered twice";
                }
            }
        }
    }
    return cells;
}

std::map<std::tuple<int, int, int>, int> Filled(const VoxModel& model) {
    std::map<std::tuple<int, int, int>, int> cells;
    for (const VoxVoxel& voxel : model.voxels) {
        const glm::ivec3 cell = GameCellOf({voxel.x, voxel.y, voxel.z}, model.size);
        cells[std::make_tuple(cell.x, cell.y, cell.z)] = voxel.colorIndex;
    }
    return cells;
}

VoxModel Solid(const glm::ivec3& size, std::uint8_t color) {
    VoxModel model;
    model.size = size;
    for (int z = 0; z < size.z; ++z) {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                model.voxels.push_back(
                    {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(z), color});
            }
        }
    }
    return model;
}

TEST(VoxBoxes, ASolidBlockIsOneBoxInTheGamesAxes) {
    // 3 across, 5 deep in the file's y, 2 high in its z.
    const std::vector<VoxBox> boxes = MergeIntoBoxes(Solid({3, 5, 2}, 4));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (VoxBox{{0, 0, 0}, {3, 2, 5}, 4}));
}

TEST(VoxBoxes, TheFilesUpIsTheGamesUpAndItsFrontIsTheGamesPlusZ) {
    VoxModel model;
    model.size = {1, 4, 3};
    // On the bottom at the editor's front (y 0), and one on top at its back.
    model.voxels = {{0, 0, 0, 1}, {0, 3, 2, 2}};
    const std::vector<VoxBox> boxes = MergeIntoBoxes(model);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (VoxBox{{0, 0, 3}, {1, 1, 1}, 1}));
    EXPECT_EQ(boxes[1], (VoxBox{{0, 2, 0}, {1, 1, 1}, 2}));
}

TEST(VoxBoxes, ColoursAreNeverMergedAndRunsGrowAlongXThenDepthThenHeight) {
    // Two colours side by side in x, all through the depth and height.
    VoxModel model = Solid({4, 3, 2}, 1);
    for (VoxVoxel& voxel : model.voxels) {
        if (voxel.x >= 2) voxel.colorIndex = 2;
    }
    const std::vector<VoxBox> boxes = MergeIntoBoxes(model);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (VoxBox{{0, 0, 0}, {2, 2, 3}, 1}));
    EXPECT_EQ(boxes[1], (VoxBox{{2, 0, 0}, {2, 2, 3}, 2}));
}

TEST(VoxBoxes, ScatteredCellsOfManyColoursAreEachCoveredOnceInTheirColour) {
    std::mt19937 random(7);
    VoxModel model;
    model.size = {9, 7, 5};
    for (int i = 0; i < 200; ++i) {
        model.voxels.push_back({static_cast<std::uint8_t>(random() % 9), static_cast<std::uint8_t>(random() % 7),
                                static_cast<std::uint8_t>(random() % 5), static_cast<std::uint8_t>(1 + random() % 3)});
    }
    // A cell the file fills twice keeps its last colour.
    const std::vector<VoxBox> boxes = MergeIntoBoxes(model);
    EXPECT_EQ(Covered(boxes), Filled(model));
    EXPECT_LT(boxes.size(), Filled(model).size());
}

TEST(VoxBoxes, AnEmptyModelHasNoBoxes) {
    VoxModel model;
    model.size = {256, 256, 1};
    EXPECT_TRUE(MergeIntoBoxes(model).empty());
}

}  // namespace
}  // namespace vc::voxel
