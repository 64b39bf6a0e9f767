/*
 * Gives the recipe reader sound and damaged recipes and checks what comes back. The small fixture
 * recipe is compared field by field, while the shipped recipe files have to load and list enough
 * levels. A table of edits, applied to fresh copies of the small recipe's JSON, supplies the
 * damaged documents, and further tests pass in raw text and files on disk. Bad input must end in a
 * RecipeError that carries the file name, a JSON pointer to the field at fault and a problem text,
 * and callers see all three joined in what().
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

#include "support/TempFolder.h"
#include "worldgen/RecipeError.h"
#include "worldgen/RecipeFixture.h"
#include "worldgen/RecipeReader.h"

namespace vc::test {
namespace {
using nlohmann::json;
using worldgen::RecipeError;

TEST(RecipeReader, ReadsTheSmallRecipe) {
    const worldgen::Recipe recipe = SmallRecipe();
    EXPECT_EQ(recipe.name, "Test Town");
    EXPECT_EQ(recipe.worldIndex, 1);
    EXPECT_EQ(recipe.chunksX, 6);
    EXPECT_EQ(recipe.roads.width, 8);
    // The JSON holds a range as a pair, and the reader turns index 0 into min and index 1 into
    // max. The broken cases below point at those same indices.
    EXPECT_EQ(recipe.roads.blockLength.min, 20);
    EXPECT_EQ(recipe.roads.blockLength.max, 28);
    // The extra parentheses keep the preprocessor from splitting the braced colour at its commas
    // into several macro arguments.
    EXPECT_EQ(recipe.roads.asphaltColour, (worldgen::Rgba{0x30, 0x30, 0x30, 255}));
    // A fatal check, because the lines below index element 1 and would read past the end of a
    // shorter list.
    ASSERT_EQ(recipe.buildingTypes.size(), 2u);
    EXPECT_EQ(recipe.buildingTypes[1].shape, worldgen::BuildingShape::House);
    EXPECT_EQ(recipe.buildingTypes[1].roof, worldgen::RoofStyle::Pitched);
    ASSERT_TRUE(recipe.buildingTypes[1].garden.has_value());
    // Left-out optional fields take their defaults.
    EXPECT_EQ(recipe.buildingTypes[0].setback, 1);
    EXPECT_FALSE(recipe.water.has_value());
    ASSERT_EQ(recipe.levels.size(), 4u);
    EXPECT_EQ(recipe.levels[2].x0, 3);
    EXPECT_EQ(recipe.levels[2].z1, 6);
}

TEST(RecipeReader, EveryShippedRecipeReads) {
    const auto recipes = ShippedRecipes();
    // Without this, an empty or misplaced recipe folder would let the loop run zero times and the
    // test pass having read nothing.
    ASSERT_GE(recipes.size(), 3u);
    for (const auto& path : recipes) {
        SCOPED_TRACE(path.string());
        worldgen::Recipe recipe;
        // The recipe is declared outside because the macro wraps its statement in a block of its
        // own, and the levels are still needed afterwards.
        ASSERT_NO_THROW(recipe = worldgen::LoadRecipeFile(path));
        EXPECT_GE(recipe.levels.size(), 4u);
    }
}

// One way to spoil a sound recipe, with the error it has to cause. The text in what also becomes
// the test's name, so two cases must not share the same wording.
struct BrokenCase {
    const char* what;
    // Edits the document in place. It may replace a value, erase it, add a field or swap the whole
    // document for another kind.
    std::function<void(json&)> breakIt;
    // The exact JSON pointer expected, where list positions count from 0. A slash inside a field
    // name is written ~1 and a tilde ~0, so the field a/b~c under roads becomes /roads/a~1b~0c.
    const char* pointer;
    const char* problem;  // a part of the problem text
};

// Cases start from the sound small recipe, so the edit is what the reader has to object to. An
// edit that upsets two rules would make the result depend on the order of the reader's checks.
const BrokenCase kBrokenCases[] = {
    {"missing name", [](json& r) { r.erase("name"); }, "/name", "is missing"},
    {"empty name", [](json& r) { r["name"] = ""; }, "/name", "non-empty text"},
    {"tiny city", [](json& r) { r["chunksX"] = 2; }, "/chunksX", "from 6 to 32"},
    {"fractional size", [](json& r) { r["chunksZ"] = 6.5; }, "/chunksZ", "whole number"},
    {"size as text", [](json& r) { r["chunksZ"] = "6"; }, "/chunksZ", "whole number"},
    {"bad colour", [](json& r) { r["roads"]["asphaltColour"] = "#30303"; }, "/roads/asphaltColour", "colour like"},
    {"bad colour in a list", [](json& r) { r["ground"]["deepColours"][1] = "brown"; }, "/ground/deepColours/1",
     "colour like"},
    {"empty colour list", [](json& r) { r["parks"]["grassColours"] = json::array(); }, "/parks/grassColours",
     "non-empty list"},
    {"misspelt field", [](json& r) { r["roads"]["widht"] = 8; }, "/roads/widht", "not a known field"},
    {"slash in a field name", [](json& r) { r["roads"]["a/b~c"] = 1; }, "/roads/a~1b~0c", "not a known field"},
    {"unknown top-level field", [](json& r) { r["colour"] = "#ffffff"; }, "/colour", "not a known field"},
    {"missing section", [](json& r) { r.erase("roads"); }, "/roads", "is missing"},
    {"section of the wrong kind", [](json& r) { r["trees"] = json::array(); }, "/trees", "must be an object"},
    {"reversed range",
     [](json& r) {
         // The braces build a JSON array. Here the second number is below the first, and the error
         // points at index 1, the end that is too small, rather than at the pair.
         r["buildingTypes"][0]["floors"] = {6, 2};
     },
     "/buildingTypes/0/floors/1", "not be less than"},
    {"range of three",
     [](json& r) {
         // With the wrong number of entries no single entry is at fault, so the pointer stops at
         // the list itself.
         r["buildingTypes"][0]["floors"] = {1, 2, 3};
     },
     "/buildingTypes/0/floors", "pair"},
    {"buildings too tall",
     [](json& r) {
         // The pair is in order, so this gets past the reversed-range rule and meets the limit on
         // height, which is counted in voxels and blamed on the upper end.
         r["buildingTypes"][0]["floors"] = {2, 50};
     },
     "/buildingTypes/0/floors/1", "voxels tall"},
    {"setback eats the lot", [](json& r) { r["buildingTypes"][1]["setback"] = 5; }, "/buildingTypes/1/setback",
     "less than 4 voxels"},
    {"unknown shape", [](json& r) { r["buildingTypes"][0]["shape"] = "castle"; }, "/buildingTypes/0/shape",
     "\"tower\", \"house\", \"warehouse\" or \"containers\""},
    {"unknown field in a building", [](json& r) { r["buildingTypes"][1]["garden"]["fence"] = true; },
     "/buildingTypes/1/garden/fence", "not a known field"},
    {"no building types", [](json& r) { r["buildingTypes"] = json::array(); }, "/buildingTypes", "at least 1"},
    {"lot larger than any block",
     [](json& r) {
         // Blocks in the small recipe are at most 28 long, so even the smallest lot of this range,
         // 30, has no block to stand in. That is why the pointer names index 0.
         r["buildingTypes"][0]["lotSize"] = {30, 40};
     },
     "/buildingTypes/0/lotSize/0", "larger than the inside"},
    {"blocks too short for sidewalks",
     [](json& r) {
         // The range is in order and its upper end is unchanged. Only the lower end, 10, falls
         // below the 12 that the message asks for.
         r["roads"]["blockLength"] = {10, 28};
     },
     "/roads/blockLength/0", "at least 12"},
    {"all block weights zero",
     [](json& r) {
         // Inner pairs that begin with a string make the JSON library build an object here, not a
         // list of lists. A zero weight is not the complaint, but all of them being zero is.
         r["blockUses"] = json{{"buildings", 0}, {"park", 0}, {"plaza", 0}, {"parking", 0}};
     },
     "/blockUses", "at least one weight"},
    {"too few levels", [](json& r) { r["levels"].erase(3); }, "/levels", "at least 4"},
    {"level number out of range", [](json& r) { r["levels"][1]["level"] = 4; }, "/levels/1/level", "from 0 to 3"},
    {"level listed twice", [](json& r) { r["levels"][2]["level"] = 0; }, "/levels/2/level", "listed twice"},
    {"level area outside the city",
     [](json& r) {
         // Areas are x0, z0, x1, z1 in chunks. The small city is 6 chunks wide, so an x1 of 7
         // reaches one chunk past its edge.
         r["levels"][1]["area"] = {3, 0, 7, 3};
     },
     "/levels/1/area", "inside the city"},
    {"empty level area",
     [](json& r) {
         // The end corner is exclusive, so x0 and x1 both at 3 enclose no chunk at all.
         r["levels"][1]["area"] = {3, 0, 3, 3};
     },
     "/levels/1/area", "non-empty box"},
    {"level area of three",
     [](json& r) {
         r["levels"][1]["area"] = {3, 0, 6};
     },
     "/levels/1/area", "[x0, z0, x1, z1]"},
    {"overlapping levels",
     [](json& r) {
         // Level 0 covers chunks 0 to 2 both ways. Starting level 3 at z 2 instead of 3 makes them
         // share the row z = 2, and its first column is (0, 2).
         r["levels"][3]["area"] = {0, 2, 3, 6};
     },
     "/levels/3/area", "overlaps level 0 at chunk column (0, 2)"},
    {"uncovered chunks",
     [](json& r) {
         // Starting level 3 at z 4 leaves the row z = 3 unclaimed for x 0 to 2. A gap belongs to
         // no single level, so the pointer names the whole list.
         r["levels"][3]["area"] = {0, 4, 3, 6};
     },
     "/levels", "chunk column (0, 3) belongs to no level"},
    {"water leaves no land",
     [](json& r) {
         r["water"] = json{{"side", "maxZ"}, {"width", 60}, {"colour", "#2060a0"}, {"quayColour", "#909080"}};
     },
     "/water/width", "voxels of land"},
    {"pier longer than the water",
     [](json& r) {
         // The pier's 18 is below the water's width of 20 and still has to be refused, so the
         // plain width is not the limit.
         r["water"] = json{{"side", "minX"},          {"width", 20}, {"colour", "#2060a0"},
                           {"quayColour", "#909080"}, {"piers", 2},  {"pierLength", 18}};
     },
     "/water/pierLength", "open water"},
    {"unknown water side",
     [](json& r) {
         r["water"] = json{{"side", "north"}, {"width", 20}, {"colour", "#2060a0"}, {"quayColour", "#909080"}};
     },
     "/water/side", "\"minX\", \"maxX\", \"minZ\" or \"maxZ\""},
    {"too close lamps", [](json& r) { r["roads"]["lampSpacing"] = 2; }, "/roads/lampSpacing", "at least 4"},
    {"chance above one", [](json& r) { r["parks"]["pondChance"] = 1.5; }, "/parks/pondChance", "from 0 to 1"},
    {"not a true or false", [](json& r) { r["roads"]["crosswalks"] = 1; }, "/roads/crosswalks", "true or false"},
    {"reach shorter at the end",
     [](json& r) {
         // Both distances are acceptable numbers by themselves. The rule compares the two, and the
         // later one takes the blame.
         r["reach"] = {{"firstStep", 20}, {"lastStep", 10}};
     },
     "/reach/lastStep", "at least as far as firstStep"},
    {"taps that shrink the reach",
     [](json& r) {
         r["reach"] = {{"firstStep", 10}, {"lastStep", 50}, {"tapGrowth", 0.5}};
     },
     "/reach/tapGrowth", ""},
    {"recipe not an object", [](json& r) { r = json::array(); }, "", "must be an object"},
    // 4294967297 would wrap to 1 as a 32-bit number and pass as a corner inside the city.
    {"corner past an int", [](json& r) { r["levels"][0]["area"][2] = 4294967297LL; }, "/levels/0/area",
     "inside the city"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.what; }

class BrokenRecipe : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenRecipe, FailsWithTheFileThePointerAndTheProblem) {
    // A fresh document for this case, so that one case's damage cannot leak into another.
    json recipe = SmallRecipeJson();
    GetParam().breakIt(recipe);
    try {
        // The document is already in memory. The file name is passed along only to be repeated in
        // the error.
        worldgen::ParseRecipe(recipe, "cities/broken.json");
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test,
        // so it does not end up in the catch below.
        FAIL() << "the recipe was accepted";
    } catch (const RecipeError& error) {
        EXPECT_EQ(error.File(), "cities/broken.json");
        EXPECT_EQ(error.Pointer(), GetParam().pointer);
        // Only a part of the text is compared, so the wording around it can change without
        // breaking the case.
        EXPECT_NE(error.Problem().find(GetParam().problem), std::string::npos) << error.Problem();
        const std::string text = error.what();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(text.rfind("cities/broken.json: ", 0), 0u) << text;
        // A case about the document as a whole has no pointer to look for between the colons, so
        // it skips this check.
        if (!std::string(GetParam().pointer).empty()) {
            EXPECT_NE(text.find(std::string(": ") + GetParam().pointer + ": "), std::string::npos) << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenRecipe, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so "bad colour in a list" becomes bad_colour_in_a_list. The
                             // cast matters because isalnum is undefined for negative char values.
                             std::string name;
                             for (const char c : std::string(param.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(RecipeReader, InvalidJsonNamesTheWholeFile) {
    try {
        // The text stops after a comma with the object still open, so parsing fails before there
        // is any field to point at.
        worldgen::ParseRecipeText("{ \"name\": \"x\", ", "cities/cut.json");
        FAIL() << "accepted";
    } catch (const RecipeError& error) {
        EXPECT_EQ(error.File(), "cities/cut.json");
        EXPECT_EQ(error.Pointer(), "");
        EXPECT_NE(error.Problem().find("not valid JSON"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("(whole file)"), std::string::npos);
    }
}

// The parser refuses a number beyond a double outright; the recipe still names where it stands.
TEST(RecipeReader, ANumberBeyondAnyDoubleNamesItsField) {
    struct Case {
        std::string pointer;
        // Puts a marker string where the huge number belongs. A json value cannot hold that number
        // itself, so it has to be written into the text later.
        std::function<void(json&)> mark;
    };
    const Case cases[] = {
        {"/chunksX", [](json& r) { r["chunksX"] = "@huge@"; }},
        {"/roads/blockLength/1", [](json& r) { r["roads"]["blockLength"][1] = "@huge@"; }},
        {"/parks/pondChance", [](json& r) { r["parks"]["pondChance"] = "@huge@"; }},
    };
    for (const Case& c : cases) {
        json recipe = SmallRecipeJson();
        c.mark(recipe);
        std::string text = recipe.dump();
        // The 8 characters are the six of the marker and its two quotes. Dropping the quotes too
        // leaves a bare number in the text instead of a string.
        text.replace(text.find("\"@huge@\""), 8, "-1e999");
        try {
            worldgen::ParseRecipeText(text, "cities/huge.json");
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.pointer;
        } catch (const RecipeError& error) {
            EXPECT_EQ(error.Pointer(), c.pointer);
            EXPECT_NE(error.Problem().find("-1e999 is out of range"), std::string::npos) << error.what();
        }
    }
}

TEST(RecipeReader, MissingFileIsAnError) {
    TempFolder folder;
    // Nothing creates this file, so the loader has to fail on opening it, before any parsing.
    const auto path = folder.path() / "nowhere.json";
    try {
        worldgen::LoadRecipeFile(path);
        FAIL() << "accepted";
    } catch (const RecipeError& error) {
        EXPECT_EQ(error.File(), path.string());
        EXPECT_NE(error.Problem().find("cannot be opened"), std::string::npos);
    }
}

TEST(RecipeReader, FileErrorsCarryThePath) {
    TempFolder folder;
    const auto path = folder.path() / "bad.json";
    json recipe = SmallRecipeJson();
    recipe["roads"]["width"] = 40;
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before the loader opens it.
    std::ofstream(path) << recipe.dump();
    try {
        worldgen::LoadRecipeFile(path);
        FAIL() << "accepted";
    } catch (const RecipeError& error) {
        EXPECT_EQ(error.File(), path.string());
        EXPECT_EQ(error.Pointer(), "/roads/width");
    }
}

}  // namespace
}  // namespace vc::test
