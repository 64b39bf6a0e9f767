/*
 * Checks how the tornado section of game.json is read: values that must arrive, extra fields that
 * must be tolerated and numbers that must be refused. The fixture keeps the whole file as JSON in
 * memory; a test edits it through Tornado, then Read turns it back into text and parses it, so
 * each call sees the edits made so far.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentReader.h"
#include "scenes/GameContent.h"
#include "scenes/TornadoContent.h"

namespace vc::scenes {
namespace {

using Json = nlohmann::ordered_json;

// The shipped tornado section, read alone: four worlds of four levels.
class TornadoContentTest : public ::testing::Test {
protected:
    // Also called by the last test between its cases, where it replaces the edited JSON with the
    // file's own.
    void SetUp() override {
        std::ifstream in(FindContentFolder("") / "game.json");
        game = Json::parse(in);
    }

    // The whole file is parsed though one section is read, which is why error pointers start with
    // /tornado. The list gives the number of levels in each of the four worlds, 16 in all.
    TornadoContent Read() const {
        const auto document = content::ContentDocument::Parse(game.dump(), "game.json");
        return ReadTornadoContent(document->Root().Field("tornado"), {4, 4, 4, 4});
    }

    Json& Tornado() { return game["tornado"]; }

    Json game;
};

TEST_F(TornadoContentTest, TheShippedRadiiAndSwapWindowAreRead) {
    Tornado()["colliderRadius"] = 11;
    Tornado()["lastStepColliderRadius"] = 21;
    // Pairs that start with a string become a JSON object, so this replaces the entire voxelSwap
    // record. Writing the values in keeps the test independent of the shipped tuning.
    Tornado()["voxelSwap"] = {{"minimumInFlight", 300}, {"startFrom", 10}, {"startBelow", 100}, {"pickBelow", 250}};
    const TornadoContent tornado = Read();
    EXPECT_FLOAT_EQ(tornado.colliderRadius, 11.0f);
    EXPECT_FLOAT_EQ(tornado.lastStepColliderRadius, 21.0f);
    EXPECT_EQ(tornado.voxelSwap.minimumInFlight, 300);
    EXPECT_EQ(tornado.voxelSwap.startFrom, 10);
    EXPECT_EQ(tornado.voxelSwap.startBelow, 100);
    EXPECT_EQ(tornado.voxelSwap.pickBelow, 250);
}

TEST_F(TornadoContentTest, RecordsStillNamingFieldsNothingReadsAreLoaded) {
    Tornado()["levelDefaults"]["numberOfFragmentsPerCheck"] = 20;
    Tornado()["levels"][0]["addRigidBody"] = false;
    // One extra field sits in the defaults and one in a single level, and all 4 + 4 + 4 + 4 levels
    // must still load.
    EXPECT_EQ(Read().levels.size(), 16u);
}

TEST_F(TornadoContentTest, ANumberOutOfItsRangeIsReportedByItsPointer) {
    struct Case {
        std::function<void(Json&)> breakIt;
        std::string pointer;
    };
    // The erased voxelSwap is reported at /tornado, its parent, since the record itself is gone.
    // Indices in pointers count from zero, so /levels/3 is the fourth level. For a pair such as
    // twirlCenter the pointer names the array, even when only its second number is out of range.
    const Case cases[] = {
        {[](Json& t) { t["lastStepColliderRadius"] = 9; }, "/tornado/lastStepColliderRadius"},
        {[](Json& t) { t.erase("voxelSwap"); }, "/tornado"},
        {[](Json& t) { t["voxelSwap"]["startFrom"] = -1; }, "/tornado/voxelSwap/startFrom"},
        {[](Json& t) { t["voxelSwap"]["startBelow"] = 20; }, "/tornado/voxelSwap/startBelow"},
        {[](Json& t) { t["voxelSwap"]["pickBelow"] = 149; }, "/tornado/voxelSwap/pickBelow"},
        {[](Json& t) { t["voxelSwap"]["minimumInFlight"] = 2000000000; }, "/tornado/voxelSwap/minimumInFlight"},
        {[](Json& t) { t["staticParticleCapacity"] = 2000000000; }, "/tornado/staticParticleCapacity"},
        {[](Json& t) { t["swirlParticleCapacity"] = 0; }, "/tornado/swirlParticleCapacity"},
        {[](Json& t) { t["maxParticlesToAttract"] = 5000; }, "/tornado/maxParticlesToAttract"},
        {[](Json& t) { t["levelDefaults"]["maxCubesAttract"] = 2000000000; }, "/tornado/levelDefaults/maxCubesAttract"},
        {[](Json& t) { t["levels"][3]["maxSpacingValue"] = 1000000; }, "/tornado/levels/3/maxSpacingValue"},
        {[](Json& t) { t["levelDefaults"]["topMaxCubesToAttract"] = 0; },
         "/tornado/levelDefaults/topMaxCubesToAttract"},
        {[](Json& t) {
             t["funnelLayers"][1]["noiseSpeed"] = {0.0, 1.0e9};
         },
         "/tornado/funnelLayers/1/noiseSpeed"},
        {[](Json& t) {
             t["funnelLayers"][0]["twirlCenter"] = {0.5, 3.0};
         },
         "/tornado/funnelLayers/0/twirlCenter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        SetUp();
        // Tornado is called after SetUp because that replaces the JSON; a reference taken earlier
        // would point into the old one.
        c.breakIt(Tornado());
        try {
            Read();
            ADD_FAILURE() << "no error";
        } catch (const content::ContentError& error) {
            // Only the pointer is compared, so the wording of the message may change freely.
            EXPECT_EQ(error.Pointer(), c.pointer) << error.what();
        }
    }
}

}  // namespace
}  // namespace vc::scenes
