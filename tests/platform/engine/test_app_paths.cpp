/*
 * Checks the folders AppPaths derives from the environment, from the place of an executable and
 * from the running process. The first test rewrites HOME and the two XDG variables of this process
 * and asks for both folders after each change. The second builds a small install tree in a
 * temporary folder and marks its content folders one after the other, so the order of its steps is
 * part of the check. The third needs nothing but the process itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/AppPaths.h"
#include "support/TempFolder.h"

namespace vc::engine {
namespace {

namespace fs = std::filesystem;

// A null value removes the variable while "" sets it to an empty text, so a table row can tell the
// two apart.
void Set(const char* name, const char* value) {
    if (value == nullptr) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value, 1);
    }
}

TEST(AppPaths, DataAndStateFollowTheXdgRules) {
    struct Case {
        const char* what;
        const char* home;
        const char* dataHome;
        const char* stateHome;
        fs::path data;
        fs::path state;
    };
    const Case cases[] = {
        {"the defaults under home", "/home/p", nullptr, nullptr, "/home/p/.local/share/vortex-city",
         "/home/p/.local/state/vortex-city"},
        {"both variables", "/home/p", "/d", "/s", "/d/vortex-city", "/s/vortex-city"},
        {"empty variables count for nothing", "/home/p", "", "", "/home/p/.local/share/vortex-city",
         "/home/p/.local/state/vortex-city"},
        {"relative ones neither", "/home/p", "data", "state", "/home/p/.local/share/vortex-city",
         "/home/p/.local/state/vortex-city"},
        {"no home: the state is unknown", nullptr, nullptr, nullptr, fs::current_path() / "vortex-city-data", ""},
        {"no home but the variables", nullptr, "/d", "/s", "/d/vortex-city", "/s/vortex-city"},
    };
    // A row sets all three variables, null ones included, so nothing is left over from the row
    // before.
    for (const Case& c : cases) {
        Set("HOME", c.home);
        Set("XDG_DATA_HOME", c.dataHome);
        Set("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(AppPaths::DataFolder(), c.data) << c.what;
        EXPECT_EQ(AppPaths::StateFolder(), c.state) << c.what;
    }
}

TEST(AppPaths, ContentIsFoundBesideTheExecutableThenUnderItsPrefix) {
    test::TempFolder folder;
    const fs::path prefix = folder.path() / "prefix";
    const fs::path executable = prefix / "bin" / "vortex";
    const fs::path installed = prefix / "share" / "vortex-city" / "content";
    const fs::path beside = prefix / "bin" / "content";
    for (const fs::path& content : {installed, beside}) fs::create_directories(content);
    // Both content folders exist by now but neither holds game.json, so existence alone must not
    // be enough.
    EXPECT_NE(AppPaths::ContentFolder(executable), installed) << "a folder without game.json is no content";
    std::ofstream(installed / "game.json") << "{}";
    EXPECT_EQ(AppPaths::ContentFolder(executable), installed) << "the install prefix";
    // With both folders marked, the one beside the executable wins over the installed one that was
    // found a moment ago.
    std::ofstream(beside / "game.json") << "{}";
    EXPECT_EQ(AppPaths::ContentFolder(executable), beside) << "an unpacked folder";
}

TEST(AppPaths, TheExecutableIsTheRunningOne) {
    // The fallback is a relative name, so handing it back unchanged would fail the check for an
    // absolute path.
    const fs::path executable = AppPaths::Executable("fallback");
    EXPECT_TRUE(executable.is_absolute()) << executable;
    EXPECT_TRUE(fs::exists(executable));
}

}  // namespace
}  // namespace vc::engine
