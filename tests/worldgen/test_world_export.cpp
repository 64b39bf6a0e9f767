/*
 * Checks the way from a generated city to voxel chunks, and on to the bytes of a world file. The
 * conversion and read-back tests walk the result voxel by voxel and compare it with city.volume,
 * so the city itself is the expected value. The file tests build on that: they compare what lands
 * on disk with the output of EncodeWorldFile rather than decoding it again. Each test makes its
 * own table, city or folder, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/voxel/WorldFileReader.h"
#include "support/TempFolder.h"
#include "worldgen/RecipeFixture.h"
#include "worldgen/WorldExport.h"

namespace vc::test {
namespace {
using worldgen::ChunkCorner;
using worldgen::GeneratedCity;

// Binary mode and stream buffer iterators keep every byte, whitespace and line ends included. A
// file that can't be opened gives an empty vector, not an error.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WorldExport, DefinitionsAreAddedOnce) {
    voxel::VoxelDefinitionTable table;
    worldgen::AddCityDefinitions(table);
    worldgen::AddCityDefinitions(table);
    EXPECT_EQ(table.Count(), worldgen::kMaterialCount);
    // Looks up materials 1 to kMaterialCount - 1; value 0 is not looked up, although the count
    // above is the full kMaterialCount.
    for (int i = 1; i < worldgen::kMaterialCount; ++i) {
        const voxel::VoxelDefinition* definition =
            table.Find(worldgen::MaterialName(static_cast<worldgen::Material>(i)));
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->renderType, voxel::RenderType::Opaque);
    }
}

TEST(WorldExport, ChunksKeepTheirCornersAndVoxels) {
    const GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 9);
    voxel::VoxelDefinitionTable table;
    worldgen::AddCityDefinitions(table);
    const auto chunks = worldgen::ToVoxelChunks(city, table);
    ASSERT_EQ(static_cast<int>(chunks.size()), city.counts.chunks);
    std::set<voxel::ChunkCoord> coords;
    for (const auto& chunk : chunks) {
        const ChunkCorner corner{static_cast<int>(chunk->position.x), static_cast<int>(chunk->position.y),
                                 static_cast<int>(chunk->position.z)};
        const worldgen::ChunkVoxels* source = city.volume.FindChunk(corner);
        ASSERT_NE(source, nullptr) << corner.x << "," << corner.y << "," << corner.z;
        EXPECT_TRUE(chunk->modified);
        // insert() reports false for a coordinate already in the set, so two chunks at one place
        // fail here even when the total above is right.
        EXPECT_TRUE(coords.insert(chunk->Coord()).second);
        // Both sides are read with the same index, so the conversion has to keep the voxel order
        // within a chunk.
        for (int i = 0; i < worldgen::kChunkVolume; ++i) {
            const worldgen::CityVoxel& want = (*source)[static_cast<std::size_t>(i)];
            const voxel::Voxel& got = chunk->At(i);
            ASSERT_EQ(got.IsEmpty(), !want.IsSolid());
            if (got.IsEmpty()) continue;
            // Goes through the table by name, so a material's number need not equal its type
            // index.
            ASSERT_EQ(table.At(got.typeIndex)->name, worldgen::MaterialName(want.material));
            ASSERT_EQ(got.color.r, want.colour.r);
            ASSERT_EQ(got.color.g, want.colour.g);
            ASSERT_EQ(got.color.b, want.colour.b);
        }
    }
}

TEST(WorldExport, TheVoxelEngineReadsTheFileBack) {
    const GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 9);
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(worldgen::EncodeWorldFile(city, bytes, error)) << error;
    // Fatal, because the two reads below need at least two bytes.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 14);
    EXPECT_EQ(bytes[1], 16);

    voxel::WorldFileData data;
    ASSERT_TRUE(voxel::ReadWorldFile(bytes, data, error)) << error;
    EXPECT_EQ(data.playerPosition, city.districts.front().tornadoPosition);
    ASSERT_EQ(static_cast<int>(data.chunks.size()), city.counts.chunks);
    std::set<int> heights;
    long long solid = 0;
    for (const voxel::SavedChunk& saved : data.chunks) {
        const ChunkCorner corner{static_cast<int>(saved.position.x), static_cast<int>(saved.position.y),
                                 static_cast<int>(saved.position.z)};
        heights.insert(corner.y);
        const worldgen::ChunkVoxels* source = city.volume.FindChunk(corner);
        ASSERT_NE(source, nullptr);
        // A run gives one definition and one colour to neighbouring indices: firstVoxel 10 with
        // length 3 covers 10, 11 and 12. Each of them must match its source voxel.
        for (const voxel::SavedRun& run : saved.runs) {
            for (int i = run.firstVoxel; i < run.firstVoxel + run.length; ++i) {
                const worldgen::CityVoxel& want = (*source)[static_cast<std::size_t>(i)];
                ASSERT_EQ(data.voxelDefinitionNames[run.definition], worldgen::MaterialName(want.material));
                ASSERT_EQ(run.r, want.colour.r);
                ASSERT_EQ(run.g, want.colour.g);
                ASSERT_EQ(run.b, want.colour.b);
            }
            solid += run.length;
        }
    }
    // The loop only sees voxels that some run covers. A solid voxel left out of the file shows up
    // here, as a sum that falls short.
    EXPECT_EQ(solid, city.counts.solidVoxels);
    // Deep ground at 40, the ground chunk at 56 and buildings from 72 on.
    EXPECT_TRUE(heights.contains(40));
    EXPECT_TRUE(heights.contains(56));
    EXPECT_TRUE(heights.contains(72));
}

TEST(WorldExport, WritesTheFileAtomically) {
    TempFolder folder;
    const GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 9);
    const auto path = folder.path() / "town.bytes";
    // Puts an older file in the way, so the write has to replace it. The temporary stream closes
    // at the end of this statement, before WriteWorldFile touches the path.
    std::ofstream(path) << "old";
    std::string error;
    ASSERT_TRUE(worldgen::WriteWorldFile(path, city, error)) << error;
    std::vector<unsigned char> expected;
    ASSERT_TRUE(worldgen::EncodeWorldFile(city, expected, error));
    EXPECT_EQ(ReadBytes(path), expected);
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(WorldExport, AFailedWriteSaysWhyAndLeavesNothing) {
    TempFolder folder;
    const GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 9);
    // The "missing" folder is never created, so the write has no place to put its file and must
    // fail.
    const auto path = folder.path() / "missing" / "town.bytes";
    std::string error;
    EXPECT_FALSE(worldgen::WriteWorldFile(path, city, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vc::test
