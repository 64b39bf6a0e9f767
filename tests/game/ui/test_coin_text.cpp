#include "game/ui/CoinTextController.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/core/MoneyManager.h"
#include "game/ui/Billboard.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/SpinObj.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TextMesh.h"
#include "platform/engine/Transform.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::TextMesh;

constexpr double kFrame = 0.02;
constexpr int kFramesPerSecond = 50;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The coin effect as the scene builds it: a root with a text child that carries the
// controller, the text added first so the controller finds it.
engine::Prefab CoinPrefab(float animSpeed = 1.0f, bool withText = true) {
    return {"CoinFx", [animSpeed, withText](GameObject& root) {
                GameObject* text = GameObject::Create("CoinText", &root.transform());
                text->transform().localPosition = glm::vec3(0.0f, 0.0f, 0.0f);
                if (withText) text->AddComponent<TextMesh>()->color = glm::vec4(1.0f, 0.8f, 0.1f, 1.0f);
                text->AddComponent<CoinTextController>()->animSpeed = animSpeed;
            }};
}

class CoinTextTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Culture::SetCurrent(engine::Culture::FromLocaleName("en-US")); }
    void TearDown() override { CoinTextController::currentIncome = nullptr; }

    EffectsManager& MakeManager(engine::Prefab coin, int perType = 1) {
        GameObject* holder = GameObject::Create("Effects");
        holder->SetActive(false);
        manager = holder->AddComponent<EffectsManager>();
        manager->effectModels = {{EffectType::Coin, nullptr, std::move(coin)}};
        manager->effectPerType = perType;
        holder->SetActive(true);
        return *manager;
    }

    GameObject& Effect(size_t index = 0) { return *manager->spawnedEffects.at(EffectType::Coin).at(index).obj; }
    GameObject& Text(size_t index = 0) { return Effect(index).transform().GetChild(0)->gameObject(); }
    CoinTextController& Controller(size_t index = 0) { return *Text(index).GetComponent<CoinTextController>(); }
    TextMesh& Mesh(size_t index = 0) { return *Text(index).GetComponent<TextMesh>(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    void RequestCoin(glm::vec3 at) { manager->RequestEffect(EffectType::Coin, at, glm::vec3(0.0f), 1.0f); }

    test::LogCapture log;
    engine::Engine engine;
    EffectsManager* manager = nullptr;
};

TEST_F(CoinTextTest, TheFirstActivationWhileTheCopyIsMadeShowsNothing) {
    MakeManager(CoinPrefab(), 2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(Controller(i).firstActivation);
        EXPECT_EQ(Controller(i).tmp.Get(), &Mesh(i));
        EXPECT_EQ(Mesh(i).text, "");
        EXPECT_FALSE(Controller(i).animCor);
        EXPECT_FALSE(Effect(i).ActiveSelf());
    }
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);

    // A text that is simply switched on the first time (no pool involved) stays as it is.
    GameObject* loose = GameObject::Create("Loose");
    loose->AddComponent<TextMesh>()->text = "kept";
    CoinTextController* controller = loose->AddComponent<CoinTextController>();
    EXPECT_FALSE(controller->firstActivation);
    EXPECT_EQ(loose->GetComponent<TextMesh>()->text, "kept");
    RunFrames(3 * kFramesPerSecond);
    EXPECT_TRUE(loose->ActiveSelf());
}

TEST_F(CoinTextTest, TheTextShowsTheCurrentIncome) {
    struct IncomeCase {
        bool hooked;
        float income;
        const char* text;
    };
    const IncomeCase cases[] = {
        {false, 0.0f, "+$0.00"}, {true, 0.0f, "+$0.00"},    {true, 12.5f, "+$12.50"},
        {true, 150.0f, "+$150"}, {true, 1500.0f, "+$1.5k"}, {true, 2.5e9f, "+$2.50B"},
    };
    MakeManager(CoinPrefab());
    for (bool withMoneyManager : {false, true}) {
        if (withMoneyManager) GameObject::Create("Money")->AddComponent<MoneyManager>();
        for (const IncomeCase& c : cases) {
            float income = c.income;
            if (c.hooked) {
                CoinTextController::currentIncome = [&income] { return income; };
            } else {
                CoinTextController::currentIncome = nullptr;
            }
            Effect().SetActive(false);
            RequestCoin(glm::vec3(0.0f));
            EXPECT_EQ(Mesh().text, c.text) << c.income << (withMoneyManager ? " with" : " without") << " MoneyManager";
        }
    }
}

struct AnimationCase {
    float animSpeed;
    // Whole frames the animation takes, at 50 frames a second.
    int frames;
};

class CoinTextAnimationTest : public CoinTextTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(CoinTextAnimationTest, TheTextRisesShrinksAndFadesThenSwitchesTheEffectOff) {
    const AnimationCase c = GetParam();
    MakeManager(CoinPrefab(c.animSpeed));
    CoinTextController::currentIncome = [] { return 3.0f; };
    // One frame first, so the step that runs at the request already counts a frame's time.
    RunFrames(1);
    const glm::vec3 at(10.0f, 2.0f, -5.0f);
    RequestCoin(at);
    ASSERT_TRUE(Controller().animCor);

    // The first step runs at once; halfway through, everything is half blended.
    RunFrames(c.frames / 2 - 1);
    ASSERT_TRUE(Effect().ActiveSelf());
    ExpectNear(Text().transform().Position(), at + glm::vec3(0.0f, 4.0f, 0.0f), "halfway position", 1e-3f);
    ExpectNear(Text().transform().localScale, glm::vec3(0.5f), "halfway scale", 1e-3f);
    EXPECT_NEAR(Mesh().color.a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Mesh().color.r, 1.0f);
    EXPECT_FLOAT_EQ(Mesh().color.g, 0.8f);

    // Two frames short of the end it is still showing; two frames past it, it is gone.
    RunFrames(c.frames / 2 - 2);
    EXPECT_TRUE(Effect().ActiveSelf());
    RunFrames(4);
    EXPECT_FALSE(Effect().ActiveSelf());
    ExpectNear(Text().transform().Position(), at + glm::vec3(0.0f, 8.0f, 0.0f), "end position", 1e-3f);
    // Ready for the next use.
    EXPECT_FLOAT_EQ(Mesh().color.a, 1.0f);
    ExpectNear(Text().transform().localScale, glm::vec3(1.0f), "restored scale");
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, CoinTextAnimationTest,
                         ::testing::Values(AnimationCase{1.0f, kFramesPerSecond},  // one second
                                           AnimationCase{2.5f, 20}, AnimationCase{0.5f, 2 * kFramesPerSecond}));

TEST_F(CoinTextTest, AnEndedCoinIsReusedAndStartsAgainFromItsNewPlace) {
    MakeManager(CoinPrefab());
    CoinTextController::currentIncome = [] { return 1.0f; };
    RequestCoin(glm::vec3(0.0f));
    RunFrames(kFramesPerSecond + 2);
    ASSERT_FALSE(Effect().ActiveSelf());

    CoinTextController::currentIncome = [] { return 2.0f; };
    const glm::vec3 at(-3.0f, 0.0f, 4.0f);
    RequestCoin(at);
    EXPECT_EQ(manager->spawnedEffects.at(EffectType::Coin).size(), 1u);
    ASSERT_TRUE(Effect().ActiveSelf());
    EXPECT_EQ(Mesh().text, "+$2.00");
    // The rise starts from the effect, not from where the last one ended.
    ExpectNear(Text().transform().Position(), at + glm::vec3(0.0f, 8.0f * static_cast<float>(kFrame), 0.0f),
               "restart position", 1e-3f);
    EXPECT_FLOAT_EQ(Mesh().color.a, 1.0f - static_cast<float>(kFrame));
    RunFrames(kFramesPerSecond + 2);
    EXPECT_FALSE(Effect().ActiveSelf());
}

TEST_F(CoinTextTest, WithoutATextTheEffectSwitchesItselfOff) {
    MakeManager(CoinPrefab(1.0f, false));
    EXPECT_TRUE(log.Mentions(LogType::Error, "has no text"));
    // Shown nothing, so the first activation is still to come.
    EXPECT_TRUE(Controller().firstActivation);

    RequestCoin(glm::vec3(1.0f));
    EXPECT_FALSE(Effect().ActiveSelf());
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    // Free again at once: the next request takes the same copy instead of making one.
    RequestCoin(glm::vec3(2.0f));
    EXPECT_EQ(manager->spawnedEffects.at(EffectType::Coin).size(), 1u);
}

TEST_F(CoinTextTest, ASpeedThatWouldNeverEndIsRefusedAndTheDefaultUsed) {
    MakeManager(CoinPrefab(0.0f));
    RequestCoin(glm::vec3(0.0f));
    EXPECT_TRUE(log.Mentions(LogType::Error, "animSpeed 0 is not a positive number"));
    RunFrames(kFramesPerSecond + 2);
    EXPECT_FALSE(Effect().ActiveSelf());
}

TEST_F(CoinTextTest, SwitchingTheEffectOffMidwayStopsTheAnimationAndTheNextStartsFresh) {
    MakeManager(CoinPrefab());
    RequestCoin(glm::vec3(0.0f));
    RunFrames(10);
    Effect().SetActive(false);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);

    RequestCoin(glm::vec3(0.0f));
    EXPECT_NEAR(Mesh().color.a, 1.0f - static_cast<float>(kFrame), 1e-5f);
    ExpectNear(Text().transform().localScale, glm::vec3(1.0f - static_cast<float>(kFrame)), "fresh scale");
}

// A camera tagged as the main one.
GameObject* MakeCamera(glm::vec3 at) {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>();
    camera->transform().localPosition = at;
    return camera;
}

TEST_F(CoinTextTest, ABillboardTurnsItsFaceAwayFromTheCameraEveryFrame) {
    struct FacingCase {
        glm::vec3 camera;
        glm::vec3 object;
        glm::vec3 forward;
    };
    const FacingCase cases[] = {
        {{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {{3.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-0.6f, -0.8f, 0.0f}},
        {{5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 9.0f}, {0.0f, 0.0f, 1.0f}},
        // Straight above: still a clean turn, facing down.
        {{0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    GameObject* camera = MakeCamera(glm::vec3(0.0f));
    // Under a turned parent, so the world rotation is what counts.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().localEulerAngles = glm::vec3(0.0f, 45.0f, 30.0f);
    GameObject* text = GameObject::Create("Text", &parent->transform());
    Billboard* billboard = text->AddComponent<Billboard>();
    RunFrames(1);
    ASSERT_EQ(billboard->Cam.Get(), camera->GetComponent<engine::Camera>());

    for (const FacingCase& c : cases) {
        camera->transform().localPosition = c.camera;
        text->transform().SetPosition(c.object);
        RunFrames(1);
        ExpectNear(text->transform().Forward(), c.forward, "forward");
        // Kept upright wherever the camera is not straight above.
        if (c.forward.y > -0.99f) {
            EXPECT_NEAR(text->transform().Right().y, 0.0f, 1e-4f);
        }
    }

    // On top of the camera there is no direction: the last turn stays.
    const glm::quat before = text->transform().Rotation();
    camera->transform().localPosition = text->transform().Position();
    RunFrames(1);
    const glm::quat after = text->transform().Rotation();
    EXPECT_NEAR(glm::abs(glm::dot(before, after)), 1.0f, 1e-5f);
}

TEST_F(CoinTextTest, ABillboardWithoutAMainCameraWarnsAndStaysStill) {
    GameObject* untagged = GameObject::Create("Other Camera");
    untagged->AddComponent<engine::Camera>();
    untagged->transform().localPosition = glm::vec3(0.0f, 0.0f, -10.0f);
    GameObject* text = GameObject::Create("Text");
    text->transform().localEulerAngles = glm::vec3(0.0f, 30.0f, 0.0f);
    text->AddComponent<Billboard>();
    RunFrames(2);
    EXPECT_TRUE(log.Mentions(LogType::Warning, "Billboard on \"Text\" found no main camera"));
    EXPECT_FLOAT_EQ(text->transform().localEulerAngles.y, 30.0f);
}

TEST_F(CoinTextTest, SpinTurnsAboutTheObjectsOwnAxes) {
    struct SpinCase {
        glm::vec3 start;
        glm::vec3 direction;
        float spinSpeed;
        int frames;
        glm::vec3 forward;
        glm::vec3 up;
    };
    const SpinCase cases[] = {
        // A quarter turn about up in one second.
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 90.0f, kFramesPerSecond, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        // Half the speed for twice as long.
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 45.0f, 2 * kFramesPerSecond, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        // Facing +X, a turn about its own X (the world's -Z) tips its nose down; a turn about
        // the world's X would have left the nose where it was.
        {{0.0f, 90.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 90.0f, kFramesPerSecond, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        // Negative speed turns the other way.
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, -90.0f, kFramesPerSecond, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        // No speed, no turn.
        {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0.0f, kFramesPerSecond, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const SpinCase& c : cases) {
        GameObject* coin = GameObject::Create("Coin");
        coin->transform().localEulerAngles = c.start;
        SpinObj* spin = coin->AddComponent<SpinObj>();
        spin->direction = c.direction;
        spin->spinSpeed = c.spinSpeed;
        RunFrames(c.frames);
        ExpectNear(coin->transform().Forward(), c.forward, "forward", 1e-3f);
        ExpectNear(coin->transform().Up(), c.up, "up", 1e-3f);
        engine::Object::DestroyImmediate(coin);
    }
}

}  // namespace
}  // namespace vc::game
