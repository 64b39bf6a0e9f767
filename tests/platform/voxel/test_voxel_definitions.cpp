// Voxel definitions: the table by name and index, dynamic counterparts, render type rules.
#include <gtest/gtest.h>

#include "platform/voxel/ChunkMesher.h"
#include "platform/voxel/Voxel.h"
#include "platform/voxel/VoxelDefinitionTable.h"
#include "support/LogCapture.h"

namespace vc::voxel {
namespace {

// Checks the voxel definition table from outside: a test fills its own table with definitions from
// the small factory here, then compares what lookups by name, index and pointer give back. The
// factory sets only a name and a render type, so other fields keep their defaults until a test
// changes them. The last two tests need no table and check the rules derived from a render type
// and the packing of voxel coordinates and flag bits.
VoxelDefinition Named(std::string name, RenderType type = RenderType::Opaque) {
    VoxelDefinition definition;
    definition.name = std::move(name);
    definition.renderType = type;
    return definition;
}

TEST(VoxelDefinitionTable, EmptyDefinitionHoldsIndexZero) {
    VoxelDefinitionTable table;
    // A new table already counts the built-in entry, so the first definition a caller adds gets
    // index 1.
    EXPECT_EQ(table.Count(), 1);
    VoxelDefinition* empty = table.At(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty, table.EmptyDefinition());
    EXPECT_EQ(empty->name, "Empty");
    EXPECT_EQ(empty->renderType, RenderType::Empty);
    EXPECT_TRUE(empty->doNotSave);
    // A zeroed voxel is empty and refers to it.
    EXPECT_TRUE(Voxel{}.IsEmpty());
    EXPECT_EQ(Voxel{}.typeIndex, 0);
}

TEST(VoxelDefinitionTable, AddsByNameWithStablePointers) {
    VoxelDefinitionTable table;
    VoxelDefinition* stone = table.Add(Named("Stone"));
    ASSERT_NE(stone, nullptr);
    // A hundred more additions give growing storage a reason to move; the pointer taken before
    // them must still be the one the table returns.
    for (int i = 0; i < 100; ++i) table.Add(Named("Filler " + std::to_string(i)));
    EXPECT_EQ(stone->index, 1);
    EXPECT_EQ(table.At(1), stone);
    EXPECT_EQ(table.Find("Stone"), stone);
    // Empty has index 0 and Stone 1, so filler n lands at n + 2, and filler 99 at 101.
    EXPECT_EQ(table.Find("Filler 99")->index, 101);
    EXPECT_EQ(table.Find("stone"), nullptr);
    EXPECT_EQ(table.At(-1), nullptr);
    EXPECT_EQ(table.At(table.Count()), nullptr);
    EXPECT_TRUE(table.Contains(stone));
    // It has the same name but its own address: membership goes by identity, not by name.
    VoxelDefinition outsider = Named("Stone");
    EXPECT_FALSE(table.Contains(&outsider));
    EXPECT_FALSE(table.Contains(nullptr));
}

TEST(VoxelDefinitionTable, RefusesEmptyAndTakenNames) {
    VoxelDefinitionTable table;
    table.Add(Named("Stone"));
    std::string error;
    EXPECT_EQ(table.Add(Named("Stone"), error), nullptr);
    EXPECT_EQ(error, "A voxel definition named \"Stone\" already exists");
    EXPECT_EQ(table.Add(Named(""), error), nullptr);
    EXPECT_EQ(table.Add(Named("Empty"), error), nullptr);
    // Only Empty and Stone are counted; a refused addition takes no index.
    EXPECT_EQ(table.Count(), 2);
    test::LogCapture log;
    EXPECT_EQ(table.Add(Named("Stone")), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST(VoxelDefinitionTable, DynamicCounterpartIsMadeOnceOnDemand) {
    VoxelDefinitionTable table;
    VoxelDefinition source = Named("Brick");
    source.resistancePoints = 4;
    source.scale = glm::vec3(2.0f);
    VoxelDefinition* brick = table.Add(std::move(source));
    auto cube = std::make_shared<const MeshData>(CubeMesh(Color32{}));
    VoxelDefinition* dynamic = table.GetDynamicDefinition(*brick, cube);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->name, "Brick (Dynamic)");
    EXPECT_EQ(dynamic->renderType, RenderType::Custom);
    EXPECT_EQ(dynamic->staticDefinition, brick);
    EXPECT_EQ(brick->dynamicDefinition, dynamic);
    EXPECT_TRUE(dynamic->isDynamic);
    EXPECT_TRUE(dynamic->doNotSave);
    EXPECT_FALSE(brick->isDynamic);
    EXPECT_EQ(dynamic->model, cube);
    EXPECT_EQ(dynamic->resistancePoints, 4);
    EXPECT_EQ(dynamic->scale, glm::vec3(2.0f));
    EXPECT_EQ(table.Find("Brick (Dynamic)"), dynamic);
    // The counterpart exists by now, so the call returns it even though no model is given.
    EXPECT_EQ(table.GetDynamicDefinition(*brick, nullptr), dynamic);
    EXPECT_EQ(table.GetDynamicDefinition(*dynamic, nullptr), dynamic);
    // Empty, Brick and one counterpart: the repeated requests added nothing.
    EXPECT_EQ(table.Count(), 3);
}

TEST(VoxelDefinitionTable, RenderTypeRules) {
    struct Rule {
        RenderType type;
        bool dynamic;
        bool meshed;
        bool solid;
        std::uint8_t opacity;
    };
    const Rule rules[] = {
        {RenderType::Opaque, true, true, true, kFullyOpaque}, {RenderType::Cutout, true, true, true, 2},
        {RenderType::Transparent, true, true, true, 2},       {RenderType::Water, false, true, false, 2},
        {RenderType::Custom, true, false, false, 0},          {RenderType::Empty, false, false, false, 0},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(static_cast<int>(rule.type));
        EXPECT_EQ(SupportsDynamic(rule.type), rule.dynamic);
        EXPECT_EQ(IsMeshed(rule.type), rule.meshed);
        EXPECT_EQ(IsSolid(rule.type), rule.solid);
        EXPECT_EQ(OpacityOf(rule.type), rule.opacity);
    }
}

TEST(Voxel, IndexAndTextureRotation) {
    // The index runs along x first, then z, then y: 512 + 16 + 3 = 531.
    EXPECT_EQ(VoxelIndexOf(3, 2, 1), 2 * 256 + 1 * 16 + 3);
    for (int index : {0, 17, 300, 4095}) {
        EXPECT_EQ(VoxelIndexOf(VoxelX(index), VoxelY(index), VoxelZ(index)), index);
    }
    Voxel voxel;
    voxel.flags = 0x05;
    voxel.SetTextureRotation(3);
    // The rotation sits in bits 4 and 5: 3 shifted by 4 is 0x30, and the low bits 0x05 must
    // survive.
    EXPECT_EQ(voxel.flags, 0x35);
    EXPECT_EQ(voxel.TextureRotation(), 3);
}

}  // namespace
}  // namespace vc::voxel
