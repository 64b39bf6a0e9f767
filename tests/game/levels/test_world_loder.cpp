/*
 * Checks how a world picked by index from a list of configurations is read from a content folder
 * and loaded into a voxel environment. The fixture points the loader at a temporary folder, and
 * tests fill it with a real world file, broken bytes or nothing. Loader tests create the
 * component, fill in its fields and run frames, since the load happens there and not on creation.
 * The remaining tests call the steps directly: reading the asset, and adding the world's voxel
 * definitions. Failures are expected to leave the environment as it was and to log an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/levels/LevelsTestWorld.h"
#include "game/levels/WorldAssets.h"
#include "game/levels/WorldLoder.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "platform/voxel/WorldFileWriter.h"

namespace vc::game::test {
namespace {

using voxel::ChunkCoord;
using voxel::VoxelIndexOf;

class WorldLoderTest : public LevelsTest {
protected:
    void SetUp() override {
        LevelsTest::SetUp();
        content = folder.path() / "content";
        std::filesystem::create_directories(content);
        // The content folder is held outside the fixture, so each test sets it again to its own
        // temporary folder.
        SetContentFolder(content);
    }

    // A small city made with another environment and written with the world-file writer.
    void WriteCity(const std::string& fileName) {
        // The city is built in a separate environment that is destroyed at the end, so whatever a
        // test later finds in its own environment must have come through the file.
        voxel::VoxelEnvironment* source = MakeEnvironment("Source");
        voxel::VoxelDefinition* concrete = source->voxelDefinitions.Add(Definition("Concrete"));
        voxel::VoxelDefinition* brick = source->voxelDefinitions.Add(Definition("Brick"));
        voxel::VoxelChunk* ground = source->GetChunk(ChunkCoord{0, 3, 0}, true);
        voxel::VoxelChunk* tower = source->GetChunk(ChunkCoord{1, 4, -1}, true);
        // Both chunks get exactly 16 voxels, a row along x in the ground and a column along y in
        // the tower, which the loading test counts again.
        for (int x = 0; x < 16; ++x) source->SetVoxel(ground, VoxelIndexOf(x, 15, 0), concrete, {90, 90, 90, 255});
        for (int y = 0; y < 16; ++y) source->SetVoxel(tower, VoxelIndexOf(4, y, 4), brick, {200, 40, 30, 255});
        std::vector<unsigned char> bytes;
        std::string error;
        // A failed ASSERT returns only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(WriteWorldFile14({ground, tower}, source->voxelDefinitions, {}, {}, bytes, error)) << error;
        std::ofstream out(content / fileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Object::DestroyImmediate(&source->gameObject());
    }

    // data is a file name relative to the content folder. The definitions match the names used by
    // WriteCity.
    static WorldConfig World(std::string name, std::string data) {
        WorldConfig world;
        world.name = std::move(name);
        world.worldData = std::move(data);
        world.currWorldDeff = {"Empty", "Concrete", "Brick"};
        return world;
    }

    // The fields are set after AddComponent, so they must be complete before the first frame runs.
    // environment may be null and index may lie outside the list, as tests of those failures need.
    WorldLoder* MakeLoder(voxel::VoxelEnvironment* environment, std::vector<WorldConfig> worlds, int index) {
        WorldLoder* loder = engine::GameObject::Create("World Loder")->AddComponent<WorldLoder>();
        loder->voxelEnvironment = environment;
        loder->worldConfigs = std::move(worlds);
        loder->index = index;
        return loder;
    }

    using Object = engine::Object;
    std::filesystem::path content;
};

TEST_F(WorldLoderTest, LoadsThePackagedWorldOfItsIndexBeforeTheFirstFrame) {
    ASSERT_NO_FATAL_FAILURE(WriteCity("city.bytes"));
    voxel::VoxelEnvironment* env = MakeEnvironment();
    // Index 1 must pick the second world; picking the first would log an error for its missing
    // file and load no chunks.
    MakeLoder(env, {World("Other", "missing.bytes"), World("Downtown", "city.bytes")}, 1);

    RunFrames(1);

    ASSERT_NE(env->voxelDefinitions.Find("Concrete"), nullptr);
    ASSERT_NE(env->voxelDefinitions.Find("Brick"), nullptr);
    EXPECT_TRUE(env->saveFileIsLoaded);
    EXPECT_EQ(env->ChunkCount(), 2);
    const voxel::VoxelChunk* tower = env->FindChunk(ChunkCoord{1, 4, -1});
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->CountNonEmpty(), 16);
    const voxel::Voxel& voxel = tower->At(VoxelIndexOf(4, 7, 4));
    // The type is compared with the index that Brick has in this environment, not with the one it
    // had in the source, since a voxel refers to its definition by index.
    EXPECT_EQ(voxel.typeIndex, env->voxelDefinitions.Find("Brick")->index);
    EXPECT_EQ(voxel.color.r, 200);
    EXPECT_EQ(env->FindChunk(ChunkCoord{0, 3, 0})->CountNonEmpty(), 16);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(WorldLoderTest, MissingWorldAssetIsAClearErrorAndTheWorldStays) {
    voxel::VoxelEnvironment* env = MakeEnvironment();
    voxel::VoxelDefinition* stone = env->voxelDefinitions.Add(Definition("Stone"));
    // One voxel placed beforehand makes one chunk, so a load that cleared the world before finding
    // the file missing would be caught.
    ASSERT_TRUE(env->SetVoxel(glm::dvec3(3.5, 70.5, 3.5), stone, {1, 1, 1, 255}));
    MakeLoder(env, {World("Downtown", "nowhere.bytes")}, 0);

    RunFrames(2);

    const std::string expected =
        "The world data file " + (content / "nowhere.bytes").string() + " of the world \"Downtown\" is missing";
    EXPECT_TRUE(log.Contains(engine::LogType::Error, expected));
    EXPECT_FALSE(env->saveFileIsLoaded);
    EXPECT_EQ(env->ChunkCount(), 1);
    EXPECT_FALSE(env->IsEmpty(glm::dvec3(3.5, 70.5, 3.5)));
}

TEST_F(WorldLoderTest, BrokenWorldFileFailsTheLoadAndLeavesTheWorld) {
    {
        // The inner block closes the stream, which makes sure the bytes are written before the
        // loader reads them.
        std::ofstream out(content / "broken.bytes", std::ios::binary);
        out << "not a world file at all";
    }
    voxel::VoxelEnvironment* env = MakeEnvironment();
    MakeLoder(env, {World("Downtown", "broken.bytes")}, 0);

    RunFrames(1);

    EXPECT_FALSE(env->saveFileIsLoaded);
    EXPECT_EQ(env->ChunkCount(), 0);
    bool reported = false;
    // Only the start of the message is compared, because the reason for the failure follows the
    // colon.
    for (const engine::LogLine& line : log.lines) {
        reported = reported || (line.type == engine::LogType::Error &&
                                line.message.starts_with("The world \"Downtown\" did not load: "));
    }
    EXPECT_TRUE(reported);
}

TEST_F(WorldLoderTest, IndexOutsideTheListOrNoEnvironmentLoadsNothing) {
    ASSERT_NO_FATAL_FAILURE(WriteCity("city.bytes"));
    voxel::VoxelEnvironment* env = MakeEnvironment();
    // The list has one entry, so 1 is just past its end and -1 just before its start. The file
    // itself is valid, which leaves the index or the null environment as the cause, and the three
    // loaders log three errors in total.
    MakeLoder(env, {World("Downtown", "city.bytes")}, 1);
    MakeLoder(env, {World("Downtown", "city.bytes")}, -1);
    MakeLoder(nullptr, {World("Downtown", "city.bytes")}, 0);

    RunFrames(1);

    EXPECT_EQ(env->ChunkCount(), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error), 3);
}

TEST_F(WorldLoderTest, WorldAssetCarriesTheFileBytesAndName) {
    {
        std::ofstream out(content / "tiny.bytes", std::ios::binary);
        out << "abc";
    }
    // Reading does not check the format: three plain bytes are no world file, yet they come back
    // unchanged. The asset's name is the file name without its extension.
    const std::optional<voxel::TextAsset> asset = LoadWorldAsset(World("Tiny", "tiny.bytes"));
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->name, "tiny");
    EXPECT_EQ(asset->bytes, (std::vector<unsigned char>{'a', 'b', 'c'}));
}

TEST_F(WorldLoderTest, WorldAssetFailures) {
    { std::ofstream out(content / "empty.bytes", std::ios::binary); }
    struct Case {
        std::string data;
        std::string message;
    };
    // Each failure returns no asset and has its own message, so a zero-byte file is reported
    // differently from a missing one.
    const Case cases[] = {
        {"", "The world \"W\" names no world data file"},
        {"gone.bytes", "The world data file " + (content / "gone.bytes").string() + " of the world \"W\" is missing"},
        {"empty.bytes", "The world data file " + (content / "empty.bytes").string() + " of the world \"W\" is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_FALSE(LoadWorldAsset(World("W", c.data)).has_value());
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.message));
    }
}

TEST_F(WorldLoderTest, ContentFolderDefaultsToTheCurrentFolder) {
    // An empty path joined with a relative file name leaves that name alone, so files are then
    // looked up from the current folder.
    SetContentFolder({});
    EXPECT_TRUE(ContentFolder().empty());
    SetContentFolder(content);
    EXPECT_EQ(ContentFolder(), content);
}

TEST_F(WorldLoderTest, WorldDefinitionsAreAddedOnceAsCubes) {
    voxel::VoxelEnvironment* env = MakeEnvironment();
    // Glass is transparent before the world is applied. If an existing definition were replaced or
    // reset, its pointer or its render type would change, as added ones are opaque.
    voxel::VoxelDefinition* glass = [&] {
        voxel::VoxelDefinition definition = Definition("Glass");
        definition.renderType = voxel::RenderType::Transparent;
        return env->voxelDefinitions.Add(std::move(definition));
    }();
    WorldConfig world = World("Downtown", "city.bytes");
    world.currWorldDeff.push_back("Glass");
    world.currWorldDeff.push_back("");

    ApplyWorldDefinitions(*env, world);
    const int count = env->voxelDefinitions.Count();
    // Applying the same world again must find the names already there, so the count taken after
    // the first call has to hold.
    ApplyWorldDefinitions(*env, world);

    EXPECT_EQ(env->voxelDefinitions.Count(), count);
    // Empty (always there), Glass (kept as it was), Concrete and Brick.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(env->voxelDefinitions.Find("Glass"), glass);
    EXPECT_EQ(glass->renderType, voxel::RenderType::Transparent);
    EXPECT_EQ(env->voxelDefinitions.Find("Concrete")->renderType, voxel::RenderType::Opaque);
    EXPECT_EQ(env->voxelDefinitions.Find("Brick")->renderType, voxel::RenderType::Opaque);
    // The count covers both calls together.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
}

}  // namespace
}  // namespace vc::game::test
