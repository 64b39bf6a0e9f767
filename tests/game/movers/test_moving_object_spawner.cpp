// The spawner: pools, caps, routes in turn, scales, the walker chain, the rush and the set-up's
// notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/movers/MoversFixture.h"

namespace vc::game::test {
namespace {

using engine::GameObject;

// Builds levels of one or several kinds, hands them to the spawner and counts the copies it has
// out. Mind the argument order: AddLevel takes the world before the level, InitMovingObj the level
// before the world.
class SpawnerTest : public MoversTest {
protected:
    // Level 0 of world 0: people on a walking route, cars on a road, balloons in the air.
    void SetUpMixedLevel() {
        AddLevel(
            0, 0,
            {LineFrom(RouteType::CreatureRoute, 0.0f), LineFrom(RouteType::VehicleRoute, 10.0f),
             LineFrom(RouteType::AirRoute, 20.0f)},
            {Template(OjectType::Human_1, RouteType::CreatureRoute),
             Template(OjectType::Car_1, RouteType::VehicleRoute), Template(OjectType::AirRush_1, RouteType::AirRoute)});
    }

    // One kind on `routes` routes of its kind, no releases at set-up.
    void SetUpSingleKind(OjectType type, RouteType route, int routes = 1, int world = 0, int level = 0) {
        // Route i starts at x = 10, 20, 30 and so on, so a copy's x tells which route it was
        // given. initSpawnCount has to be zero before InitMovingObj, which would otherwise release
        // copies during the set-up and spoil the counts.
        std::vector<RoutConfig> list;
        list.reserve(static_cast<std::size_t>(routes));
        for (int i = 0; i < routes; ++i) list.push_back(LineFrom(route, 10.0f * static_cast<float>(i + 1)));
        AddLevel(world, level, list, {Template(type, route)});
        spawner->initSpawnCount = 0;
        spawner->InitMovingObj(level, world);
    }
};

TEST_F(SpawnerTest, ALevelStartsWithThreeCopiesOfEachKindAndTenReleases) {
    SetUpMixedLevel();
    spawner->InitMovingObj(0, 0);

    EXPECT_EQ(PoolSize(OjectType::AirRush_1), 3);
    EXPECT_TRUE(ActiveCopies(OjectType::AirRush_1).empty()) << "flying kinds wait for the rush or rare items";
    // How the ten releases fall on the two kinds is left open, so only their sum is fixed. No
    // frame has run, so no walker has brought others yet.
    const int out = static_cast<int>(ActiveCopies(OjectType::Human_1).size() + ActiveCopies(OjectType::Car_1).size());
    EXPECT_EQ(out, 10);
    // Three copies up front; a kind released more often grows its pool by one per release.
    for (OjectType type : {OjectType::Human_1, OjectType::Car_1}) {
        // With 7 people and 3 cars out the pools hold 7 and 3; with 9 and 1 they hold 9 and 3, as
        // the copies made up front remain.
        EXPECT_EQ(PoolSize(type), std::max(3, static_cast<int>(ActiveCopies(type).size())));
    }
    // The set-up sorts the templates: the two ordinary kinds go into one list and the flying kind
    // into another.
    ASSERT_EQ(spawner->movingObjectModel.size(), 2u);
    ASSERT_EQ(spawner->airRushMovingObjectModels.size(), 1u);
    ASSERT_NE(spawner->currentMovingObjHolder, nullptr);
    EXPECT_EQ(spawner->currentMovingObjHolder->name, "MovingObjectLevel_0");
}

TEST_F(SpawnerTest, TheEleventhCopyOfAKindIsOutAndTheTwelfthWaits) {
    SetUpSingleKind(OjectType::Car_1, RouteType::VehicleRoute);
    Release(OjectType::Car_1, 11);
    EXPECT_EQ(ActiveCopies(OjectType::Car_1).size(), 11u);

    // A release that succeeds sets the timer to 0, so a value of 5 tells a refusal from a success.
    spawner->spawnObjTimer = 5.0f;
    Release(OjectType::Car_1);
    EXPECT_EQ(ActiveCopies(OjectType::Car_1).size(), 11u);
    EXPECT_FLOAT_EQ(spawner->spawnObjTimer, 5.0f)
        << "a refused release leaves the timer, so the next frame tries again";

    // Switching a copy off is all it takes to free its place; the pool finds it by its inactive
    // state.
    ActiveCopies(OjectType::Car_1).front()->SetActive(false);
    Release(OjectType::Car_1);
    EXPECT_EQ(ActiveCopies(OjectType::Car_1).size(), 11u);
    EXPECT_FLOAT_EQ(spawner->spawnObjTimer, 0.0f);
    EXPECT_EQ(PoolSize(OjectType::Car_1), 11) << "the copy switched off is reused";
}

TEST_F(SpawnerTest, FlyingKindsAreLimitedOnlyByTheLargestPool) {
    // The limit is set before the level, and it lies above the eleven copies at which an ordinary
    // kind stops. Thirteen flyers go out freely; of the five asked for next only one fits under
    // 14.
    spawner->maxObjPerType = 14;
    SetUpSingleKind(OjectType::AirRush_2, RouteType::AirRoute);
    Release(OjectType::AirRush_2, 13);
    EXPECT_EQ(ActiveCopies(OjectType::AirRush_2).size(), 13u);
    Release(OjectType::AirRush_2, 5);
    EXPECT_EQ(ActiveCopies(OjectType::AirRush_2).size(), 14u);
    EXPECT_EQ(PoolSize(OjectType::AirRush_2), 14);
}

TEST_F(SpawnerTest, ACaughtCopyReturnsToItsPoolAndTheLargestPoolHolds) {
    spawner->maxObjPerType = 4;
    SetUpSingleKind(OjectType::Truck_1, RouteType::VehicleRoute);
    // These three releases use up the copies made at set-up, so the pool has not grown when one of
    // them is caught.
    Release(OjectType::Truck_1, 3);
    ASSERT_EQ(PoolSize(OjectType::Truck_1), 3);
    GameObject* caught = ActiveCopies(OjectType::Truck_1)[1];
    caught->SetActive(false);  // as the tornado leaves what it took

    Release(OjectType::Truck_1);
    EXPECT_EQ(PoolSize(OjectType::Truck_1), 3);
    EXPECT_TRUE(caught->ActiveSelf());
    EXPECT_EQ(caught->Layer(), MovingObjectController::kCatchableLayer);
    EXPECT_EQ(caught->transform().localScale, glm::vec3(1.0f)) << "the flight's shrinking is undone";

    // All three copies are out again. The first of these releases makes the fourth copy and the
    // other two are refused at the limit of 4.
    Release(OjectType::Truck_1, 3);
    EXPECT_EQ(PoolSize(OjectType::Truck_1), 4);
    EXPECT_EQ(ActiveCopies(OjectType::Truck_1).size(), 4u);
}

TEST_F(SpawnerTest, RoutesOfAKindAreTakenInTurn) {
    SetUpSingleKind(OjectType::Car_2, RouteType::VehicleRoute, 3);
    std::vector<float> startsX;
    Release(OjectType::Car_2, 4);
    // The routes run at a constant x, so it still names the route after the step made on release.
    for (GameObject* car : ActiveCopies(OjectType::Car_2)) startsX.push_back(car->transform().localPosition.x);
    std::sort(startsX.begin(), startsX.end());
    EXPECT_EQ(startsX, (std::vector<float>{10.0f, 10.0f, 20.0f, 30.0f})) << "the fourth takes the first again";
    // The index goes 1, 2, 0, 1 over the four releases: it points at the route for the next one.
    EXPECT_EQ(spawner->currVehiclesIndex, 1);
}

TEST_F(SpawnerTest, AnIndexLeftByALevelWithMoreRoutesGivesOneReleaseNoRoute) {
    SetUpSingleKind(OjectType::Car_1, RouteType::VehicleRoute, 5, 0, 0);
    Release(OjectType::Car_1, 4);
    // Four releases on five routes leave the index at 4, and the set-up of the next level does not
    // reset it.
    ASSERT_EQ(spawner->currVehiclesIndex, 4);

    SetUpSingleKind(OjectType::Car_1, RouteType::VehicleRoute, 2, 0, 1);
    // Index 4 is past the two routes of this level, so the copy gets no route, but the release
    // still counts and brings the index back to 0.
    Release(OjectType::Car_1);
    std::vector<GameObject*> out = ActiveCopies(OjectType::Car_1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->transform().localPosition, glm::vec3(0.0f)) << "no route: it stands at the holder's origin";
    EXPECT_EQ(spawner->currVehiclesIndex, 0);

    // From index 0 the turns are regular again: this copy takes the route at x = 10 and the index
    // moves to 1.
    Release(OjectType::Car_1);
    out = ActiveCopies(OjectType::Car_1);
    ASSERT_EQ(out.size(), 2u);
    const bool onFirstRoute =
        std::any_of(out.begin(), out.end(), [](GameObject* car) { return car->transform().localPosition.x == 10.0f; });
    EXPECT_TRUE(onFirstRoute);
    EXPECT_EQ(spawner->currVehiclesIndex, 1);
}

TEST_F(SpawnerTest, OnlyWorldsAfterTheFirstEnlargeBeyondTheLargestScale) {
    // Flyers are used because ordinary kinds stop at eleven copies, and the limit is raised so
    // that all 300 releases go through.
    spawner->maxObjPerType = 400;
    for (int world : {0, 1}) {
        MovingObjectModel model = Template(OjectType::AirRush_3, RouteType::AirRoute);
        model.objectMinScale = 1.0f;
        model.objectMaxScale = 2.0f;
        AddLevel(world, 0, {LineFrom(RouteType::AirRoute, 0.0f)}, {model});
        spawner->initSpawnCount = 0;
        spawner->InitMovingObj(0, world);
        // The enlarging is random. At one in ten, 300 releases give about thirty enlarged copies,
        // enough for the largest scale to pass 2 in practice.
        Release(OjectType::AirRush_3, 300);
        float largest = 0.0f;
        for (GameObject* copy : ActiveCopies(OjectType::AirRush_3)) {
            largest = std::max(largest, copy->transform().localScale.x);
        }
        if (world == 0) {
            EXPECT_LE(largest, 2.0f);
        } else {
            EXPECT_GT(largest, 2.0f) << "about one in ten is enlarged again";
        }
    }
}

TEST_F(SpawnerTest, AWalkerBringsTenMoreOfItsKindOneAfterAnother) {
    SetUpSingleKind(OjectType::Human_2, RouteType::CreatureRoute, 2);
    Release(OjectType::Human_2);
    EXPECT_EQ(ActiveCopies(OjectType::Human_2).size(), 1u);
    // 0.45 s stays just under the shortest wait of half a second, so the first follower cannot
    // have come yet.
    RunSeconds(0.45);
    EXPECT_EQ(ActiveCopies(OjectType::Human_2).size(), 1u) << "the next walker waits at least half a second";
    RunSeconds(20.0);
    // The first walker and its ten followers make eleven, which is also as many as an ordinary
    // kind may have out.
    EXPECT_EQ(ActiveCopies(OjectType::Human_2).size(), 11u);
    std::set<float> routesUsed;
    for (GameObject* walker : ActiveCopies(OjectType::Human_2)) {
        routesUsed.insert(walker->transform().localPosition.x);
    }
    EXPECT_EQ(routesUsed, (std::set<float>{10.0f, 20.0f})) << "each on the next walking route";
}

TEST_F(SpawnerTest, AWalkerChainStopsAtTheFirstRefusedRelease) {
    // With a limit of 4 the first walker can bring three more; the fifth is refused while the
    // chain still has followers to send.
    spawner->maxObjPerType = 4;
    SetUpSingleKind(OjectType::Human_1, RouteType::CreatureRoute);
    Release(OjectType::Human_1);
    RunSeconds(10.0);
    ASSERT_EQ(ActiveCopies(OjectType::Human_1).size(), 4u);

    // A place is free again, and 20 s would be long enough for more walkers if the chain were only
    // waiting. The count stays at 3, so a refusal ends it for good.
    ActiveCopies(OjectType::Human_1).front()->SetActive(false);
    RunSeconds(20.0);
    EXPECT_EQ(ActiveCopies(OjectType::Human_1).size(), 3u) << "the refused fifth ended the chain";
}

TEST_F(SpawnerTest, VehiclesComeAlone) {
    SetUpSingleKind(OjectType::Bus_1, RouteType::VehicleRoute);
    Release(OjectType::Bus_1);
    // Five seconds are ten times the shortest wait between walkers, so a chain would have had time
    // to begin.
    RunSeconds(5.0);
    EXPECT_EQ(ActiveCopies(OjectType::Bus_1).size(), 1u);
}

TEST_F(SpawnerTest, TheReleaseStepWaitsForTheDelayAndOnlyRunsInPlay) {
    SetUpSingleKind(OjectType::Car_1, RouteType::VehicleRoute);
    spawner->spawnObjDelay = 1.0f;
    RunSeconds(0.9);
    EXPECT_TRUE(ActiveCopies(OjectType::Car_1).empty());
    // The total is now 1.1 s, just past the delay of 1 s, so exactly one release is due.
    RunSeconds(0.2);
    EXPECT_EQ(ActiveCopies(OjectType::Car_1).size(), 1u);

    game->gameState = GameState::ShowingAD;
    RunSeconds(3.0);
    EXPECT_EQ(ActiveCopies(OjectType::Car_1).size(), 1u);
    game->gameState = GameState::Started;
    RunSeconds(1.1);
    // The advert's 3 s do not count. Had the timer run on, one release would have come on the
    // first frame and another a second later, making three copies.
    EXPECT_EQ(ActiveCopies(OjectType::Car_1).size(), 2u);
}

TEST_F(SpawnerTest, ALevelWithoutRoutesReleasesNothing) {
    AddLevel(0, 0, {}, {Template(OjectType::Car_1, RouteType::VehicleRoute)});
    spawner->initSpawnCount = 0;
    spawner->spawnObjDelay = 0.1f;
    spawner->InitMovingObj(0, 0);
    RunSeconds(2.0);
    EXPECT_TRUE(ActiveCopies(OjectType::Car_1).empty());
    // The timer keeps growing past the delay of 0.1 s, because only a release that succeeds sets
    // it back.
    EXPECT_GT(spawner->spawnObjTimer, 1.5f);
}

TEST_F(SpawnerTest, TheAirRushReleasesFlyersFasterAndEndsByItsTimer) {
    SetUpMixedLevel();
    spawner->initSpawnCount = 0;
    spawner->InitMovingObj(0, 0);
    spawner->spawnObjDelay = 1.0f;
    spawner->rushTime = 3.0f;
    spawner->rushTimerMultiplier = 2.0f;
    spawner->rushSpeedMultiplier = 4.0f;
    float heard = 0.0f;
    // The scoped subscription ends with the test, so the static event does not keep a lambda that
    // refers to the local variable.
    engine::ScopedSubscription told =
        MovingObjectSpawner::OnRushStarted.AddScoped([&](float seconds) { heard = seconds; });

    spawner->StartRush();
    EXPECT_TRUE(spawner->isOnRushMode);
    EXPECT_FLOAT_EQ(heard, 3.0f);
    EXPECT_FLOAT_EQ(spawner->currRushSpeedMultiplier, 4.0f);
    EXPECT_FLOAT_EQ(spawner->currRushTimerMultiplier, 2.0f);
    RunSeconds(2.9);
    // The multiplier of 2 halves the delay of 1 s. Releases come at 0.5, 1.0, 1.5, 2.0 and 2.5 s;
    // the next would be due at 3 s, when the rush ends.
    EXPECT_EQ(ActiveCopies(OjectType::AirRush_1).size(), 5u) << "a release every half second";
    // During the rush the ordinary kinds pause: flyers take their place and are not added to them.
    EXPECT_TRUE(ActiveCopies(OjectType::Human_1).empty());
    EXPECT_TRUE(ActiveCopies(OjectType::Car_1).empty());

    RunSeconds(0.2);
    EXPECT_FALSE(spawner->isOnRushMode);
    EXPECT_FLOAT_EQ(spawner->currRushSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(spawner->currRushTimerMultiplier, 1.0f);
    // Cleared so that the value below has to come from the new rush, which may start once the
    // first has ended.
    heard = 0.0f;
    spawner->StartRush();
    spawner->StartRush();
    EXPECT_FLOAT_EQ(heard, 3.0f);
}

TEST_F(SpawnerTest, RareItemsAddAFlyerToEveryOrdinaryReleaseUntilTheNextSetUp) {
    SetUpMixedLevel();
    spawner->initSpawnCount = 0;
    spawner->InitMovingObj(0, 0);
    int told = 0;
    engine::ScopedSubscription heard = MovingObjectSpawner::OnRareItemsUnlocked.AddScoped([&] { ++told; });
    spawner->UnlockRareItems();
    spawner->UnlockRareItems();
    // The second unlock finds the items already unlocked and tells nobody.
    EXPECT_EQ(told, 1);

    spawner->spawnObjDelay = 1.0f;
    // One release falls due at 1 s. The 0.05 s left are too short for a walker's follower, so the
    // ordinary kinds have one copy out, whichever kind was picked.
    RunSeconds(1.05);
    EXPECT_EQ(ActiveCopies(OjectType::AirRush_1).size(), 1u);
    EXPECT_EQ(ActiveCopies(OjectType::Human_1).size() + ActiveCopies(OjectType::Car_1).size(), 1u);

    spawner->InitMovingObj(0, 0);
    EXPECT_FALSE(spawner->rareItemsUnlocked);
}

TEST_F(SpawnerTest, TheLevelsSetUpAndATransitionReachTheSpawner) {
    SetUpMixedLevel();
    AddLevel(0, 1, {LineFrom(RouteType::VehicleRoute, 0.0f)}, {Template(OjectType::Car_2, RouteType::VehicleRoute)});
    LevelManager::OnMovingObjectsSetUp.Raise(0, 0);
    ASSERT_NE(spawner->currentMovingObjHolder, nullptr);
    // Kept as a plain pointer because the transition empties the spawner's own reference, while
    // the test still has to look at the hidden holder.
    GameObject* first = spawner->currentMovingObjHolder.Get();
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(PoolSize(OjectType::AirRush_1), 3);

    LevelTransitionController::OnTransitionStarted.Raise();
    EXPECT_EQ(spawner->currentMovingObjHolder, nullptr);
    EXPECT_FALSE(first->ActiveSelf()) << "its copies vanish with it";
    // Without a current holder a request returns false rather than making a copy.
    EXPECT_FALSE(spawner->RequestMovingObj(OjectType::Car_1, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f));

    LevelManager::OnMovingObjectsSetUp.Raise(1, 0);
    ASSERT_NE(spawner->currentMovingObjHolder, nullptr);
    EXPECT_EQ(spawner->currentMovingObjHolder->name, "MovingObjectLevel_1");
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(PoolSize(OjectType::Car_1), 0) << "fresh pools for the new level";
    // The level has one ordinary kind, so all ten releases fall on it, still below the eleven
    // where it would stop.
    EXPECT_EQ(ActiveCopies(OjectType::Car_2).size(), 10u);
}

TEST_F(SpawnerTest, ASetUpOfAnUnknownLevelChangesNothing) {
    SetUpMixedLevel();
    spawner->InitMovingObj(0, 0);
    GameObject* holder = spawner->currentMovingObjHolder.Get();
    // There is no level 7 in world 3. The set-up has to find that out before it touches the holder
    // or the pools, or the running level would be lost.
    spawner->InitMovingObj(7, 3);
    EXPECT_EQ(spawner->currentMovingObjHolder, holder);
    EXPECT_EQ(PoolSize(OjectType::AirRush_1), 3);
}

TEST_F(SpawnerTest, ASecondTemplateOfOneKindIsLeftOutWithAnError) {
    AddLevel(
        0, 0, {LineFrom(RouteType::VehicleRoute, 0.0f)},
        {Template(OjectType::Car_1, RouteType::VehicleRoute), Template(OjectType::Car_1, RouteType::VehicleRoute)});
    spawner->initSpawnCount = 0;
    spawner->InitMovingObj(0, 0);
    // Three copies and not six: the second template neither fills the pool again nor enters the
    // list of models, so each kind keeps one pool.
    EXPECT_EQ(PoolSize(OjectType::Car_1), 3);
    EXPECT_EQ(spawner->movingObjectModel.size(), 1u);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "second template"));
}

}  // namespace
}  // namespace vc::game::test
