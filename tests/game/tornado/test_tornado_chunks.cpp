/*
 * Checks how the tornado orders real chunks, which of them a contact makes it take, and by which
 * route. A contact is a request for the head of the ordered list, not for the chunk that was
 * touched. Depending on the place on the radius ladder and the level's settings, the head is
 * emptied into still particles at once, converted after a wait, or sent off whole. Most tests make
 * the request directly; the last two let the physics step do it. Layers and flags on the chunk
 * show how far it has come.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/tornado/TornadoFixture.h"

namespace vc::game::test {
namespace {

class TornadoChunksTest : public TornadoTest {
protected:
    std::vector<ChunkController*> Order() {
        std::vector<ChunkController*> order;
        // The references are turned into plain pointers so that lists can be compared by identity.
        for (const engine::Ref<ChunkController>& chunk : tornado->chunks) order.push_back(chunk.Get());
        return order;
    }

    // Sets the level's radius ladder so that the tornado stands at `index`.
    void AtRadiusIndex(int index) { UseRadiusLadder(10, index); }

    // One chunk request, as a chunk staying in the trigger makes it.
    void Request(ChunkController* touching) {
        auto* collider = touching->GetComponent<voxel::ChunkPhysicsCollider>();
        // A failed assertion here leaves this helper, not the calling test, which carries on with
        // its own checks.
        ASSERT_NE(collider, nullptr);
        tornado->TryToChanegChunkToDynamic(*collider, TornadoController::kChunkLayer);
    }
};

TEST_F(TornadoChunksTest, NearestFirstAndEqualDistancesKeepTheirOrder) {
    // Tornado at (0, 57, 0): corners (16, 56, 0) and (0, 56, 16) lie at the same distance in
    // different columns, (0, 56, 0) is nearest.
    ChunkController* east = MakeChunk(1, 3, 0, 60);
    ChunkController* north = MakeChunk(0, 3, 1, 60);
    ChunkController* under = MakeChunk(0, 3, 0, 60);
    tornado->OrderChunkList();
    EXPECT_EQ(Order(), (std::vector<ChunkController*>{under, east, north}));

    // The same chunks are listed with north before east. The tie now falls the other way, so the
    // place in the list decides it and not the position.
    tornado->chunks = {north, east, under};
    tornado->OrderChunkList();
    EXPECT_EQ(Order(), (std::vector<ChunkController*>{under, north, east}));
}

TEST_F(TornadoChunksTest, AColumnIsTakenTopFirst) {
    // A chunk's corner lies at 16 times its index on x and z, and at 16 times its index plus 8 in
    // height, so index 3 gives 56.
    ChunkController* street = MakeChunk(2, 3, 0, 60);  // corner height 56
    ChunkController* middle = MakeChunk(2, 4, 0, 60);  // 72
    ChunkController* roof = MakeChunk(2, 5, 0, 60);    // 88
    // The street chunk is nearest to the tornado at height 57, and handing the column out in
    // reverse puts the roof first.
    tornado->OrderChunkList();
    EXPECT_EQ(Order(), (std::vector<ChunkController*>{roof, middle, street}));
}

TEST_F(TornadoChunksTest, MirrorColumnsAreTakenTogether) {
    // (32, 56, 0) and (-32, 56, 0) share their x and z distances; (0, 56, 48) is nearer than
    // neither but lies in a column of its own.
    ChunkController* west = MakeChunk(-2, 3, 0, 60);
    ChunkController* far = MakeChunk(0, 3, 3, 60);
    ChunkController* east = MakeChunk(2, 3, 0, 60);
    tornado->OrderChunkList();
    // Both at 32: met in registration order (west, east), then given back last met first.
    EXPECT_EQ(Order(), (std::vector<ChunkController*>{east, west, far}));
}

TEST_F(TornadoChunksTest, ResetOrdersFromTheTornadosPresentPlace) {
    ChunkController* west = MakeChunk(-3, 3, 0, 60);
    ChunkController* east = MakeChunk(3, 3, 0, 60);
    // The holder is moved and not the tornado itself, so the new distances must come from the
    // tornado's world position.
    tornado->transform().Parent()->SetPosition({40.0f, 57.0f, 0.0f});
    tornado->ResetAllTornadoStuff();
    EXPECT_EQ(Order(), (std::vector<ChunkController*>{east, west}));
    // East's corner is at 3 x 16 = 48, which is 8 away from the tornado at 40; west's corner at
    // -48 is 88 away.
    EXPECT_FLOAT_EQ(east->distFromTornado_X, 8.0f);
    tornado->transform().Parent()->SetPosition({-40.0f, 57.0f, 0.0f});
    tornado->ResetAllTornadoStuff();
    EXPECT_EQ(Order(), (std::vector<ChunkController*>{west, east}));
}

TEST_F(TornadoChunksTest, RequestsStopWhileAnyGateIsClosed) {
    struct Case {
        const char* gate;
        // A plain function pointer is enough, as the lambdas capture nothing and get the tornado
        // as an argument.
        void (*close)(TornadoController&);
    };
    const Case cases[] = {
        {"in transition", [](TornadoController& t) { t.inTransition = true; }},
        {"too many converted",
         [](TornadoController& t) { t.dynamicObjCount = t.currMaxNumberOfAttractableObjToDynamic; }},
        {"a conversion running", [](TornadoController& t) { t.isCoroutineOn = true; }},
        {"next level's area", [](TornadoController& t) { t.isNextChunkOfNextLevel = true; }},
    };
    ChunkController* chunk = MakeChunk(0, 4, 0, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        tornado->ResetAllTornadoStuff();
        // The gate is closed after the reset, so the reset cannot undo it before the request is
        // made.
        c.close(*tornado);
        Request(chunk);
        EXPECT_EQ(tornado->chunks.size(), 1u);
        EXPECT_FALSE(chunk->hasBeenTaken);
    }
}

TEST_F(TornadoChunksTest, ParticleRouteEmptiesTheHeadChunkAtOnceBelowRadiusFour) {
    AtRadiusIndex(3);
    ChunkController* far = MakeChunk(0, 4, 2, 70);
    ChunkController* near = MakeChunk(0, 4, 0, 300);
    // The request comes from the farther chunk on purpose, to tell the touching chunk from the
    // head of the list.
    Request(far);
    EXPECT_TRUE(near->hasBeenTaken) << "the head of the list is taken, not the chunk that touched";
    EXPECT_FALSE(far->hasBeenTaken);
    EXPECT_EQ(StillParticles().particleCount(), 300);
    // One particle is made for each voxel, and the same number is added to the count that limits
    // further conversions.
    EXPECT_EQ(tornado->dynamicObjCount, 300);
    EXPECT_EQ(near->chunk->CountNonEmpty(), 0);
    EXPECT_FALSE(near->gameObject().ActiveSelf());
    ASSERT_EQ(tornado->chunks.size(), 1u);
    EXPECT_EQ(tornado->chunks.front().Get(), far);
    // The chunk has far more than 50 voxels, yet nothing is held back, because this route is
    // finished within the request.
    EXPECT_FALSE(tornado->isCoroutineOn);

    tornado->SpawnStaticFXParticles(near);
    EXPECT_EQ(StillParticles().particleCount(), 300) << "a taken chunk gives nothing twice";
}

TEST_F(TornadoChunksTest, FromRadiusFourAConversionWaitsAndABigChunkHoldsTheNextRequest) {
    AtRadiusIndex(4);
    // Taking chunks whole is switched off, so that at this radius the waiting conversion is the
    // route that remains.
    transitions->currLevelConfig.canLevelTakeChunks = false;
    tornado->maxWaitTimeForVoxel = 1.5f;
    ChunkController* big = MakeChunk(0, 4, 0, 50);
    // Beside the big chunk, inside the trigger: its contact asks once the big one let go.
    ChunkController* next = MakeChunk(-1, 4, 0, 50);
    Request(big);
    EXPECT_FALSE(big->hasBeenTaken) << "waits 0.5 to 1.5 s first";
    EXPECT_EQ(big->gameObject().Layer(), TornadoController::kConvertingChunkLayer);
    EXPECT_TRUE(tornado->isCoroutineOn) << "50 voxels hold the next request back";
    Request(next);
    EXPECT_EQ(next->gameObject().Layer(), TornadoController::kChunkLayer);
    // 0.45 seconds is less than the shortest wait. With the 1.1 seconds below the total is 1.55,
    // just past the longest, so the checks hold for whatever wait was drawn.
    RunSeconds(0.45);
    EXPECT_FALSE(big->hasBeenTaken);
    RunSeconds(1.1);
    EXPECT_TRUE(big->hasBeenTaken);
    EXPECT_EQ(next->gameObject().Layer(), TornadoController::kConvertingChunkLayer)
        << "once the big chunk let go, the next request came";
}

TEST_F(TornadoChunksTest, ASmallChunkDoesNotHoldTheNextRequest) {
    AtRadiusIndex(4);
    transitions->currLevelConfig.canLevelTakeChunks = false;
    // 49 voxels is one less than the number that holds the next request back.
    ChunkController* small = MakeChunk(0, 4, 0, 49);
    ChunkController* next = MakeChunk(0, 4, 1, 49);
    Request(small);
    EXPECT_FALSE(tornado->isCoroutineOn);
    // The small chunk touches again while it waits, but it has left the head of the list, so the
    // request goes to the next chunk.
    Request(small);
    EXPECT_EQ(next->gameObject().Layer(), TornadoController::kConvertingChunkLayer);
}

TEST_F(TornadoChunksTest, AChunkBeyondTwoHundredOnXStopsRequests) {
    // Tornado at x 8: a corner at 208 lies 200 away, one at 224 216 away.
    tornado->transform().Parent()->SetPosition({8.0f, 57.0f, 0.0f});
    tornado->ResetAllTornadoStuff();
    AtRadiusIndex(0);
    ChunkController* edge = MakeChunk(13, 4, 0, 60);
    Request(edge);
    EXPECT_TRUE(edge->hasBeenTaken) << "exactly 200 is still this level's";

    ChunkController* beyond = MakeChunk(14, 4, 0, 60);
    // From 7.5 the corner at 14 x 16 = 224 is 216.5 away on x, well past the limit of 200.
    tornado->transform().Parent()->SetPosition({7.5f, 57.0f, 0.0f});
    tornado->ResetAllTornadoStuff();
    // The distance held by the chunk is worked out afresh from the tornado's new place before the
    // request is judged by it.
    beyond->ReCalculateChunkDistace(tornado->transform().Position());
    Request(beyond);
    EXPECT_FALSE(beyond->hasBeenTaken);
    EXPECT_TRUE(tornado->isNextChunkOfNextLevel);
    // The refused chunk starts no conversion, so the flag for a running one must stay down.
    EXPECT_FALSE(tornado->isCoroutineOn);
}

TEST_F(TornadoChunksTest, AHighChunkGoesWholeOnceTheRadiusAllowsIt) {
    transitions->currLevelConfig.canLevelTakeChunks = true;
    // The radius index set below equals this threshold, so reaching it is enough and going past it
    // is not needed.
    transitions->currLevelConfig.tornadoLevelToTakeChunks = 4;
    ChunkController* ground = MakeChunk(0, 3, 0, 60);
    ChunkController* high = MakeChunk(0, 5, 0, 60);
    ASSERT_TRUE(high->canTakeAll);
    ASSERT_FALSE(ground->canTakeAll) << "ground chunks never go whole";

    AtRadiusIndex(4);
    tornado->OrderChunkList();
    // Both chunks stand in one column, so the upper one comes first; the checks on the whole-chunk
    // route depend on that.
    ASSERT_EQ(tornado->chunks.front().Get(), high);
    Request(high);
    EXPECT_EQ(high->gameObject().Layer(), TornadoController::kWholeChunkLayer);
    EXPECT_TRUE(high->takeAll);
    EXPECT_FALSE(high->hasBeenTaken) << "a whole chunk is taken by its flight";
    // The high chunk touches again, but its place at the head has passed to the ground chunk.
    Request(high);
    EXPECT_EQ(ground->gameObject().Layer(), TornadoController::kConvertingChunkLayer)
        << "the ground chunk below is converted as usual";
}

TEST_F(TornadoChunksTest, TheTriggerOnlyActsInPlay) {
    AtRadiusIndex(0);
    ChunkController* chunk = MakeChunk(0, 4, 0, 60);
    // No request is made by hand in this test. The chunk lies in the trigger all the time, so the
    // game state alone must keep it from being taken.
    game->gameState = GameState::ShowingAD;
    RunFrames(3);
    EXPECT_FALSE(chunk->hasBeenTaken);
    game->gameState = GameState::Started;
    // The game is in play again, but attraction is off, which has to be enough to block the
    // contact by itself.
    tornado->AttractingStatus(false);
    RunFrames(3);
    EXPECT_FALSE(chunk->hasBeenTaken);
    tornado->AttractingStatus(true);
    RunFrames(3);
    EXPECT_TRUE(chunk->hasBeenTaken) << "the chunk in the trigger was met by the physics step";
}

TEST_F(TornadoChunksTest, OnlyTheRadiusBringsTheNextChunksInReach) {
    AtRadiusIndex(0);
    ChunkController* near = MakeChunk(0, 4, 0, 60);
    // Three chunks (48 units) away: its collider stays clear of a trigger of radius 10.
    ChunkController* distant = MakeChunk(3, 4, 0, 60);
    // Two seconds leave time for many physics steps, so a distant chunk that was asked for without
    // contact would show up here.
    RunSeconds(2.0);
    EXPECT_TRUE(near->hasBeenTaken);
    EXPECT_FALSE(distant->hasBeenTaken) << "nothing in reach is left, so nothing more is asked for";
    // The distant chunk is still listed and waiting, so what it lacks is a contact and not a place
    // in the queue.
    EXPECT_EQ(tornado->chunks.size(), 1u);

    // A funnel grown wide enough meets the chunk, and its contact asks for it.
    tornado->transform().localScale = glm::vec3(8.0f);
    RunSeconds(1.0);
    EXPECT_TRUE(distant->hasBeenTaken) << "layer " << distant->gameObject().Layer() << ", " << tornado->chunks.size()
                                       << " listed, coroutine " << tornado->isCoroutineOn << ", dynamic "
                                       << tornado->dynamicObjCount << " of "
                                       << tornado->currMaxNumberOfAttractableObjToDynamic;
}

}  // namespace
}  // namespace vc::game::test
