/*
 * Spoils one value or file in a private copy of the shipped content, starts the game binary on it
 * and expects a refusal that says where the fault is. Each case carries its own spoiling function
 * together with the file name and message the output must contain. The copy has to be made before
 * it is spoiled, and the shipped files are only read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/GameContent.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace vc::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    // A file that cannot be opened reads as empty text, which then fails the search in Replace.
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the shipped content, generated worlds included, for one run to spoil.
void CopyContent(const fs::path& to) {
    const fs::path shipped = scenes::FindContentFolder("");
    fs::create_directories(to);
    fs::copy(shipped, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Replaces the one place `from` stands in a content file; the test fails when it is gone.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(file);
    // The match is plain text, spacing included, and only the first hit is changed. ASSERT_NE
    // leaves this function alone, not the test that called it.
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game starts.
    std::ofstream(file) << text;
}

struct FinishedRun {
    int status = -1;
    std::string text;
};

FinishedRun RunGame(std::vector<std::string> arguments) {
    GameProcessOptions options;
    options.arguments = std::move(arguments);
    GameProcess game(options);
    game.Drain();
    // Braces evaluate from left to right, so the text is taken after the process has ended.
    return {game.Wait(), game.Text()};
}

// The game binary on hostile content stops at start with status 1 and a message naming the
// file, the JSON pointer and the range, where it used to crash, exhaust memory or play on.
TEST(HostileStart, TheGameRefusesHostileContentWithTheFilePointerAndRange) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"a number beyond a double",
         [](const fs::path& c) {
             // The largest double is about 1.8e308, so 1e999 has no finite value and the message
             // quotes it as it was written.
             Replace(c / "game.json", "\"endGamePercentage\": 0.6", "\"endGamePercentage\": 1e999");
         },
         "game.json",
         "/levelManager/endGamePercentage: the number 1e999 is out of range: numbers here are -3.4e38 to 3.4e38"},
        {"a particle pool of two billion",
         [](const fs::path& c) {
             // Two billion still fits a signed 32-bit integer, so it is the range of 1 to 200000
             // that has to catch it, not an overflow.
             Replace(c / "game.json", "\"staticParticleCapacity\": 40000", "\"staticParticleCapacity\": 2000000000");
         },
         "game.json", "/tornado/staticParticleCapacity: must be from 1 to 200000, not 2000000000"},
        {"a prop grid of 3000 by 3000",
         [](const fs::path& c) { Replace(c / "game.json", "\"rows\": 3", "\"rows\": 3000"); }, "game.json",
         "/rows: must be from 1 to 32, not 3000"},
        {"a city wider than any",
         [](const fs::path& c) {
             Replace(c / "worlds" / "suburb.levels.json", "\"chunksX\": 16", "\"chunksX\": 100000");
         },
         "suburb.levels.json", "/chunksX: must be from 1 to 256, not 100000"},
        {"a world file cut short",
         [](const fs::path& c) {
             // The cut is relative to the present size, so the case holds when the world is
             // generated anew. The path of the temporary folder stands in the middle of the
             // message, so the expected text is split: the part before the path is in file, the
             // part after it in message.
             const fs::path world = c / "worlds" / "desert.bytes";
             fs::resize_file(world, fs::file_size(world) - 100);
         },
         "desert.levels.json: /worldFileBytes: the world file ", "desert.bytes has "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder content;
        TempFolder data;
        CopyContent(content.path());
        c.spoil(content.path());
        // The frame limit ends the run even if the spoiled content were accepted, so the case
        // fails on its status instead of playing on.
        const FinishedRun run = RunGame({"--headless", "--frames", "30", "--data-dir", data.path().string(),
                                         "--content-dir", content.path().string()});
        EXPECT_EQ(run.status, 1) << run.text;
        EXPECT_NE(run.text.find("vortex: the game's content is broken: "), std::string::npos) << run.text;
        EXPECT_NE(run.text.find(c.file), std::string::npos) << run.text;
        EXPECT_NE(run.text.find(c.message), std::string::npos) << run.text;
    }
}

}  // namespace
}  // namespace vc::test
