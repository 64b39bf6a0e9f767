/*
 * Checks what a reset of the saved game deletes, keeps, asks and returns, first through direct
 * calls and then through the game binary. PlayedFolder fills a temporary folder with the game's
 * files mixed with foreign ones, and its Left() is compared after a reset with the names that must
 * survive. Temporary FILE streams stand in for the terminal and capture what the reset prints. The
 * exit status tells the outcomes apart: 0 for done or nothing to do, 1 for a declined question, 2
 * when it may not ask and was not told yes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/GameRunnerReset.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

namespace fs = std::filesystem;

// A data folder as a played game leaves it, with a few files that are not the game's.
struct PlayedFolder {
    // The worlds folder has to come first: an ofstream makes no folders, and the files below it
    // would silently not be written.
    PlayedFolder() {
        fs::create_directories(dir() / "worlds");
        for (const char* name : kOwn) std::ofstream(dir() / name) << "x";
        for (const char* name : kOthers) std::ofstream(dir() / name) << "x";
    }
    const fs::path& dir() const { return folder.path(); }
    // Gives paths relative to the data folder, so they compare directly with the names in the
    // lists. Folders are left out, so an emptied worlds folder does not show here and needs its
    // own check.
    std::set<std::string> Left() const {
        std::set<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(dir())) {
            if (entry.is_regular_file()) left.insert(fs::relative(entry.path(), dir()).string());
        }
        return left;
    }

    // Besides the finished files this holds names with a further ending, such as
    // prefs.key.tmp-1234 and the .pending-99 world, so a reset has to take half-written files as
    // well.
    static constexpr const char* kOwn[] = {"prefs.db",
                                           "prefs.db-wal",
                                           "prefs.key",
                                           "device-id",
                                           "advertising-id",
                                           "prefs.key.tmp-1234",
                                           "worlds/WorldLevel_0_Level_1_savedWorld.bytes",
                                           "worlds/WorldLevel_0_Level_1_backup.bytes",
                                           "worlds/WorldLevel_0_Level_2_savedWorld.bytes.pending-99"};
    // Each of these is close to a mistake: my-city.bytes shares the folder and extension of the
    // saved worlds, and the corrupt store begins with prefs.db, so matching by extension or by
    // prefix alone would delete too much.
    static constexpr const char* kOthers[] = {"notes.txt", "prefs.db.corrupt-20261226-051500", "worlds/my-city.bytes"};
    test::TempFolder folder;
};

std::string Read(std::FILE* file) {
    // The stream was just written to and stands at its end; it must be repositioned before C
    // allows reading from it.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

// Answers typed at the question, read from a file standing in for the terminal.
std::FILE* Typed(const char* answer) {
    // The caller closes the stream. An empty answer gives end of file at the first read, which is
    // how a closed terminal is played.
    std::FILE* in = std::tmpfile();
    std::fputs(answer, in);
    std::rewind(in);
    return in;
}

// The same names as PlayedFolder::kOthers, as a set that compares with Left(); a change to one
// list needs the other.
const std::set<std::string> kOthersOnly{"notes.txt", "prefs.db.corrupt-20261226-051500", "worlds/my-city.bytes"};

TEST(SavedGameReset, FindsTheGamesOwnFilesAndNothingElse) {
    const PlayedFolder played;
    const SavedGameFiles files = FindSavedGameFiles(played.dir());
    std::set<std::string> own;
    for (const fs::path& file : files.own) own.insert(fs::relative(file, played.dir()).string());
    EXPECT_EQ(own, std::set<std::string>(std::begin(PlayedFolder::kOwn), std::end(PlayedFolder::kOwn)));
    // The set above has lost the order, so the place of prefs.db is checked on the list itself.
    EXPECT_EQ(files.own.front().filename(), "prefs.db") << "the progress goes first";
    ASSERT_EQ(files.setAside.size(), 1u);
    EXPECT_EQ(files.setAside.front().filename(), "prefs.db.corrupt-20261226-051500");
}

TEST(SavedGameReset, AnswersDecideWhatIsRemoved) {
    struct Case {
        const char* what;
        ResetAnswers answers;
        const char* typed;
        int status;
        bool removed;
    };
    // The two flags are yes and canAsk. The second row types "n" and the last types "y", yet
    // neither changes the result, which shows that the input counts only when the question is
    // asked. " YES " shows that case and surrounding spaces do not matter.
    const Case cases[] = {
        {"--yes, no terminal", {true, false}, "", 0, true},
        {"--yes at a terminal asks nothing", {true, true}, "n\n", 0, true},
        {"y at the terminal", {false, true}, "y\n", 0, true},
        {"YES at the terminal", {false, true}, " YES \n", 0, true},
        {"n at the terminal", {false, true}, "n\n", 1, false},
        {"just Enter: the default is no", {false, true}, "\n", 1, false},
        {"the terminal closed", {false, true}, "", 1, false},
        {"no terminal and no --yes", {false, false}, "y\n", 2, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each row, since a row that removes files would leave nothing for the
        // next to decide about.
        const PlayedFolder played;
        ResetAnswers answers = c.answers;
        answers.in = Typed(c.typed);
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(ResetSavedGame(played.dir(), answers, out, err), c.status) << c.what;
        const std::string said = Read(out);
        const std::string complaint = Read(err);
        if (c.removed) {
            EXPECT_EQ(played.Left(), kOthersOnly) << c.what;
            EXPECT_NE(said.find("reset: removed " + (played.dir() / "prefs.db").string()), std::string::npos) << said;
            EXPECT_NE(said.find("reset: kept " + (played.dir() / "prefs.db.corrupt-20261226-051500").string()),
                      std::string::npos)
                << said;
        } else {
            // A refusal must leave all 12 files, 9 of the game's and 3 others.
            EXPECT_EQ(played.Left().size(), std::size(PlayedFolder::kOwn) + kOthersOnly.size()) << c.what;
        }
        if (!c.answers.yes && c.answers.canAsk) {
            EXPECT_NE(said.find("y/N"), std::string::npos) << c.what;
        }
        if (c.status == 2) {
            EXPECT_NE(complaint.find("add --yes"), std::string::npos) << complaint;
        }
        std::fclose(answers.in);
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(SavedGameReset, AnEmptyOrMissingFolderHasNothingToRemove) {
    test::TempFolder folder;
    std::ofstream(folder.path() / "notes.txt") << "mine";
    for (const fs::path& dir : {folder.path(), folder.path() / "missing"}) {
        std::FILE* out = std::tmpfile();
        // With neither --yes nor a terminal a folder holding a save gives 2; the 0 here shows that
        // having nothing to remove is settled before permission matters.
        EXPECT_EQ(ResetSavedGame(dir, {false, false, stdin}, out, out), 0);
        EXPECT_NE(Read(out).find("reset: no saved game in " + dir.string()), std::string::npos);
        std::fclose(out);
    }
    EXPECT_FALSE(fs::exists(folder.path() / "missing")) << "a reset makes no folder";
    EXPECT_TRUE(fs::exists(folder.path() / "notes.txt"));
}

TEST(SavedGameReset, TheWorldsFolderGoesOnlyWhenTheGamesFilesWereAllItHeld) {
    const PlayedFolder played;
    // With the foreign file gone, only the game's three world files are left in the folder.
    fs::remove(played.dir() / "worlds" / "my-city.bytes");
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(ResetSavedGame(played.dir(), {true, false, stdin}, out, out), 0);
    std::fclose(out);
    EXPECT_FALSE(fs::exists(played.dir() / "worlds"));
    EXPECT_TRUE(fs::exists(played.dir() / "notes.txt"));
}

// The game binary under a script: no terminal, so it refuses without --yes and removes with it.
TEST(GameBinary, ResetsTheSavedGameOnlyWhenToldYesWithoutATerminal) {
    const PlayedFolder played;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::size_t left;
    };
    // The rows share one folder, so their order matters: the refusal leaves 12 files, the first
    // --yes leaves 3, and the repeat finds nothing to remove and still ends with 0.
    const Case cases[] = {
        {{"--reset", "--data-dir", played.dir().string()}, 2, std::size(PlayedFolder::kOwn) + kOthersOnly.size()},
        {{"--reset", "--yes", "--data-dir", played.dir().string()}, 0, kOthersOnly.size()},
        {{"--reset", "--yes", "--data-dir", played.dir().string()}, 0, kOthersOnly.size()},
    };
    for (const Case& c : cases) {
        test::GameProcessOptions run;
        run.arguments = c.arguments;
        test::GameProcess game(run);
        ASSERT_TRUE(game.Started());
        game.Drain();
        EXPECT_EQ(game.Wait(), c.status) << game.Text();
        EXPECT_EQ(played.Left().size(), c.left) << game.Text();
    }

    // The default data folder is the one a reset without --data-dir empties.
    test::TempFolder home;
    fs::create_directories(home.path() / "vortex-city");
    std::ofstream(home.path() / "vortex-city" / "prefs.db") << "x";
    test::GameProcessOptions run;
    run.arguments = {"--reset", "--yes"};
    // Points the default data folder into the temporary one; without it this run would delete the
    // real saved game of whoever runs the test.
    run.environment = {"XDG_DATA_HOME=" + home.path().string()};
    test::GameProcess game(run);
    game.Drain();
    EXPECT_EQ(game.Wait(), 0) << game.Text();
    EXPECT_NE(game.Text().find("reset: removed " + (home.path() / "vortex-city" / "prefs.db").string()),
              std::string::npos)
        << game.Text();
    EXPECT_FALSE(fs::exists(home.path() / "vortex-city" / "prefs.db"));
}

}  // namespace
}  // namespace vc::app
