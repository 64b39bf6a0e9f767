/*
 * Feeds argument lists to ParseWorldgenOptions and checks the two parts of its result: the parsed
 * options, and an error text that stays empty on success. Accepted lists are checked field by
 * field, refused ones by their exact message, so rewording a message means changing the table of
 * cases too. The last test checks the usage text separately.
 */
#include <gtest/gtest.h>

#include "worldgen/WorldgenOptions.h"

namespace vc::test {
namespace {
using worldgen::ParseWorldgenOptions;

// Mixes both ways of giving a value, as the next argument and after an equals sign. The seed is
// the largest that 32 unsigned bits hold.
TEST(WorldgenOptions, ReadsEveryOption) {
    const auto parse = ParseWorldgenOptions({"--recipe", "a.json", "--seed", "4294967295", "--out", "a.bytes",
                                             "--levels-out=a.levels.json", "--preview-out", "a.png", "--preview-scale",
                                             "3", "--preview-isometric"});
    // Fatal, so a refused list shows its message instead of a row of wrong fields.
    ASSERT_EQ(parse.error, "");
    EXPECT_EQ(parse.options.recipePath, "a.json");
    EXPECT_EQ(parse.options.seed, 4294967295u);
    EXPECT_EQ(parse.options.outPath, "a.bytes");
    EXPECT_EQ(parse.options.levelsOutPath, "a.levels.json");
    EXPECT_EQ(parse.options.previewOutPath, "a.png");
    EXPECT_EQ(parse.options.previewScale, 3);
    EXPECT_TRUE(parse.options.previewIsometric);
}

TEST(WorldgenOptions, RoutesAreDrawnOnTheTopDownPicture) {
    const auto parse =
        ParseWorldgenOptions({"--recipe", "a.json", "--seed", "1", "--out", "a.bytes", "--preview-routes"});
    ASSERT_EQ(parse.error, "");
    EXPECT_TRUE(parse.options.previewRoutes);
    EXPECT_FALSE(ParseWorldgenOptions({"--recipe", "a.json", "--seed", "1", "--out", "a.bytes"}).options.previewRoutes);
}

TEST(WorldgenOptions, ReadsALargerChunkGrid) {
    const auto parse =
        ParseWorldgenOptions({"--recipe", "a.json", "--seed", "1", "--out", "a.bytes", "--chunks", "28x20"});
    ASSERT_EQ(parse.error, "");
    // Must hold before the dereference below, which is undefined on an empty optional.
    ASSERT_TRUE(parse.options.chunks.has_value());
    // The extra parentheses stop the macro from taking the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(*parse.options.chunks, (std::pair{28, 20}));
}

TEST(WorldgenOptions, OptionalOutputsStayOff) {
    // Zero is a valid seed, so it can't double as the sign for a missing one; leaving --seed out
    // is an error of its own.
    const auto parse = ParseWorldgenOptions({"--seed=0", "--recipe=r.json", "--out=w.bytes"});
    ASSERT_EQ(parse.error, "");
    EXPECT_EQ(parse.options.seed, 0u);
    EXPECT_EQ(parse.options.levelsOutPath, "");
    EXPECT_EQ(parse.options.previewOutPath, "");
    EXPECT_FALSE(parse.options.previewIsometric);
    EXPECT_FALSE(parse.options.chunks.has_value());
}

TEST(WorldgenOptions, HelpAndVersionNeedNothingElse) {
    EXPECT_TRUE(ParseWorldgenOptions({"--help"}).options.showHelp);
    // Help is still recognised after a seed that would be refused by itself.
    EXPECT_TRUE(ParseWorldgenOptions({"--seed", "x", "-h"}).options.showHelp);
    const auto version = ParseWorldgenOptions({"--version"});
    EXPECT_EQ(version.error, "");
    EXPECT_TRUE(version.options.showVersion);
}

TEST(WorldgenOptions, BadArgumentsAreRefused) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Complete on its own, so whatever with() appends is the cause of the error. with() works on a
    // copy, which keeps the cases apart.
    const std::vector<std::string> good = {"--recipe", "r.json", "--seed", "1", "--out", "w.bytes"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = good;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // Numeric cases sit just outside their limits: -1 and 4294967296 for the seed, 0 and 9 for a
    // scale of 1 to 8, 33 for a chunk side of at most 32. "12ab" shows that leading digits are not
    // enough, and "20" that a grid needs both sides. "--out=" comes after a valid --out and is
    // still refused for its empty name.
    const Case cases[] = {
        {{"--seed", "1", "--out", "w.bytes"}, "--recipe FILE is required"},
        {{"--recipe", "r.json", "--out", "w.bytes"}, "--seed N is required"},
        {{"--recipe", "r.json", "--seed", "1"}, "--out FILE.bytes is required"},
        {{"--recipe", "r.json", "--seed", "-1", "--out", "w"},
         "--seed takes a whole number from 0 to 4294967295, not \"-1\""},
        {{"--recipe", "r.json", "--seed", "4294967296", "--out", "w"},
         "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--recipe", "r.json", "--seed", "12ab", "--out", "w"},
         "--seed takes a whole number from 0 to 4294967295, not \"12ab\""},
        {with({"--levels"}), "unknown option \"--levels\" (see --help)"},
        {with({"extra"}), "unknown option \"extra\" (see --help)"},
        {with({"--levels-out"}), "--levels-out needs a file name"},
        {with({"--out="}), "--out needs a file name"},
        {with({"--preview-scale", "9"}), "--preview-scale takes a whole number from 1 to 8, not \"9\""},
        {with({"--preview-scale", "0"}), "--preview-scale takes a whole number from 1 to 8, not \"0\""},
        {with({"--preview-isometric=yes"}), "--preview-isometric takes no value"},
        {with({"--preview-routes", "--preview-isometric"}),
         "--preview-routes draws on the top-down picture, not with --preview-isometric"},
        {with({"--chunks", "33x20"}), "--chunks takes XxZ in chunks from 6 to 32, not \"33x20\""},
        {with({"--chunks", "20"}), "--chunks takes XxZ in chunks from 6 to 32, not \"20\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseWorldgenOptions(c.arguments).error, c.error);
    }
}

TEST(WorldgenOptions, UsageNamesTheProgramAndTheOptions) {
    const std::string usage = worldgen::WorldgenUsage("vortex-worldgen");
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(usage.rfind("Usage: vortex-worldgen --recipe FILE --seed N --out FILE.bytes", 0), 0u);
    for (const char* option :
         {"--levels-out", "--preview-out", "--preview-scale", "--preview-isometric", "--preview-routes"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace vc::test
