// The version-14 world file: exact bytes, round trips and a reader that refuses every bad file
// without touching the world.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VoxelTestWorld.h"
#include "platform/voxel/BinaryWriter.h"
#include "platform/voxel/WorldFileReader.h"

namespace vc::voxel::test {
namespace {

using Bytes = std::vector<unsigned char>;

// A hand-built world file, field by field, so that any field can be made wrong.
struct RunFields {
    // Position in the file's own name list, not an index into a definition table. With the default
    // names, 0 means Concrete.
    std::int16_t definition = 0;
    std::uint8_t r = 1, g = 2, b = 3;
    // A run covers the voxels from first to first + length - 1, in voxel index order.
    std::int16_t first = 0;
    std::int16_t length = 1;
    // The upper half holds the texture rotation, so 0x10 is rotation 1.
    std::uint8_t flags = 0;
};

struct FileFields {
    int version = 14;
    int chunkSize = 16;
    glm::vec3 playerPosition{0.0f};
    std::vector<std::string> names{"Concrete"};
    // When unset, the count written is the real size of the list. Setting it makes the file claim
    // more or fewer names than follow, and chunkCount and runCount work the same way.
    std::optional<std::int16_t> nameCount;
    std::vector<std::string> items;
    std::optional<std::int32_t> chunkCount;
    std::vector<glm::vec3> chunkPositions{{0.0f, 64.0f, 0.0f}};
    // The default run gives voxels 0 to 9 the first definition, colour (9, 8, 7) and rotation 1.
    // Cases below build on these numbers.
    std::vector<RunFields> runs{RunFields{0, 9, 8, 7, 0, 10, 0x10}};
    std::optional<std::int16_t> runCount;
    // Light sources of the first chunk: voxel index, item index.
    std::vector<std::pair<std::int16_t, std::int16_t>> lights;
    // Only the count is written and never an object record, so a value above 0 promises data that
    // does not follow.
    std::int16_t objectCount = 0;
    std::optional<std::int16_t> customCount;
    // Written after the last field, where a well-formed file has already ended.
    Bytes trailing;
};

Bytes Build(const FileFields& file) {
    Bytes bytes;
    BinaryWriter out(bytes);
    out.WriteByte(static_cast<std::uint8_t>(file.version));
    // Versions before 10 have no chunk size byte, so their next field starts one byte earlier.
    if (file.version >= 10) out.WriteByte(static_cast<std::uint8_t>(file.chunkSize));
    // Three vectors follow each other: the player's position, which a case may change, then two
    // that stay zero.
    out.WriteVector3(file.playerPosition);
    out.WriteVector3(glm::vec3(0.0f));
    out.WriteVector3(glm::vec3(0.0f));
    out.WriteInt16(file.nameCount.value_or(static_cast<std::int16_t>(file.names.size())));
    for (const std::string& name : file.names) out.WriteString(name);
    out.WriteInt16(static_cast<std::int16_t>(file.items.size()));
    for (const std::string& name : file.items) out.WriteString(name);
    out.WriteInt32(file.chunkCount.value_or(static_cast<std::int32_t>(file.chunkPositions.size())));
    for (std::size_t c = 0; c < file.chunkPositions.size(); ++c) {
        out.WriteVector3(file.chunkPositions[c]);
        const bool first = c == 0;
        // Runs and lights go to the first chunk only. Later chunks still need their zero counts,
        // or the reader would take the next record's bytes for them.
        out.WriteInt16(first ? file.runCount.value_or(static_cast<std::int16_t>(file.runs.size())) : 0);
        if (first) {
            for (const RunFields& run : file.runs) {
                out.WriteInt16(run.definition);
                out.WriteByte(run.r);
                out.WriteByte(run.g);
                out.WriteByte(run.b);
                out.WriteInt16(run.first);
                out.WriteInt16(run.length);
                out.WriteByte(run.flags);
            }
        }
        out.WriteInt16(first ? static_cast<std::int16_t>(file.lights.size()) : 0);
        if (first) {
            for (const auto& [voxel, item] : file.lights) {
                out.WriteInt16(voxel);
                out.WriteVector3(glm::vec3(1.0f));
                out.WriteInt16(item);
            }
        }
        // The chunk's item and voxel property counts close its record; both are zero here.
        out.WriteInt16(0);
        out.WriteInt16(0);
    }
    out.WriteInt16(file.objectCount);
    out.WriteInt16(file.customCount.value_or(0));
    out.WriteBytes(file.trailing.data(), file.trailing.size());
    return bytes;
}

class WorldFileFormatTest : public VoxelWorldTest {
protected:
    // A world of a few chunks, with every kind of record the format has.
    void FillRichWorld(VoxelEnvironment& target) {
        // Definitions are found by name because the environments passed in may hold them at
        // different indices.
        VoxelDefinition* stone = target.voxelDefinitions.Find("Concrete");
        VoxelDefinition* pane = target.voxelDefinitions.Find("Glass");
        VoxelDefinition* red = target.voxelDefinitions.Find("Brick");
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) {
                // The colour changes with x, the fastest running part of the voxel index, so no
                // two neighbouring voxels of this layer can share a run. The largest value, 15 * 8
                // = 120, fits a byte.
                target.SetVoxel(glm::dvec3(x + 0.5, 64.5, z + 0.5), stone,
                                Color32{90, 90, static_cast<std::uint8_t>(x * 8), 255});
            }
        }
        // Glass goes to heights 65, 67 and 69 and brick to 66 and 68, which gives a column of
        // alternating definitions.
        for (int y = 65; y < 70; ++y) {
            target.SetVoxel(glm::dvec3(3.5, y + 0.5, 3.5), (y % 2) != 0 ? pane : red, Color32{10, 20, 30, 255});
        }
        VoxelChunk* chunk = target.GetChunk(glm::dvec3(1, 65, 1));
        chunk->At(VoxelIndexOf(3, 1, 3)).SetTextureRotation(2);
        chunk->At(VoxelIndexOf(3, 2, 3)).SetTextureRotation(3);
        // Layer 5 of a chunk starting at 64 is height 69, so the voxel index and the world
        // position name the same cell.
        chunk->lightSources.push_back({VoxelIndexOf(3, 5, 3), {3.5f, 69.5f, 3.5f}, "Torch"});
        chunk->items.push_back({"Coin", {1.0f, 66.0f, 2.0f}, 3});
        chunk->voxelProperties.push_back({VoxelIndexOf(1, 0, 1), {{7, 0.5f}, {9, -2.0f}}});
        // A chunk below the origin, across negative coordinates.
        target.SetVoxel(glm::dvec3(-0.5, 48.5, -20.5), red, Color32{255, 0, 0, 255});
        // A modified chunk that is empty still goes into the file.
        VoxelChunk* emptied = target.GetChunk(glm::dvec3(40, 64, 40), true);
        // Creation leaves the flag off, so it is set by hand; otherwise this chunk would not be
        // saved.
        emptied->modified = true;
    }

    Bytes SavedBytes(VoxelEnvironment& source) {
        Bytes bytes;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(source.SaveGameToBytes(bytes)) << source.LastError();
        return bytes;
    }
};

TEST_F(WorldFileFormatTest, WritesTheExactVersion14Layout) {
    // The first three voxels are neighbours along x with one colour and become a single run. The
    // fourth lies a layer higher, at index 256, and needs its own.
    env->SetVoxel(glm::dvec3(16.5, 64.5, -31.5), brick, Color32{10, 20, 30, 255});
    env->SetVoxel(glm::dvec3(17.5, 64.5, -31.5), brick, Color32{10, 20, 30, 255});
    env->SetVoxel(glm::dvec3(18.5, 64.5, -31.5), brick, Color32{10, 20, 30, 255});
    env->SetVoxel(glm::dvec3(16.5, 65.5, -31.5), brick, Color32{40, 50, 60, 128});
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(16, 64, -32));
    // Indices 0 to 2 are the three voxels of the lower layer. A run has one flags byte, so all of
    // them need the same rotation to stay together.
    for (int x = 0; x < 3; ++x) chunk->At(x).SetTextureRotation(2);

    Bytes expected = {14, 16};
    // Three vectors of three 4-byte floats make 36 bytes, all zero because no character or camera
    // is set.
    expected.insert(expected.end(), 36, 0);                                                // player, rotation, camera
    // A 16-bit count with the low byte first, then the name's length 5 and its letters without a
    // terminator.
    expected.insert(expected.end(), {1, 0, 5, 'B', 'r', 'i', 'c', 'k'});                   // one definition name
    expected.insert(expected.end(), {0, 0});                                               // no item names
    expected.insert(expected.end(), {1, 0, 0, 0});                                         // one chunk
    // Floats are written low byte first: 16 is 0x41800000, 64 is 0x42800000 and -32 is 0xC2000000.
    expected.insert(expected.end(), {0, 0, 0x80, 0x41, 0, 0, 0x80, 0x42, 0, 0, 0, 0xC2});  // (16, 64, -32)
    expected.insert(expected.end(), {2, 0});                                               // two runs
    // Definition 0, colour, first voxel 0, length 3, and rotation 2 as 0x20.
    expected.insert(expected.end(), {0, 0, 10, 20, 30, 0, 0, 3, 0, 0x20});
    // The bytes 0, 1 are first voxel 256. The alpha of 128 appears nowhere, since a run stores
    // only red, green and blue.
    expected.insert(expected.end(), {0, 0, 40, 50, 60, 0, 1, 1, 0, 0x00});
    expected.insert(expected.end(), {0, 0, 0, 0, 0, 0});  // lights, items, properties
    expected.insert(expected.end(), {0, 0, 0, 0});        // saved objects, custom data
    EXPECT_EQ(SavedBytes(*env), expected);
}

TEST_F(WorldFileFormatTest, RoundTripKeepsVoxelsColoursFlagsAndModifiedFlags) {
    FillRichWorld(*env);
    // An unmodified chunk (as the initial world has) stays out of the file.
    VoxelChunk* untouched = env->GetChunk(glm::dvec3(200, 64, 200), true);
    env->SetVoxel(untouched, 0, concrete, Color32{1, 1, 1, 255});
    // Setting the voxel marked the chunk as modified, so the flag is taken back to make it look
    // untouched.
    untouched->modified = false;
    env->characterController = engine::GameObject::Create("Player");
    env->characterController->transform().SetPosition({5.0f, 70.0f, -3.0f});
    env->cameraMain = engine::GameObject::Create("Camera");
    env->cameraMain->transform().localEulerAngles = {20.0f, 45.0f, 0.0f};
    env->onSavingWorld = [](WorldExtras& extras) {
        extras.objects.push_back(
            {"Crate", "crate-1", {1, 2, 3}, {0, 90, 0}, {1, 1, 1}, {{"hp", "3"}, {"owner", "ünïcode"}}});
        extras.customData.push_back({"tornado", {1, 2, 3, 0, 255}});
    };
    const Bytes bytes = SavedBytes(*env);

    // A fresh environment whose definitions sit at other indices: the file maps them by name.
    VoxelEnvironment* fresh = MakeEnvironment("Fresh");
    fresh->voxelDefinitions.Add(MakeDefinition("Brick"));
    fresh->voxelDefinitions.Add(MakeDefinition("Unused"));
    fresh->voxelDefinitions.Add(MakeDefinition("Glass", RenderType::Transparent));
    fresh->voxelDefinitions.Add(MakeDefinition("Concrete"));
    WorldExtras loadedExtras;
    fresh->onWorldLoaded = [&](const WorldExtras& extras) { loadedExtras = extras; };
    ASSERT_TRUE(fresh->LoadGameFromBytes(true, bytes, false, nullptr)) << fresh->LastError();

    // The two worlds number their definitions differently, so this snapshot is taken against the
    // fresh table to make the two comparable.
    WorldState expected = Snapshot(*env, &fresh->voxelDefinitions);
    expected.erase(untouched->Coord());
    // Chunks that come from a file count as modified, otherwise the next save would leave them
    // out.
    for (auto& [coord, state] : expected) state.modified = true;
    WorldState actual = Snapshot(*fresh);
    ASSERT_EQ(actual.size(), expected.size());
    for (auto& [coord, state] : expected) {
        ASSERT_TRUE(actual.count(coord)) << coord.x << "," << coord.y << "," << coord.z;
        EXPECT_TRUE(actual[coord] == state) << "chunk " << coord.x << "," << coord.y << "," << coord.z;
    }
    EXPECT_EQ(fresh->lastLoadedPose.playerPosition, glm::vec3(5.0f, 70.0f, -3.0f));
    // A tolerance is used because the angle may lose a little precision on its way through the
    // camera's rotation.
    EXPECT_NEAR(fresh->lastLoadedPose.cameraRotation.y, 45.0f, 1e-4f);
    ASSERT_EQ(loadedExtras.objects.size(), 1u);
    EXPECT_EQ(loadedExtras.objects[0].data[1].second, "ünïcode");
    EXPECT_EQ(loadedExtras.customData[0].bytes, (Bytes{1, 2, 3, 0, 255}));

    // Saved again, the loaded world gives the same bytes.
    fresh->characterController = env->characterController;
    fresh->cameraMain = env->cameraMain;
    fresh->onSavingWorld = env->onSavingWorld;
    // Equal bytes also show that the file does not depend on the definitions' indices, which
    // differ between the two worlds.
    EXPECT_EQ(SavedBytes(*fresh), bytes);
}

TEST_F(WorldFileFormatTest, AlphaAndDoNotSaveVoxelsStayOutOfTheFile) {
    // The counterpart is marked doNotSave, which is what keeps its voxel out of the file.
    VoxelDefinition* dynamic = env->voxelDefinitions.GetDynamicDefinition(*brick, nullptr);
    Put({0, 64, 0}, brick, Color32{1, 2, 3, 40});
    Put({1, 64, 0}, dynamic, Color32{1, 2, 3, 255});
    VoxelEnvironment* fresh = MakeEnvironment("Fresh");
    fresh->voxelDefinitions.Add(MakeDefinition("Brick"));
    ASSERT_TRUE(fresh->LoadGameFromBytes(true, SavedBytes(*env), false, nullptr)) << fresh->LastError();
    const VoxelChunk* chunk = fresh->GetChunk(glm::dvec3(0, 64, 0));
    ASSERT_NE(chunk, nullptr);
    // Alpha 40 comes back as 255, because the file has no place for it and loading fills in full
    // alpha.
    EXPECT_EQ(chunk->At(0).color, (Color32{1, 2, 3, 255}));
    // The dynamic voxel is left out altogether, not saved as its static brick.
    EXPECT_TRUE(chunk->IsEmptyAt(1));
    EXPECT_EQ(chunk->CountNonEmpty(), 1);
}

TEST_F(WorldFileFormatTest, EveryCutShortFileFailsAndLeavesTheWorldAsItWas) {
    VoxelEnvironment* source = MakeEnvironment("Source");
    for (const char* name : {"Concrete", "Glass", "Brick"}) source->voxelDefinitions.Add(MakeDefinition(name));
    FillRichWorld(*source);
    source->onSavingWorld = [](WorldExtras& extras) {
        extras.objects.push_back({"Crate", "c", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {{"k", "v"}}});
        extras.customData.push_back({"key", {9, 9}});
    };
    const Bytes bytes = SavedBytes(*source);
    // A first good load proves the bytes are valid and gives the world content that a failed load
    // could damage.
    ASSERT_TRUE(env->LoadGameFromBytes(true, bytes, false, nullptr)) << env->LastError();

    // The current world differs from the file, so a partial apply would show.
    Put({100, 64, 100}, glass);
    env->ClearVoxel(glm::dvec3(0.5, 64.5, 0.5));
    const WorldState before = Snapshot(*env);
    const int chunksBefore = env->ChunkCount();
    bool hookRan = false;
    // The hook would run if a chunk were applied, so it catches changes that were made and then
    // undone, which a snapshot cannot show.
    env->onChunkLoaded = [&](VoxelChunk&) { hookRan = true; };

    // Each length from 0 up to one byte short of the whole file is tried, so the cut falls inside
    // every field once.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::span<const unsigned char> prefix(bytes.data(), length);
        // The log is emptied for each prefix, or an earlier error with the same text could satisfy
        // the check below.
        log.lines.clear();
        // Even and odd lengths take different values of the first argument, so both ways of
        // loading meet cut files. ASSERT stops at the first bad prefix instead of repeating the
        // failure for the rest.
        ASSERT_FALSE(env->LoadGameFromBytes(length % 2 == 0, prefix, false, nullptr)) << "prefix " << length;
        ASSERT_FALSE(env->LastError().empty());
        ASSERT_TRUE(log.Contains(engine::LogType::Error,
                                 "<color=red>Load error:</color> <color=orange>" + env->LastError() + "</color>"))
            << "prefix " << length;
        // A failed load has to put its state flags back as well, not only leave the chunks alone.
        ASSERT_FALSE(env->saveFileIsLoaded);
        ASSERT_FALSE(env->isLoadingGame);
        ASSERT_EQ(env->ChunkCount(), chunksBefore) << "prefix " << length;
        ASSERT_TRUE(Snapshot(*env) == before) << "prefix " << length;
    }
    EXPECT_FALSE(hookRan);
    // The whole file still loads.
    EXPECT_TRUE(env->LoadGameFromBytes(true, bytes, false, nullptr)) << env->LastError();
}

struct CorruptCase {
    const char* name;
    FileFields file;
    // The whole message if exact is set, otherwise a part that must occur somewhere in it.
    std::string expected;
    bool exact;
};

std::vector<CorruptCase> CorruptCases() {
    std::vector<CorruptCase> cases;
    auto add = [&](const char* name, auto change, std::string expected, bool exact = false) {
        FileFields file;
        // Each case starts from a file that is good by default and changes only what it tests, so
        // the error can come from nothing else.
        change(file);
        cases.push_back({name, file, std::move(expected), exact});
    };
    // These versions come without the chunk size byte, so the reader must know them as old from
    // the version alone.
    for (int version : {5, 9}) {
        add(
            "old version without chunk size", [version](FileFields& s) { s.version = version; },
            OlderVersionMessage(version), true);
    }
    // These versions do carry a chunk size. It matches here, so the version is what gets reported.
    for (int version : {10, 13}) {
        add(
            "old version with chunk size", [version](FileFields& s) { s.version = version; },
            OlderVersionMessage(version), true);
    }
    add(
        "version 99", [](FileFields& s) { s.version = 99; }, "LoadGame() does not support this file format.", true);
    // Version 4 lies below the range known as older versions and gets the same message as a
    // version from the future.
    add(
        "version 4", [](FileFields& s) { s.version = 4; }, "LoadGame() does not support this file format.", true);
    add(
        "chunk size 8", [](FileFields& s) { s.chunkSize = 8; },
        "Saved game cannot be loaded. Saved chunk size (8) does not match current scene chunk size!", true);
    add(
        "old version with chunk size 32",
        [](FileFields& s) {
            // With both an old version and a wrong chunk size, the size is reported, so that check
            // has to come before the version message.
            s.version = 12;
            s.chunkSize = 32;
        },
        "Saved game cannot be loaded. Saved chunk size (32) does not match current scene chunk size!", true);
    add(
        "huge definition count", [](FileFields& s) { s.nameCount = 32767; }, "voxel definition count is 32767");
    add(
        "negative definition count", [](FileFields& s) { s.nameCount = -3; },
        "voxel definition count is negative (-3)");
    add(
        "huge chunk count", [](FileFields& s) { s.chunkCount = std::numeric_limits<std::int32_t>::max(); },
        "the chunk count is 2147483647");
    add(
        "negative chunk count", [](FileFields& s) { s.chunkCount = -1; }, "the chunk count is negative");
    add(
        "huge run count", [](FileFields& s) { s.runCount = 30000; }, "the run count of chunk record 0 of 1 is 30000");
    add(
        "bad definition index", [](FileFields& s) { s.runs[0].definition = 5; },
        "run 0 of chunk record 0 of 1 has voxel definition index 5 but the file names only 1 voxel definitions");
    add(
        "negative definition index", [](FileFields& s) { s.runs[0].definition = -1; }, "voxel definition index -1");
    add(
        "run past the chunk",
        [](FileFields& s) {
            // 4090 + 7 = 4097, one voxel more than the chunk holds.
            s.runs[0].first = 4090;
            s.runs[0].length = 7;
        },
        "covers 7 voxels from voxel 4090, which does not fit the chunk's 4096 voxels");
    add(
        "run of no voxels", [](FileFields& s) { s.runs[0].length = 0; }, "covers 0 voxels from voxel 0");
    add(
        "negative first voxel", [](FileFields& s) { s.runs[0].first = -1; }, "from voxel -1");
    add(
        "overlapping runs",
        [](FileFields& s) {
            // The default run covers voxels 0 to 9 and this one 5 and 6, so voxel 5 is the first
            // to be claimed twice.
            s.runs.push_back(RunFields{0, 1, 1, 1, 5, 2, 0});
        },
        "run 1 of chunk record 0 of 1 covers voxel 5 a second time");
    add(
        "NaN chunk position", [](FileFields& s) { s.chunkPositions[0].y = std::nanf(""); },
        "the position of chunk record 0 of 1 (0, nan, 0) is not a finite number");
    add(
        "infinite player position", [](FileFields& s) { s.playerPosition.x = std::numeric_limits<float>::infinity(); },
        "the player position (inf, 0, 0) is not a finite number");
    add(
        "chunk outside the world", [](FileFields& s) { s.chunkPositions[0].x = 3.0e9f; }, "lies outside the world");
    add(
        "repeated chunk",
        [](FileFields& s) {
            // (5, 70, 3) lies in the same cube as the default (0, 64, 0). Repeats are found by
            // chunk, not by comparing the stored positions.
            s.chunkPositions.push_back({5.0f, 70.0f, 3.0f});
        },
        "chunk record 1 of 2 repeats the chunk at (5, 70, 3)");
    add(
        "name not UTF-8", [](FileFields& s) { s.names[0] = "Bad\xC0\x80"; },
        "voxel definition name 0 at byte 40 is not valid UTF-8");
    add(
        "light with a bad item",
        [](FileFields& s) {
            // The file names no items, so even item 0 is out of range.
            s.lights.push_back({3, 0});
        },
        "light source 0 of chunk record 0 of 1 has item definition index 0 but the file names only 0 item definitions");
    add(
        "light outside the chunk",
        [](FileFields& s) {
            // A real item is named so that only the voxel index is wrong; 4096 is one past the
            // last voxel.
            s.items = {"Torch"};
            s.lights.push_back({4096, 0});
        },
        "has voxel index 4096");
    add(
        "huge saved object count", [](FileFields& s) { s.objectCount = 20000; }, "the saved object count is 20000");
    add(
        "bytes after the end",
        [](FileFields& s) {
            s.trailing = {1, 2, 3};
        },
        "3 unexpected bytes follow the end");
    add(
        "unknown definition", [](FileFields& s) { s.names[0] = "Marble"; },
        "it uses the voxel definition \"Marble\", which this world does not have");
    return cases;
}

TEST_F(WorldFileFormatTest, CorruptFilesFailWithTheirReasonAndLeaveTheWorldAsItWas) {
    // Two chunks with content give a failed load something to damage.
    Put({0, 64, 0}, brick);
    Put({20, 64, 0}, glass);
    const WorldState before = Snapshot(*env);
    for (const CorruptCase& corrupt : CorruptCases()) {
        SCOPED_TRACE(corrupt.name);
        log.lines.clear();
        EXPECT_FALSE(env->LoadGameFromBytes(false, Build(corrupt.file), false, nullptr));
        // Fixed messages are compared whole; those with details of the file are only searched for
        // the part that matters.
        if (corrupt.exact) {
            EXPECT_EQ(env->LastError(), corrupt.expected);
        } else {
            EXPECT_NE(env->LastError().find(corrupt.expected), std::string::npos) << env->LastError();
        }
        EXPECT_TRUE(log.Contains(engine::LogType::Error,
                                 "<color=red>Load error:</color> <color=orange>" + env->LastError() + "</color>"));
        // The starting snapshot serves for every case, so damage done by one case would also show
        // in those after it.
        EXPECT_TRUE(Snapshot(*env) == before);
    }
}

TEST_F(WorldFileFormatTest, HandBuiltGoodFileLoads) {
    FileFields file;
    file.items = {"Torch"};
    file.lights.push_back({10, 0});
    // 4000 + 96 = 4096, so the run ends exactly on the chunk's last voxel, the longest that is
    // still allowed there.
    file.runs.push_back(RunFields{0, 5, 5, 5, 4000, 96, 0x30});
    ASSERT_TRUE(env->LoadGameFromBytes(true, Build(file), false, nullptr)) << env->LastError();
    const VoxelChunk* chunk = env->GetChunk(glm::dvec3(0, 64, 0));
    ASSERT_NE(chunk, nullptr);
    // 10 voxels from the default run and 96 from the added one.
    EXPECT_EQ(chunk->CountNonEmpty(), 106);
    EXPECT_EQ(chunk->At(4095).TextureRotation(), 3);
    EXPECT_EQ(chunk->At(0).color, (Color32{9, 8, 7, 255}));
    EXPECT_EQ(chunk->At(0).typeIndex, concrete->index);
    // Opacity is not stored in the file and has to be worked out from the definition while
    // loading.
    EXPECT_EQ(chunk->At(0).opaque, kFullyOpaque);
    ASSERT_EQ(chunk->lightSources.size(), 1u);
    // The file stores item index 0, which the loaded chunk holds as the item's name.
    EXPECT_EQ(chunk->lightSources[0].itemDefinition, "Torch");
}

TEST_F(WorldFileFormatTest, RunsOutOfVoxelOrderLoadTheSame) {
    FileFields ordered;
    ordered.names = {"Concrete", "Brick"};
    // The runs cover 0 to 2, 10 to 14 and 4000 to 4095. The gaps between them matter as much as
    // the runs, since they must come out empty.
    ordered.runs = {RunFields{0, 1, 1, 1, 0, 3, 0}, RunFields{1, 2, 2, 2, 10, 5, 0x10},
                    RunFields{0, 3, 3, 3, 4000, 96, 0}};
    FileFields shuffled = ordered;
    // The run at the chunk's end comes first, so the following ones step back in voxel order.
    shuffled.runs = {ordered.runs[2], ordered.runs[0], ordered.runs[1]};
    ASSERT_TRUE(env->LoadGameFromBytes(false, Build(ordered), false, nullptr)) << env->LastError();
    const WorldState expected = Snapshot(*env);
    // Leftovers in the chunk must not survive the out-of-order path either.
    Put({7, 70, 7}, glass);
    ASSERT_TRUE(env->LoadGameFromBytes(true, Build(shuffled), false, nullptr)) << env->LastError();
    EXPECT_TRUE(Snapshot(*env) == expected);
    // 3 + 5 + 96 = 104; a surviving leftover would make it 105.
    EXPECT_EQ(env->GetChunk(glm::dvec3(0, 64, 0))->CountNonEmpty(), 104);
    // Into chunks made by the load itself, which write only their runs, either order gives the same.
    for (const FileFields* file : {&shuffled, &ordered}) {
        ASSERT_TRUE(env->LoadGameFromBytes(false, Build(*file), false, nullptr)) << env->LastError();
        EXPECT_TRUE(Snapshot(*env) == expected);
    }
}

TEST_F(WorldFileFormatTest, UnknownDefinitionsBecomeTheFallback) {
    FileFields file;
    file.names = {"Marble"};
    // With a fallback given, the name that failed the load in the corrupt cases is accepted and
    // its voxels become glass.
    ASSERT_TRUE(env->LoadGameFromBytes(true, Build(file), false, glass)) << env->LastError();
    const VoxelChunk* chunk = env->GetChunk(glm::dvec3(0, 64, 0));
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->At(0).typeIndex, glass->index);
    // The opacity has to be that of the fallback, or the voxel's type and its opacity would
    // disagree.
    EXPECT_EQ(chunk->At(0).opaque, glass->Opacity());
}

TEST_F(WorldFileFormatTest, WriterRefusesWhatTheReaderWouldRefuse) {
    Put({0, 64, 0}, brick);
    env->characterController = engine::GameObject::Create("Player");
    // The reader refuses a position that is not finite, so saving this one would produce a file
    // that could never be loaded.
    env->characterController->transform().SetPosition({std::nanf(""), 0.0f, 0.0f});
    Bytes bytes;
    EXPECT_FALSE(env->SaveGameToBytes(bytes));
    EXPECT_NE(env->LastError().find("the player position"), std::string::npos) << env->LastError();

    // The character is removed so that the next save gets past the position and reaches the custom
    // data.
    env->characterController = nullptr;
    // The byte 0xFF cannot occur in valid UTF-8, so this key fails the same check the reader
    // applies to names.
    env->onSavingWorld = [](WorldExtras& extras) { extras.customData.push_back({"bad\xFF", {}}); };
    EXPECT_FALSE(env->SaveGameToBytes(bytes));
    EXPECT_NE(env->LastError().find("is not valid UTF-8"), std::string::npos) << env->LastError();
}

}  // namespace
}  // namespace vc::voxel::test
