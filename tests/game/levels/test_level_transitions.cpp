/*
 * Checks the move from one level to the next: the tornado's holder, its scale, the ground texture,
 * the camera and the state that is reset on arrival. The fixture builds just the managers such a
 * change needs, plus three hand-made level records, and drives the engine in fixed steps so that
 * times can be stated as frame counts. A test places a level directly or starts a transition
 * through FinishLevel, runs frames, and reads the scene objects back. The level's transition and
 * the camera's movement are separate routines, and the timing and advert tests depend on telling
 * them apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/InPlaceObjs.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/rewards/AdsManager.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Random.h"
#include "scenes/TornadoPrefab.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::game {
namespace {

// The ground is found through its object's name, so the created object and the records have to
// share this one.
constexpr const char* kGround = "Ground_Testville";

// The managers a level change talks to, a camera rig following the player's holder, the
// tornado as the game builds it, a switched-off ground surface and three level records of one
// world. The game is in play.
class LevelTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::InitState(77);

        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject::Create("Canvas")->AddComponent<MenuManager>();
        levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        engine::GameObject::Create("InPlaceObjs")->AddComponent<InPlaceObjs>();
        engine::GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
        ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();

        holder = engine::GameObject::Create("Player");
        player = holder->AddComponent<PlayerController>();
        scenes::SetUpTornadoLayers();
        tornado = scenes::BuildTornado(holder->transform(), scenes::TornadoContent{});

        engine::GameObject* rig = engine::GameObject::Create("Main Camera");
        camera = rig->AddComponent<CameraController>();
        // This is the camera's normal offset. A transition replaces curOffset for a while, and
        // equality with this value is how the tests see that the camera has finished.
        camera->cameraOffset = glm::vec3(0.0f, 30.0f, -40.0f);
        camera->targetHolder = holder;
        camera->target = holder;

        engine::GameObject* groundObject = engine::GameObject::Create(kGround);
        ground = groundObject->AddComponent<engine::MeshRenderer>();
        // The ground starts switched off, so placing a level has to find an inactive object and
        // switch it on.
        groundObject->SetActive(false);

        transitions =
            engine::GameObject::Create("LevelTransitionController")->AddComponent<LevelTransitionController>();
        // At 0.5 a transition takes 1 / 0.5 = 2 seconds, or 120 frames of a sixtieth of a second.
        // The frame counts in the tests build on this unless they set another speed.
        transitions->levelTransitionSpeed = 0.5f;
        transitions->levelTranstionConfigs = {Record(0, {0.0f, 57.0f, 0.0f}, 1.0f, {0.1f, 0.2f}),
                                              Record(1, {30.0f, 57.0f, 40.0f}, 2.0f, {0.5f, 0.75f}),
                                              Record(2, {30.0f, 57.0f, 40.0f}, 3.0f, {0.9f, 0.0f})};

        RunFrames(1);
        // Set after the first frame, so nothing the managers do while starting can overwrite it.
        game->gameState = GameState::Started;
        // Subscribing after the first frame keeps resets raised during start-up out of the count.
        resetAllSubscription = LevelTransitionController::ResetAll.AddScoped([this] { ++resetAllRaised; });
    }

    void TearDown() override {
        // The handler captures the fixture while the event is static and outlives the engine, so
        // the subscription is dropped first. The engine goes before the preferences it may still
        // use.
        resetAllSubscription.Reset();
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    // Values grow with the level so that mixed-up records show. Level 1 at (30, 57, 40) gets 2000
    // voxels, a camera height limit of 90 and a camera start of (30, 98, -10).
    static LevelTranstionConfig Record(int level, glm::vec3 tornadoPosition, float scale, glm::vec2 offset) {
        LevelTranstionConfig config;
        config.level = level;
        config.worldIndex = 0;
        config.totalVoxels = 1000 * (level + 1);
        config.maxCameraYPos = 80.0f + 10.0f * static_cast<float>(level);
        config.startCamPos = tornadoPosition + glm::vec3(0.0f, 40.0f + static_cast<float>(level), -50.0f);
        config.tornadoScale = scale;
        config.tornadoPosition = tornadoPosition;
        config.worldTextureRenderer = kGround;
        config.levelWorldTextureOffset = offset;
        return config;
    }

    // As the level manager does when level `from` of world 0 is finished.
    void FinishLevel(int from, int to) {
        // The level manager has already moved on to the new level when a transition begins, so
        // both fields are set before the start.
        levels->loadingNextLevel = true;
        levels->currentLevel = to;
        tornado->ToggleInTransitionState(true);
        transitions->StartTransition(0, 0, from, to);
    }

    glm::vec2 GroundOffset() const {
        // The fallback of -1 marks a ground whose offset was never set; no record uses a negative
        // offset.
        return ground->material().GetTextureOffset(LevelTransitionController::kMainTexture, glm::vec2(-1.0f));
    }
    glm::vec3 HolderPosition() const { return holder->transform().Position(); }
    glm::vec3 TornadoScale() const { return tornado->transform().localScale; }
    bool CameraIsBackToNormal() const { return camera->curOffset == camera->cameraOffset; }

    int LinesMentioning(engine::LogType type, const std::string& part) const {
        int count = 0;
        for (const engine::LogLine& line : log.lines) {
            if (line.type == type && line.message.find(part) != std::string::npos) ++count;
        }
        return count;
    }

    void RunFrames(int count) {
        // The step is fixed and independent of the real clock, so 60 frames are one second of game
        // time on any machine.
        for (int i = 0; i < count; ++i) engineInstance->Frame(1.0 / 60.0);
    }
    // Frames until `done` holds, at most `limit`.
    template <class Done>
    int FramesUntil(Done done, int limit = 1000) {
        // The condition is tested before a frame is run, so the result is 0 if it already holds.
        // If it never does, the limit comes back and the caller's comparison fails.
        int frames = 0;
        while (!done() && frames < limit) {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }

    vc::test::TempFolder folder;
    vc::test::LogCapture log;
    std::unique_ptr<engine::Engine> engineInstance;
    GameManager* game = nullptr;
    LevelManager* levels = nullptr;
    AdsManager* ads = nullptr;
    engine::GameObject* holder = nullptr;
    PlayerController* player = nullptr;
    TornadoController* tornado = nullptr;
    CameraController* camera = nullptr;
    engine::MeshRenderer* ground = nullptr;
    LevelTransitionController* transitions = nullptr;
    engine::ScopedSubscription resetAllSubscription;
    int resetAllRaised = 0;
};

TEST_F(LevelTransitionTest, TheManagersAreCachedBeforeTheFirstFrame) {
    EXPECT_EQ(transitions->_playerController.Get(), player);
    EXPECT_EQ(LevelTransitionController::tornadoObject.Get(), &tornado->gameObject()) << "handed in by the tornado";
    EXPECT_EQ(transitions->_cameraController.Get(), camera);
}

TEST_F(LevelTransitionTest, PlacingALevelResetsTheCameraOnlyWhileItIsOn) {
    // The flag serves as a marker: it is cleared by hand, and finding it true again shows that the
    // camera was reset.
    camera->radiusMovement = false;
    transitions->LoadWithoutTransition(0, 1, false);
    EXPECT_TRUE(camera->radiusMovement) << "the camera's orbit values start over";
    EXPECT_EQ(resetAllRaised, 1);

    camera->radiusMovement = false;
    camera->SetEnabled(false);
    transitions->LoadWithoutTransition(0, 1, false);
    EXPECT_FALSE(camera->radiusMovement) << "a switched-off camera is left alone";
    camera->SetEnabled(true);
    transitions->ResetCameraValues();
    EXPECT_TRUE(camera->radiusMovement);
}

TEST_F(LevelTransitionTest, LoadingALevelPlacesTornadoCameraAndGroundAtOnce) {
    transitions->LoadWithoutTransition(0, 1, false);
    const LevelTranstionConfig& record = transitions->levelTranstionConfigs[1];
    EXPECT_EQ(transitions->currLevelConfig.level, 1);
    EXPECT_EQ(GroundOffset(), record.levelWorldTextureOffset);
    EXPECT_TRUE(ground->gameObject().ActiveSelf()) << "the level's ground is switched on";
    EXPECT_EQ(camera->transform().Position(), record.startCamPos);
    // The level reset that follows puts the camera's remembered height back to its own.
    EXPECT_EQ(camera->oldCamPos.x, record.startCamPos.x);
    EXPECT_EQ(camera->oldCamPos.z, record.startCamPos.z);
    EXPECT_FLOAT_EQ(camera->moveBoundaries.yMax, record.maxCameraYPos);
    EXPECT_EQ(HolderPosition(), record.tornadoPosition);
    EXPECT_EQ(TornadoScale(), glm::vec3(2.0f));
    EXPECT_EQ(resetAllRaised, 1);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

TEST_F(LevelTransitionTest, AMissingGroundIsWarnedAboutOnceAndTheLevelIsStillPlaced) {
    for (LevelTranstionConfig& record : transitions->levelTranstionConfigs)
        record.worldTextureRenderer = "Ground_Atlantis";
    // An object of that name without a renderer is not a ground surface.
    engine::GameObject::Create("Ground_Atlantis");
    transitions->LoadWithoutTransition(0, 0, false);
    transitions->LoadWithoutTransition(0, 1, false);
    FinishLevel(1, 2);
    RunFrames(130);
    // Two direct placements and one transition all need the missing ground, yet one warning is
    // expected for the three.
    EXPECT_EQ(LinesMentioning(engine::LogType::Warning, "Ground_Atlantis"), 1);
    EXPECT_EQ(HolderPosition(), transitions->levelTranstionConfigs[2].tornadoPosition);
    EXPECT_FALSE(levels->loadingNextLevel);
    EXPECT_EQ(GroundOffset(), glm::vec2(-1.0f)) << "the other surface is never touched";
}

TEST_F(LevelTransitionTest, AnUnknownLevelIsRefusedAndNothingMoves) {
    transitions->LoadWithoutTransition(0, 0, false);
    const glm::vec3 before = HolderPosition();
    // World 3 has no record and neither does level 9 in the next call, which accounts for the two
    // errors. The level placed before has to remain the current one.
    transitions->LoadWithoutTransition(3, 0, false);
    transitions->StartTransition(0, 0, 0, 9);
    EXPECT_EQ(LinesMentioning(engine::LogType::Error, "No level record"), 2);
    EXPECT_EQ(transitions->currLevelConfig.level, 0);
    EXPECT_FALSE(transitions->IsTransitionRunning());
    EXPECT_FALSE(transitions->IsCameraTransitionRunning());
    // A routine started by mistake would move the holder within these frames.
    RunFrames(10);
    EXPECT_EQ(HolderPosition(), before);
}

TEST_F(LevelTransitionTest, TheTransitionLastsOneOverItsSpeedAndTheCameraTwoThirdsOfThat) {
    struct Case {
        float speed;
        int transitionFrames;  // at 60 frames a second
        int cameraFrames;
    };
    // At speed 0.5 the transition takes 2 seconds, 120 frames, and the camera two thirds of that,
    // 80 frames. Doubling the speed halves both.
    for (const Case& c : {Case{0.5f, 120, 80}, Case{1.0f, 60, 40}, Case{2.0f, 30, 20}}) {
        SCOPED_TRACE(c.speed);
        transitions->levelTransitionSpeed = c.speed;
        // Each round goes back to level 0, so the same distance is travelled at every speed.
        transitions->LoadWithoutTransition(0, 0, false);
        FinishLevel(0, 1);
        ASSERT_TRUE(transitions->IsTransitionRunning());
        EXPECT_FALSE(CameraIsBackToNormal());
        const int cameraFrames = FramesUntil([&] { return CameraIsBackToNormal(); });
        // One frame of slack covers the rounding that builds up when sixtieths of a second are
        // added together.
        EXPECT_NEAR(cameraFrames, c.cameraFrames, 1);
        EXPECT_FALSE(transitions->IsCameraTransitionRunning());
        const int rest = FramesUntil([&] { return !transitions->IsTransitionRunning(); });
        // The second count starts where the first stopped, so their sum is the length of the whole
        // transition.
        EXPECT_NEAR(cameraFrames + rest, c.transitionFrames, 1);
        EXPECT_FALSE(levels->loadingNextLevel);
        EXPECT_EQ(levels->currentLevelTotalVoxels, transitions->levelTranstionConfigs[1].totalVoxels);
    }
}

TEST_F(LevelTransitionTest, TheTransitionMovesEverythingToTheNextLevelAndSetsItUp) {
    transitions->LoadWithoutTransition(0, 0, false);
    // The tornado is lifted above its holder so that the transition has a local offset to bring
    // back to zero; at half way 2 of the 4 units should be left.
    tornado->transform().localPosition = glm::vec3(0.0f, 4.0f, 0.0f);
    ads->showAdState = false;
    // Placing level 0 has raised the event once already, and the test counts what the transition
    // itself raises.
    resetAllRaised = 0;
    const LevelTranstionConfig& from = transitions->levelTranstionConfigs[0];
    const LevelTranstionConfig& to = transitions->levelTranstionConfigs[1];

    FinishLevel(0, 1);
    EXPECT_EQ(transitions->currLevelConfig.level, 1);
    EXPECT_TRUE(player->stopAllBoosts);
    EXPECT_EQ(GroundOffset(), to.levelWorldTextureOffset) << "the ground takes its new offset at once";

    // The first step is taken as the transition starts, so 59 more frames make 60 of 120. The
    // holder is then at (15, 57, 20) and the scale at (1 + 2) / 2 = 1.5.
    RunFrames(59);  // half way: t = 60 / 120
    const glm::vec3 half = (from.tornadoPosition + to.tornadoPosition) * 0.5f;
    EXPECT_LT(glm::distance(HolderPosition(), half), 0.01f);
    EXPECT_NEAR(TornadoScale().x, 1.5f, 0.001f);
    EXPECT_NEAR(tornado->transform().localPosition.y, 2.0f, 0.001f);
    EXPECT_TRUE(player->stopAllBoosts);
    EXPECT_EQ(resetAllRaised, 0);

    // Brings the count to 129 frames, past the 120 that are needed, so the checks below see the
    // finished state.
    RunFrames(70);
    EXPECT_FALSE(transitions->IsTransitionRunning());
    EXPECT_EQ(HolderPosition(), to.tornadoPosition) << "the last placement is exact";
    EXPECT_EQ(TornadoScale(), glm::vec3(to.tornadoScale));
    EXPECT_EQ(tornado->transform().localPosition, glm::vec3(0.0f));
    EXPECT_EQ(resetAllRaised, 1);
    EXPECT_FALSE(player->stopAllBoosts);
    EXPECT_TRUE(ads->showAdState);
    EXPECT_FALSE(levels->loadingNextLevel);
    EXPECT_TRUE(camera->radiusMovement) << "the level reset put the camera back into its orbit";
}

TEST_F(LevelTransitionTest, TheCameraFollowsFromBehindTheDirectionOfTravel) {
    struct Case {
        glm::vec3 from;
        glm::vec3 to;
        glm::vec3 offset;
    };
    // The offset is 50 units against the direction of travel and 100 up. Going from (10, 10) to
    // (0, 0) on the ground, each flat part is 50 / sqrt(2), about 35.36, and positive because the
    // camera stays behind.
    const float s = 50.0f / std::sqrt(2.0f);
    // The first two cases travel no distance or a millionth of a unit. Neither gives a usable
    // direction, so the camera goes straight above instead of dividing by almost nothing. In the
    // last, the direction (0.6, 0.8, 0) leaves -50 * 0.6 = -30 on x.
    const Case cases[] = {
        {{0.0f, 57.0f, 0.0f}, {0.0f, 57.0f, 0.0f}, {0.0f, 100.0f, 0.0f}},
        {{0.0f, 57.0f, 0.0f}, {0.0f, 57.0f, 0.000001f}, {0.0f, 100.0f, 0.0f}},
        {{0.0f, 57.0f, 0.0f}, {0.0f, 57.0f, 20.0f}, {0.0f, 100.0f, -50.0f}},
        {{10.0f, 57.0f, 10.0f}, {0.0f, 57.0f, 0.0f}, {s, 100.0f, s}},
        // Height in the direction shortens its flat part; the offset's height stays 100.
        {{0.0f, 0.0f, 0.0f}, {30.0f, 40.0f, 0.0f}, {-30.0f, 100.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.to.x << "," << c.to.y << "," << c.to.z);
        transitions->levelTranstionConfigs[0].tornadoPosition = c.from;
        transitions->levelTranstionConfigs[1].tornadoPosition = c.to;
        FinishLevel(0, 1);
        // Read before any frame runs: the offset must be in place as soon as the transition
        // starts.
        EXPECT_LT(glm::distance(camera->curOffset, c.offset), 0.001f);
        EXPECT_FALSE(camera->radiusMovement);
        EXPECT_TRUE(camera->lookAtTarget);
        EXPECT_FLOAT_EQ(camera->moveBoundaries.yMax, transitions->levelTranstionConfigs[1].maxCameraYPos);
        EXPECT_FLOAT_EQ(camera->nextYPos, transitions->levelTranstionConfigs[1].startCamPos.y);
        // Lets the transition finish, so the next case does not begin in the middle of this one.
        RunFrames(130);
        ASSERT_FALSE(transitions->IsTransitionRunning());
    }
}

TEST_F(LevelTransitionTest, AnAdvertFreezesTheLevelButNotTheCamera) {
    transitions->LoadWithoutTransition(0, 0, false);
    const LevelTranstionConfig from = transitions->levelTranstionConfigs[0];
    const LevelTranstionConfig to = transitions->levelTranstionConfigs[1];

    // An advert already showing as the level ends: nothing moves, not even the ground.
    game->gameState = GameState::ShowingAD;
    FinishLevel(0, 1);
    EXPECT_TRUE(player->stopAllBoosts);
    // Ninety frames are 1.5 seconds, longer than the camera's 80 frames, while the level's own
    // routine has not advanced at all.
    RunFrames(90);
    EXPECT_EQ(HolderPosition(), from.tornadoPosition);
    EXPECT_EQ(TornadoScale(), glm::vec3(from.tornadoScale));
    EXPECT_EQ(GroundOffset(), from.levelWorldTextureOffset);
    EXPECT_TRUE(CameraIsBackToNormal()) << "the camera's routine ended after 1.33 s all the same";
    EXPECT_FALSE(transitions->IsCameraTransitionRunning());
    EXPECT_TRUE(transitions->IsTransitionRunning());
    EXPECT_TRUE(levels->loadingNextLevel);

    // The advert closes: the whole transition still lies ahead.
    game->gameState = GameState::Started;
    RunFrames(1);
    EXPECT_EQ(GroundOffset(), to.levelWorldTextureOffset);
    // Together with the frame above this makes 118, just short of 120, so the transition must
    // still be running. Four more frames carry it over the end. Time that passed during the advert
    // would make it finish sooner.
    RunFrames(117);
    EXPECT_TRUE(transitions->IsTransitionRunning());
    RunFrames(4);
    EXPECT_FALSE(transitions->IsTransitionRunning());
    EXPECT_EQ(HolderPosition(), to.tornadoPosition);
    EXPECT_FALSE(levels->loadingNextLevel);
}

TEST_F(LevelTransitionTest, AnAdvertHalfWayHoldsTheTornadoWhereItIs) {
    transitions->LoadWithoutTransition(0, 0, false);
    FinishLevel(0, 1);
    // With the step taken at the start, this is 30 of 120, so the scale should be near 1 + 0.25 =
    // 1.25.
    RunFrames(29);  // a quarter of the way
    game->gameState = GameState::ShowingAD;
    // Gives the running routine one frame to notice the advert before the held position is read.
    RunFrames(1);
    const glm::vec3 held = HolderPosition();
    const glm::vec3 heldScale = TornadoScale();
    // The surface stays as the advert found it.
    ground->material().SetTextureOffset(LevelTransitionController::kMainTexture, glm::vec2(7.0f));
    RunFrames(300);
    EXPECT_EQ(HolderPosition(), held);
    EXPECT_EQ(TornadoScale(), heldScale);
    EXPECT_NEAR(heldScale.x, 1.25f, 0.01f);
    EXPECT_EQ(GroundOffset(), glm::vec2(7.0f));
    EXPECT_TRUE(transitions->IsTransitionRunning());

    game->gameState = GameState::Started;
    const int rest = FramesUntil([&] { return !transitions->IsTransitionRunning(); });
    EXPECT_NEAR(rest, 91, 1) << "three quarters were left";
    EXPECT_EQ(HolderPosition(), transitions->levelTranstionConfigs[1].tornadoPosition);
}

TEST_F(LevelTransitionTest, ANewTransitionReplacesTheRunningOne) {
    transitions->LoadWithoutTransition(0, 0, false);
    resetAllRaised = 0;
    FinishLevel(0, 1);
    // The first transition is stopped with about three quarters still ahead of it.
    RunFrames(30);
    FinishLevel(1, 2);
    // Long enough for both transitions to finish if the first were still alive, and it would then
    // raise the reset a second time.
    RunFrames(200);
    EXPECT_EQ(resetAllRaised, 1) << "only the second transition finished";
    EXPECT_EQ(transitions->currLevelConfig.level, 2);
    EXPECT_EQ(TornadoScale(), glm::vec3(3.0f));
    EXPECT_EQ(GroundOffset(), transitions->levelTranstionConfigs[2].levelWorldTextureOffset);
}

TEST_F(LevelTransitionTest, ASpeedThatCouldNeverArrivePlacesTheLevelAtOnce) {
    transitions->LoadWithoutTransition(0, 0, false);
    // The duration is one over the speed, so at zero progress would never reach the end and the
    // next level would never be set up. The level is expected to be placed directly, with an error
    // that names the setting.
    transitions->levelTransitionSpeed = 0.0f;
    FinishLevel(0, 1);
    EXPECT_EQ(LinesMentioning(engine::LogType::Error, "levelTransitionSpeed"), 1);
    RunFrames(2);
    EXPECT_FALSE(transitions->IsTransitionRunning());
    EXPECT_FALSE(transitions->IsCameraTransitionRunning());
    EXPECT_EQ(HolderPosition(), transitions->levelTranstionConfigs[1].tornadoPosition);
    EXPECT_FALSE(levels->loadingNextLevel);
}

TEST_F(LevelTransitionTest, ATransitionCutsTheAutoClickerShort) {
    transitions->LoadWithoutTransition(0, 0, false);
    player->autoClickerTime = 10.0f;
    player->OnAutoClickerStart();
    // Half a second of the clicker's ten has passed, so if it is off soon afterwards, the
    // transition stopped it and not its own timer.
    RunFrames(30);
    ASSERT_TRUE(player->isAutoClickerActive);
    FinishLevel(0, 1);
    RunFrames(1);
    EXPECT_FALSE(player->isAutoClickerActive);
}

TEST_F(LevelTransitionTest, AHolderAboveThePlayerIsWhatTheLevelsMove) {
    // As the game scene builds it: the holder carries the player, which carries the tornado.
    engine::GameObject* above = engine::GameObject::Create("Player Holder");
    // The usual fixture has no object above the player. With one there, the topmost holder has to
    // take the level's position and the player must stay at zero below it; moving both would apply
    // the position twice.
    holder->transform().SetParent(&above->transform(), false);
    holder->transform().localPosition = glm::vec3(0.0f);
    transitions->LoadWithoutTransition(0, 1, false);
    const glm::vec3 target = transitions->levelTranstionConfigs[1].tornadoPosition;
    EXPECT_EQ(above->transform().Position(), target);
    EXPECT_EQ(holder->transform().localPosition, glm::vec3(0.0f));
    // The same rule is checked for a transition, which moves the holder step by step instead of
    // placing it once.
    FinishLevel(1, 0);
    RunFrames(130);
    EXPECT_EQ(above->transform().Position(), transitions->levelTranstionConfigs[0].tornadoPosition);
    EXPECT_EQ(holder->transform().localPosition, glm::vec3(0.0f)) << "the player stays at its holder's centre";
}

}  // namespace
}  // namespace vc::game
