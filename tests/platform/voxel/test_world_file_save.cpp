// Saving and loading world files by name and from packaged data: paths, atomic writes, messages.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "VoxelTestWorld.h"
#include "platform/engine/Files.h"

namespace vc::voxel::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The fixture adds save-file helpers to VoxelWorldTest. It does not create the worlds folder
// itself, because several tests check whether the world code made it, so a test that needs the
// folder first must create it or save something.
class WorldFileSaveTest : public VoxelWorldTest {
protected:
    fs::path WorldsFolder() const { return folder.path() / "worlds"; }

    // A missing file is recorded as a failure but the test goes on with whatever bytes came back,
    // since the fatal ASSERT macros can only be used in functions returning void.
    Bytes FileBytes(const fs::path& path) const {
        engine::FileRead read = engine::ReadWholeFile(path);
        EXPECT_TRUE(read.exists) << path;
        return read.bytes;
    }

    // Nothing but world files in the folder: no temporary file left behind.
    std::vector<std::string> FolderEntries() const {
        // Subfolders are listed as well as files. Iterating a folder that does not exist throws,
        // so call this only after a save or an explicit create. The order of directory_iterator is
        // unspecified, hence the sort before names are compared.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(WorldsFolder())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    void BuildSmallCity() {
        // Red runs from 0 to 19 along the row, so each concrete voxel has its own colour and a
        // shifted or swapped voxel shows up in a snapshot or byte comparison.
        for (int x = 0; x < 20; ++x) Put({x, 64, 3}, concrete, Color32{static_cast<std::uint8_t>(x), 0, 0, 255});
        Put({4, 65, 3}, glass);
    }
};

TEST_F(WorldFileSaveTest, FullFilenameIsInTheWorldsFolderWhichIsCreated) {
    ASSERT_FALSE(fs::exists(WorldsFolder()));
    // Asking for the path has a side effect: it creates the folder. It also appends the .bytes
    // extension, so callers pass the bare name.
    const std::string path = env->_Modified_GetFullFilename("WorldLevel_0_Level_3_savedWorld");
    EXPECT_EQ(path, (WorldsFolder() / "WorldLevel_0_Level_3_savedWorld.bytes").string());
    EXPECT_TRUE(fs::is_directory(WorldsFolder()));
}

TEST_F(WorldFileSaveTest, NamesThatCouldLeaveTheFolderAreRefused) {
    BuildSmallCity();
    // The list covers both kinds of slash, a bare "..", dots inside a longer name and an embedded
    // NUL. That last string needs its explicit length, 3 + 1 + 4 = 8, or it would end at the NUL
    // and become the harmless name "nul".
    for (const std::string& name :
         std::vector<std::string>{"../escape", "a/b", "..", "sub\\name", "x..y", std::string("nul\0byte", 8)}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the error matched below cannot be one logged for an earlier
        // name.
        log.lines.clear();
        EXPECT_EQ(env->_Modified_GetFullFilename(name), "");
        EXPECT_NE(env->LastError().find("is refused"), std::string::npos) << env->LastError();
        EXPECT_FALSE(env->_Modified_SaveGameBinary(name));
        // Compared straight after the save, before the load and read below get a chance to replace
        // LastError.
        EXPECT_TRUE(log.Contains(engine::LogType::Error,
                                 "<color=red>Error:</color> <color=orange>" + env->LastError() + "</color>"));
        EXPECT_FALSE(env->Modified_LoadGameBinary(true, name, false, nullptr));
        EXPECT_FALSE(env->_Modified_GetSaveGameDataBinary(name).has_value());
    }
    // From the worlds folder, "../escape" would land directly in the test folder; the second check
    // looks one level higher still.
    EXPECT_FALSE(fs::exists(folder.path() / "escape.bytes"));
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "escape.bytes"));
}

TEST_F(WorldFileSaveTest, SaveWritesTheFileAndLogsWhereAndLoadBringsItBack) {
    BuildSmallCity();
    ASSERT_TRUE(env->_Modified_SaveGameBinary("WorldLevel_1_Level_2_savedWorld")) << env->LastError();
    const std::string path = env->_Modified_GetFullFilename("WorldLevel_1_Level_2_savedWorld");
    EXPECT_TRUE(log.Contains(engine::LogType::Log,
                             "<color=green>Game saved successfully in </color><color=yellow>" + path + "</color>"));
    EXPECT_EQ(env->StatusMessage(),
              "<color=green>Game saved successfully in </color><color=yellow>" + path + "</color>");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"WorldLevel_1_Level_2_savedWorld.bytes"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may read and write,
    // everyone else may only read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    Bytes expected;
    // The world has not changed since the save, so serialising it again must give exactly the
    // file's content. A missing file would fail the next comparison too, as an empty optional
    // never equals a vector.
    ASSERT_TRUE(env->SaveGameToBytes(expected));
    EXPECT_EQ(env->_Modified_GetSaveGameDataBinary("WorldLevel_1_Level_2_savedWorld"), expected);

    const WorldState saved = Snapshot(*env);
    // With the chunks gone, whatever the second snapshot finds can only have come from the file.
    env->DestroyAllChunks();
    log.lines.clear();
    ASSERT_TRUE(env->Modified_LoadGameBinary(true, "WorldLevel_1_Level_2_savedWorld", false, nullptr))
        << env->LastError();
    EXPECT_TRUE(Snapshot(*env) == saved);
    EXPECT_TRUE(env->saveFileIsLoaded);
    // A first load shows no message.
    EXPECT_FALSE(log.Contains(engine::LogType::Log, "<color=green>Game loaded successfully!</color>"));
}

TEST_F(WorldFileSaveTest, EmptyNameGivesFalseAndWritesNothing) {
    BuildSmallCity();
    EXPECT_FALSE(env->_Modified_SaveGameBinary(""));
    EXPECT_FALSE(env->Modified_LoadGameBinary(true, "", false, nullptr));
    // Since looking up a path creates the folder, its absence shows that an empty name is turned
    // away before that step.
    EXPECT_FALSE(fs::exists(WorldsFolder()));
}

TEST_F(WorldFileSaveTest, MissingFileGivesFalseWithoutTouchingTheWorld) {
    BuildSmallCity();
    const WorldState before = Snapshot(*env);
    EXPECT_FALSE(env->_Modified_GetSaveGameDataBinary("nothing").has_value());
    // The false marks a later load, the kind that replaces the world. The file therefore has to be
    // found before the old chunks are dropped, or the snapshot below would differ.
    EXPECT_FALSE(env->Modified_LoadGameBinary(false, "nothing", false, nullptr));
    EXPECT_NE(env->LastError().find("There is no world file"), std::string::npos);
    EXPECT_TRUE(Snapshot(*env) == before);
}

TEST_F(WorldFileSaveTest, EmptyOrDirectoryFileFailsTheLoadCleanly) {
    BuildSmallCity();
    const WorldState before = Snapshot(*env);
    fs::create_directories(WorldsFolder());
    // What a power loss can leave behind with a non-atomic writer.
    std::ofstream(WorldsFolder() / "empty.bytes").close();
    // A directory with a world file's name exists but cannot be read as a file, so it takes a
    // different route from the missing file in the test above.
    fs::create_directories(WorldsFolder() / "folder.bytes");
    for (const char* name : {"empty", "folder"}) {
        SCOPED_TRACE(name);
        log.lines.clear();
        EXPECT_FALSE(env->Modified_LoadGameBinary(false, name, false, nullptr));
        EXPECT_EQ(log.Count(engine::LogType::Error), 1);
        // Calling rfind with position 0 tries the start of the string only, which makes this a
        // prefix test; the text after the prefix is left open.
        EXPECT_EQ(log.lines.back().message.rfind("<color=red>Load error:</color> <color=orange>", 0), 0u);
        EXPECT_TRUE(Snapshot(*env) == before);
    }
}

TEST_F(WorldFileSaveTest, FailedWriteKeepsTheOldFile) {
    BuildSmallCity();
    ASSERT_TRUE(env->_Modified_SaveGameBinary("world"));
    const fs::path path = WorldsFolder() / "world.bytes";
    const Bytes old = FileBytes(path);
    // A much bigger world, which the file size limit below cuts off mid-write.
    for (int x = 0; x < 64; ++x) {
        for (int z = 0; z < 64; ++z)
            Put({x, 64, z}, brick, Color32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(z), 0, 255});
    }
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error that the save can report.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit drops to 1024 bytes. The hard limit stays, because an unprivileged
    // process could not raise it again afterwards.
    rlimit small = limit;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept until the limit and the signal handler are restored. Both apply to the
    // whole process, so a failure message printed to a redirected log could otherwise be cut off
    // as well.
    const bool saved = env->_Modified_SaveGameBinary("world");
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "<color=red>Error:</color> <color=orange>" + env->LastError() + "</color>"));
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"world.bytes"});
}

TEST_F(WorldFileSaveTest, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    BuildSmallCity();
    ASSERT_TRUE(env->_Modified_SaveGameBinary("world"));
    const fs::path path = WorldsFolder() / "world.bytes";
    const Bytes old = FileBytes(path);
    // Makes the new world differ from the saved one, so a save that got through would change the
    // bytes.
    Put({9, 70, 9}, brick);
    // Without write permission the folder can still be listed and its files opened, but no entry
    // can be created, renamed or removed.
    fs::permissions(WorldsFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool saved = env->_Modified_SaveGameBinary("world");
    // Restored before any check, since later clean-up of the folder's entries needs write
    // permission again.
    fs::permissions(WorldsFolder(), fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"world.bytes"});
}

TEST_F(WorldFileSaveTest, DirectoryInTheWayFailsAndStaysAsItWas) {
    BuildSmallCity();
    // The inner folder keeps world.bytes from being empty, so neither a rename nor a plain
    // directory removal can clear it out of the way.
    fs::create_directories(WorldsFolder() / "world.bytes" / "inside");
    EXPECT_FALSE(env->_Modified_SaveGameBinary("world"));
    EXPECT_NE(env->LastError().find("cannot rename into place"), std::string::npos) << env->LastError();
    EXPECT_TRUE(fs::is_directory(WorldsFolder() / "world.bytes" / "inside"));
    // The failure comes at the last step, after the temporary file was written, so this also shows
    // that the temporary file is removed on that path.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"world.bytes"});
}

TEST_F(WorldFileSaveTest, AWriteBehindWritesWhatTheFrameSavedAndIsWholeOnceWaitedFor) {
    BuildSmallCity();
    Bytes expected;
    ASSERT_TRUE(env->SaveGameToBytes(expected));
    ASSERT_TRUE(env->SaveGameBinaryBehind("behind")) << env->LastError();
    // The world changes before the disk is done: the file holds the world as it was saved.
    Put({0, 70, 0}, concrete);
    // FileBytes reads the disk directly and knows nothing of pending writes, so the wait has to
    // come first.
    env->WaitForWritesBehind();
    const std::string path = env->_Modified_GetFullFilename("behind");
    EXPECT_EQ(FileBytes(path), expected);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"behind.bytes"});
    EXPECT_TRUE(log.Contains(engine::LogType::Log,
                             "<color=green>Game saved successfully in </color><color=yellow>" + path + "</color>"));
    // A second write behind to the same file waits for the first; a read by name waits for both.
    ASSERT_TRUE(env->SaveGameToBytes(expected));
    ASSERT_TRUE(env->SaveGameBinaryBehind("behind"));
    ASSERT_TRUE(env->SaveGameBinaryBehind("behind"));
    // No explicit wait is needed here, as the read by name does it. The expected bytes were taken
    // again above because the world has gained the voxel at height 70.
    EXPECT_EQ(env->_Modified_GetSaveGameDataBinary("behind"), expected);
}

TEST_F(WorldFileSaveTest, AFailedWriteBehindKeepsTheOldFileAndIsReportedWhenCollected) {
    BuildSmallCity();
    fs::create_directories(WorldsFolder() / "world.bytes" / "inside");
    EXPECT_TRUE(env->SaveGameBinaryBehind("world")) << "the bytes were made; the disk has not answered";
    // The outcome of the write is collected here, and only then do LastError and the log carry the
    // failure.
    env->WaitForWritesBehind();
    EXPECT_NE(env->LastError().find("cannot rename into place"), std::string::npos) << env->LastError();
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "cannot rename into place"));
    EXPECT_TRUE(fs::is_directory(WorldsFolder() / "world.bytes" / "inside"));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"world.bytes"});
    // A refused name fails at once.
    EXPECT_FALSE(env->SaveGameBinaryBehind("../escape"));
}

TEST_F(WorldFileSaveTest, LaterLoadReplacesTheWorldAndSaysSo) {
    Put({0, 64, 0}, brick);
    ASSERT_TRUE(env->_Modified_SaveGameBinary("small"));
    Put({100, 64, 100}, glass);
    ASSERT_EQ(env->ChunkCount(), 2);
    log.lines.clear();

    ASSERT_TRUE(env->Modified_LoadGameBinary(false, "small", false, nullptr)) << env->LastError();
    EXPECT_EQ(env->ChunkCount(), 1);
    // Positions are in world units, so adding 0.5 aims at the middle of voxel 100 rather than at
    // its edge.
    EXPECT_TRUE(env->IsEmpty(glm::dvec3(100.5, 64.5, 100.5)));
    EXPECT_FALSE(env->IsEmpty(glm::dvec3(0.5, 64.5, 0.5)));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "<color=green>Game loaded successfully!</color>"));

    // A first load adds the file's chunks to what is there.
    Put({100, 64, 100}, glass);
    ASSERT_TRUE(env->Modified_LoadGameBinary(true, "small", false, nullptr));
    // The chunk at the origin is in both the world and the file and counts once; the glass chunk
    // survives, giving two.
    EXPECT_EQ(env->ChunkCount(), 2);
}

TEST_F(WorldFileSaveTest, PackagedDataLoadsWithTheSameReader) {
    Put({0, 64, 0}, brick);
    TextAsset asset{"world0", {}};
    ASSERT_TRUE(env->SaveGameToBytes(asset.bytes));
    env->DestroyAllChunks();
    ASSERT_TRUE(env->Modified_LoadGameBinary(true, &asset, false, nullptr)) << env->LastError();
    EXPECT_FALSE(env->IsEmpty(glm::dvec3(0.5, 64.5, 0.5)));

    log.lines.clear();
    // The cast selects the packaged-data overload. A null asset is an error on a first load, while
    // a later load returns false without logging one.
    EXPECT_FALSE(env->Modified_LoadGameBinary(true, static_cast<const TextAsset*>(nullptr), false, nullptr));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "No File"));
    log.lines.clear();
    EXPECT_FALSE(env->Modified_LoadGameBinary(false, static_cast<const TextAsset*>(nullptr), false, nullptr));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    const TextAsset empty{"empty", {}};
    EXPECT_FALSE(env->Modified_LoadGameBinary(true, &empty, false, nullptr));
    // The flag is down after the failed load even though the first load in this test succeeded.
    EXPECT_FALSE(env->saveFileIsLoaded);
}

TEST_F(WorldFileSaveTest, ChunkStepRunsForEachChunkReadAfterItsVoxels) {
    // The three voxels fall in three different chunks, so each callback should find exactly one
    // filled voxel; a count of 0 would mean the step ran before the voxels were read.
    Put({0, 64, 0}, brick);
    Put({40, 64, 0}, brick);
    Put({0, 80, 0}, glass);
    TextAsset asset{"world", {}};
    ASSERT_TRUE(env->SaveGameToBytes(asset.bytes));
    env->DestroyAllChunks();

    std::vector<ChunkCoord> seen;
    env->onChunkLoaded = [&](VoxelChunk& chunk) {
        EXPECT_TRUE(env->isLoadingGame);
        EXPECT_TRUE(chunk.modified);
        EXPECT_EQ(chunk.CountNonEmpty(), 1);
        ASSERT_TRUE(chunk.gameObject);
        // The game gives each chunk its component here.
        chunk.gameObject->SetLayer(12);
        seen.push_back(chunk.Coord());
    };
    ASSERT_TRUE(env->Modified_LoadGameBinary(true, &asset, false, nullptr));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_FALSE(env->isLoadingGame);
    // The layer set in the callback must still be there once loading ends, so nothing after the
    // step may reset it.
    for (VoxelChunk* chunk : env->GetChunks()) EXPECT_EQ(chunk->gameObject->Layer(), 12);

    // The body reader without `custom` leaves the step out.
    seen.clear();
    // The body reader expects to start at the third byte, so the first two are skipped here by
    // hand.
    BinaryReader reader(std::span<const unsigned char>(asset.bytes).subspan(2));
    // The callback is still installed, so an empty list means that the step was skipped.
    EXPECT_TRUE(env->LoadGameBinaryFileFormat_14(reader, false, nullptr, false)) << env->LastError();
    EXPECT_TRUE(seen.empty());
}

TEST_F(WorldFileSaveTest, PlayerPoseIsRestoredUnlessPreserved) {
    engine::GameObject* player = engine::GameObject::Create("Player");
    engine::GameObject* camera = engine::GameObject::Create("Camera");
    env->characterController = player;
    env->cameraMain = camera;
    player->transform().SetPosition({3.0f, 70.0f, 4.0f});
    camera->transform().localEulerAngles = {30.0f, 0.0f, 0.0f};
    Put({0, 64, 0}, brick);
    ASSERT_TRUE(env->_Modified_SaveGameBinary("pose"));

    player->transform().SetPosition({0.0f, 0.0f, 0.0f});
    camera->transform().localEulerAngles = {0.0f, 0.0f, 0.0f};
    // The preserving load goes first, while the pose is still zero. After a restoring load, a kept
    // pose and a restored one would look the same.
    ASSERT_TRUE(env->Modified_LoadGameBinary(true, "pose", true, nullptr));
    EXPECT_EQ(player->transform().Position(), glm::vec3(0.0f));
    ASSERT_TRUE(env->Modified_LoadGameBinary(true, "pose", false, nullptr));
    EXPECT_NEAR(player->transform().Position().y, 70.0f, 1e-5f);
    EXPECT_NEAR(camera->transform().localEulerAngles.x, 30.0f, 1e-5f);
}

TEST_F(WorldFileSaveTest, StatusMessagesCanBeKeptOffScreen) {
    env->enableStatusMessages = false;
    Put({0, 64, 0}, brick);
    ASSERT_TRUE(env->_Modified_SaveGameBinary("quiet"));
    EXPECT_EQ(env->StatusMessage(), "");
    // The setting silences the on-screen status only; the save is still logged once.
    EXPECT_EQ(log.Count(engine::LogType::Log), 1);
}

}  // namespace
}  // namespace vc::voxel::test
