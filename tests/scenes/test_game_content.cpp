/*
 * Runs LoadGameContent on a temporary copy of the shipped content, as it stands and with chosen
 * parts broken. The fixture keeps game.json and hud.json parsed in memory, where tests edit them
 * and write them out again; the other files are copied and then edited on disk. Tests that go
 * through a table of broken inputs call SetUp again for each case, so one case's damage never
 * reaches the next. A refusal is judged mainly by the file, JSON pointer and detail text that its
 * ContentError carries. Two tests also start the whole GameRunner on broken content and expect it
 * to return 1.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include <algorithm>

#include "app/GameRunner.h"
#include "game/movers/AchievementElement.h"
#include "game/tornado/TornadoController.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/GameContent.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::scenes {
namespace {

using Json = nlohmann::ordered_json;

// A content folder holding an edited copy of the game's content.
class GameContentTest : public ::testing::Test {
protected:
    // Runs before each test and again inside the table tests, so it must work on a folder that is
    // already filled: each copy overwrites. It reloads game and hud from the shipped files but
    // does not write game.json, so a test has to call Write() before loading.
    void SetUp() override {
        const std::filesystem::path shipped = FindContentFolder("");
        std::ifstream in(shipped / "game.json");
        game = Json::parse(in);
        std::ifstream hudIn(shipped / "hud.json");
        hud = Json::parse(hudIn);
        // Written at once, so tests that leave the interface layout alone need no WriteHud() of
        // their own.
        WriteHud();
        for (const char* file : {"props.json", "movers.json"}) {
            std::filesystem::copy_file(shipped / file, folder.path() / file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // Overwriting restores model files that a case changed or cut.
        std::filesystem::copy(
            shipped / "models", folder.path() / "models",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shipped / "achievements.json", folder.path() / "achievements.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shipped / "rewards.json", folder.path() / "rewards.json",
                                   std::filesystem::copy_options::overwrite_existing);
        // Does nothing when the folder is already there, as on a repeated SetUp.
        std::filesystem::create_directories(folder.path() / "worlds");
        // Copies entry by entry without descending, so the shipped worlds folder is expected to
        // hold plain files only.
        for (const auto& entry : std::filesystem::directory_iterator(shipped / "worlds")) {
            std::filesystem::copy_file(entry.path(), folder.path() / "worlds" / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a loader opens the file.
    void Write() { std::ofstream(folder.path() / "game.json") << game.dump(2); }
    void WriteHud() { std::ofstream(folder.path() / "hud.json") << hud.dump(2); }

    // Each test gets its own fixture object and with it its own folder, so tests can't see each
    // other's edits.
    test::TempFolder folder;
    // Changes made here or in hud reach the loader only after Write() or WriteHud().
    Json game;
    Json hud;
};

TEST_F(GameContentTest, TheShippedContentReadsIntoWorldsLevelsAndPlacedObjects) {
    Write();
    const GameContent content = LoadGameContent(folder.path());
    // These counts pin the shipped game: 4 worlds with at least 4 levels each, and 16 level
    // transitions in all. Adding a world or a level means changing them, here and in the tests
    // below.
    ASSERT_EQ(content.worlds.size(), 4u);
    for (const game::WorldConfig& world : content.worlds) {
        EXPECT_GE(world.totalLevels, 4) << world.name;
        EXPECT_FALSE(world.currWorldDeff.empty());
        // worldData is a path relative to the content folder, so it has to be joined to it before
        // it is opened.
        EXPECT_TRUE(std::filesystem::exists(folder.path() / world.worldData)) << world.worldData;
    }
    EXPECT_EQ(content.transitions.size(), 16u);
    for (const game::LevelTranstionConfig& level : content.transitions) {
        EXPECT_GT(level.totalVoxels, 0);
        EXPECT_FALSE(level.district.Empty()) << "level " << level.level << " of world " << level.worldIndex;
    }
    EXPECT_FALSE(content.placedObjects.empty());
}

// Goes through four states of the switch on the same in-memory document: as shipped, absent, true
// and of the wrong type. Each step builds on the edit before it, so their order matters.
TEST_F(GameContentTest, TheAdvertUpgradeOfferIsOnInTheShippedGameAndOffWhenAbsent) {
    // The shipped game plays a rewarded advert for an unaffordable step.
    Write();
    EXPECT_TRUE(LoadGameContent(folder.path()).useAdUpgrades);
    // The key is removed, not set to false, so this checks the default the loader falls back to.
    game["upgrades"].erase("useAdUpgrades");
    Write();
    EXPECT_FALSE(LoadGameContent(folder.path()).useAdUpgrades) << "absent means off";
    game["upgrades"]["useAdUpgrades"] = true;
    Write();
    EXPECT_TRUE(LoadGameContent(folder.path()).useAdUpgrades);
    // A string in place of a boolean must be refused, not read as true or as the default.
    game["upgrades"]["useAdUpgrades"] = "yes";
    Write();
    EXPECT_THROW(LoadGameContent(folder.path()), content::ContentError);
}

// Each level's size ladder ends where the generator laid the level out: the last step's trigger
// (its radius 19 times the funnel's scale) reaches what the level counts, and no farther, so it
// neither leaves counted city standing nor takes another level's.
TEST_F(GameContentTest, EveryLevelsLastStepReachesWhatTheLevelCounts) {
    Write();
    const GameContent content = LoadGameContent(folder.path());
    int checked = 0;
    for (const game::WorldConfig& world : content.worlds) {
        // The generator writes the levels beside the world file.
        std::filesystem::path levelsFile = folder.path() / world.worldData;
        // Only the last extension is replaced, so "harbour.bytes" becomes "harbour.levels.json".
        levelsFile.replace_extension(".levels.json");
        std::ifstream in(levelsFile);
        ASSERT_TRUE(in) << levelsFile;
        const Json levels = Json::parse(in);
        const int worldIndex = levels["worldIndex"].get<int>();
        for (const Json& level : levels["levels"]) {
            const int number = level["level"].get<int>();
            SCOPED_TRACE(world.name + " level " + std::to_string(number));
            // Transition, tornado settings and upgrade ladder are matched by world index and level
            // number, not by position, so the three lists may be ordered differently.
            const auto transition =
                std::find_if(content.transitions.begin(), content.transitions.end(),
                             [&](const auto& t) { return t.worldIndex == worldIndex && t.level == number; });
            const auto tornado =
                std::find_if(content.tornado.levels.begin(), content.tornado.levels.end(),
                             [&](const auto& r) { return r.worldIndex == worldIndex && r.gameLevel == number; });
            const auto ladder = std::find_if(content.upgrades.begin(), content.upgrades.end(), [&](const auto& u) {
                return u.worldIndex == worldIndex && u.gameLevel == number;
            });
            // All three must be found before they are dereferenced below; ASSERT ends the test
            // here, where EXPECT would go on to read past the end.
            ASSERT_NE(transition, content.transitions.end());
            ASSERT_NE(tornado, content.tornado.levels.end());
            ASSERT_NE(ladder, content.upgrades.end());
            // The scale at the end of the ladder is the level's starting scale plus one multiplier
            // per radius step. Starting at 1 with 0.1 a step and 10 steps gives 2, and a collider
            // radius of 19 then reaches 38.
            const float lastScale = transition->tornadoScale +
                                    tornado->scaleMultiplier * static_cast<float>(ladder->maxRadiusUpgradesCount);
            // The small tolerance allows for float arithmetic and for a reach that was rounded
            // when written.
            EXPECT_NEAR(content.tornado.lastStepColliderRadius * lastScale, level["lastStepReach"].get<float>(), 0.05f);
            ++checked;
        }
    }
    // The loop follows the levels files, so a file that lists too few levels would go unnoticed
    // without this count.
    EXPECT_EQ(checked, 16);
}

TEST_F(GameContentTest, ABrokenFieldIsReportedWithItsFileAndPointer) {
    // One edit of the in-memory game.json and the JSON pointer the error must carry. An empty
    // pointer means the root of the document.
    struct Case {
        std::function<void(Json&)> breakIt;
        std::string pointer;
    };
    // The pointers follow a pattern. A wrong value is reported at the value itself, but a missing
    // key at the object that lacks it: without "sky" the error is at /worlds/1, without "camera"
    // at the root. A bad entry in a level order is reported at the whole list, even when only its
    // first number was changed.
    const Case cases[] = {
        {[](Json& j) { j["levelManager"]["endGamePercentage"] = 2.0; }, "/levelManager/endGamePercentage"},
        {[](Json& j) { j["worlds"][1].erase("sky"); }, "/worlds/1"},
        {[](Json& j) { j["worlds"][0]["city"] = "../../etc"; }, "/worlds/0/city"},
        {[](Json& j) {
             j["worlds"][2]["levelOrders"][0]["levels"] = Json::array({0, 1});
         },
         "/worlds/2/levelOrders/0/levels"},
        {[](Json& j) { j["worlds"][0]["levelOrders"][1]["levels"][0] = 9; }, "/worlds/0/levelOrders/1/levels"},
        {[](Json& j) { j["worlds"][3]["levels"][2]["tornadoScale"] = "big"; }, "/worlds/3/levels/2/tornadoScale"},
        {[](Json& j) { j["worlds"][0]["placedObjects"][0]["groups"][0]["objects"][0] = "piano"; },
         "/worlds/0/placedObjects/0/groups/0/objects/0"},
        {[](Json& j) { j["worlds"] = Json::array(); }, "/worlds"},
        {[](Json& j) { j.erase("camera"); }, ""},
        {[](Json& j) { j["camera"]["heightLimit"] = 1.0; }, "/camera/heightLimit"},
        {[](Json& j) { j["camera"]["moveBoundaries"]["zMax"] = -1000.0; }, "/camera/moveBoundaries/zMax"},
        {[](Json& j) { j["tornado"]["funnelLayers"][0]["shape"] = "cloud"; }, "/tornado/funnelLayers/0/shape"},
    };
    for (const Case& c : cases) {
        // Restores the shipped document; without it the loader could stop at an earlier case's
        // damage and report that pointer instead.
        SetUp();
        c.breakIt(game);
        Write();
        try {
            LoadGameContent(folder.path());
            // Records a failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.pointer;
        } catch (const content::ContentError& error) {
            // The error names the file by its full path in the temporary folder, not just
            // "game.json".
            EXPECT_EQ(error.File(), (folder.path() / "game.json").string());
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
        }
    }
}

// What a designer's slip or a hostile edit can put in content: each is refused at start with
// the file, the JSON pointer and the range the value must keep, before anything is built on it.
TEST_F(GameContentTest, HostileContentIsRefusedWithItsFilePointerAndRange) {
    // A number no double holds cannot be built as a Json value: a marker is swapped for it.
    const std::string huge = "\"@huge@\"";
    // Puts the marker in as a string. Dumped to text it is surrounded by quotes, which is why the
    // search string above includes them: replacing both leaves a bare 1e999, a number far above
    // the largest double, about 1.8e308.
    const auto Huge = [] { return Json("@huge@"); };
    // The file is relative to the content folder. The detail is a fragment to be found in the
    // error's text, so the wording around it may change without breaking the test.
    struct Case {
        std::string file;
        std::function<void(Json&)> breakIt;
        std::string pointer;
        std::string detail;
    };
    const Case cases[] = {
        {"game.json", [&](Json& j) { j["levelManager"]["endGamePercentage"] = Huge(); },
         "/levelManager/endGamePercentage", "1e999 is out of range"},
        {"game.json", [&](Json& j) { j["worlds"][1]["levels"][2]["groundTextureOffset"][1] = Huge(); },
         "/worlds/1/levels/2/groundTextureOffset/1", "1e999 is out of range"},
        {"game.json", [&](Json& j) { j["tornado"]["swirlPresets"][0]["size"] = Huge(); },
         "/tornado/swirlPresets/0/size", "1e999 is out of range"},
        {"game.json", [](Json& j) { j["tornado"]["staticParticleCapacity"] = 2000000000; },
         "/tornado/staticParticleCapacity", "from 1 to"},
        {"game.json", [](Json& j) { j["tornado"]["swirlParticleCapacity"] = 2000000000; },
         "/tornado/swirlParticleCapacity", "from 1 to"},
        {"game.json",
         [](Json& j) {
             // The whole group is replaced by a grid that is well formed except for its size. At
             // 3000 rows of 3000 cells it would ask for 9,000,000 objects, so the row limit has to
             // stop it before any are placed.
             Json& group = j["worlds"][0]["placedObjects"][0]["groups"][0];
             group = Json{{"objects", Json::array({"bench"})},
                          {"grid", true},
                          {"corner", Json::array({0, 0, 0})},
                          {"rows", 3000},
                          {"cells", 3000},
                          {"spacing", 1.0}};
         },
         "/worlds/0/placedObjects/0/groups/0/rows", "from 1 to 32"},
        {"game.json",
         [](Json& j) {
             // Each grid keeps within the limit of 32 rows and has 32 x 32 = 1024 objects. Four of
             // them make exactly 4096, which is still allowed; the fifth brings the total to 5120,
             // so the error points to groups/4. The limit therefore counts the objects of the
             // groups together.
             Json grid{{"objects", Json::array({"cone"})},
                       {"grid", true},
                       {"corner", Json::array({0, 0, 0})},
                       {"rows", 32},
                       {"cells", 32},
                       {"spacing", 1.0}};
             j["worlds"][1]["placedObjects"][0]["groups"] = Json::array({grid, grid, grid, grid, grid});
         },
         "/worlds/1/placedObjects/0/groups/4", "more than 4096 objects"},
        {"game.json", [](Json& j) { j["levelManager"]["maxVisibleChunkDistance"] = 2000000000; },
         "/levelManager/maxVisibleChunkDistance", "from 5 to 64"},
        {"game.json", [](Json& j) { j["levelManager"]["minVisibleChunkDistance"] = 0; },
         "/levelManager/minVisibleChunkDistance", "from 1 to 64"},
        {"game.json", [](Json& j) { j["worlds"][2]["icon"] = "world99"; }, "/worlds/2/icon", "not a sprite"},
        {"game.json", [](Json& j) { j["player"]["rotationSpeed"] = -5; }, "/player/rotationSpeed", "between 0 and"},
        {"game.json", [](Json& j) { j["effects"]["coin"]["color"][3] = 2; }, "/effects/coin/color/3",
         "between 0 and 1"},
        {"game.json", [](Json& j) { j["camera"]["cameraOffset"][1] = 1.0e30; }, "/camera/cameraOffset/1",
         "between -10000 and 10000"},
        {"game.json", [](Json& j) { j["camera"]["startPitch"] = 400; }, "/camera/startPitch", "between -90 and 90"},
        {"game.json", [](Json& j) { j["levelManager"]["refreshBudgetSeconds"] = 5; },
         "/levelManager/refreshBudgetSeconds", "between 0 and 0.1"},
        {"game.json", [](Json& j) { j["worlds"][0]["sky"]["fog"][0] = -3; }, "/worlds/0/sky/fog/0", "between 0 and 1"},
        {"game.json", [](Json& j) { j["worlds"][0]["levelOrders"][0]["levelOrderIndex"] = -1; },
         "/worlds/0/levelOrders/0/levelOrderIndex", "from 0 to"},
        {"game.json", [](Json& j) { j["worlds"][0]["placedObjects"][0]["groups"][0]["positions"][0][0] = 1.0e9; },
         "/worlds/0/placedObjects/0/groups/0/positions/0/0", "between -100000 and 100000"},
        {"props.json", [&](Json& j) { j["props"]["bench"][0]["size"][0] = Huge(); }, "/props/bench/0/size/0",
         "1e999 is out of range"},
        {"props.json", [](Json& j) { j["props"]["lamp"][1]["size"][1] = -1; }, "/props/lamp/1/size/1",
         "between 0.01 and 50"},
        {"props.json", [](Json& j) { j["props"]["bin"][0]["color"] = "rust"; }, "/props/bin/0/color",
         "not a colour of the palette"},
        {"props.json",
         [](Json& j) {
             // Three numbers where a colour needs four; the values themselves are in range, so
             // only the count can be the reason.
             j["colors"]["wood"] = Json::array({0.5, 0.5, 0.5});
         },
         "/colors/wood", "four numbers from 0 to 1"},
        {"props.json", [](Json& j) { j["props"]["cone"] = Json::array(); }, "/props/cone", "from 1 to 32 boxes"},
        {"models/models.json", [](Json& j) { j["models"]["Car_1"]["voxelSize"] = 0; }, "/models/Car_1/voxelSize",
         "between 0.01 and 1"},
        {"worlds/suburb.levels.json", [](Json& j) { j["levels"][1]["chunkArea"][2] = 100000; }, "/levels/1/chunkArea",
         "x1 <= "},
        {"worlds/suburb.levels.json", [](Json& j) { j["levels"][0]["tornadoPosition"][0] = 1.0e7; },
         "/levels/0/tornadoPosition/0", "between"},
        {"worlds/suburb.levels.json", [&](Json& j) { j["levels"][0]["totalVoxels"] = Huge(); }, "/levels/0/totalVoxels",
         "1e999 is out of range"},
        {"worlds/suburb.levels.json", [](Json& j) { j.erase("chunkGridOriginY"); }, "",
         "\"chunkGridOriginY\" is missing"},
        {"worlds/suburb.levels.json", [](Json& j) { j["chunkGridOriginY"] = 16; }, "/chunkGridOriginY", "from 0 to 15"},
        {"worlds/suburb.levels.json", [](Json& j) { j["chunkLayer"] = 5; }, "/chunkLayer", "must be 12"},
        {"worlds/suburb.levels.json", [](Json& j) { j["chunksX"] = 100000; }, "/chunksX", "from 1 to 256"},
        {"worlds/suburb.levels.json", [](Json& j) { j.erase("worldFileBytes"); }, "", "\"worldFileBytes\" is missing"},
        {"hud.json",
         [](Json& j) {
             // A negative width beside a valid height; the error points to the size as a whole,
             // not to its first number.
             j["elements"][0]["children"][0]["children"][0]["size"] = Json::array({-600, 136});
         },
         "/elements/0/children/0/children/0/size", "from 0 to 1000000"},
        {"hud.json", [](Json& j) { j["elements"][0]["children"][0]["children"][0]["sprite"] = "pil"; },
         "/elements/0/children/0/children/0/sprite", "not a sprite"},
        {"hud.json", [&](Json& j) { j["progressBar"]["stagePercent"] = Huge(); }, "/progressBar/stagePercent",
         "1e999 is out of range"},
        {"props.json", [](Json& j) { j["achievements"]["byProp"]["piano"] = 22; }, "/achievements/byProp/piano",
         "not a prop"},
        {"props.json", [](Json& j) { j["achievements"]["default"] = -2; }, "/achievements/default", "from -1 to"},
        {"movers.json", [](Json& j) { j["worlds"][0]["movers"][0]["kind"] = "Human_9"; }, "/worlds/0/movers/0/kind",
         "not a mover kind"},
        {"movers.json", [](Json& j) { j["worlds"][1]["movers"][2]["model"] = "piano"; }, "/worlds/1/movers/2/model",
         "not a model"},
        {"movers.json", [](Json& j) { j["worlds"][0]["movers"][2]["routeType"] = "AirRoute"; },
         "/worlds/0/movers/2/routeType", "flying kinds, and only they"},
        {"movers.json", [](Json& j) { j["worlds"][0]["movers"][1]["kind"] = "Human_1"; }, "/worlds/0/movers/1/kind",
         "once per world"},
        {"movers.json", [](Json& j) { j["worlds"][2]["movers"][0]["speed"] = -1; }, "/worlds/2/movers/0/speed",
         "between 0.1 and"},
        {"movers.json", [](Json& j) { j["worlds"][3]["creatures"][0]["moveRadius"] = 500; },
         "/worlds/3/creatures/0/moveRadius", "between 0 and 50"},
        {"movers.json", [](Json& j) { j["worlds"].erase(3); }, "/worlds", "the game has 4 worlds"},
        {"movers.json", [](Json& j) { j["spawner"]["maxObjPerType"] = 0; }, "/spawner/maxObjPerType", "from 3 to"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Comes before the file is read below, because game.json is itself one of the files edited
        // and SetUp does not write it.
        Write();
        const std::filesystem::path file = folder.path() / c.file;
        // Reads the copy on disk, so one loop serves every file of the table, whether or not the
        // fixture also holds it in memory.
        Json document = Json::parse(std::ifstream(file));
        c.breakIt(document);
        std::string text = document.dump(2);
        // Works on the dumped text, since the number can't exist in the Json value. The
        // replacement doesn't contain the marker, so the search ends; cases without the marker
        // pass through unchanged.
        for (auto at = text.find(huge); at != std::string::npos; at = text.find(huge))
            text.replace(at, huge.size(), "1e999");
        std::ofstream(file) << text;
        SCOPED_TRACE(c.file + " " + c.pointer);
        try {
            LoadGameContent(folder.path());
            ADD_FAILURE() << "no error";
        } catch (const content::ContentError& error) {
            EXPECT_EQ(error.File(), file.string()) << error.what();
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
            // Checking file and pointer alone would accept a refusal for another reason at the
            // same place; the fragment ties it to the rule that was broken.
            EXPECT_NE(error.Detail().find(c.detail), std::string::npos) << error.what();
        }
    }
}

// Looks for chosen names among the props and does not demand that they be the only ones, so new
// props can be added freely.
TEST_F(GameContentTest, TheShippedPropsAreBuiltFromTheirBoxes) {
    Write();
    const GameContent content = LoadGameContent(folder.path());
    const std::vector<std::string> names = content.props.Names();
    for (const char* name : {"bench", "lamp", "hydrant", "bin", "cone", "planter", "kiosk", "car_red", "car_blue",
                             "car_white", "car_yellow"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    // Asking for an unknown name gives an empty result and doesn't throw, so callers have to check
    // before they dereference it.
    EXPECT_FALSE(content.props.Find("piano"));
}

TEST_F(GameContentTest, PropsCarryTheAchievementTheirTakingAdvances) {
    Write();
    const GameContent content = LoadGameContent(folder.path());
    // Declared before the first Instantiate and kept to the end of the test, because the created
    // props live in it.
    engine::Engine engine;
    // Creates the prop and reads the number from its component. The result -1 covers both a prop
    // without the component and one whose component holds -1. The name must exist, as what Find
    // returns is dereferenced unchecked.
    const auto achievementOf = [&](const std::string& name) {
        engine::GameObject* prop = engine::Instantiate(*content.props.Find(name));
        const auto* element = prop->GetComponent<game::AchievementElement>();
        return element != nullptr ? element->achievementIdentification : -1;
    };
    EXPECT_EQ(achievementOf("car_red"), 22) << "parked cars";
    EXPECT_EQ(achievementOf("car_yellow"), 22);
    EXPECT_EQ(achievementOf("bench"), 27) << "street props";
    EXPECT_EQ(achievementOf("hydrant"), 27);
    // The duck can be looked up among the props like the others, yet must not count towards the
    // street props' achievement.
    EXPECT_EQ(achievementOf("duck"), -1) << "a creature's look is no street prop";
}

// A world file cut short stops the game at start instead of leaving an empty city to play in:
// its levels file says how many bytes were written.
TEST_F(GameContentTest, AWorldFileCutShortIsRefusedAtStart) {
    Write();
    const std::filesystem::path world = folder.path() / "worlds" / "harbour.bytes";
    const std::filesystem::path levels = folder.path() / "worlds" / "harbour.levels.json";
    // Taken before the cut, because the expected message names both sizes.
    const auto written = std::filesystem::file_size(world);
    // Half the size by integer division: a file of 1001 bytes is cut to 500, and the message must
    // then say "has 500 bytes, not the 1001 written".
    std::filesystem::resize_file(world, written / 2);
    try {
        LoadGameContent(folder.path());
        ADD_FAILURE() << "no error";
    } catch (const content::ContentError& error) {
        // The levels file is named, not the shortened world file, because it holds the byte count
        // that no longer matches.
        EXPECT_EQ(error.File(), levels.string());
        EXPECT_EQ(error.Pointer(), "/worldFileBytes");
        EXPECT_NE(error.Detail().find(fmt::format("has {} bytes, not the {} written", written / 2, written)),
                  std::string::npos)
            << error.what();
    }
    // With the world file gone altogether the load must fail as well; here only the kind of
    // exception is checked.
    std::filesystem::remove(world);
    EXPECT_THROW(LoadGameContent(folder.path()), content::ContentError);
}

// The world file itself stays in place, so what is tested is the absence of its levels file alone.
TEST_F(GameContentTest, AMissingCityIsReportedByItsLevelsFile) {
    Write();
    std::filesystem::remove(folder.path() / "worlds" / "harbour.levels.json");
    try {
        LoadGameContent(folder.path());
        ADD_FAILURE();
    } catch (const content::ContentError& error) {
        // The path of the absent file must still be in the error, so whoever reads it knows what
        // to put back.
        EXPECT_EQ(error.File(), (folder.path() / "worlds" / "harbour.levels.json").string());
    }
}

TEST_F(GameContentTest, ABrokenDistrictIsReportedByItsLevelsFile) {
    const std::filesystem::path file = folder.path() / "worlds" / "suburb.levels.json";
    // Four ways to get an area wrong: too few numbers, a first and third number that are equal and
    // so leave no width, a negative number, and a string instead of a list. All are reported at
    // chunkArea itself, not at one of its entries.
    for (const Json& area :
         {Json::array({0, 0, 4}), Json::array({3, 0, 3, 4}), Json::array({-1, 0, 4, 4}), Json("all")}) {
        SetUp();
        Write();
        Json levels = Json::parse(std::ifstream(file));
        levels["levels"][1]["chunkArea"] = area;
        std::ofstream(file) << levels.dump(2);
        try {
            LoadGameContent(folder.path());
            ADD_FAILURE() << "no error for " << area.dump();
        } catch (const content::ContentError& error) {
            EXPECT_EQ(error.File(), file.string());
            EXPECT_EQ(error.Pointer(), "/levels/1/chunkArea") << error.what();
        }
    }
}

// Each level's movers follow the routes the city generator wrote beside its world.
TEST_F(GameContentTest, EveryLevelGetsTheRoutesAndSpotsOfItsLevelsFile) {
    Write();
    const GameContent content = LoadGameContent(folder.path());
    // The two lists run in parallel, so entry i of each must describe the same level; the loop
    // checks this before it compares any routes.
    ASSERT_EQ(content.levelRoutes.size(), content.transitions.size());
    for (std::size_t i = 0; i < content.levelRoutes.size(); ++i) {
        const LevelRoutes& level = content.levelRoutes[i];
        SCOPED_TRACE(fmt::format("world {} level {}", level.worldIndex, level.level));
        EXPECT_EQ(level.worldIndex, content.transitions[i].worldIndex);
        EXPECT_EQ(level.level, content.transitions[i].level);
        // The route list holds no city name, so the world index leads to the city in game.json,
        // and the city to its levels file.
        const std::string city = game["worlds"][static_cast<std::size_t>(level.worldIndex)]["city"];
        const Json file = Json::parse(std::ifstream(folder.path() / "worlds" / (city + ".levels.json")));
        // The level number is used as a position in the file's list, which therefore has to be
        // sorted by level and start at 0.
        const Json& entry = file["levels"][static_cast<std::size_t>(level.level)];
        ASSERT_EQ(level.routes.size(), entry["routes"].size());
        for (std::size_t r = 0; r < level.routes.size(); ++r) {
            const game::RoutConfig& route = level.routes[r];
            const Json& written = entry["routes"][r];
            EXPECT_EQ(route.canReverseRoute, written["canReverseRoute"].get<bool>());
            ASSERT_EQ(route.routPoints.size(), written["points"].size());
            // Samples the x of the last point and the z of the first, which would show a list read
            // backwards or axes mixed up. The comparison is exact: coordinates must arrive without
            // rounding beyond the conversion to float.
            EXPECT_EQ(route.routPoints.back().x, written["points"].back()[0].get<float>());
            EXPECT_EQ(route.routPoints.front().z, written["points"][0][2].get<float>());
        }
        // Each level needs at least one route of each of the three types; the number printed on
        // failure is the type's enum value.
        for (const game::RouteType type :
             {game::RouteType::VehicleRoute, game::RouteType::CreatureRoute, game::RouteType::AirRoute}) {
            EXPECT_TRUE(std::any_of(level.routes.begin(), level.routes.end(), [type](const game::RoutConfig& route) {
                return route.routeType == type;
            })) << static_cast<int>(type);
        }
        // Spots are compared by count only, and a shipped level must have at least one.
        EXPECT_EQ(level.creatureSpots.size(), entry["creatureSpots"].size());
        EXPECT_FALSE(level.creatureSpots.empty());
    }
}

// An absent list and an empty one must both load as "none", without an error and without
// disturbing the other levels of the same world.
TEST_F(GameContentTest, ALevelWithoutRoutesReadsAsNone) {
    const std::filesystem::path file = folder.path() / "worlds" / "desert.levels.json";
    Json levels = Json::parse(std::ifstream(file));
    // Level 2 loses the routes key altogether, while its creature spots stay as an empty list, so
    // both forms are covered.
    levels["levels"][2].erase("routes");
    levels["levels"][2]["creatureSpots"] = Json::array();
    // The new one-entry list is built from the old first route before it replaces the old list.
    levels["levels"][3]["routes"] = Json::array({levels["levels"][3]["routes"][0]});
    std::ofstream(file) << levels.dump(2);
    Write();
    const GameContent content = LoadGameContent(folder.path());
    // The desert city is world 3 here. The search result is dereferenced unchecked, so a level
    // that was dropped from the content for having no routes would break this line; such a level
    // must still have an entry.
    const auto of = [&](int level) {
        return *std::find_if(content.levelRoutes.begin(), content.levelRoutes.end(),
                             [&](const LevelRoutes& r) { return r.worldIndex == 3 && r.level == level; });
    };
    EXPECT_TRUE(of(2).routes.empty());
    EXPECT_TRUE(of(2).creatureSpots.empty());
    EXPECT_EQ(of(3).routes.size(), 1u);
    // Level 1 was not edited and must keep its routes.
    EXPECT_FALSE(of(1).routes.empty());
}

TEST_F(GameContentTest, ABrokenRouteIsReportedWithItsFileAndPointer) {
    // Edits the suburb's levels file; the detail is again a fragment of the expected message.
    struct Case {
        std::function<void(Json&)> breakIt;
        std::string pointer;
        std::string detail;
    };
    // Returns a reference into the document, and the explicit return type is what makes it one; a
    // copy would take the edit and leave the file unbroken. The level is fixed at 1, so the
    // pointers built on it start with /levels/1/routes.
    const auto route = [](Json& j, std::size_t r) -> Json& { return j["levels"][1]["routes"][r]; };
    // How deep the pointer goes depends on what is wrong: the route for a missing key, its point
    // list for too few points, the point for a wrong number of coordinates, and the coordinate for
    // a bad type or range.
    const Case cases[] = {
        {[&](Json& j) { route(j, 0)["routeType"] = "BoatRoute"; }, "/levels/1/routes/0/routeType",
         "\"BoatRoute\" is not a route type"},
        {[&](Json& j) { route(j, 0)["routeType"] = 0; }, "/levels/1/routes/0/routeType", "string"},
        {[&](Json& j) { route(j, 1).erase("canReverseRoute"); }, "/levels/1/routes/1",
         "\"canReverseRoute\" is missing"},
        {[&](Json& j) { route(j, 0)["points"] = Json::array({route(j, 0)["points"][0]}); }, "/levels/1/routes/0/points",
         "at least two points, found 1"},
        {[&](Json& j) { route(j, 0)["points"] = Json::array(); }, "/levels/1/routes/0/points",
         "at least two points, found 0"},
        {[&](Json& j) {
             // Three points, so the count is fine, but the steps are only 0.05 and about 0.07
             // long. Together they exceed 0.1 and the route must still be refused, so the sum of
             // the steps is not what counts.
             route(j, 2)["points"] = Json::array(
                 {Json::array({10.0, 58.0, 10.0}), Json::array({10.05, 58.0, 10.0}), Json::array({10.0, 58.0, 10.05})});
         },
         "/levels/1/routes/2/points", "longer than 0.1"},
        {[&](Json& j) {
             // Two numbers here and four in the next case: a point must have exactly three, so
             // extra ones may not be silently dropped.
             route(j, 0)["points"][1] = Json::array({10.0, 58.0});
         },
         "/levels/1/routes/0/points/1", "three numbers"},
        {[&](Json& j) {
             route(j, 0)["points"][1] = Json::array({10.0, 58.0, 1.0, 2.0});
         },
         "/levels/1/routes/0/points/1", "three numbers"},
        {[&](Json& j) { route(j, 0)["points"][1][2] = "north"; }, "/levels/1/routes/0/points/1/2", "number"},
        {[&](Json& j) { route(j, 0)["points"][1][0] = -3.0; }, "/levels/1/routes/0/points/1/0", "between 0 and 256"},
        {[&](Json& j) { route(j, 0)["points"][2][2] = 300.0; }, "/levels/1/routes/0/points/2/2", "between 0 and 256"},
        {[&](Json& j) { route(j, 0)["points"][0][1] = 1.0e9; }, "/levels/1/routes/0/points/0/1", "between 0 and 4096"},
        {[](Json& j) { j["levels"][0]["routes"] = Json::object(); }, "/levels/0/routes", "array"},
        {[](Json& j) {
             // Creature spots follow the same rules as route points: three numbers, with x kept
             // within 0 to 256.
             j["levels"][0]["creatureSpots"][0] = Json::array({1.0, 2.0});
         },
         "/levels/0/creatureSpots/0", "three numbers"},
        {[](Json& j) { j["levels"][0]["creatureSpots"][0][0] = 1000.0; }, "/levels/0/creatureSpots/0/0",
         "between 0 and 256"},
    };
    const std::filesystem::path file = folder.path() / "worlds" / "suburb.levels.json";
    for (const Case& c : cases) {
        SetUp();
        // The damage is in the levels file, but game.json must be there too, or the load would
        // fail on its absence first.
        Write();
        Json document = Json::parse(std::ifstream(file));
        c.breakIt(document);
        std::ofstream(file) << document.dump(2);
        SCOPED_TRACE(c.pointer);
        try {
            LoadGameContent(folder.path());
            ADD_FAILURE() << "no error";
        } catch (const content::ContentError& error) {
            EXPECT_EQ(error.File(), file.string()) << error.what();
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
            EXPECT_NE(error.Detail().find(c.detail), std::string::npos) << error.what();
        }
    }
}

TEST_F(GameContentTest, TheGameStopsWithTheErrorWhenItsContentIsBroken) {
    // A world without levels; any content the loader refuses would do, since this test is about
    // how the game ends.
    game["worlds"][0]["levels"] = Json::array();
    Write();
    test::LogCapture log;
    test::TempFolder data;
    app::RunOptions options;
    // Limits the run, so that if the content were accepted by mistake the test would end after a
    // few frames and fail on the result.
    options.frames = 10;
    options.dataDir = data.path().string();
    options.contentDir = folder.path().string();
    // The error must come out as a return value of 1, not as an exception. Output goes to a
    // temporary file that the system removes when it is closed.
    EXPECT_EQ(app::GameRunner(options, "", std::tmpfile()).Run(), 1);
}

TEST_F(GameContentTest, ABrokenModelFileStopsTheGameNamingTheFile) {
    Write();
    // Cuts the model to its first 100 bytes. Unlike the edits above this leaves a binary file
    // damaged, so the error has no JSON field to point to and the test checks the file and the
    // message.
    std::filesystem::resize_file(folder.path() / "models" / "bus_1.vox", 100);
    try {
        LoadGameContent(folder.path());
        ADD_FAILURE() << "a cut model file was read";
    } catch (const content::ContentError& error) {
        // Compares only the file name, leaving the form of the path before it open.
        EXPECT_EQ(std::filesystem::path(error.File()).filename(), "bus_1.vox") << error.what();
        EXPECT_NE(std::string(error.what()).find("the file has only"), std::string::npos) << error.what();
    }
    // The same damaged folder is now given to the whole game: the first half shows that the error
    // names the file, this half that it ends the run with 1.
    test::TempFolder data;
    app::RunOptions options;
    options.frames = 10;
    options.dataDir = data.path().string();
    options.contentDir = folder.path().string();
    EXPECT_EQ(app::GameRunner(options, "", std::tmpfile()).Run(), 1);
}

}  // namespace
}  // namespace vc::scenes

namespace vc::scenes {
namespace {

// A broken interface layout stops the game at start-up with the place of the fault, before any
// scene is built on it.
TEST_F(GameContentTest, ABrokenLayoutIsReportedWithItsFileAndPointer) {
    // Edits the in-memory hud.json and gives the expected pointer; the details of the messages are
    // not checked here.
    struct Case {
        std::function<void(Json&)> breakIt;
        std::string pointer;
    };
    // Faults within the layout are reported at the key concerned, and that includes an unknown key
    // such as "colour". A renamed element is different: the layout itself is still valid, and only
    // the later search for the elements the game drives comes up short, so the pointer is the
    // whole "/elements" list, even when the renamed part belongs to the progress bar or the reward
    // interface.
    const Case cases[] = {
        {[](Json& j) { j["elements"][0]["children"][0]["children"][0]["color"] = "#12"; },
         "/elements/0/children/0/children/0/color"},
        {[](Json& j) { j["elements"][0]["children"][0]["children"][0]["colour"] = "#123456"; },
         "/elements/0/children/0/children/0/colour"},
        {[](Json& j) { j["elements"][0]["type"] = "window"; }, "/elements/0/type"},
        {[](Json& j) { j["elements"][1]["name"] = "GamePlayPanel"; }, "/elements/1/name"},
        {[](Json& j) {
             // The 1.5 is the second number, but the error points to the anchor as a pair.
             j["elements"][0]["children"][0]["children"][0]["anchor"] = Json::array({0.5, 1.5});
         },
         "/elements/0/children/0/children/0/anchor"},
        {[](Json& j) {
             // A size is given to an element that also has "stretch", and it is the stretch key
             // that the error names.
             j["elements"][0]["size"] = Json::array({10, 10});
         },
         "/elements/0/stretch"},
        // The money text renamed: the layout reads, but the game cannot find what it drives.
        {[](Json& j) { j["elements"][0]["children"][0]["children"][0]["children"][1]["name"] = "Amount"; },
         "/elements"},
        {[](Json& j) { j["progressBar"]["maxStages"] = 13; }, "/progressBar/maxStages"},
        {[](Json& j) { j["progressBar"]["backgroundHolder"][0]["type"] = "window"; },
         "/progressBar/backgroundHolder/0/type"},
        // A stage icon without its fill: the holders are made, but the game finds no fill to drive.
        {[](Json& j) { j["progressBar"]["foregroundHolder"][1]["name"] = "Filled"; }, "/elements"},
        {[](Json& j) { j["upgradeButtons"]["normalYAnchor"] = 2; }, "/upgradeButtons/normalYAnchor"},
        // The reward interface: types and pop-ups by name, every element it hands over, the wheel's strip.
        {[](Json& j) { j["rewardHud"]["optionButtons"][0]["rewardType"] = "AutoClicker"; },
         "/rewardHud/optionButtons/0/rewardType"},
        {[](Json& j) { j["rewardHud"]["optionButtons"][2]["rewardType"] = "AutoClick"; },
         "/rewardHud/optionButtons/2/rewardType"},
        {[](Json& j) { j["rewardHud"]["optionButtons"][1]["name"] = "Rush"; }, "/elements"},
        {[](Json& j) { j["rewardHud"]["offerPopUps"][0]["panel"] = "Missions"; }, "/rewardHud/offerPopUps/0/panel"},
        {[](Json& j) {
             // Leaves only the first two entries of the wheel, which is too few; the error points
             // to the list, as no single entry is wrong.
             Json& entries = j["rewardHud"]["wheel"]["entries"];
             entries.erase(entries.begin() + 2, entries.end());
         },
         "/rewardHud/wheel/entries"},
        {[](Json& j) { j["rewardHud"]["wheel"]["entries"][3]["icon"] = "gem"; }, "/rewardHud/wheel/entries/3/icon"},
        {[](Json& j) { j["rewardHud"]["wheel"]["maxY"] = 0; }, "/rewardHud/wheel/maxY"},
        {[](Json& j) {
             j["rewardHud"]["wheel"]["entrySize"] = Json::array({660, 200});
         },
         "/rewardHud/wheel/entrySize"},
        {[](Json& j) { j["rewardHud"]["wheel"]["entry"][2]["name"] = "Label"; }, "/rewardHud/wheel/entry"},
    };
    for (const Case& c : cases) {
        // Also writes an intact hud.json, which WriteHud() below replaces with the broken one.
        SetUp();
        c.breakIt(hud);
        // game.json is unchanged but has to exist, so that the loader gets as far as the layout.
        Write();
        WriteHud();
        try {
            LoadGameContent(folder.path());
            ADD_FAILURE() << "no error for " << c.pointer;
        } catch (const content::ContentError& error) {
            EXPECT_EQ(error.File(), (folder.path() / "hud.json").string());
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
        }
    }
}

}  // namespace
}  // namespace vc::scenes
