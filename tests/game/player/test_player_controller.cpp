/*
 * Plays touches into a game scene frame by frame and checks how PlayerController answers: taps
 * that pay, drags that orbit the camera rig, the growth and fever that follow the tap count, and
 * the hint shown after idle time. The fixture builds managers, tornado, camera, coin effect and
 * hint, lets ConfigurePlayer set the scene's values, runs one frame and only then puts the game in
 * play. Tests press, move and release fingers through Input, step the engine, and read money,
 * player fields, coins and transforms. Touches take effect only when a frame runs, whereas
 * GiveMoneyFromTap called directly acts at once.
 */
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/SC_FPSCounter.h"
#include "game/tornado/TornadoController.h"
#include "game/tornado/TornadoEffectConfig.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/uikit/Element.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/TornadoPrefab.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::game {
namespace {

using engine::GameObject;
using engine::Input;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kScreenWidth = 1000.0f;
constexpr float kScreenHeight = 2000.0f;
// At 60 frames a second this is 5 degrees a frame for a drag step as wide as the screen, so 200 of
// the 1000 pixels turn the rig by exactly 1 degree.
constexpr float kRotationSpeed = 300.0f;

// The game scene around the player: the managers the player talks to, the tornado built as
// the game builds it under the player object, a camera on a rig, the coin effect pool and
// the tap hint. The game is in play.
class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        // A fixed seed makes the random screen points the same on every run.
        engine::Random::InitState(99);
        engine::Screen::SetSize(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));

        game = GameObject::Create("GameManager")->AddComponent<GameManager>();
        menu = GameObject::Create("Canvas")->AddComponent<MenuManager>();
        levels = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
        GameObject::Create("FPS")->AddComponent<SC_FPSCounter>();

        GameObject* effectsHolder = GameObject::Create("Effects");
        // Kept inactive until the coin entry is in effectModels, so the component is not switched
        // on with an empty list. ShownCoins relies on there being a coin entry.
        effectsHolder->SetActive(false);
        effects = effectsHolder->AddComponent<EffectsManager>();
        effects->effectModels.push_back({EffectType::Coin, nullptr, engine::Prefab{"CoinFx", [](GameObject&) {}}});
        effectsHolder->SetActive(true);

        // The camera hangs under a separate rig because drags move the rig, while the camera's own
        // local position has to stay as it is.
        rig = GameObject::Create("CameraRig");
        rig->transform().localPosition = {0.0f, 60.0f, -60.0f};
        GameObject* cameraObject = GameObject::Create("Main Camera", &rig->transform());
        cameraObject->tag = "MainCamera";
        cameraObject->transform().localEulerAngles = {40.0f, 0.0f, 0.0f};
        camera = cameraObject->AddComponent<engine::Camera>();

        hintElement = std::make_unique<uikit::Element>("TapHint");
        hint = hintElement.get();
        hint->SetActive(false);

        holder = GameObject::Create("Player");
        holder->transform().SetPosition({0.0f, 57.0f, 0.0f});
        player = holder->AddComponent<PlayerController>();
        scenes::SetUpTornadoLayers();
        tornado = scenes::BuildTornado(holder->transform(), Content());
        levels->voxelEnvironment = GameObject::Create("Voxel World")->AddComponent<voxel::VoxelEnvironment>();

        // Must come before the first frame, in which the player reads its start scale, its camera
        // and the rig. Being called from SetUp and not from a constructor, it reaches the override
        // of a derived fixture.
        ConfigurePlayer(*player);
        // Run while the game is not yet in play, so the player starts up without counting idle
        // time: notTappingTime is still 0 when a test begins.
        RunFrames(1);
        game->gameState = GameState::Started;
        tornado->ResetAllTornadoStuff();
    }

    void TearDown() override {
        // The engine goes first, while the hint element that the player points to and the open
        // preferences still exist. The plain pointers to scene objects must not be used after
        // this.
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    // The game's tornado with one funnel layer to tint and one swirl preset.
    static scenes::TornadoContent Content() {
        scenes::TornadoContent content;
        scenes::FunnelLayer layer;
        layer.name = "Mid";
        content.funnelLayers.push_back(layer);
        scenes::SwirlPreset preset;
        preset.lifetime = 2.0f;
        content.swirlPresets.push_back(preset);
        // Small capacities are enough here, as no test in the fixture looks at particles.
        content.staticParticleCapacity = 1000;
        content.swirlParticleCapacity = 1000;
        return content;
    }

    // The values a scene sets.
    virtual void ConfigurePlayer(PlayerController& p) {
        p.cam = camera;
        p.rotationSpeed = kRotationSpeed;
        p.rotateAroundTranform = &tornado->gameObject();
        p.tapTutorialUI = hint;
        p.getMoneyFromTap = true;
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(static_cast<double>(kFrame));
    }
    // Adding a half before the cut to int rounds to the nearest frame: 1.1 seconds gives 66.5,
    // hence 66 frames.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // A finger down and up again on the next frame at the same point.
    void Tap(glm::vec2 at = {500.0f, 1000.0f}) {
        Input::PressFinger(0, at);
        RunFrames(1);
        Input::ReleaseFinger(0);
        RunFrames(1);
    }
    void Taps(int count) {
        for (int i = 0; i < count; ++i) Tap();
    }

    float Money() const { return tornado->money; }
    // Read live from the tornado, so expectations hold whatever one tap is worth.
    float Income() const { return tornado->GetCurrentIncomeValue(); }

    // Looks through the pool of spawned coins and keeps those active in the scene, skipping empty
    // and hidden entries. The lookup by at() throws if no coin entry was ever set up, which is
    // better than a silent empty list.
    std::vector<GameObject*> ShownCoins() {
        std::vector<GameObject*> shown;
        for (const EffectModel& effect : effects->spawnedEffects.at(EffectType::Coin)) {
            if (effect.obj && effect.obj->ActiveInHierarchy()) shown.push_back(effect.obj.Get());
        }
        return shown;
    }

    float ColorLerp() const {
        const TornadoShaderConfig& layer = tornado->tornadoEffectConfig->shaderConfig.at(0);
        // The fallback of -1 lies outside the 0 to 1 that tests expect, so a material without the
        // property fails the check and cannot pass for zero intensity.
        return layer.meshRenderer->material().GetFloat("_ColorLerp", -1.0f);
    }

    // Members are destroyed in reverse order, so the folder outlives all the others.
    vc::test::TempFolder folder;
    vc::test::LogCapture log;
    std::unique_ptr<engine::Engine> engineInstance;
    GameManager* game = nullptr;
    MenuManager* menu = nullptr;
    LevelManager* levels = nullptr;
    EffectsManager* effects = nullptr;
    GameObject* rig = nullptr;
    engine::Camera* camera = nullptr;
    // Owned by the fixture and not by the engine, so it stays valid until the fixture itself is
    // destroyed.
    std::unique_ptr<uikit::Element> hintElement;
    uikit::Element* hint = nullptr;
    GameObject* holder = nullptr;
    PlayerController* player = nullptr;
    TornadoController* tornado = nullptr;
};

// Compares each component on its own, so a failure names the axis that is off; the tolerance is
// not a bound on the distance.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PlayerControllerTest, StartReadsTheSceneAndResetsTheMultipliers) {
    EXPECT_FLOAT_EQ(player->startScale, 1.0f);
    // Together with the rig below, shows that the first frame both changes the camera and looks up
    // its parent.
    EXPECT_FLOAT_EQ(camera->farClipPlane, 10000.0f);
    EXPECT_EQ(player->cameraControllerTransform.Get(), rig);
    EXPECT_FLOAT_EQ(player->screenWidth, kScreenWidth);
    EXPECT_FLOAT_EQ(player->screenHeight, kScreenHeight);
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(player->speedMultiplier, 1.0f);
    EXPECT_FALSE(player->stopAllBoosts);
    EXPECT_EQ(player->maxTapCount, 10);
    EXPECT_FLOAT_EQ(player->tapTime, 1.0f);
    EXPECT_FLOAT_EQ(player->tapZone, 0.1f);
    EXPECT_EQ(player->target, glm::vec3(0.0f, 1.0f, 0.0f));
}

// A player object set smaller in the scene, and a camera without a rig above it.
class PlayerControllerOwnScaleTest : public PlayerControllerTest {
protected:
    void ConfigurePlayer(PlayerController& p) override {
        // The base values go in first, since they hand over the camera that is then taken off its
        // rig. Both changes happen before the first frame, when the player reads them.
        PlayerControllerTest::ConfigurePlayer(p);
        holder->transform().localScale = glm::vec3(0.8f);
        camera->transform().SetParent(nullptr);
    }
};

TEST_F(PlayerControllerOwnScaleTest, StartScaleIsTheObjectsOwnAndARiglessCameraIsItsOwnRig) {
    EXPECT_FLOAT_EQ(player->startScale, 0.8f);
    EXPECT_EQ(player->cameraControllerTransform.Get(), &camera->gameObject());
    // With no taps the object holds its own size.
    RunFrames(10);
    ExpectNear(holder->transform().localScale, glm::vec3(0.8f));
}

TEST_F(PlayerControllerTest, TapPaysOneVoxelShowsACoinUnderTheFingerAndCountsOnce) {
    const float before = Money();
    // Non-zero values, so that the resets checked below can be seen. Two seconds stays under the
    // first hint wait of 3, so the hint does not come up in between.
    player->notTappingTime = 2.0f;
    player->currTime = 0.5f;
    Tap({250.0f, 1500.0f});
    EXPECT_FLOAT_EQ(Money(), before + Income());
    EXPECT_EQ(player->tapCount, 1);
    EXPECT_FLOAT_EQ(player->currTime, 0.0f);
    // Reset by the tap; the frame's intensity was read before the tap, so its idle time counts.
    EXPECT_FLOAT_EQ(player->notTappingTime, kFrame);
    EXPECT_EQ(player->lastMousePos, glm::vec3(250.0f, 1500.0f, 0.0f));
    const std::vector<GameObject*> coins = ShownCoins();
    ASSERT_EQ(coins.size(), 1u);
    // The finger's point is carried into the world at a depth of 20 in front of the camera, so the
    // coin appears under the finger.
    ExpectNear(coins[0]->transform().Position(), camera->ScreenToWorldPoint({250.0f, 1500.0f, 20.0f}));
    ExpectNear(coins[0]->transform().localScale, glm::vec3(1.0f));
}

TEST_F(PlayerControllerTest, TenQuickTapsGiveFullIntensityAndTheScaleApproachesMaxAtScaleSpeed) {
    Taps(10);
    EXPECT_EQ(player->tapCount, 10);
    // The count is turned into intensity at the start of a frame, so the tenth tap shows only in
    // the next one: 10 of maxTapCount 10 is intensity 1, and the target is 1 + 1 x 0.5.
    RunFrames(1);
    ExpectNear(player->targetScale, glm::vec3(1.5f));
    EXPECT_FLOAT_EQ(ColorLerp(), 1.0f);
    // The object moves in a straight line at 1.5 units per second until it sits on the target.
    int frames = 0;
    glm::vec3 previous = holder->transform().localScale;
    // The speed applies to the length of the whole vector: 1.5/60 is 0.025 a frame, or about
    // 0.0144 on each axis. From 1 to 1.5 is a length of 0.866, at most 35 frames, which ends
    // before the tap count lapses after a second. The cap of 120 frames keeps a failure from
    // looping for good.
    while (holder->transform().localScale != glm::vec3(1.5f) && frames < 120) {
        RunFrames(1);
        const glm::vec3 now = holder->transform().localScale;
        const float step = glm::length(now - previous);
        // The last step is cut short to land on the target, so only the steps before it must have
        // the full length. That landing is also why the exact comparison with 1.5 can end the
        // loop.
        if (now != glm::vec3(1.5f)) {
            EXPECT_NEAR(step, 1.5f * kFrame, 1e-4f) << "frame " << frames;
        }
        EXPECT_LE(step, 1.5f * kFrame + 1e-5f);
        EXPECT_NEAR(now.x, now.y, 1e-6f);
        EXPECT_NEAR(now.x, now.z, 1e-6f);
        previous = now;
        ++frames;
    }
    EXPECT_EQ(holder->transform().localScale, glm::vec3(1.5f));
    // An eleventh tap keeps the count at its top.
    Tap();
    EXPECT_EQ(player->tapCount, 10);
}

TEST_F(PlayerControllerTest, FeverFromTheSixthTapNotTheFifth) {
    struct Case {
        int taps;
        float intensity;
        bool fever;
    };
    // Counts are running totals, not taps per case. They sit on both sides of the fever limit: 5
    // of 10 is 0.5 and leaves it off, 6 of 10 is 0.6 and turns it on.
    const Case cases[] = {{1, 0.1f, false}, {5, 0.5f, false}, {6, 0.6f, true}, {10, 1.0f, true}};
    int tapsSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taps << " taps");
        // Adds only the taps still needed, 4 to go from 1 to 5 for instance. The count survives
        // from case to case because far less than a second passes between them.
        Taps(c.taps - tapsSoFar);
        tapsSoFar = c.taps;
        // The frame after the last tap reads the new count.
        RunFrames(1);
        EXPECT_EQ(player->tapCount, c.taps);
        EXPECT_FLOAT_EQ(ColorLerp(), c.intensity);
        // Half of the intensity is added to the start scale of 1, so 6 taps give 1.3.
        EXPECT_FLOAT_EQ(player->targetScale.x, 1.0f + c.intensity * 0.5f);
        EXPECT_EQ(player->isFeverMode, c.fever);
        EXPECT_EQ(tornado->isVFXPlaying, c.fever);
    }
    // Fever ends with the count, a second after the last tap.
    RunSeconds(1.1);
    EXPECT_EQ(player->tapCount, 0);
    EXPECT_FALSE(player->isFeverMode);
    EXPECT_FALSE(tornado->isVFXPlaying);
}

TEST_F(PlayerControllerTest, APauseLongerThanTapTimeResetsTheCount) {
    struct Case {
        double pause;
        int countAfterPause;
    };
    const Case cases[] = {{0.9, 3}, {1.1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pause " << c.pause);
        // Cleared by hand, as the first case leaves a count of 4 behind.
        player->tapCount = 0;
        Taps(3);
        RunSeconds(c.pause);
        EXPECT_EQ(player->tapCount, c.countAfterPause);
        // A tap after the pause tells a kept count from a lapsed one: 3 becomes 4 in the first
        // case, 0 becomes 1 in the second.
        Tap();
        EXPECT_EQ(player->tapCount, c.countAfterPause + 1);
    }
}

TEST_F(PlayerControllerTest, ALongPressWithinTapZonePaysWhenLifted) {
    const float before = Money();
    Input::PressFinger(0, {500.0f, 1000.0f});
    // Twice the tapTime, to show that how long a finger rests does not matter, only how far it
    // travels.
    RunSeconds(2.0);
    // A small wobble, less than a tenth of the screen width.
    Input::MoveFinger(0, {560.0f, 1030.0f});
    RunFrames(5);
    EXPECT_FLOAT_EQ(Money(), before);
    EXPECT_FALSE(player->hasDragged);
    const glm::vec3 rigBefore = rig->transform().Position();
    Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Money(), before + Income());
    EXPECT_EQ(player->tapCount, 1);
    EXPECT_EQ(rig->transform().Position(), rigBefore);
}

TEST_F(PlayerControllerTest, ADragNeverPaysEvenEndingNearItsStart) {
    const float before = Money();
    const glm::vec3 rigBefore = rig->transform().Position();
    Input::PressFinger(0, {500.0f, 1000.0f});
    RunFrames(1);
    // 200 of 1000 pixels is 0.2, past the tap zone, so the touch becomes a drag. That holds until
    // the finger lifts, which is why coming back to the start point does not turn it into a tap
    // again.
    Input::MoveFinger(0, {700.0f, 1000.0f});
    RunFrames(1);
    EXPECT_TRUE(player->hasDragged);
    Input::MoveFinger(0, {505.0f, 1000.0f});
    RunFrames(1);
    Input::MoveFinger(0, {500.0f, 1000.0f});
    RunFrames(1);
    Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Money(), before);
    EXPECT_EQ(player->tapCount, 0);
    // The lift clears the mark even though it paid nothing; otherwise the next touch would still
    // count as a drag.
    EXPECT_FALSE(player->hasDragged);
    EXPECT_TRUE(ShownCoins().empty());
    EXPECT_NE(rig->transform().Position(), rigBefore);
    // The next touch starts fresh and can be a tap again.
    Tap();
    EXPECT_FLOAT_EQ(Money(), before + Income());
}

TEST_F(PlayerControllerTest, TravelOfExactlyTapZoneIsNeitherTapNorDrag) {
    const float before = Money();
    const glm::vec3 rigBefore = rig->transform().Position();
    Input::PressFinger(0, {500.0f, 1000.0f});
    RunFrames(1);
    // A tenth of the 1000-pixel width.
    Input::MoveFinger(0, {600.0f, 1000.0f});
    RunFrames(3);
    EXPECT_FALSE(player->hasDragged);
    Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Money(), before);
    EXPECT_EQ(player->tapCount, 0);
    EXPECT_EQ(rig->transform().Position(), rigBefore);
}

TEST_F(PlayerControllerTest, ALiftWhileAnotherFingerIsDownDoesNothing) {
    const float before = Money();
    Input::PressFinger(0, {500.0f, 1000.0f});
    RunFrames(1);
    // The second finger stays down through the lift of the first, so this is not the end of a
    // single touch. Its nearness, 20 pixels away, rules out travel as the reason for not paying.
    Input::PressFinger(1, {520.0f, 1010.0f});
    RunFrames(1);
    Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Money(), before);
    EXPECT_EQ(player->tapCount, 0);
    EXPECT_TRUE(ShownCoins().empty());
}

TEST_F(PlayerControllerTest, WithoutGetMoneyFromTapATapDoesNothingAtAll) {
    player->getMoneyFromTap = false;
    const float before = Money();
    Tap();
    // Called directly as well, since the flag has to stop this path too and not just the reading
    // of touches.
    player->GiveMoneyFromTap({100.0f, 100.0f, 0.0f});
    // Half a second gives any growth or tint time to show before they are checked to be untouched.
    RunFrames(30);
    EXPECT_FLOAT_EQ(Money(), before);
    EXPECT_TRUE(ShownCoins().empty());
    EXPECT_EQ(player->tapCount, 0);
    EXPECT_FLOAT_EQ(ColorLerp(), 0.0f);
    EXPECT_EQ(holder->transform().localScale, glm::vec3(1.0f));
    EXPECT_FALSE(player->isFeverMode);
}

TEST_F(PlayerControllerTest, WhileAPanelIsOpenOrAnElementSelectedNoTouchIsHandledButTimersGoOn) {
    struct Case {
        const char* name;
        GamePlayPanelsType panel;
        bool selectElement;
    };
    const Case cases[] = {{"missions panel", GamePlayPanelsType::Missions, false},
                          {"reward wheel", GamePlayPanelsType::RewardWheel, false},
                          {"selected button", GamePlayPanelsType::nothing, true}};
    GameObject* button = GameObject::Create("Button");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind: touches, open panel and selection. Without this
        // the setup taps below would be blocked.
        Input::Clear();
        menu->currentGameplayPanelType = GamePlayPanelsType::nothing;
        engine::EventSystem::SetSelectedGameObject(nullptr);
        player->tapCount = 0;
        player->notTappingTime = 0.0f;
        // Put back to the shortest wait, since it changes each time the hint comes; the wait of
        // 3.1 seconds at the end of a case depends on it.
        player->tapTutorialTime = 3.0f;
        // One direct call and five finger taps make 6, the lowest count that brings fever, so the
        // blocked phase starts with fever on.
        player->GiveMoneyFromTap({500.0f, 1000.0f, 0.0f});
        Taps(5);
        ASSERT_EQ(player->tapCount, 6);

        menu->currentGameplayPanelType = c.panel;
        if (c.selectElement) engine::EventSystem::SetSelectedGameObject(button);
        const float before = Money();
        const glm::vec3 scaleBefore = holder->transform().localScale;
        const glm::vec3 rigBefore = rig->transform().Position();
        Tap();
        // A drag over 800 pixels, far beyond the tap zone, which would turn the rig if touches
        // were read.
        Input::PressFinger(0, {100.0f, 1000.0f});
        RunFrames(1);
        Input::MoveFinger(0, {900.0f, 1000.0f});
        RunFrames(1);
        Input::ReleaseFinger(0);
        RunFrames(1);
        EXPECT_FLOAT_EQ(Money(), before);
        EXPECT_EQ(player->tapCount, 6);
        EXPECT_EQ(rig->transform().Position(), rigBefore);
        // Growth still follows the intensity, and fever is still on.
        EXPECT_GT(holder->transform().localScale.x, scaleBefore.x);
        EXPECT_TRUE(player->isFeverMode);
        // The count still drops a second after the last tap, and the hint still comes.
        RunSeconds(1.0);
        EXPECT_EQ(player->tapCount, 0);
        EXPECT_FALSE(player->isFeverMode);
        // Idle time starts only once the count has dropped, hence a further wait of just over 3
        // seconds after the second above.
        RunSeconds(3.1);
        EXPECT_TRUE(player->isShowingTutorial);
        EXPECT_TRUE(hint->activeSelf());
        // The direct call does not go through touch handling, so it hides the hint even with the
        // panel still open or the button still selected.
        player->GiveMoneyFromTap({500.0f, 1000.0f, 0.0f});
        EXPECT_FALSE(hint->activeSelf());
    }
}

TEST_F(PlayerControllerTest, NoTouchIsReadOutsidePlayButTheFollowerKeepsUp) {
    GameObject* follower = GameObject::Create("Follower");
    player->objectToFollowThis = follower;
    holder->transform().SetPosition({12.0f, 57.0f, -3.0f});
    game->gameState = GameState::GameOver;
    const float before = Money();
    // Two frames pass here out of play: the follower is moved to the player, but no tap is paid
    // and no idle time gathers.
    Tap();
    ExpectNear(follower->transform().Position(), glm::vec3(12.0f, 57.0f, -3.0f));
    EXPECT_FLOAT_EQ(Money(), before);
    EXPECT_EQ(player->tapCount, 0);
    EXPECT_FLOAT_EQ(player->notTappingTime, 0.0f);

    game->gameState = GameState::Started;
    Tap();
    // Exactly one income more, so the tap made while the game was over is not paid late.
    EXPECT_FLOAT_EQ(Money(), before + Income());
}

TEST_F(PlayerControllerTest, HintWaitsThreeToTenSecondsThenThreeAgain) {
    // Eight waits from 3 to 10 and then two more, to show the return to 3 and the climb starting
    // over.
    const float waits[] = {3, 4, 5, 6, 7, 8, 9, 10, 3, 4};
    for (const float wait : waits) {
        SCOPED_TRACE(testing::Message() << "wait " << wait);
        EXPECT_FLOAT_EQ(player->tapTutorialTime, wait);
        // Time counted towards the hint only while intensity is below a tenth: the frames
        // after a tap's count has dropped.
        int idleFrames = 0;
        // The limit of 720 frames is 12 seconds, longer than the longest wait of 10, so a hint
        // that never comes ends in a failed assertion.
        while (!player->isShowingTutorial && idleFrames < 60 * 12) {
            // Read before the frame runs, because the frame takes its intensity from the count as
            // it stood at its start. For later waits this leaves out the second or so in which the
            // last tap still counts.
            const bool idle = player->tapCount == 0;
            RunFrames(1);
            if (idle) ++idleFrames;
        }
        ASSERT_TRUE(player->isShowingTutorial);
        EXPECT_TRUE(hint->activeSelf());
        // The slack of two and a half frames covers the frame in which the count drops and
        // rounding in the summed frame times.
        EXPECT_NEAR(static_cast<float>(idleFrames) * kFrame, wait, 2.5f * kFrame);
        EXPECT_GE(player->notTappingTime, wait);
        // The hint stays until a tap hides it, and counts nothing meanwhile.
        const float counted = player->notTappingTime;
        RunSeconds(2.0);
        EXPECT_TRUE(hint->activeSelf());
        EXPECT_FLOAT_EQ(player->notTappingTime, counted);
        // Hides the hint and clears the idle time, so the next wait in the list is counted from
        // the start.
        Tap();
        EXPECT_FALSE(player->isShowingTutorial);
        EXPECT_FALSE(hint->activeSelf());
    }
}

TEST_F(PlayerControllerTest, ADragOrbitsTheRigAboutTheTornadoByTheDragStep) {
    // Taken once, as the drag moves the rig and leaves the tornado where it is.
    const glm::vec3 pivot = tornado->transform().Position();
    const glm::vec3 axis(0.0f, 1.0f, 0.0f);
    Input::PressFinger(0, {500.0f, 1000.0f});
    RunFrames(1);
    struct Step {
        glm::vec2 to;
        // -(frame time x d.x x rotationSpeed), d.x = (previous x - x) / width.
        float degrees;
    };
    // The first step must leave the tap zone; later ones are per-frame steps of any size, and
    // the vertical part of a drag never turns the rig.
    const Step steps[] = {
        {{700.0f, 1000.0f}, 1.0f}, {{650.0f, 1300.0f}, -0.25f}, {{650.0f, 800.0f}, 0.0f}, {{150.0f, 800.0f}, -2.5f}};
    float totalDegrees = 0.0f;
    const glm::vec3 start = rig->transform().Position();
    const glm::vec3 cameraLocal = camera->transform().localPosition;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "to " << step.to.x << "," << step.to.y);
        const glm::vec3 before = rig->transform().Position();
        Input::MoveFinger(0, step.to);
        RunFrames(1);
        const glm::quat turn = glm::angleAxis(glm::radians(step.degrees), axis);
        // Turns the offset from the pivot and adds the pivot back, starting from where the rig
        // stood before this step, so an error shows at the step that made it.
        ExpectNear(rig->transform().Position(), pivot + turn * (before - pivot), 1e-3f);
        totalDegrees += step.degrees;
        EXPECT_TRUE(player->hasDragged);
        // The reference point moves up to the finger after each step. If it stayed at the press,
        // each frame would apply the whole travel again.
        EXPECT_EQ(player->initMousePos, glm::vec3(step.to, 0.0f));
    }
    const glm::quat total = glm::angleAxis(glm::radians(totalDegrees), axis);
    // Turns about one axis simply add up, so a single turn by the sum must reach the same place as
    // the four steps.
    ExpectNear(rig->transform().Position(), pivot + total * (start - pivot), 1e-3f);
    // The rig turns with its swing, so the camera keeps facing the tornado from its new side.
    EXPECT_NEAR(glm::dot(rig->transform().Forward(), total * glm::vec3(0.0f, 0.0f, 1.0f)), 1.0f, 1e-5f);
    EXPECT_EQ(camera->transform().localPosition, cameraLocal);
    Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_FALSE(player->hasDragged);
}

TEST_F(PlayerControllerTest, TapActivityReportsAchievementThirteenOncePerSecond) {
    std::vector<int> reported;
    {
        auto listen =
            PlayerController::OnAchievementProgress.AddScoped([&reported](int id) { reported.push_back(id); });
        // A tap every half second keeps the count up for 2.3 seconds.
        for (int i = 0; i < 5; ++i) {
            Tap();
            // With the two frames of the tap this makes 30, half a second, so the count never
            // lapses between taps. Five rounds last 150 frames or 2.5 seconds, room for two whole
            // seconds but not a third.
            RunFrames(28);
        }
    }
    EXPECT_EQ(reported, (std::vector<int>{13, 13}));
}

TEST_F(PlayerControllerTest, RandomPositionOnScreenCoversTheScreenAndNothingElse) {
    bool left = false;
    bool right = false;
    bool low = false;
    bool high = false;
    // With an even spread, each outer tenth is missed by a single draw nine times in ten; 2000
    // draws in a row missing one is practically impossible, so a flag left false means the range
    // is too narrow.
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 p = player->RandomPositionOnScreen();
        ASSERT_GE(p.x, 0.0f);
        ASSERT_LE(p.x, kScreenWidth);
        ASSERT_GE(p.y, 0.0f);
        ASSERT_LE(p.y, kScreenHeight);
        // Exact, since the points stand in for finger positions, which have no depth.
        ASSERT_EQ(p.z, 0.0f);
        left = left || p.x < kScreenWidth * 0.1f;
        right = right || p.x > kScreenWidth * 0.9f;
        low = low || p.y < kScreenHeight * 0.1f;
        high = high || p.y > kScreenHeight * 0.9f;
    }
    EXPECT_TRUE(left && right && low && high);
}

TEST_F(PlayerControllerTest, AutomaticTapsAtRandomPointsCountLikeFingerTaps) {
    const float before = Money();
    // All six come between two frames, so they are paid and counted without waiting for one. The
    // frame after is what turns the count of 6 into intensity 0.6 and so into fever.
    for (int i = 0; i < 6; ++i) player->GiveMoneyFromTap(player->RandomPositionOnScreen());
    RunFrames(1);
    EXPECT_FLOAT_EQ(Money(), before + 6.0f * Income());
    // Six in all, one for each tap: a coin still showing is not taken back for the next one.
    EXPECT_EQ(ShownCoins().size(), 3u + 3u);
    EXPECT_TRUE(player->isFeverMode);
}

}  // namespace
}  // namespace vc::game
